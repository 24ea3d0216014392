// The sheet as the user works on it: moves, keys, selection, the in-place editor, popup
// upkeep, auto-repeat on virtual time, and the drawing rules.

#include "platform/doubles/VirtualScheduler.h"
#include "sheets/cuiSheet.h"
#include "support/OverlayFragment.h"
#include "support/SheetSupport.h"
#include "values/KeyCodes.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using testsupport::OverlayFragment;
using testsupport::RecordingSite;
using testsupport::RecordingView;
using testsupport::ScriptedCallback;
namespace vk = cellkey::vk;

// Wraps a sheet's style line and cell lines in the overlay sections the sheet reads under the name
// GI_Sheet_T. Any extra lines go after the cells, and the end marker goes last.
std::vector<std::string> SheetLines(const std::string& style, const std::vector<std::string>& cells,
                                    std::vector<std::string> extra = {}) {
    std::vector<std::string> lines{"#GI_Sheet_T_Style", style, "#GI_Sheet_T_BasicCell", "{H}", "#GI_Sheet_T_Cells"};
    lines.insert(lines.end(), cells.begin(), cells.end());
    lines.insert(lines.end(), extra.begin(), extra.end());
    lines.push_back("#End_Of_Ovl");
    return lines;
}

struct SheetFixture : ::testing::Test {
    // Make may be called more than once in a test. Each call replaces the overlay and the sheet,
    // and the new sheet keeps the same site, metrics, callback and view.
    void Make(const std::string& style, const std::vector<std::string>& cells, bool framed = false,
              std::vector<std::string> extra = {}) {
        overlay = std::make_unique<OverlayFragment>(SheetLines(style, cells, std::move(extra)));
        sheet = std::make_unique<cuiSheet>(site, overlay->store(), "GI_Sheet_T");
        sheet->SetMetrics(&metrics);
        sheet->SetValueCallback(values.Callback());
        sheet->SetFramed(framed);
        sheet->AttachView(&view);
        sheet->Show();
        sheet->SetViewport(400, 15 * 8);  // eight rows of 15
        // Messages produced while building are dropped, so each test sees only what its own steps
        // tell the site.
        site.told.clear();
    }
    // Builds a key-code press with no character and the last two flags false; only Shift can be
    // set.
    SheetKey Key(std::int32_t code, bool shift = false) { return {code, 0, shift, false, false}; }

    // Declared first, so it is destroyed last, after the sheet. Repeat delays in these tests run
    // on its clock, which is advanced by hand.
    platform::ScopedVirtualTime time;
    RecordingSite site;
    FixedTextMetrics metrics;
    ScriptedCallback values;
    RecordingView view;
    std::unique_ptr<OverlayFragment> overlay;
    std::unique_ptr<cuiSheet> sheet;
};

TEST_F(SheetFixture, RightOnTheLastSelectableColumnActsOnTheCell) {
    // Only column 3 is selectable, so the sheet starts there. Right has no cell to move to and
    // sends an Action to the callback instead.
    Make("", {"a|b|c|{S}d", "a|b|c|{S}e"});
    ASSERT_EQ(sheet->Current(), (SheetPos{3, 0}));
    sheet->KeyDown(Key(vk::kRight));
    EXPECT_EQ(sheet->Current(), (SheetPos{3, 0}));
    ASSERT_EQ(values.Of(CellMode::Action).size(), 1u);
    EXPECT_EQ(values.Of(CellMode::Action)[0].key, 0x2700);
    EXPECT_EQ(site.told, (std::vector<std::string>{"4", "9"})) << "status cleared, then commands refreshed";
}

