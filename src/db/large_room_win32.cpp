#include "db/large_room.h"

namespace zyn {

// Large pages on Windows need a privilege that ordinary users lack: the room keeps the
// ordinary ones.
void preferLargePages(void*, std::size_t) {}

std::shared_ptr<unsigned char[]> largeRoom(std::size_t size) {
    return std::shared_ptr<unsigned char[]>(new unsigned char[size]);
}

}  // namespace zyn
