// Every text the program draws reads on its background: the overlay's own pairs of text and
// background colour, the grid's selection colours, the sheet titles, the colours the value
// routine gives cells and the status bar, each on the standard and on a dark palette.

#include "overlay/Palette.h"
#include "overlay/SheetLanguage.h"
#include "overlay/cmcCellObj.h"
#include "overlay/cmcGTex.h"
#include "platform/doubles/VirtualScheduler.h"
#include "sheets/iuiSh_ChBank.h"
#include "support/SheetSupport.h"
#include "values/CellColours.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <string>
#include <tuple>
#include <vector>

namespace {

constexpr cmcColour kWhite = 0xFFFFFF, kBlack = 0x000000;

// 0xRRGGBB as the program's colour values hold it (red in the low byte).
constexpr cmcColour Rgb(std::uint32_t hex) { return ((hex >> 16) & 0xFF) | (hex & 0xFF00) | ((hex & 0xFF) << 16); }

double Ratio(const cmcColourPair& p) { return ContrastRatio(p.text, p.background); }

double Hue(cmcColour rgb) {
    const double r = (rgb & 0xFF) / 255.0, g = ((rgb >> 8) & 0xFF) / 255.0, b = ((rgb >> 16) & 0xFF) / 255.0;
    return std::atan2(std::sqrt(3.0) * (g - b), 2 * r - g - b);
}
bool IsGrey(cmcColour rgb) { return (rgb & 0xFF) == ((rgb >> 8) & 0xFF) && (rgb & 0xFF) == ((rgb >> 16) & 0xFF); }

std::string Hex(cmcColour rgb) {
    char text[8];
    std::snprintf(text, sizeof text, "#%06X", Rgb(rgb));  // the same swap turns it back
    return text;
}

TEST(Contrast, RatiosAndShadesFollowTheGuidelines) {
    EXPECT_NEAR(ContrastRatio(kWhite, kBlack), 21.0, 1e-9);
    EXPECT_NEAR(ContrastRatio(kBlack, kWhite), 21.0, 1e-9) << "the order of the two does not matter";
    EXPECT_NEAR(ContrastRatio(0x767676, kWhite), 4.54, 0.01);
    EXPECT_NEAR(ContrastRatio(Rgb(0x308CC6), kWhite), 3.69, 0.01) << "the standard selection under white";
    EXPECT_NEAR(ContrastRatio(kWhite, Rgb(0xEFEFEF)), 1.15, 0.01) << "the old heading: white on the face";

    struct Case {
        const char* what;
        cmcColour colour, against;
    };
    for (const Case& c : {Case{"light grey on white", 0xC0C0C0, kWhite}, Case{"teal on dark", Rgb(0x008080), Rgb(0x2A2A2A)},
                          Case{"yellow on light grey", Rgb(0xFFFF00), Rgb(0xBEBEBE)},
                          Case{"selection blue under white", Rgb(0x308CC6), kWhite},
                          Case{"mid grey on mid grey", 0x808080, 0x777777},
                          Case{"white on white", kWhite, kWhite}, Case{"black on black", kBlack, kBlack}}) {
        SCOPED_TRACE(c.what);
        const cmcColour shade = ReadableShade(c.colour, c.against);
        EXPECT_GE(ContrastRatio(shade, c.against), kMinContrast) << Hex(shade);
        if (IsGrey(c.colour)) {
            EXPECT_TRUE(IsGrey(shade)) << Hex(shade);
        } else {
            EXPECT_NEAR(Hue(shade), Hue(c.colour), 0.05) << "the hue stays: " << Hex(shade);
        }
    }
    EXPECT_EQ(ReadableShade(Rgb(0x008080), kWhite), Rgb(0x008080)) << "a colour that reads stays as it is";
    EXPECT_EQ(ReadableShade(0xC0C0C0, kWhite), 0x767676u) << "the nearest grey that reads on white";
}

TEST(Contrast, PairsResolveSoundlyOnEitherPalette) {
    const cmcPalette& light = StandardPalette();
    const cmcPalette& dark = DarkPalette();
    // The palette's own text on its own background.
    EXPECT_EQ(ResolvePair(ColourOf("clWindowText"), ColourOf("clWindow"), dark).text, kWhite);
    // A fixed light background under a system text: on a dark desktop the text colour of a
    // light one, not white on yellow.
    const cmcColourPair onYellow = ResolvePair(ColourOf("clWindowText"), ColourOf("clYellow"), dark);
    EXPECT_EQ(onYellow.text, kBlack);
    EXPECT_EQ(onYellow.background, ColourOf("clYellow"));
    EXPECT_EQ(ResolvePair(ColourOf("clWindowText"), ColourOf("clNavy"), light).text, kWhite);
    // The standard selection under white: the white stays, the blue darkens.
    const cmcColourPair selection = ResolvePair(ColourOf("clHightlightText"), ColourOf("clHighlight"), light);
    EXPECT_EQ(selection.text, kWhite);
    EXPECT_GE(Ratio(selection), kMinContrast);
    EXPECT_NEAR(Hue(selection.background), Hue(Rgb(0x308CC6)), 0.05);
    // A fixed text on a system background keeps the background and takes a shade.
    const cmcColourPair greyed = ResolvePair(kNotApplicableColour, ColourOf("clWindow"), dark);
    EXPECT_EQ(greyed.background, Rgb(0x2A2A2A));
    EXPECT_GE(Ratio(greyed), kMinContrast);
    // A title keeps its text and shades its bar.
    const cmcColourPair title = ResolveKeepingText(iuiSh_ChBank::kTitleColour, ColourOf("clGrayText"), light);
    EXPECT_EQ(title.text, iuiSh_ChBank::kTitleColour);
    EXPECT_GE(Ratio(title), kMinContrast);
    EXPECT_TRUE(IsGrey(title.background)) << Hex(title.background);
}

// One pair in use, where it comes from, and how the program may draw it: as written
// (system colours from the palette, and those on a fixed background from the palette of
// the background's tone), or in readable shades.
struct Use {
    std::string where;
    cmcColour text, background;
    enum Drawn { AsWritten, Shaded, TitleBar } drawn = AsWritten;
};

cmcColour TextOf(const cmcCellObj& cell, const cmcCellObj* basic) {
    if (cell.font) return cell.font->colour;
    if (basic && basic->font) return basic->font->colour;
    return cmcFont{}.colour;
}

// Every cell definition of the product overlay: the basic cells, and each cell of the
// rows of sheets, menus, the tree and the popup menus, from its family's basic cell.
std::vector<Use> OverlayUses() {
    std::vector<std::pair<std::string, std::vector<std::string>>> keys;
    std::ifstream in(ProductOverlayPath());
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.starts_with('#')) keys.push_back({line.substr(1), {}});
        else if (!keys.empty()) keys.back().second.push_back(line);
    }
    EXPECT_GT(keys.size(), 100u) << "the product overlay was read";
    std::map<std::string, const std::vector<std::string>*> byName;
    for (const auto& [key, lines] : keys) byName[key] = &lines;

    std::map<std::tuple<cmcColour, cmcColour, Use::Drawn>, std::string> seen;
    auto add = [&](const std::string& where, cmcColour text, cmcColour background, Use::Drawn drawn = Use::AsWritten) {
        seen.try_emplace({text, background, drawn}, where);
    };
    for (const auto& [key, lines] : keys) {
        if (key.ends_with("_Style") && !lines.empty()) {
            const SheetStyle style = ParseSheetStyle(lines[0]);
            if (!style.title.empty())
                add(key + " title", style.titleFont.value_or(cmcFont{}).colour, style.titleColour, Use::TitleBar);
            continue;
        }
        std::string family;
        if (key.ends_with("_Cells")) family = key.substr(0, key.size() - 6);
        else if (key.ends_with("_Body")) family = key.substr(0, key.size() - 5);
        else if (key.ends_with("_BasicCell")) family = key.substr(0, key.size() - 10);
        else continue;
        cmcCellObj basic;
        const auto basicLines = byName.find(family + "_BasicCell");
        const bool hasBasic = basicLines != byName.end() && !basicLines->second->empty();
        if (hasBasic) ParseCell(basic, basicLines->second->front(), nullptr, nullptr);
        add(family + "_BasicCell", TextOf(basic, nullptr), basic.colour);
        if (key.ends_with("_BasicCell")) continue;
        CellCounters counters{};
        for (const std::string& line : lines) {
            if (line.starts_with(':') || line.find('{') == std::string::npos) continue;
            std::string_view rest = line;
            while (!rest.empty()) {
                cmcCellObj cell;
                rest = ParseCell(cell, rest, &counters, hasBasic ? &basic : nullptr);
                add(key, TextOf(cell, hasBasic ? &basic : nullptr), cell.colour);
            }
        }
    }
    std::vector<Use> out;
    for (const auto& [pair, where] : seen) out.push_back({where, std::get<0>(pair), std::get<1>(pair), std::get<2>(pair)});
    return out;
}

