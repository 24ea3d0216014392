// The skin's side of the colour rules: it describes the running palette as the core does,
// and draws through it, so the core's readability rules hold on the desktop's palette.

#include "ui/UiColours.h"

#include <QApplication>
#include <QStyle>

#include <gtest/gtest.h>

#include "QtTestApp.h"

namespace {

QColor FromRgb(cmcColour rgb) {
    return QColor(static_cast<int>(rgb & 0xFF), static_cast<int>((rgb >> 8) & 0xFF), static_cast<int>((rgb >> 16) & 0xFF));
}

TEST(UiColours, TheStylesOwnPaletteIsTheStandardPaletteTheCoreChecks) {
    EnsureQtTestApp();
    const cmcPalette described = PaletteOf(QApplication::style()->standardPalette());
    for (std::size_t i = 1; i < described.system.size(); ++i)
        EXPECT_EQ(described.system[i], StandardPalette().system[i]) << "system colour " << i;
}

TEST(UiColours, DrawingFollowsTheRunningPalette) {
    EnsureQtTestApp();
    const QPalette before = QApplication::palette();
    // A dark desktop's palette, set as a theme would set it.
    QPalette dark = before;
    const cmcPalette& d = DarkPalette();
    dark.setColor(QPalette::Base, FromRgb(d.system[0x05]));
    dark.setColor(QPalette::Text, FromRgb(d.system[0x08]));
    dark.setColor(QPalette::Button, FromRgb(d.system[0x0F]));
    QApplication::setPalette(dark);

    EXPECT_EQ(ToQColor(ColourOf("clWindow")), FromRgb(d.system[0x05]));
    const QColourPair onYellow = ToQColours(ColourOf("clWindowText"), ColourOf("clYellow"));
    EXPECT_EQ(onYellow.text, QColor(Qt::black)) << "the palette's white text would vanish on yellow";
    EXPECT_EQ(onYellow.background, QColor(Qt::yellow));

    QApplication::setPalette(before);
    EXPECT_EQ(ToQColor(ColourOf("clWindow")), before.color(QPalette::Base)) << "a palette change is followed";
}

}  // namespace
