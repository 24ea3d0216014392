/*
 * Builds the byte listing of the debug compare window, maps an EEPROM address to its dump cell,
 * and places the free debug window; these rules need no window. cuiFreeDebug and cuiEeDebug
 * subscribe to the event manager in their constructors and unsubscribe in their destructors, so
 * they react only while they exist. cuiFreeDebug keeps every line of a DebugAppendLine message and
 * passes it to the view. cuiEeDebug redraws its sheet or moves its current cell when the matching
 * messages arrive.
 */
#include "app/DebugView.h"

#include "sheets/cuiSheet.h"

#include <algorithm>

namespace {

constexpr char kHex[] = "0123456789ABCDEF";

// Upper-case hexadecimal of `value` with at least `digits` digits, as printf's %0NX.
void AppendHex(std::string& out, std::uint32_t value, int digits) {
    // Eight nibbles hold any 32-bit value, so the loop stops at eight; for 0x1A with four digits
    // it gathers "A1", pads "00" and gives "001A".
    char buffer[8];
    int n = 0;
    do {
        buffer[n++] = kHex[value & 0xF];
        value >>= 4;
    } while (value != 0 && n < 8);
    // Zeros go first, then the gathered nibbles in reverse order, because the loop produced the
    // lowest nibble first.
    for (int i = n; i < digits; ++i) out += '0';
    while (n > 0) out += buffer[--n];
}

}  // namespace

std::string DebugCompareText(const cmcEeprom& reference, const cmcEeprom& current, const std::string& sizeMismatch) {
    if (reference.Size() != current.Size()) return sizeMismatch;
    const std::uint8_t* before = reference.Data();
    const std::uint8_t* after = current.Data();
    const std::int32_t size = current.Size();
    std::int32_t differing = 0;
    for (std::int32_t a = 0; a < size; ++a) differing += before[a] != after[a];
    // One string, grown once: an image that differs everywhere lists 132,538 lines.
    std::string text;
    // Seventeen bytes cover a line with a five-digit address ("1A2B3 : 00 -> FF" is 16) plus its
    // separating newline.
    text.reserve(static_cast<std::size_t>(differing) * 17);
    for (std::int32_t a = 0; a < size; ++a) {
        if (before[a] == after[a]) continue;
        if (!text.empty()) text += '\n';
        AppendHex(text, static_cast<std::uint32_t>(a), 4);
        text += " : ";
        AppendHex(text, before[a], 2);
        text += " -> ";
        AppendHex(text, after[a], 2);
    }
    return text;
}

// Address 37 lies in column 5 x 2 + 3 = 13 of row 2 + 3 = 5, and address 0 in cell (3, 3).
DumpCell EeDebugCell(std::int32_t address) { return {(address % 16) * 2 + 3, address / 16 + 3}; }

WinRect FreeDebugPlacement(const WinRect& main) {
    WinRect r;
    // For an 800 x 600 main window this gives 480 high and 400 wide at offset (200, 60). A main
    // window smaller than the minimum gives a negative offset, so the window overhangs it equally
    // on both sides.
    r.height = std::max<std::int32_t>(100, main.height * 8 / 10);
    r.width = std::max<std::int32_t>(300, main.width / 2);
    r.left = main.left + (main.width - r.width) / 2;
    r.top = main.top + (main.height - r.height) / 2;
    return r;
}

// --- The free debug window ---------------------------------------------------------------

cuiFreeDebug::cuiFreeDebug(cmcEvMan& events, DebugView* view) : events_(events), view_(view) {
    events_.Subscribe<&cuiFreeDebug::OnEvent>(this);
}

// Unsubscribing here stops the event manager from calling a destroyed window.
cuiFreeDebug::~cuiFreeDebug() { events_.Unsubscribe<&cuiFreeDebug::OnEvent>(this); }

void cuiFreeDebug::OnEvent(cmcEvMessage& m) {
    if (m.type != EvMsg::DebugAppendLine) return;
    // The line is kept even with no view, so Lines() holds everything received.
    lines_.push_back(m.text());
    if (view_) view_->appendFreeDebug(lines_.back());
}

// --- The EEPROM debug window -------------------------------------------------------------

cuiEeDebug::cuiEeDebug(cmcEvMan& events, cuiSheet* sheet) : events_(events), sheet_(sheet) {
    events_.Subscribe<&cuiEeDebug::OnEvent>(this);
}

cuiEeDebug::~cuiEeDebug() { events_.Unsubscribe<&cuiEeDebug::OnEvent>(this); }

bool cuiEeDebug::GoTo(std::int32_t address) {
    if (!sheet_ || address < 0) return false;
    const DumpCell at = EeDebugCell(address);
    // The bounds check keeps an address past the end of the dump from selecting outside the sheet.
    if (at.row >= sheet_->RowCount() || at.col >= sheet_->ColCount()) return false;
    return sheet_->SelectAt(at.col, at.row);
}

void cuiEeDebug::OnEvent(cmcEvMessage& m) {
    if (!sheet_) return;
    switch (m.type) {
        // A finished warning check, Set Comp, and the full refresh the Redraw button asks for.
        case EvMsg::WarningCheckDone:
        case EvMsg::TreeChanged: sheet_->RedrawCells(RedrawFilter::Bound, 0); break;
        // A target the sheet lacks is silently ignored.
        case EvMsg::EepromDebugGoto: static_cast<void>(GoTo(m.second)); break;
        default: break;
    }
}
