#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <new>

#include "db/large_room.h"

namespace zyn {

namespace {

// The size of a large page where the system offers them.
[[maybe_unused]] constexpr std::size_t kLargePageSize = std::size_t{2} << 20;

}  // namespace

void preferLargePages([[maybe_unused]] void* room, [[maybe_unused]] std::size_t size) {
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    // The advice covers whole pages: those the room holds entirely.
    const auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
    const auto begin = reinterpret_cast<std::uintptr_t>(room);
    const std::uintptr_t first = (begin + page - 1) / page * page;
    const std::uintptr_t last = (begin + size) / page * page;
    if (room == nullptr || last <= first) return;
    // A refusal (an old kernel, large pages turned off) leaves the room as it was.
    madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
    // The room is filled at once: its pages are taken in one call rather than one fault
    // each, which costs far more where faults are slow (in virtual machines above all).
#if defined(MADV_POPULATE_WRITE)
    madvise(reinterpret_cast<void*>(first), last - first, MADV_POPULATE_WRITE);
#endif
#endif
}

std::shared_ptr<unsigned char[]> largeRoom(std::size_t size) {
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    // Room of at least half a large page starts at one and fills its last: every page
    // is then a large one, for at most half a large page more.
    if (size >= kLargePageSize / 2) {
        constexpr std::align_val_t kAlignment{kLargePageSize};
        const std::size_t rounded = (size + kLargePageSize - 1) / kLargePageSize * kLargePageSize;
        auto* bytes = static_cast<unsigned char*>(::operator new[](rounded, kAlignment));
        preferLargePages(bytes, rounded);
        return {bytes, [](unsigned char* room) { ::operator delete[](room, kAlignment); }};
    }
#endif
    return std::shared_ptr<unsigned char[]>(new unsigned char[size]);
}

}  // namespace zyn
