/*
 * Destroys an object when its last reference is released, and keeps one shared list of the
 * references that drain gives up later.
 */
#include "engine/ref.h"

#include <cstdio>
#include <cstdlib>

namespace engine {

namespace {
std::vector<Ref*>& pool() {
    static std::vector<Ref*> objects;
    return objects;
}
}  // namespace

Ref::~Ref() = default;

void Ref::release() {
    if (_referenceCount == 0) {
        std::fprintf(stderr,
                     "engine: release() of an object whose reference count is already 0; "
                     "something releases it once too often\n");
        std::abort();
    }
    if (--_referenceCount == 0) delete this;
}

Ref* Ref::autorelease() {
    AutoreleasePool::add(this);
    return this;
}

void AutoreleasePool::add(Ref* object) { pool().push_back(object); }

void AutoreleasePool::drain() {
    std::vector<Ref*> objects;
    // The shared list is emptied before releasing: a destructor that autoreleases something would
    // otherwise grow the vector being looped over.
    objects.swap(pool());
    for (Ref* o : objects) o->release();
}

}  // namespace engine
