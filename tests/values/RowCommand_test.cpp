// The row commands on the sheets of a table: copy, paste, move up and down, clear, delete
// and insert on a bank's channels, a repeater list and the DTMF memories, with the states
// of their popup items. Images are written and checked byte by byte; a command runs as a
// popup item chosen on a cell of the sheet, through the value routine.
#include "values/RowCommand.h"

#include "image/RecordAccessor.h"
#include "overlay/cmcCellObj.h"
#include "overlay/cmcFCache.h"
#include "overlay/cmcGTex.h"
#include "platform/doubles/ScriptedDialogs.h"
#include "support/CellTest.h"
#include "values/ProcessCell.h"
#include "values/RecordClipboard.h"
#include "values/RowShifts.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

using platform::DlgAnswer;

// Offsets of the image areas that the tests write and read directly. Each per-channel area is
// indexed by the absolute channel number n across all banks, so channel n's main record starts at
// kMain + 30 * n.
constexpr std::int32_t kMain = 0xFF80;          // 30 bytes per channel
constexpr std::int32_t kExtension = 0x140D0;    // 20 bytes per channel
constexpr std::int32_t kChannelBytes = 0x1FBEE; // 4 per channel
// Channel n is bit n % 8, counted from the high bit, of byte n / 8 in each array. The 64 bytes of
// an array give 512 bits, one per channel, which Channel and PutChannel both rely on.
constexpr std::int32_t kScanArrays = 0x13B90;   // 11 arrays of 64 bytes
// Holds two big-endian channel-number words, at kMarkA and kMarkA + 2. The tests treat these as
// priority channels: the mark follows a moved or cleared channel, and a selection holding one may
// not be deleted.
constexpr std::int32_t kMarkA = 0x13B80;
// A channel-number word whose mark is on while bit 0x20 of kOptionByte is set; deleting that
// channel clears the bit.
constexpr std::int32_t kMarkC = 0x168F4;
constexpr std::int32_t kOptionByte = 0x168FE;   // bit 5 clear: channel flag bit 3
// One bit per bank, from the high bit down, so bank 0 is 0x80.
constexpr std::int32_t kBankBitsA = 0x168E4;
// One big-endian word per bank giving its channel count. Banks follow each other, so with Reset's
// counts 2, 5 and 1, bank 1 holds channels 2 to 6.
constexpr std::int32_t kBankCounts = 0x1696C;
constexpr std::int32_t kAreaMarks = 0x110;      // the two end marks of the channel data area
// One count byte per repeater list. The lists follow each other in the repeater table, so list 1
// starts right after list 0's last repeater.
constexpr std::int32_t kRepeaterCounts = 0x1966C;
constexpr std::int32_t kRepeaters = 0x197EE;    // 10 bytes per repeater
constexpr std::int32_t kDtmf = 0x175CD;         // 37 bytes per memory

constexpr CellId kCopy = CellIdOf("CL_PMenu_Copy");
constexpr CellId kPaste = CellIdOf("CL_PMenu_Paste");
constexpr CellId kUp = CellIdOf("CL_PMenu_CarryUp");
constexpr CellId kDown = CellIdOf("CL_PMenu_CarryDown");
constexpr CellId kClear = CellIdOf("CL_PMenu_Clear");
constexpr CellId kDelete = CellIdOf("CL_PMenu_Delete");
constexpr CellId kInsert = CellIdOf("CL_PMenu_Insert");
// The state tests collect disabled items in this order, so their expected vectors must list the
// items in the same order.
constexpr CellId kRowItems[] = {kCopy, kPaste, kUp, kDown, kClear, kDelete, kInsert};

// Writes the high byte first: 0x4000 puts 0x40 at `address` and 0x00 at `address + 1`.
void PutWord(cmcEeprom& image, std::int32_t address, std::uint16_t value) {
    image.SetByte(address, static_cast<std::uint8_t>(value >> 8));
    image.SetByte(address + 1, static_cast<std::uint8_t>(value));
}

// Reads a word back the way PutWord writes it.
std::uint16_t WordAt(const cmcEeprom& image, std::int32_t address) {
    return static_cast<std::uint16_t>((image.GetByte(address) << 8) | image.GetByte(address + 1));
}

// A channel in use, every byte of its records set from `seed` (named in a field or not),
// with a frequency that is its number.
void PutChannel(cmcEeprom& image, std::int32_t n, std::uint8_t seed) {
    // Every byte depends on the seed, so channels with different seeds differ byte by byte, and a
    // row that lands in the wrong place shows in a comparison.
    for (int i = 0; i < 30; ++i) image.SetByte(kMain + 30 * n + i, static_cast<std::uint8_t>(seed + 3 * i));
    for (int i = 0; i < 20; ++i) image.SetByte(kExtension + 20 * n + i, static_cast<std::uint8_t>(seed ^ (7 * i)));
    for (int i = 0; i < 4; ++i) image.SetByte(kChannelBytes + 4 * n + i, static_cast<std::uint8_t>(seed + i));
    // Written after the loops, so these two bytes replace what the seed put there.
    image.SetByte(kMain + 30 * n, 0x01);  // in use, not inhibited
    image.SetByte(kMain + 30 * n + 1, static_cast<std::uint8_t>(n));
    // The seed picks one of the 11 scan lists: Reset's seed 0x10 for channel 0 gives list 5, and
    // 0x20 for channel 1 gives list 10.
    const std::int32_t scan = kScanArrays + 64 * (seed % 11) + n / 8;
    // The bit is ORed in, so the bits of the other channels that share this byte are kept.
    image.SetByte(scan, static_cast<std::uint8_t>(image.GetByte(scan) | (0x80 >> (n % 8))));
}