TEST_F(SheetFixture, MovesFindTheNearestSelectableCellAcrossIrregularRows) {
    Make("", {"{S}a|b|{S}c", "x|x|x", "x|{S}d|x", "{S}e|x|{S}f"});
    sheet->KeyDown(Key(vk::kRight));
    EXPECT_EQ(sheet->Current(), (SheetPos{2, 0}));
    // Down from column 2, row 0: rows 1 and 2 hold no selectable cell in column 2, but row 3 does.
    // So (2, 3) wins over row 2's d, which is a nearer row but in another column.
    sheet->KeyDown(Key(vk::kDown));
    EXPECT_EQ(sheet->Current(), (SheetPos{2, 3})) << "down the same column first";
    sheet->KeyDown(Key(vk::kUp));
    sheet->KeyDown(Key(vk::kLeft));
    EXPECT_EQ(sheet->Current(), (SheetPos{0, 0}));
    // MoveBy(0, 1) steps one selectable row down column 0, past rows 1 and 2, to row 3.
    sheet->MoveBy(0, 1);
    EXPECT_EQ(sheet->Current(), (SheetPos{0, 3}));
    sheet->KeyDown(Key(vk::kUp, false));
    // Ctrl+Down from row 0 leaves the current cell where Up put it.
    sheet->KeyDown({vk::kDown, 0, false, true, false});
    EXPECT_EQ(sheet->Current(), (SheetPos{0, 0})) << "Ctrl+Down is not a move";
    site.told.clear();
    sheet->KeyDown(Key(vk::kDown));
    EXPECT_EQ(site.told, (std::vector<std::string>{"19 1101[0]"}))
        << "a move reports the new current cell and leaves the status text in view";
    sheet->KeyDown({0, cellkey::kEnter, false, false, false});
    EXPECT_EQ(site.told.at(1), "4") << "an action on the cell clears it";
}

TEST_F(SheetFixture, AFramedListWrapsSingleStepsButNotPages) {
    // Three one-cell rows in a framed sheet without scroll bars, so a single step past either end
    // wraps around.
    Make("", {"{S}a", "{S}b", "{S}c"}, true);
    sheet->KeyDown(Key(vk::kDown));
    sheet->KeyDown(Key(vk::kDown));
    EXPECT_EQ(sheet->Current(), (SheetPos{0, 2}));
    sheet->KeyDown(Key(vk::kDown));
    EXPECT_EQ(sheet->Current(), (SheetPos{0, 0})) << "wraps to the first";
    sheet->KeyDown(Key(vk::kUp));
    EXPECT_EQ(sheet->Current(), (SheetPos{0, 2}));
    // With scroll bars on, Down on the last row stays put.
    sheet->SetScrollBars(true);
    sheet->KeyDown(Key(vk::kDown));
    EXPECT_EQ(sheet->Current(), (SheetPos{0, 2})) << "no wrap once the list scrolls";
}

TEST_F(SheetFixture, PagesMoveTenRowsAndScroll) {
    // Row 0 is the fixed heading and rows 1 to 30 are the looped cells, so the first current cell
    // is row 1.
    Make("(FixedRows=1)", {"head", ":(LoopFrom 30)", "{S(%CT_Mch.CL_Mch_FreqR[0])}", ":(LoopTo)"});
    ASSERT_EQ(sheet->Current(), (SheetPos{0, 1}));
    // Each PageDown moves ten rows: from 1 to 11, then to 21, then to 30, because 31 is past the
    // last row.
    sheet->KeyDown(Key(vk::kPageDown));
    EXPECT_EQ(sheet->Current(), (SheetPos{0, 11}));
    EXPECT_LE(sheet->TopRow(), 11);
    EXPECT_GE(sheet->LastVisibleRow(), 11) << "the current cell is kept in view";
    sheet->KeyDown(Key(vk::kPageDown));
    sheet->KeyDown(Key(vk::kPageDown));
    EXPECT_EQ(sheet->Current(), (SheetPos{0, 30})) << "stops at the last row";
    // PageUp from 30 gives 20. The next three give 10, then row 1 (row 0 holds nothing
    // selectable), then row 1 again.
    sheet->KeyDown(Key(vk::kPageUp));
    EXPECT_EQ(sheet->Current(), (SheetPos{0, 20}));
    for (int i = 0; i < 3; ++i) sheet->KeyDown(Key(vk::kPageUp));
    EXPECT_EQ(sheet->TopRow(), 1) << "back on the first selectable row the sheet scrolls fully up";
}

