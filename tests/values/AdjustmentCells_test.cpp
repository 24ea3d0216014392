// The adjustment cells against a context that records what goes to the radio: when a
// value is stored and sent, what a procedure cell starts, how the calibrations step, and
// the texts of the read-outs and the parameter dump.

#include "overlay/cmcCellObj.h"
#include "support/OverlayFragment.h"
#include "support/SheetSupport.h"
#include "values/CellDispatch.h"
#include "values/KeyCodes.h"
#include "values/ProcessCell.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace {

using Sent = testsupport::RecordingContext::Sent;
using List = std::vector<std::pair<std::uint8_t, std::uint8_t>>;
using Command = std::pair<CellCommand, std::int32_t>;

// The arrow keys, turned into cell key codes by VirtualKey at compile time; Press passes them as
// the key of an Action, where right steps a value up and walks the channel up, and left walks it
// down.
constexpr std::int32_t kRight = cellkey::VirtualKey(cellkey::vk::kRight);
constexpr std::int32_t kLeft = cellkey::VirtualKey(cellkey::vk::kLeft);

// Each test gets a fresh fixture, so the recording context, its image, its radio copy and its send
// records start over for every test.
class AdjustmentCellsTest : public ::testing::Test {
protected:
    // The overlay list alternates a text key and its text. These are the texts the sweep and
    // calibration cells are expected to show: "Sweep", "Sweep failed" and "Calibrate".
    testsupport::ScopedOverlay overlay{{"#GI_AppInd_Sweep_Start", "Sweep", "#GI_AppInd_Sweep_Error", "Sweep failed",
                                        "#GI_AppInd_Catch_Start", "Calibrate"}};
    // Holds the image, the radio's copy, the adjustment state and the records of what was sent,
    // listed and commanded. Its busy and failing switches make sends be refused or fail.
    testsupport::RecordingContext c;

    // The radio sits on the adjustment channel and RSSI step, as after the user's first live
    // value; the tests of those two forget it.
    AdjustmentCellsTest() {
        // Without these two marks, the first value sent in each test would be preceded by a
        // channel send and an RSSI step send, as
        // ValuesAndTheRssiCalibrationWaitForTheChannelAndStepTheRadioLacks shows.
        c.adjustment.channelSent.Set(c.adjustment.channel);
        c.adjustment.rssiStepSent.Set(c.adjustment.rssiStep);
    }

    // Runs one cell once. It parses a fresh cell from the binding, fills a capsule with the mode,
    // key, text and shift, and hands it to ProcessCell against the shared context. Any state that
    // carries over between calls therefore lives in c, not in the cell.
    cmcCellCapsule Call(const std::string& name, CellMode mode, std::int32_t key = 0, const std::string& text = "",
                        bool shift = false) {
        cmcCellObj cell;
        ParseCell(cell, "{(%CT_ADJ." + name + ")}", nullptr, nullptr);
        cmcCellCapsule r;
        r.cell = &cell;
        r.mode = mode;
        r.key = key;
        r.editText = text;
        r.shift = shift;
        ProcessCell(c, r);
        // The cell is a local that dies on return, so the pointer is cleared before the capsule is
        // copied out to the caller.
        r.cell = nullptr;
        return r;
    }
    // Draw is a repaint, Type delivers an edited text, and Press delivers a key as an Action,
    // optionally with shift held.
    cmcCellCapsule Draw(const std::string& name) { return Call(name, CellMode::Draw); }
    cmcCellCapsule Type(const std::string& name, const std::string& text) { return Call(name, CellMode::SetText, 0, text); }
    cmcCellCapsule Press(const std::string& name, std::int32_t key, bool shift = false) {
        return Call(name, CellMode::Action, key, "", shift);
    }
    // Writing the byte to both copies leaves nothing pending, so a later edit to that byte is the
    // only difference from the radio.
    void Both(std::int32_t address, std::uint8_t value) {
        c.image.SetByte(address, value);
        c.radio.SetByte(address, value);
    }
};

TEST(AdjustmentCellTableTest, EveryAdjustmentCellHasAHandler) {
    // A cell without one would show "*Yet*" on an adjustment sheet.
    for (const CellIdEntry& e : kCellIdTable) {
        // Only names with this prefix are checked, so read-outs and dump cells under other
        // prefixes are outside this test.
        if (e.name.starts_with("CL_Adjust_")) {
            EXPECT_NE(DispatchOf(e.id).handler, nullptr) << e.name;
        }
    }
}

