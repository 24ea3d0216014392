#pragma once
// The text colours the value routine gives cells instead of their own. Each says something
// about the value, so the grid keeps its hue and draws it at the nearest shade that reads
// on the cell's background (a plain light grey would vanish on white).

#include "overlay/Colours.h"

// The field does not apply to this channel: light grey.
inline constexpr cmcColour kNotApplicableColour = 0xC0C0C0;
// The channel's transmit is inhibited: its transmit frequency in dark cyan.
inline constexpr cmcColour kInhibitedColour = ColourOf("clTeal");
