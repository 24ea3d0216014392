// The numeric editors: typed numbers, steps at and past the ends, the texts they show and the
// in-place editor they open. Expected texts are written out as a technician would read them.
#include "overlay/cmcGTex.h"
#include "values/Editors.h"
#include "values/KeyCodes.h"

#include "EditorRequests.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

using testsupport::KeyRequest;
using testsupport::TypedRequest;

using editors::ScaledSpec;
using editors::SettingSpec;
using editors::TimerSpec;

// Arrow keys go through cellkey::VirtualKey, while Space, Backspace and Enter are plain codes.
// Left and Right step EditNumber; Space and Backspace step the setting, scaled, timer, min:sec and
// padded editors.
constexpr std::int32_t kLeft = cellkey::VirtualKey(cellkey::vk::kLeft);
constexpr std::int32_t kRight = cellkey::VirtualKey(cellkey::vk::kRight);
constexpr std::int32_t kSpace = cellkey::kSpace;
constexpr std::int32_t kBack = cellkey::kBackspace;
constexpr std::int32_t kEnter = cellkey::kEnter;

// Builds a capsule in Draw mode with no key. In the cases below, the editors only fill the shown
// text in this mode, return false and leave the value as stored.
cmcCellCapsule DrawRequest() {
    cmcCellCapsule r;
    r.mode = CellMode::Draw;
    return r;
}

// The in-place editor a key asked for: its text and selection.
struct Opened {
    // The text the editor opens with; a typed key starts it with that character, and Enter starts
    // it with the current value.
    std::string text;
    // Caret position and selection length in that text. {"7", 1, 0} puts the caret after a typed
    // digit; {"128", 0, 3} selects the whole value.
    std::int32_t start, length;
    // The defaulted comparison lets EXPECT_EQ compare std::optional<Opened> values directly.
    bool operator==(const Opened&) const = default;
};
std::optional<Opened> OpenedBy(const cmcCellCapsule& r, CellResult result) {
    // Anything but StartEdit counts as "no editor". This keeps a call that opened nothing apart
    // from one that opened an empty editor, such as kCleared on Enter.
    if (result != CellResult::StartEdit) return std::nullopt;
    return Opened{r.editText, r.editStart, r.editLength};
}
// gtest calls this to print a failing Opened, giving for example "128" 0+3 instead of raw bytes.
void PrintTo(const Opened& o, std::ostream* os) {
    *os << '"' << o.text << "\" " << o.start << '+' << o.length;
}

// --- Typed numbers ------------------------------------------------------------------------

TEST(ParseTypedNumber, KeepsDigitsAndAllowedCharactersAndCutsAfterTheNinth) {
    // Each text is read with the default allowed characters; nullopt means no number could be
    // read. Worked example: "12.345678901" keeps its first nine characters "12.345678", and
    // "1234567890123" keeps "123456789".
    const struct {
        const char* text;
        std::optional<double> number;
    } cases[] = {
        {"12", 12},
        {" 1.5 V", 1.5},
        {"-7", -7},
        {"1,234", 1234},               // separators are dropped, not read as a point
        {"12345678", 12345678},        // eight characters are kept whole
        {"1234567890123", 123456789},  // more than eight: cut after the ninth
        {"12.345678901", 12.345678},
        {"1.2.3", 1.2},  // reading stops where the number does
        {"abc", std::nullopt},
        {"", std::nullopt},
        {"-.", std::nullopt},          // no digit, nothing to read
        {"---------5", std::nullopt},  // the digit lies beyond the ninth kept character
        {"--5", std::nullopt},         // a digit, but no number
    };
    // The text is streamed after a failure so that the failing case can be named.
    for (const auto& c : cases) {
        EXPECT_EQ(editors::ParseTypedNumber(c.text), c.number) << c.text;
    }
    // The second argument gives the characters allowed besides digits. With only "." allowed, the
    // minus is dropped before reading.
    EXPECT_EQ(editors::ParseTypedNumber("-5", "."), 5) << "'-' not allowed: dropped";
}

// --- EditNumber -------------------------------------------------------------------------------