// Zeroes only the first 8 bytes of the main record. This clears the in-use byte and leaves the
// other bytes as they were, so the row counts as empty for the questions of paste and delete.
void PutBlank(cmcEeprom& image, std::int32_t n) {
    for (int i = 0; i < 8; ++i) image.SetByte(kMain + 30 * n + i, 0);
}

// Every byte that belongs to channel n alone: its records, its per-channel bytes and its
// scan-list bits.
std::vector<std::uint8_t> Channel(const cmcEeprom& image, std::int32_t n) {
    std::vector<std::uint8_t> bytes;
    for (int i = 0; i < 30; ++i) bytes.push_back(image.GetByte(kMain + 30 * n + i));
    for (int i = 0; i < 20; ++i) bytes.push_back(image.GetByte(kExtension + 20 * n + i));
    for (int i = 0; i < 4; ++i) bytes.push_back(image.GetByte(kChannelBytes + 4 * n + i));
    for (int k = 0; k < 11; ++k) bytes.push_back((image.GetByte(kScanArrays + 64 * k + n / 8) >> (7 - n % 8)) & 1);
    return bytes;
}

// Both ends are included: Channels(image, 5, 6) gives two channels.
std::vector<std::vector<std::uint8_t>> Channels(const cmcEeprom& image, std::int32_t from, std::int32_t to) {
    std::vector<std::vector<std::uint8_t>> all;
    for (std::int32_t n = from; n <= to; ++n) all.push_back(Channel(image, n));
    return all;
}

std::vector<std::uint8_t> Repeater(const cmcEeprom& image, std::int32_t m) {
    std::vector<std::uint8_t> bytes;
    for (int i = 0; i < 10; ++i) bytes.push_back(image.GetByte(kRepeaters + 10 * m + i));
    return bytes;
}

// Byte 0 is written after the loop, so every repeater starts with 0x01 whatever its seed.
void PutRepeater(cmcEeprom& image, std::int32_t m, std::uint8_t seed) {
    for (int i = 0; i < 10; ++i) image.SetByte(kRepeaters + 10 * m + i, static_cast<std::uint8_t>(seed + i));
    image.SetByte(kRepeaters + 10 * m, 0x01);  // a receive frequency: in use
}

// A sheet that shows the rows of one bank, a list or a table.
struct RowSheet : CellSheetServices {
    std::optional<RecordRange> rows;
    void RedrawCells(RedrawFilter, std::int32_t) override {}
    void OpenEditor(const std::string&, std::int32_t, std::int32_t) override {}
    std::optional<RecordRange> RecordRows() const override { return rows; }
};

// The recording context, with the status texts and the row events it was told of.
struct RowContext : testsupport::RecordingContext {
    std::vector<std::string> status;
    // Keeps only the event and its first index; the second index is passed on but not recorded.
    std::vector<std::pair<RowEvent, std::int32_t>> events;
    void ShowStatus(const std::string& text) override { status.push_back(text); }
    void RaiseRowEvent(RowEvent event, std::int32_t first, std::int32_t second) override {
        events.emplace_back(event, first);
        // The base handler still runs, so recording the event changes nothing about its handling.
        CellContext::RaiseRowEvent(event, first, second);
    }
};

class RowCommandTest : public ::testing::Test {
protected:
    RowCommandTest() {
        EXPECT_TRUE(AttachProductOverlay(product));
        // Set before Reset so that Reset and every command run with this kind.
        context.kind = 4;  // LMR mobile: channel kind 1
        Reset();
    }

    // A fresh image and an empty clipboard.
    void Reset() {
        // The clipboard is not a member of the fixture, so its contents carry over between runs
        // and tests. Clearing it here keeps a held copy from enabling Paste or feeding a later
        // paste.
        RowClipboard().Clear();
        // Zeroes the whole image first, so every byte that a test does not set is known.
        for (std::int32_t a = 0; a < image().Size(); ++a) image().SetByte(a, 0);
        // Banks 0: channels 0-1, 1: 2-6, 2: 7. The channel data area has room.
        for (std::uint16_t b : {0, 1, 2}) PutWord(image(), kBankCounts + 2 * b, b == 1 ? 5 : (b == 0 ? 2 : 1));
        // Seeds 0x10 to 0x80 give channels 0 to 7 distinct bytes and distinct scan lists.
        for (std::int32_t n = 0; n < 8; ++n) PutChannel(image(), n, static_cast<std::uint8_t>(0x10 * (n + 1)));
        // Both area marks get the same value, which the insert test treats as leaving room. That
        // test writes the first mark to make the area full.
        PutWord(image(), kAreaMarks, 0x4000);
        PutWord(image(), kAreaMarks + 2, 0x4000);
        // The radio's default channel: not in use, its other bytes set.
        for (std::int32_t n = 0; n < 512; ++n) {
            // context.initial is the image of defaults that Clear restores. Byte 0 of the main
            // record stays 0 there, so a cleared row is not in use, while its later bytes and the
            // first extension byte carry visible values.
            for (int i = 8; i < 30; ++i) context.initial.SetByte(kMain + 30 * n + i, 0x5A);
            context.initial.SetByte(kExtension + 20 * n, 0x03);
        }
        // Bank 1 is shown by default, so most tests work on rows 2 to 6.
        ShowBank(1);
    }

