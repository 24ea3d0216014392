#pragma once
// What a sheet sees of the program around it, and what it tells the program. The
// controller implements the site (it turns the notices into numbered messages); tests use
// a recorder. The sheet never includes the controller, so it builds and runs without it.

#include "overlay/CellNames.h"
#include "overlay/SheetLanguage.h"

#include <cstdint>
#include <memory>
#include <string>

class CellContext;
class cuiBitFieldEditor;
class PatternEditor;
class cuiSheet;
class TextSelection;
struct CommitRefusal;

class cuiSheetSite {
public:
    virtual ~cuiSheetSite() = default;

    // --- What the sheet reads ---------------------------------------------------------
    // The value routine's view of the program; the default value callback runs on it.
    virtual CellContext* Cells() = 0;
    // The model and image conditions of the row directives.
    virtual RowConditions Conditions() const = 0;
    // The font-size percentage of the settings.
    virtual std::int32_t FontSizePercentage() const = 0;
    virtual bool PrintJobRunning() const { return false; }
    // The repeater site a print job is printing now, or -1 when it prints no sites.
    virtual std::int32_t PrintingSite() const { return -1; }
    // The usable-font option of channel-text sheets.
    virtual bool UsableFontOption() const { return false; }
    // A cell asks for the selection list `listSheet` (items bound to `listKind`): the sheet
    // to show it in, built but not yet shown, with the item numbered `value` as its wanted
    // initial cell. The program decides the sheet's kind and how it measures; null when no
    // list can be shown here.
    virtual std::unique_ptr<cuiSheet> MakeChoiceList(const std::string& /*listSheet*/, CellId /*listKind*/,
                                                     std::int32_t /*value*/) {
        return nullptr;
    }

    // --- What the sheet tells ---------------------------------------------------------
    virtual void CommandsChanged() {}                          // refresh commands and status
    virtual void EditMenuCleared() {}                          // the Edit menu loses its items
    virtual void EditMenuFilled(const std::string& /*popupMenu*/) {}  // ... and shows this popup's
    virtual void CurrentCellChanged(const CellKey& /*key*/) {}
    // An edit or a command on a cell begins: what the status bar said of the last one goes.
    virtual void StatusCleared() {}
    // An editor refused the text committed to a cell, which kept its value.
    virtual void CommitRefused(const CommitRefusal& /*why*/) {}
};

// What a sheet asks of the widget that shows it. Every call is a request to repaint or to
// re-read state; the widget reads the sheet when it paints.
class cuiSheetView {
public:
    virtual ~cuiSheetView() = default;
    virtual void InvalidateCell(std::int32_t col, std::int32_t row) = 0;
    virtual void InvalidateAll() = 0;
    // The scroll position, the grid's size or the current cell changed.
    virtual void PositionChanged() = 0;
    // The in-place editor opened, closed or changed its text.
    virtual void EditorChanged() = 0;
    // Paint what is pending now (before an auto-repeated action).
    virtual void RepaintNow() {}
    // A framed sheet picked a choice, or a selection list was dismissed: its popup window
    // closes.
    virtual void CloseHostWindow() {}
    // Shows the selection list `list` (built and framed) in a popup window anchored at cell
    // (col, row) of this view's sheet; false when the view cannot show one.
    virtual bool ShowChoiceList(cuiSheet& /*list*/, std::int32_t /*col*/, std::int32_t /*row*/) { return false; }
    // Shows the bit-field editor opened at this view's current cell in a window of its own
    // (the view sets what closes it); false when the view cannot show one.
    virtual bool ShowBitFieldEditor(cuiBitFieldEditor& /*editor*/) { return false; }
    // Runs the opening graphic's dot editor as a modal dialog; true when the user accepted
    // the drawing. False when the view cannot show one.
    virtual bool EditPattern(PatternEditor& /*editor*/) { return false; }
    // Shows the text selection dialog `dialog` (its table built and shown) for the current
    // cell, modal and without waiting: the view calls the sheet's CloseTextSelection when it
    // closes. False when the view cannot show one.
    virtual bool ShowTextSelection(TextSelection& /*dialog*/) { return false; }
    // The sheet is being destroyed: the view lets go of it.
    virtual void SheetGone() {}
};
