#pragma once
// The program's colour values (0x00BBGGRR, or 0x80000000 + a system colour index) as
// Qt colours; system colours come from the application palette, described in the core's
// terms so that the core's readability rules decide how a text and its background look.

#include "overlay/Palette.h"

#include <QColor>
#include <QPalette>

#include <cstdint>

// The application palette as the core describes palettes.
cmcPalette PaletteOf(const QPalette& palette);

QColor ToQColor(std::uint32_t colour);

// A text colour and its background as drawn: a pair that would not read is brought to
// readable shades (ResolvePair); `keepText` shades the background instead, for a text
// whose colour carries a meaning on a bar that is decoration.
struct QColourPair {
    QColor text, background;
};
QColourPair ToQColours(std::uint32_t text, std::uint32_t background, bool keepText = false);