    cmcEeprom& image() { return context.image; }

    void ShowBank(std::int32_t bank) {
        RecordAccessor banks(image());
        // Bank 1 gives {2, 5, 1}: first channel 2, five rows, bank 1.
        sheet.rows = RecordRange{banks.bankFirstChannel(bank), banks.bankCount(bank), bank};
    }

    // The command `item` chosen on the row `row` of the sheet, with rows from..to selected.
    cmcCellCapsule Run(CellId item, std::int32_t row, std::optional<std::pair<std::int32_t, std::int32_t>> selected = {},
                       const std::string& category = "CT_Mch", const std::string& id = "CL_Mch_Text") {
        // A fresh cell each time, so nothing parsed for an earlier run is left behind.
        cell = cmcCellObj{};
        // The cell names the row, for example "{(%CT_Mch.CL_Mch_Text[4])}" for row 4 of the
        // channel table.
        ParseCell(cell, "{(%" + category + "." + id + "[" + std::to_string(row) + "])}", nullptr, nullptr);
        cmcCellCapsule r;
        r.cell = &cell;
        // Action mode together with popupCommand makes ProcessCell carry out the chosen popup item
        // on this cell's row.
        r.mode = CellMode::Action;
        r.popupCommand = item;
        r.sheet = &sheet;
        // Without a selection the range fields keep their defaults, and the command acts on the
        // clicked row alone.
        if (selected) {
            r.rangeLow = selected->first;
            r.rangeHigh = selected->second;
        }
        ProcessCell(context, r);
        // The capsule returns what the command reports: the new selection, the cursor target and
        // the undo step with its name and rows.
        return r;
    }

    // Whether the popup item is disabled when the popup opens on row `row`.
    bool Disabled(CellId item, std::int32_t row, const std::string& category = "CT_Mch",
                  const std::string& id = "CL_Mch_Text") {
        // The cell the popup was opened on, reached from the item's capsule through `linked`.
        cmcCellObj on;
        ParseCell(on, "{(%" + category + "." + id + "[" + std::to_string(row) + "])}", nullptr, nullptr);
        cmcCellCapsule onRequest;
        onRequest.cell = &on;
        onRequest.sheet = &sheet;
        cmcCellObj itemCell;
        // The item itself is a cell of the popup-menu category, named by its id.
        ParseCell(itemCell, "{(%CT_PopupMenu." + std::string(CellIdName(item)) + ")}", nullptr, nullptr);
        cmcCellCapsule r;
        r.cell = &itemCell;
        r.linked = &onRequest;
        // Draw mode asks only for the item's state and does not run the command.
        r.mode = CellMode::Draw;
        ProcessCell(context, r);
        return (r.stateFlags & kStateDisabled) != 0;
    }

    // The texts of every message box shown so far, in order, questions and errors alike.
    std::vector<std::string> Asked() const {
        std::vector<std::string> texts;
        for (const auto& m : boxes.dialogs.messages) texts.push_back(m.text);
        return texts;
    }
    std::string Block(const char* key) { return GTex().GetBlock(key); }

    // Members are built in declaration order, so each scope guard gets an object that already
    // exists. They are destroyed in reverse order, so each guard is released before its object.
    cmcGTex product;
    ScopedGTex useProduct{product};
    cmcFCache cache;
    ScopedFCache useCache{cache};
    platform::ScopedScriptedDialogs boxes;
    RowContext context;
    RowSheet sheet;
    cmcCellObj cell;
};

// --- Paste -------------------------------------------------------------------------------

