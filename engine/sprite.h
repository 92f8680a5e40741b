// Sprites: a picture from a file, or a named frame of a sprite sheet.
//
// A sprite whose picture or frame cannot be found is still made: it is empty, draws
// nothing and has a content size of 0 x 0 (one asset-error line names the file; a missing
// frame name gets one log line). A frame whose sheet loaded but whose texture did not keeps
// the frame's size and draws nothing.
#pragma once

#include <string>

#include "engine/node.h"
#include "engine/render_context.h"

namespace engine {

class Texture2D;
class SpriteFrame;

class Sprite : public Node {
public:
    static Sprite* create(const std::string& file) { return engine::create<Sprite>(file); }
    static Sprite* create() { return engine::create<Sprite>(); }
    static Sprite* createWithTexture(Texture2D* texture);
    static Sprite* createWithSpriteFrame(SpriteFrame* frame);
    static Sprite* createWithSpriteFrameName(const std::string& frameName);
    Sprite();
    ~Sprite() override;
    bool init() override;
    bool init(const std::string& file);

    // Shows the whole texture.
    void setTexture(Texture2D* texture);
    void setTexture(const std::string& file);
    Texture2D* getTexture() const { return _texture; }
    // The part of the texture shown, in pixels (origin top-left); sets the content size.
    void setTextureRect(const Rect& rect);
    bool isTextureRectRotated() const { return _rectRotated; }
    // Shows a frame (its texture, region, trim offset and untrimmed size); null is ignored.
    void setSpriteFrame(SpriteFrame* frame);
    void setSpriteFrame(const std::string& frameName);
    void setDisplayFrame(SpriteFrame* frame) { setSpriteFrame(frame); }
    // The frame shown last through setSpriteFrame, or null.
    SpriteFrame* getSpriteFrame() const { return _frame; }
    bool isFrameDisplayed(SpriteFrame* frame) const { return frame && frame == _frame; }
    // Mirrors the picture only; children keep their places.
    void setFlippedX(bool flipped) { _flippedX = flipped; }
    bool isFlippedX() const { return _flippedX; }

    // The sprite's four corners in node coordinates and texture coordinates (bottom-left,
    // bottom-right, top-left, top-right), before the node's transform; false when it shows
    // nothing. Used by drawing and by gauges that cut a part of a sprite.
    bool localQuad(QuadCorners& out) const;
    void draw(RenderContext& ctx, const AffineTransform& world, float opacity, Color3B color) override;

protected:
    Texture2D* _texture = nullptr;
    SpriteFrame* _frame = nullptr;
    Rect _rect;
    bool _rectRotated = false;
    Vec2 _trimOffset;  // centre of the shown region relative to the content's centre, y up
    bool _flippedX = false;
};

}  // namespace engine
