// The clone flows over an in-memory line on virtual time: what the radio says about itself
// is checked, the read range follows the radio's end address, a write identifies twice
// around the user's confirmation, and every status has its message.

#include "app/CloneSession.h"
#include "app/FamilyRules.h"
#include "app/ImagePreparation.h"
#include "comm/FakeRadio.h"
#include "image/RecordAccessor.h"
#include "overlay/cmcGTex.h"
#include "platform/doubles/MemorySerial.h"
#include "platform/doubles/VirtualScheduler.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

using testsupport::Bytes;

namespace {

// A model-information block as a radio of this family sends it.
Bytes Block(const char* end = "FF7F", std::uint8_t level = 2, bool handheld = false) {
    // Filled with spaces; byte 0 is the length the block claims, byte 35 the level, byte 51 the
    // handheld flag 0x04, and bytes 56 to 59 the end address as four characters such as FF7F.
    Bytes b(125, 0x20);
    b[0] = 125;
    b[35] = level;
    b[51] = handheld ? 0x04 : 0x00;
    std::copy_n(end, 4, b.begin() + 56);
    return b;
}

int Count(const std::vector<Bytes>& frames, std::uint8_t command) {
    // Counts frames whose byte 3 is the command; frames of three bytes or fewer are skipped. The
    // tests count 0xE0 for identifications, 0xE2 for reads and 0xE3 for writes.
    return static_cast<int>(std::count_if(frames.begin(), frames.end(),
                                          [&](const Bytes& f) { return f.size() > 3 && f[3] == command; }));
}

class CloneSessionTest : public ::testing::Test {
protected:
    CloneSessionTest() {
        // The overlay texts are needed for the messages the tests compare; port 2 selects the
        // memory line named memory:COM2, which the fake radio is attached to.
        overlay.AttachFile(std::string(TRELVIX_SOURCE_DIR) + "/data/Trelvix.OVL");
        EXPECT_TRUE(session.UsePort(2));
        radio.modelInfo = Block();
    }