TEST_F(RowCommandTest, PasteFillsOnlyTheBanksRemainingRowsAndAsksOnlyOverRowsInUse) {
    struct Case {
        const char* what;
        bool blankTarget;
        std::optional<DlgAnswer> answer;  // none: nothing may be asked
        bool pasted;
    };
    // Each case starts from Reset, so the cases do not share bytes, answers or counts.
    for (const Case& c : {Case{"over rows in use, OK", false, DlgAnswer::Ok, true},
                          Case{"over rows in use, Cancel", false, DlgAnswer::Cancel, false},
                          Case{"over empty rows", true, std::nullopt, true}}) {
        SCOPED_TRACE(c.what);
        Reset();
        boxes.dialogs.messages.clear();
        // Refreshes are not reset by Reset, so the count starts again here for each case.
        context.refreshes = 0;
        ShowBank(0);
        // The second copy replaces this one, so the paste must bring channels 2 and 3, not 0 and
        // 1.
        Run(kCopy, 0, std::pair{0, 1});
        ShowBank(1);
        Run(kCopy, 2, std::pair{2, 6});  // five channels held
        // Blanking rows 5 and 6 makes the target empty, so the paste must not ask anything.
        if (c.blankTarget) {
            PutBlank(image(), 5);
            PutBlank(image(), 6);
        }
        // An answer is queued only when a question is expected; any other question shows up in
        // Asked.
        if (c.answer) boxes.dialogs.answer(*c.answer);
        const cmcEeprom before(image());
        // Taken before the paste, since Copy leaves the image alone and rows 2 and 3 are the first
        // two held.
        const auto held = Channels(image(), 2, 3);

        // Bank 1 ends at row 6, so from row 5 only two of the five held rows fit: 5 and 6.
        const cmcCellCapsule r = Run(kPaste, 5);  // the bank's second-to-last channel

        // A single overwrite question covers the whole paste, not one per row.
        EXPECT_EQ(Asked(), c.answer ? std::vector{Block("GI_AppMess_Conv_Overwrite")} : std::vector<std::string>{});
        if (!c.pasted) {
            EXPECT_TRUE(image() == before) << "Cancel changes nothing";
            EXPECT_EQ(context.refreshes, 0);
            EXPECT_FALSE(r.rowStep);
            continue;
        }
        EXPECT_EQ(Channels(image(), 5, 6), held) << "two of the five rows fit";
        EXPECT_EQ(Channel(image(), 7), Channel(before, 7)) << "the next bank's channel is not touched";
        EXPECT_EQ(Channels(image(), 0, 4), Channels(before, 0, 4));
        EXPECT_EQ(r.selectFrom, 5);
        EXPECT_EQ(r.selectTo, 6);
        EXPECT_EQ(context.refreshes, 1) << "one after-change for the whole paste";
        ASSERT_TRUE(r.rowStep);
        EXPECT_EQ(r.rowStep->name, "Paste 2 rows");
        EXPECT_EQ(r.rowStep->first, 5);
        EXPECT_EQ(r.rowStep->last, 6);
        EXPECT_EQ(r.rowStep->bank, 1);
        EXPECT_EQ(context.status.back(), GTex().GetLine("GI_AppMess_S_Paste", 0));
    }
}

TEST_F(RowCommandTest, APastedRowKeepsTheTargetsFlagBits3And4AndTakesEveryOtherByte) {
    // Bank 0 has its bank bit A set, bank 1 not; flag bit 3 is the image's option bit.
    image().SetByte(kBankBitsA, 0x80);
    // Bank 1's bit is clear in 0x80, so source bank 0 and target bank 1 differ in the bank bit.
    image().SetByte(kOptionByte, 0x20);  // flag bit 3 clear
    ShowBank(0);
    Run(kCopy, 1);
    ShowBank(1);
    const cmcEeprom before(image());

    boxes.dialogs.answer(DlgAnswer::Ok);
    Run(kPaste, 4);

    // Every byte that Channel reads is taken from the source channel 1.
    EXPECT_EQ(Channel(image(), 4), Channel(before, 1));
    EXPECT_EQ(image().GetByte(kBankBitsA), 0x80) << "bank 1 stays without its bit, bank 0 keeps it";
    EXPECT_EQ(image().GetByte(kOptionByte), 0x20);
    // RecordAccessor takes a non-const image, so it needs a copy of the const `before`.
    cmcEeprom was(before);
    RecordAccessor pasted(image());
    // Mask 0x18 is flag bits 3 and 4. They must equal the target's old value, even though the
    // channel's bytes now equal the source's, so they follow the target's bank bit and the option
    // byte.
    EXPECT_EQ(pasted.load(1, 4).flags & 0x18, RecordAccessor(was).load(1, 4).flags & 0x18);
}

TEST_F(RowCommandTest, PasteNeedsTheSameTableAndARowOfTheBank) {
    Run(kCopy, 2);
    const cmcEeprom before(image());
    // Row 7 lies past bank 1's rows 2 to 6, so the paste has no target.
    Run(kPaste, 7);  // the row after the bank's last
    // The DTMF table is another table than the held channels.
    Run(kPaste, 0, {}, "CT_DTMF", "CL_Dtmf_Text");
    EXPECT_TRUE(image() == before);
    EXPECT_TRUE(boxes.dialogs.messages.empty());
}

// --- Move ----------------------------------------------------------------------------------

TEST_F(RowCommandTest, MovingATwoRowSelectionDownSwapsItWithTheRowBelow) {
    image().SetByte(kMarkA + 1, 3);  // channel 3 is the priority channel: the mark follows it
    const cmcEeprom before(image());

    // The cursor is on row 4 with rows 3 and 4 selected. Row 5 goes up to 3, and rows 3 and 4 go
    // down to 4 and 5.
    const cmcCellCapsule r = Run(kDown, 4, std::pair{3, 4});

    EXPECT_EQ(Channel(image(), 3), Channel(before, 5));
    EXPECT_EQ(Channel(image(), 4), Channel(before, 3));
    EXPECT_EQ(Channel(image(), 5), Channel(before, 4));
    // The mark's word goes from 3 to 4, following channel 3 to its new place.
    EXPECT_EQ(WordAt(image(), kMarkA), 4);
    EXPECT_EQ(r.selectFrom, 4);
    EXPECT_EQ(r.selectTo, 5);
    ASSERT_TRUE(r.gotoCell);
    EXPECT_EQ(r.gotoCell->index, 5) << "the cursor follows the block";
    EXPECT_EQ(r.rowStep->name, "Move down");
    // A move asks nothing, since no row is lost.
    EXPECT_TRUE(boxes.dialogs.messages.empty());
}

