// The clone driver against the virtual radio, over a real pseudo-terminal, with the
// radio running as its own process.
#include "RadioSimProcess.h"
#include "comm/indCloneMan.h"
#include "image/cmcIcfFile.h"
#include "platform/posix/PollLoop.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include <sys/stat.h>
#include <unistd.h>

#include <optional>
#include <random>

using testsupport::RadioSimProcess;

namespace {

// Reads and the saved data file cover 0x0000 to 0xFF7F, while writes start at 0x0100, so the
// full-write test compares bytes only from 0x0100 on.
const AddressRange kWholeEeprom[] = {{0x0000, 0xFF7F}, {1, 0}};
const AddressRange kWriteRange[] = {{0x0100, 0xFF7F}, {1, 0}};

// The same seed always yields the same bytes, so a test can rebuild or keep the expected image.
// Only the first kEepromSize bytes are filled; any bytes beyond that up to kImageSize keep
// whatever the constructor gave them.
cmcEeprom randomImage(unsigned seed) {
    cmcEeprom image(cmcEeprom::kImageSize);
    std::mt19937 rng(seed);
    for (std::int32_t a = 0; a < cmcEeprom::kEepromSize; ++a) image.SetByte(a, static_cast<std::uint8_t>(rng()));
    return image;
}

// Writes the image as a data file with model code 0x2897 and map revision 5, which the simulator
// can then serve through --image. Because this helper returns void, the ASSERT_EQ below can be
// used here, but a failure ends only this helper, not the calling test.
void saveFile(const std::string& path, const cmcEeprom& image) {
    cmcEeprom copy = image;
    cmcIcfFile file(copy);
    file.SetShowMessages(false);
    file.SetCodes(0x2897, 0);
    file.SetMapRevision(5);
    ASSERT_EQ(file.Write(path, kWholeEeprom), FileError::Ok);
}

// Any map revision is accepted. EXPECT_EQ is used instead of ASSERT_EQ because an ASSERT cannot
// return from a function that returns a value.
cmcEeprom loadFile(const std::string& path) {
    cmcEeprom image(cmcEeprom::kEepromSize);
    cmcIcfFile file(image);
    file.SetShowMessages(false);
    file.SetCodes(0x2897, 0);
    file.SetMapRevisionCheck([](std::int32_t) { return true; });
    EXPECT_EQ(file.Read(path, kWholeEeprom), FileError::Ok);
    return image;
}

class CloneOverPtyTest : public ::testing::Test {
protected:
    // What the radio answers, once at least `count` bytes arrived (or 5 s passed).
    std::string readAtLeast(cmcComm& comm, std::size_t count) {
        std::string got;
        // The predicate drains up to 64 bytes on each poll and then checks the total, so bytes are
        // collected as they arrive. On timeout, the partial text comes back and the caller's
        // comparison shows what was missing.
        loop.runUntil(
            [&] {
                std::uint8_t buffer[64];
                const std::int32_t n = comm.read(buffer, sizeof buffer);
                got.append(reinterpret_cast<char*>(buffer), static_cast<std::size_t>(n));
                return got.size() >= count;
            },
            5000);
        return got;
    }
    // Points the manager at the simulator's pseudo-terminal, with the same model codes that the
    // simulator and the saved files use.
    void connect(RadioSimProcess& sim) {
        ASSERT_FALSE(sim.device().empty()) << "trelvix-radiosim did not start";
        man.setPortPath(sim.device());
        man.setCodes(0x2897, 0);
        man.setImageSize(cmcEeprom::kImageSize);
    }
    // Runs the loop until the completion came; returns the status.
    std::optional<CloneStatus> wait(int timeoutMs = 120'000) {
        loop.runUntil([&] { return result.has_value(); }, timeoutMs);
        // If the timeout passes with no completion, this returns nullopt, so ASSERT_EQ against a
        // status fails instead of reading an empty result.
        return result ? std::optional(result->status) : std::nullopt;
    }
    // The completion copies status, model code, model block and image into `result`. Before a
    // second operation a test must reset `result`; otherwise the completion flags a double call,
    // and wait() returns at once on the old value.
    indCloneMan::Completion record() {
        return [this](dst_CDrv_Result& r) {
            EXPECT_FALSE(result) << "the completion came twice";
            result.emplace();
            result->status = r.status;
            result->modelCode = r.modelCode;
            result->modelInfo = r.modelInfo;
            result->image = r.image;
        };
    }