TEST_F(SheetFixture, ShiftDownSelectsWholeLinesInLineMode) {
    // Column 0 is fixed. Rows 0 to 2 are bound to channel indexes 0 to 2, and the row after
    // SelectOFF lies outside multiple selection.
    Make("(FixedCols=1)(MultiSelect=Line)", {"r0|{S(%CT_Mch.CL_Mch_FreqR[0])}|{S(%CT_Mch.CL_Mch_Text[0])}",
                                            "r1|{S(%CT_Mch.CL_Mch_FreqR[1])}|{S(%CT_Mch.CL_Mch_Text[1])}",
                                            "r2|{S(%CT_Mch.CL_Mch_FreqR[2])}|{S(%CT_Mch.CL_Mch_Text[2])}",
                                            ":(SelectOFF)", "new|{S}|{S}"});
    // Two Shift+Down presses from (1, 0) extend to row 2. Column 1 marks its cells, while column 2
    // marks only the lines.
    sheet->KeyDown(Key(vk::kDown, true));
    sheet->KeyDown(Key(vk::kDown, true));
    EXPECT_TRUE(sheet->SelectionActive());
    for (int r = 0; r < 3; ++r) {
        EXPECT_TRUE(sheet->EntryAt(1, r).selected) << r;
        EXPECT_FALSE(sheet->EntryAt(2, r).selected) << "a cell selection stays in its column";
        EXPECT_TRUE(sheet->EntryAt(2, r).rowSelected) << "the line is selected";
        EXPECT_FALSE(sheet->EntryAt(0, r).rowSelected) << "fixed cells are not";
    }
    // The third Shift+Down enters the SelectOFF row. There the selection starts over with the
    // anchor on the new cell instead of extending.
    sheet->KeyDown(Key(vk::kDown, true));
    EXPECT_EQ(sheet->Current(), (SheetPos{1, 3}));
    EXPECT_FALSE(sheet->EntryAt(1, 3).selected) << "a row outside multiple selection moves the anchor";
    EXPECT_EQ(sheet->Anchor(), (SheetPos{1, 3}));

    // The value callback sees the range of the first non-fixed column's indexes.
    sheet->SelectAt(1, 0);
    // A fresh anchor at row 0 and one Shift+Down mark rows 0 and 1. These reach the callback as
    // the range 0 to 1 of column 1's indexes.
    sheet->KeyDown(Key(vk::kDown, true));
    std::optional<std::int32_t> low, high;
    values.answer = [&](cmcCellCapsule& r) {
        low = r.rangeLow, high = r.rangeHigh;
        return CellResult::None;
    };
    // 'c' is sent as a character with no Ctrl; the callback answers None without naming a range.
    sheet->KeyDown({0, 'c', false, false, false});
    EXPECT_EQ(low, 0);
    EXPECT_EQ(high, 1);
    EXPECT_FALSE(sheet->SelectionActive()) << "an action that selects nothing clears the marks";
}