TEST_F(RowCommandTest, AMoveStaysInsideTheBank) {
    const cmcEeprom before(image());
    // Each of these three moves would leave bank 1's rows 2 to 6, so none may change a byte or
    // cause a refresh.
    Run(kUp, 2);                  // the bank's first channel
    Run(kDown, 6);                // its last
    Run(kDown, 5, std::pair{5, 6});
    EXPECT_TRUE(image() == before);
    EXPECT_EQ(context.refreshes, 0);
}

TEST(RowShiftsTest, MovingDownThenUpGivesBackEveryByteOfAnyImage) {
    // A fixed seed gives the same random image on every run.
    std::mt19937 random(21);
    for (int fill : {0x00, 0xFF, -1}) {
        cmcEeprom image(cmcEeprom::kImageSize);
        for (std::int32_t a = 0; a < image.Size(); ++a)
            image.SetByte(a, static_cast<std::uint8_t>(fill < 0 ? random() : fill));
        const cmcEeprom start(image);
        // Each kind is rotated with the same arguments in both directions; the second call must
        // give back the image exactly.
        for (int kind : {1, 3, 6, 8, 9, 10, 11, 12, 13, 15, 16, 17, 18, 19, 20, 21, 22}) {
            rows::RotateRows(image, kind, 0, 1, 6, true);
            // Only the random fill must change: with a fill of all 0x00 or all 0xFF every row is
            // the same, so a rotation leaves the image as it was.
            EXPECT_FALSE(image == start && fill < 0) << "kind " << kind << ": the rows moved";
            rows::RotateRows(image, kind, 0, 1, 6, false);
            EXPECT_TRUE(image == start) << "kind " << kind << " fill " << fill;
            // Restores the image so that one kind's failure cannot affect the next.
            image = start;
        }
    }
}

// --- Clear ---------------------------------------------------------------------------------

TEST_F(RowCommandTest, ClearRestoresTheDefaultsAndKeepsTheRowsFlags) {
    image().SetByte(kMarkA + 1, 3);
    const cmcEeprom before(image());

    // A cancelled single-row clear must leave every byte.
    boxes.dialogs.answer(DlgAnswer::Cancel);
    Run(kClear, 3);
    EXPECT_TRUE(image() == before);

    boxes.dialogs.answer(DlgAnswer::Ok);
    const cmcCellCapsule r = Run(kClear, 4, std::pair{3, 4});

    // Two questions: one from the cancelled clear and one from this two-row clear, so each clear
    // asks once.
    EXPECT_EQ(Asked(), (std::vector{Block("GI_AppMess_Conv_Clear"), Block("GI_AppMess_Conv_Clear")}));
    // The cleared rows take the defaults of context.initial.
    EXPECT_EQ(Channels(image(), 3, 4), Channels(context.initial, 3, 4));
    // The mark keeps channel 3 even though that channel was cleared.
    EXPECT_EQ(WordAt(image(), kMarkA), 3) << "channel 3 stays the priority channel";
    EXPECT_EQ(Channels(image(), 2, 2), Channels(before, 2, 2));
    EXPECT_EQ(r.rowStep->name, "Clear 2 rows");
    // The cancelled clear added no refresh.
    EXPECT_EQ(context.refreshes, 1);
}

// --- Delete --------------------------------------------------------------------------------

TEST_F(RowCommandTest, DeleteClosesTheGapAndShortensTheBank) {
    const cmcEeprom before(image());
    boxes.dialogs.answer(DlgAnswer::Ok);

    // With rows 3 and 4 selected, bank 1 drops from 5 to 3 rows.
    const cmcCellCapsule r = Run(kDelete, 4, std::pair{3, 4});

    EXPECT_EQ(Asked(), std::vector{Block("GI_AppMess_Conv_Delete")});
    EXPECT_EQ(WordAt(image(), kBankCounts + 2), 3);
    // Everything after the removed rows moves up two places, so bank 2's channel 7 is now at 5.
    EXPECT_EQ(Channels(image(), 2, 5), (std::vector{Channel(before, 2), Channel(before, 5), Channel(before, 6),
                                                    Channel(before, 7)}))
        << "the later channels, the next bank's too, move up";
    // Both events name row 3: once the first row is removed, the second has moved up to 3.
    EXPECT_EQ(context.events, (std::vector<std::pair<RowEvent, std::int32_t>>{{RowEvent::DeleteChannel, 3},
                                                                              {RowEvent::DeleteChannel, 3}}));
    ASSERT_TRUE(r.gotoCell);
    EXPECT_EQ(r.gotoCell->index, 3);
    // After a delete only the cursor is set, not a selection.
    EXPECT_FALSE(r.selectFrom);
    EXPECT_EQ(r.rowStep->name, "Delete 2 rows");
    EXPECT_EQ(context.refreshes, 1);
}

