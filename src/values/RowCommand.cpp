/*
 * Carries out the row popup menu's commands on a table's records: copy, paste, move up or down,
 * clear, delete and insert. It also decides which of those menu items are disabled. RowCommand
 * wraps the context, request, record kind, row and the RowRange from RowRangeOf in a Command and
 * dispatches on the request's popup command. Each command acts on the selection or current row,
 * clipped to the range, and edits the image through RecordAccessor, the shared clipboard, the
 * rows:: helpers or row events. It then writes the selection, cursor, status text and a RowStep
 * describing the change back into the request. ItemState computes the same range for the linked
 * cell and sets the disabled flag from Disabled.
 */
#include "values/RowCommand.h"

#include "overlay/cmcCellObj.h"
#include "overlay/cmcGTex.h"
#include "platform/Dialogs.h"
#include "platform/FatalStop.h"
#include "values/BankCells.h"
#include "values/CellDispatch.h"
#include "values/RecordClipboard.h"
#include "values/RowShifts.h"

#include <algorithm>
#include <string>

namespace {

constexpr CellCategory kMch = CategoryOf("CT_Mch");
constexpr CellId kCopy = CellIdOf("CL_PMenu_Copy");
constexpr CellId kPaste = CellIdOf("CL_PMenu_Paste");
constexpr CellId kCarryUp = CellIdOf("CL_PMenu_CarryUp");
constexpr CellId kCarryDown = CellIdOf("CL_PMenu_CarryDown");
constexpr CellId kClear = CellIdOf("CL_PMenu_Clear");
constexpr CellId kDelete = CellIdOf("CL_PMenu_Delete");
constexpr CellId kInsert = CellIdOf("CL_PMenu_Insert");

constexpr int kReceiveCodes = 9;
constexpr int kTwoToneCodes = 12;
constexpr int kMskStatus = 17;
constexpr int kRepeater = 22;
// A repeater list holds at most this many rows; RowRangeOf caps the list's range and InsertOne
// refuses a list that has reached it.
constexpr std::int32_t kRepeaterRows = 20;
// The row of the kMskStatus table on which copy, clear and delete are disabled.
constexpr std::int32_t kMskStatusLastRow = 23;

// A row carrying either mark refuses a delete of the whole span.
constexpr std::uint8_t kPriorityFlags = RecordAccessor::kFlagMarkA | RecordAccessor::kFlagMarkB;

bool IsChannelKind(int kind) { return kind >= 1 && kind <= 4; }

// True only when the warning box is answered with Ok.
bool Confirm(std::string_view key) {
    return platform::dialogs().message({GTex().GetBlock(key), GTex().GetLine("GI_Sys_AppTitle_ADJ", 0),
                                        platform::DlgIcon::Warning, platform::DlgButtons::OkCancel}) ==
           platform::DlgAnswer::Ok;
}

void Refuse(std::string_view key) {
    platform::dialogs().message({GTex().GetBlock(key), GTex().GetLine("GI_Sys_AppTitle_ADJ", 0),
                                 platform::DlgIcon::Error, platform::DlgButtons::Ok});
}

// The step's name: line 0 of the key for one row, line 1 (with the count) for more.
std::string StepName(std::string_view key, std::int32_t rows) {
    if (rows == 1) return GTex().GetLine(key, 0);
    return platform::formatOne(GTex().GetLine(key, 1), std::to_string(rows));
}

// The rows a command acts on: the selection, or the current row, within the range.
struct Acted {
    std::int32_t first = 0;
    std::int32_t last = -1;
    bool multiple = false;
    std::int32_t Count() const { return last - first + 1; }
};

// The selection is used only when both ends are set, and is then clipped to first..last. With
// selection 3..8 and range 5..20 the span is 5..8, a count of 4. With row 30 and range 0..19 the
// span is 30..19, a count of 0, which every caller treats as nothing to do.
Acted ActedRows(const cmcCellCapsule& r, std::int32_t row, std::int32_t first, std::int32_t last) {
    Acted a;
    a.multiple = r.rangeLow && r.rangeHigh;
    a.first = std::max(a.multiple ? *r.rangeLow : row, first);
    a.last = std::min(a.multiple ? *r.rangeHigh : row, last);
    return a;
}

struct Command {
    CellContext& c;
    cmcCellCapsule& r;
    int kind;
    std::int32_t row;
    const RowRange& range;

