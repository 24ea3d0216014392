// trelvix-clone against the virtual radio over a pseudo-terminal, each as its own process:
// what a fleet script sees (exit status, stdout, stderr) for every command.
#include "RadioSimProcess.h"
#include "ToolProcess.h"
#include "WritableImages.h"
#include "app/CloneWriteGuards.h"
#include "app/DocumentService.h"
#include "app/FamilyRules.h"
#include "image/RecordAccessor.h"
#include "image/cmcIcfFile.h"
#include "overlay/cmcGTex.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <signal.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

using testsupport::RadioSimProcess;
using testsupport::runTool;
using testsupport::ToolRun;
using testsupport::traceLines;
using testsupport::writableFile;

namespace {

const std::string kMobileFile = std::string(TRELVIX_BIN_DIR) + "/Init_LMR_Mob.tdf";

ToolRun clone(const std::vector<std::string>& args, testsupport::ToolSignal signal = {}) {
    return runTool("trelvix-clone", args, signal);
}

std::string firstLine(const std::string& text) { return text.substr(0, text.find('\n')); }

// Writes `bytes` into the image of the data file at `path` from `address` on and saves it
// again as the program saves.
void patchFile(const std::string& path, std::int32_t address, std::initializer_list<std::uint8_t> bytes) {
    testsupport::OpenedFile opened = testsupport::openFile(path);
    for (const std::uint8_t b : bytes) opened.image.SetByte(address++, b);
    FamilyRules rules;
    DocumentService documents(rules);
    EXPECT_TRUE(documents.Save(path, opened.image, opened.initial, opened.kind).ok()) << path;
}

// The warning check of the data file at `path` as trelvix-clone's write runs it.
cuiWarningCheck::Result checkFile(const std::string& path) {
    testsupport::OpenedFile opened = testsupport::openFile(path);
    return clonewrite::checkImage(opened.image, opened.kind);
}


TEST(CloneToolTest, IdentifyPrintsTheRadiosIdentityAsLinesOrJson) {
    RadioSimProcess sim({"--mobile", "--serial", "0A0000FF1234", "--revision", "3.4", "--end", "7FF3"});
    ASSERT_FALSE(sim.device().empty());
    const ToolRun lines = clone({"identify", "--port", sim.device()});
    ASSERT_EQ(lines.status, 0) << lines.err;
    EXPECT_NE(lines.out.find("model: LMR, Mobile, Without keypad\n"), std::string::npos) << lines.out;
    EXPECT_NE(lines.out.find("revision: 3.4\n"), std::string::npos);
    EXPECT_NE(lines.out.find("serialNumber: 1000255\n"), std::string::npos);
    EXPECT_NE(lines.out.find("comment1: TRELVIX VIRTUAL\n"), std::string::npos);
    EXPECT_NE(lines.out.find("addressRange: 0000-7FFF\n"), std::string::npos);
    const ToolRun json = clone({"identify", "--port", sim.device(), "--json"});
    ASSERT_EQ(json.status, 0) << json.err;
    EXPECT_EQ(json.out.front(), '{');
    EXPECT_EQ(json.out.substr(json.out.size() - 2), "}\n");
    EXPECT_NE(json.out.find("\"serialNumber\":\"1000255\""), std::string::npos) << json.out;
    EXPECT_NE(json.out.find("\"addressRange\":{\"start\":\"0000\",\"end\":\"7FFF\"}"), std::string::npos);
}

// A file read from one radio and written to another: the second radio's memory equals the
// first's over the written range, apart from the radio level that preparation puts at 0x108.
TEST(CloneToolTest, ReadFromOneRadioAndWriteToAnother) {
    testsupport::TempDir dir;
    const std::string served = writableFile(dir.file("served.tdf"));
    RadioSimProcess first({"--mobile", "--image", served});
    RadioSimProcess second({"--mobile", "--save", dir.file("second.tdf"), "--level", "3"});
    ASSERT_FALSE(first.device().empty());
    ASSERT_FALSE(second.device().empty());
    const ToolRun read = clone({"read", "--port", first.device(), "--out", dir.file("read.tdf")});
    ASSERT_EQ(read.status, 0) << read.err;
    const ToolRun write = clone({"write", "--port", second.device(), "--in", dir.file("read.tdf"), "--yes"});
    ASSERT_EQ(write.status, 0) << write.err;
    ASSERT_EQ(second.terminate(), 0);

    const cmcEeprom source = testsupport::eepromOf(served);
    const cmcEeprom written = testsupport::eepromOf(dir.file("second.tdf"));
    const std::int32_t used = source.GetByte(0x112) << 8 | source.GetByte(0x113);
    const std::int32_t end = (used & 0xFF80) | 0x7F;
    std::vector<std::int32_t> differ;
    for (std::int32_t a = 0x0100; a <= end; ++a) {
        if (source.GetByte(a) != written.GetByte(a)) differ.push_back(a);
    }
    EXPECT_EQ(differ, std::vector<std::int32_t>{0x108});
    EXPECT_EQ(written.GetByte(0x108), 3) << "the second radio's level";
}

// The program's guards, with the program's words on stderr and the status of a write
// refused before anything was sent; the radio's trace shows no frame at all.
TEST(CloneToolTest, WriteGuardsRefuseWithTheProgramsTextsAndNoTraffic) {
    cmcGTex overlay;
    overlay.AttachFile(std::string(TRELVIX_SOURCE_DIR) + "/data/Trelvix.OVL");
    ScopedGTex install(overlay);
    testsupport::TempDir dir;
    const std::string trace = dir.file("trace.txt");
    RadioSimProcess sim({"--mobile", "--trace", trace});
    ASSERT_FALSE(sim.device().empty());
    const ToolRun run = clone({"write", "--port", sim.device(), "--in", kMobileFile, "--yes"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, GTex().GetBlock("GI_AppMess_CloneErr_NoActualCh") + "\n");
    EXPECT_TRUE(run.out.empty()) << run.out;
    EXPECT_EQ(sim.terminate(), 0);
    EXPECT_TRUE(std::filesystem::exists(trace));
    EXPECT_EQ(traceLines(trace), std::vector<std::string>{});
}

// An error of the warning check refuses the write before the port is touched: here a BIIS
// PMR file whose MSK status base (0x17D40) is 0x900, a group address where individual
// addresses end at 0x800 (0x17B5A).
TEST(CloneToolTest, AnErrorOfTheWarningCheckRefusesTheWriteAndSendsNothing) {
    cmcGTex overlay;
    overlay.AttachFile(std::string(TRELVIX_SOURCE_DIR) + "/data/Trelvix.OVL");
    ScopedGTex install(overlay);
    testsupport::TempDir dir;
    const std::string trace = dir.file("trace.txt");
    const std::string file = writableFile(dir.file("msk.tdf"), "Init_PMRB.tdf");
    patchFile(file, 0x17B5A, {0x08, 0x00});
    patchFile(file, 0x17D40, {0x09, 0x00});
    ASSERT_GT(checkFile(file).errors(), 0);
    RadioSimProcess sim({"--trace", trace});
    ASSERT_FALSE(sim.device().empty());
    const ToolRun run = clone({"write", "--port", sim.device(), "--in", file, "--yes"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, GTex().GetBlock("GI_Mess_DataError") + "\n");
    EXPECT_EQ(sim.terminate(), 0);
    EXPECT_EQ(traceLines(trace), std::vector<std::string>{});
}

TEST(CloneToolTest, AHandheldFileIsNotWrittenToAMobileRadio) {
    cmcGTex overlay;
    overlay.AttachFile(std::string(TRELVIX_SOURCE_DIR) + "/data/Trelvix.OVL");
    ScopedGTex install(overlay);
    testsupport::TempDir dir;
    const std::string trace = dir.file("trace.txt");
    RadioSimProcess sim({"--mobile", "--save", dir.file("radio.tdf"), "--trace", trace});
    ASSERT_FALSE(sim.device().empty());
    const std::string handheld = writableFile(dir.file("handheld.tdf"), "Init_LMR.tdf");
    const ToolRun run = clone({"write", "--port", sim.device(), "--in", handheld, "--yes"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, GTex().GetBlock("GI_Mess_CloneErr2781_Head") + "\n");
    EXPECT_EQ(sim.terminate(), 0);
    EXPECT_FALSE(std::filesystem::exists(dir.file("radio.tdf")));
    testsupport::ExpectOnlyOneIdentification(trace);
}

// The radio holds the copy prepared for it, with the two-tone windows for its revision
// (3 % for 1.0, computed by hand) and its level at 0x108. The file's windows of codes 4 and 5
// are stale (code 4's last bound 400.0 Hz, code 5's first 100.0 Hz, though neither has a
// tone): read as a user tone's window they would run upside down, but an LMR radio keeps
// two-tone windows there, so the check finds nothing and the radio gets the tones' windows.
TEST(CloneToolTest, WrittenRadioHoldsThePreparedCopyWithTheWindowsForItsRevision) {
    cmcGTex overlay;
    overlay.AttachFile(std::string(TRELVIX_SOURCE_DIR) + "/data/Trelvix.OVL");
    ScopedGTex install(overlay);
    testsupport::TempDir dir;
    const std::string file =
        writableFile(dir.file("tones.tdf"), "Init_LMR_Mob.tdf", testsupport::TwoToneCode{3, 10000, 2550});
    patchFile(file, 0x16D71 + 8 * 4 + 6, {0x0F, 0xA0, 0x03, 0xE8});
    ASSERT_EQ(checkFile(file).warnings(), 0);
    ASSERT_EQ(checkFile(file).errors(), 0);
    RadioSimProcess sim({"--mobile", "--save", dir.file("radio.tdf"), "--level", "3", "--revision", "1.0"});
    ASSERT_FALSE(sim.device().empty());
    const ToolRun run = clone({"write", "--port", sim.device(), "--in", file, "--yes"});
    ASSERT_EQ(run.status, 0) << run.err;
    ASSERT_EQ(sim.terminate(), 0);
    testsupport::OpenedFile opened = testsupport::openFile(file);
    testsupport::setWindows(opened.image, 3, 9700, 10300, 2474, 2627);
    testsupport::setWindows(opened.image, 4, 0, 0, 0, 0);
    testsupport::setWindows(opened.image, 5, 0, 0, 0, 0);
    EXPECT_EQ(testsupport::differencesFromPrepared(testsupport::eepromOf(dir.file("radio.tdf")), opened.image, opened.initial,
                                                   opened.kind, 3),
              std::vector<std::int32_t>{});
}

// A PMR radio keeps its user tones where an LMR radio keeps two-tone windows; no window is
// computed over them. Tone 1 sends 1000.0 Hz and accepts 970.0 to 1030.0 Hz; tone 15's
// window is upside down (200.0 Hz to 100.0 Hz), a warning, which does not stop a write. The
// radio's block, found through the PTBL it received, holds these bytes as written here and
// the initial image's everywhere else.
TEST(CloneToolTest, APmrRadioReceivesItsUserTonesByteForByte) {
    cmcGTex overlay;
    overlay.AttachFile(std::string(TRELVIX_SOURCE_DIR) + "/data/Trelvix.OVL");
    ScopedGTex install(overlay);
    testsupport::TempDir dir;
    constexpr std::int32_t kBlock = 0x16D79;  // 128 bytes: encode words, then window pairs
    const std::string file = writableFile(dir.file("pmr.tdf"), "Init_PMR_Mob.tdf");
    patchFile(file, kBlock, {0x27, 0x10});
    patchFile(file, kBlock + 30, {0x25, 0xE4, 0x28, 0x3C});
    patchFile(file, kBlock + 30 + 4 * 14, {0x07, 0xD0, 0x03, 0xE8});
    ASSERT_GT(checkFile(file).warnings(), 0);
    ASSERT_EQ(checkFile(file).errors(), 0);
    RadioSimProcess sim({"--mobile", "--save", dir.file("radio.tdf"), "--level", "3", "--revision", "1.0"});
    ASSERT_FALSE(sim.device().empty());
    const ToolRun run = clone({"write", "--port", sim.device(), "--in", file, "--yes"});
    ASSERT_EQ(run.status, 0) << run.err;
    ASSERT_EQ(sim.terminate(), 0);

    const cmcEeprom radio = testsupport::eepromOf(dir.file("radio.tdf"));
    auto word = [&](std::int32_t a) { return radio.GetByte(a) << 8 | radio.GetByte(a + 1); };
    const std::int32_t base = word(0x114), table = word(0x126) - base + 0x200;
    std::int32_t block = -1;
    for (int i = 0; i < word(0x124); ++i) {
        if (word(table + 10 * i) == 12) block = word(table + 10 * i + 6) - base + 0x200;
    }
    ASSERT_GT(block, 0) << "the radio received structure 12";
    testsupport::OpenedFile opened = testsupport::openFile(file);
    std::vector<std::uint8_t> expected(128), held(128);
    for (std::int32_t i = 0; i < 128; ++i) {
        expected[static_cast<std::size_t>(i)] = opened.initial.GetByte(kBlock + i);
        held[static_cast<std::size_t>(i)] = radio.GetByte(block + i);
    }
    const std::pair<std::int32_t, std::vector<std::uint8_t>> written[] = {
        {0, {0x27, 0x10}}, {30, {0x25, 0xE4, 0x28, 0x3C}}, {30 + 4 * 14, {0x07, 0xD0, 0x03, 0xE8}}};
    for (const auto& [at, bytes] : written) std::copy(bytes.begin(), bytes.end(), expected.begin() + at);
    EXPECT_EQ(held, expected);
    EXPECT_EQ(testsupport::differencesFromPrepared(radio, opened.image, opened.initial, opened.kind, 3),
              std::vector<std::int32_t>{});
}

TEST(CloneToolTest, WriteWithoutYesIsAUsageErrorAndSendsNothing) {
    RadioSimProcess sim({"--mobile"});
    const ToolRun run = clone({"write", "--port", sim.device(), "--in", kMobileFile});
    EXPECT_EQ(run.status, 64);
    EXPECT_NE(run.err.find("--yes"), std::string::npos) << run.err;
}

// Each fault of the radio ends the command with its status and the status's head line.
TEST(CloneToolTest, EachFaultEndsWithItsStatusAndMessage) {
    struct Case {
        std::vector<std::string> radio;
        const char* command;
        int status;
    } cases[] = {
        {{"--fault", "silence"}, "identify", 5},
        {{"--fault", "non-bcd"}, "identify", 6},
        {{"--codes", "28930000"}, "identify", 11},
        {{"--level", "6"}, "identify", 14},
        {{"--fault", "bad-checksum", "--end", "07FF"}, "read", 6},
        {{"--fault", "wrong-count", "--end", "07FF"}, "read", 7},
        {{"--fault", "missing-block", "--end", "07FF"}, "read", 8},
        {{"--fault", "extra-block", "--end", "07FF"}, "read", 9},
        {{"--fault", "refuse", "--mobile"}, "write", 6},
        {{"--fault", "e6-01", "--mobile"}, "write", 10},
    };
    testsupport::TempDir dir;
    const std::string writable = writableFile(dir.file("writable.tdf"));
    for (const Case& c : cases) {
        RadioSimProcess sim(c.radio);
        ASSERT_FALSE(sim.device().empty());
        std::vector<std::string> args = {c.command, "--port", sim.device()};
        if (std::string(c.command) == "read") args.insert(args.end(), {"--out", dir.file("out.tdf")});
        if (std::string(c.command) == "write") args.insert(args.end(), {"--in", writable, "--yes"});
        const ToolRun run = clone(args);
        EXPECT_EQ(run.status, c.status) << c.command << " " << c.radio[1] << "\n" << run.err;
        EXPECT_FALSE(run.err.empty()) << c.radio[1];
        EXPECT_FALSE(std::filesystem::exists(dir.file("out.tdf"))) << "a failed read saves nothing";
    }
}

TEST(CloneToolTest, APortThatCannotBeOpenedIsNamed) {
    const ToolRun run = clone({"identify", "--port", "/dev/trelvix-no-such-port"});
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(firstLine(run.err), "The serial port /dev/trelvix-no-such-port could not be opened.");
    EXPECT_NE(run.err.find("cannot open /dev/trelvix-no-such-port"), std::string::npos) << run.err;
}

TEST(CloneToolTest, APortItCannotUseIsNamedInOneLine) {
    for (const char* port : {"COM0", "com257", ""}) {
        const ToolRun run = clone({"identify", "--port", port});
        EXPECT_EQ(run.status, 64) << port;
        EXPECT_EQ(run.err, "The serial port \"" + std::string(port) + "\" is neither a device path nor COM1 to COM256.\n");
    }
}

TEST(CloneToolTest, ARadioHoldingNewerDataIsNotSaved) {
    testsupport::TempDir dir;
    RadioSimProcess sim({"--image", kMobileFile, "--mobile", "--newer-data"});
    const ToolRun run = clone({"read", "--port", sim.device(), "--out", dir.file("newer.tdf")});
    EXPECT_EQ(run.status, 16);
    EXPECT_EQ(firstLine(run.err), "The radio holds data made by a newer version of the program. Please update the program.");
    EXPECT_FALSE(std::filesystem::exists(dir.file("newer.tdf")));
}

TEST(CloneToolTest, InterruptedReadLeavesNoFileAndSaysSo) {
    testsupport::TempDir dir;
    RadioSimProcess sim({"--pace"});
    const ToolRun run =
        clone({"read", "--port", sim.device(), "--out", dir.file("partial.tdf")}, {SIGINT, 1500});
    EXPECT_EQ(run.status, 130) << run.err;
    EXPECT_FALSE(std::filesystem::exists(dir.file("partial.tdf")));
}

TEST(CloneToolTest, InterruptedWriteEndsCleanly) {
    testsupport::TempDir dir;
    RadioSimProcess sim({"--pace", "--mobile"});
    const ToolRun run =
        clone({"write", "--port", sim.device(), "--in", writableFile(dir.file("w.tdf")), "--yes"}, {SIGINT, 1500});
    EXPECT_EQ(run.status, 130) << run.err;
    EXPECT_EQ(clone({"identify", "--port", sim.device()}).status, 0);
}

TEST(CloneToolTest, CheckGivesTheDataFileResultCode) {
    testsupport::TempDir dir;
    auto write = [&](const std::string& name, const std::string& text) {
        std::ofstream(dir.file(name)) << text;
        return dir.file(name);
    };
    std::ifstream in(kMobileFile);
    const std::string valid((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::string otherModel = valid;
    otherModel.replace(otherModel.find("2897"), 4, "2893");
    struct Case {
        std::string file;
        int status;
    } cases[] = {
        {kMobileFile, 0},
        {dir.file("missing.tdf"), 1},
        {write("model.tdf", otherModel), 3},
        {write("format.tdf", "this is not a data file\n"), 6},
        {write("short.tdf", valid.substr(0, valid.find('\n', valid.size() / 2) + 1)), 7},
    };
    for (const Case& c : cases) EXPECT_EQ(clone({"check", c.file}).status, c.status) << c.file;
    EXPECT_EQ(clone({"check"}).status, 64);
    EXPECT_EQ(clone({"frobnicate"}).status, 64);
    EXPECT_EQ(clone({"read", "--port", "COM999", "--out", dir.file("x.tdf")}).status, 64);
}

TEST(CloneToolTest, ListShowsTheProgrammedChannels) {
    testsupport::TempDir dir;
    FamilyRules rules;
    DocumentService documents(rules);
    LoadResult loaded = documents.Load(kMobileFile, cmcEeprom(cmcEeprom::kImageSize));
    ASSERT_TRUE(loaded.ok());
    cmcEeprom initial(cmcEeprom::kImageSize);
    ASSERT_EQ(documents.ReadInitialImage(kMobileFile, initial), 0);
    documents.PrepareLoaded(loaded.image, initial, loaded.modelKind);
    RecordAccessor records(loaded.image);
    records.setBankCount(0, 2);
    records.load(1, 1);
    records.status |= RecordAccessor::kStatusValid;
    records.set(Fld::Mch_FreqR, 150'125'000);
    records.set(Fld::Mch_FreqT, 155'250'000);
    records.store(1, 1);
    ASSERT_TRUE(records.channelValid(1));
    ASSERT_EQ(records.totalChannels(), 2);
    ASSERT_TRUE(documents.Save(dir.file("one.tdf"), loaded.image, initial, loaded.modelKind).ok());

    const ToolRun run = clone({"list", dir.file("one.tdf")});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(std::count(run.out.begin(), run.out.end(), '\n'), 1) << run.out;
    EXPECT_NE(run.out.find("  2  bank   1"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("RX  150.125000  TX  155.250000"), std::string::npos) << run.out;
    EXPECT_EQ(clone({"list", dir.file("missing.tdf")}).status, 1);
}

}  // namespace