TEST_F(RowCommandTest, ASelectionWithAPriorityChannelDeletesNothing) {
    // Each of the two priority words is tried alone, with the other set to 0.
    for (std::int32_t mark : {kMarkA, kMarkA + 2}) {
        SCOPED_TRACE(mark);
        PutWord(image(), kMarkA, 0);
        PutWord(image(), kMarkA + 2, 0);
        PutWord(image(), mark, 5);
        const cmcEeprom before(image());
        boxes.dialogs.messages.clear();
        boxes.dialogs.answer(DlgAnswer::Ok);

        // Channel 5, in the selection 4 to 6, holds the mark.
        Run(kDelete, 4, std::pair{4, 6});

        EXPECT_TRUE(image() == before);
        // The delete question is shown first, and only after OK does the error box come.
        ASSERT_EQ(boxes.dialogs.messages.size(), 2u);
        EXPECT_EQ(boxes.dialogs.messages[1].text, Block("GI_AppMess_ChErr_DelPrio"));
        EXPECT_EQ(boxes.dialogs.messages[1].icon, platform::DlgIcon::Error);
        EXPECT_TRUE(context.events.empty());
    }
}

TEST_F(RowCommandTest, DeletingTheThirdMarkedChannelSwitchesItsMarkOff) {
    PutWord(image(), kMarkC, 4);
    image().SetByte(kOptionByte, 0x20);  // the mark is on
    boxes.dialogs.answer(DlgAnswer::Ok);
    // Channel 4 is the marked channel, so deleting it must clear bit 0x20.
    Run(kDelete, 4);
    EXPECT_EQ(image().GetByte(kOptionByte) & 0x20, 0);
}

TEST_F(RowCommandTest, DeletingEmptyRowsAsksNothing) {
    PutBlank(image(), 6);
    // Row 6 is empty, so the delete runs without a question; bank 1 goes from 5 to 4 rows.
    Run(kDelete, 6);
    EXPECT_TRUE(boxes.dialogs.messages.empty());
    EXPECT_EQ(WordAt(image(), kBankCounts + 2), 4);
}

// --- Insert --------------------------------------------------------------------------------

TEST_F(RowCommandTest, InsertOpensBlankRowsAndGrowsTheBank) {
    const cmcEeprom before(image());
    // Two selected rows mean two blank rows are opened at row 3.
    const cmcCellCapsule r = Run(kInsert, 4, std::pair{3, 4});

    EXPECT_EQ(WordAt(image(), kBankCounts + 2), 7);
    RecordAccessor rows(image());
    EXPECT_FALSE(rows.load(1, 3).valid());
    EXPECT_FALSE(rows.load(1, 4).valid());
    // The old channels 3 to 7 move down two places, bank 2's channel 7 included.
    EXPECT_EQ(Channels(image(), 5, 9), Channels(before, 3, 7));
    EXPECT_EQ(r.selectFrom, 3);
    EXPECT_EQ(r.selectTo, 4);
    EXPECT_EQ(r.rowStep->name, "Insert 2 rows");
    EXPECT_TRUE(boxes.dialogs.messages.empty());
    EXPECT_EQ(context.refreshes, 1);
}

TEST_F(RowCommandTest, InsertStopsAt512ChannelsOrAFullChannelArea) {
    struct Case {
        const char* what;
        std::uint16_t lastBankCount, areaMark;
        std::uint16_t count;  // bank 1's afterwards
    };
    // In the first case the counts come to 2 + 5 + 504 = 511, so only one of the three rows asked
    // for fits. In the second, the area mark leaves no room at all, and bank 1 stays at 5.
    for (const Case& c : {Case{"the 512th channel", 504, 0x4000, 6}, Case{"no room in the area", 1, 0xFF80, 5}}) {
        SCOPED_TRACE(c.what);
        Reset();
        boxes.dialogs.messages.clear();
        PutWord(image(), kBankCounts + 4, c.lastBankCount);
        PutWord(image(), kAreaMarks, c.areaMark);
        const cmcEeprom before(image());

        const cmcCellCapsule r = Run(kInsert, 4, std::pair{3, 5});

        EXPECT_EQ(WordAt(image(), kBankCounts + 2), c.count);
        // Both cases report the overflow, whether part of the insert was done or none of it.
        EXPECT_EQ(Asked(), std::vector{Block("GI_AppMess_ChErr_Overflow")});
        if (c.count == 5) {
            EXPECT_TRUE(image() == before);
            EXPECT_FALSE(r.rowStep);
        } else {
            EXPECT_EQ(r.rowStep->name, "Insert 1 row");
        }
    }
}

// --- Popup item states ---------------------------------------------------------------------

