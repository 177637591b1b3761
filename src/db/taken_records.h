#pragma once

// The records a load has taken, looked up by their bytes: to tell a record found
// without an entry that repeats one already taken (a sector written twice). Flat
// tables, so that a damaged file of 65,535 records is indexed without an allocation per
// record. The first record taken with given bytes is the one named.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "db/load_result.h"

namespace zyn {

class TakenRecords {
  public:
    // Records compared by their start are compared by this many first bytes.
    static constexpr std::size_t kStartCompared = 16;

    explicit TakenRecords(std::size_t expected);

    // Takes a record unless one with the same bytes was taken: the doubt of the one
    // taken first, and whether this one was added. The bytes must outlive the table.
    std::pair<DoubtfulRecord, bool> take(std::string_view bytes, const DoubtfulRecord& doubt);
    // The record taken with these bytes.
    std::optional<DoubtfulRecord> find(std::string_view bytes) const;
    // The first record taken of at least kStartCompared bytes that starts with `prefix`
    // (kStartCompared bytes or more).
    std::optional<DoubtfulRecord> startingWith(std::string_view prefix) const;

  private:
    static constexpr std::uint32_t kNone = 0xFFFFFFFFu;
    struct Taken {
        std::string_view bytes;
        DoubtfulRecord doubt;
        std::uint32_t laterSameStart = kNone;  // the next one taken with the same start
    };

    // A slot of the tables: the top half of its key's hash beside an index into taken_,
    // so that a probe compares bytes only where the hashes agree; kEmpty when free.
    static constexpr std::uint64_t kEmpty = ~std::uint64_t{0};
    static std::uint32_t heldAt(std::uint64_t slot) { return static_cast<std::uint32_t>(slot); }

    std::size_t slotOf(const std::vector<std::uint64_t>& slots, std::string_view key,
                       std::size_t hash, bool byStart) const;
    void grow();
    void index(std::uint32_t at);

    std::vector<Taken> taken_;
    std::vector<std::uint64_t> byBytes_;        // open addressing, one slot per record
    std::vector<std::uint64_t> byStart_;        // the first taken with each start
    std::vector<std::uint32_t> lastWithStart_;  // per taken record heading a chain: its last
};

}  // namespace zyn
