// Bar gauges: a sprite shown only in part, and the action that moves a gauge.
#pragma once

#include "engine/action.h"
#include "engine/node.h"
#include "engine/render_context.h"

namespace engine {

class Sprite;

// Shows the part of a sprite that its percentage asks for. The gauge has the sprite's
// content size, picture, flips and tint (times its own); its own position, scale and anchor
// (0.5, 0.5) place it.
//
// Bar geometry, with p = percentage / 100 and m the midpoint, r the change rate (both in
// fractions of the content size): along each axis the shown part spans
//     from m * (1 - a) to m * (1 - a) + a,   a = (1 - r) + r * p.
// So with rate (1, 0) a midpoint of (0, 0) keeps the part attached to the left end and
// shrinks it towards that end, a midpoint of (1, 0) keeps it attached to the right end.
class ProgressTimer : public Node {
public:
    enum class Type { BAR };
    static ProgressTimer* create(Sprite* sprite) { return engine::create<ProgressTimer>(sprite); }
    ~ProgressTimer() override;
    bool init(Sprite* sprite);

    void setType(Type type) { _type = type; }
    Type getType() const { return _type; }
    void setMidpoint(const Vec2& midpoint);
    const Vec2& getMidpoint() const { return _midpoint; }
    void setBarChangeRate(const Vec2& rate);
    const Vec2& getBarChangeRate() const { return _rate; }
    // Kept within 0 .. 100: below 0 shows nothing, above 100 the whole sprite.
    void setPercentage(float percentage);
    float getPercentage() const { return _percentage; }
    Sprite* getSprite() const { return _sprite; }
    void setSprite(Sprite* sprite);

    // The part shown, in the gauge's own coordinates (empty when nothing shows).
    Rect getShownRect() const;
    void draw(RenderContext& ctx, const AffineTransform& world, float opacity, Color3B color) override;

private:
    Sprite* _sprite = nullptr;
    Type _type = Type::BAR;
    Vec2 _midpoint{0.5f, 0.5f};
    Vec2 _rate{1, 1};
    float _percentage = 0;
};

// Moves a gauge's percentage to a value over a duration (0 s: at the next action step).
class ProgressTo : public ActionInterval {
public:
    static ProgressTo* create(float duration, float percentage) {
        return engine::create<ProgressTo>(duration, percentage);
    }
    bool init(float duration, float percentage) {
        _to = percentage;
        return initWithDuration(duration);
    }
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    float _from = 0, _to = 0;
};

}  // namespace engine