TEST_F(RowCommandTest, TheItemsOfABankSheetFollowTheRowTheyAreOpenedOn) {
    struct Case {
        const char* what;
        std::int32_t row;
        bool held;
        std::vector<CellId> disabled;
    };
    for (const Case& c : {
             // Row 2 is bank 1's first row, 6 its last and 7 the row after its last.
             Case{"first channel", 2, true, {kUp}},
             Case{"middle channel", 4, true, {}},
             Case{"last channel", 6, true, {kDown}},
             Case{"new-channel row", 7, true, {kCopy, kPaste, kUp, kDown, kClear, kDelete, kInsert}},
             Case{"empty clipboard", 4, false, {kPaste}},
         }) {
        // Each case starts with an empty clipboard, and only cases with `held` copy row 3.
        RowClipboard().Clear();
        if (c.held) Run(kCopy, 3);
        std::vector<CellId> disabled;
        for (CellId item : kRowItems) {
            if (Disabled(item, c.row)) disabled.push_back(item);
        }
        EXPECT_EQ(disabled, c.disabled) << c.what;
    }
    // Rows of another table are another kind: nothing to paste from channels.
    EXPECT_TRUE(Disabled(kPaste, 2, "CT_DTMF", "CL_Dtmf_Text"));
}

// --- Repeater list -------------------------------------------------------------------------

class RepeaterRowsTest : public RowCommandTest {
protected:
    RepeaterRowsTest() {
        // List 0: repeaters 0-2; list 1: 3-4.
        image().SetByte(kRepeaterCounts, 3);
        image().SetByte(kRepeaterCounts + 1, 2);
        for (std::int32_t m = 0; m < 5; ++m) PutRepeater(image(), m, static_cast<std::uint8_t>(0x20 * (m + 1)));
        // The sheet shows list 0: three rows from 0.
        sheet.rows = RecordRange{0, 3};
    }
    cmcCellCapsule RunRpt(CellId item, std::int32_t row, std::optional<std::pair<std::int32_t, std::int32_t>> sel = {}) {
        return Run(item, row, sel, "CT_Rpt", "CL_Rpt_FreqT");
    }
};

TEST_F(RepeaterRowsTest, PasteStaysInsideTheList) {
    RunRpt(kCopy, 0, std::pair{0, 2});
    const cmcEeprom before(image());
    boxes.dialogs.answer(DlgAnswer::Ok);

    // Only rows 1 and 2 are left in list 0, so repeaters 0 and 1 land there and the third held one
    // is dropped.
    RunRpt(kPaste, 1);

    EXPECT_EQ(Repeater(image(), 1), Repeater(before, 0));
    EXPECT_EQ(Repeater(image(), 2), Repeater(before, 1));
    EXPECT_EQ(Repeater(image(), 3), Repeater(before, 3)) << "the next list's first repeater";
}

TEST_F(RepeaterRowsTest, DeleteAndInsertMoveTheLaterListsAndCountTheList) {
    const cmcEeprom before(image());
    boxes.dialogs.answer(DlgAnswer::Ok);
    // List 0 shrinks to 2. Repeater 2 moves up to row 1, and list 1's first repeater moves up to
    // row 2.
    RunRpt(kDelete, 1);
    EXPECT_EQ(image().GetByte(kRepeaterCounts), 2);
    EXPECT_EQ(Repeater(image(), 1), Repeater(before, 2));
    EXPECT_EQ(Repeater(image(), 2), Repeater(before, 3)) << "list 1 moves up with the table";
    EXPECT_EQ(context.events.front(), (std::pair{RowEvent::DeleteRepeater, 1}));

    // The row after the list's last takes the list's next repeater.
    const cmcCellCapsule r = RunRpt(kInsert, 2);
    EXPECT_EQ(image().GetByte(kRepeaterCounts), 3);
    // List 1's first repeater moves back down to row 3.
    EXPECT_EQ(Repeater(image(), 3), Repeater(before, 3));
    EXPECT_EQ(r.selectFrom, 2);
    RecordAccessor rows(image());
    EXPECT_FALSE(rows.load(22, 2).valid());
}

TEST_F(RepeaterRowsTest, AFullListRefusesInsert) {
    // A count of 20 is treated as a full list, so Insert must change nothing and report the
    // overflow.
    image().SetByte(kRepeaterCounts, 20);
    const cmcEeprom before(image());
    RunRpt(kInsert, 0);
    EXPECT_TRUE(image() == before);
    EXPECT_EQ(Asked(), std::vector{Block("GI_AppMess_ChErr_Overflow")});
}

TEST_F(RepeaterRowsTest, ItemStatesFollowTheList) {
    // Something is held, so any disabled Paste below is for the row and not the clipboard.
    Run(kCopy, 0, {}, "CT_Rpt", "CL_Rpt_FreqT");
    EXPECT_TRUE(Disabled(kUp, 0, "CT_Rpt", "CL_Rpt_FreqT"));
    EXPECT_FALSE(Disabled(kDown, 0, "CT_Rpt", "CL_Rpt_FreqT"));
    EXPECT_TRUE(Disabled(kDown, 2, "CT_Rpt", "CL_Rpt_FreqT")) << "the list's last repeater";
    for (CellId item : {kCopy, kPaste, kClear, kDelete})
        EXPECT_TRUE(Disabled(item, 3, "CT_Rpt", "CL_Rpt_FreqT")) << "past the list";
    // Row 3, just past the list, takes only Insert.
    EXPECT_FALSE(Disabled(kInsert, 3, "CT_Rpt", "CL_Rpt_FreqT")) << "a new repeater goes there";
}

// --- DTMF memories: a table of fixed size ------------------------------------------------

