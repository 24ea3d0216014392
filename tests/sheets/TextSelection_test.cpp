// The text selection dialog's core: the character table of the product overlay, the insert
// rule, what each key on the table asks of the dialog, and the sheet that opened it
// committing the text (or not) when it closes.

#include "image/RadioText.h"
#include "overlay/cmcFCache.h"
#include "overlay/cmcGTex.h"
#include "platform/doubles/VirtualScheduler.h"
#include "sheets/TextSelection.h"
#include "support/OverlayFragment.h"
#include "support/SheetSupport.h"
#include "values/Editors.h"
#include "values/KeyCodes.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

using testsupport::OverlayFragment;
using testsupport::RecordingSite;
using testsupport::RecordingView;
using testsupport::ScriptedCallback;

constexpr CellId kFlex0 = CellIdOf("Flex0");
const std::string kUnshown(kUnshownCode);

// --- The insert rule --------------------------------------------------------------------------

TEST(TextSelectionInsert, ReplacesTheSelectionAndLeavesTheCaretAfterIt) {
    struct Case {
        std::string text;
        std::int32_t start, length;
        std::uint8_t code;
        std::string after;
        std::int32_t caret;
        bool taken;
    };
    const Case cases[] = {
        {"", 0, 0, 'A', "A", 1, true},
        {"ABC", 3, 0, '#', "ABC#", 4, true},
        {"ABC", 0, 0, '~', "~ABC", 1, true},
        {"ABCD", 1, 2, ' ', "A D", 2, true},
        {"ABCD", 0, 4, 'z', "z", 1, true},
        // Characters count, not bytes: a placeholder is one.
        {"A" + kUnshown + "C", 2, 0, 'b', "A" + kUnshown + "bC", 3, true},
        {"A" + kUnshown + "C", 1, 1, 'b', "AbC", 2, true},
        // Full (4 characters): only a replacement fits.
        {"ABCD", 4, 0, 'E', "ABCD", 4, false},
        {"ABCD", 3, 1, 'E', "ABCE", 4, true},
        // A code the radio cannot show is never inserted.
        {"AB", 2, 0, 0x07, "AB", 2, false},
        {"AB", 2, 0, 0xC4, "AB", 2, false},
        {"AB", 2, 0, 0x7F, "AB", 2, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.after);
        TextSelection dialog("", 4, nullptr);
        dialog.SetText(c.text, c.start, c.length);
        int heard = 0;
        dialog.SetListener([&] { ++heard; });
        EXPECT_EQ(dialog.Insert(c.code), c.taken);
        EXPECT_EQ(dialog.Text(), c.after);
        EXPECT_EQ(dialog.SelStart(), c.caret);
        if (c.taken) {
            EXPECT_EQ(dialog.SelLength(), 0);
        }
        EXPECT_EQ(heard, c.taken ? 1 : 0);
    }
}

TEST(TextSelectionInsert, OpensWithTheCaretAtTheEndAndRefusesOkOnACharacterTheRadioCannotShow) {
    testsupport::ScopedOverlay overlay({"#GI_AppMess_Refused_Character", "\"%s\" was not taken: the radio cannot show \"%s\"",
                             "#End_Of_Ovl"});
    TextSelection dialog("Caf", 12, nullptr);
    EXPECT_EQ(dialog.SelStart(), 3);
    EXPECT_FALSE(dialog.Refusal());
    dialog.SetText("Caf\xC3\xA9", 4, 0);
    ASSERT_TRUE(dialog.Refusal());
    EXPECT_EQ(*dialog.Refusal(), "\"Caf\xC3\xA9\" was not taken: the radio cannot show \"\xC3\xA9\"");
    // A placeholder stands for a stored code: OK keeps it.
    dialog.SetText("A" + kUnshown, 2, 0);
    EXPECT_FALSE(dialog.Refusal());
}

// --- The table --------------------------------------------------------------------------------

// The product overlay's table on a sheet of its own, as the program builds it.
struct TableTest : ::testing::Test {
    TableTest() {
        EXPECT_TRUE(AttachProductOverlay(product));
        auto table = std::make_unique<cuiSheet>(site, product, TextSelection::kTableSheet, kFlex0, 'A');
        table->SetMetrics(&metrics);
        table->AttachView(&tableView);
        dialog.AttachTable(std::move(table));
    }
    cuiSheet& Table() { return *dialog.Table(); }
    // The grid position of the cell of `code`.
    SheetPos CellOf(std::int32_t code) {
        for (std::int32_t r = 0; r < Table().RowCount(); ++r)
            for (std::int32_t c = 0; c < Table().ColCount(); ++c)
                if (Table().CellAt(c, r).key.id == kFlex0 && Table().CellAt(c, r).key.index == code) return {c, r};
        return {};
    }
    std::string Drawn(SheetPos at) {
        std::string text;
        for (const auto& line : Table().Describe(at.col, at.row, {0, 0, 40, 40}).lines) text += line.text;
        return text;
    }
    SheetKey Char(std::int32_t ch) { return {0, ch, false, false, false}; }

