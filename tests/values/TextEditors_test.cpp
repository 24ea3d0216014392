// The digit-string, DTMF, bit-set and choice editors: what they show, what a commit
// writes (bytes written out by hand) and what a key asks of the sheet.

#include "overlay/cmcCellObj.h"
#include "overlay/cmcFCache.h"
#include "support/OverlayFragment.h"
#include "values/Editors.h"
#include "values/KeyCodes.h"

#include "EditorRequests.h"

#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace {

using testsupport::KeyRequest;
using testsupport::TypedRequest;

using Bytes = std::vector<std::uint8_t>;


// --- EditDigits, EditHexDigits ----------------------------------------------------------------

TEST(EditDigits, TypedDigitsArePaddedOnTheLeftAndCut) {
    // Each case commits `typed` over four digits that start as 5, 5, 5, 5; `hex` picks the hex
    // form, `expected` is the digit values afterwards and `shown` is the display text.
    struct Case {
        bool hex;
        std::string typed;
        Bytes expected;
        std::string shown;
    };
    // Digits are right-aligned and zero-padded, so "42" becomes 0, 0, 4, 2. Separators are
    // dropped, so "1-2 3" gives 0123. Extra digits are cut on the right, so "987654" keeps 9876. A
    // text with no usable digit leaves 5555 unchanged.
    const Case cases[] = {
        {false, "42", {0, 0, 4, 2}, "0042"},
        {false, "1-2 3", {0, 1, 2, 3}, "0123"},
        {false, "987654", {9, 8, 7, 6}, "9876"},
        {false, "1a2b", {0, 0, 1, 2}, "0012"},  // letters do not count in a decimal string
        {true, "1a2b", {1, 10, 2, 11}, "1A2B"},
        {true, "f", {0, 0, 0, 15}, "000F"},
        {false, "none", {5, 5, 5, 5}, "5555"},  // nothing typed that counts: unchanged
    };
    for (const Case& c : cases) {
        Bytes digits{5, 5, 5, 5};
        cmcCellCapsule r = TypedRequest(c.typed);
        CellResult result = CellResult::None;
        const bool changed = editors::EditDigits(r, result, digits, c.hex);
        // The return value must be true exactly when the digit bytes differ from the starting
        // 5555, so the "none" case must report no change.
        EXPECT_EQ(changed, digits != Bytes({5, 5, 5, 5})) << c.typed;
        EXPECT_EQ(digits, c.expected) << c.typed;
        EXPECT_EQ(r.displayText, c.shown) << c.typed;
    }
}

// The key 'b' is a hex letter. It asks for an edit only in the hex form; in the decimal form it is
// ignored.
TEST(EditDigits, HexLettersStartTypingOnlyInAHexString) {
    for (const bool hex : {false, true}) {
        Bytes digits{1, 2};
        cmcCellCapsule r = KeyRequest('b');
        CellResult result = CellResult::None;
        editors::EditDigits(r, result, digits, hex);
        EXPECT_EQ(result, hex ? CellResult::StartEdit : CellResult::None) << hex;
    }
    // Space opens the editor seeded with the current digits as text, here "12".
    Bytes digits{1, 2};
    cmcCellCapsule r = KeyRequest(cellkey::kSpace);
    CellResult result = CellResult::None;
    editors::EditDigits(r, result, digits, false);
    EXPECT_EQ(result, CellResult::StartEdit);
    EXPECT_EQ(r.editText, "12");
}

