/*
 * Converts the program's colour values to Qt colours against the application palette. PaletteOf
 * reads one palette colour per system colour index through kRoles and packs each as 0x00BBGGRR.
 * CurrentPalette caches that description and rebuilds it only when QApplication's palette differs
 * from the one it last described. ToQColor and ToQColours resolve values against the cached
 * description and unpack the result with FromRgb.
 */
#include "ui/UiColours.h"

#include <QApplication>

#include <utility>

namespace {

// The palette role each system colour index stands for, in the order of the colour names.
struct RoleOf {
    QPalette::ColorGroup group;
    QPalette::ColorRole role;
};
// Indexed by system colour index; entry 0 is never read, because PaletteOf starts at 1. Several
// indices share a role, so on any one palette they resolve to the same colour.
constexpr RoleOf kRoles[21] = {
    {QPalette::Active, QPalette::Window},           // (unused)
    {QPalette::Active, QPalette::Window},           // clBackground
    {QPalette::Active, QPalette::Highlight},        // clActiveCaption
    {QPalette::Active, QPalette::Mid},              // clInactiveCaption
    {QPalette::Active, QPalette::Window},           // clMenu
    {QPalette::Active, QPalette::Base},             // clWindow
    {QPalette::Active, QPalette::Shadow},           // clWindowFrame
    {QPalette::Active, QPalette::WindowText},       // clMenuText
    {QPalette::Active, QPalette::Text},             // clWindowText
    {QPalette::Active, QPalette::HighlightedText},  // clCaptionText
    {QPalette::Active, QPalette::Mid},              // clActiveBorder
    {QPalette::Active, QPalette::Midlight},         // clInactiveBorder
    {QPalette::Active, QPalette::Dark},             // clAppWorkSpace
    {QPalette::Active, QPalette::Highlight},        // clHighlight
    {QPalette::Active, QPalette::HighlightedText},  // clHightlightText
    {QPalette::Active, QPalette::Button},           // clBtnFace
    {QPalette::Active, QPalette::Dark},             // clBtnShadow
    {QPalette::Disabled, QPalette::Text},           // clGrayText
    {QPalette::Active, QPalette::ButtonText},       // clBtnText
    {QPalette::Disabled, QPalette::WindowText},     // clInactiveCaptionText
    {QPalette::Active, QPalette::Light},            // clBtnHighlight
};

// Unpacks 0x00BBGGRR: 0x00336699 gives red 0x99, green 0x66 and blue 0x33; the top byte is
// dropped.
QColor FromRgb(cmcColour rgb) {
    return QColor(static_cast<int>(rgb & 0xFF), static_cast<int>((rgb >> 8) & 0xFF), static_cast<int>((rgb >> 16) & 0xFF));
}

// The description of the application palette, made again only when the palette changes.
const cmcPalette& CurrentPalette() {
    static QPalette described;
    static cmcPalette palette;
    static bool made = false;
    // Comparing with the palette last described is what triggers a rebuild, so a palette change at
    // run time reaches the next conversion without any notification.
    const QPalette now = QApplication::palette();
    if (!made || now != described) {
        described = now;
        palette = PaletteOf(now);
        made = true;
    }
    return palette;
}

}  // namespace

cmcPalette PaletteOf(const QPalette& palette) {
    cmcPalette out;
    for (std::size_t i = 1; i < out.system.size(); ++i) {
        const QColor c = palette.color(kRoles[i].group, kRoles[i].role);
        // The inverse of FromRgb: red in the low byte, green in the second, blue in the third.
        out.system[i] = static_cast<cmcColour>(c.red()) | (static_cast<cmcColour>(c.green()) << 8) |
                        (static_cast<cmcColour>(c.blue()) << 16);
    }
    return out;
}

QColor ToQColor(std::uint32_t colour) { return FromRgb(Resolve(colour, CurrentPalette())); }

QColourPair ToQColours(std::uint32_t text, std::uint32_t background, bool keepText) {
    const cmcPalette& palette = CurrentPalette();
    // keepText picks the resolver that leaves the text colour as given and shades only the
    // background.
    const cmcColourPair pair =
        keepText ? ResolveKeepingText(text, background, palette) : ResolvePair(text, background, palette);
    return {FromRgb(pair.text), FromRgb(pair.background)};
}
