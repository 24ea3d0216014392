// Printing a sheet: the page arithmetic, the blocks that repeat the fixed rows and columns
// without cutting a heading, the font reductions of a page that does not fit, cancel and
// the frame of every page, against a surface that records what is drawn.

#include "sheets/PrintSheets.h"
#include "sheets/cuiSheet.h"
#include "support/OverlayFragment.h"
#include "support/RecordingSurface.h"
#include "support/SheetSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using testsupport::OverlayFragment;
using testsupport::RecordingSite;
using testsupport::RecordingSurface;
using testsupport::ScriptedCallback;

// --- The arithmetic --------------------------------------------------------------------

TEST(PrintArithmetic, MarginsInMillimetresBecomeDotsTruncated) {
    struct Case {
        const char* margins;
        std::int32_t dpi;
        PrintRect expected;
    };
    // An A4 page at 600 dpi is 4960 x 7016 dots.
    const Case cases[] = {
        {"10,10,10,10", 600, {236, 236, 4960 - 236, 7016 - 236}},  // 236.2 truncated
        {" 25.4 , 0,12.7,  5", 600, {600, 0, 4960 - 300, 7016 - 118}},
        {"10,10,10,10", 300, {118, 118, 4960 - 118, 7016 - 118}},
        // What is missing or no number counts as no margin; a negative one too.
        {"", 600, {0, 0, 4960, 7016}},
        {"10,abc,-5", 600, {236, 0, 4960, 7016}},
        // Margins wider than the paper leave an empty area, never a negative one.
        {"5000,5000,5000,5000", 600, {118110, 118110, 118110, 118110}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.margins);
        EXPECT_EQ(PrintableRect(c.margins, c.dpi, 4960, 7016), c.expected);
    }
    EXPECT_EQ(MillimetresToDots(10, 600), 236);
}

TEST(PrintArithmetic, PointSizesBecomeCharacterHeightsInDots) {
    EXPECT_EQ(PointsToHeight(8, 600), -67);  // 66.7 rounded
    EXPECT_EQ(PointsToHeight(10, 120), -17);
    EXPECT_EQ(PointsToHeight(9, 72), -9);
    EXPECT_EQ(PointsToHeight(0, 600), -1);  // never 0, which would mean the screen's size
}

TEST(PrintArithmetic, FrameOfAFiftyDotFont) {
    const PrintRect printable{100, 200, 4000, 6000};
    const PageFrame frame = MeasureFrame(printable, -50);
    EXPECT_EQ(frame.f, 50);
    EXPECT_EQ(frame.t, 6);  // 50 x 0.1 + 1
    EXPECT_EQ(frame.headerBar, (PrintRect{100, 256, 4000, 262}));
    EXPECT_EQ(frame.content, (PrintRect{100, 286, 4000, 5914}));
    EXPECT_EQ(frame.footerBar, (PrintRect{100, 5938, 4000, 5944}));
    EXPECT_EQ(frame.footerTextTop, 5949);
    EXPECT_EQ(MeasureFrame(printable, 50).content, frame.content);  // either sign of height
}

// --- Sheets on pages ---------------------------------------------------------------------

constexpr std::int32_t kDpi = 120;  // one dot a unit
constexpr std::int32_t kPageWidth = 1000;
constexpr std::int32_t kPageHeight = 800;

// A 6-point frame font at 120 dpi is 10 dots high, so t = 2 and the content runs from
// 22 to 778 across the whole page; cells print 10 dots high: 5 a character, 10 a line.
PrintTexts Texts() {
    PrintTexts t;
    t.rightHeader = "Program 1.0";
    t.footer = "Maker";
    t.cellPoints = 6;
    t.framePoints = 6;
    t.margins = "0,0,0,0";
    return t;
}
constexpr PrintRect kContent{0, 22, 1000, 778};

struct Printing {
    Printing(const std::string& style, const std::vector<std::string>& cells, std::int32_t floor = 1)
        : overlay(Lines(style, cells)), surface(kDpi, kPageWidth, kPageHeight, floor) {}

    static std::vector<std::string> Lines(const std::string& style, const std::vector<std::string>& cells) {
        std::vector<std::string> lines{"#GI_Sheet_T_Style", style, "#GI_Sheet_T_BasicCell", "{(CellModel)}",
                                       "#GI_Sheet_T_Cells"};
        lines.insert(lines.end(), cells.begin(), cells.end());
        return lines;
    }

    std::unique_ptr<cuiSheet> Build(std::int32_t height) {
        heights.push_back(height);
        auto sheet = std::make_unique<cuiSheet>(site, overlay.store(), "GI_Sheet_T");
        sheet->SetPrinter(kDpi, &surface.Metrics());
        sheet->SetMetrics(&surface.Metrics());
        sheet->SetValueCallback(values.Callback());
        sheet->SetFontHeight(height);
        sheet->Show();
        return sheet;
    }

