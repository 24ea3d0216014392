#pragma once
// What every cell holding a radio text shares: the text keeps the fill it has (a name
// stored zero-filled stays so after an edit), and it is drawn as the radio's display
// lays it out on this image.

#include "image/cmcEeprom.h"
#include "values/CellContext.h"
#include "values/Editors.h"

#include <cstdint>
#include <span>
#include <string>

namespace cells {

// Bit 2 of this byte is set while the display uses its normal font; in its large font it
// holds one line of 12 characters, and a cell shows no more than the radio would.
inline constexpr std::int32_t kDisplayFontByte = 0x16900;

inline editors::RadioTextLayout RadioTextLayoutOf(CellContext& c) {
    const bool normalFont = (c.Image().GetByte(kDisplayFontByte) & 0x04) != 0;
    return {.shown = normalFont ? 0u : 12u, .lineLength = 12};
}

// A record's text slot of `length` codes.
inline bool EditRadioName(CellContext& c, cmcCellCapsule& r, CellResult& result, std::string& name,
                          std::size_t length) {
    return editors::EditRadioText(r, result, name, length, editors::ZeroFilled(name, length), RadioTextLayoutOf(c));
}

// A text at fixed image bytes.
inline bool EditRadioName(CellContext& c, cmcCellCapsule& r, CellResult& result, std::span<std::uint8_t> field) {
    return editors::EditRadioText(r, result, field, editors::ZeroFilled(field), RadioTextLayoutOf(c));
}

}  // namespace cells