    platform::ScopedVirtualTime time;
    cmcGTex product;
    ScopedGTex useProduct{product};
    cmcFCache cache;
    ScopedFCache useCache{cache};
    RecordingSite site;
    FixedTextMetrics metrics;
    RecordingView tableView;
    TextSelection dialog{"", 24, &site.context};
};

// The table holds every code of the radio's set once, each drawn as its character; the sheet
// opens on the character it was asked for.
TEST_F(TableTest, HoldsEveryCharacterOfTheSetAndEachInsertsItsOwnCode) {
    std::set<int> codes;
    for (std::int32_t r = 0; r < Table().RowCount(); ++r) {
        for (std::int32_t c = 0; c < Table().ColCount(); ++c) {
            const cmcCellObj& cell = Table().CellAt(c, r);
            if (cell.key.id != kFlex0) continue;
            EXPECT_TRUE(codes.insert(cell.key.index).second) << "twice: " << cell.key.index;
            EXPECT_TRUE(Table().IsSelectable(c, r));
        }
    }
    std::set<int> set;
    for (int code = 0; code < 256; ++code)
        if (isRadioCharacter(static_cast<char>(code))) set.insert(code);
    EXPECT_EQ(codes, set);
    EXPECT_EQ(Table().Current(), CellOf('A'));

    // Space on each cell puts its character into the text; committed, the text gives back
    // the codes in the order they were picked.
    TextSelection all("", static_cast<std::int32_t>(set.size()), nullptr);
    std::vector<std::uint8_t> expected;
    for (const int code : set) {
        const SheetPos at = CellOf(code);
        EXPECT_EQ(Drawn(at), std::string(1, static_cast<char>(code)));
        dialog.SetText("", 0, 0);
        ASSERT_TRUE(Table().SelectAt(at.col, at.row));
        Table().KeyDown(Char(cellkey::kSpace));
        EXPECT_EQ(dialog.Text(), std::string(1, static_cast<char>(code))) << code;
        EXPECT_EQ(dialog.TakeRequest(), TextSelection::Request::None) << "Space stays in the table";
        EXPECT_TRUE(all.Insert(static_cast<std::uint8_t>(code)));
        expected.push_back(static_cast<std::uint8_t>(code));
    }
    std::vector<std::uint8_t> field(set.size(), 0xFF);
    cmcCellCapsule ok;
    ok.mode = CellMode::Pick;
    ok.editText = all.Text();
    CellResult result = CellResult::None;
    EXPECT_TRUE(editors::EditRadioText(ok, result, field, false));
    EXPECT_EQ(field, expected);
}

TEST_F(TableTest, EachKeyOnTheTableEndsAsTheDialogAsks) {
    using R = TextSelection::Request;
    const SheetPos q = CellOf('q');
    struct Case {
        std::int32_t key;
        std::string text;  // after the key, from "ab" with the caret at 1
        R request;
    };
    const Case cases[] = {
        {cellkey::kSpace, "aqb", R::None},
        {cellkey::kDoubleClick, "aqb", R::ReturnToText},
        {cellkey::kEnter, "ab", R::Ok},
        {cellkey::kBackspace, "ab", R::ReturnToText},
        {cellkey::kEscape, "ab", R::ReturnToText},
        // A typed character of the set goes in itself; one outside it only ends there.
        {'Z', "aZb", R::ReturnToText},
        {'{', "a{b", R::ReturnToText},
        {0xE9, "ab", R::ReturnToText},
        // Moving about is the table's, and asks nothing.
        {cellkey::VirtualKey(cellkey::vk::kF1), "ab", R::None},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        dialog.SetText("ab", 1, 0);
        ASSERT_TRUE(Table().SelectAt(q.col, q.row));
        Table().Action(c.key);
        EXPECT_EQ(dialog.Text(), c.text);
        EXPECT_EQ(dialog.TakeRequest(), c.request);
        EXPECT_EQ(dialog.TakeRequest(), R::None) << "a request is taken once";
    }
    // A double click on a cell that is not yet current makes it current first; the click
    // pair then inserts.
    dialog.SetText("", 0, 0);
    const SheetPos dollar = CellOf('$');
    Table().MouseDown(dollar.col, dollar.row, false);
    Table().MouseUp(dollar.col, dollar.row);
    Table().DoubleClick(dollar.col, dollar.row);
    EXPECT_EQ(dialog.Text(), "$");
}

// --- The sheet that opens it ----------------------------------------------------------------