    std::int32_t Print(std::function<bool()> cancelled = nullptr) {
        run.cancelled = std::move(cancelled);
        return PrintSheet(run, [this](std::int32_t h) { return Build(h); });
    }

    OverlayFragment overlay;
    RecordingSite site;
    ScriptedCallback values;
    RecordingSurface surface;
    PrintRun run{surface, {0, 0, kPageWidth, kPageHeight}, Texts(), nullptr};
    std::vector<std::int32_t> heights;
};

// A row of `n` cells of `chars` characters each (188 dots wide with its padding for 36).
std::string Row(const std::string& first, int n, int chars = 36, const std::string& flags = "WH") {
    std::string row = first;
    for (int i = 0; i < n; ++i) row += "|{" + flags + "}" + std::string(static_cast<std::size_t>(chars), 'a' + i % 26);
    return row;
}

TEST(PrintSheet, AWideSheetRepeatsItsFixedColumnAndRowOnEveryPage) {
    // No. is 23 dots wide, each other column 188: five fit beside it in 1000.
    Printing p("(FixedRows=1)(FixedCols=1)", {Row("{WH}No.", 12, 36), Row("{WH}1", 12, 36)});
    const std::int32_t pages = p.Print();
    ASSERT_EQ(pages, 3);
    ASSERT_EQ(p.surface.log->pages.size(), 3u);
    const std::vector<std::string> firstColumn = {std::string(36, 'a'), std::string(36, 'f'), std::string(36, 'k')};
    for (std::size_t page = 0; page < 3; ++page) {
        SCOPED_TRACE(page);
        const testsupport::RecordedPage& recorded = p.surface.log->pages[page];
        // The fixed cells sit in the content's corner; the page's first column follows them.
        const testsupport::DrawnText* no = recorded.Find("No.");
        ASSERT_NE(no, nullptr);
        EXPECT_EQ(no->x, kContent.left + 4);
        EXPECT_EQ(no->y, kContent.top + 1);
        const testsupport::DrawnText* first = recorded.Find(firstColumn[page]);
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(first->x, kContent.left + 23 + 4);
    }
    EXPECT_EQ(ColumnBlocks(*p.Build(-10), kContent.Width()),
              (std::vector<PrintBlock>{{1, 5}, {6, 5}, {11, 2}}));
}

TEST(PrintSheet, AHeadingSpanIsNeverCutBetweenPages) {
    // Three headings of three columns each over nine columns of 188 dots: five would fit a
    // page, but a page may only begin where a heading begins.
    std::string heading = "{WH}No.";
    for (const char* name : {"First", "Second", "Third"}) heading += std::string("|{H}") + name + "|{+}|{+}";
    Printing p("(FixedRows=1)(FixedCols=1)", {heading, Row("{WH}1", 9, 36)});
    const std::unique_ptr<cuiSheet> sheet = p.Build(-10);
    EXPECT_EQ(ColumnBlocks(*sheet, kContent.Width()), (std::vector<PrintBlock>{{1, 3}, {4, 3}, {7, 3}}));
    ASSERT_EQ(p.Print(), 3);
    for (std::size_t page = 0; page < 3; ++page) {
        const char* name = page == 0 ? "First" : page == 1 ? "Second" : "Third";
        const testsupport::DrawnText* shown = p.surface.log->pages[page].Find(name);
        ASSERT_NE(shown, nullptr) << page;
        EXPECT_EQ(shown->x, kContent.left + 23 + 4) << "the heading starts the page";
    }
    // A heading wider than a page is still printed, one column at least per page.
    EXPECT_EQ(ColumnBlocks(*sheet, 300), (std::vector<PrintBlock>{{1, 1}, {2, 1}, {3, 1}, {4, 1}, {5, 1}, {6, 1},
                                                                 {7, 1}, {8, 1}, {9, 1}}));
}

TEST(PrintSheet, RowBlocksRepeatTheFixedRowsAndTakeAtLeastOneRow) {
    // Rows of 12 dots under a heading of 12: 62 rows fit 756 dots beside it.
    std::vector<std::string> rows{"{WH}No.|{WH}Name"};
    for (int i = 0; i < 130; ++i) rows.push_back("{WH}" + std::to_string(i + 1) + "|{WH}x");
    Printing p("(FixedRows=1)", rows);
    const std::unique_ptr<cuiSheet> sheet = p.Build(-10);
    EXPECT_EQ(RowBlocks(*sheet, kContent.Height()), (std::vector<PrintBlock>{{1, 62}, {63, 62}, {125, 6}}));
    EXPECT_EQ(RowBlocks(*sheet, 5).front(), (PrintBlock{1, 1}));
    ASSERT_EQ(p.Print(), 3);
    for (const testsupport::RecordedPage& page : p.surface.log->pages) EXPECT_NE(page.Find("No."), nullptr);
    EXPECT_NE(p.surface.log->pages[1].Find("63"), nullptr);
}

