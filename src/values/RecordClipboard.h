#pragma once
// The rows a user copied: decoded records of one table, kept for the whole run until the
// next copy. A pasted record takes the target row's flag bits 3 and 4 (its bank's or its
// list's bits, which belong to the position), or in raw mode the target's whole flags byte,
// so that a channel's marks stay where they are. Channels and repeaters also keep the bits
// no decoded field names: the clipboard holds the image they were copied from and copies
// them byte for byte.

#include "image/RecordAccessor.h"
#include "image/cmcEeprom.h"

#include <cstdint>
#include <vector>

class RecordClipboard {
public:
    RecordClipboard() = default;
    RecordClipboard(const RecordClipboard&) = delete;
    RecordClipboard& operator=(const RecordClipboard&) = delete;

    // Frees the held records; the clipboard then holds no kind.
    void Clear();
    // Holds `count` records of `kind` from `first` on (a repeater of `repeaterList`).
    void Copy(const cmcEeprom& image, int kind, std::int32_t first, std::int32_t count, int repeaterList = 0);
    // True when it holds records of `kind` (a non-zero kind).
    bool Holds(int kind) const { return kind_ != 0 && kind_ == kind; }
    // Stores held record i at first + i for i below both the held count and `count`;
    // nothing unless it holds `kind`. Returns the number of rows stored.
    std::int32_t Paste(cmcEeprom& image, int kind, std::int32_t first, std::int32_t count, int repeaterList = 0) const;
    // Stores one decoded record at `index` of `image` as a paste does.
    void StoreOne(cmcEeprom& image, int kind, std::int32_t index, const RecordAccessor& record,
                  std::int32_t sourceIndex) const;

    void SetRawMode(bool raw) { raw_ = raw; }
    bool RawMode() const { return raw_; }
    int Kind() const { return kind_; }
    std::int32_t First() const { return first_; }
    std::int32_t Count() const { return static_cast<std::int32_t>(records_.size()); }

private:
    int kind_ = 0;
    std::int32_t first_ = 0;
    bool raw_ = false;
    mutable cmcEeprom source_;  // what the records were copied from (read through accessors)
    std::vector<RecordAccessor> records_;
};

// The one clipboard of the process.
RecordClipboard& RowClipboard();
