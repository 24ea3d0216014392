// The frequency and tone editors on a loaded channel record, against the product
// overlay's tone list and CTCSS names; stored bytes written out by hand.

#include "image/RecordAccessor.h"
#include "overlay/cmcCellObj.h"
#include "overlay/cmcFCache.h"
#include "overlay/cmcGTex.h"
#include "values/Editors.h"
#include "values/KeyCodes.h"

#include "EditorRequests.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

using testsupport::KeyRequest;
using testsupport::TypedRequest;

// Every fixture test edits this one channel: it is loaded from and stored to the image as channel
// 3.
constexpr std::int32_t kChannel = 3;
// Main records are 30 bytes each from 0xFF80, so channel 3's begins at 0xFF80 + 90 = 0xFFDA. Per
// the byte checks below, receive and transmit frequency take bytes 0..7 and the receive and
// transmit tones bytes 8..11.
constexpr std::int32_t kMain = 0xFF80 + 30 * kChannel;  // the channel's main record

// The editors work on `record` in memory and never touch `image` directly; a test sees their
// effect on the image only after `Bytes` stores the record back.
class ChannelEditorsTest : public ::testing::Test {
protected:
    // Both tones are set to a default `ToneSetting` after loading, so each test starts with them
    // off and equal, whatever the loaded bytes held.
    ChannelEditorsTest() {
        EXPECT_TRUE(AttachProductOverlay(product));
        record.load(1, kChannel);
        ToneSetting off;
        record.setTone(Fld::Mch_CTone_R, off);
        record.setTone(Fld::Mch_CTone_T, off);
    }

    // A channel in use on these frequencies (Hz).
    void Use(std::uint32_t receive, std::uint32_t transmit) {
        // Marking the record valid is what puts the channel in use; without it the frequency cell
        // draws an empty row, as the blank-channel test shows.
        record.set(Fld::Mch_FreqR, receive);
        record.set(Fld::Mch_FreqT, transmit);
        record.status |= RecordAccessor::kStatusValid;
    }

    // Stores the record first so the returned bytes include every edit made through `record` since
    // the last store; reads `count` consecutive bytes from `address`.
    std::vector<std::uint8_t> Bytes(std::int32_t address, int count) {
        record.store(0, kChannel);
        std::vector<std::uint8_t> out;
        for (int i = 0; i < count; ++i) out.push_back(image.GetByte(address + i));
        return out;
    }

    // The editor always needs a result to write to; when the test passes no pointer, it writes
    // into a local that is dropped. The bool returned is whether a value was stored.
    bool Frequency(cmcCellCapsule& r, bool transmit, CellResult* result = nullptr) {
        CellResult ignored = CellResult::None;
        return editors::EditFrequency(r, result ? *result : ignored, record, transmit);
    }
    // Same shape as `Frequency`, for the tone editor.
    bool Tone(cmcCellCapsule& r, bool transmit, CellResult* result = nullptr) {
        CellResult ignored = CellResult::None;
        return editors::EditTone(r, result ? *result : ignored, record, transmit);
    }

    cmcGTex product;
    ScopedGTex useProduct{product};
    cmcFCache cache;
    ScopedFCache useCache{cache};
    // `image` is declared before `record` so it is constructed first; `record` is built over it.
    cmcEeprom image{cmcEeprom::kImageSize};
    RecordAccessor record{image};
};

// --- SnapFrequency ------------------------------------------------------------------------

