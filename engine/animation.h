// Frame animations, the animation cache, and the animate action that plays one on a sprite.
#pragma once

#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/action.h"
#include "engine/ref.h"

namespace engine {

class SpriteFrame;

class Animation : public Ref {
public:
    // Frames in playing order, each shown for `delay` seconds, the whole run played `loops`
    // times (at least once). Null entries (frames the cache did not have, already named in
    // the log by the cache) are skipped.
    static Animation* createWithSpriteFrames(const std::vector<SpriteFrame*>& frames, float delay = 0,
                                             unsigned loops = 1);
    ~Animation() override;
    bool init(const std::vector<SpriteFrame*>& frames, float delay, unsigned loops);

    const std::vector<SpriteFrame*>& getFrames() const { return _frames; }
    float getDelayPerUnit() const { return _delay; }
    unsigned getLoops() const { return _loops; }
    // frames x delay x loops, in seconds.
    float getDuration() const { return float(_frames.size()) * _delay * float(_loops); }

private:
    std::vector<SpriteFrame*> _frames;
    float _delay = 0;
    unsigned _loops = 1;
};

class AnimationCache {
public:
    static AnimationCache* getInstance();
    // Stores an animation under a key, replacing what the key held. An animation without a
    // single frame is not stored (one log line), and neither is null.
    void addAnimation(Animation* animation, const std::string& key);
    // The animation of a key, or null.
    Animation* getAnimation(const std::string& key) const;
    // The key an animation is stored under ("lumekwalk"), or empty when it is not stored.
    const std::string& keyOf(const Animation* animation) const;
    void removeAllAnimations();
    size_t size() const { return _animations.size(); }
    ~AnimationCache();

private:
    void forgetKey(const Animation* animation, const std::string& key);
    std::map<std::string, Animation*> _animations;
    // Each stored animation to one of its keys (in _animations, whose keys never move).
    std::unordered_map<const Animation*, const std::string*> _keys;
};

// Plays an animation on the sprite it runs on; lasts the animation's duration and leaves
// the sprite on the animation's last frame. Made from null it lasts 0 s and does nothing.
class Animate : public ActionInterval {
public:
    static Animate* create(Animation* animation);
    ~Animate() override;
    bool init(Animation* animation);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    // The same frames backwards; it still tells the animation it plays as the one it came
    // from (a backward walk plays "lumekwalk").
    Animate* reverse() const;
    Animation* getAnimation() const { return _animation; }
    const Animation* getPlayedAnimation() const override { return _reversed ? _reversed : _animation; }

private:
    Animation* _animation = nullptr;
    Animation* _reversed = nullptr;  // what a reverse() was made from (retained)
    int _shown = -1;
};

// The animation a node plays at the moment (looking into sequences, repeats and eases), or
// null: the first one found among its running actions.
const Animation* runningAnimation(const Node* node);

}  // namespace engine