// With no key the value is only drawn: five digits of 0x293 show as "00293", and the call reports
// no change.
TEST(EditHexDigits, ShowsAndPacksNibblesMostSignificantFirst) {
    std::uint32_t value = 0x00293;
    cmcCellCapsule shown = KeyRequest(cellkey::kNone);
    CellResult result = CellResult::None;
    EXPECT_FALSE(editors::EditHexDigits(shown, result, value, 5, true));
    EXPECT_EQ(shown.displayText, "00293");

    // In hex form, "a5f" over three digits packs one nibble per digit, most significant first:
    // 0xA5F.
    cmcCellCapsule typed = TypedRequest("a5f");
    EXPECT_TRUE(editors::EditHexDigits(typed, result, value, 3, true));
    EXPECT_EQ(value, 0xA5Fu);
    EXPECT_EQ(typed.displayText, "A5F");

    // Bits above the cell's digits are not its own.
    value = 0xAB000123;
    // Even in decimal form each digit is a nibble. Four digits own the low 16 bits, so "77" turns
    // 0xAB000123 into 0xAB000077 and leaves 0xAB00 above untouched.
    cmcCellCapsule decimal = TypedRequest("77");
    EXPECT_TRUE(editors::EditHexDigits(decimal, result, value, 4, false));
    EXPECT_EQ(value, 0xAB000077u);
    EXPECT_EQ(decimal.displayText, "0077");
}

// --- EditDtmf -----------------------------------------------------------------------------------

TEST(EditDtmf, PacksTwoDigitsPerByteWithStarAndHash) {
    // `packed` is the first three bytes after the commit and `length` is the stored digit count.
    // The fourth byte is checked separately.
    struct Case {
        std::string typed;
        Bytes packed;
        std::uint8_t length;
        std::string shown;
    };
    // Two digits per byte, high nibble first. '*' is E, '#' is F and a letter keeps its hex value,
    // so "12*#" gives 0x12 0xEF. An odd count leaves the last low nibble zero, as in "1a*" giving
    // 0x1A 0xE0.
    const Case cases[] = {
        {"12*#", {0x12, 0xEF, 0x00}, 4, "12*#"},
        {"1a*", {0x1A, 0xE0, 0x00}, 3, "1A*"},
        {"9-8 7", {0x98, 0x70, 0x00}, 3, "987"},
        {"0123456789", {0x01, 0x23, 0x45}, 6, "012345"},  // six digits at most
        {"", {0x00, 0x00, 0x00}, 0, ""},                  // an empty text clears the memory
    };
    for (const Case& c : cases) {
        // With six digits at most, only three bytes belong to the memory. The 0x77 byte shows that
        // nothing past them is written.
        Bytes packed{0x55, 0x55, 0x55, 0x77};  // the last byte lies beyond the six digits
        std::uint8_t length = 5;
        cmcCellCapsule r = TypedRequest(c.typed);
        CellResult result = CellResult::None;
        // Every case starts from 0x55 bytes and length 5, which no expected result matches, so
        // every commit reports a change.
        EXPECT_TRUE(editors::EditDtmf(r, result, packed, length, 6)) << c.typed;
        EXPECT_EQ(packed, (Bytes{c.packed[0], c.packed[1], c.packed[2], 0x77})) << c.typed;
        EXPECT_EQ(length, c.length) << c.typed;
        EXPECT_EQ(r.displayText, c.shown) << c.typed;
    }
}

// A stored length of 0xFF is clamped to the maximum of 4, so four digits show as "12*#". A digit
// key such as '#' opens the editor holding that key, not the current digits.
TEST(EditDtmf, AnOverlongLengthIsLimitedAndDigitsOpenTheEditor) {
    Bytes packed{0x12, 0xEF};
    std::uint8_t length = 0xFF;
    cmcCellCapsule r = KeyRequest('#');
    CellResult result = CellResult::None;
    editors::EditDtmf(r, result, packed, length, 4);
    EXPECT_EQ(length, 4);
    EXPECT_EQ(r.displayText, "12*#");
    EXPECT_EQ(result, CellResult::StartEdit);
    EXPECT_EQ(r.editText, "#");
}

// --- EditBits -----------------------------------------------------------------------------------