TEST(EditNumber, ArrowsStepClampAndRoundDownToTheStep) {
    // min, max and step configure the editor; from is the value before the key and to is the value
    // after it. Worked example: 7 Right by 5 gives 12, rounded down to 10. 4 Left by 5 gives -1,
    // clamped to the lower end 3.
    const struct {
        std::int32_t min, max, step, from, key, to;
    } cases[] = {
        {0, 255, 5, 252, kRight, 255},  // clamped, and 255 is a multiple of 5
        {0, 255, 5, 3, kLeft, 0},
        {0, 255, 5, 7, kRight, 10},  // 12 rounded down
        {0, 255, 5, 255, kRight, 255},
        {0, 255, 1, 100, kRight, 101},
        {0, 255, 1, 100, kLeft, 99},
        // Ends that are no multiples of the step: the value stays in range and never moves
        // against the arrow.
        {3, 254, 5, 4, kLeft, 3},
        {3, 254, 5, 254, kRight, 254},
        {3, 254, 5, 250, kLeft, 245},
    };
    for (const auto& c : cases) {
        std::int32_t value = c.from;
        cmcCellCapsule r = KeyRequest(c.key);
        CellResult result = CellResult::None;
        // A step key makes EditNumber return true even when the value does not move, as 255
        // stepping Right at the upper end 255 shows.
        EXPECT_TRUE(editors::EditNumber(r, result, value, {.min = c.min, .max = c.max, .step = c.step}));
        EXPECT_EQ(value, c.to) << c.from << (c.key == kLeft ? " Left" : " Right") << " by " << c.step;
        // With no display offset, the shown text is the new value in plain decimal.
        EXPECT_EQ(r.displayText, std::to_string(c.to));
        // A step key opens no in-place editor, so result stays None.
        EXPECT_EQ(result, CellResult::None);
    }
}

// A typed number is rounded to an integer first and then to a whole number of steps. The display
// offset is subtracted before the clamp.
TEST(EditNumber, CommitRoundsHalfAwayFromZeroBySubtractsOffsetAndClamps) {
    const struct {
        const char* text;
        // offset is the display offset: the value shown is the stored value plus it.
        std::int32_t min, max, offset, step, expected;
    } cases[] = {
        {"12", 0, 255, 0, 1, 12},        {"12.5", 0, 255, 0, 1, 13},
        {"-2.5", -10, 10, 0, 1, -3},     {"300", 0, 255, 0, 1, 255},
        {"-3", 0, 255, 0, 1, 0},         {"50", 0, 255, 10, 1, 40},  // shown as value + 10
        {"12", 0, 255, 0, 5, 10},        {"13", 0, 255, 0, 5, 15},
        {"7.5", 0, 255, 0, 5, 10},  // 8, then 1.6 steps round to 2
        {"2.5", 0, 255, 0, 5, 5},   // 3, then 0.6 steps round to 1
        {"-12.5", -100, 100, 0, 5, -15},
    };
    for (const auto& c : cases) {
        // Starting from 1, which no case expects, makes any write by the commit visible.
        std::int32_t value = 1;
        cmcCellCapsule r = TypedRequest(c.text);
        CellResult result = CellResult::None;
        EXPECT_TRUE(editors::EditNumber(r, result, value,
                                        {.min = c.min, .max = c.max, .displayOffset = c.offset, .step = c.step}));
        EXPECT_EQ(value, c.expected) << c.text;
        // The offset is added back for the text, so "50" typed with offset 10 stores 40 and shows
        // "50" again.
        EXPECT_EQ(r.displayText, std::to_string(c.expected + c.offset));
        // After a commit the whole shown text is selected.
        EXPECT_EQ(r.editStart, 0);
        EXPECT_EQ(r.editLength, static_cast<std::int32_t>(r.displayText.size()));
    }
}

TEST(EditNumber, TextWithoutADigitChangesNothing) {
    // None of these holds a digit, so each fails to parse under the default spec. EditNumber
    // returns false and the value keeps its 77.
    for (const char* text : {"", ".", "-", "abc"}) {
        std::int32_t value = 77;
        cmcCellCapsule r = TypedRequest(text);
        CellResult result = CellResult::None;
        EXPECT_FALSE(editors::EditNumber(r, result, value, {}));
        EXPECT_EQ(value, 77) << '"' << text << '"';
    }
}

TEST(EditNumber, KeysOpenTheEditorOrExecute) {
    // enterExecutes makes Enter set the request's execute flag instead of opening the editor.
    // opened is the editor expected, if any, and execute is the expected flag.
    const struct {
        std::int32_t key, min;
        bool enterExecutes;
        std::optional<Opened> opened;
        bool execute;
    } cases[] = {
        {'7', 0, false, Opened{"7", 1, 0}, false},
        {kEnter, 0, false, Opened{"128", 0, 3}, false},
        {cellkey::kDoubleClick, 0, false, Opened{"128", 0, 3}, false},
        {kEnter, 0, true, std::nullopt, true},
        {'-', 0, false, std::nullopt, false},
        {'-', -5, false, Opened{"-", 1, 0}, false},
        {kSpace, 0, false, std::nullopt, false},  // Space and Backspace do not step here
        {kBack, 0, false, std::nullopt, false},
    };
    for (const auto& c : cases) {
        // 128 is chosen so that the Enter and double-click cases show a three-digit value fully
        // selected.
        std::int32_t value = 128;
        cmcCellCapsule r = KeyRequest(c.key);
        CellResult result = CellResult::None;
        // None of these keys changes the value, so each call returns false whatever else it does.
        EXPECT_FALSE(editors::EditNumber(r, result, value, {.min = c.min, .enterExecutes = c.enterExecutes}));
        EXPECT_EQ(value, 128);
        EXPECT_EQ(OpenedBy(r, result), c.opened) << "key " << c.key;
        EXPECT_EQ(r.execute, c.execute) << "key " << c.key;
    }
}

