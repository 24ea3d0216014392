// Live adjustment state and the image it belongs to: the model controller against a scripted
// radio on the in-memory line, on virtual time. What runs or waits to be sent never outlives
// its image; the radio image records only what reached the radio; drawing sends nothing the
// user did not edit; and the tree's marks follow every replacement of the image.
#include "ControllerWorld.h"
#include "FakeView.h"
#include "app/ModelRules.h"
#include "app/cuiSheetTree.h"
#include "app/indMain.h"
#include "comm/FakeRadio.h"
#include "image/RecordAccessor.h"
#include "platform/doubles/MemorySerial.h"
#include "sheets/cuiSheet.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>
#include <vector>

namespace {

using platform::DlgAnswer;
using testsupport::Bytes;
using Item = std::pair<std::uint8_t, std::uint8_t>;

constexpr int kPort = 3;

// A model-information block of a mobile radio of this family, reading up to 0xFF7F.
Bytes ModelInformation() {
    Bytes b(125, 0x20);
    b[0] = 125;
    b[35] = 2;
    std::copy_n("FF7F", 4, b.begin() + 56);
    return b;
}

class LiveStateTest : public ::testing::Test, protected ControllerWorld {
protected:
    LiveStateTest() {
        settings.comPort = kPort;
        controller.SetDataDirectory(std::string(TRELVIX_BIN_DIR));
        // The radio answers every item with its value, as the measurement runs expect.
        radio.itemAnswer = [](const Bytes& f) {
            return testsupport::frameFromRadio(0xE8, {0x28, 0x97, 0x00, 0x00, f[8], f[9], f[10]});
        };
        radio.modelInfo = ModelInformation();
        controller.BuildMainWindow(view);
        time.clock.advance(200);  // the tree's selection opens its sheet
    }

