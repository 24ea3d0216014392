// The bit-field editor: the fragment its sheet is built from, the working copy its cells
// toggle, and the ways an edit ends. The owner here is a scripted cell that opens the
// editor on Enter, as a bit-set cell does, and records what reaches it.

#include "overlay/cmcFCache.h"
#include "overlay/cmcGTex.h"
#include "platform/doubles/VirtualScheduler.h"
#include "sheets/cuiBitFieldEditor.h"
#include "sheets/cuiSheet.h"
#include "support/OverlayFragment.h"
#include "support/SheetSupport.h"
#include "values/KeyCodes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

using testsupport::OverlayFragment;
using testsupport::RecordingSite;
using testsupport::RecordingView;
using testsupport::ScriptedCallback;

constexpr CellId kFBits = CellIdOf("CL_FBits");

TEST(BitFieldFragment, APlainFieldOfThreeBitsIsTheWholeOverlayLineByLine) {
    const std::vector<std::string> expected = {
        "#GI_Sheet_FBitsR_Style",
        "(FixedCols=1)(FixedRows=1)",
        "#GI_Sheet_FBitsR_BasicCell",
        "{($Basic)(PopupMenu=GI_PMenu_NoItem)}",
        "#GI_Sheet_FBitsR_Cells",
        "",
        "|{($iChI)}1||{($iChI)}2||{($iChI)}3|",
        "",
        "|{($eWh)^(%CL_FBits[1])}9|{($iQp)}|{($eWh)^(%CL_FBits[2])}9|{($iQp)}|{($eWh)^(%CL_FBits[3])}9|",
        "",
        "",
        "#",
        "#CellModel_iChI",
        "^-WH(Color=clDkGray)(Font=,,clWhite,,,fsBold,)",
        "#CellModel_eWh",
        "S<_WHB",
        "#CellModel_iQp",
        "(%CT_Null.CL_Misc_QuarterPillar)",
        "#CellModel_Basic",
        "<-(Color=clWindow)(Font=DEFAULT_CHARSET,,clWindowText,-17,,,)(PopupMenu=GI_PMenu_Edit)",
        "#GI_PMenu_NoItem_BasicCell",
        "{($Basic)}",
        "#GI_PMenu_NoItem_Body",
        "+No item\t{(%CT_PopupMenu.CL_PMenu_NoItem)}",
        "#",
        "#GI_PMenu_Edit_BasicCell",
        "{($Basic)(%CT_PopupMenu.)}",
        "#GI_PMenu_Edit_Body",
        "+Edit...\t{(%CT_PopupMenu.CL_PMenu_Edit:Enter)}",
        "#",
        "#End_Of_Ovl",
        "",
    };
    // The whole fragment is compared, down to its trailing empty line, so any change to the layout
    // or to the cell models and popup menus it names shows up here.
    EXPECT_EQ(BitFieldFragment(1, 3, 0), expected);
}

TEST(BitFieldFragment, EachLabelStyleNamesThePositionsOfTheField) {
    struct Case {
        int style, first, last;
        std::string labels;
    };
    // Each style names positions in its own way: style 6 counts down from the field's width minus
    // one (three positions give B2 B1 B0, one gives B0), style 5 gives fewer labels than positions
    // past its last name, and style 0 or an unknown style 9 gives plain numbers.
    const Case cases[] = {
        {1, 9, 12, "|{($iChI)}9||{($iChI)}A||{($iChI)}B||{($iChI)}C|"},
        {2, 9, 11, "|{($iChI)}9||{($iChI)}0||{($iChI)}11|"},
        {3, 9, 12, "|{($iChI)}9||{($iChI)}0||{($iChI)}Z||{($iChI)}12|"},
        {4, 1, 3, "|{($iChI)}A||{($iChI)}B||{($iChI)}C|"},
        {5, 4, 7, "|{($iChI)}GSA||{($iChI)}VTG|"},  // no names past 5
        {5, 0, 1, "|{($iChI)}RMC|"},
        {6, 0, 2, "|{($iChI)}B2||{($iChI)}B1||{($iChI)}B0|"},
        {6, 5, 5, "|{($iChI)}B0|"},
        {0, 0, 1, "|{($iChI)}0||{($iChI)}1|"},
        {9, 10, 11, "|{($iChI)}10||{($iChI)}11|"},
    };
    for (const Case& c : cases) {
        const std::vector<std::string> lines = BitFieldFragment(c.first, c.last, c.style);
        ASSERT_EQ(lines.size(), 32u);
        EXPECT_EQ(lines[6], c.labels) << "style " << c.style << " " << c.first << ".." << c.last;
        // The bit row does not depend on the labels: one bit cell per position.
        std::string bits;
        // Bit cells are numbered 1..count from the field's first position and not by the position
        // itself: the field 9..12 gives CL_FBits[1] to [4]; each cell after the first follows a
        // quarter-pillar spacer.
        for (int b = 1; b <= c.last - c.first + 1; ++b)
            bits += (b > 1 ? "{($iQp)}" : "") + std::string("|{($eWh)^(%CL_FBits[") + std::to_string(b) + "])}9|";
        EXPECT_EQ(lines[8], bits) << "style " << c.style;
    }
}