TEST(EditNumber, ClampFirstOverrideAndKeysOnlyInActionMode) {
    // 300 lies above the range of the default spec.
    std::int32_t value = 300;
    cmcCellCapsule r = DrawRequest();
    CellResult result = CellResult::None;
    EXPECT_FALSE(editors::EditNumber(r, result, value, {}));
    // Without clamp-first, a draw shows the out-of-range value unchanged.
    EXPECT_EQ(r.displayText, "300") << "shown as stored without clamp-first";
    EXPECT_FALSE(editors::EditNumber(r, result, value, {.clampFirst = true}));
    EXPECT_EQ(r.displayText, "300") << "a draw shows the value as stored even with clamp-first";
    EXPECT_EQ(value, 300);
    r = KeyRequest(kLeft);
    // With clamp-first, a Left key first brings 300 into the range and then steps, ending at 254.
    EXPECT_TRUE(editors::EditNumber(r, result, value, {.clampFirst = true}));
    EXPECT_EQ(value, 254) << "a key brings the value into the range first";

    r = DrawRequest();
    // A key set on a Draw request is not acted on: the value stays 254.
    r.key = kRight;
    // The override replaces the number in the shown text.
    EXPECT_FALSE(editors::EditNumber(r, result, value, {.displayOverride = "---"}));
    EXPECT_EQ(value, 254);
    EXPECT_EQ(r.displayText, "---");
    // The selection length follows the override's three characters, not the digits of the value.
    EXPECT_EQ(r.editLength, 3);
}

// --- EditSetting ------------------------------------------------------------------------------

TEST(EditSetting, SpaceAndBackspaceWrapOrStayAtTheEnds) {
    const struct {
        bool wrap;
        // wrap chooses between coming round to the other end and stopping at the end reached.
        // Worked example: 0 with Backspace and wrap goes to the upper end 10; 7 with Space by 5
        // goes to 12, rounded down to 10.
        std::int32_t min, max, step, from, key, to;
    } cases[] = {
        {true, 0, 10, 1, 0, kBack, 10},
        {true, 0, 10, 1, 10, kSpace, 0},
        {true, 1, 10, 1, 5, kSpace, 6},
        {false, 0, 10, 1, 0, kBack, 0},
        {false, 0, 10, 1, 10, kSpace, 10},
        {true, 0, 255, 5, 7, kSpace, 10},  // 12 rounded down
        {true, 0, 255, 5, 0, kBack, 255},
        {true, 1, 255, 5, 255, kSpace, 1},  // wraps to 1, which rounding must not leave
    };
    for (const auto& c : cases) {
        std::int32_t value = c.from;
        cmcCellCapsule r = KeyRequest(c.key);
        CellResult result = CellResult::None;
        EXPECT_TRUE(
            editors::EditSetting(r, result, value, {.min = c.min, .max = c.max, .step = c.step, .wrap = c.wrap}));
        EXPECT_EQ(value, c.to) << c.from << (c.key == kBack ? " Backspace" : " Space") << (c.wrap ? " wrap" : "");
    }
}

TEST(EditSetting, OffsetCommitEnterAndOutOfRangeValues) {
    // Display offset 1: the stored 4 is shown as "5".
    const SettingSpec contrast{.min = 0, .max = 15, .displayOffset = 1};
    std::int32_t value = 4;
    cmcCellCapsule r = KeyRequest(kEnter);
    CellResult result = CellResult::None;
    // Enter only opens the editor, on the shown text "5" fully selected, and returns false.
    EXPECT_FALSE(editors::EditSetting(r, result, value, contrast));
    EXPECT_EQ(OpenedBy(r, result), (Opened{"5", 0, 1}));

    r = KeyRequest(kRight);
    // result is reset because the Enter above left it at StartEdit.
    result = CellResult::None;
    // Left and Right do not step a setting, so the call returns false.
    EXPECT_FALSE(editors::EditSetting(r, result, value, contrast)) << "arrows are the adjustment values' keys";

    // A commit of "16" stores 15 after the offset is subtracted, which is also the upper end. The
    // shown text is 15 plus the offset, "16".
    r = TypedRequest("16");
    EXPECT_TRUE(editors::EditSetting(r, result, value, contrast));
    EXPECT_EQ(value, 15);
    EXPECT_EQ(r.displayText, "16");
}