    platform::PollLoop loop;
    // Members are built in declaration order and destroyed in reverse. So the loop outlives this
    // scheduler object, and both outlive `man`, which is declared after them.
    platform::ScopedScheduler useLoop{loop};
    testsupport::TempDir dir;
    indCloneMan man;
    // Stays empty until a completion arrives; it holds one operation's result at a time.
    std::optional<dst_CDrv_Result> result;
};

TEST_F(CloneOverPtyTest, IdentifyReportsTheConfiguredRadio) {
    RadioSimProcess sim({"--mobile", "--level", "6", "--end", "7FF3", "--serial", "0B0000123456", "--revision",
                         "2.3", "--codes", "28970100"});
    connect(sim);
    ASSERT_TRUE(man.identify(record()));
    ASSERT_EQ(wait(), CloneStatus::Success);
    EXPECT_EQ(result->modelCode, 0x2897);
    const cmcBuff& block = result->modelInfo;
    // The model block is 125 bytes long, and its first byte repeats that length.
    ASSERT_EQ(block.length(), 125);
    EXPECT_EQ(*block.at(0), 125) << "the block's own length";
    EXPECT_EQ(*block.at(35), 6) << "level";
    // The --revision value 2.3 arrives as one byte with the digits 2 and 3 in its two nibbles,
    // which is 0x23.
    EXPECT_EQ(*block.at(34), 0x23) << "revision";
    // With --mobile, bit 0x04 of byte 51 is clear.
    EXPECT_EQ(*block.at(51) & 0x04, 0) << "mobile";
    EXPECT_EQ(std::string(block.view().substr(56, 4)), "7FF3");
    EXPECT_EQ(std::string(block.view().substr(37, 12)), "0B0000123456");
}

TEST_F(CloneOverPtyTest, AFullReadGivesTheRadiosImage) {
    const cmcEeprom radioImage = randomImage(5);
    saveFile(dir.file("radio.tdf"), radioImage);
    RadioSimProcess sim({"--image", dir.file("radio.tdf")});
    connect(sim);
    // As the read command does it: identify at 9,600, read at 38,400.
    ASSERT_TRUE(man.identify(record()));
    ASSERT_EQ(wait(), CloneStatus::Success);
    // Cleared so the read's completion is not taken for a second call of the identify completion.
    result.reset();
    ASSERT_TRUE(man.read(kWholeEeprom, record()));
    ASSERT_EQ(wait(), CloneStatus::Success);
    // Only the EEPROM part is compared; the image may be larger (kImageSize).
    for (std::int32_t a = 0; a < cmcEeprom::kEepromSize; ++a) {
        ASSERT_EQ(result->image.GetByte(a), radioImage.GetByte(a)) << "address " << a;
    }
    // The radio follows the speed script back down.
    result.reset();
    ASSERT_TRUE(man.identify(record()));
    EXPECT_EQ(wait(), CloneStatus::Success);
}

TEST_F(CloneOverPtyTest, AFullWriteDeliversOurImage) {
    const cmcEeprom ours = randomImage(9);
    RadioSimProcess sim({"--save", dir.file("received.tdf")});
    connect(sim);
    // kWriteRange starts at 0x0100, so the file the simulator saves is compared only from that
    // address up.
    ASSERT_TRUE(man.write(ours, kWriteRange, true, record()));
    ASSERT_EQ(wait(), CloneStatus::Success);
    const cmcEeprom received = loadFile(dir.file("received.tdf"));
    for (std::int32_t a = 0x0100; a < cmcEeprom::kEepromSize; ++a) {
        ASSERT_EQ(received.GetByte(a), ours.GetByte(a)) << "address " << a;
    }
}

TEST_F(CloneOverPtyTest, EachInjectedFaultEndsWithItsStatus) {
    enum class Op { Identify, Read, Write };
    struct Case {
        const char* fault;
        Op op;
        CloneStatus status;
    };
    const Case cases[] = {
        {"bad-checksum", Op::Read, CloneStatus::Format},   {"lower-case", Op::Read, CloneStatus::Format},
        {"wrong-count", Op::Read, CloneStatus::FrameCount}, {"missing-block", Op::Read, CloneStatus::Incomplete},
        {"extra-block", Op::Read, CloneStatus::OutOfRange}, {"garbage", Op::Read, CloneStatus::Success},
        {"stall", Op::Read, CloneStatus::Timeout},          {"refuse", Op::Write, CloneStatus::Format},
        {"e6-01", Op::Write, CloneStatus::NotAcknowledged}, {"silence", Op::Identify, CloneStatus::Timeout},
        {"non-bcd", Op::Identify, CloneStatus::Format},
    };
    // Both ranges stay inside the --end 07FF that each simulator below is started with, which
    // keeps every case short.
    const AddressRange readRange[] = {{0x0000, 0x07FF}, {1, 0}};
    const AddressRange writeRange[] = {{0x0100, 0x04FF}, {1, 0}};
    const cmcEeprom ours = randomImage(3);
    // Each case gets its own simulator process and its own manager `m`, so no fault or driver
    // state carries over to the next case.
    for (const Case& c : cases) {
        RadioSimProcess sim({"--fault", c.fault, "--end", "07FF"});
        indCloneMan m;
        m.setPortPath(sim.device());
        m.setCodes(0x2897, 0);
        m.setImageSize(cmcEeprom::kImageSize);
        std::optional<CloneStatus> status;
        int calls = 0;
        // Records the last status and counts the calls, so the check below can insist the
        // completion ran exactly once.
        auto done = [&](dst_CDrv_Result& r) { status = r.status, ++calls; };
        switch (c.op) {
            case Op::Identify: m.identify(done); break;
            case Op::Read: m.read(readRange, done); break;
            case Op::Write: m.write(ours, writeRange, true, done); break;
        }
        loop.runUntil([&] { return calls > 0; }, 60'000);
        EXPECT_EQ(calls, 1) << c.fault;
        EXPECT_EQ(status, c.status) << c.fault;
    }
}

TEST_F(CloneOverPtyTest, KillingTheRadioInTheMiddleOfAReadEndsItWithStatus5) {
    RadioSimProcess sim({});
    connect(sim);
    cmcEeprom ourImage = randomImage(1);
    const cmcEeprom before = ourImage;
    ASSERT_TRUE(man.read(kWholeEeprom, [&](dst_CDrv_Result& r) {
        result.emplace();
        result->status = r.status;
        if (r.status == CloneStatus::Success) ourImage = r.image;  // only a good read replaces ours
    }));
    // Waits until more than 0x2000 data bytes have been transferred, so the kill lands in the
    // middle of the read rather than before it starts.
    loop.runUntil([&] { return man.driver().dataBytesDone() > 0x2000; }, 60'000);
    ASSERT_GT(man.driver().dataBytesDone(), 0x2000);
    sim.kill();
    // Once the radio process is gone, the driver sees no further reply and ends with Timeout.
    ASSERT_EQ(wait(), CloneStatus::Timeout);
    // The completion replaces ourImage only on Success, so a failed read must leave it equal to
    // the copy taken before the read.
    EXPECT_TRUE(ourImage == before) << "nothing half-written in our image";
    EXPECT_FALSE(man.isBusy());
}

TEST_F(CloneOverPtyTest, APacedRadioStillReadsAndWrites) {
    // --end 03FF keeps the paced transfer short enough for the default wait.
    RadioSimProcess sim({"--pace", "--end", "03FF"});
    connect(sim);
    const AddressRange readRange[] = {{0x0000, 0x03FF}, {1, 0}};
    ASSERT_TRUE(man.read(readRange, record()));
    ASSERT_EQ(wait(), CloneStatus::Success);
    result.reset();
    const AddressRange writeRange[] = {{0x0100, 0x03FF}, {1, 0}};
    ASSERT_TRUE(man.write(randomImage(2), writeRange, false, record()));
    EXPECT_EQ(wait(), CloneStatus::Success);
}

TEST_F(CloneOverPtyTest, LiveItemsAreAnsweredFromTheRadiosTables) {
    RadioSimProcess sim({});
    ASSERT_FALSE(sim.device().empty());
    cmcComm comm;
    ASSERT_TRUE(comm.openPath(sim.device(), "9600,N,8,1"));
    // Read back parameter 1, then set item 0x21 to 0x3A: each reply carries the value as text.
    const std::vector<std::uint8_t> readBack = cmcCloneDrv::decodeHexText("FEFE EE EF E8 2897 0000 03 3031 FD");
    const std::vector<std::uint8_t> adjust = cmcCloneDrv::decodeHexText("FEFE EE EF E8 2897 0000 21 3341 FD");
    comm.send(readBack.data(), static_cast<std::int32_t>(readBack.size()));
    comm.send(adjust.data(), static_cast<std::int32_t>(adjust.size()));
    // Each expected reply is 13 bytes, so the two replies together make 26.
    const std::string got = readAtLeast(comm, 26);
    static const char kExpected[] = "\xFE\xFE\xEF\xEE\xE8\x28\x97\x00\x00\x03" "9C\xFD"
                                    "\xFE\xFE\xEF\xEE\xE8\x28\x97\x00\x00\x21" "3A\xFD";
    // The expected replies contain 0x00 bytes, so the string is built with an explicit length;
    // sizeof minus 1 drops only the literal's closing NUL.
    EXPECT_EQ(got, std::string(kExpected, sizeof kExpected - 1));
}

TEST_F(CloneOverPtyTest, TheTraceNamesEachFrameAtOnceAndTheDetectorAnswersItsShape) {
    const std::string trace = dir.file("trace.txt");
    RadioSimProcess sim({"--trace", trace, "--detector", "linear:0-255"});
    ASSERT_FALSE(sim.device().empty());
    auto traced = [&] {
        std::ifstream in(trace, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    // The trace file already exists and is empty before any frame is sent.
    ASSERT_TRUE(std::filesystem::exists(trace)) << "made at start-up";
    EXPECT_EQ(traced(), "");
    cmcComm comm;
    ASSERT_TRUE(comm.openPath(sim.device(), "9600,N,8,1"));
    // Set item 0x41 to 0xC4, then read parameter 3: a rising detector reads the value set.
    const std::vector<std::uint8_t> frames =
        cmcCloneDrv::decodeHexText("FEFE EE EF E8 2897 0000 41 4334 FD FEFE EE EF E8 2897 0000 03 3033 FD");
    comm.send(frames.data(), static_cast<std::int32_t>(frames.size()));
    const std::string got = readAtLeast(comm, 26);
    static const char kExpected[] = "\xFE\xFE\xEF\xEE\xE8\x28\x97\x00\x00\x41" "C4\xFD"
                                    "\xFE\xFE\xEF\xEE\xE8\x28\x97\x00\x00\x03" "C4\xFD";
    EXPECT_EQ(got, std::string(kExpected, sizeof kExpected - 1));
    // The trace is read before the simulator stops, so each frame must already be written out as
    // it is handled.
    EXPECT_EQ(traced(), "E8 41 C4\nE8 03 03\n") << "read while the radio still runs";
}

TEST_F(CloneOverPtyTest, TheLinkNamesTheDeviceUntilTheRadioStops) {
    const std::string link = dir.file("radio-link");
    RadioSimProcess sim({"--link", link});
    ASSERT_FALSE(sim.device().empty());
    char target[256] = {};
    // readlink does not add a terminating NUL. The buffer is zeroed and one byte is held back, so
    // `target` is always terminated.
    ASSERT_GT(::readlink(link.c_str(), target, sizeof target - 1), 0);
    EXPECT_EQ(std::string(target), sim.device());
    // terminate() reports the simulator's exit status, and 0 means it shut down normally.
    EXPECT_EQ(sim.terminate(), 0);
    struct stat st{};
    // lstat examines the link itself, so it fails only if the link was actually removed, not
    // merely left dangling.
    EXPECT_NE(::lstat(link.c_str(), &st), 0) << "the link is gone";
}

TEST(RadioSimCommandLine, BadArgumentsAreAUsageError) {
    const std::string program = std::string(TRELVIX_BIN_DIR) + "/trelvix-radiosim";
    ASSERT_TRUE(std::filesystem::exists(program)) << program << " was not built";
    // Every one of these argument lists must be rejected before any device is created.
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {"--fault", "no-such-fault"}, {"--codes", "12"}, {"--end", "FFFF"}, {"--bogus"},
             {"--detector", "peak:120-100"}, {"--detector", "linear:0-256"}, {"--detector"}, {"--trace"},
             {"--newer-data"}}) {
        RadioSimProcess sim(args);
        EXPECT_TRUE(sim.device().empty()) << args[0];
        // 64 is the usage-error exit status that each rejected argument list must produce.
        EXPECT_EQ(sim.waitExit(), 64) << args[0] << ": the usage error's exit status";
    }
}

}  // namespace
