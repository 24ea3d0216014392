#pragma once
// Moving the rows of a table of records (the 512 channels) to open or close a gap. Channels
// move byte for byte and their marks follow them; the bank bits stay with the banks (a row
// of another table keeps its own flag bit 4). The rows the move leaves behind become the
// default record of the initial image.
//
// Also here: what the model controller does with the row commands' insert and delete
// requests (one row each), so that the controller and a context without one do the same.

#include "image/cmcEeprom.h"

#include <cstdint>

namespace rows {

// Record `index` of `target` becomes that of `source` (the default record), keeping the
// target's flags byte; without a source, a cleared record.
void CopyRecord(cmcEeprom& target, cmcEeprom* source, int kind, std::int32_t index);

// Rows to..count-1-by move `by` places down (towards count); rows to..to+by-1 are reset.
void ShiftRowsDown(cmcEeprom& image, cmcEeprom* initial, int kind, std::int32_t count, std::int32_t to,
                   std::int32_t by = 1);
// Rows from+by..count-1 move `by` places up (towards from); the last `by` rows are reset.
void ShiftRowsUp(cmcEeprom& image, cmcEeprom* initial, int kind, std::int32_t from, std::int32_t count,
                 std::int32_t by = 1);

// Rows first..last of a table turn over by one: moving down, row last takes row first's place
// and the others move one down; moving up the other way round. Channels move byte for byte
// and a mark that names one of them follows it; rows of other tables keep their own flag
// bits 3 and 4 (the bank and list bits are the position's, not the record's).
void RotateRows(cmcEeprom& image, int kind, int repeaterList, std::int32_t first, std::int32_t last, bool down);

// A blank channel at `at` in the bank that holds it: the later channels move one down and
// the bank counts one more. The caller has checked that it fits.
void InsertChannel(cmcEeprom& image, cmcEeprom* initial, int kind, std::int32_t at);
// Channel `at` goes: the later channels move one up and its bank counts one fewer.
void DeleteChannel(cmcEeprom& image, cmcEeprom* initial, int kind, std::int32_t at);

// Repeater `row` of a list: the repeaters of every later list move with the table, and the
// list counts one more (a repeater not in use) or one fewer. An insert past the list's end
// appends; nothing happens when the table of 2,560 is full or the row is not the list's.
void InsertRepeater(cmcEeprom& image, cmcEeprom* initial, int list, std::int32_t row);
// Record `to` of `image` takes the bytes of the fields of record `from` of `source` that
// are the record's own (a field whose bytes it shares with the next or previous record, as a
// bit of a bit array, is left to the decoded copy): a value its field cannot show, a digit
// that is not decimal, moves as it stands.
void CopyFieldBytes(cmcEeprom& image, cmcEeprom& source, int kind, int list, std::int32_t from, std::int32_t to);

// Repeater `to` of `list` in `image` takes the bytes of repeater `from` of the same list in
// `source` (the list's area bit is the list's and stays).
void CopyRepeater(cmcEeprom& image, const cmcEeprom& source, int list, std::int32_t from, std::int32_t to);
void DeleteRepeater(cmcEeprom& image, cmcEeprom* initial, int list, std::int32_t row);

}  // namespace rows