// An image value outside the range (an erased or foreign image) is shown as the number it
// is; only a key or a commit brings it into the range.
TEST(EditSetting, AnOutOfRangeValueIsShownAsStoredUntilAKeyOrACommit) {
    const struct {
        std::int32_t min, max, from;
        bool wrap;
        // nullopt means the request is a commit of typed. cellkey::kNone turns the case into a
        // draw; any other key is sent as a key request.
        std::optional<std::int32_t> key;  // none: a commit of `typed`
        const char* typed;
        bool changed;
        std::int32_t to;
        const char* shown;
    } cases[] = {
        {0, 127, 0xC8, true, cellkey::kNone, "", false, 0xC8, "200"},       // drawn
        {300, 3300, 0xFFFF, true, cellkey::kNone, "", false, 0xFFFF, "65535"},
        {0, 15, 0xFF, true, kEnter, "", false, 0xFF, "255"},                 // Enter only opens the editor
        {300, 3300, 0, true, cellkey::kNone, "", false, 0, "0"},             // below the range
        {0, 127, 0xC8, true, kSpace, "", true, 0, "0"},                      // from the top end, round
        {0, 127, 0xC8, false, kBack, "", true, 126, "126"},
        {300, 3300, 0, false, kSpace, "", true, 301, "301"},
        {0, 127, 0xC8, true, std::nullopt, "200", true, 127, "127"},          // a commit clamps
        {0, 127, 0xC8, true, std::nullopt, "x", false, 0xC8, "200"},          // no number: nothing
    };
    for (const auto& c : cases) {
        std::int32_t value = c.from;
        cmcCellCapsule r = c.key ? KeyRequest(*c.key) : TypedRequest(c.typed);
        // A kNone key becomes a plain draw, replacing the key request built on the line above.
        if (c.key == cellkey::kNone) r = DrawRequest();
        CellResult result = CellResult::None;
        // The return value tells whether the value changed, and each case sets it.
        EXPECT_EQ(editors::EditSetting(r, result, value, {.min = c.min, .max = c.max, .wrap = c.wrap}), c.changed)
            << c.from << " " << c.shown;
        EXPECT_EQ(value, c.to) << c.from << " " << c.shown;
        // After Enter, the text is the editor's, not the drawn value, so it is not checked.
        if (!c.key || *c.key != kEnter) {
            EXPECT_EQ(r.displayText, c.shown);
        }
    }
    // Byte by byte the same: a draw leaves the byte.
    std::uint8_t byte = 0xFF;
    // The byte variant behaves the same: 0xFF above the end 15 is drawn as "255" and left
    // unwritten.
    cmcCellCapsule r = DrawRequest();
    CellResult result = CellResult::None;
    EXPECT_FALSE(editors::EditSettingByte(r, result, byte, {.min = 0, .max = 15}));
    EXPECT_EQ(byte, 0xFF);
    EXPECT_EQ(r.displayText, "255");
}

TEST(EditSettingByte, WritesTheByteOnlyOnAChange) {
    std::uint8_t byte = 9;
    cmcCellCapsule r = KeyRequest(kSpace);
    CellResult result = CellResult::None;
    // With the spec's default wrap, Space at the upper end 9 comes round to 0, which is written
    // into the byte.
    EXPECT_TRUE(editors::EditSettingByte(r, result, byte, {.min = 0, .max = 9}));
    EXPECT_EQ(byte, 0);
    r = DrawRequest();
    // A draw that follows changes nothing and shows the byte now stored.
    EXPECT_FALSE(editors::EditSettingByte(r, result, byte, {.min = 0, .max = 9}));
    EXPECT_EQ(r.displayText, "0");
}

// --- EditScaled -------------------------------------------------------------------------------

const ScaledSpec kTimingErrTac{.decimals = 2, .kept = 2, .min = 0.01, .max = 2.55};
// decimals gives the stored value's decimal places and kept gives the digits shown after the
// point: 60 with 0 decimals and 3 kept shows " 60.000".
const ScaledSpec kBeepRepeat{.decimals = 0, .kept = 3, .min = 0, .max = 60};
// spaceOpensEditor makes Space open the editor on the value ("10.0" for 100), while Backspace
// still steps.
const ScaledSpec kUserCtcss{.decimals = 1, .kept = 1, .min = 60.0, .max = 300.0, .spaceOpensEditor = true};
// A step of 2 keeps values on multiples of 2 hundredths; a commit of "0.15" becomes 15 and is
// reduced to 14.
const ScaledSpec kNotoneTimer{.decimals = 2, .kept = 3, .min = 0.02, .max = 0.3, .step = 2};
// With stepKeys false, Backspace does nothing and Space opens the editor. The step of 25000
// reduces "-10.03" toward zero to -10025000.
const ScaledSpec kIfFreq{.decimals = 6, .kept = 4, .min = -99.975, .max = 99.975, .step = 25000, .stepKeys = false};
const ScaledSpec kVcoControl{.decimals = 1, .kept = 4, .min = 0, .max = 799.9};
// clearOnEnter opens the editor on an empty text instead of the current value.
const ScaledSpec kCleared{.decimals = 2, .kept = 2, .max = 2.55, .clearOnEnter = true};