TEST_F(AdjustmentCellsTest, AValueCellStoresSendsOnceAndRetriesWhatTheRadioLacks) {
    // A typed value is stored, flagged and sent once.
    const cmcCellCapsule typed = Type("CL_Adjust_Ref", "120");
    // The typed text lands at once in the image and raises the image change flag, but what reaches
    // the radio is checked only after a repaint.
    EXPECT_EQ(c.image.GetByte(0xA9), 120);
    EXPECT_TRUE(typed.changeFlags & kChangeImage);
    Draw("CL_Adjust_Ref");
    EXPECT_EQ(c.sent, (std::vector<Sent>{{5, 120, false}}));
    EXPECT_EQ(c.radio.GetByte(0xA9), 120);
    // The radio now matches the image, so a further draw neither sends nor reports an image
    // change.
    EXPECT_FALSE(Draw("CL_Adjust_Ref").changeFlags & kChangeImage);

    // Shift steps by 5.
    Press("CL_Adjust_Ref", kRight, true);
    // With shift held, one right press steps by 5: the stored 120 becomes 125.
    EXPECT_EQ(c.image.GetByte(0xA9), 125);

    // An edit the busy link refused goes out on a later repaint, once.
    c.sent.clear();
    // While busy, the edit is stored, but nothing is recorded as sent and the radio byte stays 0.
    // After the link is freed, the first draw sends it and the second finds the radio already
    // holding 7.
    c.busy = true;
    Type("CL_Adjust_High", "7");
    EXPECT_TRUE(c.sent.empty());
    EXPECT_EQ(c.radio.GetByte(0xA4), 0);
    c.busy = false;
    Draw("CL_Adjust_High");
    Draw("CL_Adjust_High");
    EXPECT_EQ(c.sent, (std::vector<Sent>{{9, 7, false}}));
    // With the value 7, the bar shows all twenty of its places empty.
    EXPECT_EQ(Draw("CL_Adjust_High_Bar").displayText, "[--------------------]");

    // A value the user did not edit is not sent by drawing it, however it differs.
    c.sent.clear();
    // The radio holds 0 and the image 66, yet only an edit makes a value pending, so this draw
    // sends nothing.
    c.image.SetByte(0xA3, 66);
    Draw("CL_Adjust_Mid");
    EXPECT_TRUE(c.sent.empty());
    EXPECT_EQ(c.radio.GetByte(0xA3), 0);
}

TEST_F(AdjustmentCellsTest, DrawingEveryAdjustmentCellSendsNothingAndChangesNoByte) {
    std::vector<std::string> cells;
    for (const CellIdEntry& e : kCellIdTable) {
        if (e.name.starts_with("CL_Adjust_")) cells.emplace_back(e.name);
    }
    // The fixed seed makes the random fill the same on every run.
    std::mt19937 random(11);
    // The random lambda captures the generator by reference, so each byte advances it.
    const std::pair<const char*, std::function<std::uint8_t()>> fills[] = {
        {"all 0x00", [] { return std::uint8_t{0x00}; }},
        {"all 0xFF", [] { return std::uint8_t{0xFF}; }},
        {"random", [&] { return static_cast<std::uint8_t>(random()); }},
    };
    // Every value byte differs from the radio, and the radio holds no channel or RSSI step.
    c.adjustment.channelSent.Forget();
    c.adjustment.rssiStepSent.Forget();
    for (const auto& [name, fill] : fills) {
        SCOPED_TRACE(name);
        for (std::int32_t a = 0; a < c.image.Size(); ++a) {
            c.image.SetByte(a, fill());
            // Taking the complement makes every byte differ from the radio, including under the
            // all-0x00 and all-0xFF fills.
            c.radio.SetByte(a, static_cast<std::uint8_t>(~c.image.GetByte(a)));
        }
        // The copies taken before drawing are compared with Equals afterwards, so any byte a draw
        // changes in either copy fails the test.
        const cmcEeprom image = c.image;
        const cmcEeprom radio = c.radio;
        for (const std::string& cell : cells) Draw(cell);
        EXPECT_TRUE(c.sent.empty());
        EXPECT_TRUE(c.lists.empty());
        EXPECT_TRUE(c.image.Equals(image));
        EXPECT_TRUE(c.radio.Equals(radio));
    }
}

