#include "db/copy_damage.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "db/database_start.h"
#include "db/palm_database_reader.h"

namespace zyn {

namespace {

constexpr unsigned char kLineFeed = 0x0A;
constexpr unsigned char kCarriageReturn = 0x0D;
constexpr std::size_t kMacBinaryHeaderSize = 128;
constexpr std::size_t kEntrySize = 8;
constexpr std::size_t kFillerSize = 2;
// Ways of restoring one place's carriage returns tried before it counts as unplaced.
constexpr std::size_t kMostChoices = 64;

std::uint32_t bigEndian32(std::span<const unsigned char> bytes, std::size_t at) {
    return std::uint32_t{bytes[at]} << 24 | std::uint32_t{bytes[at + 1]} << 16 |
           std::uint32_t{bytes[at + 2]} << 8 | bytes[at + 3];
}

std::size_t choices(std::size_t from, std::size_t taken) {
    std::size_t count = 1;
    for (std::size_t i = 0; i < taken; ++i) {
        count = count * (from - i) / (i + 1);
        if (count > kMostChoices) return count;
    }
    return count;
}

// The bytes [from, from + taken) with a carriage return put back before the line feeds
// at the chosen positions.
std::vector<unsigned char> restored(std::span<const unsigned char> file, std::size_t from,
                                    std::size_t taken, const std::vector<std::size_t>& chosen) {
    std::vector<unsigned char> bytes;
    bytes.reserve(taken + chosen.size());
    std::size_t next = 0;
    for (std::size_t p = from; p < from + taken; ++p) {
        if (next < chosen.size() && chosen[next] == p) {
            bytes.push_back(kCarriageReturn);
            ++next;
        }
        bytes.push_back(file[p]);
    }
    return bytes;
}

struct Placement {
    std::vector<unsigned char> bytes;
    std::size_t taken = 0;  // bytes of the file it took
};

// The first way of putting carriage returns back into the place of `length` original
// bytes (the rest of the file when none) starting at `from` that `accept` takes, given
// the bytes and how many of the file's they took: fewest carriage returns first.
template <typename Accept>
std::optional<Placement> place(std::span<const unsigned char> file, std::size_t from,
                               std::optional<std::size_t> length, Accept accept) {
    std::vector<std::size_t> lineFeeds;
    const std::size_t limit = length ? std::min(file.size(), from + *length) : file.size();
    for (std::size_t p = from; p < limit; ++p) {
        if (file[p] == kLineFeed) lineFeeds.push_back(p);
    }
    for (std::size_t count = 0; count <= lineFeeds.size(); ++count) {
        std::size_t taken = file.size() - from;
        if (length) {
            if (*length < count) break;
            taken = *length - count;
            if (from + taken > file.size()) continue;
        }
        const auto inside = static_cast<std::size_t>(
            std::lower_bound(lineFeeds.begin(), lineFeeds.end(), from + taken) - lineFeeds.begin());
        if (inside < count) break;
        if (choices(inside, count) > kMostChoices) continue;
        // Every choice of `count` of the `inside` line feeds, in order.
        std::vector<std::size_t> index(count);
        for (std::size_t i = 0; i < count; ++i) index[i] = i;
        while (true) {
            std::vector<std::size_t> chosen;
            for (const std::size_t i : index) chosen.push_back(lineFeeds[i]);
            Placement placement{restored(file, from, taken, chosen), taken};
            if (accept(placement.bytes, taken)) return placement;
            std::size_t k = count;
            while (k > 0 && index[k - 1] == inside - count + k - 1) --k;
            if (k == 0) break;
            ++index[k - 1];
            for (std::size_t i = k; i < count; ++i) index[i] = index[i - 1] + 1;
        }
    }
    return std::nullopt;
}

}  // namespace

std::optional<std::vector<unsigned char>> withoutMacBinaryHeader(
    std::span<const unsigned char> file, std::string_view type) {
    if (file.size() < kMacBinaryHeaderSize + kPdbHeaderSize) return std::nullopt;
    if (file[0] != 0 || file[1] < 1 || file[1] > 63 || file[74] != 0 || file[82] != 0) {
        return std::nullopt;
    }
    const auto names = [&file](std::size_t at, std::string_view expected) {
        return std::memcmp(file.data() + at, expected.data(), expected.size()) == 0;
    };
    if (!names(65, type) || !names(69, kDatabaseCreator)) return std::nullopt;
    const std::size_t dataLength = bigEndian32(file, 83);
    if (dataLength < kPdbHeaderSize || dataLength > file.size() - kMacBinaryHeaderSize) {
        return std::nullopt;
    }
    return std::vector<unsigned char>(
        file.begin() + static_cast<std::ptrdiff_t>(kMacBinaryHeaderSize),
        file.begin() + static_cast<std::ptrdiff_t>(kMacBinaryHeaderSize + dataLength));
}

std::optional<std::vector<unsigned char>> withLineFeedsRestored(
    std::span<const unsigned char> file) {
    bool crLf = false;
    for (std::size_t p = 0; p < file.size(); ++p) {
        if (file[p] != kLineFeed) continue;
        if (p == 0 || file[p - 1] != kCarriageReturn) return std::nullopt;
        crLf = true;
    }
    if (!crLf) return std::nullopt;
    std::vector<unsigned char> bytes;
    bytes.reserve(file.size());
    for (std::size_t p = 0; p < file.size(); ++p) {
        if (file[p] == kCarriageReturn && p + 1 < file.size() && file[p + 1] == kLineFeed) continue;
        bytes.push_back(file[p]);
    }
    return bytes;
}

std::optional<std::vector<unsigned char>> withCarriageReturnsRestored(
    std::span<const unsigned char> file, std::size_t appInfoSize, RecordFits fits,
    std::vector<std::size_t>& unplaced) {
    if (file.size() < kPdbHeaderSize) return std::nullopt;
    const std::size_t count = std::size_t{file[kPdbHeaderSize - 2]} << 8 | file[kPdbHeaderSize - 1];
    const std::size_t listEnd = kPdbHeaderSize + kEntrySize * count + kFillerSize;
    if (count == 0 || listEnd > file.size()) return std::nullopt;
    // The header and the record list are taken as they stand: a carriage return lost there
    // leaves the offsets out of step, and no record then fits.
    // Such a transfer leaves line feeds and no CR LF (but where a CR stood before one).
    bool lineFeed = false;
    for (std::size_t p = 0; p < file.size(); ++p) {
        if (file[p] != kLineFeed) continue;
        if (p > 0 && file[p - 1] == kCarriageReturn) return std::nullopt;
        lineFeed = true;
    }
    if (!lineFeed) return std::nullopt;
    std::vector<std::size_t> offsets;
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t offset = bigEndian32(file, kPdbHeaderSize + kEntrySize * i);
        if (offset <= (offsets.empty() ? listEnd + appInfoSize - 1 : offsets.back())) {
            return std::nullopt;
        }
        offsets.push_back(offset);
    }
    // The place of record `i` (from 0), the last one's up to the end of the file.
    const auto length = [&offsets](std::size_t i) -> std::optional<std::size_t> {
        if (i + 1 < offsets.size()) return offsets[i + 1] - offsets[i];
        return std::nullopt;
    };
    const auto placeRecord = [&](std::size_t i, std::size_t from) {
        return place(
            file, from, length(i),
            [fits](const std::vector<unsigned char>& bytes, std::size_t) { return fits(bytes); });
    };

