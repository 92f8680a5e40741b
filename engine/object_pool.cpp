// Engine objects (nodes, actions, textures, ...) come from pools of equal-sized slots instead
// of the general heap:
// - objects of one size made one after another sit one after another, with no heap headers
//   between them, so the frame step (which walks thousands of nodes and their actions in the
//   order they were made) reads memory in long runs the processor fetches ahead by itself;
// - an object of more than 32 bytes starts on a cache line, so that the members a step uses,
//   which the classes keep at their start, are read in one line;
// - the pools' memory comes in 2 MB regions that the system is asked to back with huge pages:
//   with 4 KB pages a step over 10,000 nodes spends much of its time on address translation.
//
// Freed slots are reused for objects of the same size; the regions are kept for the life of
// the program. Address-sanitizer builds use the general heap, so that a freed object stays
// detectable.
#include <sys/mman.h>

#include <cstdint>
#include <mutex>
#include <new>

#include "engine/ref.h"

#if defined(__SANITIZE_ADDRESS__)
#define TF_OBJECT_POOL 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TF_OBJECT_POOL 0
#endif
#endif
#ifndef TF_OBJECT_POOL
#define TF_OBJECT_POOL 1
#endif

namespace engine {

#if TF_OBJECT_POOL

namespace {

constexpr std::size_t kLine = 64;
constexpr std::size_t kLargest = 1024;            // bigger objects go to the general heap
constexpr std::size_t kBlock = 64 * 1024;         // a size's slots are carved from blocks
constexpr std::size_t kRegion = 2 * 1024 * 1024;  // blocks are carved from regions

// Up to 32 bytes: multiples of 16; above: whole cache lines.
constexpr std::size_t slotSize(std::size_t size) {
    return size <= 32 ? (size + 15) / 16 * 16 : (size + kLine - 1) / kLine * kLine;
}
constexpr std::size_t classOf(std::size_t slot) { return slot <= 32 ? slot / 16 - 1 : 1 + slot / kLine; }
constexpr std::size_t kClasses = classOf(kLargest) + 1;
static_assert(classOf(slotSize(1)) == 0 && classOf(slotSize(17)) == 1 && classOf(slotSize(33)) == 2 &&
              classOf(slotSize(65)) == 3 && classOf(slotSize(kLargest)) == kClasses - 1);

struct FreeSlot {
    FreeSlot* next;
};

struct SlotClass {
    FreeSlot* free = nullptr;
    char* cursor = nullptr;
    char* end = nullptr;
};

struct Pools {
    std::mutex mutex;  // objects are made on the main thread, but nothing forbids another
    SlotClass classes[kClasses];
    char* region = nullptr;
    char* regionEnd = nullptr;
};

Pools& pools() {
    static Pools* p = new Pools();  // never destroyed: objects may be freed during exit
    return *p;
}

// A region aligned to its size (so that it can be one huge page), or null.
char* mapRegion() {
    void* raw = mmap(nullptr, 2 * kRegion, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (raw == MAP_FAILED) return nullptr;
    auto start = reinterpret_cast<std::uintptr_t>(raw);
    std::uintptr_t aligned = (start + kRegion - 1) & ~(std::uintptr_t(kRegion) - 1);
    if (aligned > start) munmap(raw, aligned - start);
    std::uintptr_t tail = aligned + kRegion, end = start + 2 * kRegion;
    if (end > tail) munmap(reinterpret_cast<void*>(tail), end - tail);
#ifdef MADV_HUGEPAGE
    madvise(reinterpret_cast<void*>(aligned), kRegion, MADV_HUGEPAGE);
#endif
    return reinterpret_cast<char*>(aligned);
}

char* newBlock(Pools& p) {
    if (p.region == p.regionEnd) {
        p.region = mapRegion();
        if (!p.region) {
            p.regionEnd = nullptr;
            return static_cast<char*>(::operator new(kBlock, std::align_val_t(kLine)));
        }
        p.regionEnd = p.region + kRegion;
    }
    char* block = p.region;
    p.region += kBlock;
    return block;
}

}  // namespace

void* Ref::operator new(std::size_t size) {
    if (size == 0 || size > kLargest) return ::operator new(size);
    const std::size_t slot = slotSize(size);
    Pools& p = pools();
    std::lock_guard<std::mutex> lock(p.mutex);
    SlotClass& c = p.classes[classOf(slot)];
    if (FreeSlot* s = c.free) {
        c.free = s->next;
        return s;
    }
    if (std::size_t(c.end - c.cursor) < slot) {
        c.cursor = newBlock(p);
        c.end = c.cursor + kBlock;
    }
    void* object = c.cursor;
    c.cursor += slot;
    return object;
}

void Ref::operator delete(void* object, std::size_t size) noexcept {
    if (!object) return;
    if (size == 0 || size > kLargest) {
        ::operator delete(object);
        return;
    }
    Pools& p = pools();
    std::lock_guard<std::mutex> lock(p.mutex);
    auto* s = static_cast<FreeSlot*>(object);
    s->next = p.classes[classOf(slotSize(size))].free;
    p.classes[classOf(slotSize(size))].free = s;
}

#else

void* Ref::operator new(std::size_t size) { return ::operator new(size); }
void Ref::operator delete(void* object, std::size_t) noexcept { ::operator delete(object); }

#endif

}  // namespace engine
