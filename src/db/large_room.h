#pragma once

// Room of many megabytes that a load fills at once (a file's bytes, the records read
// from it). Each page of fresh memory costs a fault when first written; where the
// system offers pages of a few megabytes, room this large is best held in them.

#include <cstddef>
#include <memory>
#include <vector>

namespace zyn {

// Asks the system to back the room with large pages where it can. Only advice: the room
// and its content are the same either way, and where the system offers no such pages
// nothing happens.
void preferLargePages(void* room, std::size_t size);

// Room for `count` values in `values`, taken at once and advised for large pages: for
// sequences that a load fills in one go.
template <typename Value>
void reserveLargeRoom(std::vector<Value>& values, std::size_t count) {
    values.reserve(count);
    preferLargePages(values.data(), values.capacity() * sizeof(Value));
}

// Room for `size` bytes, laid out for large pages where the system offers them. Throws
// std::bad_alloc as new does.
std::shared_ptr<unsigned char[]> largeRoom(std::size_t size);

}  // namespace zyn
