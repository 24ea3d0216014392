// The opening graphic: its three stored layouts against bytes written out by hand, the dot
// editor's tools and planes, the margin the radio does not show, Clear's question, and the
// cell that opens the editor and stores what it returns.
#include "platform/doubles/ScriptedDialogs.h"
#include "support/CellTest.h"
#include "values/KeyCodes.h"
#include "values/PatternEditor.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>
#include <vector>

namespace {

// Entry 0's fields: the 21-byte string, the 24-byte string and 6 bytes into it.
constexpr std::int32_t kHandheldAt = 0x16C29;
constexpr std::int32_t kSmallAt = 0x16AA9;
constexpr std::int32_t kWideAt = 0x16AA9 + 6;

cmcEeprom Image(std::uint8_t fill = 0) {
    cmcEeprom image(cmcEeprom::kImageSize);
    image.Fill(fill);
    return image;
}

void Put(cmcEeprom& image, std::int32_t at, const std::vector<std::uint8_t>& bytes) {
    for (std::uint8_t b : bytes) image.SetByte(at++, b);
}

std::vector<std::uint8_t> Get(const cmcEeprom& image, std::int32_t at, int n) {
    std::vector<std::uint8_t> bytes;
    for (int i = 0; i < n; ++i) bytes.push_back(image.GetByte(at + i));
    return bytes;
}

PatternLayout Layout(int kind, bool smallGraphic) {
    cmcEeprom image = Image();
    image.SetByte(kPatternShapeByte, smallGraphic ? 0x04 : 0xFB);
    return PatternLayoutFor(kind, image);
}

// The dots set in a plane, as (x, y) pairs.
std::vector<Dot> SetDots(const DotPlane& plane) {
    std::vector<Dot> dots;
    for (int y = 0; y < plane.Rows(); ++y)
        for (int x = 0; x < plane.Columns(); ++x)
            if (plane.At(x, y)) dots.push_back({x, y});
    return dots;
}

// Pixel at the middle of dot (x, y) for the editor's dot size.
int Px(const PatternEditor& e, int x) { return e.DotRectOf(x, 0).left + e.DotSize() / 2; }
int Py(const PatternEditor& e, int y) { return e.DotRectOf(0, y).top + e.DotSize() / 2; }

// --- Stored layouts -----------------------------------------------------------------------

TEST(PatternLayout, EachRadioKindHasItsShape) {
    for (int kind = 0; kind <= 3; ++kind) {
        // The shape byte does not matter to a handheld.
        EXPECT_EQ(Layout(kind, true).shape, PatternShape::Handheld) << kind;
        EXPECT_EQ(Layout(kind, false).shape, PatternShape::Handheld) << kind;
    }
    for (int kind = 4; kind <= 7; ++kind) {
        EXPECT_EQ(Layout(kind, true).shape, PatternShape::MobileSmall) << kind;
        EXPECT_EQ(Layout(kind, false).shape, PatternShape::MobileWide) << kind;
    }
    const PatternLayout hand = Layout(0, false);
    EXPECT_EQ(hand.columns * hand.rows, 19 * 7);
    EXPECT_EQ(hand.StoredBytes(), 21);
    EXPECT_EQ(Layout(4, true).StoredBytes(), 6);
    EXPECT_EQ(Layout(4, false).StoredBytes(), 18);
}

struct LayoutCase {
    const char* name;
    int kind;
    bool small;
    std::int32_t at;
    std::vector<std::uint8_t> stored;    // as the radio holds them, unused bits set where noted
    std::vector<Dot> dots;               // what they show
    std::vector<std::uint8_t> written;   // stored back: unused bits 0
};

TEST(PatternLayout, HandWrittenBytesLoadAndStoreBack) {
    const LayoutCase cases[] = {
        // Row 0: column 0 and column 18 (bit 5 of the third byte); the five low bits of the
        // third byte of rows 0 and 6 are set and do not survive a store. Row 6: column 8.
        {"handheld", 0, false, kHandheldAt,
         {0x80, 0x00, 0x3F, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x00, 0x80, 0x1F},
         {{0, 0}, {18, 0}, {8, 6}},
         {0x80, 0x00, 0x20, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x00, 0x80, 0x00}},
        // Columns in reverse: bit 0 is column 0, bit 7 column 7.
        {"mobile small", 4, true, kSmallAt,
         {0x01, 0x80, 0x00, 0x00, 0x00, 0x06},
         {{0, 0}, {7, 1}, {1, 5}, {2, 5}},
         {0x01, 0x80, 0x00, 0x00, 0x00, 0x06}},
        // 17 columns: bit 7 of the third byte is column 16, its other seven bits unused.
        {"mobile wide", 6, false, kWideAt,
         {0x40, 0x00, 0xFF, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x00, 0x01, 0x00},
         {{1, 0}, {16, 0}, {15, 5}},
         {0x40, 0x00, 0x80, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x00, 0x01, 0x00}},
    };
    for (const LayoutCase& c : cases) {
        SCOPED_TRACE(c.name);
        cmcEeprom image = Image(0xA5);
        image.SetByte(kPatternShapeByte, c.small ? 0x04 : 0x00);
        Put(image, c.at, c.stored);
        const PatternLayout layout = PatternLayoutFor(c.kind, image);
        const DotPlane dots = LoadPattern(image, layout);
        EXPECT_EQ(SetDots(dots), c.dots);

        const cmcEeprom before = image;
        StorePattern(image, layout, dots);
        EXPECT_EQ(Get(image, c.at, layout.StoredBytes()), c.written);
        // Nothing outside the stored bytes moves.
        for (std::int32_t a = 0; a < image.Size(); ++a) {
            if (a >= c.at && a < c.at + layout.StoredBytes()) continue;
            ASSERT_EQ(image.GetByte(a), before.GetByte(a)) << std::hex << a;
        }
        // What was written reads back as the same dots.
        EXPECT_EQ(LoadPattern(image, layout), dots);
    }
}

TEST(PatternLayout, EveryDotSetLeavesTheUnusedBitsClear) {
    for (int kind : {0, 4}) {
        for (bool small : {false, true}) {
            cmcEeprom image = Image();
            image.SetByte(kPatternShapeByte, small ? 0x04 : 0x00);
            const PatternLayout layout = PatternLayoutFor(kind, image);
            DotPlane all(layout.columns, layout.rows);
            all.Fill(true);
            StorePattern(image, layout, all);
            const std::int32_t at = layout.at;
            for (int i = 0; i < layout.StoredBytes(); ++i) {
                std::uint8_t expected = 0xFF;
                if (layout.rowBytes == 3 && i % 3 == 2) expected = layout.columns == 19 ? 0xE0 : 0x80;
                EXPECT_EQ(image.GetByte(at + i), expected) << "kind " << kind << " byte " << i;
            }
        }
    }
}

TEST(PatternText, OneCharacterPerDotColumnByColumn) {
    DotPlane dots(19, 7);
    dots.Set(0, 6, true);   // the last of column 0's seven
    dots.Set(1, 0, true);   // the first of column 1's
    dots.Set(18, 6, true);  // the very last
    const std::string text = PatternText(dots);
    ASSERT_EQ(text.size(), 133u);
    EXPECT_EQ(text.substr(0, 8), "00000011");
    EXPECT_EQ(text.back(), '1');
    EXPECT_EQ(PatternFromText(text, 19, 7), dots);

    // Only a text of exactly one '0' or '1' per dot is a drawing.
    for (const std::string& bad : {text.substr(1), text + "0", std::string(132, '0') + "2",
                                   std::string(133, ' '), std::string()}) {
        EXPECT_FALSE(PatternFromText(bad, 19, 7)) << bad.size();
    }
}

// --- Geometry -----------------------------------------------------------------------------

TEST(PatternGeometry, DotsFrameAndPreview) {
    EXPECT_EQ(PatternDotSize(100), 14);
    EXPECT_EQ(PatternDotSize(25), 14);
    EXPECT_EQ(PatternDotSize(150), 21);
    EXPECT_EQ(PatternDotSize(1000), 140);

    const PatternEditor e(Layout(0, false), DotPlane(19, 7), 14);
    EXPECT_EQ(e.DotRectOf(0, 0), (DotRect{2, 2, 14, 14}));
    EXPECT_EQ(e.DotRectOf(3, 2), (DotRect{2 + 3 * 15, 2 + 2 * 15, 14, 14}));
    // The frame's outer pixels hold the grid with no dot under it.
    const DotRect f = e.Frame();
    const DotRect last = e.DotRectOf(18, 6);
    EXPECT_EQ(f.left, 1);
    EXPECT_EQ(f.left + f.width, last.left + last.width + 1);
    EXPECT_EQ(f.top + f.height, last.top + last.height + 1);
    EXPECT_GT(e.AreaWidth(), f.left + f.width);

    // Hit test: the gap right of a dot is that dot's; the frame and beyond are nobody's.
    EXPECT_EQ(e.DotAt(2, 2), (Dot{0, 0}));
    EXPECT_EQ(e.DotAt(16, 16), (Dot{0, 0}));
    EXPECT_EQ(e.DotAt(17, 2), (Dot{1, 0}));
    EXPECT_EQ(e.DotAt(1, 5), std::nullopt);
    EXPECT_EQ(e.DotAt(-20, 5), std::nullopt);
    EXPECT_EQ(e.DotAt(2 + 19 * 15, 5), std::nullopt);
    EXPECT_EQ(e.DotAt(5, 2 + 7 * 15), std::nullopt);

    // Preview: 4 x 4 dots centred, frame two pixels outside.
    const DotRect pf = e.PreviewFrame(100, 60);
    EXPECT_EQ(pf, (DotRect{(100 - 76) / 2 - 2, (60 - 28) / 2 - 2, 80, 32}));
    EXPECT_EQ(e.PreviewDotRect(100, 60, 0, 0), (DotRect{pf.left + 2, pf.top + 2, 4, 4}));
    EXPECT_EQ(e.PreviewDotRect(100, 60, 18, 6), (DotRect{pf.left + 2 + 72, pf.top + 2 + 24, 4, 4}));
}

TEST(PatternGeometry, MarginDotsAreGreyOnlyWhileClear) {
    struct Case {
        const char* name;
        int kind;
        bool small;
        int white;  // clear dots the radio shows
    };
    // Handheld: the last column, rows 0..2 and the last two: 18 x 2 shown. Small mobile:
    // row 0 and the last column: 7 x 5. Wide mobile: rows 0, 1, 3..5 and the last column.
    for (const Case& c : {Case{"handheld", 0, false, 18 * 2}, Case{"mobile small", 4, true, 7 * 5},
                          Case{"mobile wide", 4, false, 16 * 1}}) {
        SCOPED_TRACE(c.name);
        const PatternLayout layout = Layout(c.kind, c.small);
        PatternEditor clear(layout, DotPlane(layout.columns, layout.rows), 14);
        int white = 0;
        for (int y = 0; y < layout.rows; ++y) {
            for (int x = 0; x < layout.columns; ++x) {
                const DotColour colour = clear.ColourOf(x, y);
                EXPECT_NE(colour, DotColour::Black);
                EXPECT_EQ(colour == DotColour::Grey, IsMarginDot(layout, x, y)) << x << "," << y;
                if (colour == DotColour::White) ++white;
            }
        }
        EXPECT_EQ(white, c.white);
        EXPECT_EQ(clear.ColourOf(layout.columns - 1, layout.rows / 2), DotColour::Grey);
        EXPECT_EQ(clear.ColourOf(0, 0), DotColour::Grey);

        DotPlane full(layout.columns, layout.rows);
        full.Fill(true);
        const PatternEditor set(layout, full, 14);
        EXPECT_EQ(set.ColourOf(0, 0), DotColour::Black);
        EXPECT_EQ(set.ColourOf(layout.columns - 1, layout.rows - 1), DotColour::Black);
    }
}

// --- Tools --------------------------------------------------------------------------------

class PatternToolsTest : public ::testing::Test {
protected:
    PatternToolsTest() { EXPECT_TRUE(AttachProductOverlay(product)); }
    // A press at dot (x0, y0), moves through the listed dots, and no release yet.
    std::vector<Dot> Drag(PatternEditor& e, int button, Dot from, std::initializer_list<Dot> path) {
        std::vector<Dot> changed = e.Press(Px(e, from.x), Py(e, from.y), button);
        for (Dot d : path) {
            const std::vector<Dot> more = e.Move(Px(e, d.x), Py(e, d.y));
            changed.insert(changed.end(), more.begin(), more.end());
        }
        return changed;
    }
    cmcGTex product;
    ScopedGTex useProduct{product};
    platform::ScopedScriptedDialogs dialogs;
};

TEST_F(PatternToolsTest, PenSetsWithTheLeftButtonAndClearsWithTheRight) {
    PatternEditor e(Layout(0, false), DotPlane(19, 7), 14);
    EXPECT_EQ(Drag(e, kPatternLeftButton, {2, 3}, {{3, 3}, {4, 3}}), (std::vector<Dot>{{2, 3}, {3, 3}, {4, 3}}));
    e.Release();
    EXPECT_EQ(SetDots(e.Committed()), (std::vector<Dot>{{2, 3}, {3, 3}, {4, 3}}));
    // Moving without a button draws nothing.
    EXPECT_TRUE(e.Move(Px(e, 9), Py(e, 1)).empty());
    Drag(e, kPatternRightButton, {3, 3}, {});
    e.Release();
    EXPECT_EQ(SetDots(e.ShownPlane()), (std::vector<Dot>{{2, 3}, {4, 3}}));
    EXPECT_EQ(e.Text(), PatternText(e.ShownPlane()));
}

TEST_F(PatternToolsTest, PressesOutsideTheGridAreIgnored) {
    DotPlane start(19, 7);
    start.Set(5, 5, true);
    for (PatternTool tool : {PatternTool::Pen, PatternTool::Rectangle, PatternTool::Shift}) {
        PatternEditor e(Layout(0, false), start, 14);
        e.SetTool(tool);
        for (auto [px, py] : {std::pair{0, 0}, {1, 40}, {-5, -5}, {e.AreaWidth() - 1, 20}, {20, 2 + 7 * 15},
                              {5000, 5000}}) {
            EXPECT_TRUE(e.Press(px, py, kPatternLeftButton).empty());
            EXPECT_FALSE(e.Pressed());
            EXPECT_TRUE(e.Move(Px(e, 0), Py(e, 0)).empty());
            EXPECT_TRUE(e.Release().empty());
        }
        EXPECT_EQ(e.ShownPlane(), start);
    }
}

TEST_F(PatternToolsTest, RightButtonRectangleErasesOnlyInsideAndOnlyAfterRelease) {
    DotPlane full(19, 7);
    full.Fill(true);
    PatternEditor e(Layout(0, false), full, 14);
    e.ToolbarItem(kPatternItemRectangle);
    // Dragged from (4,3) to (2,2) by way of a larger rectangle: only the last one counts.
    Drag(e, kPatternRightButton, {4, 3}, {{8, 6}, {2, 2}});
    EXPECT_EQ(e.Mode(), StrokeMode::Erase);
    for (int y = 0; y < 7; ++y)
        for (int x = 0; x < 19; ++x) EXPECT_EQ(e.Shown(x, y), !(x >= 2 && x <= 4 && y >= 2 && y <= 3)) << x << "," << y;
    // Still a stroke: the committed plane holds every dot until the release.
    EXPECT_EQ(e.Committed(), full);
    EXPECT_TRUE(e.Release().empty()) << "the release shows nothing new";
    EXPECT_EQ(e.Committed(), e.ShownPlane());
    EXPECT_EQ(e.Committed().Count(), 133 - 6);
    EXPECT_EQ(e.Mode(), StrokeMode::Add);
}

TEST_F(PatternToolsTest, RectangleOutsideTheGridIsClampedAndTheLeftButtonAdds) {
    PatternEditor e(Layout(0, false), DotPlane(19, 7), 14);
    e.ToolbarItem(kPatternItemRectangle);
    e.Press(Px(e, 17), Py(e, 5), kPatternLeftButton);
    e.Move(5000, 5000);  // far right and below: up to the last column and row
    EXPECT_EQ(e.Mode(), StrokeMode::Add);
    e.Release();
    EXPECT_EQ(SetDots(e.Committed()), (std::vector<Dot>{{17, 5}, {18, 5}, {17, 6}, {18, 6}}));
}

TEST_F(PatternToolsTest, ShiftWrapsAroundInBothDirections) {
    DotPlane start(19, 7);
    start.Set(18, 3, true);  // the last column
    start.Set(0, 0, true);
    PatternEditor e(Layout(0, false), start, 14);
    e.ToolbarItem(kPatternItemShift);
    // One column to the right: the last column comes round to column 0.
    Drag(e, kPatternLeftButton, {5, 3}, {{6, 3}});
    EXPECT_EQ(e.Mode(), StrokeMode::Replace);
    EXPECT_EQ(SetDots(e.ShownPlane()), (std::vector<Dot>{{1, 0}, {0, 3}}));
    // Back past the start and one row up: measured from the press point, not the last move.
    e.Move(Px(e, 4), Py(e, 2));
    EXPECT_EQ(SetDots(e.ShownPlane()), (std::vector<Dot>{{17, 2}, {18, 6}}));
    e.Release();
    EXPECT_EQ(SetDots(e.Committed()), (std::vector<Dot>{{17, 2}, {18, 6}}));
    // A full turn gives the pattern back.
    Drag(e, kPatternLeftButton, {0, 0}, {{0, 0}});
    EXPECT_EQ(SetDots(e.ShownPlane()), (std::vector<Dot>{{17, 2}, {18, 6}}));
}

TEST_F(PatternToolsTest, OnlyTheDotsThatChangedAreReported) {
    DotPlane start(19, 7);
    start.Set(1, 1, true);
    PatternEditor e(Layout(0, false), start, 14);
    e.ToolbarItem(kPatternItemRectangle);
    EXPECT_EQ(Drag(e, kPatternLeftButton, {0, 0}, {}), (std::vector<Dot>{{0, 0}}));
    // Growing to (1,1): (1,1) was already set, so two dots change.
    EXPECT_EQ(e.Move(Px(e, 1), Py(e, 1)), (std::vector<Dot>{{1, 0}, {0, 1}}));
    EXPECT_TRUE(e.Move(Px(e, 1), Py(e, 1)).empty());
}

TEST_F(PatternToolsTest, ClearAsksAndCancelKeepsThePattern) {
    DotPlane start(19, 7);
    start.Set(3, 4, true);
    start.Set(10, 2, true);
    PatternEditor e(Layout(0, false), start, 14);

    dialogs.dialogs.answer(platform::DlgAnswer::Cancel);
    EXPECT_TRUE(e.ToolbarItem(kPatternItemClear).empty());
    EXPECT_EQ(e.ShownPlane(), start);
    ASSERT_EQ(dialogs.dialogs.messages.size(), 1u);
    const platform::MessageRequest& asked = dialogs.dialogs.messages[0];
    EXPECT_EQ(asked.text, GTex().GetBlock("GI_AppMess_Confirm_CEdit_Clear"));
    EXPECT_EQ(asked.caption, GTex().GetLine("GI_Sys_AppTitle_ADJ", 0));
    EXPECT_EQ(asked.icon, platform::DlgIcon::Warning);
    EXPECT_EQ(asked.buttons, platform::DlgButtons::OkCancel);

    dialogs.dialogs.answer(platform::DlgAnswer::Ok);
    EXPECT_EQ(e.ToolbarItem(kPatternItemClear), (std::vector<Dot>{{10, 2}, {3, 4}}));
    EXPECT_EQ(e.ShownPlane().Count(), 0);
    EXPECT_EQ(e.Committed().Count(), 0);
}

// --- The cell -----------------------------------------------------------------------------

// A sheet whose editor "dialog" runs a script on the editor and answers OK or Cancel.
struct EditorSheet : CellSheetServices {
    std::function<void(PatternEditor&)> draw;
    bool accept = true;
    int opened = 0;
    int dotSize = 0;
    void RedrawCells(RedrawFilter, std::int32_t) override {}
    void OpenEditor(const std::string&, std::int32_t, std::int32_t) override {}
    bool EditPattern(PatternEditor& editor) override {
        ++opened;
        dotSize = editor.DotSize();
        if (draw) draw(editor);
        return accept;
    }
};

class PatternCellTest : public testsupport::CellTest {
protected:
    cmcCellCapsule Run(CellMode mode, std::int32_t key = 0, std::string text = {}) {
        return Evaluate("CT_CEdit.CL_CEdit", {.mode = mode, .key = key, .text = std::move(text), .index = 0, .linked = nullptr, .picked = nullptr, .sheet = &sheet});
    }
    EditorSheet sheet;
    platform::ScopedScriptedDialogs dialogs;
};

TEST_F(PatternCellTest, DrawingTheCellChangesNothingOnAnyImage) {
    std::vector<std::function<void(cmcEeprom&)>> fills = {[](cmcEeprom& i) { i.Fill(0x00); },
                                                          [](cmcEeprom& i) { i.Fill(0xFF); }};
    for (unsigned seed : {1u, 2u, 3u}) {
        fills.push_back([seed](cmcEeprom& i) {
            std::mt19937 random(seed);
            for (std::int32_t a = 0; a < i.Size(); ++a) i.SetByte(a, static_cast<std::uint8_t>(random()));
        });
    }
    for (std::size_t f = 0; f < fills.size(); ++f) {
        for (int kind : {0, 3, 4, 7}) {
            fills[f](context.image);
            context.kind = kind;
            const cmcEeprom before = context.image;
            const cmcCellCapsule r = Run(CellMode::Draw);
            EXPECT_FALSE(r.displayText.empty());
            EXPECT_EQ(r.changeFlags, kChangeAlways);
            for (std::int32_t a = 0; a < before.Size(); ++a)
                ASSERT_EQ(context.image.GetByte(a), before.GetByte(a)) << "fill " << f << " kind " << kind << " at " << a;
        }
    }
    EXPECT_EQ(sheet.opened, 0);
    EXPECT_EQ(context.refreshes, 0);
    EXPECT_TRUE(dialogs.dialogs.messages.empty());
}

TEST_F(PatternCellTest, ShowsTheSizeAndTheDotsSet) {
    context.kind = 1;
    Bytes(kHandheldAt, {0xC0, 0x00, 0x20});
    EXPECT_EQ(Run(CellMode::Draw).displayText, "19 x 7 dots, 3 set");
    context.kind = 5;
    context.image.SetByte(kPatternShapeByte, 0x04);
    Bytes(kSmallAt, {0x01});
    EXPECT_EQ(Run(CellMode::Draw).displayText, "8 x 6 dots, 1 set");
}

TEST_F(PatternCellTest, EnterOpensTheEditorAndOkStoresTheDrawing) {
    context.kind = 0;
    Bytes(kHandheldAt, {0x00, 0x00, 0x1F});  // unused bits that a commit clears
    sheet.draw = [](PatternEditor& e) {
        e.Press(Px(e, 0), Py(e, 0), kPatternLeftButton);
        e.Move(Px(e, 1), Py(e, 0));
        e.Release();
        e.Press(Px(e, 18), Py(e, 6), kPatternLeftButton);
        e.Release();
    };
    const cmcCellCapsule r = Run(CellMode::Action, cellkey::kEnter);
    EXPECT_EQ(sheet.opened, 1);
    EXPECT_EQ(sheet.dotSize, 14);
    EXPECT_EQ(Get(context.image, kHandheldAt, 21),
              (std::vector<std::uint8_t>{0xC0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x20}));
    EXPECT_NE(r.changeFlags & kChangeImage, 0u);
    EXPECT_EQ(context.refreshes, 1);
    EXPECT_EQ(r.displayText, "19 x 7 dots, 3 set");
    // A double click opens it too.
    Run(CellMode::Action, cellkey::kDoubleClick);
    EXPECT_EQ(sheet.opened, 2);
}

TEST_F(PatternCellTest, CancelOrAnotherKeyChangesNothing) {
    context.kind = 4;
    context.image.SetByte(kPatternShapeByte, 0x00);
    Bytes(kWideAt, {0x12, 0x34, 0x7F});
    const cmcEeprom before = context.image;
    sheet.accept = false;
    sheet.draw = [](PatternEditor& e) {
        e.Press(Px(e, 3), Py(e, 3), kPatternLeftButton);
        e.Release();
    };
    Run(CellMode::Action, cellkey::kEnter);
    EXPECT_EQ(sheet.opened, 1);
    for (std::int32_t key : {std::int32_t{cellkey::kSpace}, std::int32_t{'a'}, cellkey::VirtualKey(cellkey::vk::kRight)})
        Run(CellMode::Action, key);
    EXPECT_EQ(sheet.opened, 1);
    EXPECT_EQ(Get(context.image, kWideAt, 3), Get(before, kWideAt, 3));
    EXPECT_EQ(context.refreshes, 0);
}

TEST_F(PatternCellTest, ACommitOfKindTwoStoresItsText) {
    context.kind = 4;
    context.image.SetByte(kPatternShapeByte, 0x04);
    // 8 x 6, column by column: column 0 row 1 and column 7 row 5.
    std::string text(48, '0');
    text[1] = '1';
    text[7 * 6 + 5] = '1';
    const cmcCellCapsule r = Run(CellMode::Pick, 0, text);
    EXPECT_EQ(Get(context.image, kSmallAt, 6), (std::vector<std::uint8_t>{0, 0x01, 0, 0, 0, 0x80}));
    EXPECT_NE(r.changeFlags & kChangeImage, 0u);

    // A text that is not one dot per character of this graphic is refused whole.
    const cmcEeprom before = context.image;
    for (const std::string& bad : {std::string(47, '1'), std::string(133, '1'), std::string(48, 'x')}) {
        const cmcCellCapsule refused = Run(CellMode::Pick, 0, bad);
        EXPECT_EQ(refused.changeFlags, kChangeAlways);
    }
    EXPECT_EQ(Get(context.image, kSmallAt, 6), Get(before, kSmallAt, 6));
    // The same drawing again is no change.
    EXPECT_EQ(Run(CellMode::Pick, 0, text).changeFlags, kChangeAlways);
}

}  // namespace