// The whole part, sign included, is padded on the left to three characters, as in "  1.00" and
// "-99.9750". Values with six decimals are cut to the four digits kept.
TEST(EditScaled, ShowsTheKeptDigits) {
    const struct {
        const ScaledSpec& spec;
        std::int32_t value;
        const char* text;
    } cases[] = {
        {kTimingErrTac, 100, "  1.00"},  {kTimingErrTac, 5, "  0.05"},    {kBeepRepeat, 60, " 60.000"},
        {kUserCtcss, 885, " 88.5"},      {kNotoneTimer, 2, "  0.020"},    {kIfFreq, -99975000, "-99.9750"},
        {kIfFreq, -500000, " -0.5000"},  // the sign of a value above -1 is kept
        {kIfFreq, 10012345, " 10.0123"}, {kVcoControl, 7999, "799.9000"},
    };
    for (const auto& c : cases) {
        std::int32_t value = c.value;
        cmcCellCapsule r = DrawRequest();
        CellResult result = CellResult::None;
        // A draw returns false for every spec.
        EXPECT_FALSE(editors::EditScaled(r, result, value, c.spec));
        EXPECT_EQ(r.displayText, c.text) << c.value;
    }
}

TEST(EditScaled, CommitScalesRoundsReducesToTheStepAndClamps) {
    const struct {
        const ScaledSpec& spec;
        const char* text;
        std::int32_t value;
    } cases[] = {
        {kTimingErrTac, "1.5", 150},    {kTimingErrTac, "2.6", 255},     // above the end
        {kTimingErrTac, "0", 1},                                         // the lower end is 0.01
        {kBeepRepeat, "7.6", 8},        {kNotoneTimer, "0.15", 14},      // 15 reduced to a multiple of 2
        {kNotoneTimer, "0.125", 12},                                     // 12.5 rounds to 13, reduced to 12
        {kIfFreq, "10.0126", 10000000}, {kIfFreq, "-10.03", -10025000},  // reduced toward zero
        {kIfFreq, "123", 99975000},     {kUserCtcss, "88.25", 883},      // 882.5 rounds away from zero
    };
    // Worked example: "0.125" in hundredths is 12.5, which rounds to 13 and is reduced to the even
    // 12. "123" is clamped to 99975000.
    for (const auto& c : cases) {
        std::int32_t value = 0;
        cmcCellCapsule r = TypedRequest(c.text);
        CellResult result = CellResult::None;
        EXPECT_TRUE(editors::EditScaled(r, result, value, c.spec));
        EXPECT_EQ(value, c.value) << c.text;
    }
    std::int32_t value = 150;
    cmcCellCapsule r = TypedRequest(".");
    CellResult result = CellResult::None;
    // A lone point parses to no number, so the commit returns false and keeps 150.
    EXPECT_FALSE(editors::EditScaled(r, result, value, kTimingErrTac));
    EXPECT_EQ(value, 150) << "a point alone is no number";
}

TEST(EditScaled, StepKeysWrapBetweenTheEnds) {
    const struct {
        const ScaledSpec& spec;
        std::int32_t from, key, to;
    } cases[] = {
        {kTimingErrTac, 255, kSpace, 1}, {kTimingErrTac, 1, kBack, 255}, {kNotoneTimer, 2, kSpace, 4},
        {kNotoneTimer, 30, kSpace, 2},   {kUserCtcss, 885, kBack, 884},  // Space opens its editor, Backspace still
                                                                         // steps
    };
    for (const auto& c : cases) {
        std::int32_t value = c.from;
        cmcCellCapsule r = KeyRequest(c.key);
        CellResult result = CellResult::None;
        EXPECT_TRUE(editors::EditScaled(r, result, value, c.spec));
        EXPECT_EQ(value, c.to) << c.from;
    }
}

TEST(EditScaled, KeysThatOpenTheEditor) {
    const struct {
        const ScaledSpec& spec;
        std::int32_t key;
        std::optional<Opened> opened;
    } cases[] = {
        {kTimingErrTac, '.', Opened{"1.00", 2, 0}},  // caret after the point
        {kTimingErrTac, '5', Opened{"5", 1, 0}},       {kTimingErrTac, '-', Opened{"-", 1, 0}},
        {kTimingErrTac, kEnter, Opened{"1.00", 0, 4}}, {kUserCtcss, kSpace, Opened{"10.0", 0, 4}},
        {kIfFreq, kSpace, Opened{"0.0001", 0, 6}},     {kIfFreq, kBack, std::nullopt},
        {kCleared, kEnter, Opened{"", 0, 0}},
    };
    for (const auto& c : cases) {
        std::int32_t value = 100;
        cmcCellCapsule r = KeyRequest(c.key);
        CellResult result = CellResult::None;
        // Opening the editor, or ignoring the key, never changes the value, so every case returns
        // false.
        EXPECT_FALSE(editors::EditScaled(r, result, value, c.spec));
        EXPECT_EQ(OpenedBy(r, result), c.opened) << "key " << c.key;
    }
}