    std::vector<unsigned char> out(file.begin(),
                                   file.begin() + static_cast<std::ptrdiff_t>(listEnd));
    std::size_t from = listEnd;
    // The application-info block takes the carriage returns that let the first record fit.
    const auto block = place(file, from, offsets[0] - listEnd,
                             [&](const std::vector<unsigned char>&, std::size_t taken) {
                                 return placeRecord(0, from + taken).has_value();
                             });
    if (!block) return std::nullopt;
    out.insert(out.end(), block->bytes.begin(), block->bytes.end());
    from += block->taken;
    for (std::size_t i = 0; i < offsets.size(); ++i) {
        if (auto placed = placeRecord(i, from)) {
            out.insert(out.end(), placed->bytes.begin(), placed->bytes.end());
            from += placed->taken;
            continue;
        }
        // No choice makes the record sound: it takes the line feeds' carriage returns in
        // order, as many as let the next record fit.
        unplaced.push_back(i + 1);
        const std::optional<std::size_t> own = length(i);
        const std::optional<Placement> skipped =
            place(file, from, own, [&](const std::vector<unsigned char>&, std::size_t taken) {
                return i + 1 == offsets.size() || placeRecord(i + 1, from + taken).has_value();
            });
        if (!skipped) return std::nullopt;
        out.insert(out.end(), skipped->bytes.begin(), skipped->bytes.end());
        from += skipped->taken;
    }
    return out;
}

}  // namespace zyn
