// Where the focus goes and what the sheet does about it, the keys the grid keeps from the
// menus' shortcuts, scrolling under an open editor, a right click on the editor, and the
// selection anchor of clicks and drags.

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

// Twenty channel rows of frequency and name in "Line" multiple selection, each cell with the
// edit popup menu, eight rows in view.
struct EditorFocus : ::testing::Test {
    // Builds the sheet from one fixed heading row over twenty looped rows, so channel index n sits
    // on row n + 1. The viewport of 15 * 8 pixels holds eight rows of 15.
    EditorFocus()
        : overlay({"#GI_Sheet_T_Style", "(FixedRows=1)(MultiSelect=Line)", "#GI_Sheet_T_BasicCell", "{H}",
                   "#GI_Sheet_T_Cells", "Frequency|Name", ":(LoopFrom 20)",
                   "{S(PopupMenu=GI_PMenu_Edit)(%CT_Mch.CL_Mch_FreqR[0])}|"
                   "{S(PopupMenu=GI_PMenu_Edit)(%CT_Mch.CL_Mch_Text[0])}",
                   ":(LoopTo)", "#End_Of_Ovl"}) {
        sheet = std::make_unique<cuiSheet>(site, overlay.store(), "GI_Sheet_T");
        sheet->SetMetrics(&metrics);
        sheet->SetValueCallback(values.Callback());
        sheet->AttachView(&view);
        sheet->Show();
        sheet->SetViewport(400, 15 * 8);
    }
    // The grid has the focus and an edit of "typed" is open on channel 2's frequency.
    void Editing() {
        // Selecting and focusing the grid first makes row 2 the current cell. The open editor then
        // belongs to that row, and a later commit is sent for that row's index.
        sheet->SelectAt(0, 2);
        sheet->FocusMoved(SheetFocus::Grid);
        sheet->OpenEditor("old", 0, 3);
        sheet->FocusMoved(SheetFocus::Editor);
        sheet->SetEditorText("typed");
        // The clears drop what opening the editor produced, so each case compares only what
        // follows its own focus move.
        site.told.clear();
        values.calls.clear();
    }
    // Collects, in call order, the texts the sheet sent to the callback as SetText, which are the
    // editor's commits.
    std::vector<std::string> Committed() {
        std::vector<std::string> texts;
        for (const auto& call : values.Of(CellMode::SetText)) texts.push_back(call.text);
        return texts;
    }

    RecordingSite site;
    FixedTextMetrics metrics;
    ScriptedCallback values;
    RecordingView view;
    OverlayFragment overlay;
    // Declared last, so it is destroyed first, while the site, metrics, callback and view it was
    // given still exist.
    std::unique_ptr<cuiSheet> sheet;
};

TEST_F(EditorFocus, TheFocusStateFollowsTheFocusAndAMenuOverTheGridIsNoLoss) {
    struct Case {
        SheetFocus to;
        bool committed, editorOpen, focused;
        std::vector<std::string> told;  // what the program hears (a commit clears the status, "4", then "9")
    };
    // Focus on the editor itself, or on a menu opened over the grid, keeps the edit open. A move
    // to the grid commits it, and a move elsewhere also loses the focus, which adds two more
    // messages after the commit's pair.
    const std::vector<Case> cases{
        {SheetFocus::Editor, false, true, true, {}},
        {SheetFocus::Menu, false, true, true, {}},
        {SheetFocus::Grid, true, false, true, {"4", "9"}},
        {SheetFocus::Elsewhere, true, false, false, {"4", "9", "10", "9"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.to));
        Editing();
        sheet->FocusMoved(c.to);
        EXPECT_EQ(Committed(), c.committed ? std::vector<std::string>{"typed"} : std::vector<std::string>{});
        EXPECT_EQ(sheet->EditorOpen(), c.editorOpen);
        EXPECT_EQ(sheet->HasFocus(), c.focused);
        EXPECT_EQ(site.told, c.told) << "the Edit menu is rebuilt only when the focus is really gone";
        EXPECT_EQ(sheet->PopupMenuName(), c.focused ? "GI_PMenu_Edit" : "");
        // Closes any editor a case left open, so the next Editing starts from a fresh edit.
        sheet->CancelEditor();
    }
}

TEST_F(EditorFocus, ACurrentCellIsDrawnFocusedOnlyWhileTheFocusIsInTheGrid) {
    sheet->SelectAt(0, 3);
    // Describe gives the drawing of column 0, row 3 in an 80 by 15 rectangle; only its background
    // is checked.
    const auto background = [&] { return sheet->Describe(0, 3, {0, 0, 80, 15}).background; };
    sheet->FocusMoved(SheetFocus::Grid);
    EXPECT_EQ(background(), ColourOf("clHighlight"));
    sheet->FocusMoved(SheetFocus::Menu);
    EXPECT_EQ(background(), ColourOf("clHighlight"));
    sheet->FocusMoved(SheetFocus::Elsewhere);
    EXPECT_EQ(background(), ColourOf("clBtnFace"));
    sheet->FocusMoved(SheetFocus::Editor);
    EXPECT_TRUE(sheet->HasFocus()) << "the editor is part of the grid";
}