TEST(EditScaled, TrimsTrailingZerosButNotTheWholePart) {
    // trimZeros 3 lets up to three trailing decimal zeros go. When all of them go, the point goes
    // too, but the zeros of the whole part stay: 10000 shows " 10".
    const ScaledSpec seconds{.decimals = 3, .kept = 3, .min = 0, .max = 100, .trimZeros = 3};
    const struct {
        std::int32_t value;
        const char* text;
    } cases[] = {{1500, "  1.5"}, {1000, "  1"}, {10000, " 10"}, {1234, "  1.234"}};
    for (const auto& c : cases) {
        std::int32_t value = c.value;
        cmcCellCapsule r = DrawRequest();
        CellResult result = CellResult::None;
        editors::EditScaled(r, result, value, seconds);
        EXPECT_EQ(r.displayText, c.text);
    }
}

// --- EditTimer ----------------------------------------------------------------------------------

class EditTimerTest : public ::testing::Test {
protected:
    // Attaches the overlay text file from the source tree. The ScopedGTex member is given this
    // overlay for the fixture's lifetime, and the Off text below is read through GTex().
    EditTimerTest() { overlay.AttachFile(std::string(TRELVIX_SOURCE_DIR) + "/data/Trelvix.OVL"); }

    // Runs the editor on `value`; returns the text shown.
    std::string Run(cmcCellCapsule r, const TimerSpec& spec) {
        // Run keeps the return value and a copy of the request in fixture fields. value and result
        // carry over from call to call, so tests reset result themselves before a check.
        changed = editors::EditTimer(r, result, value, spec);
        request = r;
        return r.displayText;
    }

    cmcGTex overlay;
    ScopedGTex install{overlay};
    // Ten units per second with off allowed: 12 units show as "  1.200", and 0 shows as Off.
    const TimerSpec offTimer{.unitsPerSecond = 10, .offAllowed = true};
    std::int32_t value = 0;
    bool changed = false;
    CellResult result = CellResult::None;
    cmcCellCapsule request;
};

TEST_F(EditTimerTest, ZeroWithoutAKeyShowsOff) {
    EXPECT_EQ(Run(DrawRequest(), offTimer), GTex().GetLine("GI_AppInd_TimerOff", 0));
    EXPECT_EQ(Run(DrawRequest(), offTimer), "Off");
    EXPECT_FALSE(changed);
    // Enter on the zero value returns the text of the number, not Off, and opens the editor on
    // "0.000" fully selected.
    EXPECT_EQ(Run(KeyRequest(kEnter), offTimer), "  0.000") << "the editor opens on a number";
    EXPECT_EQ(OpenedBy(request, result), (Opened{"0.000", 0, 5}));
    result = CellResult::None;
    // Without offAllowed, the same zero is drawn as a number.
    EXPECT_EQ(Run(DrawRequest(), TimerSpec{.unitsPerSecond = 10}), "  0.000") << "off not allowed";
}

TEST_F(EditTimerTest, TypedOffAndNumbers) {
    const struct {
        const char* text;
        std::int32_t from, to;
        const char* shown;
    } cases[] = {
        {"1.25", 0, 12, "  1.200"}, {"off", 12, 0, "Off"},       {" OFF", 12, 0, "Off"}, {"Of", 12, 0, "Off"},
        {"999", 0, 255, " 25.500"}, {"0.0996", 0, 1, "  0.100"},  // 0.0005 lifts it over the unit
    };
    for (const auto& c : cases) {
        value = c.from;
        EXPECT_EQ(Run(TypedRequest(c.text), offTimer), c.shown) << c.text;
        EXPECT_TRUE(changed) << c.text;
        EXPECT_EQ(value, c.to) << c.text;
    }
    value = 12;
    // "off" is refused when off is not allowed: changed stays false and the value keeps 12.
    Run(TypedRequest("off"), TimerSpec{.unitsPerSecond = 10, .min = 5});
    EXPECT_FALSE(changed) << "no off on a timer without one";
    EXPECT_EQ(value, 12);
    Run(TypedRequest("x"), offTimer);
    EXPECT_FALSE(changed);
}