TEST(PrintSheet, ARowTallerThanThePageIsPrintedAfterThreeReductionsAndTheSmallerFontStays) {
    // 100 lines in one row; the device draws no line under 9 dots, so the row never fits.
    std::string tall = "{H}";
    for (int i = 0; i < 100; ++i) tall += (i ? "\\n" : "") + std::string("line");
    Printing p("", {tall, "{WH}after"}, 9);
    ASSERT_EQ(p.Print(), 2);
    // 10 -> 7 (756/1002), -> 5 and -> 4 (756/902): three rounds, then the page as it is.
    EXPECT_EQ(p.heights, (std::vector<std::int32_t>{-10, -7, -5, -4}));
    // The next page keeps the smaller font without measuring again.
    const testsupport::DrawnText* after = p.surface.log->pages[1].Find("after");
    ASSERT_NE(after, nullptr);
    EXPECT_EQ(after->fontHeight, -4);
}

TEST(PrintSheet, APageThatFitsKeepsItsFont) {
    Printing p("", {"{WH}small"});
    ASSERT_EQ(p.Print(), 1);
    EXPECT_EQ(p.heights, (std::vector<std::int32_t>{-10}));
}

TEST(PrintSheet, CancelStopsBeforeTheNextPage) {
    std::vector<std::string> rows;
    for (int i = 0; i < 200; ++i) rows.push_back("{WH}" + std::to_string(i));
    Printing p("", rows);
    int asked = 0;
    EXPECT_EQ(p.Print([&] { return ++asked > 1; }), 1);
    EXPECT_EQ(p.surface.log->pages.size(), 1u);
    EXPECT_EQ(p.run.pages, 1);
}

TEST(PrintSheet, ASheetLeftOutOfPrintingDrawsNothing) {
    Printing p("(NoPrint)", {"{WH}hidden"});
    EXPECT_EQ(p.Print(), 0);
    EXPECT_TRUE(p.surface.log->pages.empty());
    EXPECT_FALSE(p.run.pagePrinted);
}

TEST(PrintSheet, EveryPageIsFramedAndLaterPagesStartNewSheetsOfPaper) {
    Printing p("(TitleString=Channels)", {"{WH}one"});
    ASSERT_EQ(p.Print(), 1);
    ASSERT_EQ(p.Print(), 1);  // a second sheet of the same job
    ASSERT_EQ(p.surface.log->pages.size(), 2u);
    for (const testsupport::RecordedPage& page : p.surface.log->pages) {
        const testsupport::DrawnText* title = page.Find("Channels");
        ASSERT_NE(title, nullptr);
        EXPECT_EQ(title->x, 0);
        EXPECT_EQ(title->y, 0);
        EXPECT_EQ(title->fontHeight, -10);
        const testsupport::DrawnText* right = page.Find("Program 1.0");
        ASSERT_NE(right, nullptr);
        EXPECT_EQ(right->x, kPageWidth - 1 - 11 * 5);
        EXPECT_EQ(right->y, 0);
        const testsupport::DrawnText* footer = page.Find("Maker");
        ASSERT_NE(footer, nullptr);
        EXPECT_EQ(footer->x, kPageWidth - 1 - 5 * 5);
        EXPECT_EQ(footer->y, kPageHeight - 10 - 1);
        // The two bars: f + t to f + 2t from the top, f + 2t to f + t from the bottom.
        const auto bar = [&](const PrintRect& r) {
            return std::any_of(page.fills.begin(), page.fills.end(),
                               [&](const auto& fill) { return fill.first == r && fill.second == 0x000000; });
        };
        EXPECT_TRUE(bar({0, 12, kPageWidth, 14}));
        EXPECT_TRUE(bar({0, kPageHeight - 14, kPageWidth, kPageHeight - 12}));
        // Cells print black on white, headings white on grey.
        const testsupport::DrawnText* cell = page.Find("one");
        ASSERT_NE(cell, nullptr);
        EXPECT_EQ(cell->colour, 0x000000u);
        EXPECT_EQ(cell->y, kContent.top + 1);
    }
}

TEST(PrintSheet, MarksPrintAsShapes) {
    Printing p("", {"{WH(%CT_Null.CL_Dummy)}value"});
    p.values.answer = [](cmcCellCapsule& r) {
        r.displayText = "value";
        r.markFlags |= kMarkFlagError;
        return CellResult::None;
    };
    ASSERT_EQ(p.Print(), 1);
    EXPECT_EQ(p.surface.log->pages[0].polygons, 2);  // the two bars of a cross
}

}  // namespace
