/*
 * Replaces the global new and delete so that every block passes through one pair of functions that
 * keep a running total and its highest value. Each block stores its requested size in front of the
 * bytes handed out, which is how freeing knows what to subtract. The counters are atomic, so
 * threads can allocate at the same time.
 */
#include "heap_counter.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace zyn::bench {
namespace {

std::atomic<std::size_t> inUse{0};
std::atomic<std::size_t> peak{0};

// Each block carries its size in front, aligned for any type.
constexpr std::size_t kHeader = alignof(std::max_align_t);

void* allocate(std::size_t size) {
    void* block = std::malloc(size + kHeader);
    if (block == nullptr) throw std::bad_alloc();
    *static_cast<std::size_t*>(block) = size;
    // fetch_add returns the total before the addition, so size is added again.
    const std::size_t now = inUse.fetch_add(size, std::memory_order_relaxed) + size;
    std::size_t seen = peak.load(std::memory_order_relaxed);
    // A failed exchange reloads seen, so the loop ends once this total is stored or another thread
    // has stored one at least as high.
    while (now > seen && !peak.compare_exchange_weak(seen, now, std::memory_order_relaxed)) {
    }
    return static_cast<char*>(block) + kHeader;
}

void release(void* pointer) noexcept {
    if (pointer == nullptr) return;
    // Steps back to the start of the malloc block, the only address free() accepts.
    void* block = static_cast<char*>(pointer) - kHeader;
    inUse.fetch_sub(*static_cast<std::size_t*>(block), std::memory_order_relaxed);
    std::free(block);
}

}  // namespace

std::size_t heapBytesInUse() {
    return inUse.load(std::memory_order_relaxed);
}
std::size_t heapPeakBytes() {
    return peak.load(std::memory_order_relaxed);
}
void resetHeapPeak() {
    peak.store(inUse.load(std::memory_order_relaxed), std::memory_order_relaxed);
}

}  // namespace zyn::bench

// Over-aligned allocations keep the library's own functions; nothing here uses them.
void* operator new(std::size_t size) {
    return zyn::bench::allocate(size);
}
void* operator new[](std::size_t size) {
    return zyn::bench::allocate(size);
}
void operator delete(void* pointer) noexcept {
    zyn::bench::release(pointer);
}
void operator delete[](void* pointer) noexcept {
    zyn::bench::release(pointer);
}
// The size passed in is not needed, as the header holds it.
void operator delete(void* pointer, std::size_t) noexcept {
    zyn::bench::release(pointer);
}
void operator delete[](void* pointer, std::size_t) noexcept {
    zyn::bench::release(pointer);
}