// A typed time keeps whole units and drops the rest, half a unit included; only the
// thousandth of a second added first lifts a time that binary fractions hold a hair short
// of its unit (0.29 s in hundredths) onto it.
TEST_F(EditTimerTest, ATypedTimeKeepsWholeUnitsEvenAtHalfAUnit) {
    const struct {
        std::int32_t unitsPerSecond;
        const char* text;
        std::int32_t units;
    } cases[] = {
        {10, "0.15", 1},    {10, "0.25", 2},      {10, "0.149", 1},  {100, "0.015", 1}, {1, "2.5", 2},
        {10, "0.0995", 1},  {10, "0.0994", 0},    {100, "0.29", 29}, {1000, "0.0005", 1},
        {1000, "0.0004", 0}, {1, "2.9995", 3},
    };
    for (const auto& c : cases) {
        value = 77;
        // value is reset to 77 each time so a commit that writes nothing would be caught.
        Run(TypedRequest(c.text), TimerSpec{.unitsPerSecond = c.unitsPerSecond});
        EXPECT_TRUE(changed) << c.text;
        EXPECT_EQ(value, c.units) << c.text << " at " << c.unitsPerSecond << " units per second";
    }
}

TEST_F(EditTimerTest, StepsWrapAndTrimmedTexts) {
    value = 255;
    // The off timer runs from 0 to 255 units: Space at 255 comes round to 0, and Backspace at 0
    // goes round to 255.
    Run(KeyRequest(kSpace), offTimer);
    EXPECT_EQ(value, 0);
    Run(KeyRequest(kBack), offTimer);
    EXPECT_EQ(value, 255);

    value = 12;
    // With trimZeros 2, 12 units lose two of the three decimal zeros, "1.200" becoming "1.2".
    // Trimming 3 from 10 units also drops the point, giving "1".
    EXPECT_EQ(Run(DrawRequest(), TimerSpec{.unitsPerSecond = 10, .trimZeros = 2}), "  1.2");
    value = 10;
    EXPECT_EQ(Run(DrawRequest(), TimerSpec{.unitsPerSecond = 10, .trimZeros = 3}), "  1");
    value = 125;
    EXPECT_EQ(Run(DrawRequest(), TimerSpec{.unitsPerSecond = 100}), "  1.250");

    // The letter o in either case, the point and a digit each open the editor with that character
    // and the caret after it.
    for (const std::int32_t key : {std::int32_t{'o'}, std::int32_t{'O'}, std::int32_t{'.'}, std::int32_t{'3'}}) {
        // result is cleared because each opening leaves it at StartEdit.
        result = CellResult::None;
        Run(KeyRequest(key), offTimer);
        EXPECT_EQ(OpenedBy(request, result), (Opened{std::string(1, static_cast<char>(key)), 1, 0}));
    }
}

// --- EditMinSec ---------------------------------------------------------------------------------

TEST(EditMinSec, TypedMinutesAndSecondsRoundToTheStep) {
    const struct {
        std::int32_t secondsPerStep;
        const char* text;
        // steps is the stored value: a count of secondsPerStep periods. shown is the redrawn text,
        // with minutes padded to two characters.
        std::int32_t steps;
        const char* shown;
    } cases[] = {
        {5, "1:02", 13, " 1:05"},                              // 62 s: the remainder 2 reaches half a step
        {5, "1:01", 12, " 1:00"}, {5, "5", 60, " 5:00"},       // no colon: minutes
        {5, ":30", 6, " 0:30"},   {5, "99:99", 720, "60:00"},  // clamped to the hour
        {1, "1:02", 62, " 1:02"},                              // one second per step never rounds up
        {2, "0:03", 2, " 0:04"},
        {10, "0:05", 1, " 0:10"}, {10, "0:04", 0, " 0:00"},    // half a step rounds up, less does not
        {10, "1:15", 8, " 1:20"}, {10, "1:14", 7, " 1:10"},
    };
    for (const auto& c : cases) {
        std::int32_t value = 0;
        cmcCellCapsule r = TypedRequest(c.text);
        CellResult result = CellResult::None;
        // The fourth and fifth arguments are the lower and upper limits in seconds; the last is
        // the seconds in one step.
        EXPECT_TRUE(editors::EditMinSec(r, result, value, 0, 3600, c.secondsPerStep));
        EXPECT_EQ(value, c.steps) << c.text << " by " << c.secondsPerStep;
        EXPECT_EQ(r.displayText, c.shown);
    }
    std::int32_t value = 7;
    cmcCellCapsule r = TypedRequest("min");
    CellResult result = CellResult::None;
    // "min" contains no number, so the call returns false and the value stays 7.
    EXPECT_FALSE(editors::EditMinSec(r, result, value, 0, 3600, 5));
    EXPECT_EQ(value, 7);
}