    // Lets the link finish and the messages drive the procedures until nothing moves.
    void Settle() {
        time.clock.advanceUntil([&] { return !controller.CloneCommandBusy() && events.queued() == 0; }, 60'000);
        time.clock.advance(100);
    }
    // The items the radio heard from frame `from` on (the line-speed item left out).
    std::vector<Item> Heard(std::size_t from = 0) const {
        std::vector<Item> items;
        for (std::size_t i = from; i < radio.frames.size(); ++i) {
            const Bytes& f = radio.frames[i];
            if (f.size() < 11 || f[3] != 0xE8 || f[8] == 0x01) continue;
            const std::string hex{static_cast<char>(f[9]), static_cast<char>(f[10])};
            items.emplace_back(f[8], static_cast<std::uint8_t>(std::stoi(hex, nullptr, 16)));
        }
        return items;
    }
    // Draws every cell of the open sheet, as a repaint does.
    void Paint() {
        ASSERT_TRUE(controller.Sheet() && controller.Sheet()->grid);
        cuiSheet& sheet = *controller.Sheet()->grid;
        for (std::int32_t row = 0; row < sheet.RowCount(); ++row) {
            for (std::int32_t col = 0; col < sheet.ColCount(); ++col) static_cast<void>(sheet.Describe(col, row, {}));
        }
    }
    // The radio knows the adjustment channel and RSSI step already: only values remain.
    void RadioKnowsChannel() {
        AdjustmentState& s = controller.Adjustment();
        s.channelSent.Set(s.channel);
        s.rssiStepSent.Set(s.rssiStep);
    }
    std::string SaveCurrentAs(const std::string& name) {
        const std::string path = dir.file(name);
        dialogs.dialogs.choosePath(path);
        EXPECT_EQ(controller.SaveAs(), FileCommand::Done);
        return path;
    }

    platform::ScopedMemorySerial serial;
    platform::MemoryLine& line = serial.ports.line("memory:COM3");
    testsupport::FakeRadio radio{line};
    indMain controller{settings, events};
    FakeView view;
    testsupport::TempDir dir;
};

// ---------------------------------------------------------------- replacing the image

TEST_F(LiveStateTest, ReplacingTheImageEndsEveryProcedureAndDropsWhatWaitsToBeSent) {
    const std::string sameKind = SaveCurrentAs("same-kind.tdf");
    radio.image.WriteBlock(0, controller.CurrentImage().Data(), cmcEeprom::kEepromSize);
    struct Replacement {
        const char* name;
        std::function<void()> run;
    };
    const Replacement replacements[] = {
        {"New", [&] { EXPECT_EQ(controller.New(), FileCommand::Done); }},
        {"Open", [&] { EXPECT_EQ(controller.OpenFile(sameKind), FileCommand::Done); }},
        {"Clone Read",
         [&] {
             controller.CloneRead();
             Settle();
         }},
        {"Change Model",
         [&] {
             dialogs.dialogs.answer(DlgAnswer::Ok);
             controller.ChangeModel(controller.ModelKind() == 4 ? 5 : 4, true);
         }},
    };
    for (const Replacement& r : replacements) {
        SCOPED_TRACE(r.name);
        // Point 1 of a calibration waits for the user's value, and a value the user typed has
        // not reached the radio yet.
        controller.Procedures().StartCalibration(2);
        Settle();
        ASSERT_EQ(controller.Adjustment().step, AdjustmentState::kStepWaiting);
        controller.Adjustment().catchValues[2] = 200;
        events.Send(EvMsg::RedrawBound);  // as the cell's edit would
        Settle();
        ASSERT_EQ(controller.CurrentImage().GetByte(0x6C), 200);
        controller.CurrentImage().SetByte(0xA9, 99);
        controller.Adjustment().pendingLive.insert(0xA9);
        controller.MarkSaved();  // no save prompt

        r.run();
        const cmcEeprom replaced = controller.CurrentImage();
        const std::size_t before = radio.frames.size();
        controller.OpenSheetRef("GI_Sheet_Adjust");
        RadioKnowsChannel();
        for (int i = 0; i < 3; ++i) {
            Paint();
            events.Send(EvMsg::RedrawBound);
            Settle();
        }
        EXPECT_EQ(Heard(before), std::vector<Item>{}) << "nothing of the old image reaches the radio";
        EXPECT_TRUE(controller.CurrentImage().Equals(replaced)) << "nor the new image";
        EXPECT_FALSE(controller.Procedures().Running());
        EXPECT_EQ(controller.Adjustment().procedure, AdjustmentState::kIdle);
        EXPECT_TRUE(controller.Adjustment().pendingLive.empty());
        EXPECT_FALSE(controller.Adjustment().channelSelectionPending);
    }
    ASSERT_EQ(dialogs.dialogs.messages.size(), 1u) << "no message but the model change's question";
    EXPECT_EQ(dialogs.dialogs.messages[0].text, GTex().GetBlock("GI_AppMess_ChangeModel"));
    EXPECT_TRUE(dialogs.dialogs.unscripted.empty());
}

TEST_F(LiveStateTest, ASweepLeftRunningDoesNotSweepTheNextImage) {
    controller.StartProcedure(AdjustmentProcedures::Procedure::BpfT1);
    ASSERT_TRUE(time.clock.advanceUntil([&] { return Heard().size() >= 20; }, 20'000));
    ASSERT_TRUE(controller.Procedures().Running());
    ASSERT_TRUE(controller.Clone().Busy()) << "a measurement run in flight";
    controller.MarkSaved();  // no save prompt
    const std::size_t atNew = Heard().size();
    EXPECT_EQ(controller.New(), FileCommand::Done);
    Settle();
    // The run in flight ends (eight items at most); no other starts, and what the run set
    // is not recorded in the new radio image.
    EXPECT_LT(Heard().size() - atNew, 8u);
    EXPECT_FALSE(controller.Procedures().Running());
    EXPECT_TRUE(controller.CurrentImage().Equals(controller.InitialImage()));
    EXPECT_TRUE(controller.RadioImage().Equals(controller.InitialImage()));
}

// ---------------------------------------------------------------- what a draw may send

TEST_F(LiveStateTest, DrawingTheAdjustmentSheetsAfterOpenSendsNothingAndChangesNoByte) {
    // Nor does the radio know the adjustment channel or RSSI step: a draw leaves them too.
    // Images whose adjustment bytes differ from what the radio holds everywhere.
    std::mt19937 random(7);
    const std::pair<const char*, std::function<std::uint8_t(std::int32_t)>> fills[] = {
        {"all 0x00", [](std::int32_t) { return std::uint8_t{0x00}; }},
        {"all 0xFF", [](std::int32_t) { return std::uint8_t{0xFF}; }},
        {"random", [&](std::int32_t) { return static_cast<std::uint8_t>(random()); }},
    };
    const char* sheets[] = {"GI_Sheet_Adjust", "GI_Sheet_Adjust_Cal", "GI_Sheet_Adjust_Param"};
    for (const auto& [name, fill] : fills) {
        SCOPED_TRACE(name);
        for (std::int32_t a = 0; a < 0x100; ++a) controller.CurrentImage().SetByte(a, fill(a));
        controller.CurrentImage().SetByte(0x13FB0, fill(0x13FB0));
        const std::string path = SaveCurrentAs(std::string(name) + ".tdf");
        for (std::int32_t a = 0; a < 0x100; ++a) controller.RadioImage().SetByte(a, static_cast<std::uint8_t>(~fill(a)));
        ASSERT_EQ(controller.OpenFile(path), FileCommand::Done);

        const cmcEeprom current = controller.CurrentImage();
        const cmcEeprom radioImage = controller.RadioImage();
        const std::size_t before = radio.frames.size();
        for (const char* sheet : sheets) {
            controller.OpenSheetRef(sheet);
            Paint();
            Settle();
            Paint();
        }
        EXPECT_EQ(Heard(before), std::vector<Item>{});
        EXPECT_TRUE(controller.CurrentImage().Equals(current));
        EXPECT_TRUE(controller.RadioImage().Equals(radioImage));
    }
}

TEST_F(LiveStateTest, TheFirstEditedValueBringsTheRadioToTheAdjustmentChannelAndStepFirst) {
    controller.OpenSheetRef("GI_Sheet_Adjust");
    cuiSheet& sheet = *controller.Sheet()->grid;
    auto type = [&](const char* id, const char* text) {
        for (std::int32_t row = 0; row < sheet.RowCount(); ++row) {
            for (std::int32_t col = 0; col < sheet.ColCount(); ++col) {
                if (sheet.CellAt(col, row).key.id == CellIdFromName(id)) {
                    ASSERT_TRUE(sheet.SelectAt(col, row));
                }
            }
        }
        sheet.Action('1');
        sheet.SetEditorText(text);
        sheet.CommitEditor();
    };
    auto settle = [&] {
        for (int i = 0; i < 4; ++i) {
            Paint();
            Settle();
        }
    };
    settle();
    EXPECT_EQ(Heard(), std::vector<Item>{}) << "opening and drawing the sheet sends nothing";

    // The value goes out on the channel and step the sheet shows, each sent once.
    type("CL_Adjust_Ref", "120");
    settle();
    type("CL_Adjust_High", "7");
    settle();
    EXPECT_EQ(Heard(), (std::vector<Item>{{0x00, 1}, {0x20, 1}, {5, 120}, {9, 7}}));

    // An edit of the RSSI step goes out by itself.
    type("CL_Adjust_Rssi", "4");
    settle();
    EXPECT_EQ(Heard().back(), (Item{0x20, 4}));
    EXPECT_EQ(Heard().size(), 5u);
    EXPECT_TRUE(dialogs.dialogs.messages.empty());
}

TEST_F(LiveStateTest, ALiveValueIsNoStepOfTheHistoryAndUndoLeavesItAsSent) {
    controller.OpenSheetRef("GI_Sheet_Adjust");
    cuiSheet& sheet = *controller.Sheet()->grid;
    RadioKnowsChannel();
    for (std::int32_t row = 0; row < sheet.RowCount(); ++row) {
        for (std::int32_t col = 0; col < sheet.ColCount(); ++col) {
            if (sheet.CellAt(col, row).key.id == CellIdFromName("CL_Adjust_Ref")) {
                ASSERT_TRUE(sheet.SelectAt(col, row));
            }
        }
    }
    sheet.Action('1');
    sheet.SetEditorText("120");
    sheet.CommitEditor();
    Settle();
    ASSERT_EQ(Heard(), (std::vector<Item>{{5, 120}}));
    EXPECT_FALSE(controller.History().CanUndo()) << "the value is the radio's now";
    EXPECT_TRUE(controller.Modified()) << "and still a change to save";

    // A step after it is undone without taking the live value back.
    const std::int32_t name = 0x16DF9;
    controller.CurrentImage().SetByte(name, static_cast<std::uint8_t>(controller.CurrentImage().GetByte(name) ^ 1));
    controller.AfterCellChange();
    ASSERT_TRUE(controller.Undo());
    EXPECT_EQ(controller.CurrentImage().GetByte(0xA9), 120);
    EXPECT_FALSE(controller.History().CanUndo());
}

// ---------------------------------------------------------------- failed sends

TEST_F(LiveStateTest, AFailedSendLeavesTheRadioImageAndTheNextEditSendsAgain) {
    controller.OpenSheetRef("GI_Sheet_Adjust");
    RadioKnowsChannel();
    cuiSheet& sheet = *controller.Sheet()->grid;
    std::int32_t refCol = -1, refRow = -1;
    for (std::int32_t row = 0; row < sheet.RowCount(); ++row) {
        for (std::int32_t col = 0; col < sheet.ColCount(); ++col) {
            if (sheet.CellAt(col, row).key.id == CellIdFromName("CL_Adjust_Ref")) refCol = col, refRow = row;
        }
    }
    ASSERT_TRUE(sheet.SelectAt(refCol, refRow));
    const std::uint8_t held = controller.RadioImage().GetByte(0xA9);
    auto type = [&](const char* text) {
        sheet.Action('1');
        sheet.SetEditorText(text);
        sheet.CommitEditor();
    };

    line.failOpen = "unplugged";
    type("120");
    Settle();
    ASSERT_EQ(dialogs.dialogs.messages.size(), 1u) << "the port could not be opened";
    EXPECT_EQ(controller.RadioImage().GetByte(0xA9), held) << "the radio does not hold 120";
    Paint();
    Settle();
    EXPECT_EQ(dialogs.dialogs.messages.size(), 1u) << "redraws wait for the user";

    // The same value typed again goes out, and is recorded once the radio has it.
    line.failOpen.reset();
    type("120");
    Settle();
    Paint();
    Settle();
    Paint();
    Settle();
    EXPECT_EQ(Heard(), (std::vector<Item>{{5, 120}}));
    EXPECT_EQ(controller.RadioImage().GetByte(0xA9), 120);
    EXPECT_EQ(dialogs.dialogs.messages.size(), 1u);
}

TEST_F(LiveStateTest, AFailedSendOfTheControllerKeepsItsTarget) {
    line.failOpen = "unplugged";
    std::uint8_t target = 7;
    ASSERT_TRUE(controller.SendLiveValue(0x05, 0x40, &target, false));
    Settle();
    EXPECT_EQ(target, 7);
    line.failOpen.reset();
    controller.ReleaseLiveHold();
    ASSERT_TRUE(controller.SendLiveValue(0x05, 0x40, &target, false));
    EXPECT_EQ(target, 7) << "not before the request has completed";
    Settle();
    EXPECT_EQ(target, 0x40);
}

// The window is disabled while a clone, a print or a procedure's box holds the radio link:
// a live value or list asked for then goes nowhere and records nothing as held.
TEST_F(LiveStateTest, NothingIsSentLiveWhileTheMainWindowIsDisabled) {
    std::uint8_t target = 7;
    const std::uint8_t value = 0x33;
    const LiveItem list[] = {{0x05, &value, nullptr}, {}};
    const LiveConfirm confirm[] = {{&target, value}};
    const std::size_t before = radio.frames.size();

    view.enabled = false;
    EXPECT_FALSE(controller.SendLiveValue(0x05, 0x40, &target, false));
    EXPECT_FALSE(controller.SendLiveList(list, confirm));
    Settle();
    EXPECT_EQ(radio.frames.size(), before) << "nothing on the line";
    EXPECT_EQ(target, 7);
    EXPECT_FALSE(view.enabled) << "the window stays as its owner left it";

    view.enabled = true;
    ASSERT_TRUE(controller.SendLiveValue(0x05, 0x40, &target, false));
    Settle();
    EXPECT_EQ(Heard(before), (std::vector<Item>{{5, 0x40}}));
    EXPECT_EQ(target, 0x40);
}

// ---------------------------------------------------------------- calibration order

TEST_F(LiveStateTest, CalibrationPointTwoIsRefusedUntilPointOneIsConfirmed) {
    const std::size_t before = radio.frames.size();
    controller.StartCalibration(3);
    Settle();
    ASSERT_EQ(dialogs.dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.dialogs.messages[0].text, GTex().GetBlock("GI_AppMess_Calibration_Point1First"));
    EXPECT_EQ(controller.Adjustment().procedure, AdjustmentState::kIdle);
    EXPECT_EQ(Heard(before), std::vector<Item>{});

    // Point 1 confirmed: point 2 starts.
    controller.StartCalibration(2);
    Settle();
    controller.ConfirmCalibration();
    Settle();
    controller.StartCalibration(3);
    Settle();
    EXPECT_EQ(controller.Adjustment().procedure, 3);
    EXPECT_EQ(dialogs.dialogs.messages.size(), 1u);

    // A new image forgets point 1.
    controller.MarkSaved();
    EXPECT_EQ(controller.New(), FileCommand::Done);
    controller.StartCalibration(3);
    EXPECT_EQ(dialogs.dialogs.messages.size(), 2u);
    EXPECT_EQ(controller.Adjustment().procedure, AdjustmentState::kIdle);
}

// ---------------------------------------------------------------- tree marks

TEST_F(LiveStateTest, TheTreeMarksAndBankIconsFollowEveryReplacement) {
    // A same-kind file with a warning (a user tone window upside down) and a bank with a
    // channel; the initial image has neither. User tones are a PMR kind's.
    dialogs.dialogs.answer(DlgAnswer::Ok);
    controller.ChangeModel(6, true);
    ASSERT_EQ(controller.ModelKind(), 6);
    auto setWord = [&](std::int32_t a, std::uint16_t v) {
        controller.CurrentImage().SetByte(a, static_cast<std::uint8_t>(v >> 8));
        controller.CurrentImage().SetByte(a + 1, static_cast<std::uint8_t>(v));
    };
    setWord(0x16D79, 10000);
    setWord(0x16D97, 11000);
    setWord(0x16D99, 9000);
    RecordAccessor channels(controller.CurrentImage());
    channels.load(model::channelRecordKind(controller.ModelKind()), 0);
    channels.status |= RecordAccessor::kStatusValid;
    channels.set(Fld::Mch_FreqR, 150'125'000);
    channels.store(model::channelRecordKind(controller.ModelKind()), 0);
    channels.setBankBitA(5, true);
    const std::string faulty = SaveCurrentAs("faulty.tdf");

    auto warned = [&] {
        const cuiTreeNode* node = controller.Tree()->NodeAt(controller.Tree()->FindLink("GI_Sheet_UserTone"));
        return node && node->shown.warning;
    };
    // Bank 5's icon: 4 or 5 plain, 6 or 7 with flag A.
    auto bank5FlagA = [&] {
        time.clock.advance(30);  // the posted bank message
        const std::string link = "[St_ChBank]GI_Sheet_Mch_PMR_Mob,Bank 5";
        const cuiTreeNode* node = controller.Tree()->NodeAt(controller.Tree()->FindLink(link));
        return node && (node->shown.imageIndex == 6 || node->shown.imageIndex == 7);
    };

    ASSERT_EQ(controller.New(), FileCommand::Done);
    EXPECT_FALSE(warned());
    EXPECT_FALSE(bank5FlagA());
    ASSERT_EQ(controller.OpenFile(faulty), FileCommand::Done);
    EXPECT_TRUE(warned()) << "at once, without waiting for anything else to run the check";
    EXPECT_TRUE(bank5FlagA());
    ASSERT_EQ(controller.New(), FileCommand::Done);
    EXPECT_FALSE(warned());
    EXPECT_FALSE(bank5FlagA());
}

}  // namespace