TEST(SnapFrequency, FindsTheRasterWithinTheTypedPrecision) {
    // `snapped` is -1 where no raster point lies within the typed precision.
    struct Case {
        std::int64_t hz, snapped;
    };
    // The raster points are multiples of 2500 Hz and of 3125 Hz. Typed precision sets a window:
    // "146.521" covers 146,521,000..146,521,999, which holds 3125 × 46,887 = 146,521,875.
    const Case cases[] = {
        {146'520'000, 146'520'000},  // 146.52: on the 2.5 kHz raster
        {146'521'000, 146'521'875},  // 146.521: the first multiple of 3125 Hz up to 146.521999
        {146'006'000, 146'006'250},
        {146'523'100, -1},  // 146.5231: nothing within 146.5231 .. 146.523199
        {146'000'100, -1},  // 146.0001
        {146'012'500, 146'012'500},
        {100'000, 100'000},
        {0, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(editors::SnapFrequency(c.hz), c.snapped) << c.hz;
}

// --- EditFrequency --------------------------------------------------------------------------

// A rejected text keeps the stored frequency and says why, naming what the user could
// type instead: the raster points on either side, or the range a channel can hold.
TEST_F(ChannelEditorsTest, TypedFrequenciesAreSnappedOrRejectedWithTheReason) {
    // The reason and the two texts the editor offers as the nearest acceptable values.
    struct Refused {
        RefusalReason reason;
        const char* lower;
        const char* upper;
    };
    // The range a channel can hold is 0.0025..799.9975 MHz; "0.002" and "799.998" fall just
    // outside it.
    constexpr Refused kRange{RefusalReason::OutOfRange, "0.002500", "799.997500"};
    struct Case {
        const char* typed;
        std::uint32_t stored;  // 146.0 when the text is rejected
        std::optional<Refused> refused;
    };
    // For an off-raster text the bounds are the nearest raster points below and above the window:
    // "146.533" covers 146,533,000..146,533,999, and the neighbours are 146,532,500 (2500 Hz) and
    // 146,534,375 (3125 Hz).
    const Case cases[] = {
        {"146.52", 146'520'000, {}},
        {"146.521", 146'521'875, {}},
        {" 146.006 MHz", 146'006'250, {}},
        {"146.533", 146'000'000, Refused{RefusalReason::OffRaster, "146.532500", "146.534375"}},
        {"146.5231", 146'000'000, Refused{RefusalReason::OffRaster, "146.522500", "146.525000"}},
        {"146.0001", 146'000'000, Refused{RefusalReason::OffRaster, "146.000000", "146.002500"}},
        {"MHz", 146'000'000, {}},  // no number: nothing to refuse
        {"0", 146'000'000, kRange},
        {"0.002", 146'000'000, kRange},
        {"0.0025", 2'500, {}},
        {"999", 146'000'000, kRange},
        {"900", 146'000'000, kRange},
        {"799.99", 799'990'000, {}},
        {"799.9975", 799'997'500, {}},
        {"799.998", 146'000'000, kRange},
    };
    // `Use` resets both frequencies each pass, so every case starts from 146 MHz receive and 150
    // MHz transmit; since they differ, transmit must stay at 150 MHz.
    for (const Case& c : cases) {
        Use(146'000'000, 150'000'000);
        cmcCellCapsule r = TypedRequest(c.typed);
        // 146 MHz doubles as the mark for "not stored", so no case may type 146 itself.
        EXPECT_EQ(Frequency(r, false), c.stored != 146'000'000) << c.typed;
        EXPECT_EQ(record.get(Fld::Mch_FreqR), c.stored) << c.typed;
        EXPECT_EQ(record.get(Fld::Mch_FreqT), 150'000'000u) << c.typed;
        ASSERT_EQ(r.refusal.has_value(), c.refused.has_value()) << c.typed;
        if (!c.refused) continue;
        EXPECT_EQ(r.refusal->reason, c.refused->reason) << c.typed;
        EXPECT_EQ(r.refusal->typed, std::string(c.typed)) << "the text as typed";
        EXPECT_EQ(r.refusal->lower, c.refused->lower) << c.typed;
        EXPECT_EQ(r.refusal->upper, c.refused->upper) << c.typed;
        // On a refusal the cell shows the receive frequency it kept, not the rejected text.
        EXPECT_EQ(r.displayText, "146.000000") << "the cell shows the value it kept";
    }
}

TEST_F(ChannelEditorsTest, AReceiveFrequencyBringsABlankChannelIntoUseWithTransmitFollowing) {
    // The constructor never sets the valid status, so the channel starts blank.
    ASSERT_FALSE(record.valid());
    // A request with no key only draws the cell.
    cmcCellCapsule shown = KeyRequest(cellkey::kNone);
    Frequency(shown, false);
    EXPECT_EQ(shown.displayText, "") << "a blank channel keeps its row empty";

    cmcCellCapsule typed = TypedRequest("146.52");
    EXPECT_TRUE(Frequency(typed, false));
    EXPECT_TRUE(record.valid());
    EXPECT_EQ(typed.displayText, "146.520000");
    // With both frequencies equal, the transmit cell draws "<-" in place of the number.
    cmcCellCapsule transmit = KeyRequest(cellkey::kNone);
    Frequency(transmit, true);
    EXPECT_EQ(transmit.displayText, "<-");
    // 146,520,000 Hz = 0x08BBB7C0 in both frequency fields, big-endian.
    EXPECT_EQ(Bytes(kMain, 8), (std::vector<std::uint8_t>{0x08, 0xBB, 0xB7, 0xC0, 0x08, 0xBB, 0xB7, 0xC0}));
}

// Receive drags transmit along only when the two were equal before the edit.
TEST_F(ChannelEditorsTest, TransmitFollowsReceiveOnlyWhenTheyWereEqual) {
    Use(146'520'000, 146'520'000);
    cmcCellCapsule simplex = TypedRequest("147");
    Frequency(simplex, false);
    EXPECT_EQ(record.get(Fld::Mch_FreqT), 147'000'000u);

    Use(146'520'000, 146'000'000);
    cmcCellCapsule duplex = TypedRequest("147");
    Frequency(duplex, false);
    EXPECT_EQ(record.get(Fld::Mch_FreqT), 146'000'000u);
    // 147 MHz = 0x08C30AC0, 146 MHz = 0x08B3C880.
    EXPECT_EQ(Bytes(kMain, 8), (std::vector<std::uint8_t>{0x08, 0xC3, 0x0A, 0xC0, 0x08, 0xB3, 0xC8, 0x80}));

    // A transmit change never moves the receive frequency.
    cmcCellCapsule transmit = TypedRequest("145");
    // A transmit edit stores and reports success on its own, leaving receive as it was.
    EXPECT_TRUE(Frequency(transmit, true));
    EXPECT_EQ(record.get(Fld::Mch_FreqR), 147'000'000u);
    EXPECT_EQ(transmit.displayText, "145.000000");
}

// Each key case opens text editing: Enter, Space and '=' select the whole number (10 characters);
// '.' puts the caret after "146" with nothing selected; a digit starts fresh text holding that
// digit.
TEST_F(ChannelEditorsTest, FrequencyKeysAndTheInhibitedColour) {
    Use(146'520'000, 146'520'000);
    struct Case {
        bool transmit;
        std::int32_t key;
        std::string editText;
        std::int32_t start, length;
    };
    const Case cases[] = {
        {true, cellkey::kEnter, "146.520000", 0, 10},  // the editor shows the number, not "<-"
        {false, cellkey::kSpace, "146.520000", 0, 10},
        {false, '.', "146.520000", 4, 0},
        {true, '=', "146.520000", 0, 10},
        {false, '7', "7", 1, 0},
    };
    for (const Case& c : cases) {
        cmcCellCapsule r = KeyRequest(c.key);
        CellResult result = CellResult::None;
        Frequency(r, c.transmit, &result);
        EXPECT_EQ(result, CellResult::StartEdit) << c.key;
        EXPECT_EQ(r.editText, c.editText) << c.key;
        EXPECT_EQ(r.editStart, c.start) << c.key;
        EXPECT_EQ(r.editLength, c.length) << c.key;
    }
    // '=' starts editing only on the transmit cell; on receive the result stays None.
    cmcCellCapsule equals = KeyRequest('=');
    CellResult result = CellResult::None;
    Frequency(equals, false, &result);
    EXPECT_EQ(result, CellResult::None) << "'=' belongs to the transmit cell";

    // Transmit now differs from receive, so the cell shows the number, not "<-".
    record.set(Fld::Mch_FreqT, 146'000'000);
    cmcCellCapsule plain = KeyRequest(cellkey::kNone);
    Frequency(plain, true);
    EXPECT_EQ(plain.displayText, "146.000000");
    EXPECT_FALSE(plain.fontColour);
    // Inhibiting transmit colours only the transmit cell; the receive cell below keeps no colour.
    record.set(Fld::Mch_TxInh, 1);
    cmcCellCapsule inhibited = KeyRequest(cellkey::kNone);
    Frequency(inhibited, true);
    EXPECT_EQ(inhibited.fontColour, std::optional<std::uint32_t>(0x808000)) << "dark cyan";
    cmcCellCapsule receive = KeyRequest(cellkey::kNone);
    Frequency(receive, false);
    EXPECT_FALSE(receive.fontColour);
}

// --- EditTone ---------------------------------------------------------------------------------

TEST_F(ChannelEditorsTest, TypedTonesSetDigitalCodesOrCtcssTones) {
    // From the expected bytes: 0x80 in the first byte marks the tone off, 0x40 digital, 0x20
    // inverted, and its low bit is the code's ninth bit; the second byte holds the rest of the
    // code or the CTCSS tone number.
    struct Case {
        const char* typed;
        std::string shown;
        std::vector<std::uint8_t> bytes;  // the receive setting in the image
    };
    const Case cases[] = {
        {"023i", "023i", {0x60, 0x13}},  // on, digital, inverted; 023 octal = 0x13
        {"023n", "023N", {0x40, 0x13}},
        {" 754 ", "754N", {0x41, 0xEC}},  // 754 octal = 0x1EC: the ninth bit in the first byte
        {"88.5", "88.5", {0x00, 0x08}},  // CTCSS tone number 8
        {"88", "88.5", {0x00, 0x08}},    // the only name it begins
        {"10", "100.0", {0x00, 0x0C}},   // several names: the first
        {"100", "100N", {0x40, 0x40}},   // three octal digits are a digital code first
        {"254.1", "254.1", {0x00, 0x31}},
        {"1", "Off", {0x80, 0x00}},      // one character naming several tones: unchanged
        {"823", "Off", {0x80, 0x00}},    // not octal, and no tone's name
        {"023x", "Off", {0x80, 0x00}},
    };
    for (const Case& c : cases) {
        // Receive is reset each pass, so a text that cannot be read leaves it at "Off" with bytes
        // 0x80 0x00.
        record.setTone(Fld::Mch_CTone_R, ToneSetting{});
        record.setTone(Fld::Mch_CTone_T, ToneSetting{.on = true, .code = 3});  // keeps the transmit apart
        cmcCellCapsule r = TypedRequest(c.typed);
        Tone(r, false);
        EXPECT_EQ(r.displayText, c.shown) << c.typed;
        // Only the receive tone's two bytes are compared.
        EXPECT_EQ(Bytes(kMain + 8, 2), c.bytes) << c.typed;
    }
}

// Even after tone number 8, "off" writes 0x80 0x00: the number is cleared along with the switch.
TEST_F(ChannelEditorsTest, OffTurnsTheToneOffAndStoresToneNumberZero) {
    record.setTone(Fld::Mch_CTone_R, ToneSetting{.on = true, .code = 8});
    cmcCellCapsule r = TypedRequest("off");
    EXPECT_TRUE(Tone(r, false));
    EXPECT_EQ(r.displayText, "Off");
    EXPECT_EQ(Bytes(kMain + 8, 2), (std::vector<std::uint8_t>{0x80, 0x00}));
}

TEST_F(ChannelEditorsTest, TheTransmitToneFollowsOnlyWhenBothWereTheSame) {
    // Both tones start off and equal, so typing the receive tone also sets the transmit; the four
    // bytes show the same setting twice.
    cmcCellCapsule same = TypedRequest("023i");
    Tone(same, false);
    cmcCellCapsule transmit = KeyRequest(cellkey::kNone);
    Tone(transmit, true);
    EXPECT_EQ(transmit.displayText, "<-");
    EXPECT_EQ(Bytes(kMain + 8, 4), (std::vector<std::uint8_t>{0x60, 0x13, 0x60, 0x13}));

    // Transmit now differs (tone 12 = 0x0C), so the next receive edit to tone 8 leaves it alone.
    cmcCellCapsule other = TypedRequest("100.0");
    Tone(other, true);
    EXPECT_EQ(other.displayText, "100.0");
    cmcCellCapsule receive = TypedRequest("88.5");
    Tone(receive, false);
    EXPECT_EQ(Bytes(kMain + 8, 4), (std::vector<std::uint8_t>{0x00, 0x08, 0x00, 0x0C}));

    // Both off: equal, but "<-" only stands for a tone that is on.
    record.setTone(Fld::Mch_CTone_R, ToneSetting{});
    record.setTone(Fld::Mch_CTone_T, ToneSetting{});
    cmcCellCapsule off = KeyRequest(cellkey::kNone);
    Tone(off, true);
    EXPECT_EQ(off.displayText, "Off");
}

TEST_F(ChannelEditorsTest, ToneKeysStepToggleAndOpenTheList) {
    struct Case {
        ToneSetting before;
        std::int32_t key;
        std::string shown;
    };
    // Space steps forward and Backspace back through Off and the 50 CTCSS tones, wrapping at
    // either end; tone number 49 (254.1) is last, so Space from it goes to "Off". On a digital
    // code the same keys flip the polarity.
    const Case cases[] = {
        {{}, cellkey::kSpace, "67.0"},                            // off, then the first tone
        {{}, cellkey::kBackspace, "254.1"},                       // before off: the last tone
        {{.on = true, .code = 49}, cellkey::kSpace, "Off"},       // the digital choice is not stepped into
        {{.on = true, .code = 8}, cellkey::kSpace, "91.5"},
        {{.on = true, .digital = true, .code = 023}, cellkey::kSpace, "023i"},  // toggles the polarity
        {{.on = true, .digital = true, .inverted = true, .code = 023}, cellkey::kBackspace, "023N"},
    };
    for (const Case& c : cases) {
        record.setTone(Fld::Mch_CTone_R, c.before);
        cmcCellCapsule r = KeyRequest(c.key);
        EXPECT_TRUE(Tone(r, false)) << c.shown;
        EXPECT_EQ(r.displayText, c.shown);
    }

    // Stands in for the sheet and keeps the list name and current value handed to
    // `OpenChoiceList`.
    class Sheet : public CellSheetServices {
    public:
        std::string list;
        std::int32_t value = -1;
        void RedrawCells(RedrawFilter, std::int32_t) override {}
        void OpenEditor(const std::string&, std::int32_t, std::int32_t) override {}
        bool OpenChoiceList(const std::string& l, CellId, std::int32_t v) override {
            list = l;
            value = v;
            return true;
        }
    } sheet;
    record.setTone(Fld::Mch_CTone_R, ToneSetting{.on = true, .code = 8});
    cmcCellCapsule enter = KeyRequest(cellkey::kEnter);
    enter.sheet = &sheet;
    CellResult result = CellResult::None;
    // Enter opens the tone list and stores nothing, so the editor returns false and reports the
    // popup.
    EXPECT_FALSE(Tone(enter, false, &result));
    EXPECT_EQ(result, CellResult::PopupOpened);
    EXPECT_EQ(sheet.list, "GI_Sheet_Sel_Mch_CTone");
    // The list opens on the current tone number.
    EXPECT_EQ(sheet.value, 8);
}

TEST_F(ChannelEditorsTest, PickingFromTheToneList) {
    cmcCellObj tone;
    // The list cell's index (12) is the tone number it picks; the caption is its text.
    ParseCell(tone, "{(%CT_Null.Flex0[12])}100.0", nullptr, nullptr);
    record.setTone(Fld::Mch_CTone_R, ToneSetting{.on = true, .digital = true, .inverted = true, .code = 023});
    cmcCellCapsule pick;
    pick.mode = CellMode::Pick;
    pick.picked = &tone;
    EXPECT_TRUE(Tone(pick, false));
    EXPECT_EQ(pick.displayText, "100.0");
    // Picking a CTCSS tone clears the digital and inverted bits: bytes 0x00 0x0C.
    EXPECT_EQ(Bytes(kMain + 8, 2), (std::vector<std::uint8_t>{0x00, 0x0C}));

    // The digital choice hands over to typing the code, all of it selected.
    cmcCellObj dtcs;
    // Index 53 is the list's digital entry; picking it stores nothing, so `Tone` returns false and
    // opens text editing.
    ParseCell(dtcs, "{(%CT_Null.FlexDtcs[53])}DTCS...", nullptr, nullptr);
    pick.picked = &dtcs;
    CellResult result = CellResult::None;
    EXPECT_FALSE(Tone(pick, false, &result));
    EXPECT_EQ(result, CellResult::StartEdit);
    EXPECT_EQ(pick.editText, "023N");
    EXPECT_EQ(pick.editStart, 0);
    // The whole four-character code is selected, so typing replaces it.
    EXPECT_EQ(pick.editLength, 4);
}

TEST(ToneList, TheProductOverlayNamesEveryCtcssTone) {
    cmcGTex product;
    ASSERT_TRUE(AttachProductOverlay(product));
    ScopedGTex use(product);
    cmcFCache cache;
    ScopedFCache useCache(cache);
    const auto& list = cache.List("GI_Sheet_Sel_Mch_CTone", CellIdOf("Flex0"));
    // 51 entries: "Off" first, then one per CTCSS tone.
    ASSERT_EQ(list.byColumn.size(), 51u);
    EXPECT_EQ(list.byColumn.front().text, "Off");
    for (int tone = 0; tone < 50; ++tone) {
        // The typed names and the list's captions are the same tones.
        EXPECT_EQ(product.GetLine("GI_AppItem_Ctcss", tone), SelectionText("GI_Sheet_Sel_Mch_CTone", 1, tone));
    }
    // The line after the fiftieth name is "#", so the names the typed text is matched against are
    // exactly the 50 the list shows.
    EXPECT_EQ(product.GetLine("GI_AppItem_Ctcss", 50), "#");
}

}  // namespace