    // A negative list number is passed on as list 0.
    int List() const { return std::max(0, range.list); }

    void Select(std::int32_t first, std::int32_t last) {
        r.selectFrom = first;
        r.selectTo = last;
    }
    // Moves the cursor to row `to` in the same category and column.
    void Cursor(std::int32_t to) { r.gotoCell = CellKey{r.cell->key.category, r.cell->key.id, to}; }
    void Status(std::string_view key) { c.ShowStatus(GTex().GetLine(key, 0)); }
    // Flags the image as changed and records the command, the step's name, the kind, bank, list
    // and row span in the request.
    void Changed(std::string_view stepKey, std::int32_t first, std::int32_t last, std::int32_t rows) {
        r.changeFlags |= kChangeImage;
        r.rowStep = RowStep{r.popupCommand, StepName(stepKey, rows), kind, range.bank, range.list, first, last};
    }
    // The selection stays as the user made it.
    void KeepSelection(const Acted& a) {
        if (a.multiple) Select(a.first, a.last);
    }

    void Copy() {
        const Acted a = ActedRows(r, row, range.first, range.last);
        // Copy needs the current row inside the range; the selection it copies is clipped to the
        // range.
        if (!range.Contains(row) || a.Count() <= 0) return;
        RowClipboard().Copy(c.Image(), kind, a.first, a.Count(), List());
        Select(a.first, a.last);
        Status("GI_AppMess_S_Copy");
    }

    void Paste() {
        RecordClipboard& clip = RowClipboard();
        if (!range.Contains(row) || !clip.Holds(kind)) return;
        // The held count, clipped to the rows left up to the range's end: with 5 held, row 17 and
        // range.last 19, three rows are pasted.
        const std::int32_t e = std::min(clip.Count(), range.last - row + 1);
        // The question is asked only when some target row holds a valid record; on Cancel nothing
        // is written and the selection is kept.
        if (!RowsEmpty(c.Image(), kind, row, row + e - 1, List()) && !Confirm("GI_AppMess_Conv_Overwrite")) {
            KeepSelection(ActedRows(r, row, range.first, range.last));
            return;
        }
        // Outside raw mode the paste keeps only kTargetBits of each target row's flags; ClearRow
        // uses its own scratch clipboard for raw mode.
        clip.SetRawMode(false);
        clip.Paste(c.Image(), kind, row, e, List());
        if (e == 1) {
            c.RunCommand(CellCommand::RedrawRow, row);
        } else {
            c.RunCommand(CellCommand::RedrawSheet);
        }
        Select(row, row + e - 1);
        Status("GI_AppMess_S_Paste");
        Changed("GI_AppInd_Step_Paste", row, row + e - 1, e);
    }

    void Move(int direction) {
        const Acted a = ActedRows(r, row, range.first, range.last);
        if (a.Count() <= 0 || !range.Contains(row)) return;
        // The row just above or below the acted span; when it is outside the range, nothing moves.
        const std::int32_t neighbour = direction < 0 ? a.first - 1 : a.last + 1;
        if (!range.Contains(neighbour)) return;
        const std::int32_t first = std::min(a.first, neighbour), last = std::max(a.last, neighbour);
        // The span and its neighbour are rotated together. Moving rows 5..7 up rotates rows 4..7,
        // and the selection becomes 4..6.
        rows::RotateRows(c.Image(), kind, List(), first, last, direction > 0);
        c.RunCommand(CellCommand::RedrawSheet);
        if (a.multiple) Select(a.first + direction, a.last + direction);
        Cursor(row + direction);
        Changed(direction < 0 ? "GI_AppInd_Step_MoveUp" : "GI_AppInd_Step_MoveDown", first, last, 1);
    }

    void Clear() {
        const Acted a = ActedRows(r, row, range.first, range.last);
        // Only kinds with editable rows are cleared, and only rows inside the range, since
        // ActedRows has clipped them.
        if (!RecordAccessor::editableRows(kind) || a.Count() <= 0) return;
        if (!Confirm("GI_AppMess_Conv_Clear")) {
            KeepSelection(a);
            return;
        }
        // The radio's defaults, each row keeping its own flags byte (its marks and bits).
        for (std::int32_t n = a.first; n <= a.last; ++n) {
            ClearRow(n);
            c.RunCommand(CellCommand::RedrawRow, n);
        }
        KeepSelection(a);
        Status("GI_AppMess_S_Clear");
        Changed("GI_AppInd_Step_Clear", a.first, a.last, a.Count());
    }