TEST_F(AdjustmentCellsTest, AFailedSendLeavesTheRadioImageAndIsSentAgain) {
    struct Case {
        const char* cell;
        std::int32_t address;
        std::size_t Sends(const testsupport::RecordingContext& k) const {
            // The byte write cell at 0x58 goes out as a list of pairs, and the value cell as a
            // single send, so each case counts the record its cell actually produces.
            return address == 0x58 ? k.lists.size() : k.sent.size();
        }
    };
    // Both cases share the fixture, but each counts a different record, so the first case's two
    // sends do not disturb the second case's list count.
    for (const Case& k : {Case{"CL_Adjust_Ref", 0xA9}, Case{"CL_Adjust_BpfT3", 0x58}}) {
        SCOPED_TRACE(k.cell);
        c.failing = true;
        Type(k.cell, "77");
        // A failed attempt is still recorded as one send, but the radio copy is left at 0, so the
        // value stays pending.
        EXPECT_EQ(k.Sends(c), 1u);
        EXPECT_EQ(c.radio.GetByte(k.address), 0) << "the radio does not hold it";
        // Still pending: the next draw tries again, and once it got through nothing more goes.
        c.failing = false;
        Draw(k.cell);
        Draw(k.cell);
        // One retry brings the count to 2. The second draw finds the radio holding 77 and adds
        // nothing.
        EXPECT_EQ(k.Sends(c), 2u);
        EXPECT_EQ(c.radio.GetByte(k.address), 77);
    }
}

TEST_F(AdjustmentCellsTest, TheBalanceIsOneValueInFourBytesEachSentByItsOwnCell) {
    // All four bytes start equal in both copies, so after the edit the only differences are the
    // ones the BALM edit makes.
    for (std::int32_t address : {0x66, 0x74, 0x6D, 0x7B}) Both(address, 100);
    Type("CL_Adjust_BALM", "120");
    for (std::int32_t address : {0x66, 0x74, 0x6D, 0x7B}) EXPECT_EQ(c.image.GetByte(address), 120) << address;
    // The edit rewrites all four bytes to 120, but only BALM's own send goes out at once.
    EXPECT_EQ(c.sent, (std::vector<Sent>{{18, 120, false}}));
    // In the first pass, each of the other three cells sends its now-differing byte once, in draw
    // order. In the second pass, nothing is sent, which proves each goes out only once.
    for (int pass = 0; pass < 2; ++pass) {
        for (const char* cell : {"CL_Adjust_BALW", "CL_Adjust_BALN", "CL_Adjust_BALD", "CL_Adjust_BALM"}) Draw(cell);
    }
    EXPECT_EQ(c.sent, (std::vector<Sent>{{18, 120, false}, {16, 120, false}, {17, 120, false}, {27, 120, false}}));
}

TEST_F(AdjustmentCellsTest, AByteWriteCellSendsAddressAndValueOnlyWhenTheLinkIsFree) {
    c.busy = true;
    Type("CL_Adjust_BpfT3", "77");
    EXPECT_EQ(c.image.GetByte(0x58), 77);
    EXPECT_EQ(c.radio.GetByte(0x58), 0) << "not sent: the radio does not hold it";
    c.busy = false;
    Draw("CL_Adjust_BpfT3");
    Draw("CL_Adjust_BpfT3");
    // One list of two pairs: the address 0x58, then the value 77, each behind its own leading
    // byte. No single send is recorded for this cell.
    EXPECT_EQ(c.lists, (std::vector<List>{{{0x40, 0x58}, {0x41, 77}}}));
    EXPECT_TRUE(c.sent.empty());
    EXPECT_EQ(c.radio.GetByte(0x58), 77);
}