TEST_F(EditorFocus, EnterBelongsToTheGridAndTheEditorBeforeAnyShortcut) {
    // Enter arrives here as a character with a zero key code, while the editor keys below are key
    // codes with no character. The sheet claims Enter on the grid even with no editor open.
    const SheetKey enterOnGrid{0, cellkey::kEnter, false, false, false};
    const SheetKey ctrlC{0, 'c', false, true, false};
    EXPECT_TRUE(sheet->ClaimsKey(enterOnGrid));
    EXPECT_FALSE(sheet->ClaimsKey(ctrlC)) << "the menus keep their other shortcuts";
    EXPECT_FALSE(sheet->ClaimsKey({vk::kReturn, 0, false, false, false})) << "no editor to take it";
    Editing();
    // Once an edit is open, Return, Escape and the four vertical moves are all claimed, so the
    // editor handles them ahead of any menu shortcut.
    for (std::int32_t key : {vk::kReturn, vk::kEscape, vk::kUp, vk::kDown, vk::kPageUp, vk::kPageDown})
        EXPECT_TRUE(sheet->ClaimsKey({key, 0, false, false, false})) << key;
}

TEST_F(EditorFocus, ScrollingWhileEditingCommitsFirst) {
    Editing();
    // Row 1 is already the top row, so this scroll changes nothing and the edit stays open and
    // uncommitted.
    sheet->ScrollTo(0, 1);
    EXPECT_TRUE(sheet->EditorOpen()) << "no move, nothing to commit";
    EXPECT_TRUE(Committed().empty());

    // Reading TopRow inside the callback proves the order: the SetText arrives while row 1 is
    // still at the top, before the scroll to row 6.
    values.answer = [&](cmcCellCapsule& r) {
        if (r.mode == CellMode::SetText) {
            EXPECT_EQ(sheet->TopRow(), 1) << "committed before the sheet moves";
        }
        return CellResult::None;
    };
    sheet->ScrollTo(0, 6);
    EXPECT_EQ(sheet->TopRow(), 6);
    EXPECT_FALSE(sheet->EditorOpen());
    ASSERT_EQ(values.Of(CellMode::SetText).size(), 1u);
    EXPECT_EQ(values.Of(CellMode::SetText)[0].text, "typed");
    // The editor was on row 2, so the commit carries index 1, not the index of a row now in view.
    EXPECT_EQ(values.Of(CellMode::SetText)[0].index, 1) << "to the channel it was typed for";

    // A refused text reopens the editor: the sheet does not move it out of view.
    sheet->OpenEditor("bad", 0, 3);
    // The callback refuses by returning StartEdit with a changed text. The scroll back to row 1 is
    // then abandoned and the top row stays 6.
    values.answer = [](cmcCellCapsule& r) {
        if (r.mode != CellMode::SetText) return CellResult::None;
        r.editText = r.editText + "?";
        return CellResult::StartEdit;
    };
    sheet->ScrollTo(0, 1);
    EXPECT_TRUE(sheet->EditorOpen());
    EXPECT_EQ(sheet->TopRow(), 6);
}

TEST_F(EditorFocus, ARightClickOnTheEditorCommitsIt) {
    Editing();
    // The right click closes the edit by committing it, not cancelling it, and the current cell
    // stays at column 0, row 2.
    sheet->EditorRightClick();
    EXPECT_FALSE(sheet->EditorOpen());
    EXPECT_EQ(Committed(), std::vector<std::string>{"typed"});
    EXPECT_EQ(sheet->Current(), (SheetPos{0, 2}));
    EXPECT_EQ(sheet->PopupMenuName(), "GI_PMenu_Edit") << "the popup to open is the cell's";
}

TEST_F(EditorFocus, OnlyShiftOrAHeldButtonExtendsFromTheAnchor) {
    sheet->FocusMoved(SheetFocus::Grid);
    const auto selectedRows = [&] {
        std::vector<int> rows;
        // Starts at row 1 because row 0 is the fixed heading; rowSelected in column 1 stands for
        // the whole line in Line mode.
        for (int r = 1; r < sheet->RowCount(); ++r)
            if (sheet->EntryAt(1, r).rowSelected) rows.push_back(r);
        return rows;
    };
    // Two plain clicks: the second re-anchors at the pressed cell, and a click alone marks no
    // line.
    sheet->MouseDown(1, 1, false);
    sheet->MouseUp(1, 1);
    sheet->MouseDown(1, 5, false);
    sheet->MouseUp(1, 5);
    EXPECT_EQ(sheet->Anchor(), (SheetPos{1, 5})) << "a plain click moves the anchor";
    EXPECT_EQ(selectedRows(), std::vector<int>{});

    // Making row 8 current first shows that the press at row 3 anchors there, not at the previous
    // current cell.
    sheet->SelectAt(1, 8);
    sheet->MouseDown(1, 3, false);
    EXPECT_EQ(sheet->Anchor(), (SheetPos{1, 3})) << "the press itself does not extend";
    // SelectAt with true stands for the drag over row 5, extending from anchor 3 so that rows 3 to
    // 5 are marked.
    sheet->SelectAt(1, 5, true);  // the drag
    sheet->MouseUp(1, 5);
    EXPECT_EQ(selectedRows(), (std::vector<int>{3, 4, 5}));

    // Shift on the press extends from the anchor still at row 3, so the marks grow to rows 3 to 7.
    sheet->MouseDown(1, 7, true);
    sheet->MouseUp(1, 7);
    EXPECT_EQ(selectedRows(), (std::vector<int>{3, 4, 5, 6, 7})) << "Shift extends from the anchor";

    sheet->SelectAt(1, 7);
    sheet->MouseDown(1, 7, false);
    EXPECT_EQ(sheet->Anchor(), (SheetPos{1, 7})) << "a press on the current cell anchors there";
}

}  // namespace
