#pragma once

#include <cstddef>

// The benchmark program replaces the global allocation functions to count the bytes
// in use on the heap, so that the peak of one load and export can be measured.
namespace zyn::bench {

std::size_t heapBytesInUse();
std::size_t heapPeakBytes();
// Starts a new peak from the bytes in use now.
void resetHeapPeak();

}  // namespace zyn::bench