TEST_F(AdjustmentCellsTest, EnterOnAProcedureCellStartsItsProcedure) {
    struct Case {
        const char* cell;
        AdjustmentProcedure procedure;
    };
    // Three names do not match their procedure: BpfAll starts BpfT1T2, AUTO19 starts BpfT3T4 and
    // AUTO20 starts Auto02Auto03.
    const Case cases[] = {
        {"CL_Adjust_BpfT1", AdjustmentProcedure::BpfT1},   {"CL_Adjust_BpfT4", AdjustmentProcedure::BpfT4},
        {"CL_Adjust_AUTO03", AdjustmentProcedure::Auto03}, {"CL_Adjust_AUTO05", AdjustmentProcedure::Auto05},
        {"CL_Adjust_BpfAll", AdjustmentProcedure::BpfT1T2}, {"CL_Adjust_AUTO19", AdjustmentProcedure::BpfT3T4},
        {"CL_Adjust_AUTO20", AdjustmentProcedure::Auto02Auto03},
    };
    for (const Case& k : cases) {
        c.commands.clear();
        // Enter raises the image change flag and records exactly one StartProcedure, whose
        // argument is the procedure's enum value as an int.
        EXPECT_TRUE(Press(k.cell, cellkey::kEnter).changeFlags & kChangeImage) << k.cell;
        EXPECT_EQ(c.commands, (std::vector<Command>{{CellCommand::StartProcedure, static_cast<int>(k.procedure)}}))
            << k.cell;
        Draw(k.cell);
        EXPECT_EQ(c.commands.size(), 1u) << "a repaint starts nothing: " << k.cell;
    }
    // The voltage targets of the searches take Enter without starting anything or sending.
    c.commands.clear();
    // AUTO07 stores a typed target at 0xAA like a plain value, but neither Enter nor the edit
    // records a command or a send.
    Press("CL_Adjust_AUTO07", cellkey::kEnter);
    Type("CL_Adjust_AUTO07", "51");
    EXPECT_TRUE(c.commands.empty());
    EXPECT_TRUE(c.sent.empty());
    EXPECT_EQ(c.image.GetByte(0xAA), 51);

    // A search whose target was out of reach says so on its sweep cell.
    c.adjustment.catchErrors[1] = true;
    EXPECT_EQ(Draw("CL_Adjust_AUTO04_Sweep").displayText, "Sweep");
    EXPECT_EQ(Draw("CL_Adjust_AUTO05_Sweep").displayText, "Sweep failed");
    EXPECT_EQ(Draw("CL_Adjust_BpfAll_Sweep").displayText, "Sweep");
}

TEST_F(AdjustmentCellsTest, ACatchCellStartsWaitsForItsValueAndConfirms) {
    c.image.SetByte(0x6C, 255);
    EXPECT_EQ(Draw("CL_Adjust_AUTO11_Bar").displayText, "Calibrate");
    // While nothing waits for it, the typed value is dropped, and catchValues stays 0.
    Type("CL_Adjust_AUTO11", "60");
    EXPECT_EQ(c.adjustment.catchValues[4], 0) << "no value is taken before the calibration waits for it";

    Press("CL_Adjust_AUTO11", cellkey::kEnter);
    // The argument 4 is the calibration's index, the same index that catchValues and
    // adjustment.procedure use below.
    EXPECT_EQ(c.commands, (std::vector<Command>{{CellCommand::StartCalibration, 4}}));

    // The controller has started it and waits for the user's value.
    c.adjustment.procedure = 4;
    c.adjustment.step = AdjustmentState::kStepWaiting;
    EXPECT_EQ(Draw("CL_Adjust_AUTO11_Bar").displayText, "[####################]");
    // AUTO10 belongs to a different calibration, so while AUTO11 waits its bar stays idle, its
    // typed value is dropped and its Enter records nothing.
    EXPECT_EQ(Draw("CL_Adjust_AUTO10_Bar").displayText, "Calibrate");
    EXPECT_TRUE(Type("CL_Adjust_AUTO11", "60").changeFlags & kChangeImage);
    EXPECT_EQ(c.adjustment.catchValues[4], 60);
    Type("CL_Adjust_AUTO10", "61");
    EXPECT_EQ(c.adjustment.catchValues[2], 0) << "another calibration's cell";
    Press("CL_Adjust_AUTO10", cellkey::kEnter);
    Press("CL_Adjust_AUTO11", cellkey::kEnter);
    EXPECT_EQ(c.commands,
              (std::vector<Command>{{CellCommand::StartCalibration, 4}, {CellCommand::ConfirmCalibration, 0}}));
    EXPECT_TRUE(c.sent.empty()) << "the controller sends the calibration's values";
}

