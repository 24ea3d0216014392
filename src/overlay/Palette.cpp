#include "overlay/Palette.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace {

// Palettes are written as 0xRRGGBB, as a desktop's colour settings show them; the
// program's colour values hold red in their low byte.
constexpr cmcColour Rgb(std::uint32_t hex) {
    return ((hex >> 16) & 0xFF) | (hex & 0xFF00) | ((hex & 0xFF) << 16);
}

constexpr cmcPalette MakePalette(std::uint32_t window, std::uint32_t windowText, std::uint32_t base,
                                 std::uint32_t text, std::uint32_t button, std::uint32_t buttonText,
                                 std::uint32_t light, std::uint32_t midlight, std::uint32_t mid, std::uint32_t dark,
                                 std::uint32_t shadow, std::uint32_t highlight, std::uint32_t highlightedText,
                                 std::uint32_t disabledText) {
    cmcPalette p;
    p.system[0x01] = Rgb(window);           // clBackground
    p.system[0x02] = Rgb(highlight);        // clActiveCaption
    p.system[0x03] = Rgb(mid);              // clInactiveCaption
    p.system[0x04] = Rgb(window);           // clMenu
    p.system[0x05] = Rgb(base);             // clWindow
    p.system[0x06] = Rgb(shadow);           // clWindowFrame
    p.system[0x07] = Rgb(windowText);       // clMenuText
    p.system[0x08] = Rgb(text);             // clWindowText
    p.system[0x09] = Rgb(highlightedText);  // clCaptionText
    p.system[0x0A] = Rgb(mid);              // clActiveBorder
    p.system[0x0B] = Rgb(midlight);         // clInactiveBorder
    p.system[0x0C] = Rgb(dark);             // clAppWorkSpace
    p.system[0x0D] = Rgb(highlight);        // clHighlight
    p.system[0x0E] = Rgb(highlightedText);  // clHightlightText
    p.system[0x0F] = Rgb(button);           // clBtnFace
    p.system[0x10] = Rgb(dark);             // clBtnShadow
    p.system[0x11] = Rgb(disabledText);     // clGrayText
    p.system[0x12] = Rgb(buttonText);       // clBtnText
    p.system[0x13] = Rgb(disabledText);     // clInactiveCaptionText
    p.system[0x14] = Rgb(light);            // clBtnHighlight
    return p;
}

// The widget style's own light palette, as a desktop without a colour theme gives it.
constexpr cmcPalette kStandard = MakePalette(0xEFEFEF, 0x000000, 0xFFFFFF, 0x000000, 0xEFEFEF, 0x000000, 0xFFFFFF,
                                             0xCACACA, 0xB8B8B8, 0x9F9F9F, 0x767676, 0x308CC6, 0xFFFFFF, 0xBEBEBE);
// The dark palette most dark desktop themes come close to.
constexpr cmcPalette kDark = MakePalette(0x353535, 0xFFFFFF, 0x2A2A2A, 0xFFFFFF, 0x353535, 0xFFFFFF, 0x4A4A4A,
                                         0x424242, 0x2C2C2C, 0x232323, 0x141414, 0x2A82DA, 0xFFFFFF, 0x7F7F7F);

bool IsSystem(cmcColour c) { return (c & kSystemColourFlag) != 0; }

double Channel(std::uint32_t byte) {
    const double v = byte / 255.0;
    return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
}

// Hue, saturation and lightness, each 0..1; the shade search moves lightness alone.
struct Hsl {
    double h, s, l;
};

Hsl ToHsl(cmcColour rgb) {
    const double r = (rgb & 0xFF) / 255.0, g = ((rgb >> 8) & 0xFF) / 255.0, b = ((rgb >> 16) & 0xFF) / 255.0;
    const double hi = std::max({r, g, b}), lo = std::min({r, g, b});
    Hsl out{0, 0, (hi + lo) / 2};
    const double d = hi - lo;
    if (d <= 0) return out;
    out.s = d / (1 - std::abs(2 * out.l - 1));
    if (hi == r) out.h = std::fmod((g - b) / d + 6, 6) / 6;
    else if (hi == g) out.h = ((b - r) / d + 2) / 6;
    else out.h = ((r - g) / d + 4) / 6;
    return out;
}

