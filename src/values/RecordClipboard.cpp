/*
 * Holds decoded records of one table and stores them back over other rows. Copy clears the
 * clipboard, assigns the image to source_ and loads `count` records from it. Paste walks the held
 * records and passes each to StoreOne with the row it came from. StoreOne first moves the kind's
 * raw bytes from source_ to the target row. It then reloads the target row, overwrites its decoded
 * fields with the held record's, and keeps some or all of the target's flag bits, depending on raw
 * mode. RowClipboard returns the single shared instance.
 */
#include "values/RecordClipboard.h"

#include "values/RowShifts.h"

#include <algorithm>

namespace {

bool IsChannelKind(int kind) { return kind >= 1 && kind <= 4; }
constexpr int kRepeater = 22;

// The flag bits a paste outside raw mode takes from the target row rather than from the copied
// record.
constexpr std::uint8_t kTargetBits = RecordAccessor::kFlagOption | RecordAccessor::kFlagBankA;

}  // namespace

void RecordClipboard::Clear() {
    records_.clear();
    source_ = cmcEeprom{};
    kind_ = 0;
    first_ = 0;
}

void RecordClipboard::Copy(const cmcEeprom& image, int kind, std::int32_t first, std::int32_t count,
                           int repeaterList) {
    Clear();
    // A zero kind or a count of zero or less leaves kind_ at 0, so Holds is then false for every
    // kind.
    if (kind == 0 || count <= 0) return;
    source_.Assign(image);
    kind_ = kind;
    first_ = first;
    records_.reserve(static_cast<std::size_t>(count));
    for (std::int32_t i = 0; i < count; ++i) {
        // Each record reads through source_, not the caller's image, and gets its repeater list
        // before load so that the load uses it.
        RecordAccessor record(source_);
        record.setRepeaterList(repeaterList);
        record.load(kind, first + i);
        records_.push_back(std::move(record));
    }
}

std::int32_t RecordClipboard::Paste(cmcEeprom& image, int kind, std::int32_t first, std::int32_t count,
                                    int repeaterList) const {
    if (!Holds(kind)) return 0;
    // The paste is limited by both counts: with 5 held and `count` 3, three rows are stored; a
    // negative `count` runs no loop and returns 0.
    const std::int32_t n = std::min(Count(), count);
    for (std::int32_t i = 0; i < n; ++i) {
        // A copy of the held record, so setting the target's repeater list leaves the clipboard
        // unchanged.
        RecordAccessor record = records_[static_cast<std::size_t>(i)];
        record.setRepeaterList(repeaterList);
        // first_ + i is the row the record was copied from, which the raw byte copies in StoreOne
        // read in source_.
        StoreOne(image, kind, first + i, record, first_ + i);
    }
    return std::max<std::int32_t>(0, n);
}

void RecordClipboard::StoreOne(cmcEeprom& image, int kind, std::int32_t index, const RecordAccessor& record,
                               std::int32_t sourceIndex) const {
    // The scratch record: the target row as it is, so that the store writes what differs.
    RecordAccessor target(image);
    target.setRepeaterList(record.repeaterList());
    // Channels and repeaters are copied byte for byte first: bytes no field names, and
    // values a field cannot show (a frequency past the limit), go with them.
    if (IsChannelKind(kind) && source_.Size() > 0) target.copyChannel(source_, sourceIndex, index);
    if (kind == kRepeater && source_.Size() > 0)
        rows::CopyRepeater(image, source_, record.repeaterList(), sourceIndex, index);
    if (!IsChannelKind(kind) && kind != kRepeater && source_.Size() > 0)
        rows::CopyFieldBytes(image, source_, kind, record.repeaterList(), sourceIndex, index);
    // Loaded after the byte copies, so the record starts from the bytes just copied into the
    // target row.
    target.load(kind, index);
    // Raw mode keeps the target's whole flags byte; otherwise only kTargetBits survive from it and
    // every other bit comes from the copied record.
    const std::uint8_t kept = raw_ ? 0xFF : kTargetBits;
    for (std::size_t f = 0; f < kFieldCount; ++f) target.set(static_cast<Fld>(f), record.get(static_cast<Fld>(f)));
    target.name = record.name;
    target.text2 = record.text2;
    target.status = record.status;
    target.flags = static_cast<std::uint8_t>((record.flags & ~kept) | (target.flags & kept));
    target.store(kind, index);
}

// A function-local static, built on the first call and shared by every caller for the rest of the
// run.
RecordClipboard& RowClipboard() {
    static RecordClipboard clipboard;
    return clipboard;
}