TEST_F(AdjustmentCellsTest, TheRssiCalibrationReadsAndWritesBothLevels) {
    Press("CL_Adjust_AUTO01", cellkey::kEnter);
    EXPECT_EQ(c.adjustment.procedure, AdjustmentState::kRssi);
    EXPECT_EQ(Draw("CL_Adjust_AUTO01_Bar").displayText, "RSSI S3 Level");
    // The test writes the answer into the image itself after the one send flagged true, which it
    // treats as the read request.
    c.image.SetByte(0xA6, 0x33);  // the radio's answer
    EXPECT_EQ(c.sent, (std::vector<Sent>{{3, 2, true}}));

    // The first level is written back; a busy link holds the step until it is free.
    c.busy = true;
    Press("CL_Adjust_AUTO01", cellkey::kEnter);
    // While busy, the written-back step is held, and the bar shows no text until a later draw
    // completes it.
    EXPECT_EQ(Draw("CL_Adjust_AUTO01_Bar").displayText, "");
    c.busy = false;
    Draw("CL_Adjust_AUTO01");
    // A draw on the freed link writes the first level back, so the radio now holds 0x33, and the
    // bar moves on to the S1 level.
    EXPECT_EQ(c.radio.GetByte(0xA6), 0x33);
    EXPECT_EQ(Draw("CL_Adjust_AUTO01_Bar").displayText, "RSSI S1 Level");
    // This draw issues the second read, which is the second flagged send in the list below.
    Draw("CL_Adjust_AUTO01");
    c.image.SetByte(0xA5, 0x11);  // the radio's answer

    EXPECT_TRUE(Press("CL_Adjust_AUTO01", cellkey::kEnter).changeFlags & kChangeImage);
    // The full order: read, write-back of 0x33, read, then write-back of 0x11 by the final Enter,
    // which also returns the procedure to idle.
    EXPECT_EQ(c.sent, (std::vector<Sent>{{3, 2, true}, {22, 0x33, false}, {3, 2, true}, {21, 0x11, false}}));
    EXPECT_EQ(c.radio.GetByte(0xA5), 0x11);
    EXPECT_EQ(c.adjustment.procedure, AdjustmentState::kIdle);
    EXPECT_EQ(Draw("CL_Adjust_AUTO01_Bar").displayText, "Calibrate");
    Type("CL_Adjust_AUTO01", "99");
    // Levels come only from the radio's answers, so typing into the cell leaves the stored 0x33
    // unchanged.
    EXPECT_EQ(c.image.GetByte(0xA6), 0x33) << "typed values are not taken";
}

class AdjustmentChannelTest : public AdjustmentCellsTest {
protected:
    void Program(int channel, std::uint32_t rx, std::uint32_t tx = 0) {
        // Each channel is a 30-byte record, with the receive frequency in the first four bytes and
        // the transmit frequency in the next four. 0xFF62 + 30 is 0xFF80, so channel 1 here is the
        // record at 0xFF80.
        const std::int32_t at = 0xFF62 + 30 * channel;
        for (int i = 0; i < 4; ++i) {
            // Big-endian: i = 0 takes bits 24-31. 146000000 is 0x08B3C180, so it is written as 08
            // B3 C1 80.
            c.image.SetByte(at + i, static_cast<std::uint8_t>(rx >> (24 - 8 * i)));
            c.image.SetByte(at + 4 + i, static_cast<std::uint8_t>(tx >> (24 - 8 * i)));
        }
    }
};

