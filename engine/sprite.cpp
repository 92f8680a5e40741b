#include "engine/sprite.h"

#include "engine/texture.h"

namespace engine {

Sprite::Sprite() { _anchorPoint = {0.5f, 0.5f}; }

Sprite::~Sprite() {
    if (_texture) _texture->release();
}

bool Sprite::init() { return true; }

bool Sprite::init(const std::string& file) {
    setTexture(file);
    return true;
}

bool Sprite::initWithTexture(Texture2D* texture, const Rect& rect) {
    setTexture(texture);
    setTextureRect(rect);
    return true;
}

void Sprite::setTexture(Texture2D* texture) {
    if (texture == _texture) return;
    if (texture) texture->retain();
    if (_texture) _texture->release();
    _texture = texture;
    if (_texture) setTextureRect({0, 0, float(_texture->getPixelsWide()), float(_texture->getPixelsHigh())});
}

void Sprite::setTexture(const std::string& file) { setTexture(TextureCache::getInstance()->addImage(file)); }

void Sprite::setTextureRect(const Rect& rect) {
    _rect = rect;
    setContentSize(rect.size);
}

}  // namespace engine