TEST(EditBits, KeysToggleTheirBitsAndSpaceSetsOrClearsTheSet) {
    // Each case applies `key` to `bits` where the cell owns bits `first` through `last`, then
    // checks the resulting word.
    struct Case {
        std::uint32_t bits;
        std::int32_t key;
        int first, last;
        std::uint32_t expected;
    };
    // '1'–'9' toggle the bit of that number. '0' is bit 10 unless bit 0 is in the set. 'z' or 'Z'
    // is bit 11. Space sets all of bits 1–3 from none (0x00E), but with bit 2 alone set it clears
    // them, and bit 12 outside the set survives.
    const Case cases[] = {
        {0x000, '3', 1, 11, 0x008},
        {0x008, '3', 1, 11, 0x000},
        {0x000, '0', 1, 11, 0x400},   // bit 0 is not in the set: '0' is bit 10
        {0x000, 'z', 1, 11, 0x800},
        {0x000, 'Z', 1, 11, 0x800},
        {0x000, '0', 0, 10, 0x001},   // bit 0 is in the set: '0' is bit 0
        {0x000, '9', 1, 8, 0x000},    // outside the set: nothing
        {0x000, cellkey::kSpace, 1, 3, 0x00E},
        {0x1004, cellkey::kSpace, 1, 3, 0x1000},  // bits outside the set stay
    };
    for (const Case& c : cases) {
        std::uint32_t bits = c.bits;
        cmcCellCapsule r = KeyRequest(c.key);
        CellResult result = CellResult::None;
        // The return value is true exactly when the word changed; a key outside the set, such as
        // '9' with last 8, returns false.
        EXPECT_EQ(editors::EditBits(r, result, bits, c.first, c.last), c.bits != c.expected) << c.key;
        EXPECT_EQ(bits, c.expected) << "key " << c.key << " bits " << c.bits;
    }
}

TEST(EditBits, ShowsOneCharacterPerBitAndAPickSetsTheWholeSet) {
    // Bits 1, 10 and 11 are set, so the display runs from bit 1 to bit 11 as '1', eight dashes,
    // '0', 'Z'.
    std::uint32_t bits = (1u << 1) | (1u << 10) | (1u << 11);
    cmcCellCapsule r = KeyRequest(cellkey::kNone);
    CellResult result = CellResult::None;
    editors::EditBits(r, result, bits, 1, 11);
    EXPECT_EQ(r.displayText, "1--------0Z");

    // A pick replaces the whole word with the number in `editText`: bits 10 and 11 from before are
    // gone and 6 sets bits 1 and 2, shown over bits 1–3 as "12-".
    cmcCellCapsule pick;
    pick.mode = CellMode::Pick;
    pick.editText = "6";
    EXPECT_TRUE(editors::EditBits(pick, result, bits, 1, 3));
    EXPECT_EQ(bits, 6u);
    EXPECT_EQ(pick.displayText, "12-");
}

// --- EditChoice ---------------------------------------------------------------------------------

// A sheet that records the lists it was asked to open.
class FakeSheet : public CellSheetServices {
public:
    // `canOpen` is what OpenChoiceList returns, so a test can act as a sheet that cannot show a
    // popup.
    bool canOpen = true;
    struct Opened {
        std::string sheet;
        CellId kind;
        std::int32_t value;
    };
    std::vector<Opened> opened;

    void RedrawCells(RedrawFilter, std::int32_t) override {}
    void OpenEditor(const std::string&, std::int32_t, std::int32_t) override {}
    // Every request is recorded, including refused ones, so tests can check the list name, kind
    // and current value passed.
    bool OpenChoiceList(const std::string& sheet, CellId kind, std::int32_t value) override {
        opened.push_back({sheet, kind, value});
        return canOpen;
    }
};

// Items are matched by kind: a cell stepping Flex0 items ignores FlexMark items in the same list.
constexpr CellId kFlex0 = CellIdOf("Flex0");
constexpr CellId kFlexMark = CellIdOf("FlexMark");