const std::vector<std::string> kOwnerOverlay{
    "#GI_Sheet_T_Style", "", "#GI_Sheet_T_BasicCell", "{H}", "#GI_Sheet_T_Cells",
    "{W}Name|{S(%CT_Mch.CL_Mch_Text[0])}", "{W}Other|{S(%CT_Mch.CL_Mch_Text[1])}", "#",
    "#GI_Sheet_Sel_Text_Style", "", "#GI_Sheet_Sel_Text_BasicCell", "{H}", "#GI_Sheet_Sel_Text_Cells",
    "{S(%CT_Null.Flex0[65])}W|{S(%CT_Null.Flex0[66])}W", "#", "#End_Of_Ovl"};

class DialogView : public RecordingView {
public:
    bool showsTexts = true;
    std::vector<TextSelection*> shown;
    bool ShowTextSelection(TextSelection& dialog) override {
        if (showsTexts) shown.push_back(&dialog);
        return showsTexts;
    }
};

// Records the refusals the sheet passes on.
struct RefusalSite : RecordingSite {
    std::vector<CommitRefusal> refused;
    void CommitRefused(const CommitRefusal& why) override { refused.push_back(why); }
};

struct OwnerTest : ::testing::Test {
    OwnerTest() {
        site.makeList = [this](const std::string& name, CellId kind, std::int32_t value) {
            return std::make_unique<cuiSheet>(site, overlay.store(), name, kind, value);
        };
        sheet = std::make_unique<cuiSheet>(site, overlay.store(), "GI_Sheet_T");
        sheet->SetMetrics(&metrics);
        sheet->SetValueCallback(values.Callback());
        sheet->AttachView(&view);
        sheet->Show();
        // Enter opens the dialog as the radio-text editor does; a commit is refused when it
        // holds a '!'.
        values.answer = [](cmcCellCapsule& r) {
            if (r.mode == CellMode::Action && r.key == cellkey::kEnter)
                return r.sheet->OpenTextSelection("Old", 12) ? CellResult::PopupOpened : CellResult::None;
            if (r.mode == CellMode::Pick && r.editText.find('!') != std::string::npos)
                r.refusal = CommitRefusal{RefusalReason::Unshowable, r.editText, {}, {}, "!"};
            return CellResult::None;
        };
    }
    TextSelection* OpenOn(std::int32_t row) {
        sheet->SelectAt(1, row);
        sheet->Action(cellkey::kEnter);
        return sheet->TextSelectionOpen();
    }

    platform::ScopedVirtualTime time;
    OverlayFragment overlay{kOwnerOverlay};
    RefusalSite site;
    FixedTextMetrics metrics;
    ScriptedCallback values;
    DialogView view;
    std::unique_ptr<cuiSheet> sheet;
};

TEST_F(OwnerTest, OkCommitsTheTextToTheCellItWasOpenedForAsAPick) {
    TextSelection* dialog = OpenOn(1);
    ASSERT_TRUE(dialog);
    ASSERT_EQ(view.shown, (std::vector<TextSelection*>{dialog}));
    EXPECT_EQ(dialog->Text(), "Old");
    EXPECT_EQ(dialog->MaxLength(), 12);
    ASSERT_TRUE(dialog->Table());
    EXPECT_EQ(site.lists, (std::vector<std::string>{"list GI_Sheet_Sel_Text " + std::to_string(kFlex0) + " 79"}))
        << "the table opens on the text's first character, 'O'";
    EXPECT_FALSE(OpenOn(1) != dialog) << "one dialog at a time";

    dialog->Insert('B');
    sheet->SelectAt(1, 0);  // the sheet's current cell moved meanwhile: the text still goes to row 1
    values.calls.clear();
    sheet->CloseTextSelection(true);
    EXPECT_FALSE(sheet->TextSelectionOpen());
    const auto picks = values.Of(CellMode::Pick);
    ASSERT_EQ(picks.size(), 1u);
    EXPECT_EQ(picks[0].index, 1);
    EXPECT_EQ(picks[0].text, "OldB");
    EXPECT_FALSE(picks[0].picked) << "a text, not a list item";
}

TEST_F(OwnerTest, CancelAndAViewWithoutTheDialogCommitNothing) {
    TextSelection* dialog = OpenOn(0);
    ASSERT_TRUE(dialog);
    dialog->Insert('X');
    values.calls.clear();
    sheet->CloseTextSelection(false);
    EXPECT_TRUE(values.Of(CellMode::Pick).empty());
    EXPECT_FALSE(sheet->TextSelectionOpen());

    view.showsTexts = false;
    EXPECT_FALSE(OpenOn(0));
    sheet->CloseTextSelection(true);
    EXPECT_TRUE(values.Of(CellMode::Pick).empty());
}

TEST_F(OwnerTest, ARefusedTextGoesToTheStatusBarAsTheEditorsDoes) {
    TextSelection* dialog = OpenOn(0);
    ASSERT_TRUE(dialog);
    dialog->Insert('!');
    sheet->CloseTextSelection(true);
    EXPECT_EQ(values.Of(CellMode::Pick).size(), 1u);
    ASSERT_EQ(site.refused.size(), 1u);
    EXPECT_EQ(site.refused[0].character, "!");
}

}  // namespace
