/*
 * Keeps what a sprite shows and turns it into one textured quad. The setters hold a counted
 * reference to the texture and, where one is used, the frame, and copy region, rotation and trim
 * offset into fields, setting the content size with them. localQuad() works out the corners from
 * those fields at each call, and draw() transforms and submits them, so a setter's change shows
 * from the next draw on.
 */
#include "engine/sprite.h"

#include <utility>

#include "engine/sprite_frame.h"
#include "engine/texture.h"

namespace engine {

Sprite::Sprite() { _anchorPoint = {0.5f, 0.5f}; }

Sprite::~Sprite() {
    if (_texture) _texture->release();
    if (_frame) _frame->release();
}

Sprite* Sprite::createWithTexture(Texture2D* texture) {
    auto* s = create();
    s->setTexture(texture);
    return s;
}

Sprite* Sprite::createWithSpriteFrame(SpriteFrame* frame) {
    auto* s = create();
    s->setSpriteFrame(frame);
    return s;
}

Sprite* Sprite::createWithSpriteFrameName(const std::string& name) {
    return createWithSpriteFrame(SpriteFrameCache::getInstance()->getSpriteFrameByName(name));
}

bool Sprite::init() { return true; }

bool Sprite::init(const std::string& file) {
    setTexture(file);
    return true;
}

void Sprite::setTexture(Texture2D* texture) {
    // With a frame set, even the same texture must go on: region, rotation and trim are still the
    // frame's and have to be reset.
    if (texture == _texture && !_frame) return;
    if (texture) texture->retain();
    if (_texture) _texture->release();
    _texture = texture;
    if (_frame) _frame->release();
    _frame = nullptr;
    if (_texture) setTextureRect({0, 0, float(_texture->getPixelsWide()), float(_texture->getPixelsHigh())});
}

void Sprite::setTexture(const std::string& file) { setTexture(TextureCache::getInstance()->addImageToDraw(file)); }

void Sprite::setTextureRect(const Rect& rect) {
    _rect = rect;
    _rectRotated = false;
    _trimOffset = {};
    setContentSize(rect.size);
}

void Sprite::setSpriteFrame(SpriteFrame* frame) {
    if (!frame) return;
    // Retained before the old frame is released, so that setting the frame already shown cannot
    // destroy it in between. The texture below follows the same order.
    frame->retain();
    if (_frame) _frame->release();
    _frame = frame;
    Texture2D* texture = frame->getTexture();
    if (texture && texture != _texture) TextureCache::getInstance()->decodeAhead(texture);
    if (texture) texture->retain();
    if (_texture) _texture->release();
    _texture = texture;
    _rect = frame->getRect();
    _rectRotated = frame->isRotated();
    _trimOffset = frame->getOffset();
    setContentSize(frame->getOriginalSize());
}

void Sprite::setSpriteFrame(const std::string& name) {
    setSpriteFrame(SpriteFrameCache::getInstance()->getSpriteFrameByName(name));
}

bool Sprite::localQuad(QuadCorners& q) const {
    if (!_texture || _rect.size.width <= 0 || _rect.size.height <= 0) return false;
    const float w = _rect.size.width, h = _rect.size.height;
    float x0 = (_contentSize.width - w) / 2 + _trimOffset.x;
    float y0 = (_contentSize.height - h) / 2 + _trimOffset.y;
    // Mirrors the margins too: with a content width of 100, a region 60 wide and a trim offset of
    // 5, x0 goes from 25 to 100 - 85 = 15.
    if (_flippedX) x0 = _contentSize.width - (x0 + w);
    q.pos[0] = {x0, y0};
    q.pos[1] = {x0 + w, y0};
    q.pos[2] = {x0, y0 + h};
    q.pos[3] = {x0 + w, y0 + h};

    const float tw = float(_texture->getPixelsWide()), th = float(_texture->getPixelsHigh());
    const float rx = _rect.origin.x, ry = _rect.origin.y;
    enum { BL, BR, TL, TR };
    if (!_rectRotated) {
        // Node y points up but texture rows count down, so the bottom corners take the larger v.
        const float u0 = rx / tw, u1 = (rx + w) / tw, vTop = ry / th, vBottom = (ry + h) / th;
        q.uv[BL] = {u0, vBottom};
        q.uv[BR] = {u1, vBottom};
        q.uv[TL] = {u0, vTop};
        q.uv[TR] = {u1, vTop};
    } else {
        // Stored turned 90 degrees clockwise: the picture's top edge is the region's right
        // edge, its left edge the region's top.
        const float u0 = rx / tw, u1 = (rx + h) / tw, v0 = ry / th, v1 = (ry + w) / th;
        // A picture of 30 x 50 fills 50 x 30 in the texture, which is why u spans h and v spans w
        // here.
        q.uv[BL] = {u0, v0};
        q.uv[BR] = {u0, v1};
        q.uv[TL] = {u1, v0};
        q.uv[TR] = {u1, v1};
    }
    if (_flippedX) {
        // The corners keep their places; exchanging left and right texture coordinates mirrors the
        // picture between them.
        std::swap(q.uv[BL], q.uv[BR]);
        std::swap(q.uv[TL], q.uv[TR]);
    }
    return true;
}

void Sprite::draw(RenderContext& ctx, const AffineTransform& world, float opacity, Color3B color) {
    if (opacity <= 0) return;
    QuadCorners q;
    if (!localQuad(q)) return;
    QuadVertex v[4];
    // Adding 0.5 rounds to the nearest byte: an opacity of 0.5 gives 128, not 127.
    transformQuad(q, world, {color.r, color.g, color.b, uint8_t(opacity * 255 + 0.5f)}, v);
    ctx.drawQuads(_texture, v, 1, BlendMode::Alpha);
}

}  // namespace engine
