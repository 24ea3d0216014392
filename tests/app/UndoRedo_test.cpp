// Undo and redo through the controller: user changes made through the real value routine
// on the real sheets are steps, Undo and Redo walk them back and forth byte for byte, the
// modified flag follows the saved state, and a replacement of the image starts anew.

#include "ControllerWorld.h"
#include "FakeView.h"
#include "app/indMain.h"
#include "image/RecordAccessor.h"
#include "sheets/cuiSheet.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>

namespace {

constexpr const char* kBank0 = "[St_ChBank]GI_Sheet_Mch_LMR_Mob,Bank 0";
std::string BankSheet(int bank) { return "[St_ChBank]GI_Sheet_Mch_LMR_Mob,Bank " + std::to_string(bank); }

class UndoRedoTest : public ::testing::Test, protected ControllerWorld {
protected:
    UndoRedoTest() {
        controller.SetDataDirectory(std::string(TRELVIX_BIN_DIR));
        controller.BuildMainWindow(view);
        time.clock.advance(200);
    }
    cuiSheet& Open(const std::string& ref) {
        if (!controller.Sheet() || controller.Sheet()->ref != ref) controller.OpenSheetRef(ref);
        return *controller.Sheet()->grid;
    }
    // Types `text` into cell (col, row) of the open sheet and commits it, as the user does.
    void Type(std::int32_t col, std::int32_t row, const std::string& text) {
        cuiSheet& sheet = *controller.Sheet()->grid;
        if (!sheet.SelectAt(col, row)) return;
        sheet.KeyDown({0, text.empty() ? '0' : text[0]});
        if (sheet.EditorOpen()) {
            sheet.SetEditorText(text);
            sheet.CommitEditor();
        }
        time.clock.advance(30);  // the posted messages (new rows, bank icons) are drained
    }
    // The Edit menu's caption of Undo or Redo, with '~' when disabled.
    std::string Item(int n) {
        const ItemPath edit = PathOf(view.menu, "&Edit");
        controller.OnMenuAboutToShow(edit);
        const MenuItemModel& m = NodeAtPath(view.menu, edit)->children.at(static_cast<std::size_t>(n));
        return m.caption + (m.disabled ? "~" : "");
    }

    // A row command from a bank's popup on one row or a few, every confirmation answered Ok.
    void RowCommand(std::mt19937& random, int bank) {
        static constexpr const char* kCommands[] = {"CL_PMenu_Copy",      "CL_PMenu_Paste", "CL_PMenu_CarryUp",
                                                    "CL_PMenu_CarryDown", "CL_PMenu_Clear", "CL_PMenu_Delete",
                                                    "CL_PMenu_Insert"};
        cuiSheet& sheet = Open(BankSheet(bank));
        const std::int32_t rows = std::min(12, sheet.RowCount() - sheet.FixedRows());
        if (rows <= 0) return;
        const auto pick = [&] { return sheet.FixedRows() + static_cast<std::int32_t>(random() % static_cast<std::uint32_t>(rows)); };
        if (!sheet.SelectAt(1, pick())) return;
        if (random() % 2 == 0) sheet.SelectAt(1, pick(), true);
        cmcCellObj item;
        ParseCell(item, std::string("{(%CT_PopupMenu.") + kCommands[random() % std::size(kCommands)] + ")}", nullptr, nullptr);
        for (int i = 0; i < 3; ++i) dialogs.dialogs.answer(platform::DlgAnswer::Ok);
        sheet.PopupCommand(item);
        dialogs.dialogs.dropPendingAnswers();
        time.clock.advance(30);
    }

    // A random user change through the sheets: a cell typed on a bank, a bank renamed, a
    // bank grown or shrunk on the bank sheet, a channel appended after a bank's last one,
    // a row command on a bank's rows.
    void RandomChange(std::mt19937& random) {
        const int bank = static_cast<int>(random() % 3);
        switch (random() % 7) {
            case 5:
            case 6:
                RowCommand(random, bank);
                break;
            case 0:
            case 1: {
                // A channel's frequencies or name in the first rows (an adversarial bank
                // table may claim tens of thousands of rows past the radio's channels).
                cuiSheet& sheet = Open(BankSheet(bank));
                const std::int32_t rows = std::min(16, sheet.RowCount() - sheet.FixedRows());
                const std::int32_t row = sheet.FixedRows() + static_cast<std::int32_t>(random() % static_cast<std::uint32_t>(std::max(1, rows)));
                const std::int32_t col = 1 + static_cast<std::int32_t>(random() % 3);
                const char* texts[] = {"145.125", "1", "0", "ROUTE", "450.5", "7", "160.2"};
                Type(col, row, texts[random() % std::size(texts)]);
                break;
            }
            case 2: {
                // A bank's name.
                Open("GI_Sheet_BankOp");
                Type(1, 1 + bank, "BANK " + std::to_string(random() % 1000));
                break;
            }
            case 3: {
                Open("GI_Sheet_BankOp");
                const std::int32_t count = RecordAccessor(controller.CurrentImage()).bankCount(bank);
                const std::int32_t wanted = std::max(0, count + static_cast<std::int32_t>(random() % 7) - 3);
                Type(2, 1 + bank, std::to_string(wanted));
                break;
            }
            default: {
                cuiSheet& sheet = Open(BankSheet(bank));
                Type(1, sheet.RowCount() - 1, "446.1");
                break;
            }
        }
    }