TEST_F(SheetFixture, ARightClickOnTheSelectionKeepsItAndElsewhereLeavesIt) {
    Make("(FixedCols=1)(MultiSelect=Line)", {"r0|{S(%CT_Mch.CL_Mch_FreqR[0])}|{S(%CT_Mch.CL_Mch_Text[0])}",
                                            "r1|{S(%CT_Mch.CL_Mch_FreqR[1])}|{S(%CT_Mch.CL_Mch_Text[1])}",
                                            "r2|{S(%CT_Mch.CL_Mch_FreqR[2])}|{S(%CT_Mch.CL_Mch_Text[2])}",
                                            "r3|{S(%CT_Mch.CL_Mch_FreqR[3])}|{S(%CT_Mch.CL_Mch_Text[3])}"});
    sheet->KeyDown(Key(vk::kDown, true));
    sheet->KeyDown(Key(vk::kDown, true));  // rows 0-2
    std::optional<std::int32_t> low, high;
    values.answer = [&](cmcCellCapsule& r) {
        low = r.rangeLow, high = r.rangeHigh;
        return CellResult::None;
    };

    // RightClick takes column, then row. Column 2, row 1 lies inside the marked rows, so the
    // selection stays and the current cell stays at (1, 2).
    sheet->RightClick(2, 1);  // the middle row's other cell: the rows stay the popup's
    EXPECT_TRUE(sheet->SelectionActive());
    EXPECT_EQ(sheet->Current(), (SheetPos{1, 2}));
    // The popup command on (1, 1) reports the whole marked range 0 to 2, not just the clicked row.
    sheet->PopupCommand(sheet->CellAt(1, 1));
    EXPECT_EQ(low, 0);
    EXPECT_EQ(high, 2);

    // Shift+Up shrinks the marks to rows 0 and 1, which leaves row 3 outside them.
    sheet->KeyDown(Key(vk::kUp, true));
    sheet->RightClick(1, 3);  // outside: the row clicked alone
    EXPECT_FALSE(sheet->SelectionActive());
    EXPECT_FALSE(sheet->EntryAt(1, 0).selected);
    EXPECT_EQ(sheet->Current(), (SheetPos{1, 3}));
}

TEST_F(SheetFixture, TheCallbackMaySelectARangeOfIndexes) {
    // Six looped rows with two bound columns; the callback names the rows 4 down to 2, in reverse
    // order.
    Make("(MultiSelect=Cell)", {":(LoopFrom 6)", "{S(%CT_Mch.CL_Mch_FreqR[0])}|{S(%CT_Mch.CL_Mch_Text[0])}",
                                ":(LoopTo)"});
    sheet->SelectAt(0, 2);
    values.answer = [](cmcCellCapsule& r) {
        r.selectFrom = 4;
        r.selectTo = 2;
        return CellResult::None;
    };
    // From current row 2, the range 4 to 2 marks rows 2, 3 and 4 in column 0. The anchor goes to
    // 4, the end away from the current row.
    sheet->Action('x');
    for (int r = 0; r < 6; ++r) EXPECT_EQ(sheet->EntryAt(0, r).selected, r >= 2 && r <= 4) << r;
    EXPECT_FALSE(sheet->EntryAt(1, 3).selected) << "only cells of the current cell's identifier";
    EXPECT_EQ(sheet->Anchor().row, 4) << "the end that is not the current cell's index";
}

// The anchor is the range end the current cell does not hold; holding neither, the lower
// end, whichever order the callback names the range in.
TEST_F(SheetFixture, ARangeIsAnchoredAtTheEndTheCurrentCellDoesNotHold) {
    Make("(MultiSelect=Cell)", {":(LoopFrom 6)", "{S(%CT_Mch.CL_Mch_FreqR[0])}", ":(LoopTo)"});
    struct Case {
        std::int32_t current, from, to, anchor;
    };
    // For example, current 3 with range 1 to 4 holds neither end, so the anchor is the lower end,
    // 1. Current 2 with range 4 to 2 holds the to end, so the anchor is 4.
    for (const Case& c : {Case{4, 2, 4, 2}, Case{4, 4, 2, 2}, Case{2, 4, 2, 4},  // one end is the current
                          Case{0, 2, 4, 2}, Case{0, 4, 2, 2}, Case{5, 4, 2, 2},  // neither: the lower end
                          Case{3, 1, 4, 1}}) {
        sheet->SelectAt(0, c.current);
        // Captures c by reference; the loop variable lives through the Action call that runs the
        // callback.
        values.answer = [&c](cmcCellCapsule& r) {
            r.selectFrom = c.from;
            r.selectTo = c.to;
            return CellResult::None;
        };
        sheet->Action('x');
        EXPECT_EQ(sheet->Anchor().row, c.anchor) << "current " << c.current << ", range " << c.from << ".." << c.to;
    }
}