    void ClearRow(std::int32_t n) {
        cmcEeprom* initial = c.InitialImage();
        // Kinds other than repeaters, and every kind when there is no initial image, go through
        // CopyRecord, which receives the initial image pointer as it is.
        if (kind != kRepeater || !initial) {
            rows::CopyRecord(c.Image(), initial, kind, n);
            return;
        }
        // A repeater row is decoded from the initial image and stored through a scratch clipboard
        // in raw mode, so the row keeps its whole flags byte.
        RecordAccessor source(*initial);
        source.setRepeaterList(List());
        source.load(kind, n);
        RecordClipboard scratch;
        scratch.SetRawMode(true);
        scratch.StoreOne(c.Image(), kind, n, source, n);
    }

    void Delete() {
        const Acted a = ActedRows(r, row, range.first, range.last);
        if (!RecordAccessor::editableRows(kind) || a.Count() <= 0) return;
        // The question is asked only when some row in the span holds a valid record.
        if (!RowsEmpty(c.Image(), kind, a.first, a.last, List()) && !Confirm("GI_AppMess_Conv_Delete")) {
            KeepSelection(a);
            return;
        }
        if (kind == kRepeater) {
            // One DeleteRepeater event per acted row, each given the same row a.first.
            for (std::int32_t i = 0; i < a.Count(); ++i) c.RaiseRowEvent(RowEvent::DeleteRepeater, a.first, a.first);
        } else {
            RecordAccessor record(c.Image());
            bool markC = false;
            // Every row is checked before anything changes: one row with a priority mark refuses
            // the whole delete and leaves the image as it was.
            for (std::int32_t n = a.first; n <= a.last; ++n) {
                const std::uint8_t flags = record.load(kind, n).flags;
                if (flags & kPriorityFlags) {
                    Refuse("GI_AppMess_ChErr_DelPrio");
                    KeepSelection(a);
                    return;
                }
                markC = markC || (flags & RecordAccessor::kFlagMarkC);
            }
            if (IsChannelKind(kind) && markC) {
                // The marked channel goes: its mark is switched off rather than left naming
                // whichever channel moves into its place.
                record.load(kind, a.last);
                record.flags |= RecordAccessor::kFlagOption;
                record.store(kind, a.last);
            }
            for (std::int32_t i = 0; i < a.Count(); ++i) {
                if (IsChannelKind(kind)) {
                    c.RaiseRowEvent(RowEvent::DeleteChannel, a.first, a.first);
                } else {
                    // Fixed-size tables shift rows up from a.first once per deleted row;
                    // lastNumber + 1 is passed as the end of the shift.
                    rows::ShiftRowsUp(c.Image(), c.InitialImage(), kind, a.first,
                                      RecordAccessor::lastNumber(kind) + 1);
                }
            }
        }
        Cursor(a.first);
        c.RunCommand(CellCommand::RedrawSheet);
        Status("GI_AppMess_S_Delete");
        Changed("GI_AppInd_Step_Delete", a.first, a.last, a.Count());
    }

    // One more row at `at`; false when the table is full (the overflow box was shown).
    bool InsertOne(std::int32_t at) {
        RecordAccessor tables(c.Image());
        if (kind == kRepeater) {
            // With the repeater table full across all lists, the result is true without inserting.
            // Insert then measures the real growth, finds 0, and returns without any message.
            if (tables.totalRepeaters() >= RecordAccessor::kRepeaters) return true;  // nothing, no message
            if (tables.repeaterCount(List()) >= kRepeaterRows) {
                Refuse("GI_AppMess_ChErr_Overflow");
                return false;
            }
            c.RaiseRowEvent(RowEvent::InsertRepeater, at, at);
            return true;
        }
        if (IsChannelKind(kind)) {
            // Refused when the channel total has reached capacity or the shown bank cannot fit one
            // more channel.
            if (tables.totalChannels() >= RecordAccessor::kChannels || FitCount(c.Image(), kMch, 1, range.bank) < 1) {
                Refuse("GI_AppMess_ChErr_Overflow");
                return false;
            }
            c.RaiseRowEvent(RowEvent::InsertChannel, at, at);
            return true;
        }
        // A table of fixed size: the last row would be pushed out, so it must be empty.
        const std::int32_t last = RecordAccessor::lastNumber(kind);
        // Checked without a repeater list, since repeaters never reach this point.
        if (!RowsEmpty(c.Image(), kind, last, last)) {
            Refuse("GI_AppMess_ChErr_Overflow");
            return false;
        }
        rows::ShiftRowsDown(c.Image(), c.InitialImage(), kind, last + 1, at);
        return true;
    }

