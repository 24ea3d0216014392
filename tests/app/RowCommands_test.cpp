// The row commands in the running controller: a popup item or an Edit menu item on a bank
// or repeater sheet moves the rows through the model controller's insert and delete
// messages, and the bank table, the sheet's rows, the tree's bank icons and the modified
// mark follow.

#include "app/cuiSheetTree.h"
#include "app/indMain.h"
#include "image/RecordAccessor.h"
#include "sheets/iuiSh_ChBank.h"
#include "sheets/iuiSh_Mch.h"
#include "values/RecordClipboard.h"
#include "ControllerWorld.h"
#include "FakeView.h"

#include <gtest/gtest.h>

namespace {

using platform::DlgAnswer;

// The sheet reference that OpenBank opens, a bank sheet whose rows are the channels of bank 0.
constexpr const char* kBank0 = "[St_ChBank]GI_Sheet_Mch_LMR_Mob,Bank 0";

// The fixture builds the main window over a cleared row clipboard, then writes five valid channel
// records: four counted in bank 0 and one in bank 1. Record n gets a receive frequency of
// 150,000,000 + 10,000·n Hz, so record 3 holds 150,030,000.
class RowCommandsTest : public ::testing::Test, protected ControllerWorld {
protected:
    RowCommandsTest() {
        controller.SetDataDirectory(std::string(TRELVIX_BIN_DIR));
        // The Edit menu test expects Paste Rows to be disabled, which holds only while the
        // clipboard is empty.
        RowClipboard().Clear();
        controller.BuildMainWindow(view);
        time.clock.advance(200);
        // Bank 0 holds four channels in use, bank 1 one.
        RecordAccessor records(controller.CurrentImage());
        records.setBankCount(0, 4);
        records.setBankCount(1, 1);
        for (int n = 0; n < 5; ++n) {
            records.load(1, n);
            records.set(Fld::Mch_FreqR, 150'000'000u + 10'000u * static_cast<std::uint32_t>(n));
            records.status |= RecordAccessor::kStatusValid;
            records.store(1, n);
        }
        // The setup writes are marked as saved, so Modified() becomes true only through a row
        // command; the Cancel test expects it to stay false.
        controller.MarkSaved();
        events.Post(EvMsg::BanksChanged);  // the tree's bank icons show these banks
        time.clock.advance(30);
    }

    iuiSh_ChBank* OpenBank() {
        controller.OpenSheetRef(kBank0);
        // The cast gives null when the opened grid is not a bank sheet, and each caller asserts
        // against that.
        auto* bank = dynamic_cast<iuiSh_ChBank*>(controller.Sheet()->grid.get());
        if (bank) bank->FocusMoved(SheetFocus::Grid);
        return bank;
    }

    static cmcCellObj Item(const char* command) {
        cmcCellObj item;
        // A popup item is the cell parsed from a popup-menu reference that names the command.
        ParseCell(item, std::string("{(%CT_PopupMenu.") + command + ")}", nullptr, nullptr);
        return item;
    }

    std::uint32_t ReceiveHz(int n) {
        RecordAccessor records(controller.CurrentImage());
        // Kind 1 is the record kind the setup wrote the channels into.
        return records.load(1, n).get(Fld::Mch_FreqR);
    }

    indMain controller{settings, events};
    FakeView view;
};

TEST_F(RowCommandsTest, DeleteFromThePopupShortensTheBankAndItsSheet) {
    iuiSh_ChBank* bank = OpenBank();
    ASSERT_NE(bank, nullptr);
    const std::int32_t rows = bank->RowCount();
    ASSERT_TRUE(bank->SelectAt(2, 2)) << "channel 1";
    // The answer is queued before the command, so the delete's confirmation returns Ok.
    dialogs.dialogs.answer(DlgAnswer::Ok);

    bank->PopupCommand(Item("CL_PMenu_Delete"));
    time.clock.advance(30);

    EXPECT_EQ(RecordAccessor(controller.CurrentImage()).bankCount(0), 3);
    EXPECT_EQ(bank->ChannelCount(), 3);
    EXPECT_EQ(bank->RowCount(), rows - 1);
    // Channel 1 (150,010,000) is gone, so record 1 now holds the old record 2 (150,020,000).
    // Record 3 holds the old record 4, which is bank 1's channel (150,040,000).
    EXPECT_EQ(ReceiveHz(1), 150'020'000u);
    EXPECT_EQ(ReceiveHz(3), 150'040'000u) << "bank 1's channel moved up with the table";
    EXPECT_TRUE(controller.Modified());
    EXPECT_EQ(controller.Status().text, GTex().GetLine("GI_AppMess_S_Delete", 0));
}

TEST_F(RowCommandsTest, TheEditMenuOffersTheRowCommandsOfTheCurrentRow) {
    iuiSh_ChBank* bank = OpenBank();
    ASSERT_NE(bank, nullptr);
    ASSERT_TRUE(bank->SelectAt(2, 1)) << "channel 0, the bank's first";
    const ItemPath edit = PathOf(view.menu, "&Edit");
    controller.OnMenuAboutToShow(edit);
    const MenuItemModel* menu = NodeAtPath(view.menu, edit);
    ASSERT_NE(menu, nullptr);
    std::vector<std::string> disabled;
    for (const MenuItemModel& item : menu->children) {
        if (item.disabled) disabled.push_back(item.caption);
    }
    // Undo and Redo are disabled because nothing has been done, Paste Rows because the clipboard
    // is empty, and Move Up because the current row is the bank's first.
    EXPECT_EQ(disabled, (std::vector<std::string>{"&Undo", "&Redo", "Paste Rows", "Move Up"})) << "nothing done yet to undo";

    // Insert from the Edit menu: one blank channel before channel 0.
    controller.OnMenuClick(PathOf(view.menu, "Insert Rows"));
    time.clock.advance(30);
    EXPECT_EQ(RecordAccessor(controller.CurrentImage()).bankCount(0), 5);
    EXPECT_EQ(bank->ChannelCount(), 5);
    // The inserted channel is blank, with a receive frequency of 0. The old channel 0
    // (150,000,000) shifts to record 1.
    EXPECT_EQ(ReceiveHz(0), 0u);
    EXPECT_EQ(ReceiveHz(1), 150'000'000u);
}

TEST_F(RowCommandsTest, ARepeaterInsertedIntoAnEmptyListGivesTheSheetARow) {
    controller.OpenSheetRef("GI_Sheet_Rpt,R");
    auto* list = dynamic_cast<iuiSh_Mch*>(controller.Sheet()->grid.get());
    ASSERT_NE(list, nullptr);
    // No repeater is stored in this image, so the insert goes into an empty list.
    ASSERT_EQ(list->Entries(), 0);
    const std::int32_t rows = list->RowCount();
    ASSERT_TRUE(list->SelectAt(1, 1));

    list->PopupCommand(Item("CL_PMenu_Insert"));

    EXPECT_EQ(RecordAccessor(controller.CurrentImage()).repeaterCount(0), 1);
    EXPECT_EQ(list->RowCount(), rows + 1);
    EXPECT_TRUE(controller.Modified());
}

TEST_F(RowCommandsTest, CancelOnAConfirmationChangesNothing) {
    iuiSh_ChBank* bank = OpenBank();
    ASSERT_NE(bank, nullptr);
    ASSERT_TRUE(bank->SelectAt(2, 2));
    // A copy of the image taken before the commands, compared byte-image to byte-image afterwards.
    const cmcEeprom before(controller.CurrentImage());
    // Delete and Clear each get a Cancel answer. Neither may touch the image, the modified mark or
    // the bank's channel count.
    for (const char* command : {"CL_PMenu_Delete", "CL_PMenu_Clear"}) {
        dialogs.dialogs.answer(DlgAnswer::Cancel);
        bank->PopupCommand(Item(command));
        time.clock.advance(30);
    }
    EXPECT_TRUE(controller.CurrentImage() == before);
    EXPECT_FALSE(controller.Modified());
    EXPECT_EQ(bank->ChannelCount(), 4);
}

TEST_F(RowCommandsTest, DeletingABanksLastChannelEmptiesItsIconInTheTree) {
    const std::string link = "[St_ChBank]GI_Sheet_Mch_LMR_Mob,Bank 1";
    controller.OpenSheetRef(link);
    auto* bank = dynamic_cast<iuiSh_ChBank*>(controller.Sheet()->grid.get());
    ASSERT_NE(bank, nullptr);
    ASSERT_TRUE(bank->SelectAt(2, 1));
    cuiTreeNode* node = controller.Tree()->NodeAt(controller.Tree()->FindLink(link));
    ASSERT_NE(node, nullptr);
    // An odd icon index marks a bank that holds channels, and an even one marks an empty bank.
    ASSERT_EQ(node->shown.imageIndex % 2, 1);
    dialogs.dialogs.answer(DlgAnswer::Ok);

    bank->PopupCommand(Item("CL_PMenu_Delete"));
    time.clock.advance(30);

    // Bank 1 was given one channel in the setup, so deleting it leaves the count at 0.
    EXPECT_EQ(RecordAccessor(controller.CurrentImage()).bankCount(1), 0);
    EXPECT_EQ(bank->ChannelCount(), 0);
    EXPECT_EQ(node->shown.imageIndex % 2, 0) << "the bank's icon shows it holds no channels";
}

}  // namespace