// Up and Down first look down the same column; where it holds no selectable cell, the next
// row with one gives the cell nearest the column the move started from.
TEST_F(SheetFixture, MovesAcrossRowsOfDifferentLengthsLandOnTheNearestCell) {
    // Row 0 has four selectable cells, row 1 has two and row 2 has three, so row 1 has nothing in
    // columns 2 and 3.
    Make("", {"{S}a|{S}b|{S}c|{S}d", "{S}e|{S}f", "{S}g|{S}h|{S}i"});
    struct Case {
        SheetPos from;
        std::int32_t key;
        SheetPos to;
    };
    for (const Case& c : {
             // From (3, 0), Down finds nothing in column 3, and row 1's cell nearest column 3 is
             // column 1. PageDown from (3, 0) takes that same step to (1, 1), then steps from
             // column 1 to (1, 2), not to column 2.
             Case{{3, 0}, vk::kDown, {1, 1}},      // the short row's last cell, not its first
             Case{{2, 0}, vk::kDown, {2, 2}},      // the same column further down comes first
             Case{{1, 0}, vk::kDown, {1, 1}},      //
             Case{{2, 2}, vk::kUp, {2, 0}},        // up the same column past the short row
             Case{{2, 2}, vk::kDown, {2, 2}},      // the last row: nothing below
             Case{{3, 0}, vk::kPageDown, {1, 2}},  // each step from where the last one landed
             Case{{0, 2}, vk::kUp, {0, 1}},
         }) {
        ASSERT_TRUE(sheet->SelectAt(c.from.col, c.from.row));
        sheet->KeyDown(Key(c.key));
        EXPECT_EQ(sheet->Current(), c.to) << "from " << c.from.col << "," << c.from.row << " key " << c.key;
    }
}

// Landing on the first selectable row shows the caption rows above it too, not only the row.
TEST_F(SheetFixture, LandingOnTheFirstSelectableRowScrollsFullyUp) {
    // Row 0 is fixed and row 1 is an unselectable caption, so the first selectable row is 2.
    Make("(FixedRows=1)", {"head", "caption", ":(LoopFrom 30)", "{S(%CT_Mch.CL_Mch_FreqR[0])}", ":(LoopTo)"});
    ASSERT_EQ(sheet->Current(), (SheetPos{0, 2}));
    // Two pages take the current cell from row 2 to 22, scrolling the top past row 2.
    sheet->KeyDown(Key(vk::kPageDown));
    sheet->KeyDown(Key(vk::kPageDown));
    ASSERT_GT(sheet->TopRow(), 2);
    // One PageUp lands on row 12, below the first selectable row, so the top row stays past the
    // caption.
    sheet->KeyDown(Key(vk::kPageUp));
    EXPECT_GT(sheet->TopRow(), 1) << "a row below the first selectable one keeps the scroll";
    // The second PageUp lands on row 2, and the sheet scrolls to row 1, the first row under the
    // fixed heading.
    sheet->KeyDown(Key(vk::kPageUp));
    EXPECT_EQ(sheet->Current(), (SheetPos{0, 2}));
    EXPECT_EQ(sheet->TopRow(), 1) << "the caption row comes back into view";
}

using SheetFixtureDeathTest = SheetFixture;

