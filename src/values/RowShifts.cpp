#include "values/RowShifts.h"

#include "image/RecordAccessor.h"

#include <algorithm>
#include <vector>

namespace rows {

namespace {

bool IsChannelKind(int kind) {
    return kind >= 1 && kind <= 4;
}

constexpr int kRepeaterKind = 22;

constexpr std::uint8_t kChannelMarks =
    RecordAccessor::kFlagMarkA | RecordAccessor::kFlagMarkB | RecordAccessor::kFlagMarkC;
// The flag bits a row keeps whatever record it takes: they belong to its bank or list.
constexpr std::uint8_t kKeptFlags = RecordAccessor::kFlagOption | RecordAccessor::kFlagBankA;

// `target` (loaded from its row) takes every field of `source`, keeping the flag bits
// `kept` of its own; stored, it writes whatever differs from the row.
void TakeRecord(RecordAccessor& target, const RecordAccessor& source, std::uint8_t kept) {
    for (std::size_t f = 0; f < kFieldCount; ++f) target.set(static_cast<Fld>(f), source.get(static_cast<Fld>(f)));
    target.name = source.name;
    target.text2 = source.text2;
    target.status = source.status;
    target.flags = static_cast<std::uint8_t>((source.flags & ~kept) | (target.flags & kept));
}

// Row `to` takes the content of row `from`; its bank bit stays the position's own.
void MoveRow(cmcEeprom& image, int kind, std::int32_t from, std::int32_t to) {
    RecordAccessor target(image);
    if (IsChannelKind(kind)) {
        // Channels move byte for byte: the bank bits are the banks', never a channel's.
        target.moveChannel(from, to);
        return;
    }
    const std::uint8_t own = target.load(kind, to).flags & RecordAccessor::kFlagBankA;
    RecordAccessor moving(image);
    moving.load(kind, from);
    moving.flags = static_cast<std::uint8_t>((moving.flags & ~RecordAccessor::kFlagBankA) | own);
    moving.store(kind, to);
}

}  // namespace

void CopyRecord(cmcEeprom& target, cmcEeprom* source, int kind, std::int32_t index) {
    RecordAccessor targetRecord(target);
    if (source && IsChannelKind(kind)) {
        // The whole default channel, the bits no field names included; the marks are the
        // target's (they live outside the channel's bytes).
        targetRecord.copyChannel(*source, index, index);
        return;
    }
    const std::uint8_t flags = targetRecord.load(kind, index).flags;
    RecordAccessor record(source ? *source : target);
    // Without a default image, a number past the table decodes nothing: a cleared record.
    record.load(kind, source ? index : RecordAccessor::lastNumber(kind) + 1);
    record.flags = flags;
    record.setImage(target);
    record.store(kind, index);
}

void ShiftRowsDown(cmcEeprom& image, cmcEeprom* initial, int kind, std::int32_t count, std::int32_t to,
                   std::int32_t by) {
    if (by <= 0 || to < 0 || to >= count) return;
    for (std::int32_t i = count - 1; i >= to + by; --i) MoveRow(image, kind, i - by, i);
    for (std::int32_t i = to; i < to + by && i < count; ++i) CopyRecord(image, initial, kind, i);
}

void ShiftRowsUp(cmcEeprom& image, cmcEeprom* initial, int kind, std::int32_t from, std::int32_t count,
                 std::int32_t by) {
    if (by <= 0 || from < 0 || from >= count) return;
    for (std::int32_t i = from; i + by < count; ++i) MoveRow(image, kind, i + by, i);
    for (std::int32_t i = std::max(from, count - by); i < count; ++i) CopyRecord(image, initial, kind, i);
}

void RotateRows(cmcEeprom& image, int kind, int repeaterList, std::int32_t first, std::int32_t last, bool down) {
    if (first >= last) return;
    // Row t takes the row that lands on it: moving down, the last row comes first.
    auto from = [&](std::int32_t t) {
        if (down) return t == first ? last : t - 1;
        return t == last ? first : t + 1;
    };
    cmcEeprom before(image);
    RecordAccessor target(image);
    if (IsChannelKind(kind)) {
        for (std::int32_t t = first; t <= last; ++t) target.copyChannel(before, from(t), t);
        RecordAccessor marks(before);
        for (std::int32_t t = first; t <= last; ++t) {
            // The marks follow the channels they name (read from the rows as they were).
            const std::uint8_t was = marks.load(kind, from(t)).flags & kChannelMarks;
            if (was == 0) continue;
            target.load(kind, t);
            target.flags = static_cast<std::uint8_t>(target.flags | was);
            target.store(kind, t);
        }
        return;
    }
    if (kind == kRepeaterKind) {
        // Repeaters move byte for byte; the area bit is the list's.
        for (std::int32_t t = first; t <= last; ++t) CopyRepeater(image, before, repeaterList, from(t), t);
        return;
    }
    RecordAccessor source(before);
    source.setRepeaterList(repeaterList);
    target.setRepeaterList(repeaterList);
    for (std::int32_t t = first; t <= last; ++t) {
        CopyFieldBytes(image, before, kind, repeaterList, from(t), t);
        source.load(kind, from(t));
        target.load(kind, t);
        TakeRecord(target, source, kKeptFlags);
        target.store(kind, t);
    }
}

void InsertChannel(cmcEeprom& image, cmcEeprom* initial, int kind, std::int32_t at) {
    RecordAccessor banks(image);
    const int bank = banks.bankOfChannel(at);
    if (bank >= RecordAccessor::kBanks || banks.totalChannels() >= RecordAccessor::kChannels) return;
    ShiftRowsDown(image, initial, kind, RecordAccessor::kChannels, at);
    // The new row is blank, whatever the initial image holds at that number.
    RecordAccessor row(image);
    row.load(kind, at);
    row.status = static_cast<std::uint8_t>(row.status & ~RecordAccessor::kStatusValid);
    row.store(kind, at);
    banks.setBankCount(bank, banks.bankCount(bank) + 1);
}

void DeleteChannel(cmcEeprom& image, cmcEeprom* initial, int kind, std::int32_t at) {
    RecordAccessor banks(image);
    const int bank = banks.bankOfChannel(at);
    if (bank >= RecordAccessor::kBanks) return;
    ShiftRowsUp(image, initial, kind, at, RecordAccessor::kChannels);
    banks.setBankCount(bank, banks.bankCount(bank) - 1);
}

namespace {

constexpr std::int32_t kRepeaterRecords = 0x197EE;
constexpr std::int32_t kRepeaterSize = 10;

// The first repeater of a list: the counts of the lists before it.
std::int32_t FirstRepeater(const cmcEeprom& image, int list) {
    constexpr std::int32_t kCounts = 0x1966C;
    std::int32_t sum = 0;
    for (int l = 0; l < list && l < RecordAccessor::kRepeaterLists; ++l) sum += image.GetByte(kCounts + l);
    return sum;
}

void CopyRepeaterRecord(cmcEeprom& image, const cmcEeprom& source, std::int32_t from, std::int32_t to) {
    for (std::int32_t i = 0; i < kRepeaterSize; ++i)
        image.SetByte(kRepeaterRecords + kRepeaterSize * to + i, source.GetByte(kRepeaterRecords + kRepeaterSize * from + i));
}

// Record m as the initial image has it, not in use (no frequencies).
void BlankRepeater(cmcEeprom& image, const cmcEeprom* initial, std::int32_t m) {
    for (std::int32_t i = 0; i < kRepeaterSize; ++i) {
        const std::int32_t a = kRepeaterRecords + kRepeaterSize * m + i;
        image.SetByte(a, i < 8 || !initial ? 0 : initial->GetByte(a));
    }
}

}  // namespace

void CopyFieldBytes(cmcEeprom& image, cmcEeprom& source, int kind, int list, std::int32_t from, std::int32_t to) {
    RecordAccessor src(source), dst(image);
    src.setRepeaterList(list);
    dst.setRepeaterList(list);
    auto own = [&](const RecordAccessor& r, Fld f, std::int32_t n) {
        std::vector<std::int32_t> bytes = r.fieldBytes(kind, n, f);
        for (std::int32_t other : {n - 1, n + 1}) {
            for (std::int32_t b : r.fieldBytes(kind, other, f)) {
                if (std::binary_search(bytes.begin(), bytes.end(), b)) return std::vector<std::int32_t>{};
            }
        }
        return bytes;
    };
    for (const FieldSpec& f : recordLayout(kind).fields) {
        const std::vector<std::int32_t> a = own(src, f.id, from), b = own(dst, f.id, to);
        if (a.empty() || a.size() != b.size()) continue;
        for (std::size_t i = 0; i < a.size(); ++i) image.SetByte(b[i], source.GetByte(a[i]));
    }
}

void CopyRepeater(cmcEeprom& image, const cmcEeprom& source, int list, std::int32_t from, std::int32_t to) {
    const std::int32_t at = FirstRepeater(image, list);
    const std::int32_t sourceAt = FirstRepeater(source, list);
    if (from < 0 || to < 0 || sourceAt + from >= RecordAccessor::kRepeaters || at + to >= RecordAccessor::kRepeaters) return;
    CopyRepeaterRecord(image, source, sourceAt + from, at + to);
}

void InsertRepeater(cmcEeprom& image, cmcEeprom* initial, int list, std::int32_t row) {
    RecordAccessor lists(image);
    const std::int32_t total = lists.totalRepeaters();
    const std::int32_t count = lists.repeaterCount(list);
    if (list < 0 || list >= RecordAccessor::kRepeaterLists || row < 0 || total >= RecordAccessor::kRepeaters) return;
    const std::int32_t m = lists.repeaterFirst(list) + std::min(row, count);
    for (std::int32_t i = total; i > m; --i) CopyRepeaterRecord(image, image, i - 1, i);
    BlankRepeater(image, initial, m);
    lists.setRepeaterCount(list, count + 1);
}

void DeleteRepeater(cmcEeprom& image, cmcEeprom* initial, int list, std::int32_t row) {
    RecordAccessor lists(image);
    const std::int32_t count = lists.repeaterCount(list);
    if (list < 0 || list >= RecordAccessor::kRepeaterLists || row < 0 || row >= count) return;
    const std::int32_t total = std::min<std::int32_t>(lists.totalRepeaters(), RecordAccessor::kRepeaters);
    const std::int32_t m = lists.repeaterFirst(list) + row;
    if (m >= total) return;
    for (std::int32_t i = m; i + 1 < total; ++i) CopyRepeaterRecord(image, image, i + 1, i);
    BlankRepeater(image, initial, total - 1);
    lists.setRepeaterCount(list, count - 1);
}

}  // namespace rows
