// What the status bar tells a technician and where the keyboard goes, with the controller
// against a recording window on virtual time: the file panel follows the file name and the
// modified flag through every file command and a read; each command says what it did; a
// refused entry says why, beeps once and stays until the next command or edit; and the
// keyboard is where the user had it after every clone command.
#include "ControllerWorld.h"
#include "FakeView.h"
#include "app/indMain.h"
#include "comm/FakeRadio.h"
#include "image/RecordAccessor.h"
#include "integration/WritableImages.h"
#include "platform/Beep.h"
#include "platform/doubles/MemorySerial.h"
#include "sheets/cuiSheet.h"
#include "support/TempDir.h"
#include "values/KeyCodes.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

using platform::DlgAnswer;
using testsupport::Bytes;

constexpr int kPort = 3;

Bytes ModelInformation() {
    Bytes b(125, 0x20);
    b[0] = 125;
    b[35] = 2;
    std::copy_n("FF7F", 4, b.begin() + 56);
    return b;
}

class StatusBarTest : public ::testing::Test, protected ControllerWorld {
protected:
    StatusBarTest() {
        settings.comPort = kPort;
        controller.SetDataDirectory(std::string(TRELVIX_BIN_DIR));
        radio.modelInfo = ModelInformation();
        controller.BuildMainWindow(view);
        time.clock.advance(200);  // the tree's selection opens its sheet
        // The radio holds what the program started with, so that its image passes the checks.
        radio.image.WriteBlock(0, controller.CurrentImage().Data(), cmcEeprom::kEepromSize);
    }
    void Settle() {
        time.clock.advanceUntil([&] { return !controller.CloneCommandBusy() && events.queued() == 0; }, 60'000);
        time.clock.advance(100);
    }
    void Edit() {
        const std::int32_t a = 0x16DF9;  // a bank name's first character
        controller.CurrentImage().SetByte(a, static_cast<std::uint8_t>(controller.CurrentImage().GetByte(a) ^ 1));
        controller.AfterCellChange();
    }
    std::string Text(const char* key) { return GTex().GetLine(key, 0); }
    // The grid position of the first cell bound to `id` with `index` on the open sheet.
    cuiSheet& SheetAt(const char* id, int index) {
        cuiSheet& sheet = *controller.Sheet()->grid;
        for (std::int32_t r = 0; r < sheet.RowCount(); ++r)
            for (std::int32_t c = 0; c < sheet.ColCount(); ++c)
                if (sheet.CellAt(c, r).key.id == CellIdFromName(id) && sheet.CellAt(c, r).key.index == index) {
                    EXPECT_TRUE(sheet.SelectAt(c, r));
                    return sheet;
                }
        ADD_FAILURE() << "no " << id << "[" << index << "]";
        return sheet;
    }

    platform::ScopedMemorySerial serial;
    platform::MemoryLine& line = serial.ports.line("memory:COM3");
    testsupport::FakeRadio radio{line};
    platform::CountingBeeper beeper;
    platform::ScopedBeeper useBeeper{beeper};
    indMain controller{settings, events};
    FakeView view;
    testsupport::TempDir dir;
};

TEST_F(StatusBarTest, TheFilePanelFollowsTheFileAndItsUnsavedChanges) {
    ASSERT_TRUE(view.document);
    EXPECT_EQ(view.document->name, "Untitled");
    EXPECT_EQ(view.document->path, controller.DisplayName());
    EXPECT_FALSE(view.document->modified);
    EXPECT_EQ(view.document->modifiedMark, Text("GI_AppInd_Status_Modified"));

    Edit();
    EXPECT_TRUE(view.document->modified) << "an edit sets the mark";

    const std::string path = dir.file("depot.tdf");
    dialogs.dialogs.choosePath(path);
    ASSERT_EQ(controller.SaveAs(), FileCommand::Done);
    EXPECT_EQ(view.document->name, "depot.tdf");
    EXPECT_EQ(view.document->path, path);
    EXPECT_FALSE(view.document->modified);
    EXPECT_EQ(view.status.text, "Saved " + path);

    Edit();
    EXPECT_TRUE(view.document->modified);
    dialogs.dialogs.answer(DlgAnswer::No);  // the changes are dropped
    ASSERT_EQ(controller.New(), FileCommand::Done);
    EXPECT_EQ(view.document->name, "Untitled");
    EXPECT_FALSE(view.document->modified);
    EXPECT_EQ(view.status.text, Text("GI_AppInd_Status_New"));

    ASSERT_EQ(controller.OpenFile(path), FileCommand::Done);
    EXPECT_EQ(view.document->name, "depot.tdf");
    EXPECT_FALSE(view.document->modified);
    EXPECT_EQ(view.status.text, "Opened " + path);
}

TEST_F(StatusBarTest, EachCloneCommandSaysWhatItDid) {
    const std::string path = dir.file("kept.tdf");
    dialogs.dialogs.choosePath(path);
    ASSERT_EQ(controller.SaveAs(), FileCommand::Done);

    controller.CloneRead();
    Settle();
    ASSERT_TRUE(dialogs.dialogs.messages.empty()) << dialogs.dialogs.messages.front().text;
    EXPECT_THAT(view.status.text, ::testing::AllOf(::testing::StartsWith("Read 65,408 bytes from COM3 in "), ::testing::EndsWith(" s")));
    EXPECT_EQ(view.document->name, "Untitled") << "a read belongs to no file";

    controller.CloneInformation();
    Settle();
    EXPECT_EQ(view.status.text, "Identified the radio on COM3");

    // A failure keeps the head line of its message in view once the box is gone.
    radio.silent = true;
    controller.CloneInformation();
    Settle();
    ASSERT_EQ(dialogs.dialogs.messages.size(), 1u);
    const std::string& message = dialogs.dialogs.messages.front().text;
    EXPECT_EQ(view.status.text, message.substr(0, message.find('\n')));
    EXPECT_FALSE(view.status.text.empty());
}

// Each reason in the overlay's words, with what the editor named; one beep each.
TEST_F(StatusBarTest, ARefusalSaysWhyAndBeepsOnce) {
    const struct {
        CommitRefusal why;
        std::string text;
    } cases[] = {
        {{RefusalReason::OffRaster, "146.533", "146.532500", "146.534375", ""},
         "\"146.533\" was not taken: no channel frequency within the digits typed; nearest 146.532500 or "
         "146.534375 MHz"},
        {{RefusalReason::OutOfRange, "999", "0.002500", "799.997500", ""},
         "\"999\" was not taken: channel frequencies run from 0.002500 to 799.997500 MHz"},
        {{RefusalReason::Unshowable, "Caf\xC3\xA9", "", "", "\xC3\xA9"},
         "\"Caf\xC3\xA9\" was not taken: the radio cannot show \"\xC3\xA9\""},
        {{RefusalReason::OutOfLimits, "5000", "0", "4095", ""},
         "\"5000\" was not taken: this value runs from 0 to 4095"},
    };
    int beeps = 0;
    for (const auto& c : cases) {
        controller.ShowRefusal(c.why);
        EXPECT_EQ(view.status.text, c.text);
        EXPECT_EQ(beeper.count, ++beeps);
    }
}

// Typed into a bank's receive frequency: the cell keeps its value; moving about keeps the
// reason in view; the next edit clears it.
TEST_F(StatusBarTest, ARefusedFrequencyStaysInViewUntilTheNextEdit) {
    ASSERT_EQ(controller.OpenFile(std::string(TRELVIX_BIN_DIR) + "/Demo_LMR_Mob.tdf"), FileCommand::Done);
    controller.OpenSheetRef("[St_ChBank]GI_Sheet_Mch_LMR_Mob,Bank 0");
    cuiSheet& sheet = SheetAt("CL_Mch_FreqR", 0);
    const cmcEeprom before = controller.CurrentImage();
    sheet.Action('1');
    sheet.SetEditorText("146.533");
    sheet.CommitEditor();
    EXPECT_TRUE(controller.CurrentImage().Equals(before)) << "the stored value stays";
    EXPECT_EQ(view.status.text.rfind("\"146.533\" was not taken", 0), 0u) << view.status.text;
    EXPECT_EQ(beeper.count, 1);
    EXPECT_FALSE(controller.Modified());

    sheet.KeyDown(SheetKey{.vk = cellkey::vk::kDown});
    sheet.KeyDown(SheetKey{.vk = cellkey::vk::kUp});
    EXPECT_NE(view.status.text, "") << "moving is no edit";
    sheet.Action(cellkey::kEnter);  // opens the editor: an edit begins
    EXPECT_EQ(view.status.text, "");
    EXPECT_EQ(beeper.count, 1);
}

// After a read, a write, an identification and a failure, the keyboard is back in the tree
// or the sheet, whichever had it; a sheet reopened on the new image takes it too.
TEST_F(StatusBarTest, TheKeyboardStaysWhereTheUserHadItAfterEveryCloneCommand) {
    testsupport::programChannel(controller.CurrentImage(), controller.ModelKind());
    const struct {
        const char* name;
        std::function<void()> run;
    } commands[] = {
        {"read", [&] { controller.CloneRead(); }},
        {"write",
         [&] {
             dialogs.dialogs.answer(DlgAnswer::Ok);  // the confirmation
             controller.CloneWrite();
         }},
        {"identify", [&] { controller.CloneInformation(); }},
        {"failure",
         [&] {
             radio.silent = true;
             controller.CloneInformation();
         }},
    };
    for (const FocusPlace place : {FocusPlace::Tree, FocusPlace::Sheet}) {
        for (const auto& command : commands) {
            SCOPED_TRACE(command.name);
            radio.silent = false;
            controller.MarkSaved();
            view.focus = place;
            command.run();
            Settle();
            EXPECT_TRUE(view.enabled);
            EXPECT_EQ(view.focus, place);
            ASSERT_TRUE(controller.Sheet()) << "the tick reopened the sheet";
            EXPECT_EQ(view.focus, place);
        }
    }
}

}  // namespace