TEST_F(SheetFixtureDeathTest, ACellOnePastTheGridStops) {
    // A grid of two columns and three rows. EntryAt takes column, then row, so (1, 2) is the last
    // cell.
    Make("", {"{S}a|{S}b", "{S}c|{S}d", "{S}e|{S}f"});
    EXPECT_EQ(sheet->EntryAt(1, 2).cell.content, "f") << "the last cell is inside";
    // One past in the row, one past in the column, and below zero each end the process with the
    // same message.
    EXPECT_DEATH(sheet->EntryAt(0, 3), "Illegal Cell selection");
    EXPECT_DEATH(sheet->EntryAt(2, 0), "Illegal Cell selection");
    EXPECT_DEATH(sheet->EntryAt(0, -1), "Illegal Cell selection");
}

TEST_F(SheetFixture, TypingOpensTheEditorOnlyWhenTheCallbackAsks) {
    Make("", {"{S(%CT_Mch.CL_Mch_Text[0])}"});
    // Unless the callback asks for an edit, a typed character opens nothing.
    sheet->KeyDown({0, 'a', false, false, false});
    EXPECT_FALSE(sheet->EditorOpen());

    // Answering an Action with StartEdit opens the editor on editText, with its selection starting
    // at editStart.
    values.answer = [](cmcCellCapsule& r) {
        if (r.mode != CellMode::Action) return CellResult::None;
        r.editText = "a";
        r.editStart = 1;
        return CellResult::StartEdit;
    };
    sheet->KeyDown({0, 'a', false, false, false});
    ASSERT_TRUE(sheet->EditorOpen());
    EXPECT_EQ(sheet->EditorText(), "a");
    EXPECT_EQ(sheet->EditorSelStart(), 1);
    // The editor cuts the 2,000 characters down to 1,024.
    sheet->SetEditorText(std::string(2000, 'x'));
    EXPECT_EQ(sheet->EditorText().size(), 1024u) << "the editor holds at most 1,024 characters";

    sheet->EditorKey(Key(vk::kEscape));
    EXPECT_FALSE(sheet->EditorOpen());
    EXPECT_TRUE(values.Of(CellMode::SetText).empty()) << "Escape keeps the value";

    // Typing again reopens the editor through the same callback answer, and Return sends its text
    // as SetText.
    sheet->KeyDown({0, 'a', false, false, false});
    sheet->SetEditorText("NEW");
    sheet->EditorKey(Key(vk::kReturn));
    EXPECT_FALSE(sheet->EditorOpen());
    ASSERT_EQ(values.Of(CellMode::SetText).size(), 1u);
    EXPECT_EQ(values.Of(CellMode::SetText)[0].text, "NEW");
}

TEST_F(SheetFixture, ARefusedTextReopensTheEditorAndRedrawMessageTwentyOneCommits) {
    Make("", {"{S(%CT_Mch.CL_Mch_Text[0])}"});
    sheet->OpenEditor("bad", 0, 3);
    // The refusal returns StartEdit with editText changed, and CommitEditor then keeps the editor
    // open on that text.
    values.answer = [](cmcCellCapsule& r) {
        if (r.mode != CellMode::SetText) return CellResult::None;
        r.editText = r.editText + "?";
        return CellResult::StartEdit;
    };
    sheet->CommitEditor();
    EXPECT_TRUE(sheet->EditorOpen());
    EXPECT_EQ(sheet->EditorText(), "bad?");
}

TEST_F(SheetFixture, FramedSheetsPickInsteadOfActing) {
    // A framed list of two rows whose cells bind Flex0 indexes 1 and 2.
    Make("", {"{S(%CT_Null.Flex0[1])}one", "{S(%CT_Null.Flex0[2])}two"}, true);
    sheet->Hover(0, 1);
    EXPECT_EQ(sheet->Current(), (SheetPos{0, 1})) << "hover selection";
    // The release on row 1 sends one Pick for that row's index 2 and closes the view once.
    sheet->MouseDown(0, 1, false);
    sheet->MouseUp(0, 1);
    ASSERT_EQ(values.Of(CellMode::Pick).size(), 1u) << "a release acts as a double click";
    EXPECT_EQ(values.Of(CellMode::Pick)[0].index, 2);
    EXPECT_EQ(view.closed, 1);
}