TEST_F(AdjustmentChannelTest, TheChannelWalksToTheNextProgrammedOneAndIsSentOnce) {
    Program(40, 146000000);
    c.adjustment.channel = 40;
    c.adjustment.channelSent.Set(40);
    // Alone, channel 40 stays.
    EXPECT_EQ(Press("CL_Adjust_ChNo", kRight).displayText, "40");
    EXPECT_EQ(c.adjustment.channel, 40);
    EXPECT_TRUE(c.sent.empty());

    // Up from 40 wraps to the lowest programmed channel from 1; down from 5 wraps to 40.
    Program(3, 0x80000000u);  // bit 31 is not part of the frequency: not programmed
    Program(5, 150000000);
    Program(9, 151000000);
    // Up from 40, the walk wraps to 1 and climbs to the first programmed channel, 5, passing the
    // unprogrammed 3.
    EXPECT_EQ(Press("CL_Adjust_ChNo", kRight).displayText, "5");
    EXPECT_EQ(c.adjustment.channel, 5);
    Draw("CL_Adjust_ChNo");
    // Down from 5, the walk steps through 4 to 1 with nothing programmed, then wraps to 40 before
    // it would reach 9.
    EXPECT_EQ(Press("CL_Adjust_ChNo", kLeft).displayText, "40");
    // Each channel the walk lands on is sent once: 5, and then 40.
    EXPECT_EQ(c.sent, (std::vector<Sent>{{0, 5, false}, {0, 40, false}}));
}

TEST_F(AdjustmentChannelTest, TheWalkFromAChannelOutsideTheFortyEndsAfterOneRound) {
    // Channel 0 is the one the radio picks when its own entry is programmed; nothing else is.
    Program(0, 146000000);
    // Even with channel 0 programmed, a walk from 0 or 41 finds no programmed channel within 1 to
    // 40 and stops back where it started.
    for (const int from : {0, 41}) {
        for (const std::int32_t key : {kRight, kLeft}) {
            c.adjustment.channel = from;
            c.adjustment.channelSent.Set(from);
            EXPECT_EQ(Press("CL_Adjust_ChNo", key).displayText, std::to_string(from));
            EXPECT_EQ(c.adjustment.channel, from);
        }
    }
    Program(17, 150000000);
    c.adjustment.channel = 0;
    Press("CL_Adjust_ChNo", kRight);
    // Once 17 is programmed, a walk up from 0 lands on it.
    EXPECT_EQ(c.adjustment.channel, 17);
}

TEST_F(AdjustmentChannelTest, TheChannelTextsShowTypeFrequenciesAndPower) {
    c.adjustment.channel = 3;
    // Bit 31 is set on the receive word, but the text below still reads 146.52000, so the bit is
    // masked off before the frequency is formatted.
    Program(3, 0x80000000u | 146520000u, 151234560u);
    const std::int32_t at = 0xFF62 + 30 * 3;
    struct Case {
        std::uint8_t type, power;
        const char* group;
        const char* rfPower;
    };
    const Case cases[] = {
        {0x00, 0x03, "CH Type=Analog", "RF Power=High, Mode=Wide"},
        {0x41, 0x01, "CH Type=Mixed(Analog)", "RF Power=Low1, Mode=Narrow"},
        {0x42, 0x02, "CH Type=Mixed(Digital)", "RF Power=Low2, Mode=Narrow"},
        {0x03, 0x00, "CH Type=Digital", "RF Power=Low2, Mode=Wide"},
    };
    for (const Case& k : cases) {
        c.image.SetByte(at + 12, k.type);
        // 0x140BC + 20 * 3 is 20 bytes per channel, and 0x140BC + 20 is the 0x140D0 used as the
        // extension area in the bank tests.
        c.image.SetByte(0x140BC + 20 * 3, k.power);
        // The mode in the power text follows the type byte as well as the power byte: 0x00 and
        // 0x03 show Wide, while 0x41 and 0x42 show Narrow.
        EXPECT_EQ(Draw("CL_Adjust_ChGrp").displayText, k.group);
        EXPECT_EQ(Draw("CL_Adjust_RfPow").displayText, k.rfPower);
    }
    // Frequencies show in MHz with five decimals: 146520000 Hz gives 146.52000, and 151234560
    // gives 151.23456.
    EXPECT_EQ(Draw("CL_Adjust_ChNoFreq").displayText, "RX=146.52000, TX=151.23456");
}

