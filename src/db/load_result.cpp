/*
 * Turns the outcome of a database load into English phrases a person can read. The private helpers
 * each word one kind of finding, and damageReport puts their phrases in a fixed order, which
 * damageReportLine then joins into one line. Nothing here holds state or changes the LoadResult,
 * so the loader must have filled it before these functions are called. Refusals, read failures and
 * notes that tell of no loss have functions of their own, which return empty when the result's
 * status is not theirs. Two small predicates classify record damage, and one of them decides here
 * whether a record is reported as kept or left out.
 */
#include "db/load_result.h"

#include <cstring>

namespace zyn {

namespace {

// Runs, records or stretches named one by one before the rest are only counted.
constexpr std::size_t kNamedRuns = 8;

// Any count but 1, zero included, takes the plural form. Callers pass the verb along with the noun
// so that both agree with the number: "1 byte follows", "3 bytes follow".
std::string plural(std::size_t count, std::string_view singular, std::string_view pluralForm) {
    return std::to_string(count) + " " + std::string(count == 1 ? singular : pluralForm);
}

// "a", "a and b", "a, b and c"
std::string listed(const std::vector<std::string>& items) {
    std::string text;
    for (std::size_t i = 0; i < items.size(); ++i) {
        // The last item is joined by " and ", earlier ones by a comma. A single item stands alone,
        // and an empty list gives an empty text.
        if (i > 0) text += i + 1 == items.size() ? " and " : ", ";
        text += items[i];
    }
    return text;
}

// The items named, the rest only counted ("and 12 more").
std::vector<std::string> namedFew(const std::vector<std::string>& items) {
    if (items.size() <= kNamedRuns) return items;
    // The size check above guarantees that more than eight items exist, so the iterator stays in
    // range. Twenty items become eight names and "12 more", which listed then joins as its last
    // item with " and ".
    std::vector<std::string> few(items.begin(), items.begin() + kNamedRuns);
    few.push_back(std::to_string(items.size() - kNamedRuns) + " more");
    return few;
}

// Words the damage as a predicate whose subject the caller has already written, with several
// choosing the plural verb. The detail is used only for SharesBytes, UnknownKind and CopyOfRecord.
// One record can speak for a whole run because sameRun demands equal damage and detail.
std::string damageText(const DamagedRecord& record, bool several) {
    const std::string detail = std::to_string(record.detail);
    switch (record.damage) {
        case RecordDamage::PastTheEnd:
            return several ? "lie past the end of the file" : "lies past the end of the file";
        case RecordDamage::CutShort:
            return several ? "are cut short" : "is cut short";
        case RecordDamage::TextsCutShort:
            return several ? "are kept with their texts cut short"
                           : "is kept with its texts cut short";
        case RecordDamage::NotInList:
            return several ? "are not in the record list" : "is not in the record list";
        case RecordDamage::IntoHeader:
            return several ? "point into the header" : "points into the header";
        case RecordDamage::IntoRecordList:
            return several ? "point into the record list" : "points into the record list";
        case RecordDamage::IntoAppInfo:
            return several ? "point into the application-info block"
                           : "points into the application-info block";
        case RecordDamage::IntoRecord:
            return several ? "point into the middle of a record"
                           : "points into the middle of a record";
        case RecordDamage::SharesBytes:
            return std::string(several ? "point" : "points") + " at record " + detail + "'s bytes";
        case RecordDamage::UnknownKind:
            return std::string(several ? "are" : "is") + " of unknown kind " + detail;
        case RecordDamage::ImpossibleDate:
            return several ? "have an impossible date or time" : "has an impossible date or time";
        case RecordDamage::NotFinite:
            return several ? "have amounts that are not finite numbers"
                           : "has an amount that is not a finite number";
        case RecordDamage::AmountTooLarge:
            return several ? "have amounts beyond any handheld's display"
                           : "has an amount beyond any handheld's display";
        case RecordDamage::ZeroedFixedPart:
            return several ? "are zero bytes where their fields should be"
                           : "is zero bytes where its fields should be";
        case RecordDamage::LostFixedEnd:
            return several ? "may have lost the ends of their fields"
                           : "may have lost the end of its fields";
        case RecordDamage::LostTextsEnd:
            return several ? "may have lost the ends of their texts"
                           : "may have lost the end of its texts";
        case RecordDamage::TextRanOn:
            return several ? "have a text that ran into the next record and was cut there"
                           : "has a text that ran into the next record and was cut there";
        case RecordDamage::CopyOfRecord:
            return std::string(several ? "are copies" : "is a copy") + " of record " + detail;
    }
    return {};
}

// Tells whether b directly continues the run that a ends. Everything the run's text says must be
// equal in both, or the sentence would be untrue for part of the run. Positions must be
// consecutive, so entries 4 and 6 make two runs even with the same damage.
bool sameRun(const DamagedRecord& a, const DamagedRecord& b) {
    return a.damage == b.damage && a.detail == b.detail && a.foundInPlace == b.foundInPlace &&
           b.position == a.position + 1;
}

// "record 32 lies past the end of the file", "records 59 and 60 are not in the record
// list"; a record found in its place says so.
std::string runText(const DamagedRecord& first, const DamagedRecord& last) {
    const bool several = first.position != last.position;
    std::string text;
    if (!several) {
        text = "record " + std::to_string(last.position);
    } else {
        // Two records are joined by "and", a longer run is given by its ends: 59 and 60 read
        // "records 59 and 60", while 59 to 61 read "records 59 to 61".
        text = "records " + std::to_string(first.position) +
               (last.position == first.position + 1 ? " and " : " to ") +
               std::to_string(last.position);
    }
    text += ' ';
    text += damageText(first, several);
    // The first record's flag holds for the whole run, since sameRun compares it too.
    if (first.foundInPlace) {
        text += several ? " and their records were found in their places"
                        : " and its record was found in its place";
    }
    return text;
}

// The runs of the records, the first few named: "record 32 lies past the end of the
// file; records 59 and 60 are not in the record list; 12 more records".
std::string runsText(const std::vector<DamagedRecord>& records) {
    std::string text;
    std::size_t runs = 0;
    std::size_t begin = 0;
    while (begin < records.size()) {
        // Each record is compared with its direct neighbour, not with the first of the run,
        // because the position has to grow by one at each step. The half-open range from begin to
        // end is then one run.
        std::size_t end = begin + 1;
        while (end < records.size() && sameRun(records[end - 1], records[end])) ++end;
        // Reached only when a ninth run exists. The rest counts records, not runs, and includes
        // the run just measured: if that run begins at index 20 of 32 records, the text ends with
        // "; 12 more records".
        if (runs == kNamedRuns) {
            const std::size_t rest = records.size() - begin;
            text += "; " + plural(rest, "more record", "more records");
            break;
        }
        if (runs > 0) text += "; ";
        text += runText(records[begin], records[end - 1]);
        ++runs;
        begin = end;
    }
    return text;
}

// One record at offset 5000 gives "1 record with no entry was found at byte 5000 and loaded". The
// count covers all the records even when namedFew shortens the list of offsets.
std::string rescuedText(const std::vector<RescuedRecord>& records) {
    std::vector<std::string> offsets;
    for (const RescuedRecord& record : records) offsets.push_back(std::to_string(record.offset));
    return plural(records.size(), "record with no entry was", "records with no entry were") +
           " found at " + (records.size() == 1 ? "byte " : "bytes ") + listed(namedFew(offsets)) +
           " and loaded";
}

// The detail has two meanings here: an entry's number for CopyOfEntry, a byte offset for
// CopyOfFound. The other doubts ignore it.
std::string doubtText(const DoubtfulRecord& record) {
    switch (record.doubt) {
        case FoundRecordDoubt::LostFixedEnd:
            return "it may have lost the end of its fields";
        case FoundRecordDoubt::AccountUnknown:
            return "its account key names no account of this backup";
        case FoundRecordDoubt::TransferUnknown:
            return "its transfer account key names no account of this backup";
        case FoundRecordDoubt::CategoryUnknown:
            return "its category key names no category of this backup";
        case FoundRecordDoubt::CurrencyUnknown:
            return "its currency key names no currency of this backup";
        case FoundRecordDoubt::CopyOfEntry:
            return "a copy of record " + std::to_string(record.detail);
        case FoundRecordDoubt::CopyOfFound:
            return "a copy of the record found at byte " + std::to_string(record.detail);
    }
    return {};
}

// "the record found without an entry at byte 5000 is left out (a copy of record 12)",
// the first few named.
std::string quarantinedText(const std::vector<DoubtfulRecord>& records) {
    std::vector<std::string> names;
    for (const DoubtfulRecord& record : records) {
        // The reason is attached to each offset before the list is shortened, so a named record
        // keeps its own reason: "byte 5000 (a copy of record 12)".
        names.push_back("byte " + std::to_string(record.offset) + " (" + doubtText(record) + ")");
    }
    return plural(records.size(), "record found without an entry is",
                  "records found without an entry are") +
           " left out: at " + listed(namedFew(names));
}

// A field as text, its bytes outside printable ASCII shown as '?'.
std::string fieldShown(const std::array<char, 4>& field) {
    std::string text;
    // Works whether plain char is signed or not: a byte of 0x80 or more is either negative and
    // below the space, or above '~', and shows as '?' both ways.
    for (const char c : field) text.push_back(c >= ' ' && c <= '~' ? c : '?');
    return text;
}

// "its header is damaged (type reads "Dat3"); read as the transaction database its
// name says"
std::string headerDamageText(const HeaderDamage& damage) {
    // Collects one part for each thing found wrong, in the order type, creator, record count. At
    // least one of them has to be set, or the parentheses in the sentence stay empty.
    std::vector<std::string> parts;
    const auto zero = [](const std::array<char, 4>& field) {
        return field == std::array<char, 4>{};
    };
    // When both fields are zero they share one phrase. In every other mix each damaged field gets
    // its own, and an undamaged field is not mentioned.
    if (damage.typeDamaged && damage.creatorDamaged && zero(damage.type) && zero(damage.creator)) {
        parts.emplace_back("type and creator are zero bytes");
    } else {
        if (damage.typeDamaged) {
            parts.push_back(zero(damage.type) ? "type is zero bytes"
                                              : "type reads \"" + fieldShown(damage.type) + "\"");
        }
        if (damage.creatorDamaged) {
            parts.push_back(zero(damage.creator)
                                ? "creator is zero bytes"
                                : "creator reads \"" + fieldShown(damage.creator) + "\"");
        }
    }
    // This tests whether the optional holds a value, not whether the count is non-zero, so a
    // header count of 0 is reported as well.
    if (damage.countLost) {
        parts.push_back("record count reads " + std::to_string(*damage.countLost));
    }
    return "its header is damaged (" + listed(parts) + "); read as the " +
           std::string(damage.databaseName) + " its name says";
}

std::string copyRepairText(const CopyRepair& repair) {
    switch (repair.damage) {
        case CopyDamage::MacBinary:
            return "the file came with a 128-byte MacBinary header from a Mac; it was read without "
                   "it";
        case CopyDamage::LineFeedsToCrLf:
            return "the file went through a text-mode transfer that turned every line feed into "
                   "CR LF; it was read with that undone";
        case CopyDamage::CrLfToLineFeeds: {
            std::string text =
                "the file went through a text-mode transfer that turned every CR LF into a line "
                "feed; it was read with the carriage returns put back where the record list "
                "shows them missing";
            // Only this kind of copy damage can leave records that were not fully restored, so it
            // is the only case that reads unplaced. The sentence is complete without the exception
            // when the list is empty.
            if (!repair.unplaced.empty()) {
                std::vector<std::string> positions;
                for (const std::size_t position : repair.unplaced) {
                    positions.push_back(std::to_string(position));
                }
                text += std::string(repair.unplaced.size() == 1 ? ", except in record "
                                                                : ", except in records ") +
                        listed(namedFew(positions));
            }
            return text;
        }
    }
    return {};
}

std::string unclaimedText(const std::vector<ByteStretch>& stretches) {
    std::vector<std::string> names;
    for (const ByteStretch& stretch : stretches) {
        // The stretch's end is exclusive but the text names the last byte itself: begin 100 and
        // end 120 read "100 to 119". The stretch must not be empty, since an end of 0 would wrap
        // around in the unsigned subtraction.
        names.push_back(std::to_string(stretch.begin) + " to " + std::to_string(stretch.end - 1));
    }
    return "bytes " + listed(namedFew(names)) + " belong to no record";
}

std::string loadedText(const std::vector<LoadedCount>& counts) {
    std::vector<std::string> parts;
    for (const LoadedCount& count : counts) {
        // Kinds with a count of zero are skipped, so counts of 3, 0 and 1 give two parts. If every
        // count is zero, the sentence says "no records" instead.
        if (count.count > 0) parts.push_back(plural(count.count, count.singular, count.plural));
    }
    return "the export holds " + (parts.empty() ? std::string("no records") : listed(parts));
}

}  // namespace

// The listed cases are faults in where the entry points, not in the bytes of a record. NotInList
// falls under the default because no entry exists there, and a newly added kind of damage also
// answers false until it is listed here.
bool entryLostItsRecord(RecordDamage damage) {
    switch (damage) {
        case RecordDamage::PastTheEnd:
        case RecordDamage::IntoHeader:
        case RecordDamage::IntoRecordList:
        case RecordDamage::IntoAppInfo:
        case RecordDamage::IntoRecord:
        case RecordDamage::SharesBytes:
            return true;
        default:
            return false;
    }
}

// damageReport relies on this to sort records into kept and left out, so it has to agree with what
// the loader really stores. All three kinds concern only a record's texts.
bool recordKeptDespite(RecordDamage damage) {
    return damage == RecordDamage::TextsCutShort || damage == RecordDamage::LostTextsEnd ||
           damage == RecordDamage::TextRanOn;
}

std::string readFailureReason(const LoadResult& result) {
    switch (result.status) {
        case LoadStatus::CannotRead:
            // The system's words are copied into the returned string at once, because a later
            // strerror call may overwrite its buffer. An error number of 0 means there are no such
            // words, so a general sentence is used.
            return result.systemError != 0 ? std::strerror(result.systemError)
                                           : "the file cannot be read";
        case LoadStatus::NotRegularFile:
            return "not a regular file";
        case LoadStatus::OutOfMemory:
            return "out of memory";
        case LoadStatus::TooLarge:
            return "larger than " + std::to_string(kMaximumDatabaseFileSize / (1024 * 1024)) +
                   " MB";
        // These statuses are spelled out rather than covered by a default, which lets a compiler
        // warn when a new status has no wording. They fall through to the empty string.
        case LoadStatus::Loaded:
        case LoadStatus::CutShort:
        case LoadStatus::CreatorDiffers:
        case LoadStatus::TypeDiffers:
            break;
    }
    return {};
}

std::string refusalText(const LoadResult& result, std::string_view fileName) {
    // Only this message is built here, because it needs the file's name and length. The identity
    // refusals return the loader's message unchanged, without the file name.
    if (result.status == LoadStatus::CutShort) {
        return std::string(fileName) + " is cut short: its " +
               plural(result.fileSize, "byte", "bytes") + " cannot hold the 78-byte header";
    }
    return std::string(result.refusalMessage);
}

std::vector<std::string> damageReport(const LoadResult& result) {
    std::vector<std::string> report;
    // Without this return an undamaged load would still report what the export holds, and callers
    // could not take an empty report to mean that nothing is damaged.
    if (!result.damaged()) return report;
    if (result.copyRepair) report.push_back(copyRepairText(*result.copyRepair));
    if (result.headerDamage) report.push_back(headerDamageText(*result.headerDamage));
    if (result.appInfoCutShort) report.emplace_back("the application-info block is cut short");

    // Splitting keeps the records in list order, which sameRun needs to find runs. A record that
    // goes to the other list leaves a gap in the positions and so ends the run around it.
    std::vector<DamagedRecord> leftOut;
    std::vector<DamagedRecord> kept;
    for (const DamagedRecord& record : result.damagedRecords) {
        // A record found in its place counts as stored whatever befell its entry. Otherwise the
        // kind of damage decides.
        const bool stored = record.foundInPlace || recordKeptDespite(record.damage);
        (stored ? kept : leftOut).push_back(record);
    }
    if (!leftOut.empty()) {
        // The noun follows the number of records listed and the verb the number left out: "1 of
        // 120 records is left out (record 32 lies past the end of the file)".
        report.push_back(std::to_string(leftOut.size()) + " of " +
                         plural(result.recordsListed, "record", "records") +
                         (leftOut.size() == 1 ? " is" : " are") + " left out (" +
                         runsText(leftOut) + ")");
    }
    // Kept records are described without a total, after the ones left out, so that their damage is
    // not read as a loss of the whole record.
    if (!kept.empty()) report.push_back(runsText(kept));
    if (!result.rescuedRecords.empty()) report.push_back(rescuedText(result.rescuedRecords));
    if (!result.quarantinedRecords.empty()) {
        report.push_back(quarantinedText(result.quarantinedRecords));
    }
    if (!result.unclaimedBytes.empty()) report.push_back(unclaimedText(result.unclaimedBytes));
    // Added unconditionally, so every report that is not empty ends with what the export holds.
    report.push_back(loadedText(result.loaded));
    return report;
}

// Uses the singular wording for one record. The ending for a record found in its place repeats the
// one in runText, so a change to either wording belongs in both.
std::string recordDamageText(const DamagedRecord& record) {
    std::string text = damageText(record, false);
    if (record.foundInPlace) text += " and its record was found in its place";
    return text;
}

std::string doubtfulRecordText(const DoubtfulRecord& record) {
    return "found without an entry; " + doubtText(record);
}

// A phrase may itself contain "; " between runs or inside a reason, so the line cannot be split
// back into its phrases. Use damageReport where they are needed separately.
std::string damageReportLine(const LoadResult& result) {
    std::string line;
    for (const std::string& phrase : damageReport(result)) {
        if (!line.empty()) line += "; ";
        line += phrase;
    }
    return line;
}

std::vector<std::string> loadNotes(const LoadResult& result) {
    std::vector<std::string> notes;
    // A file that was not loaded gives no notes, whatever the other fields hold.
    if (!result.ok()) return notes;
    // A block that is cut short is already told by damageReport, so its offset is not noted as
    // well.
    if (result.appInfoOffset != result.appInfoStart && !result.appInfoCutShort) {
        notes.push_back("the header gives the application-info block's offset as " +
                        std::to_string(result.appInfoOffset) + ", but the block lies at " +
                        std::to_string(result.appInfoStart));
    }
    if (result.bytesAfterRecords > 0) {
        notes.push_back(plural(result.bytesAfterRecords, "byte follows", "bytes follow") +
                        " the last record");
    }
    // These entries are counted apart from those with SharesBytes damage, which appear in
    // damageReport, so they make no loss and do not affect damaged().
    if (result.entriesSharingBytes > 0) {
        notes.push_back(plural(result.entriesSharingBytes, "entry reads", "entries read") +
                        " the record of an earlier entry");
    }
    return notes;
}

}  // namespace zyn