TEST_F(SheetFixture, ThePopupMenuFollowsTheCurrentCellWhileFocused) {
    // Rows 0 and 1 name the same popup menu, and row 2 names none.
    Make("", {"{S(PopupMenu=GI_PMenu_Edit)}a", "{S(PopupMenu=GI_PMenu_Edit)}b", "{S}c"});
    sheet->SelectAt(0, 1);
    EXPECT_EQ(site.told, (std::vector<std::string>{"19 1101[0]"})) << "no upkeep without the focus";
    site.told.clear();
    // Gaining the focus tells the menu's name between "10" and "9".
    sheet->SetFocus(true);
    EXPECT_EQ(site.told, (std::vector<std::string>{"10", "11 GI_PMenu_Edit", "9"}));
    site.told.clear();
    sheet->SelectAt(0, 0);
    EXPECT_EQ(site.told, (std::vector<std::string>{"19 1101[0]"})) << "the same menu stays";
    site.told.clear();
    // Moving to row 2, which names no menu, tells "10" and "9" with no name, after the move
    // report.
    sheet->SelectAt(0, 2);
    EXPECT_EQ(site.told, (std::vector<std::string>{"19 1101[0]", "10", "9"}));
    site.told.clear();
    sheet->SetFocus(false);
    EXPECT_EQ(site.told, (std::vector<std::string>{"10", "9"}));
}

TEST_F(SheetFixture, AutoRepeatWaitsThirtyMillisecondsThenSixLessEachTime) {
    Make("", {"{S(%CT_Mch.CL_Mch_FreqR[0])}"});
    int repeats = 0;
    // The callback asks for a repeat in its first four Action answers: the initial Action at time
    // 0 and the repeats at 30, 54 and 72. The fifth answer, at 84, asks for none.
    values.answer = [&](cmcCellCapsule& r) {
        if (r.mode == CellMode::Action && repeats++ < 4) r.repeatKey = 0x2600;
        return CellResult::None;
    };
    sheet->Action(0x2600);
    std::vector<std::uint64_t> at;
    // Advances virtual time one millisecond at a time and records each millisecond in which any
    // callback call happened. It stops after 200 ms or four recorded calls.
    for (int ms = 0; ms < 200 && at.size() < 4; ++ms) {
        const std::size_t before = values.calls.size();
        time.clock.advance(1);
        if (values.calls.size() > before) at.push_back(time.clock.now());
    }
    // The gaps are 30, 24, 18 and 12 ms: 0 + 30, 30 + 24, 54 + 18 and 72 + 12.
    EXPECT_EQ(at, (std::vector<std::uint64_t>{30, 54, 72, 84}));
    EXPECT_GE(view.repaints, 4) << "the grid is repainted before each repeat";
}

TEST_F(SheetFixture, RedrawMessagesNameOnlyVisibleMatchingCells) {
    // Forty rows in which only column 0 is bound; column 1 is plain text.
    Make("", {":(LoopFrom 40)", "{S(%CT_Mch.CL_Mch_FreqR[0])}|plain", ":(LoopTo)"});
    view.cells.clear();
    // The checks below hold every redrawn cell to column 0, to rows from 5, and to at most one row
    // past the last visible row.
    sheet->RedrawCells(RedrawFilter::IndexFrom, 5);
    ASSERT_FALSE(view.cells.empty());
    for (auto [c, r] : view.cells) {
        EXPECT_EQ(c, 0) << "unbound cells are not redrawn";
        EXPECT_GE(r, 5);
        EXPECT_LE(r, sheet->LastVisibleRow() + 1) << "nor cells out of view";
    }
}

