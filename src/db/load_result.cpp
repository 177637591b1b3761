#include "db/load_result.h"

#include <cstring>

namespace zyn {

namespace {

// Runs of damaged records named one by one before the rest are only counted.
constexpr std::size_t kNamedRuns = 8;

std::string_view damageText(RecordDamage damage, bool several) {
    switch (damage) {
        case RecordDamage::PastTheEnd:
            return several ? "lie past the end of the file" : "lies past the end of the file";
        case RecordDamage::CutShort:
            return several ? "are cut short" : "is cut short";
        case RecordDamage::NotInList:
            return several ? "are not in the record list" : "is not in the record list";
    }
    return {};
}

std::string runText(const DamagedRecord& first, std::size_t last) {
    std::string text;
    if (first.position == last) {
        text = "record " + std::to_string(last);
    } else {
        text = "records " + std::to_string(first.position) +
               (last == first.position + 1 ? " and " : " to ") + std::to_string(last);
    }
    text += ' ';
    text += damageText(first.damage, first.position != last);
    return text;
}

// "record 32 lies past the end of the file; records 59 and 60 are cut short; records
// 62 to 65 are not in the record list"
std::string positionsText(const std::vector<DamagedRecord>& records) {
    std::string text;
    std::size_t runs = 0;
    std::size_t begin = 0;
    while (begin < records.size()) {
        std::size_t end = begin + 1;
        while (end < records.size() && records[end].damage == records[begin].damage &&
               records[end].position == records[end - 1].position + 1) {
            ++end;
        }
        if (runs == kNamedRuns) {
            const std::size_t rest = records.size() - begin;
            text += "; " + std::to_string(rest) + (rest == 1 ? " more record" : " more records");
            break;
        }
        if (runs > 0) text += "; ";
        text += runText(records[begin], records[end - 1].position);
        ++runs;
        begin = end;
    }
    return text;
}

void appendPart(std::string& text, std::string_view part) {
    if (!text.empty()) text += "; ";
    text += part;
}

}  // namespace

std::string readFailureReason(const LoadResult& result) {
    switch (result.status) {
        case LoadStatus::CannotRead:
            return result.systemError != 0 ? std::strerror(result.systemError)
                                           : "the file cannot be read";
        case LoadStatus::NotRegularFile:
            return "not a regular file";
        case LoadStatus::TooLarge:
            return "larger than " + std::to_string(kMaximumDatabaseFileSize / (1024 * 1024)) +
                   " MB";
        case LoadStatus::Loaded:
        case LoadStatus::CreatorDiffers:
        case LoadStatus::TypeDiffers:
            break;
    }
    return {};
}

std::string describeDamage(const LoadResult& result, bool withPositions) {
    std::string text;
    if (result.headerCutShort) appendPart(text, "the header is cut short");
    if (result.appInfoCutShort) appendPart(text, "the application-info block is cut short");
    const std::size_t damaged = result.damagedRecords.size();
    if (damaged > 0) {
        std::string records = std::to_string(damaged) + " of " +
                              std::to_string(result.recordsListed) +
                              (damaged == 1 ? " records is damaged" : " records are damaged");
        if (withPositions) records += " (" + positionsText(result.damagedRecords) + ")";
        appendPart(text, records);
    }
    return text;
}

}  // namespace zyn
