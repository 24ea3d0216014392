// The EEPROM debug window's dump: row n shows the image's 16 bytes from address n x 16,
// the address first. The dump only looks: a key or a typed text on it changes nothing, so
// a debug window can never write the image. Rows past the image's end show nothing.

#include "overlay/cmcCellObj.h"
#include "values/CellDispatch.h"

#include <cstdio>

namespace {

constexpr std::int32_t kRowBytes = 16;

// The image address of column `digit` on the cell's row, or -1 past the image.
std::int64_t AddressOf(CellContext& c, const cmcCellCapsule& r, std::int32_t digit) {
    const std::int64_t address = static_cast<std::int64_t>(r.cell->key.index) * kRowBytes + digit;
    return address >= 0 && address < c.Image().Size() ? address : -1;
}

CellResult Address(CellContext& c, cmcCellCapsule& r, std::int32_t) {
    r.displayText.clear();
    const std::int64_t address = AddressOf(c, r, 0);
    if (address < 0) return CellResult::None;
    char text[16];
    std::snprintf(text, sizeof text, "%05X", static_cast<unsigned>(address));
    r.displayText = text;
    return CellResult::None;
}

// The column's byte offset 0..15 is its identifier's place after CL_EeDebugWin_0.
CellResult Byte(CellContext& c, cmcCellCapsule& r, std::int32_t) {
    r.displayText.clear();
    const std::int64_t address = AddressOf(c, r, r.cell->key.id - CellIdOf("CL_EeDebugWin_0"));
    if (address < 0) return CellResult::None;
    char text[8];
    std::snprintf(text, sizeof text, "%02X", c.Image().GetByte(static_cast<std::int32_t>(address)));
    r.displayText = text;
    return CellResult::None;
}

// The dump's headings, shown as they stand.
CellResult Caption(CellContext&, cmcCellCapsule& r, std::int32_t) {
    r.displayText = r.cell->content.value_or("");
    return CellResult::None;
}

constexpr CellRow kRows[] = {
    Row("FlexEeDebugWin", Caption),
    Row("CL_EeDebugWin_Adr", Address),
    Rows("CL_EeDebugWin_0", "CL_EeDebugWin_F", Byte),
};

}  // namespace

std::span<const CellRow> EeDebugCellRows() { return kRows; }