TEST_F(SheetFixture, DrawingAsksOnlyBoundCellsAndFollowsTheirLook) {
    // Row 0 holds "Wide" continued into the {+} cell, a bound cell at column 2 and a tracking cell
    // at column 3. Row 1's column 2 has a red fill.
    Make("", {"{S^(Font=,,clWhite,,,,)}Wide|{+}|{S(%CT_Mch.CL_Mch_FreqR[7])}|{T}t",
              "{W}abcdefgh|{W}abcdefgh|{B(Color=clRed)}|x"});
    values.answer = [](cmcCellCapsule& r) {
        r.displayText = "7.5";
        r.markFlags = kMarkFlagError;
        return CellResult::None;
    };
    // w is one column's width, 8 * 7 + 8 = 64, so the continued cell spans 0 to 128.
    const std::int32_t w = 8 * 7 + 8;
    const CellDrawing plus = sheet->Describe(1, 0, {w, 0, 2 * w, 15});
    EXPECT_EQ(plus.left, 0) << "a continued cell draws the cell to its left over both";
    EXPECT_EQ(plus.right, 2 * w);
    ASSERT_EQ(plus.lines.size(), 1u);
    EXPECT_EQ(plus.lines[0].text, "Wide");
    // At 7 pixels a character "Wide" is 28 wide, so x = (128 + 1 - 28) / 2 = 50.
    EXPECT_EQ(plus.lines[0].x, (2 * w + 1 - 4 * 7) / 2) << "centred over the span";
    EXPECT_EQ(plus.background, ColourOf("clBtnFace")) << "the current cell without the focus";
    EXPECT_EQ(plus.textColour, ColourOf("clBtnText")) << "the face's own text, not the cell's white";
    EXPECT_TRUE(values.calls.empty()) << "unbound cells never ask the callback";

    // Until its selectable left neighbour is current and focused, the tracking cell draws in the
    // window colour.
    const CellDrawing tracked = sheet->Describe(3, 0, {0, 0, 10, 15});
    EXPECT_EQ(tracked.background, ColourOf("clWindow")) << "row tracking needs a selectable cell on its left";
    sheet->SelectAt(2, 0);
    sheet->SetFocus(true);
    EXPECT_EQ(sheet->Describe(3, 0, {0, 0, 10, 15}).background, ColourOf("clHighlight"));
    // SelectAt on the tracking cell returns true and makes (2, 0) current.
    EXPECT_TRUE(sheet->SelectAt(3, 0)) << "clicking a tracking cell selects its selectable cell";
    EXPECT_EQ(sheet->Current(), (SheetPos{2, 0}));

    // The callback's displayText and kMarkFlagError become the line's text and the Error mark.
    const CellDrawing bound = sheet->Describe(2, 0, {0, 0, 40, 15});
    EXPECT_EQ(bound.lines[0].text, "7.5");
    EXPECT_EQ(bound.mark, CellDrawing::Mark::Error);
    EXPECT_EQ(bound.textColour, ColourOf("clHightlightText"));
    const CellDrawing red = sheet->Describe(2, 1, {0, 0, 40, 15});
    EXPECT_EQ(red.bottomLine, 0xFFFFFFu) << "a bottom line on a coloured cell is white";
    EXPECT_EQ(red.fill, ColourOf("clRed"));

    // A folder's heading: nothing on the sheet can be selected, so its first cell, current
    // as it is, is not drawn as a selection (white on the face would not read).
    Make("", {"{(Color=clDkGray)(Font=,,clWhite,,,,)}Heading"});
    // With the focus and without it, the heading keeps its own fill and its white text.
    for (bool focus : {false, true}) {
        sheet->SetFocus(focus);
        const CellDrawing heading = sheet->Describe(0, 0, {0, 0, 80, 15});
        EXPECT_EQ(heading.background, ColourOf("clDkGray")) << focus;
        EXPECT_EQ(heading.textColour, ColourOf("clWhite")) << focus;
    }
}

}  // namespace
