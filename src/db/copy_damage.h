#pragma once

// What copying may do to a backup file, recognised and undone: a 128-byte MacBinary
// header put before it on a Mac, a text-mode transfer that made every line feed CR LF,
// and the reverse transfer that made every CR LF a line feed. The bytes a copy changed
// are undone only when the file read as it is fails or is damaged, and the undone file
// is taken only when it reads better.

#include <cstddef>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "db/load_result.h"

namespace zyn {

// The file inside a MacBinary copy: the 128-byte header starts with a zero byte, names
// the file in 1 to 63 characters, gives `type` and this software's creator at bytes 65
// and 69, and a data fork length that the file holds. None when the bytes are no such
// copy.
std::optional<std::vector<unsigned char>> withoutMacBinaryHeader(
    std::span<const unsigned char> file, std::string_view type);

// Every CR LF made a line feed again, when the file holds CR LF and no lone line feed.
std::optional<std::vector<unsigned char>> withLineFeedsRestored(
    std::span<const unsigned char> file);

// Tells whether bytes hold exactly one sound record of the database, filling them.
using RecordFits = bool (*)(std::vector<unsigned char> record);

// The carriage returns a CR LF -> LF transfer removed, put back where the record list's
// offsets show them missing: in each record's place, the line feeds that get one back are
// those that make the record sound and fill its place. `unplaced` gets the positions (1
// for the first entry) of records no choice makes sound. None when the file holds no
// line feed, or a CR LF, or the list's offsets do not rise.
std::optional<std::vector<unsigned char>> withCarriageReturnsRestored(
    std::span<const unsigned char> file, std::size_t appInfoSize, RecordFits fits,
    std::vector<std::size_t>& unplaced);

}  // namespace zyn