class EditChoiceTest : public ::testing::Test {
protected:
    // Two columns, read column by column: Off, Low, High, then 10 (value 7) and 2.5 (value 9);
    // a FlexMark item in between belongs to another list kind.
    testsupport::ScopedOverlay overlay{{
        "#GI_Sheet_Sel_Test_Cells",
        "{(%CT_Null.Flex0[0])}Off|{(%CT_Null.Flex0[7])}10",
        "{(%CT_Null.Flex0[3]:Low)}|{(%CT_Null.FlexMark[4])}Marked",
        "{(%CT_Null.Flex0[5])}High|{(%CT_Null.Flex0[9])} 2.5",
        "#",
    }};
    cmcFCache cache;
    // Members are built in declaration order, so `cache` exists before `install` takes it. It
    // stays installed for the fixture's lifetime.
    ScopedFCache install{cache};
    FakeSheet sheet;

    // The fixture's sheet is attached so that Enter can reach OpenChoiceList. The list name and
    // the Flex0 kind are fixed for every call.
    bool Run(cmcCellCapsule& r, CellResult& result, std::int32_t& value, bool typed = false) {
        r.sheet = &sheet;
        return editors::EditChoice(r, result, value, "GI_Sheet_Sel_Test", kFlex0, typed);
    }
};

TEST_F(EditChoiceTest, SpaceAndBackspaceStepInReadingOrderAndWrap) {
    struct Case {
        std::int32_t value, key, expected;
        const char* shown;
    };
    // Reading down the columns gives values 0, 3, 5, 7, 9. The FlexMark value 4 is skipped, so
    // Space from 4 lands on the first item. Space from 9 and Backspace from 0 wrap around. Value 8
    // matches no item and shows "error".
    const Case cases[] = {
        {0, cellkey::kSpace, 3, "Low"},  {3, cellkey::kSpace, 5, "High"},    {5, cellkey::kSpace, 7, "10"},
        {9, cellkey::kSpace, 0, "Off"},  {0, cellkey::kBackspace, 9, "2.5"}, {4, cellkey::kSpace, 0, "Off"},
        {5, cellkey::kNone, 5, "High"},  {8, cellkey::kNone, 8, "error"},
    };
    for (const Case& c : cases) {
        std::int32_t value = c.value;
        cmcCellCapsule r = KeyRequest(c.key);
        CellResult result = CellResult::None;
        // The return value means "value changed", and stepping never asks the sheet for anything.
        EXPECT_EQ(Run(r, result, value), c.value != c.expected) << c.value << " key " << c.key;
        EXPECT_EQ(value, c.expected) << c.value << " key " << c.key;
        EXPECT_EQ(r.displayText, c.shown);
        EXPECT_EQ(result, CellResult::None);
    }
}

TEST_F(EditChoiceTest, EnterAsksTheSheetForThePopupAndAPickStoresTheItem) {
    std::int32_t value = 5;
    cmcCellCapsule enter = KeyRequest(cellkey::kEnter);
    CellResult result = CellResult::None;
    // Enter changes nothing itself and reports that the popup is open. The sheet receives the
    // current value 5.
    EXPECT_FALSE(Run(enter, result, value));
    EXPECT_EQ(result, CellResult::PopupOpened);
    ASSERT_EQ(sheet.opened.size(), 1u);
    EXPECT_EQ(sheet.opened[0].sheet, "GI_Sheet_Sel_Test");
    EXPECT_EQ(sheet.opened[0].kind, kFlex0);
    EXPECT_EQ(sheet.opened[0].value, 5);

    cmcCellObj item;
    ParseCell(item, "{(%CT_Null.Flex0[7])}10", nullptr, nullptr);
    cmcCellCapsule pick;
    pick.mode = CellMode::Pick;
    pick.picked = &item;
    result = CellResult::None;
    // A picked Flex0 item stores its index 7 and shows its caption "10".
    EXPECT_TRUE(Run(pick, result, value));
    EXPECT_EQ(value, 7);
    EXPECT_EQ(pick.displayText, "10");

    // An item of another list kind is not this cell's choice.
    cmcCellObj other;
    // A picked FlexMark item is refused: the value stays 7 and the call reports no change.
    ParseCell(other, "{(%CT_Null.FlexMark[4])}Marked", nullptr, nullptr);
    pick.picked = &other;
    EXPECT_FALSE(Run(pick, result, value));
    EXPECT_EQ(value, 7);
}