TEST_F(RowCommandTest, DtmfMemoriesCopyPasteAndMoveButAreNeverClearedDeletedOrInserted) {
    // No row range: the DTMF memories are a table of fixed size.
    sheet.rows.reset();
    for (std::int32_t n = 0; n < 8; ++n) {
        // Memory n is filled with 0x30 + n, so every memory can be told apart.
        for (int i = 0; i < 37; ++i) image().SetByte(kDtmf + 37 * n + i, static_cast<std::uint8_t>(0x30 + n));
        image().SetByte(kDtmf + 37 * n + 36, 4);
    }
    auto memory = [&](const cmcEeprom& from, std::int32_t n) {
        std::vector<std::uint8_t> bytes;
        for (int i = 0; i < 37; ++i) bytes.push_back(from.GetByte(kDtmf + 37 * n + i));
        return bytes;
    };
    const cmcEeprom before(image());
    for (CellId item : {kClear, kDelete, kInsert}) EXPECT_TRUE(Disabled(item, 3, "CT_DTMF", "CL_Dtmf_Text"));
    EXPECT_TRUE(Disabled(kDown, 7, "CT_DTMF", "CL_Dtmf_Text")) << "the table's last memory";

    Run(kCopy, 6, std::pair{6, 7}, "CT_DTMF", "CL_Dtmf_Text");
    boxes.dialogs.answer(DlgAnswer::Ok);
    // Pasting onto row 0 fills memories 0 and 1 with the held memories 6 and 7.
    Run(kPaste, 0, {}, "CT_DTMF", "CL_Dtmf_Text");
    // Moving memory 7 up swaps it with memory 6.
    Run(kUp, 7, {}, "CT_DTMF", "CL_Dtmf_Text");
    // Run directly, these items must leave memory 3 as it was.
    for (CellId item : {kClear, kDelete, kInsert}) Run(item, 3, {}, "CT_DTMF", "CL_Dtmf_Text");

    EXPECT_EQ(memory(image(), 0), memory(before, 6));
    EXPECT_EQ(memory(image(), 1), memory(before, 7));
    EXPECT_EQ(memory(image(), 6), memory(before, 7));
    EXPECT_EQ(memory(image(), 7), memory(before, 6));
    EXPECT_EQ(memory(image(), 3), memory(before, 3));
}

TEST_F(RowCommandTest, TheFirstTwoToneCodeAndTheLastStatusMessageRowAreNotRowsToCopy) {
    struct Case {
        const char* category;
        const char* id;
        std::int32_t row;
        std::vector<CellId> disabled;
    };
    // Row 1 holds a two-tone code, since row 0 is not a row to copy.
    Run(kCopy, 1, {}, "CT_2Tone_Code", "CL_2T_RxFreq_1st");  // a two-tone code held
    for (const Case& c : {
             // Row 0 of the two-tone codes and row 23 of the status messages take no item. Row 1
             // cannot move up and takes no Clear, Delete or Insert; row 22 cannot move down onto
             // row 23 and cannot take the held two-tone code.
             Case{"CT_2Tone_Code", "CL_2T_RxFreq_1st", 0, {kCopy, kPaste, kUp, kDown, kClear, kDelete, kInsert}},
             Case{"CT_2Tone_Code", "CL_2T_RxFreq_1st", 1, {kUp, kClear, kDelete, kInsert}},
             Case{"CT_MSK_Msg_Status", "CL_Msk_Msg_Status_Text_Rx", 23, {kCopy, kPaste, kUp, kDown, kClear, kDelete, kInsert}},
             Case{"CT_MSK_Msg_Status", "CL_Msk_Msg_Status_Text_Rx", 22, {kPaste, kDown, kClear, kDelete, kInsert}},
         }) {
        std::vector<CellId> disabled;
        for (CellId item : kRowItems) {
            if (Disabled(item, c.row, c.category, c.id)) disabled.push_back(item);
        }
        EXPECT_EQ(disabled, c.disabled) << c.category << " row " << c.row;
    }
}

// --- Looking changes nothing --------------------------------------------------------------

TEST_F(RowCommandTest, CopyAndTheItemStatesChangeNoByteOfAnyImage) {
    std::mt19937 random(7);
    // Each fill writes over the same image, and refreshes are never reset, so the count must stay
    // 0 through all three fills.
    for (int fill : {0x00, 0xFF, -1}) {
        for (std::int32_t a = 0; a < image().Size(); ++a)
            image().SetByte(a, static_cast<std::uint8_t>(fill < 0 ? random() : fill));
        const cmcEeprom before(image());
        // Rows 200 and 511 lie past every bank, and 511..514 runs beyond the last channel.
        for (std::int32_t row : {0, 2, 6, 200, 511}) {
            Run(kCopy, row, std::pair{row, row + 3});
            // row % 20 gives repeater rows 0, 2, 6, 0 and 11.
            Run(kCopy, row % 20, {}, "CT_Rpt", "CL_Rpt_FreqT");
            for (CellId item : kRowItems) {
                Disabled(item, row);
                Disabled(item, row % 20, "CT_Rpt", "CL_Rpt_FreqT");
            }
        }
        EXPECT_TRUE(image() == before) << "fill " << fill;
        EXPECT_EQ(context.refreshes, 0);
    }
}

}  // namespace
