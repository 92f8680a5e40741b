// Reference counting: retain, release, autorelease, and the pool drained once per frame.
//
// Objects the engine builds follow a two-phase creation: construct, then a set-up that
// returns true or false; on false the object is destroyed and the factory returns null.
// engine::create<T>(args...) does that for any T with `bool init(args...)`.
#pragma once

#include <cassert>
#include <cstddef>
#include <utility>
#include <vector>

namespace engine {

class Ref {
public:
    Ref() = default;
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;
    virtual ~Ref();

    void retain() { ++_referenceCount; }
    void release();
    // Hands one reference to the current pool, which releases it at the end of the frame.
    Ref* autorelease();
    unsigned getReferenceCount() const { return _referenceCount; }

private:
    unsigned _referenceCount = 1;
};

class AutoreleasePool {
public:
    static void add(Ref* object);
    // Releases every object handed to the pool since the last drain (objects autoreleased
    // while draining wait for the next drain).
    static void drain();
};

// Two-phase creation: construct, set up, autorelease; null (and nothing leaked) when set-up fails.
template <class T, class... Args>
T* create(Args&&... args) {
    T* object = new T();
    if (object->init(std::forward<Args>(args)...)) {
        object->autorelease();
        return object;
    }
    delete object;
    return nullptr;
}

// An extra reference held where an object must outlive the scene graph (registry, records,
// effects kept across fights). Move-only; releases exactly once.
template <class T>
class RefPtr {
public:
    RefPtr() = default;
    explicit RefPtr(T* p) : _p(p) {
        if (_p) _p->retain();
    }
    RefPtr(const RefPtr& o) : RefPtr(o._p) {}
    RefPtr(RefPtr&& o) noexcept : _p(std::exchange(o._p, nullptr)) {}
    RefPtr& operator=(RefPtr o) noexcept {
        std::swap(_p, o._p);
        return *this;
    }
    ~RefPtr() {
        if (_p) _p->release();
    }
    void reset(T* p = nullptr) { *this = RefPtr(p); }
    T* get() const { return _p; }
    T* operator->() const { return _p; }
    T& operator*() const { return *_p; }
    explicit operator bool() const { return _p != nullptr; }

private:
    T* _p = nullptr;
};

}  // namespace engine