// --- The editor on a sheet ---------------------------------------------------------------------

// A view that shows every bit-field editor it is asked to (or none).
struct EditorView : RecordingView {
    bool shows = true;
    cuiBitFieldEditor* shown = nullptr;
    int closed = 0;
    bool ShowBitFieldEditor(cuiBitFieldEditor& editor) override {
        // Returning false refuses the editor, and the owner then keeps none open.
        if (!shows) return false;
        shown = &editor;
        // The closer runs when the editor closes; counting its calls checks that each edit ends
        // with exactly one close.
        editor.SetCloser([this] { ++closed; });
        return true;
    }
};

struct BitFieldEditorTest : ::testing::Test {
    BitFieldEditorTest() {
        // The product overlay supplies the cell models iChI, eWh and iQp that the fragment refers
        // to.
        EXPECT_TRUE(AttachProductOverlay(product));  // the cell models the fragment names
        owner = std::make_unique<cuiSheet>(site, overlay.store(), "GI_Sheet_T");
        owner->SetValueCallback(values.Callback());
        owner->AttachView(&view);
        owner->Show();
        // Row 1 is the Bits cell, CL_Mch_Scan[0], which the editor opens for.
        owner->SelectAt(1, 1);
        // Enter opens the editor on bits 2..5 of the set, as a bit-set cell does.
        values.answer = [this](cmcCellCapsule& r) {
            if (r.mode == CellMode::Action && r.key == cellkey::kEnter)
                return r.sheet->OpenBitFieldEditor({2, 5, 0, set}) ? CellResult::PopupOpened : CellResult::None;
            return CellResult::None;
        };
    }

    cuiBitFieldEditor& Open() {
        owner->Action(cellkey::kEnter);
        // view.shown keeps the last editor shown, so if the view refused this open, Open would
        // return an earlier editor.
        EXPECT_NE(view.shown, nullptr);
        return *view.shown;
    }
    // The editor's cell of bit b (1..count).
    SheetPos BitCell(cuiBitFieldEditor& editor, std::int32_t b) {
        cuiSheet& s = editor.Sheet();
        for (std::int32_t row = 0; row < s.RowCount(); ++row)
            for (std::int32_t col = 0; col < s.ColCount(); ++col)
                if (s.CellAt(col, row).key.id == kFBits && s.CellAt(col, row).key.index == b) return {col, row};
        ADD_FAILURE() << "no cell for bit " << b;
        return {};
    }
    std::string Shown(cuiBitFieldEditor& editor, std::int32_t b) {
        const SheetPos at = BitCell(editor, b);
        std::string text;
        // The bit cell is drawn into a 100x20 rectangle; its lines joined give "1" or "0".
        for (const auto& line : editor.Sheet().Describe(at.col, at.row, {0, 0, 100, 20}).lines) text += line.text;
        return text;
    }
    void Press(cuiBitFieldEditor& editor, std::int32_t b, std::int32_t key) {
        const SheetPos at = BitCell(editor, b);
        // The key only reaches the bit cell if it can be made current.
        ASSERT_TRUE(editor.Sheet().SelectAt(at.col, at.row));
        editor.Sheet().Action(key);
    }
    // What the owner cell was given to commit.
    std::vector<std::string> Commits() const {
        std::vector<std::string> out;
        // Only Pick requests count as commits; their text is the whole set in decimal.
        for (const auto& c : values.Of(CellMode::Pick)) out.push_back(c.text);
        return out;
    }