TEST(EditMinSec, StepsWrapAndTypingKeys) {
    std::int32_t value = 720;
    cmcCellCapsule r = KeyRequest(kSpace);
    CellResult result = CellResult::None;
    // Space at the top (720 steps, 3600 s) comes round to the lower limit of 10 s, that is 2
    // steps.
    EXPECT_TRUE(editors::EditMinSec(r, result, value, 10, 3600, 5));
    EXPECT_EQ(value, 2) << "wraps to 10 s";
    r = KeyRequest(':');
    // ':' opens the editor holding the colon with the caret after it, and changes nothing.
    EXPECT_FALSE(editors::EditMinSec(r, result, value, 10, 3600, 5));
    EXPECT_EQ(OpenedBy(r, result), (Opened{":", 1, 0}));
}

// --- EditPaddedNumber ----------------------------------------------------------------------------

// A number outside the limits is refused and names them; a text without a number is no
// entry at all and refuses nothing.
TEST(EditPaddedNumber, AcceptsOnlyNumbersInRange) {
    const struct {
        const char* text;
        bool accepted, refused;
    } cases[] = {{"123", true, false}, {"4095", true, false}, {"4096", false, true},
                 {"-1", false, true},  {"", false, false},    {"x", false, false}};
    for (const auto& c : cases) {
        std::int32_t value = 7;
        cmcCellCapsule r = TypedRequest(c.text);
        CellResult result = CellResult::None;
        // Arguments after the value: a width of 4 digits, then the lower and upper limits.
        EXPECT_EQ(editors::EditPaddedNumber(r, result, value, 4, 0, 4095), c.accepted) << c.text;
        // std::stoi is reached only for accepted texts, which are all plain digits.
        EXPECT_EQ(value, c.accepted ? std::stoi(c.text) : 7) << c.text;
        // ASSERT stops the case before refusal is dereferenced when no refusal was made.
        ASSERT_EQ(r.refusal.has_value(), c.refused) << c.text;
        if (!c.refused) continue;
        EXPECT_EQ(r.refusal->reason, RefusalReason::OutOfLimits);
        // The refusal carries both limits as text, to be named to the user.
        EXPECT_EQ(r.refusal->lower, "0");
        EXPECT_EQ(r.refusal->upper, "4095");
    }
}

TEST(EditPaddedNumber, PaddingStepsAndKeys) {
    std::int32_t value = 7;
    cmcCellCapsule r = DrawRequest();
    CellResult result = CellResult::None;
    editors::EditPaddedNumber(r, result, value, 4, 0, 4095);
    // The value is padded with zeros to the width of 4.
    EXPECT_EQ(r.displayText, "0007");
    // The extra true argument drops the padding.
    editors::EditPaddedNumber(r, result, value, 4, 0, 4095, true);
    EXPECT_EQ(r.displayText, "7");

    value = 4095;
    r = KeyRequest(kSpace);
    EXPECT_TRUE(editors::EditPaddedNumber(r, result, value, 4, 0, 4095));
    // Space at the upper limit 4095 comes round to 0, shown padded as "0000".
    EXPECT_EQ(r.displayText, "0000");
    r = KeyRequest(kBack);
    EXPECT_TRUE(editors::EditPaddedNumber(r, result, value, 4, 0, 4095));
    EXPECT_EQ(value, 4095);

    r = KeyRequest('-');
    editors::EditPaddedNumber(r, result, value, 4, 0, 4095);
    // The lower limit 0 allows no negatives, so a minus opens nothing.
    EXPECT_EQ(result, CellResult::None) << "no minus over a range without negatives";
    r = KeyRequest(kEnter);
    editors::EditPaddedNumber(r, result, value, 4, 0, 4095);
    // Enter opens the editor on the current value fully selected.
    EXPECT_EQ(OpenedBy(r, result), (Opened{"4095", 0, 4}));
}

// --- ShowBar --------------------------------------------------------------------------------------

TEST(ShowBar, TwentyMarksInBrackets) {
    const struct {
        std::int32_t value, min, max;
        // Worked example: each bar has 20 marks for (value - min) * 20 / (max - min), rounded
        // down. 128 gives 2560 / 255, which is 10 marks; 13 gives 260 / 255, which is 1.
        const char* bar;
    } cases[] = {
        {128, 0, 255, "[##########----------]"},
        {0, 0, 255, "[--------------------]"},
        {255, 0, 255, "[####################]"},
        {12, 0, 255, "[--------------------]"},  // 240 / 255 rounds down
        {13, 0, 255, "[#-------------------]"},
        {300, 0, 255, "[####################]"},  // outside the range: a full or empty bar
        {-5, 0, 255, "[--------------------]"},
        {5, 5, 5, "[--------------------]"},
    };
    for (const auto& c : cases) {
        // A fresh capsule is enough: ShowBar is called with no mode or key set.
        cmcCellCapsule r;
        editors::ShowBar(r, c.value, c.min, c.max);
        EXPECT_EQ(r.displayText, c.bar) << c.value;
        // 22 is the 20 marks plus the two brackets.
        EXPECT_EQ(r.editLength, 22);
    }
}

}  // namespace