    void Insert() {
        // The span is clipped to insertLast, which may be one row past a repeater list's last row,
        // so a row can be appended.
        const Acted a = ActedRows(r, row, range.first, range.insertLast);
        if (!RecordAccessor::editableRows(kind) || a.Count() <= 0) return;
        // The total before inserting; it is used only for repeaters, to count what was actually
        // inserted.
        const std::int32_t before =
            kind == kRepeater ? RecordAccessor(c.Image()).totalRepeaters() : RecordAccessor(c.Image()).totalChannels();
        std::int32_t inserted = 0;
        for (std::int32_t i = 0; i < a.Count(); ++i) {
            // Every row is inserted at a.first. The loop stops at the first refusal, and rows
            // already inserted stay.
            if (!InsertOne(a.first)) break;
            ++inserted;
        }
        // A full repeater table takes nothing and says nothing.
        if (kind == kRepeater) inserted = RecordAccessor(c.Image()).totalRepeaters() - before;
        if (inserted <= 0) return;
        // A repeater list takes a row past its end as its next row.
        std::int32_t at = a.first;
        // Clipped so that the selected span at..at + inserted - 1 ends no later than the list's
        // last row.
        if (kind == kRepeater) at = std::min(at, RecordAccessor(c.Image()).repeaterCount(List()) - inserted);
        c.RunCommand(CellCommand::RedrawSheet);
        Select(at, at + inserted - 1);
        Cursor(at);
        Status("GI_AppMess_S_Insert");
        Changed("GI_AppInd_Step_Insert", at, at + inserted - 1, inserted);
    }
};

// --- Popup item states ---------------------------------------------------------------------

bool Disabled(CellId item, int kind, std::int32_t row, const RowRange& range) {
    // Kind 0, which is also what ItemState passes without a linked cell, disables every item.
    if (kind == 0) return true;
    const bool channel = IsChannelKind(kind);
    // Row 0 of the receive code and two-tone code tables disables copy, paste, clear, delete and
    // both moves, but not insert.
    const bool codes = (kind == kReceiveCodes || kind == kTwoToneCodes) && row == 0;
    switch (item) {
        case kCopy:
        case kClear:
        case kDelete:
        case kPaste: {
            if (item == kPaste && !RowClipboard().Holds(kind)) return true;
            if ((item == kClear || item == kDelete) && !RecordAccessor::editableRows(kind)) return true;
            if ((channel || kind == kRepeater) && !range.Contains(row)) return true;
            // This row refuses copy, clear and delete, while paste onto it is still allowed.
            if (item != kPaste && kind == kMskStatus && row == kMskStatusLastRow) return true;
            return codes || !range.Contains(row);
        }
        case kCarryUp:
            // Moving up needs a row above within both the table's numbering and the range, so the
            // table's first row and range.first are disabled.
            if (row <= RecordAccessor::firstNumber(kind) || row > RecordAccessor::lastNumber(kind)) return true;
            return codes || !range.Contains(row) || row == range.first;
        case kCarryDown:
            // Moving down is disabled on the table's last number and on range.last, since there is
            // no row below them.
            if (row < RecordAccessor::firstNumber(kind) || row >= RecordAccessor::lastNumber(kind)) return true;
            return codes || !range.Contains(row) || row == range.last;
        case kInsert:
            // Insert is allowed on any row from range.first up to insertLast, including a repeater
            // list's row past its end.
            return !RecordAccessor::editableRows(kind) || row < range.first || row > range.insertLast;
        default: return false;
    }
}

CellResult ItemState(CellContext& c, cmcCellCapsule& r, std::int32_t) {
    // The state comes from the linked cell's category and row; without a linked cell, kind stays
    // 0.
    const cmcCellCapsule* on = r.linked;
    int kind = 0;
    std::int32_t row = 0;
    if (on && on->cell) {
        kind = RecordKind(on->cell->key.category, c.ModelKind());
        row = on->cell->key.index;
    }
    const RowRange range = RowRangeOf(c, kind, on ? on->sheet : nullptr);
    if (Disabled(r.cell->key.id, kind, row, range)) r.stateFlags |= kStateDisabled;
    return CellResult::None;
}

// ItemState answers the popup items that Rows names from CL_PMenu_Copy to CL_PMenu_Insert.
constexpr CellRow kRows[] = {
    Rows("CL_PMenu_Copy", "CL_PMenu_Insert", ItemState),
};

}  // namespace