    platform::ScopedVirtualTime time;
    cmcGTex product;
    ScopedGTex useProduct{product};
    cmcFCache cache;
    ScopedFCache useCache{cache};
    OverlayFragment overlay{{"#GI_Sheet_T_Style", "", "#GI_Sheet_T_BasicCell", "{H}", "#GI_Sheet_T_Cells",
                             "{W}Other|{S(%CT_Mch.CL_Mch_FreqR[7])}", "{W}Bits|{S(%CT_Mch.CL_Mch_Scan[0])}", "#"}};
    RecordingSite site;
    ScriptedCallback values;
    EditorView view;
    std::unique_ptr<cuiSheet> owner;
    // Bits 0, 3 and 31 are on. With the field at 2..5, bit 3 is field bit 2 and the only one shown
    // as "1"; bits 0 and 31 lie outside the field and must survive a commit.
    std::uint32_t set = 0x80000001u | (1u << 3);  // bit 3 of the field set, bits outside it too
};

TEST_F(BitFieldEditorTest, TheSheetHasALabelAndABitCellPerPositionShowingTheWorkingCopy) {
    cuiBitFieldEditor& editor = Open();
    EXPECT_EQ(editor.Bits().Count(), 4);
    // Field bit b covers set bit b + 1, so b = 2 is bit 3.
    for (std::int32_t b = 1; b <= 4; ++b) EXPECT_EQ(Shown(editor, b), b == 2 ? "1" : "0") << b;
    // The labels stand above their bits.
    const SheetPos bit1 = BitCell(editor, 1);
    // Labels sit two rows above their bits, with the blank fragment line between them; the first
    // label reads "2" because the field starts at position 2.
    EXPECT_EQ(editor.Sheet().CellAt(bit1.col, bit1.row - 2).content.value_or(""), "2");
}

TEST_F(BitFieldEditorTest, KeysAndTheMouseToggleTheWorkingCopyOnly) {
    cuiBitFieldEditor& editor = Open();
    // Space and a double click toggle, '1' sets and '0' clears. Bit 2 goes off to on, bit 3 on to
    // off, bit 4 on twice, and bit 5 on then off, giving "1010" and the set 0x80000001 | 1<<2 |
    // 1<<4.
    Press(editor, 1, cellkey::kSpace);   // bit 2: on
    Press(editor, 2, cellkey::kSpace);   // bit 3: off
    Press(editor, 3, '1');               // bit 4: on
    Press(editor, 3, '1');               // ... stays on
    Press(editor, 4, cellkey::kDoubleClick);
    Press(editor, 4, '0');               // bit 5: off again
    EXPECT_EQ(Shown(editor, 1) + Shown(editor, 2) + Shown(editor, 3) + Shown(editor, 4), "1010");
    EXPECT_EQ(editor.Bits().Bits(), 0x80000001u | (1u << 2) | (1u << 4));
    EXPECT_TRUE(Commits().empty());  // nothing reaches the setting before OK
}

TEST_F(BitFieldEditorTest, AToggledBitIsRepaintedAtOnce) {
    cuiBitFieldEditor& editor = Open();
    RecordingView bitsView;
    editor.Sheet().AttachView(&bitsView);
    // A large viewport makes every cell visible, so a repaint can reach the view.
    editor.Sheet().SetViewport(1000, 1000);
    Press(editor, 3, cellkey::kSpace);
    const SheetPos at = BitCell(editor, 3);
    // The toggled cell must be among the cells the view was asked to repaint, with no further draw
    // request.
    EXPECT_NE(std::find(bitsView.cells.begin(), bitsView.cells.end(), std::pair{at.col, at.row}), bitsView.cells.end());
    // bitsView is local to the test, so the editor's sheet must not keep pointing at it.
    editor.Sheet().AttachView(nullptr);
}

