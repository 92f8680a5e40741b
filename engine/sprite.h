// Sprites: a picture from a file, or a named frame of a sprite sheet.
#pragma once

#include <string>

#include "engine/node.h"

namespace engine {

class Texture2D;

class Sprite : public Node {
public:
    // A sprite of a picture file; a missing picture gives an empty sprite (after one
    // asset-error line), never null.
    static Sprite* create(const std::string& file) { return engine::create<Sprite>(file); }
    static Sprite* create() { return engine::create<Sprite>(); }
    Sprite();
    ~Sprite() override;
    bool init() override;
    bool init(const std::string& file);
    bool initWithTexture(Texture2D* texture, const Rect& rect);

    void setTexture(Texture2D* texture);
    void setTexture(const std::string& file);
    Texture2D* getTexture() const { return _texture; }
    // The part of the texture shown, in pixels (origin top-left).
    void setTextureRect(const Rect& rect);
    const Rect& getTextureRect() const { return _rect; }
    // Mirrors the picture only; children keep their places.
    void setFlippedX(bool flipped) { _flippedX = flipped; }
    bool isFlippedX() const { return _flippedX; }
    void setFlippedY(bool flipped) { _flippedY = flipped; }
    bool isFlippedY() const { return _flippedY; }

protected:
    Texture2D* _texture = nullptr;
    Rect _rect;
    bool _flippedX = false, _flippedY = false;
};

}  // namespace engine