    indMain controller{settings, events};
    FakeView view;
    testsupport::TempDir dir;
};

struct Start {
    const char* name;
    int fill;  // -2 the initial image, -1 random bytes, else every byte
    friend void PrintTo(const Start& s, std::ostream* os) { *os << s.name; }
};

// One start image a test, so that each stays well inside the time-out under the sanitizers.
class UndoRedoPropertyTest : public UndoRedoTest, public ::testing::WithParamInterface<Start> {};

TEST_P(UndoRedoPropertyTest, FiftyStepsUndoneGiveTheStartAndRedoneTheEndWithTheModifiedFlagFollowing) {
    {
        const Start& s = GetParam();
        SCOPED_TRACE(s.name);
        std::mt19937 random(static_cast<std::uint32_t>(s.fill + 7));
        if (s.fill != -2) {
            // New starts from the initial image: made adversarial, it is the start.
            cmcEeprom image(controller.ImageSize());
            for (std::int32_t i = 0; i < image.Size(); ++i)
                image.Data()[i] = static_cast<std::uint8_t>(s.fill >= 0 ? s.fill : static_cast<int>(random() & 0xFF));
            controller.InitialImage().Assign(image);
        }
        ASSERT_EQ(controller.New(), FileCommand::Done);
        time.clock.advance(200);
        const cmcEeprom start = controller.CurrentImage();
        EXPECT_FALSE(controller.History().CanUndo()) << "New starts a new history";

        cmcEeprom saved;
        std::size_t savedAt = 0;
        for (int step = 0; step < 50; ++step) {
            RandomChange(random);
            ASSERT_EQ(controller.Modified(), !controller.CurrentImage().Equals(controller.SavedImage()));
            if (step == 25) {
                // A save in the middle: no step, and the flag clears. An image whose tables
                // do not fit the radio's memory is refused and stays as it was.
                // A digit typed on a cell that opens no editor waits for its commit, which
                // the save makes first: that commit is the user's step, not the save's.
                events.Send(EvMsg::CommitEdit);
                const cmcEeprom before = controller.CurrentImage();
                const std::size_t undoable = controller.History().UndoCount();
                if (controller.Save(dir.file(std::string(s.name) + ".tdf")) == FileCommand::Done) {
                    EXPECT_FALSE(controller.Modified());
                    saved = controller.CurrentImage();
                    savedAt = undoable;
                } else {
                    dialogs.dialogs.messages.clear();
                    EXPECT_TRUE(controller.CurrentImage().Equals(before));
                    saved = controller.SavedImage();
                    savedAt = 0;
                }
                EXPECT_EQ(controller.History().UndoCount(), undoable) << "saving is no step";
            }
        }
        const cmcEeprom end = controller.CurrentImage();
        const std::size_t steps = controller.History().UndoCount();
        EXPECT_GE(steps, 10u) << "the changes reach the image (some are refused or change nothing)";

        while (controller.History().CanUndo()) {
            ASSERT_TRUE(controller.Undo());
            const bool atSave = controller.History().UndoCount() == savedAt;
            EXPECT_EQ(controller.Modified(), !atSave) << "at step " << controller.History().UndoCount();
            if (atSave) {
                EXPECT_TRUE(controller.CurrentImage().Equals(saved));
            }
        }
        EXPECT_TRUE(controller.CurrentImage().Equals(start));
        while (controller.History().CanRedo()) ASSERT_TRUE(controller.Redo());
        EXPECT_TRUE(controller.CurrentImage().Equals(end));
        EXPECT_EQ(controller.History().UndoCount(), steps);
        controller.MarkSaved();  // the next New asks nothing
    }
}

INSTANTIATE_TEST_SUITE_P(EveryStart, UndoRedoPropertyTest,
                         ::testing::Values(Start{"initial", -2}, Start{"all-0x00", 0x00}, Start{"all-0xFF", 0xFF},
                                           Start{"random", -1}),
                         [](const ::testing::TestParamInfo<Start>& info) { return std::to_string(info.index); });

TEST_F(UndoRedoTest, TheEditMenuNamesTheStepAndUndoBringsItsSheetAndCellBack) {
    // The demonstration radio: bank 0 holds twelve channels.
    ASSERT_EQ(controller.OpenFile(std::string(TRELVIX_BIN_DIR) + "/Demo_LMR_Mob.tdf"), FileCommand::Done);
    EXPECT_EQ(Item(0), "&Undo~");
    EXPECT_EQ(Item(1), "&Redo~");

    cuiSheet& bank = Open(kBank0);
    const std::int32_t row = bank.FixedRows() + 2;
    Type(1, row, "146.5");
    ASSERT_TRUE(controller.History().CanUndo());
    EXPECT_EQ(Item(0), "&Undo Edit");
    EXPECT_EQ(Item(1), "&Redo~");

    Open("GI_Sheet_BankOp");
    Type(2, 1 + 1, "3");
    EXPECT_EQ(Item(0), "&Undo Bank Size");

    // A command that names its step; the lead's row commands end in this call.
    cmcEeprom& image = controller.CurrentImage();
    image.SetByte(0x16000, static_cast<std::uint8_t>(image.GetByte(0x16000) ^ 0x55));
    controller.AfterUserChange("Paste 5 rows", kBank0, 2, 6);
    EXPECT_EQ(Item(0), "&Undo Paste 5 rows");

    ASSERT_TRUE(controller.Undo());
    EXPECT_EQ(Item(0), "&Undo Bank Size");
    EXPECT_EQ(Item(1), "&Redo Paste 5 rows");
    ASSERT_EQ(controller.Sheet()->ref, kBank0) << "the step's sheet is brought into view";
    EXPECT_TRUE(controller.Sheet()->grid->SelectionActive()) << "with its rows selected";
    EXPECT_NE(controller.Status().text.find("Paste 5 rows"), std::string::npos);
    EXPECT_NE(controller.Status().text.find("radio"), std::string::npos) << "live values are said to stay";

    ASSERT_TRUE(controller.Undo());  // the bank size
    ASSERT_TRUE(controller.Undo());  // the cell edit
    EXPECT_EQ(controller.Sheet()->ref, kBank0);
    const SheetPos at = controller.Sheet()->grid->Current();
    EXPECT_EQ(at.row, row) << "the edited cell is current again";
    EXPECT_EQ(at.col, 1);
    EXPECT_FALSE(controller.Modified()) << "back at the saved state";
    EXPECT_EQ(Item(0), "&Undo~");
    EXPECT_FALSE(controller.Undo());

    // The menu's own items run the commands.
    controller.OnMenuClick(PathOf(view.menu, "&Redo Edit"));
    EXPECT_EQ(controller.History().UndoCount(), 1u);
    EXPECT_TRUE(controller.Modified());
}

TEST_F(UndoRedoTest, OpenNewAndChangeModelStartANewHistoryAndSaveDoesNot) {
    const std::string path = dir.file("a.tdf");
    int edits = 0;
    auto edit = [&] {
        Open(BankSheet(edits));
        Type(1, controller.Sheet()->grid->FixedRows(), "147." + std::to_string(++edits));
        ASSERT_TRUE(controller.History().CanUndo());
    };
    edit();
    ASSERT_EQ(controller.Save(path), FileCommand::Done);
    EXPECT_TRUE(controller.History().CanUndo()) << "Save keeps the history";

    struct Case {
        const char* name;
        std::function<void()> run;
    };
    const Case cases[] = {
        {"New", [&] { EXPECT_EQ(controller.New(), FileCommand::Done); }},
        {"Open", [&] { EXPECT_EQ(controller.OpenFile(path), FileCommand::Done); }},
        {"Change Model",
         [&] {
             dialogs.dialogs.answer(platform::DlgAnswer::Ok);
             controller.ChangeModel(controller.ModelKind() == 4 ? 5 : 4, true);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        edit();
        controller.MarkSaved();  // no save prompt
        c.run();
        time.clock.advance(200);
        EXPECT_FALSE(controller.History().CanUndo());
        EXPECT_FALSE(controller.History().CanRedo());
        EXPECT_FALSE(controller.Modified());
    }
}

TEST_F(UndoRedoTest, DrawingEverySheetRecordsNoStep) {
    for (const std::string& ref : TreeSheets(controller)) {
        SCOPED_TRACE(ref);
        cuiSheet& sheet = Open(ref);
        for (std::int32_t row = 0; row < sheet.RowCount(); ++row)
            for (std::int32_t col = 0; col < sheet.ColCount(); ++col) static_cast<void>(sheet.Describe(col, row, {}));
        time.clock.advance(300);  // the deferred warning check and the tick
        EXPECT_FALSE(controller.History().CanUndo());
    }
}

}  // namespace