TEST_F(BitFieldEditorTest, OkCommitsTheWholeSetToTheCellOnceAndCloses) {
    cuiBitFieldEditor& editor = Open();
    Press(editor, 4, cellkey::kSpace);
    // Moving the owner's current cell to the Other row must not redirect the commit.
    owner->SelectAt(1, 0);
    editor.Ok();
    // Field bit 4 is set bit 5, so the commit is set | 1<<5, sent in decimal.
    EXPECT_EQ(Commits(), std::vector<std::string>{std::to_string(set | (1u << 5))});
    EXPECT_TRUE(editor.Closed());
    EXPECT_FALSE(editor.Cancelled());
    EXPECT_EQ(view.closed, 1);
    EXPECT_EQ(owner->BitFieldEditor(), nullptr);
    // The commit went to the cell the editor was opened at, not to the one current now.
    EXPECT_EQ(values.Of(CellMode::Pick).at(0).index, 0);  // the other cell is [7]
    // After the editor has closed, a second OK and a commit request add nothing.
    editor.Ok();
    editor.CommitRequested();
    EXPECT_EQ(Commits().size(), 1u);
}

TEST_F(BitFieldEditorTest, CancelTheFrameAndAnUnchangedOkCommitNothing) {
    {
        cuiBitFieldEditor& editor = Open();
        Press(editor, 1, cellkey::kSpace);
        editor.Cancel();
        EXPECT_TRUE(editor.Cancelled());
        EXPECT_TRUE(editor.Closed());
        editor.CommitRequested();  // a commit request after a cancel applies nothing
    }
    {
        cuiBitFieldEditor& editor = Open();
        Press(editor, 1, cellkey::kSpace);
        // Closing the frame ends the edit without a commit, but it does not count as a cancel.
        editor.FrameClosed();
        EXPECT_TRUE(editor.Closed());
        EXPECT_FALSE(editor.Cancelled());
    }
    {
        cuiBitFieldEditor& editor = Open();
        Press(editor, 1, cellkey::kSpace);
        // Toggled twice, the copy equals the set again, so OK has nothing to commit.
        Press(editor, 1, cellkey::kSpace);
        editor.Ok();
    }
    EXPECT_TRUE(Commits().empty());
    // Each of the three endings closes the view once.
    EXPECT_EQ(view.closed, 3);
}

TEST_F(BitFieldEditorTest, ACommitRequestAppliesAndTheOwnerGoingAwayCancels) {
    cuiBitFieldEditor& first = Open();
    Press(first, 1, cellkey::kSpace);
    // A commit request applies the working copy and closes the editor, as OK does.
    first.CommitRequested();
    EXPECT_EQ(Commits(), std::vector<std::string>{std::to_string(set | (1u << 2))});
    EXPECT_TRUE(first.Closed());

    cuiBitFieldEditor& second = Open();
    Press(second, 2, cellkey::kSpace);
    // Halting the owner cancels the open editor, so the toggle made in it is never committed.
    owner->Halt();
    EXPECT_TRUE(second.Cancelled());
    EXPECT_TRUE(second.Closed());
    EXPECT_EQ(view.closed, 2);
    EXPECT_EQ(Commits().size(), 1u);
}

TEST_F(BitFieldEditorTest, WithoutAViewNoEditorOpensAndOnlyOneAtATime) {
    view.shows = false;
    owner->Action(cellkey::kEnter);
    EXPECT_EQ(owner->BitFieldEditor(), nullptr);
    view.shows = true;
    cuiBitFieldEditor& editor = Open();
    // With view.shown cleared, a second Enter that showed a new editor would set it again.
    view.shown = nullptr;
    owner->Action(cellkey::kEnter);
    EXPECT_EQ(view.shown, nullptr);
    EXPECT_EQ(owner->BitFieldEditor(), &editor);
}

TEST_F(BitFieldEditorTest, DestroyingTheOwnerClosesAnOpenEditor) {
    Open();
    // Destroying the owner closes its editor once and commits nothing.
    owner.reset();
    EXPECT_EQ(view.closed, 1);
    EXPECT_TRUE(Commits().empty());
}

}  // namespace