RowRange RowRangeOf(CellContext& c, int kind, const CellSheetServices* sheet) {
    RowRange range;
    const std::optional<RecordRange> shown = sheet ? sheet->RecordRows() : std::nullopt;
    if (IsChannelKind(kind)) {
        // The bank the sheet shows; no bank, no rows.
        if (!shown) return range;
        // The shown block of records: first 100 with count 50 gives rows 100..149, and insertLast
        // is the same as last.
        range.first = shown->first;
        range.last = range.insertLast = shown->first + shown->count - 1;
        range.bank = shown->bank;
        return range;
    }
    if (kind == kRepeater) {
        // The list's own rows: a row past its end is a repeater of the next list.
        const RecordAccessor& records = c.Records();
        range.list = records.repeaterList();
        // A list of 5 gives last 4 and insertLast 5. A list of 20 gives 19 and 19. An empty list
        // gives last -1 and insertLast 0, so only insert is possible.
        const std::int32_t count = records.repeaterCount(range.list);
        range.first = 0;
        range.last = std::min(kRepeaterRows, count) - 1;
        range.insertLast = std::min(kRepeaterRows - 1, count);
        return range;
    }
    if (kind == 0) return range;
    // Other kinds use the table's fixed numbering, with insertLast equal to last.
    range.first = RecordAccessor::firstNumber(kind);
    range.last = range.insertLast = RecordAccessor::lastNumber(kind);
    return range;
}

void RowCommand(CellContext& context, cmcCellCapsule& request, int kind, std::int32_t row, const RowRange& range) {
    if (kind == 0) return;
    Command command{context, request, kind, row, range};
    switch (request.popupCommand) {
        case kCopy: command.Copy(); break;
        case kPaste: command.Paste(); break;
        case kCarryUp: command.Move(-1); break;
        case kCarryDown: command.Move(+1); break;
        case kClear: command.Clear(); break;
        case kDelete: command.Delete(); break;
        case kInsert: command.Insert(); break;
        default: break;
    }
}

// True when no row in first..last loads as valid, which includes an empty span where last is below
// first.
bool RowsEmpty(cmcEeprom& image, int kind, std::int32_t first, std::int32_t last, int repeaterList) {
    RecordAccessor record(image);
    record.setRepeaterList(repeaterList);
    for (std::int32_t n = first; n <= last; ++n) {
        if (record.load(kind, n).valid()) return false;
    }
    return true;
}

void CellContext::RaiseRowEvent(RowEvent event, std::int32_t first, std::int32_t) {
    // Channel events use the channel kind of the model, not the command's kind, and repeater
    // events use Records()' repeater list; the second row argument is ignored.
    const int channelKind = RecordKind(kMch, ModelKind());
    switch (event) {
        case RowEvent::InsertChannel: rows::InsertChannel(Image(), InitialImage(), channelKind, first); break;
        case RowEvent::DeleteChannel: rows::DeleteChannel(Image(), InitialImage(), channelKind, first); break;
        case RowEvent::InsertRepeater: rows::InsertRepeater(Image(), InitialImage(), Records().repeaterList(), first); break;
        case RowEvent::DeleteRepeater: rows::DeleteRepeater(Image(), InitialImage(), Records().repeaterList(), first); break;
    }
}

// Exposes kRows, the popup items' state rows.
std::span<const CellRow> RowCommandCellRows() { return kRows; }