TEST_F(EditChoiceTest, WithoutAPopupTheTypedFormOpensTheEditor) {
    sheet.canOpen = false;
    // With the popup refused, only the typed form falls back to the text editor, seeded with the
    // caption of value 3, "Low".
    for (const bool typed : {false, true}) {
        std::int32_t value = 3;
        cmcCellCapsule r = KeyRequest(cellkey::kEnter);
        CellResult result = CellResult::None;
        Run(r, result, value, typed);
        EXPECT_EQ(result, typed ? CellResult::StartEdit : CellResult::None) << typed;
        if (typed) {
            EXPECT_EQ(r.editText, "Low");
        }
    }
}

TEST_F(EditChoiceTest, TypedTextSelectsByCaptionOrNearestNumber) {
    struct Case {
        const char* typed;
        std::int32_t expected;
    };
    // Captions match case-insensitively and with spaces trimmed. A number picks the item whose
    // numeric caption is nearest: 9 is 1 from 10 but 6.5 from 2.5, so value 7; 3 is 0.5 from 2.5,
    // so value 9.
    const Case cases[] = {
        {"high", 5}, {" LOW ", 3}, {"off", 0},
        {"9", 7},    {"3", 9},     {"2", 9},  // the nearest of the numbered captions 10 and 2.5
        {"medium", 1},                        // no caption, no number: unchanged
        {"marked", 1},                        // an item of another kind does not count
    };
    for (const Case& c : cases) {
        std::int32_t value = 1;
        cmcCellCapsule r = TypedRequest(c.typed);
        CellResult result = CellResult::None;
        // Start value 1 belongs to no item, so a change is reported exactly when a match was
        // found.
        EXPECT_EQ(Run(r, result, value, true), c.expected != 1) << c.typed;
        EXPECT_EQ(value, c.expected) << c.typed;
    }
    // The plain form reads no typed text.
    std::int32_t value = 1;
    // In the plain form, typed text is ignored even when it matches a caption.
    cmcCellCapsule r = TypedRequest("high");
    CellResult result = CellResult::None;
    EXPECT_FALSE(Run(r, result, value, false));
}

TEST_F(EditChoiceTest, ByteFormWritesBackOnlyOnAChange) {
    std::uint8_t value = 0;
    cmcCellCapsule step = KeyRequest(cellkey::kSpace);
    CellResult result = CellResult::None;
    // The byte form steps like the int form: Space from 0 gives 3 and reports a change. Drawing
    // alone reports none.
    EXPECT_TRUE(editors::EditChoiceByte(step, result, value, "GI_Sheet_Sel_Test", kFlex0));
    EXPECT_EQ(value, 3);
    cmcCellCapsule draw = KeyRequest(cellkey::kNone);
    EXPECT_FALSE(editors::EditChoiceByte(draw, result, value, "GI_Sheet_Sel_Test", kFlex0));
    EXPECT_EQ(draw.displayText, "Low");
    // A list kind of its own: the FlexMark form steps through the marked items only.
    std::int32_t marked = 4;
    // Under the FlexMark kind the only item is value 4, so Space stays on it and shows "Marked".
    cmcCellCapsule other = KeyRequest(cellkey::kSpace);
    editors::EditChoice(other, result, marked, "GI_Sheet_Sel_Test", kFlexMark);
    EXPECT_EQ(marked, 4);
    EXPECT_EQ(other.displayText, "Marked");
}

}  // namespace