TEST_F(AdjustmentCellsTest, TheChannelAndRssiStepGoOutWhenEditedAndNotOnADraw) {
    c.adjustment.channelSent.Forget();
    c.adjustment.rssiStepSent.Forget();
    Draw("CL_Adjust_ChNo");
    Draw("CL_Adjust_Rssi");
    // With both marks forgotten, a draw still sends neither setting.
    EXPECT_TRUE(c.sent.empty()) << "the radio's settings are the user's to change";

    // An edit sends the new step at once; to the value shown, it still asks the radio.
    EXPECT_TRUE(Press("CL_Adjust_Rssi", kRight).changeFlags & kChangeImage);
    EXPECT_EQ(c.adjustment.rssiStep, 2);
    // The order of the records below follows the order of the edits: the RSSI step first, then the
    // channel.
    EXPECT_TRUE(Type("CL_Adjust_ChNo", "1").changeFlags & kChangeImage);
    Draw("CL_Adjust_ChNo");
    Draw("CL_Adjust_Rssi");
    EXPECT_EQ(c.sent, (std::vector<Sent>{{32, 2, false}, {0, 1, false}}));

    // Held by the radio: an edit to the same value sends nothing more.
    EXPECT_FALSE(Type("CL_Adjust_Rssi", "2").changeFlags & kChangeImage);
    EXPECT_EQ(c.sent.size(), 2u);
}

TEST_F(AdjustmentCellsTest, AChannelOrRssiStepWhoseSendFailedIsSentAgainUntilTheRadioHoldsIt) {
    struct Case {
        const char* cell;
        const char* typed;
        Sent send;
    };
    for (const Case& k : {Case{"CL_Adjust_ChNo", "1", {0, 1, false}}, Case{"CL_Adjust_Rssi", "1", {32, 1, false}}}) {
        SCOPED_TRACE(k.cell);
        // Both marks are forgotten and the send records are cleared on every case, so each case
        // starts as if the radio held neither setting.
        c.adjustment.channelSent.Forget();
        c.adjustment.rssiStepSent.Forget();
        c.sent.clear();
        c.failing = true;
        Type(k.cell, k.typed);
        c.failing = false;
        Draw(k.cell);
        Draw(k.cell);
        // The failing attempt is recorded, then the first draw repeats it, and the second draw
        // finds it held and adds nothing.
        EXPECT_EQ(c.sent, (std::vector<Sent>{k.send, k.send})) << "the failed send, then once more";
    }
}

TEST_F(AdjustmentCellsTest, ValuesAndTheRssiCalibrationWaitForTheChannelAndStepTheRadioLacks) {
    // Channel 0 is one the selection can pick: once sent, the radio holds it like any other.
    c.adjustment.channel = 0;
    c.adjustment.rssiStep = 5;
    c.adjustment.channelSent.Forget();
    c.adjustment.rssiStepSent.Forget();
    Type("CL_Adjust_Ref", "120");
    // Channel 0 goes out before anything else, and from then on the radio is taken to hold it.
    EXPECT_EQ(c.sent, (std::vector<Sent>{{0, 0, false}}));
    EXPECT_TRUE(c.adjustment.channelSent.Holds(0));
    c.busy = true;
    Draw("CL_Adjust_Ref");
    c.busy = false;
    // After the busy draw, each free draw adds one send: first the step 5, then the value 120, and
    // then nothing more.
    Draw("CL_Adjust_Ref");
    Draw("CL_Adjust_Ref");
    Draw("CL_Adjust_Ref");
    EXPECT_EQ(c.sent, (std::vector<Sent>{{0, 0, false}, {32, 5, false}, {5, 120, false}}));

    // A byte write waits the same way, and so does the calibration of the signal levels.
    std::uint8_t channel = 7;
    for (const char* cell : {"CL_Adjust_BpfT3", "CL_Adjust_AUTO01"}) {
        SCOPED_TRACE(cell);
        c.sent.clear();
        c.lists.clear();
        // Incrementing gives 8 and then 9, each differing from the held channel, so every case
        // must send its channel first.
        c.adjustment.channel = ++channel;
        if (std::string(cell) == "CL_Adjust_BpfT3") {
            Type(cell, "77");
        } else {
            Press(cell, cellkey::kEnter);
        }
        // Only the channel send is recorded; the value list or the reading has to wait for the
        // next draw.
        EXPECT_EQ(c.sent, (std::vector<Sent>{{0, channel, false}}));
        EXPECT_TRUE(c.lists.empty());
        Draw(cell);
        // The list for BpfT3 or the first read for AUTO01 makes two records in total. The step was
        // already sent in the first part, so it adds nothing.
        EXPECT_EQ(c.sent.size() + c.lists.size(), 2u) << "then the value or the first reading";
    }
}