cmcColour FromHsl(const Hsl& c) {
    const double chroma = (1 - std::abs(2 * c.l - 1)) * c.s;
    const double h6 = c.h * 6;
    const double x = chroma * (1 - std::abs(std::fmod(h6, 2) - 1));
    double r = 0, g = 0, b = 0;
    if (h6 < 1) r = chroma, g = x;
    else if (h6 < 2) r = x, g = chroma;
    else if (h6 < 3) g = chroma, b = x;
    else if (h6 < 4) g = x, b = chroma;
    else if (h6 < 5) r = x, b = chroma;
    else r = chroma, b = x;
    const double m = c.l - chroma / 2;
    auto byte = [m](double v) { return static_cast<cmcColour>(std::clamp(std::lround((v + m) * 255), 0L, 255L)); };
    return byte(r) | (byte(g) << 8) | (byte(b) << 16);
}

bool Reads(cmcColour a, cmcColour b) { return ContrastRatio(a, b) >= kMinContrast; }

}  // namespace

const cmcPalette& StandardPalette() { return kStandard; }
const cmcPalette& DarkPalette() { return kDark; }

cmcColour Resolve(cmcColour colour, const cmcPalette& palette) {
    if (!IsSystem(colour)) return colour & 0xFFFFFF;
    const std::uint32_t index = colour & 0xFF;
    // An index the table does not name is drawn as the window face, as unknown names are.
    return index > 0 && index < palette.system.size() ? palette.system[index] : palette.system[0x01];
}

double RelativeLuminance(cmcColour rgb) {
    return 0.2126 * Channel(rgb & 0xFF) + 0.7152 * Channel((rgb >> 8) & 0xFF) + 0.0722 * Channel((rgb >> 16) & 0xFF);
}

double ContrastRatio(cmcColour a, cmcColour b) {
    const double la = RelativeLuminance(a), lb = RelativeLuminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

cmcColour ReadableShade(cmcColour rgb, cmcColour against) {
    if (Reads(rgb, against)) return rgb;
    const Hsl start = ToHsl(rgb);
    // Lighter or darker: whichever way reads with the smaller step. Black and white are the
    // ends of both ways, and one of them always reads (the least is 4.58:1 on a mid grey).
    auto search = [&](double from, double to) -> std::optional<Hsl> {
        Hsl end = start;
        end.l = to;
        if (!Reads(FromHsl(end), against)) return std::nullopt;
        // Luminance grows with lightness for a fixed hue and saturation, so the first shade
        // that reads lies where the halving search closes in.
        double near = from, far = to;
        for (int i = 0; i < 24; ++i) {
            Hsl mid = start;
            mid.l = (near + far) / 2;
            (Reads(FromHsl(mid), against) ? far : near) = mid.l;
        }
        // Whole bytes can land a hair short of the mark: step on until the shade reads.
        Hsl found = start;
        found.l = far;
        const double step = to > from ? 1.0 / 255 : -1.0 / 255;
        while (!Reads(FromHsl(found), against) && found.l != to) found.l = std::clamp(found.l + step, 0.0, 1.0);
        return found;
    };
    const auto darker = search(start.l, 0.0);
    const auto lighter = search(start.l, 1.0);
    if (darker && (!lighter || start.l - darker->l <= lighter->l - start.l)) return FromHsl(*darker);
    return FromHsl(*lighter);
}

cmcColourPair ResolvePair(cmcColour text, cmcColour background, const cmcPalette& palette) {
    cmcColourPair out{Resolve(text, palette), Resolve(background, palette)};
    if (Reads(out.text, out.background)) return out;
    if (IsSystem(text) && !IsSystem(background)) {
        const bool darkBackground = ContrastRatio(out.background, 0xFFFFFF) > ContrastRatio(out.background, 0x000000);
        out.text = Resolve(text, darkBackground ? kDark : kStandard);
        if (Reads(out.text, out.background)) return out;
    } else if (IsSystem(text) && IsSystem(background)) {
        out.background = ReadableShade(out.background, out.text);
        if (Reads(out.text, out.background)) return out;
    }
    out.text = ReadableShade(out.text, out.background);
    return out;
}

cmcColourPair ResolveKeepingText(cmcColour text, cmcColour background, const cmcPalette& palette) {
    cmcColourPair out{Resolve(text, palette), Resolve(background, palette)};
    out.background = ReadableShade(out.background, out.text);
    // A text of middle lightness can leave no bar that reads: then the text moves too.
    out.text = ReadableShade(out.text, out.background);
    return out;
}