    CloneOutcome Finish() {
        // Runs virtual time until the callback fires, with 200000 as the limit; a flow that never
        // ends yields a default outcome and a failed expectation instead of a hang.
        time.clock.advanceUntil([&] { return outcome.has_value(); }, 200'000);
        EXPECT_TRUE(outcome.has_value()) << "no outcome came";
        return outcome.value_or(CloneOutcome{});
    }
    CloneSession::Done Record() {
        // Clears the previous outcome so that each flow is waited for afresh; the returned
        // callback fails the test if a flow reports twice.
        outcome.reset();
        return [this](CloneOutcome& o) {
            EXPECT_FALSE(outcome.has_value()) << "the outcome came twice";
            outcome = std::move(o);
        };
    }
    // An image of the selected kind (LMR mobile) that packs and writes as the program's would.
    cmcEeprom Initial() {
        cmcEeprom image(cmcEeprom::kImageSize);
        DocumentService documents(rules);
        // ReadInitialImage returns 0 on success; the image then holds the LMR mobile initial data
        // that the write tests pack.
        EXPECT_EQ(documents.ReadInitialImage(std::string(TRELVIX_SOURCE_DIR) + "/data/Init_LMR_Mob.tdf", image), 0);
        return image;
    }
    CloneSession::WriteRequest WriteOf(const cmcEeprom& image, bool answer) {
        CloneSession::WriteRequest request;
        // The same image serves as both current and initial; kind 4 with handheld false is the
        // mobile type that the handheld radio in one test refuses.
        request.image = &image;
        request.initial = &image;
        request.modelKind = 4;
        request.handheld = false;
        // Counts the questions and records how many identification frames the radio had seen by
        // the time the user was asked.
        request.confirm = [this, answer](const CloneIdentity&) {
            ++questions;
            identifiesBeforeQuestion = Count(radio.frames, 0xE0);
            return answer;
        };
        return request;
    }

    // Members are built in declaration order: the overlay before its installation, the serial
    // double before its line, the line before the radio, and the rules before the session.
    cmcGTex overlay;
    ScopedGTex install{overlay};
    platform::ScopedVirtualTime time;
    platform::ScopedMemorySerial serial;
    platform::MemoryLine& line = serial.ports.line("memory:COM2");
    testsupport::FakeRadio radio{line};
    FamilyRules rules;
    CloneSession session{rules, cmcEeprom::kImageSize};
    std::optional<CloneOutcome> outcome;
    int questions = 0;
    int identifiesBeforeQuestion = 0;
};

TEST_F(CloneSessionTest, IdentifyKeepsWhatTheRadioSaid) {
    ASSERT_TRUE(session.Identify(Record()));
    EXPECT_FALSE(session.Read(Record())) << "one flow at a time";
    EXPECT_FALSE(session.UsePort(3)) << "the port stays while a flow runs";
    const CloneOutcome o = Finish();
    ASSERT_TRUE(o.ok()) << o.message;
    ASSERT_TRUE(session.LastIdentity());
    EXPECT_EQ(session.LastIdentity()->modelCode, 0x2897);
    EXPECT_EQ(session.LastIdentity()->EndAddress(), 0xFF7F);
    EXPECT_EQ(Count(radio.frames, 0xE2), 0) << "identify reads nothing";
}

// Each row: what the radio answers, and the status identification ends with.
TEST_F(CloneSessionTest, IdentificationChecks) {
    struct Case {
        const char* what;
        Bytes codes;
        Bytes block;
        CloneStatus status;
    };
    const Bytes full = Block();
    const Case cases[] = {
        {"another model", {0x28, 0x93, 0x00, 0x00}, full, CloneStatus::Identity},
        {"a block shorter than it says", {0x28, 0x97, 0x00, 0x00}, Bytes(full.begin(), full.begin() + 100),
         CloneStatus::Identity},
        {"level 6", {0x28, 0x97, 0x00, 0x00}, Block("FF7F", 6), CloneStatus::Level},
        {"level 5", {0x28, 0x97, 0x00, 0x00}, Block("FF7F", 5), CloneStatus::Success},
        {"non-decimal codes", {0x2A, 0x97, 0x00, 0x00}, Block(), CloneStatus::Format},
    };
    // One session serves every row; Finish waits for each flow to end, so the next Identify can
    // start.
    for (const Case& c : cases) {
        radio.codes = c.codes;
        radio.modelInfo = c.block;
        ASSERT_TRUE(session.Identify(Record())) << c.what;
        EXPECT_EQ(Finish().status, c.status) << c.what;
    }
}

TEST_F(CloneSessionTest, LevelSixIsRefusedWithItsAdvice) {
    radio.modelInfo = Block("FF7F", 6);
    ASSERT_TRUE(session.Identify(Record()));
    const CloneOutcome o = Finish();
    EXPECT_EQ(o.status, CloneStatus::Level);
    EXPECT_EQ(o.message, GTex().GetLine("GI_Mess_CloneErr_Head", 14) + "\n\n" +
                             GTex().GetLine("GI_Mess_CloneErr_Check", 0) + "\n" +
                             GTex().GetLine("GI_Mess_CloneErr_Check", 4) + "\n" +
                             GTex().GetLine("GI_Mess_CloneErr_Check", 5));
    EXPECT_EQ(session.Manager().rememberedSpeed(), indCloneMan::Speed::Slow) << "status 14 keeps the speed";
}

TEST_F(CloneSessionTest, ReadRangeEndsWithTheRadiosLastBlock) {
    struct Case {
        const char* chars;
        std::int32_t end;
    } cases[] = {{"7FF3", 0x7FFF}, {"7ff3", 0x7FFF}, {"FF7F", 0xFF7F}, {"FFFF", 0xFF7F}, {"00G0", 0x000F}};
    // The end characters map to the read's last address: 7FF3 and its lower-case form give 0x7FFF,
    // FF7F stays, FFFF is held to 0xFF7F, and 00G0 gives 0x000F.
    for (const Case& c : cases) {
        CloneIdentity id;
        std::copy_n(c.chars, 4, id.block.begin() + 56);
        const AddressRangeList ranges = session.ReadRanges(id.EndAddress());
        EXPECT_EQ(ranges.front().start, 0) << c.chars;
        EXPECT_EQ(ranges.front().end, c.end) << c.chars;
    }
}

TEST_F(CloneSessionTest, ReadOfAShortRadioCoversOnlyItsRange) {
    // The radio reports 7FF3 and serves reads up to 0x7FF0, so the image matches it up to 0x7FFF
    // and stays zero from 0x8000, after a single identification.
    radio.modelInfo = Block("7FF3");
    radio.readEnd = 0x7FF0;
    ASSERT_TRUE(session.Read(Record()));
    const CloneOutcome o = Finish();
    ASSERT_TRUE(o.ok()) << o.message;
    EXPECT_EQ(o.image.GetByte(0x7FFF), radio.image.GetByte(0x7FFF));
    EXPECT_EQ(o.image.GetByte(0x8000), 0) << "nothing beyond the radio's end";
    EXPECT_EQ(Count(radio.frames, 0xE0), 1);
}

TEST_F(CloneSessionTest, ReceivedImageChecksSetTheirStatusAndForgetTheSpeed) {
    // The check refuses every received image, so the outcome carries no image and the remembered
    // speed is dropped, unlike with the level refusal.
    session.SetImageCheck([](const cmcEeprom&) { return CloneStatus::ImageCheck; });
    ASSERT_TRUE(session.Read(Record()));
    const CloneOutcome o = Finish();
    EXPECT_EQ(o.status, CloneStatus::ImageCheck);
    EXPECT_EQ(o.image.Size(), 0) << "a refused image is not handed on";
    EXPECT_EQ(session.Manager().rememberedSpeed(), indCloneMan::Speed::None);
}

TEST_F(CloneSessionTest, CancelledReadEndsWithoutAnImageOrAMessage) {
    // The radio stops after ten frames, so the read never ends by itself.
    radio.tamperRead = [](std::vector<Bytes>& frames) { frames.resize(10); };
    ASSERT_TRUE(session.Read(Record()));
    // Cancellation is tried once the progress is visible, which also shows it as cancellable; the
    // outcome has no message and the session is free again.
    time.clock.advanceUntil([&] { return session.Progress().visible; }, 10'000);
    EXPECT_TRUE(session.Progress().cancellable);
    session.CancelRead();
    const CloneOutcome o = Finish();
    EXPECT_EQ(o.status, CloneStatus::Cancelled);
    EXPECT_TRUE(o.message.empty());
    EXPECT_FALSE(session.Busy());
}

TEST_F(CloneSessionTest, WriteAsksAfterOneIdentificationAndIdentifiesAgainBeforeSending) {
    const cmcEeprom image = Initial();
    ASSERT_TRUE(session.Write(WriteOf(image, true), Record()));
    const CloneOutcome o = Finish();
    ASSERT_TRUE(o.ok()) << o.message;
    EXPECT_EQ(questions, 1);
    // The question comes after exactly one identification, and a second one follows before any
    // data goes out, which makes two identification frames in all.
    EXPECT_EQ(identifiesBeforeQuestion, 1);
    EXPECT_EQ(Count(radio.frames, 0xE0), 2);
    ASSERT_FALSE(radio.dataAddresses.empty());
    EXPECT_EQ(radio.dataAddresses.front(), 0x0100);
    EXPECT_EQ(radio.received.GetByte(CloneSession::kLevelAddress), 2) << "the radio's level goes in the copy";
    // The write ends with the 128-byte block that holds the end of the packed data.
    const std::int32_t used = image.GetByte(0x112) << 8 | image.GetByte(0x113);
    // dataAddresses holds the start of each sent frame, so the last frame begins 15 bytes before
    // the block's end: a used end of 0x3A40 gives 0x3A7F, and the frame starts at 0x3A70.
    EXPECT_EQ(radio.dataAddresses.back(), ((used & 0xFF80) | 0x7F) - 15);
}

// The windows depend on the radio's revision, known only after the identification; they
// must reach the bytes sent, not only the copy's working area.
TEST_F(CloneSessionTest, TwoToneWindowsForTheRadiosRevisionReachTheBytesSent) {
    cmcEeprom image = Initial();
    RecordAccessor codes(image);
    codes.load(12, 3);
    codes.set(Fld::TwoT_RxFreq_1st, 10000);  // 1000.0 Hz
    codes.set(Fld::TwoT_RxFreq_2nd, 2550);
    codes.store(12, 3);
    radio.modelInfo[34] = 0x10;  // revision 1.0: 3 %
    ASSERT_TRUE(session.Write(WriteOf(image, true), Record()));
    const CloneOutcome o = Finish();
    ASSERT_TRUE(o.ok()) << o.message;

    // What the radio holds, unpacked as a read of it would be.
    cmcEeprom sent(cmcEeprom::kImageSize);
    // radio.received holds only the EEPROM part; rebuilding the working area unpacks it as a read
    // would, so the windows checked are the ones that were really sent.
    sent.WriteBlock(0, radio.received.Data(), cmcEeprom::kEepromSize);
    rules.RebuildWorkingArea(sent);
    RecordAccessor got(sent);
    got.load(12, 3);
    EXPECT_EQ(got.get(Fld::TwoT_RxFreq_1st), 10000u);
    // The windows are 3 % on either side, rounded to the nearest value: 10000 gives 9700 and
    // 10300, and 2550 gives 2473.5 and 2626.5, seen as 2474 and 2627.
    EXPECT_EQ(got.get(Fld::TwoT_Lower1), 9700u);
    EXPECT_EQ(got.get(Fld::TwoT_Upper1), 10300u);
    EXPECT_EQ(got.get(Fld::TwoT_Lower2), 2474u);
    EXPECT_EQ(got.get(Fld::TwoT_Upper2), 2627u);
    EXPECT_EQ(sent.GetByte(CloneSession::kLevelAddress), 2) << "the level still goes in after the packing";
}

// The radio's newer-data mark is the radio's: read, unpacked and normalised as the program
// does, then written, the radio gets back the mark it had.
TEST_F(CloneSessionTest, AWriteGivesTheRadioBackItsNewerDataMark) {
    const cmcEeprom initial = Initial();
    // The offset of packed record 21, the newer-data mark, in the initial image; the radio starts
    // from that image with the mark set to 0x01.
    const auto mark = imageprep::packedRecordOffset({initial.Data(), cmcEeprom::kEepromSize}, 21);
    ASSERT_TRUE(mark);
    radio.image.WriteBlock(0, initial.Data(), cmcEeprom::kEepromSize);
    radio.image.SetByte(*mark, 0x01);
    ASSERT_TRUE(session.Read(Record()));  // no image check: the lock is not this test's
    CloneOutcome read = Finish();
    ASSERT_TRUE(read.ok()) << read.message;
    cmcEeprom current = std::move(read.image);
    rules.RebuildWorkingArea(current);
    // The read image goes through the same rebuild and normalisation as in the program, so the
    // mark has to survive both steps as well as the write.
    rules.NormaliseImage(current, initial, 4, false);

    CloneSession::WriteRequest request = WriteOf(current, true);
    // Current and initial now differ: current is what was read back from the radio, and initial is
    // the data file's image.
    request.initial = &initial;
    ASSERT_TRUE(session.Write(request, Record()));
    const CloneOutcome written = Finish();
    ASSERT_TRUE(written.ok()) << written.message;
    const auto sent = imageprep::packedRecordOffset({radio.received.Data(), cmcEeprom::kEepromSize}, 21);
    ASSERT_TRUE(sent);
    EXPECT_EQ(radio.received.GetByte(*sent), 0x01);
}

// A port that opens for the identification and fails for the transfer after it: the
// message gives the transfer's own reason, not the identification's (none).
TEST_F(CloneSessionTest, APortFailingAfterTheIdentificationGivesItsOwnReason) {
    const std::string reason = "cannot open memory:COM2: Device or resource busy";
    ASSERT_TRUE(session.Read(Record()));
    // The port opens for the identification; once the identity is known the line is made to fail,
    // so only the transfer's open sees the reason.
    time.clock.advanceUntil([&] { return session.LastIdentity().has_value(); }, 10'000);
    line.failOpen = reason;
    CloneOutcome o = Finish();
    EXPECT_EQ(o.status, CloneStatus::PortOpen);
    EXPECT_NE(o.message.find("\n" + reason + "\n"), std::string::npos) << "read: " << o.message;

    line.failOpen.reset();
    const cmcEeprom image = Initial();
    CloneSession::WriteRequest request = WriteOf(image, true);
    int identifications = 0;
    // identified fires after each identification; failing the line after the second one makes the
    // open before the data transfer fail with the write's own reason.
    request.identified = [&](CloneStatus) {
        if (++identifications == 2) line.failOpen = reason + " (write)";
    };
    ASSERT_TRUE(session.Write(request, Record()));
    o = Finish();
    EXPECT_EQ(o.status, CloneStatus::PortOpen);
    EXPECT_NE(o.message.find("\n" + reason + " (write)\n"), std::string::npos) << "write: " << o.message;
}

TEST_F(CloneSessionTest, AFlowThatCannotStartSaysWhyInOneLine) {
    ASSERT_TRUE(session.Identify(Record()));
    EXPECT_FALSE(session.Read(Record())) << "one flow at a time";
    // NotStarted builds the refusal without touching the session, and the session's running
    // identification still ends successfully.
    const CloneOutcome refused = session.NotStarted();
    EXPECT_EQ(refused.status, CloneStatus::PortOpen);
    EXPECT_EQ(refused.message, GTex().GetLine("GI_AppMess_CloneNotStarted", 0));
    EXPECT_EQ(refused.message.find('\n'), std::string::npos);
    EXPECT_EQ(Finish().status, CloneStatus::Success) << "the refusal leaves the running flow alone";
}

TEST_F(CloneSessionTest, WriteCancelledAtTheQuestionSendsNothing) {
    const cmcEeprom image = Initial();
    ASSERT_TRUE(session.Write(WriteOf(image, false), Record()));
    const CloneOutcome o = Finish();
    EXPECT_TRUE(o.declined);
    EXPECT_TRUE(o.message.empty()) << "the user's own answer needs no message";
    // The user's no stops the write after one identification and before any write frame is sent.
    EXPECT_EQ(Count(radio.frames, 0xE0), 1);
    EXPECT_EQ(Count(radio.frames, 0xE3), 0);
}

TEST_F(CloneSessionTest, WriteToARadioOfTheOtherTypeIsRefusedBeforeTheQuestion) {
    radio.modelInfo = Block("FF7F", 2, true);  // a handheld; the image is a mobile's
    const cmcEeprom image = Initial();
    ASSERT_TRUE(session.Write(WriteOf(image, true), Record()));
    const CloneOutcome o = Finish();
    EXPECT_TRUE(o.declined);
    EXPECT_EQ(o.message, GTex().GetBlock("GI_Mess_CloneErr2781_Head"));
    // The type mismatch is found from the identification alone, so the user is never asked.
    EXPECT_EQ(questions, 0);
    EXPECT_EQ(Count(radio.frames, 0xE3), 0);
}

TEST_F(CloneSessionTest, WriteOfAnImageThatDoesNotFitSendsNothingAtAll) {
    cmcEeprom image = Initial();
    // Every bank full: far more channel records than the EEPROM holds.
    struct OverflowRules : FamilyRules {
        // Returning true makes the packing count as not fitting; the session then declines before
        // any frame, so the radio sees nothing, not even an identification.
        bool BuildParameterTable(cmcEeprom&, bool) override { return true; }
    } overflowing;
    // A second session on these rules needs its own port; it uses port 2 and so shares the memory
    // line with the fixture's session.
    CloneSession tight{overflowing, cmcEeprom::kImageSize};
    ASSERT_TRUE(tight.UsePort(2));
    ASSERT_TRUE(tight.Write(WriteOf(image, true), Record()));
    const CloneOutcome o = Finish();
    EXPECT_TRUE(o.declined);
    EXPECT_EQ(o.message, GTex().GetBlock("GI_AppMess_CloneWriteOverflow"));
    EXPECT_TRUE(radio.frames.empty());
}

TEST_F(CloneSessionTest, WriteOfAFullEepromStopsAtItsEnd) {
    // A packing that ends exactly at the end of the EEPROM (used end 0xFF80) would round up
    // to 0xFFFF, into the working area; the write stops at 0xFF7F.
    struct FullRules : FamilyRules {
        // NormaliseImage does nothing and the packing leaves a used end of 0xFF80, so the plan's
        // range comes from these two bytes alone.
        void NormaliseImage(cmcEeprom&, const cmcEeprom&, int, bool) override {}
        bool BuildParameterTable(cmcEeprom& image, bool) override {
            image.SetByte(0x112, 0xFF);
            image.SetByte(0x113, 0x80);
            return false;
        }
    } full;
    CloneSession session{full, cmcEeprom::kImageSize};
    const cmcEeprom image = Initial();
    // PrepareWrite plans the write without any port traffic, so the range can be checked directly.
    const auto plan = session.PrepareWrite(WriteOf(image, true));
    ASSERT_TRUE(plan);
    EXPECT_EQ(plan->ranges.front().start, 0x0100);
    EXPECT_EQ(plan->ranges.front().end, 0xFF7F);
}

// The write ends with the last byte of the 128-byte block that holds the used end; a block
// in the upper half of a 256-byte page is sent too.
TEST_F(CloneSessionTest, WriteEndsWithTheBlockThatHoldsTheUsedEnd) {
    struct UsedEndRules : FamilyRules {
        std::uint8_t high = 0, low = 0;
        void NormaliseImage(cmcEeprom&, const cmcEeprom&, int, bool) override {}
        // The bytes at 0x112 and 0x113 are the used end, high byte first, as the write's end check
        // reads them.
        bool BuildParameterTable(cmcEeprom& image, bool) override {
            image.SetByte(0x112, high);
            image.SetByte(0x113, low);
            return false;
        }
    } rules;
    CloneSession session{rules, cmcEeprom::kImageSize};
    const cmcEeprom image = Initial();
    struct Case {
        std::uint8_t high, low;  // the used end as the packing leaves it
        std::int32_t end;
    };
    // 0x3A40 and 0x3A7F end at 0x3A7F, 0x3A80 to 0x3AFF end at 0x3AFF, 0x3B00 ends at 0x3B7F, and
    // 0xFF7E ends at 0xFF7F, the last address a write may reach.
    for (const Case& c : {Case{0x3A, 0x40, 0x3A7F}, Case{0x3A, 0x7F, 0x3A7F}, Case{0x3A, 0x80, 0x3AFF},
                          Case{0x3A, 0xC4, 0x3AFF}, Case{0x3A, 0xFF, 0x3AFF}, Case{0x3B, 0x00, 0x3B7F},
                          Case{0xFF, 0x7E, 0xFF7F}}) {
        rules.high = c.high;
        rules.low = c.low;
        const auto plan = session.PrepareWrite(WriteOf(image, true));
        ASSERT_TRUE(plan);
        ASSERT_FALSE(plan->ranges.empty());
        EXPECT_EQ(plan->ranges.front().start, 0x0100);
        EXPECT_EQ(plan->ranges.front().end, c.end) << std::hex << int{c.high} << " " << int{c.low};
    }
}

TEST(CloneMessageTest, EveryStatusHasItsHeadAndAdvice) {
    cmcGTex overlay;
    overlay.AttachFile(std::string(TRELVIX_SOURCE_DIR) + "/data/Trelvix.OVL");
    ScopedGTex install(overlay);
    // A message is the status head, a blank line, then the advice lines joined by newlines; check
    // builds the expected advice from the given line numbers.
    auto head = [](int s) { return GTex().GetLine("GI_Mess_CloneErr_Head", s); };
    auto check = [](std::initializer_list<int> lines) {
        std::string t;
        for (int l : lines) t += (t.empty() ? "" : "\n") + GTex().GetLine("GI_Mess_CloneErr_Check", l);
        return t;
    };
    const std::string usual = check({0, 1, 2, 3});
    struct Case {
        int status;
        std::string after;
    } cases[] = {
        {5, usual},  {6, usual},  {7, usual}, {8, usual}, {9, usual}, {10, check({0, 2, 3})},
        {11, check({0, 1, 2, 3, 4, 5})}, {12, check({0, 1, 2, 3, 4, 5})}, {13, check({6, 7})},
        {14, check({0, 4, 5})}, {15, usual}, {16, ""}, {17, usual},
    };
    // Status 16 has a head but no advice, and Success and Cancelled have no message at all.
    for (const Case& c : cases) {
        EXPECT_EQ(CloneStatusMessage(static_cast<CloneStatus>(c.status), {}), head(c.status) + "\n\n" + c.after)
            << c.status;
    }
    EXPECT_EQ(CloneStatusMessage(CloneStatus::Success, {}), "");
    EXPECT_EQ(CloneStatusMessage(CloneStatus::Cancelled, {}), "");
}

TEST(CloneMessageTest, PortThatCannotBeOpenedIsNamed) {
    cmcGTex overlay;
    overlay.AttachFile(std::string(TRELVIX_SOURCE_DIR) + "/data/Trelvix.OVL");
    ScopedGTex install(overlay);
    // With a port number, the first line names the number, and the system's reason follows on its
    // own line before a blank one; with number 0, the path is named instead.
    const std::string byNumber =
        CloneStatusMessage(CloneStatus::PortOpen, {7, "", "cannot open /dev/ttyUSB0: Permission denied"});
    EXPECT_EQ(byNumber.substr(0, byNumber.find('\n')), "The serial port 7 could not be opened.");
    EXPECT_NE(byNumber.find("\ncannot open /dev/ttyUSB0: Permission denied\n\n"), std::string::npos);
    const std::string byPath = CloneStatusMessage(CloneStatus::PortOpen, {0, "/dev/pts/9", ""});
    EXPECT_EQ(byPath.substr(0, byPath.find('\n')), "The serial port /dev/pts/9 could not be opened.");
}

}  // namespace