TEST_F(AdjustmentCellsTest, TheVoltageBarsUseWholeHundredths) {
    // The raw value divided by 51 gives volts, truncated to hundredths: 1 gives 0.0196, shown as
    // 0.01, and 128 gives 2.5098, shown as 2.50. Rounding would show 0.02.
    const std::pair<std::uint8_t, const char*> cases[] = {{0, "0.00V"}, {1, "0.01V"}, {51, "1.00V"},
                                                          {128, "2.50V"}, {255, "5.00V"}};
    for (const auto& [raw, text] : cases) {
        // The same raw value goes to all three addresses, so each bar is checked against the same
        // text.
        for (std::int32_t address : {0xAA, 0xBB, 0xAB}) c.image.SetByte(address, raw);
        for (const char* cell : {"CL_Adjust_AUTO07_Bar", "CL_Adjust_AUTO08_Bar", "CL_Adjust_AUTO09_Bar"})
            EXPECT_EQ(Draw(cell).displayText, text) << cell << " " << int(raw);
    }
}

TEST_F(AdjustmentCellsTest, TheReadOutsShowEachReadingThreeWays) {
    struct Case {
        int parameter;
        std::uint8_t raw;
        const char* base;
        const char* decimal;
        const char* hex;
        const char* converted;
    };
    // The decimal text is right-aligned to three places and the hex text to two, in uppercase. A
    // temperature of raw 0 or 255 converts to an empty text.
    const Case cases[] = {
        {32, 128, "CL_Maker_TEMPS", "128", "80", "9.27'C"},
        {32, 51, "CL_Maker_TEMPS", " 51", "33", "-16.04'C"},
        {32, 254, "CL_Maker_TEMPS", "254", "FE", "190.15'C"},
        {32, 0, "CL_Maker_TEMPS", "  0", " 0", ""},  // open or shorted sensor
        {32, 255, "CL_Maker_TEMPS", "255", "FF", ""},
        {1, 255, "CL_WinAD_BATT", "255", "FF", "10.00V"},
        {2, 51, "CL_Maker_NOIS", " 51", "33", "1.00V"},
        {34, 51, "CL_Maker_VOXT", " 51", "33", "20.00%"},
        {43, 255, "CL_WinAD_SQL", "255", "FF", "100.00%"},
        {42, 10, "CL_WinAD_DTCS", " 10", " A", "0.20V"},
    };
    for (const Case& k : cases) {
        *c.readings.At(k.parameter) = k.raw;
        const std::string base = k.base;
        // Each read-out is three cells named by adding D, H or V to one base name.
        EXPECT_EQ(Draw(base + "D").displayText, k.decimal) << base;
        EXPECT_EQ(Draw(base + "H").displayText, k.hex) << base;
        EXPECT_EQ(Draw(base + "V").displayText, k.converted) << base << " " << int(k.raw);
    }
}

TEST_F(AdjustmentCellsTest, TheParameterDumpShowsBytesSignedWhereMarkedAndWords) {
    // 0xFE shows as " -2", a signed byte, while 0xFF shows as 255, an unsigned one.
    c.image.SetByte(0x66, 200);
    c.image.SetByte(0x82, 0xFE);
    c.image.SetByte(0xBA, 0xFF);
    c.image.SetByte(0xAC, 0x04);
    // The pair 0x04, 0xD2 read big-endian is 1234, which fits the shown 123.400 in tenths with
    // three decimals. The byte 7 fits the shown 0.700 in the same way.
    c.image.SetByte(0xAD, 0xD2);  // 1234
    c.image.SetByte(0x51, 7);
    c.image.SetByte(0x13FB0, 5);
    const std::pair<const char*, const char*> cases[] = {
        {"CL_ADP_SQLOP1_OP", "200"}, {"CL_ADP_SQLOP2_L1", " -2"},   {"CL_ADP_SMET_L3", "255"},
        {"CL_ADP_SQLCL1_OP", "123.400"}, {"CL_ADP_TAIL_L5", "0.700"}, {"CL_ADP_SQLOP1_L5", "  5"},
    };
    for (const auto& [cell, text] : cases) EXPECT_EQ(Draw(cell).displayText, text) << cell;
    // Drawing the dump only reads the image, so nothing is sent.
    EXPECT_TRUE(c.sent.empty());
}

}  // namespace
