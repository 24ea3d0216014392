#pragma once
// The seven row commands of the sheets whose rows are records of one table (a bank's
// channels, a repeater list, DTMF memories, tone codes, MSK and digital lists, ...): copy,
// paste, move up, move down, clear, delete and insert, from the popup menu and the Edit
// menu, and the states of their items.
//
// A command acts on the selected rows, or on the current row without a selection, within
// the rows of the table the sheet shows. It asks before it overwrites or deletes rows in
// use; Cancel changes nothing. A command that changed the image says so once, in the
// request's change flags and its `rowStep`, so that the caller's after-change path runs
// once for the whole command.

#include "values/CellContext.h"
#include "values/cmcCellCapsule.h"

#include <cstdint>
#include <span>

struct CellRow;

// The rows a command may act on: a bank's channels, a repeater list's rows, or the kind's
// whole table. `insertLast` is the last row an insert may take (a repeater list takes a new
// row after its last). Empty when last < first.
struct RowRange {
    std::int32_t first = 0;
    std::int32_t last = -1;
    std::int32_t insertLast = -1;
    std::int32_t bank = -1;  // channel rows: the bank the sheet shows
    int list = -1;           // repeater rows: the list
    bool Contains(std::int32_t row) const { return row >= first && row <= last; }
};

// The rows of `kind` a command may act on for a cell on `sheet` (null: no sheet).
RowRange RowRangeOf(CellContext& context, int kind, const CellSheetServices* sheet);

// Runs the popup command of `request` (CL_PMenu_Copy .. CL_PMenu_Insert) on the row of its
// cell, `row`, of table `kind`. Sets the request's selection and cursor outputs, its change
// flags and, when the image changed, its `rowStep`.
void RowCommand(CellContext& context, cmcCellCapsule& request, int kind, std::int32_t row, const RowRange& range);

// True when no record of rows first..last is in use.
bool RowsEmpty(cmcEeprom& image, int kind, std::int32_t first, std::int32_t last, int repeaterList = 0);

// The popup items' states (their disabled flag), evaluated on the cell the popup was
// opened on.
std::span<const CellRow> RowCommandCellRows();
