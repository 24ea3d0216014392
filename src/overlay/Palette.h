#pragma once
// What the system colours stand for on a desktop, and how a text and its background
// become two colours that can be read. The GUI describes its palette in these terms (one
// RGB colour per system colour index), so every rule about readability lives here and
// runs without a display.

#include "overlay/Colours.h"

#include <array>

// The RGB value (0x00BBGGRR) of each system colour index 1..20 (index 0 is unused).
struct cmcPalette {
    std::array<cmcColour, 21> system{};
};

// The palette a standard light desktop gives the program.
const cmcPalette& StandardPalette();
// A dark desktop's palette: light text on dark faces and windows.
const cmcPalette& DarkPalette();

// A colour value as RGB on `palette`: system colours by their index, others as they are.
cmcColour Resolve(cmcColour colour, const cmcPalette& palette);

// Relative luminance (0 black .. 1 white) of an RGB colour, and the contrast ratio of two
// (1 .. 21), as accessibility guidelines define them.
double RelativeLuminance(cmcColour rgb);
double ContrastRatio(cmcColour a, cmcColour b);

// The least contrast between a text and its background that the program draws.
inline constexpr double kMinContrast = 4.5;

// `rgb` with its lightness moved as little as possible, hue and saturation kept, so that
// it reaches kMinContrast against `against`; unchanged when it already does.
cmcColour ReadableShade(cmcColour rgb, cmcColour against);

struct cmcColourPair {
    cmcColour text;
    cmcColour background;
};

// The RGB colours a text colour and a background colour are drawn in on `palette`. A pair
// that reads as given is drawn as given. Otherwise:
// - a system text colour on a fixed background takes that colour from the built-in palette
//   of the background's tone (dark text on a light colour, light text on a dark one), since
//   a fixed colour does not follow the desktop's palette;
// - a palette's own pair that does not read (a light selection colour under white text)
//   keeps its text and draws the background at the nearest shade that reads with it;
// - anything else keeps its background, and the text takes the nearest shade that reads.
cmcColourPair ResolvePair(cmcColour text, cmcColour background, const cmcPalette& palette);

// The same for a text whose colour carries a meaning (a bank's title, say) on a bar that is
// only decoration: the text is drawn as it resolves, and the bar takes the nearest shade
// that reads with it.
cmcColourPair ResolveKeepingText(cmcColour text, cmcColour background, const cmcPalette& palette);
