/*
 * Holds retained lists of sprite frames, files them in a cache under string keys, and turns an
 * action's progress from 0 to 1 into the frame a sprite shows. The cache keeps two maps in step:
 * _animations owns one reference for each key, and _keys leads back from an animation to one of
 * its keys by pointing at the key string inside the first map. An Animate retains its animation,
 * so it can go on playing after the cache has dropped it.
 */
#include "engine/animation.h"

#include <algorithm>

#include "engine/sprite.h"
#include "engine/sprite_frame.h"
#include "engine/system.h"

namespace engine {

// ---- Animation -------------------------------------------------------------------------------

Animation* Animation::createWithSpriteFrames(const std::vector<SpriteFrame*>& frames, float delay, unsigned loops) {
    return engine::create<Animation>(frames, delay, loops);
}

bool Animation::init(const std::vector<SpriteFrame*>& frames, float delay, unsigned loops) {
    for (SpriteFrame* f : frames) {
        if (!f) continue;
        f->retain();
        _frames.push_back(f);
    }
    // A delay of zero makes the whole duration 0, however many frames there are.
    _delay = delay > 0 ? delay : 0;
    _loops = loops > 0 ? loops : 1;
    return true;
}

Animation::~Animation() {
    for (SpriteFrame* f : _frames) f->release();
}

// ---- AnimationCache --------------------------------------------------------------------------

AnimationCache* AnimationCache::getInstance() {
    static AnimationCache instance;
    return &instance;
}

AnimationCache::~AnimationCache() { removeAllAnimations(); }

void AnimationCache::addAnimation(Animation* animation, const std::string& key) {
    if (!animation) return;
    if (animation->getFrames().empty()) {
        log("animation \"%s\" has no frame at all; not registered", key.c_str());
        return;
    }
    // Retained before the old value is released, so storing an animation again under its own key
    // goes up and down by one and cannot destroy it.
    animation->retain();
    auto [it, added] = _animations.emplace(key, animation);
    if (!added) {
        // it->first is passed, not key, because forgetKey compares the address of the stored
        // string.
        forgetKey(it->second, it->first);
        it->second->release();
        it->second = animation;
    }
    _keys[animation] = &it->first;
}

// The reverse entry of a key that no longer holds `animation`: another key of it, if any.
void AnimationCache::forgetKey(const Animation* animation, const std::string& key) {
    auto rev = _keys.find(animation);
    if (rev == _keys.end() || rev->second != &key) return;
    _keys.erase(rev);
    // There is no break, so the last match in map order wins: held by "a" and "b" after losing
    // "c", the animation is reported as "b".
    for (const auto& [other, stored] : _animations)
        if (stored == animation && &other != &key) _keys[animation] = &other;
}

Animation* AnimationCache::getAnimation(const std::string& key) const {
    auto it = _animations.find(key);
    return it == _animations.end() ? nullptr : it->second;
}

const std::string& AnimationCache::keyOf(const Animation* animation) const {
    static const std::string none;
    auto it = _keys.find(animation);
    return it == _keys.end() ? none : *it->second;
}

const Animation* runningAnimation(const Node* node) {
    for (const Action* action : node->getRunningActions()) {
        if (action->isStoppedInternal()) continue;
        for (const Action* a = action; a; a = a->getRunningInner())
            if (const Animation* played = a->getPlayedAnimation()) return played;
    }
    return nullptr;
}

void AnimationCache::removeAllAnimations() {
    // The map is moved out first, so the cache is already empty while the releases run, and no
    // entry of _keys points into the strings of the local map.
    auto all = std::move(_animations);
    _animations.clear();
    _keys.clear();
    for (auto& [key, a] : all) a->release();
}

// ---- Animate ---------------------------------------------------------------------------------

Animate* Animate::create(Animation* animation) { return engine::create<Animate>(animation); }

bool Animate::init(Animation* animation) {
    _animation = animation;
    if (_animation) _animation->retain();
    return initWithDuration(_animation ? _animation->getDuration() : 0);
}

Animate::~Animate() {
    if (_animation) _animation->release();
    if (_reversed) _reversed->release();
}

void Animate::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // No frame has index -1, so the first update of each run sets the frame.
    _shown = -1;
}

void Animate::update(float t) {
    // With no frames, the modulo below would divide by zero.
    if (!_animation || _animation->getFrames().empty()) return;
    auto* sprite = dynamic_cast<Sprite*>(_target);
    if (!sprite) return;
    const auto& frames = _animation->getFrames();
    const int n = int(frames.size());
    const int total = n * int(_animation->getLoops());
    // Frame k of the whole run is shown from k/total to (k+1)/total; the end shows the last.
    int k = std::clamp(int(t * float(total) + 1e-4f), 0, total - 1);
    // With 4 frames and 2 loops total is 8: t = 0.5 gives k = 4 and index 0, the second loop's
    // start, and t = 1 gives 8, clamped to 7, index 3. The 1e-4 lifts products that rounding left
    // just under a whole number.
    int index = k % n;
    // The sprite is asked too, since other code may have changed its frame after _shown was set.
    if (index == _shown && sprite->isFrameDisplayed(frames[size_t(index)])) return;
    _shown = index;
    sprite->setSpriteFrame(frames[size_t(index)]);
}

Animate* Animate::reverse() const {
    if (!_animation) return create(nullptr);
    std::vector<SpriteFrame*> frames(_animation->getFrames().rbegin(), _animation->getFrames().rend());
    Animate* backwards =
        create(Animation::createWithSpriteFrames(frames, _animation->getDelayPerUnit(), _animation->getLoops()));
    if (backwards) {
        // Taking the played animation keeps the first original through repeated reversals.
        backwards->_reversed = const_cast<Animation*>(getPlayedAnimation());
        backwards->_reversed->retain();
    }
    return backwards;
}

}  // namespace engine
