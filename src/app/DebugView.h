#pragma once
// The debug windows as the controller sees them: the compare listing, the EEPROM dump's
// cursor rule and placement of the free debug window (plain functions, so that the rules
// are tested without a window), the two non-modal windows' own state, and the interface
// through which the controller asks the skin to show them. What the user does in them
// reaches the controller as MainEvents.

#include "app/MainLayout.h"
#include "app/cmcEvMan.h"
#include "image/cmcEeprom.h"

#include <cstdint>
#include <string>
#include <vector>

class cuiSheet;
class cuiSheetHost;

// --- Rules -----------------------------------------------------------------------------

// Every address whose byte differs between the comparison point and the current image,
// in ascending order, one line "AAAA : RR -> CC" each (address at least four hexadecimal
// digits, so the working area's addresses take five); lines are separated by '\n' and the
// text is empty when nothing differs. Images of different sizes give `sizeMismatch` alone.
std::string DebugCompareText(const cmcEeprom& reference, const cmcEeprom& current, const std::string& sizeMismatch);

// The EEPROM dump shows the byte at address a in column (a mod 16) x 2 + 3 of row
// a / 16 + 3: three fixed columns (a gap, the address, a gap) and three fixed rows (two
// heading rows and a gap) come first, and a gap column follows every byte column.
struct DumpCell {
    std::int32_t col = 0;
    std::int32_t row = 0;
    bool operator==(const DumpCell&) const = default;
};
DumpCell EeDebugCell(std::int32_t address);

// The free debug window: 0.8 of the main window's height but at least 100 pixels, half its
// width but at least 300, centred on it.
WinRect FreeDebugPlacement(const WinRect& mainWindow);

// --- View models -----------------------------------------------------------------------

struct DebugCompareModel {
    std::string caption;    // "Debug compare"
    std::string closeText;  // "Close"
    std::string text;       // the listing, read only
};

// The EEPROM debug window: the dump sheet with three buttons.
struct EepromDebugModel {
    std::string caption;
    std::string closeText, setCompText, redrawText;
    std::string sheetKey = "GI_Sheet_EeDebugWin";
    cuiSheet* sheet = nullptr;  // null when it could not be built
    cuiSheetHost* host = nullptr;
};

// The free debug window; the skin places it on the main window by FreeDebugPlacement.
struct FreeDebugModel {
    std::string caption;             // "Free Debug Window"
    std::vector<std::string> lines;  // what it holds so far
};

class DebugView {
public:
    virtual ~DebugView() = default;
    // Modal: returns when the user has closed it.
    virtual void showCompare(const DebugCompareModel& model) = 0;
    // Opens the EEPROM debug window or brings the open one to the front.
    virtual void showEepromDebug(const EepromDebugModel& model) = 0;
    // Opens the free debug window or brings the open one to the front; a line for the open one.
    virtual void showFreeDebug(const FreeDebugModel& model) = 0;
    virtual void appendFreeDebug(const std::string& line) = 0;
};

// --- The two non-modal windows' state ---------------------------------------------------

// The free debug window while it is open: it collects every text line of message 22. It
// listens only while it lives, so a closed window takes no lines.
class cuiFreeDebug {
public:
    cuiFreeDebug(cmcEvMan& events, DebugView* view);
    ~cuiFreeDebug();
    cuiFreeDebug(const cuiFreeDebug&) = delete;
    cuiFreeDebug& operator=(const cuiFreeDebug&) = delete;

    const std::vector<std::string>& Lines() const { return lines_; }

private:
    void OnEvent(cmcEvMessage& m);

    cmcEvMan& events_;
    DebugView* view_;
    std::vector<std::string> lines_;
};

// The EEPROM debug window while it is open: its sheet redraws on message 23 and on the full
// refresh of message 25, and moves its current cell to the address of message 24, scrolled
// into view.
class cuiEeDebug {
public:
    cuiEeDebug(cmcEvMan& events, cuiSheet* sheet);
    ~cuiEeDebug();
    cuiEeDebug(const cuiEeDebug&) = delete;
    cuiEeDebug& operator=(const cuiEeDebug&) = delete;

    cuiSheet* Sheet() const { return sheet_; }
    // Makes the cell of `address` current; false when the sheet has no such cell.
    bool GoTo(std::int32_t address);

private:
    void OnEvent(cmcEvMessage& m);

    cmcEvMan& events_;
    cuiSheet* sheet_;
};