// The current cell of a product sheet as the grid draws it, with and without the focus.
void AddSelections(std::vector<Use>& uses, cmcGTex& store, const std::string& name) {
    platform::ScopedVirtualTime time;
    testsupport::RecordingSite site;
    FixedTextMetrics metrics;
    testsupport::ScriptedCallback values;
    cuiSheet sheet(site, store, name);
    sheet.SetMetrics(&metrics);
    sheet.SetValueCallback(values.Callback());
    sheet.Show();
    sheet.SetViewport(800, 600);
    for (std::int32_t r = 0; r < sheet.RowCount(); ++r) {
        for (std::int32_t c = 0; c < sheet.ColCount(); ++c) {
            if (!sheet.SelectAt(c, r) && !(c == 0 && r == 0)) continue;
            for (bool focus : {false, true}) {
                sheet.SetFocus(focus);
                const SheetPos at = sheet.Current();
                const CellDrawing d = sheet.Describe(at.col, at.row, {0, 0, 80, 20});
                uses.push_back({name + (focus ? " current cell" : " current cell without the focus"), d.textColour,
                                d.background, d.background == ColourOf("clHighlight") ? Use::Shaded : Use::AsWritten});
            }
        }
    }
}

TEST(Contrast, EveryColourPairInUseReadsOnTheStandardAndADarkPalette) {
    cmcGTex store;
    ASSERT_TRUE(AttachProductOverlay(store));
    ScopedGTex useProduct(store);

    std::vector<Use> uses = OverlayUses();
    // A folder sheet's heading, a settings sheet's heading and value cells.
    for (const char* sheet : {"GI_Sheet_Radio", "GI_Sheet_Common"}) AddSelections(uses, store, sheet);
    // The value routine's colours on every background a cell of theirs can have.
    for (cmcColour background : {ColourOf("clWindow"), ColourOf("clBtnFace"), ColourOf("clHighlight")}) {
        uses.push_back({"not applicable", kNotApplicableColour, background, Use::Shaded});
        uses.push_back({"transmit inhibited", kInhibitedColour, background, Use::Shaded});
    }
    uses.push_back({"bank title", iuiSh_ChBank::kTitleColour, SheetStyle{}.titleColour, Use::TitleBar});
    uses.push_back({"status bar", ColourOf("clWindowText"), ColourOf("clBtnFace")});

    struct Palette {
        const char* name;
        const cmcPalette& palette;
    };
    for (const Palette& p : {Palette{"standard", StandardPalette()}, Palette{"dark", DarkPalette()}}) {
        for (const Use& u : uses) {
            SCOPED_TRACE(std::string(p.name) + " palette, " + u.where);
            const cmcColourPair drawn = u.drawn == Use::TitleBar ? ResolveKeepingText(u.text, u.background, p.palette)
                                                                 : ResolvePair(u.text, u.background, p.palette);
            EXPECT_GE(Ratio(drawn), kMinContrast) << Hex(drawn.text) << " on " << Hex(drawn.background);
            if (u.drawn == Use::AsWritten) {
                // The overlay's colours and the grid's own rules need no shading: a
                // background stays as the overlay says, a text as it resolves.
                EXPECT_EQ(drawn.background, Resolve(u.background, p.palette));
                EXPECT_TRUE(drawn.text == Resolve(u.text, p.palette) || drawn.text == Resolve(u.text, StandardPalette()) ||
                            drawn.text == Resolve(u.text, DarkPalette()))
                    << "shaded to " << Hex(drawn.text) << " on " << Hex(drawn.background);
            } else if (u.drawn == Use::TitleBar) {
                EXPECT_EQ(drawn.text, Resolve(u.text, p.palette)) << "a title's colour is its own";
            }
        }
    }
}

}  // namespace
