// The settings cells through the value routine, against the product overlay's lists: what
// a known byte shows, and that a step rewrites the field's bits and nothing else of the
// image.
#include "overlay/cmcCellObj.h"
#include "overlay/cmcFCache.h"
#include "overlay/cmcGTex.h"
#include "support/OverlayFragment.h"
#include "support/CellTest.h"
#include "values/CellDispatch.h"
#include "values/KeyCodes.h"
#include "values/ProcessCell.h"

#include <gtest/gtest.h>

#include <bit>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

struct ListSheet : CellSheetServices {
    struct Opened {
        std::string list;
        CellId kind;
        std::int32_t value;
    };
    std::vector<Opened> opened;
    void RedrawCells(RedrawFilter, std::int32_t) override {}
    void OpenEditor(const std::string&, std::int32_t, std::int32_t) override {}
    bool OpenChoiceList(const std::string& list, CellId kind, std::int32_t value) override {
        opened.push_back({list, kind, value});
        return true;
    }
};

class SettingsCellsTest : public testsupport::CellTest {
protected:
    // A mobile LMR model.
    cmcCellCapsule Run(const std::string& id, CellMode mode = CellMode::Draw, std::int32_t key = 0,
                       std::string text = {}, const cmcCellObj* picked = nullptr) {
        return Evaluate("CT_Null." + id,
                        {.mode = mode, .key = key, .text = std::move(text), .picked = picked, .sheet = &sheet});
    }
    std::uint8_t At(std::int32_t address) const { return context.image.GetByte(address); }
    void Set(std::int32_t address, std::uint8_t value) { context.image.SetByte(address, value); }

    ListSheet sheet;
};

// One row per editor kind: the byte's neighbours are set so that a write of the whole byte
// (or of the wrong bits) shows in the comparison of the whole image.
TEST_F(SettingsCellsTest, AStepRewritesOnlyTheFieldsBits) {
    struct Case {
        const char* id;
        std::int32_t address;
        std::vector<std::uint8_t> bytes;  // from `address` on
        const char* shown;
        const char* stepped;
        std::vector<std::uint8_t> after;
    };
    const Case cases[] = {
        // Choice on the high nibble (mobile list): Level 2 -> Level 3, low nibble kept.
        {"CL_SetM_Backlight", 0x13FB8, {0x2A}, "Level 2", "Level 3", {0x3A}},
        // One bit: Off -> On, the other seven kept.
        {"CL_SetM_BeepOn", 0x13FB2, {0x45}, "Off", "On", {0xC5}},
        // Setting with wrap-around: 127 -> 0.
        {"CL_SetM_LcdContrast", 0x13FB1, {0x7F}, "127", "0", {0x00}},
        // Two bits in the middle of a byte: Data -> Remote control.
        {"CL_Comm_RS232C_Mode", 0x168FC, {0xD3}, "Data", "Remote control", {0xE3}},
        // Timer in whole seconds.
        {"CL_Comm_Tot_Timer", 0x1691C, {30}, " 30.000", " 31.000", {31}},
        // Timer in tenths.
        {"CL_KDisp_ScrollTimer", 0x16906, {25}, "  2.500", "  2.600", {26}},
        // Big-endian 16-bit setting: 1000 Hz -> 1001 Hz.
        {"CL_Exp_BeepFreq_Low", 0x168DA, {0x03, 0xE8}, "1000", "1001", {0x03, 0xE9}},
        // Factory byte, bit 5 of 0x0B beside the PLL type bits.
        {"CL_Maker_Dtcs_RxPolar", 0x0B, {0x43}, "Normal", "Reverse", {0x63}},
        // MSK timing: a count wraps at 15; a delay in hundredths of a second (scaled, two
        // decimals); timers in tenths and, for dTT, hundredths.
        {"CL_Msk_TimingErr_NR", 0x17D25, {15}, "15", "0", {0}},
        {"CL_Msk_TimingErr_TAC", 0x17D29, {50}, "  0.50", "  0.51", {51}},
        {"CL_Msk_TimingErr_TOF", 0x17D2A, {25}, "  2.500", "  2.600", {26}},
        {"CL_Msk_TimingErr_dTT", 0x17D34, {5}, "  0.050", "  0.060", {6}},
        {"CL_Msk_TimingErr_LetCall", 0x17D3A, {255}, "  2.55", "  0.00", {0}},
        // MSK options: one bit among the configuration's others, the sync word's list, the
        // GPS sentence's two low bits, and the 16-bit GPS interval in seconds.
        {"CL_Msk_Cfg_Enc_PreEmphasis", 0x17D3C, {0x81}, "Off", "On", {0xC1}},
        {"CL_Msk_Cfg_Enc_SyncvWord", 0x17D3C, {0x5E}, "C4D7 (SYNC)", "3B28 (SYNT)", {0x7E}},
        {"CL_Msk_TimingErr_BusyCheck", 0x17D3B, {0x1F}, "Off", "On", {0x9F}},
        {"CL_Msk_Cfg_Gps_Sentence", 0x13FC7, {0xF1}, "GGA", "GLL", {0xF2}},
        {"CL_Msk_Cfg_Gps_IntervalTimer", 0x13FCB, {0x01, 0x2C}, "300.000", "301.000", {0x01, 0x2D}},
        // Key and display options: a lamp colour in the two high bits, the power switch
        // (this fixture is a mobile: three ways) in bits 2-3.
        {"CL_KDisp_LED_LP1", 0x16903, {0x9D}, "Red", "Orange", {0xDD}},
        {"CL_KDisp_PwrSW", 0x16903, {0x05}, "Hold 1 s", "Hold 2 s", {0x09}},
        {"CL_KDisp_RfPoBatt", 0x16904, {0xFE}, "Off", "On", {0xFF}},
        // Emergency, scrambler and man-down settings: a two-bit list in bits 0-1 of the
        // options byte, a timer, a wrapping count.
        {"CL_Comm_EmerIn", 0x1693F, {0xA5}, "Key", "External", {0xA6}},
        {"CL_Comm_ManDown_TS2", 0x16949, {30}, " 30.000", " 31.000", {31}},
        {"CL_Comm_Scrm_GroupCode", 0x16945, {255}, "255", "0", {0}},
        // The time-out reset is a count 0..15 shown with three zeros, not a timer.
        {"CL_Comm_Tot_Reset", 0x1691E, {15}, " 15.000", "  0.000", {0}},
        // Extended settings: one bit of the options byte after the user tone.
        {"CL_Exp_DtcsInv_Rx", 0x168D8, {0x81}, "Off", "On", {0xC1}},
        {"CL_Exp_EpttFtsw_S", 0x168E2, {0xF3}, "PTT", "Monitor", {0xF7}},
        // Factory settings in the EEPROM header: a list, a timer in milliseconds, and the
        // VCO control as a 16-bit number of tenths shown with four digits.
        {"CL_Maker_MchPitch", 0x19, {0xFF}, "6.25 kHz", "2.5 kHz", {0xFC}},
        {"CL_Maker_Sql_SigDetTimer", 0x1B, {25}, "  0.025", "  0.026", {26}},
        {"CL_Maker_VcoControl", 0x29, {0x1F, 0x3F}, "799.9000", "  0.0000", {0x00, 0x00}},
        {"CL_Maker_Digital_RxPolar", 0x18, {0x2F}, "Normal", "Reverse", {0x3F}},
    };
    for (const Case& c : cases) {
        context.image.Fill(0x5A);
        for (std::size_t i = 0; i < c.bytes.size(); ++i) Set(c.address + static_cast<std::int32_t>(i), c.bytes[i]);
        EXPECT_EQ(Run(c.id).displayText, c.shown) << c.id;
        const cmcEeprom before = context.image;

        cmcCellCapsule r = Run(c.id, CellMode::Action, cellkey::kSpace);
        EXPECT_EQ(r.displayText, c.stepped) << c.id;
        EXPECT_NE(r.changeFlags & kChangeImage, 0u) << c.id;
        cmcEeprom expected = before;
        for (std::size_t i = 0; i < c.after.size(); ++i)
            expected.SetByte(c.address + static_cast<std::int32_t>(i), c.after[i]);
        EXPECT_TRUE(context.image == expected) << c.id;
    }
}

// The texts of the scaled and timer settings: the digits each shows, the factory
// frequencies read as the field's sign says and typed, never stepped, and timers that
// count from 0 whether or not they have an off state. Each row starts from an image of
// 0x5A bytes, so a write beyond the field shows in the comparison of the whole image.
TEST_F(SettingsCellsTest, ScaledAndTimerSettingsShowTheirDigitsAndKeepTheirRange) {
    struct Case {
        const char* id;
        std::int32_t address;
        std::vector<std::uint8_t> bytes;  // from `address` on
        CellMode mode;
        std::int32_t key;
        const char* typed;
        const char* shown;
        std::vector<std::uint8_t> after;  // the field afterwards
        CellResult result = CellResult::None;
    };
    const Case cases[] = {
        // An erased reference is the large unsigned number it is, not -1 Hz.
        {"CL_Maker_Pll_Reference", 0x14, {0xFF, 0xFF, 0xFF, 0xFF}, CellMode::Draw, 0, "", "4294.9672",
         {0xFF, 0xFF, 0xFF, 0xFF}},
        {"CL_Maker_Pll_Reference", 0x14, {0x01, 0x7D, 0x78, 0x40}, CellMode::Draw, 0, "", " 25.0000",
         {0x01, 0x7D, 0x78, 0x40}},
        {"CL_Maker_Pll_Reference", 0x14, {0xFF, 0xFF, 0xFF, 0xFF}, CellMode::SetText, 0, "12.8", " 12.8000",
         {0x00, 0xC3, 0x50, 0x00}},
        // Space opens the editor; neither Space nor Backspace steps 25 kHz.
        {"CL_Maker_Pll_Reference", 0x14, {0x01, 0x7D, 0x78, 0x40}, CellMode::Action, cellkey::kSpace, "",
         " 25.0000", {0x01, 0x7D, 0x78, 0x40}, CellResult::StartEdit},
        {"CL_Maker_IfFreq", 0x10, {0xFF, 0xF9, 0x22, 0x30}, CellMode::Draw, 0, "", " -0.4500",
         {0xFF, 0xF9, 0x22, 0x30}},
        {"CL_Maker_IfFreq", 0x10, {0xFF, 0xF9, 0x22, 0x30}, CellMode::Action, cellkey::kBackspace, "", " -0.4500",
         {0xFF, 0xF9, 0x22, 0x30}},
        {"CL_Maker_IfFreq", 0x10, {0, 0, 0, 0}, CellMode::SetText, 0, "-10.03", "-10.0250", {0xFF, 0x67, 0x07, 0xD8}},
        // No-tone times: hundredths shown with three digits.
        {"CL_2T_NotoneTimer", 0x17A50, {10}, CellMode::Draw, 0, "", "  0.100", {10}},
        {"CL_UTone_NotoneTimer", 0x16DD5, {30}, CellMode::Draw, 0, "", "  0.300", {30}},
        // Timers show three decimals, untrimmed, and reach 0 with or without an off state.
        {"CL_Comm_Tot_Timer", 0x1691C, {0}, CellMode::Draw, 0, "", "  0.000", {0}},
        {"CL_Comm_Tot_Timer", 0x1691C, {1}, CellMode::Action, cellkey::kBackspace, "", "  0.000", {0}},
        {"CL_Comm_InactiveTimer", 0x16922, {9}, CellMode::SetText, 0, "0", "  0.000", {0}},
        {"CL_Exp_RxExo_Delay", 0x16915, {250}, CellMode::Draw, 0, "", " 25.000", {250}},
        {"CL_Comm_AtResetTimer_A", 0x16920, {0}, CellMode::Action, cellkey::kSpace, "", "  1.000", {1}},
    };
    for (const Case& c : cases) {
        context.image.Fill(0x5A);
        for (std::size_t i = 0; i < c.bytes.size(); ++i) Set(c.address + static_cast<std::int32_t>(i), c.bytes[i]);
        cmcEeprom expected = context.image;
        for (std::size_t i = 0; i < c.after.size(); ++i)
            expected.SetByte(c.address + static_cast<std::int32_t>(i), c.after[i]);

        const cmcCellCapsule r = Run(c.id, c.mode, c.key, c.typed);
        EXPECT_EQ(r.displayText, c.shown) << c.id << " " << c.typed;
        EXPECT_EQ(lastResult, c.result) << c.id;
        EXPECT_TRUE(context.image == expected) << c.id << " " << c.typed;
    }
}

// Typed MSK delays are hundredths of a second in one byte: TAC has no zero, LetAck has.
TEST_F(SettingsCellsTest, TypedMskDelaysAreStoredInHundredths) {
    struct Case {
        const char* id;
        std::int32_t address;
        const char* typed;
        std::uint8_t stored;
    };
    for (const Case& c :
         {Case{"CL_Msk_TimingErr_TAC", 0x17D29, "0.50", 50}, Case{"CL_Msk_TimingErr_TAC", 0x17D29, "0", 1},
          Case{"CL_Msk_TimingErr_TAC", 0x17D29, "9", 255}, Case{"CL_Msk_TimingErr_LetAck", 0x17D39, "0", 0},
          Case{"CL_Msk_TimingErr_LetAck", 0x17D39, "1.2", 120}}) {
        Set(c.address - 1, 0x77), Set(c.address, 0x33), Set(c.address + 1, 0x77);
        cmcCellCapsule r = Run(c.id, CellMode::SetText, 0, c.typed);
        EXPECT_EQ(At(c.address), c.stored) << c.id << " " << c.typed;
        EXPECT_NE(r.changeFlags & kChangeImage, 0u) << c.id << " " << c.typed;
        EXPECT_EQ(At(c.address - 1), 0x77) << c.id;
        EXPECT_EQ(At(c.address + 1), 0x77) << c.id;
    }
}

// The user CTCSS tone is typed, so Space opens the editor instead of stepping through
// tenths of a hertz; Backspace still steps, and a typed tone is clamped to 60.0..300.0.
TEST_F(SettingsCellsTest, TheUserCtcssToneOpensItsEditorOnSpace) {
    Set(0x168D5, 0x77), Set(0x168D6, 0x03), Set(0x168D7, 0x75), Set(0x168D8, 0x77);  // 88.5 Hz
    cmcCellCapsule r = Run("CL_Exp_UserCtcss", CellMode::Action, cellkey::kSpace);
    EXPECT_EQ(lastResult, CellResult::StartEdit);
    EXPECT_EQ(r.changeFlags & kChangeImage, 0u);
    EXPECT_EQ(At(0x168D6), 0x03);
    EXPECT_EQ(At(0x168D7), 0x75);

    r = Run("CL_Exp_UserCtcss", CellMode::Action, cellkey::kBackspace);
    EXPECT_EQ(r.displayText, " 88.4");
    EXPECT_EQ(At(0x168D7), 0x74);

    struct Case {
        const char* typed;
        std::uint8_t high, low;
    };
    for (const Case& c : {Case{"123.4", 0x04, 0xD2}, Case{"20", 0x02, 0x58}, Case{"310", 0x0B, 0xB8}}) {
        Run("CL_Exp_UserCtcss", CellMode::SetText, 0, c.typed);
        EXPECT_EQ(At(0x168D6), c.high) << c.typed;
        EXPECT_EQ(At(0x168D7), c.low) << c.typed;
        EXPECT_EQ(At(0x168D5), 0x77);
        EXPECT_EQ(At(0x168D8), 0x77);
    }
}

// A typed time-out reset count is a whole number clamped to 0..15.
TEST_F(SettingsCellsTest, TheTimeOutResetCountIsClampedToFifteen) {
    for (const auto& [typed, stored] : {std::pair{"7", 7}, std::pair{"40", 15}, std::pair{"2.6", 3}}) {
        Run("CL_Comm_Tot_Reset", CellMode::SetText, 0, typed);
        EXPECT_EQ(At(0x1691E), stored) << typed;
    }
}

TEST_F(SettingsCellsTest, ADrawChangesNothing) {
    context.image.Fill(0xFF);
    const cmcEeprom before = context.image;
    for (const char* id :
         {"CL_SetM_BeepLev", "CL_Comm_CloneComment1", "CL_Comm_UserPassword", "CL_KDisp_Key_Conv_P0"}) {
        EXPECT_EQ(Run(id).changeFlags & kChangeImage, 0u) << id;
    }
    EXPECT_TRUE(context.image == before);
}

TEST_F(SettingsCellsTest, TheBeepLevelIsTheLowNibblePlusAHundredForBitSix) {
    Set(0x13FB2, 0x88);  // beep on, level 8
    EXPECT_EQ(Run("CL_SetM_BeepLev").displayText, "8");
    // The list goes on from 8 to 100 ("linked to volume"): bit 6 set, level 0, bit 7 kept.
    EXPECT_EQ(Run("CL_SetM_BeepLev", CellMode::Action, cellkey::kSpace).displayText, "Linked to volume");
    EXPECT_EQ(At(0x13FB2), 0xC0);
    EXPECT_EQ(Run("CL_SetM_BeepLev", CellMode::Action, cellkey::kBackspace).displayText, "8");
    EXPECT_EQ(At(0x13FB2), 0x88);
}

TEST_F(SettingsCellsTest, UserSetModeBitsCountFromTheHighBitOfTheFirstByte) {
    struct Case {
        const char* id;
        std::int32_t address;
        std::uint8_t bit;
    };
    for (const Case& c : {Case{"CL_USetM_Backlight", 0x168E0, 0x80}, Case{"CL_USetM_MicGain", 0x168E0, 0x01},
                          Case{"CL_USetM_VoxGain", 0x168E1, 0x80}, Case{"CL_USetM_SigMoni", 0x168E1, 0x04}}) {
        Set(0x168E0, 0);
        Set(0x168E1, 0);
        EXPECT_EQ(Run(c.id).displayText, "Fixed") << c.id;
        Run(c.id, CellMode::Action, cellkey::kSpace);
        EXPECT_EQ(At(c.address), c.bit) << c.id;
        EXPECT_EQ(At(c.address == 0x168E0 ? 0x168E1 : 0x168E0), 0) << c.id;
        EXPECT_EQ(Run(c.id).displayText, "User may change") << c.id;
    }
}

TEST_F(SettingsCellsTest, PasswordsAreSixPackedDigits) {
    Set(0x168D0, 0x12), Set(0x168D1, 0x34), Set(0x168D2, 0x56);
    Set(0x168D6, 0x77);  // the byte after the dealer pass code
    EXPECT_EQ(Run("CL_Comm_UserPassword").displayText, "123456");
    cmcCellCapsule r = Run("CL_Comm_DealerPasscode", CellMode::SetText, 0, "908172");
    EXPECT_EQ(r.displayText, "908172");
    EXPECT_NE(r.changeFlags & kChangeImage, 0u);
    EXPECT_EQ(At(0x168D3), 0x90);
    EXPECT_EQ(At(0x168D4), 0x81);
    EXPECT_EQ(At(0x168D5), 0x72);
    EXPECT_EQ(At(0x168D6), 0x77);
    EXPECT_EQ(At(0x168D2), 0x56) << "the user password is untouched";
}

TEST_F(SettingsCellsTest, CloneCommentsAreSixteenCharacters) {
    Set(0x16AA9, 'X');  // the first byte after the second comment
    Run("CL_Comm_CloneComment2", CellMode::SetText, 0, "Fleet 7");
    EXPECT_EQ(Run("CL_Comm_CloneComment2").displayText.substr(0, 7), "Fleet 7");
    EXPECT_EQ(At(0x16A99 + 15), ' ');
    EXPECT_EQ(At(0x16AA9), 'X');
}

TEST_F(SettingsCellsTest, AKeyWithAnOptionShowsItAndAsksForItAfterAPick) {
    // 0x31 keeps its option in bit 6 of the key-option byte.
    Set(0x16923 + 6, 0x31);  // key P0, conventional
    Set(0x16902, 0x40);
    EXPECT_EQ(Run("CL_KDisp_Key_Conv_P0").displayText, "Squelch /H");
    Set(0x16902, 0xBF);
    EXPECT_EQ(Run("CL_KDisp_Key_Conv_P0").displayText, "Squelch /L");

    // Picking 0x35 (option bit 7, set) stores it and opens the high/low list at High.
    cmcCellObj function;
    ParseCell(function, "{(%CT_Null.Flex0[53])}Beep", nullptr, nullptr);
    cmcCellCapsule r = Run("CL_KDisp_Key_Conv_P0", CellMode::Pick, 0, {}, &function);
    EXPECT_EQ(At(0x16923 + 6), 0x35);
    EXPECT_EQ(r.displayText, "Beep /H");
    ASSERT_EQ(sheet.opened.size(), 1u);
    EXPECT_EQ(sheet.opened[0].list, "GI_Sheet_Sel_KDisp_KeyOpt_HL");
    EXPECT_EQ(sheet.opened[0].kind, CellIdOf("FlexKeyOpt"));
    EXPECT_EQ(sheet.opened[0].value, 1);

    // Low from that list clears bit 7 alone.
    cmcCellObj low;
    ParseCell(low, "{(%CT_Null.FlexKeyOpt[0])}Low", nullptr, nullptr);
    r = Run("CL_KDisp_Key_Conv_P0", CellMode::Pick, 0, {}, &low);
    EXPECT_EQ(At(0x16902), 0x3F);
    EXPECT_NE(r.changeFlags & kChangeImage, 0u);
    EXPECT_EQ(r.displayText, "Beep /L");

    // A code without an option: no suffix, no second list.
    cmcCellObj scan;
    ParseCell(scan, "{(%CT_Null.Flex0[2])}Scan", nullptr, nullptr);
    r = Run("CL_KDisp_Key_Conv_P0", CellMode::Pick, 0, {}, &scan);
    EXPECT_EQ(r.displayText, "Scan");
    EXPECT_EQ(sheet.opened.size(), 1u);
    EXPECT_EQ(At(0x16902), 0x3F);
}

TEST_F(SettingsCellsTest, KeysOfABiisPmrModelUseTheirOwnList) {
    Set(0x16931, 0x40);  // the trunked right-up key: a code only that list has
    context.kind = 7;
    EXPECT_EQ(Run("CL_KDisp_Key_SmTr_RightUp").displayText, "Status");
    context.kind = 4;
    EXPECT_NE(Run("CL_KDisp_Key_SmTr_RightUp").displayText, "Status");
}

// A list that offers a value wider than the field (an overlay's mistake) must not spill into
// the neighbouring settings of the byte: nothing is stored and the stored value stays shown.
TEST(SettingsCellsFieldWidth, AValueTheFieldCannotHoldIsNotStored) {
    testsupport::ScopedOverlay overlay{{
        "#GI_Sheet_Sel_Comm_RS232C_Mode_Cells",
        "{(%CT_Null.Flex0[3])}Three",
        "{(%CT_Null.Flex0[4])}Four",
        "#GI_Sheet_Sel_SetM_BeepLev_Cells",
        "{(%CT_Null.Flex0[8])}8",
        "{(%CT_Null.Flex0[20])}20",
        "#",
    }};
    cmcFCache cache;
    ScopedFCache useCache{cache};
    testsupport::RecordingContext context;
    struct Case {
        const char* id;
        std::int32_t address;
        std::uint8_t byte;
        const char* shown;
    };
    for (const Case& c :
         {Case{"CL_Comm_RS232C_Mode", 0x168FC, 0x35, "Three"}, Case{"CL_SetM_BeepLev", 0x13FB2, 0x88, "8"}}) {
        context.image.SetByte(c.address, c.byte);
        const cmcEeprom before = context.image;
        cmcCellObj cell;
        ParseCell(cell, std::string("{(%CT_Null.") + c.id + ")}", nullptr, nullptr);
        cmcCellCapsule r;
        r.cell = &cell;
        r.key = cellkey::kSpace;
        ProcessCell(context, r);
        EXPECT_EQ(r.displayText, c.shown) << c.id;
        EXPECT_EQ(r.changeFlags & kChangeImage, 0u) << c.id;
        EXPECT_TRUE(context.image == before) << c.id;
    }
}

// --- The settings table against the memory map ------------------------------------------------

// How the test stores a field's largest and smallest value through its cell: a pick from
// its list, a typed number far beyond each end (the editor clamps it), a text, or digits.
enum class Store { Pick, Typed, Text, Digits };

// One row of the memory map's settings cells: the field's first byte and, from there on, the
// bits the field owns in each byte. Written out from docs/memory-map.md.
struct MapRow {
    const char* id;
    std::int32_t address;
    std::vector<std::uint8_t> bits;
    Store store;
    std::int32_t largest = -1;  // Pick: the value that sets every bit (default: all ones)
};

MapRow Bits(const char* id, std::int32_t address, std::uint8_t bits) { return {id, address, {bits}, Store::Pick}; }
MapRow Number(const char* id, std::int32_t address, int bytes = 1) {
    return {id, address, std::vector<std::uint8_t>(static_cast<std::size_t>(bytes), 0xFF), Store::Typed};
}
MapRow Text(const char* id, std::int32_t address, int bytes) {
    return {id, address, std::vector<std::uint8_t>(static_cast<std::size_t>(bytes), 0xFF), Store::Text};
}
MapRow Key(const char* id, std::int32_t address) { return {id, address, {0xFF}, Store::Pick}; }

const std::vector<MapRow>& MemoryMapRows() {
    static const std::vector<MapRow> rows = {
        // Set mode.
        Number("CL_SetM_SqlLev", 0x13FB0), Number("CL_SetM_LcdContrast", 0x13FB1),
        Bits("CL_SetM_BeepOn", 0x13FB2, 0x80), {"CL_SetM_BeepLev", 0x13FB2, {0x4F}, Store::Pick, 115},
        Bits("CL_SetM_AudioFilt", 0x13FB3, 0x03), Number("CL_SetM_AFMinLev", 0x13FB4),
        Bits("CL_SetM_MicGain", 0x13FB5, 0x0F), Bits("CL_SetM_VoxGain", 0x13FB6, 0x0F),
        Bits("CL_SetM_VoxDelay", 0x13FB6, 0xF0), Bits("CL_SetM_HornOut", 0x13FB7, 0x80),
        Bits("CL_SetM_BATVDisp", 0x13FB7, 0x40), Bits("CL_SetM_BERDisp", 0x13FB7, 0x20),
        Bits("CL_SetM_SigMoni", 0x13FB7, 0x10), Bits("CL_SetM_Backlight", 0x13FB8, 0xF0),
        Bits("CL_SetM_Backlight_HH", 0x13FB8, 0xF0),
        // Passwords, beep frequencies, user set-mode enables.
        {"CL_Comm_UserPassword", 0x168D0, {0xFF, 0xFF, 0xFF}, Store::Digits},
        {"CL_Comm_DealerPasscode", 0x168D3, {0xFF, 0xFF, 0xFF}, Store::Digits},
        Number("CL_Exp_BeepFreq_Low", 0x168DA, 2), Number("CL_Exp_BeepFreq_High", 0x168DC, 2),
        Bits("CL_USetM_Backlight", 0x168E0, 0x80), Bits("CL_USetM_LcdContrast", 0x168E0, 0x40),
        Bits("CL_USetM_BeepOn", 0x168E0, 0x20), Bits("CL_USetM_BeepLev", 0x168E0, 0x10),
        Bits("CL_USetM_SqlLev", 0x168E0, 0x08), Bits("CL_USetM_AfMinLev", 0x168E0, 0x04),
        Bits("CL_USetM_AudioFilt", 0x168E0, 0x02), Bits("CL_USetM_MicGain", 0x168E0, 0x01),
        Bits("CL_USetM_VoxGain", 0x168E1, 0x80), Bits("CL_USetM_VoxDelay", 0x168E1, 0x40),
        Bits("CL_USetM_HornOut", 0x168E1, 0x20), Bits("CL_USetM_BATVDisp", 0x168E1, 0x10),
        Bits("CL_USetM_BERDisp", 0x168E1, 0x08), Bits("CL_USetM_SigMoni", 0x168E1, 0x04),
        // Common settings.
        Bits("CL_Comm_RS232C_SPPED", 0x168FC, 0x0F), Bits("CL_Comm_RS232C_Mode", 0x168FC, 0x30),
        Bits("CL_Comm_Tot_ID_Out", 0x168FF, 0x20), Bits("CL_Comm_Tot_Dtmf_ID_Out", 0x168FF, 0x20),
        Bits("CL_Comm_Tot_Beep", 0x168FF, 0x10), Bits("CL_Comm_LockoutOverride", 0x168FF, 0x08),
        Bits("CL_Comm_PwrOnPassword", 0x16901, 0x20),
        // Keys and display.
        Bits("CL_KDisp_Tenkey_Select", 0x16903, 0x03), Bits("CL_KDisp_PwrSW", 0x16903, 0x0C),
        Bits("CL_KDisp_PwrSW_HH", 0x16903, 0x0C), Bits("CL_KDisp_LED_LP0", 0x16903, 0x30),
        Bits("CL_KDisp_LED_LP1", 0x16903, 0xC0), Bits("CL_KDisp_HangAct_Moni", 0x16904, 0x80),
        Bits("CL_KDisp_HangAct_Scan", 0x16904, 0x40), Bits("CL_KDisp_HangAct_PrioA", 0x16904, 0x20),
        Bits("CL_KDisp_AmpOnOff", 0x16904, 0x10), Bits("CL_KDisp_OpeningBeep", 0x16904, 0x08),
        Bits("CL_KDisp_PrioA_SwOn", 0x16904, 0x04), Bits("CL_KDisp_PrioA_ClearDown", 0x16904, 0x02),
        Bits("CL_KDisp_RfPoBatt", 0x16904, 0x01), Bits("CL_KDisp_RotarySel", 0x16905, 0x03),
        Bits("CL_KDisp_MrCode", 0x16905, 0x04), Bits("CL_KDisp_SmaKey", 0x16905, 0x08),
        Bits("CL_KDisp_DispLines", 0x16905, 0x10), Bits("CL_KDisp_RfPoSel", 0x16905, 0x20),
        Bits("CL_KDisp_LED_LP2", 0x16905, 0xC0), Number("CL_KDisp_ScrollTimer", 0x16906),
        Text("CL_KDisp_OpeningText", 0x16958, 12),
        // CTCSS and other options, scanning, the extended settings' bits and timers.
        Bits("CL_Comm_Ctcss_ToneBurst", 0x16907, 0x80), Bits("CL_Comm_Ctcss_ReverseBurst", 0x16907, 0x40),
        Bits("CL_Comm_Ctcss_RxAfFilt", 0x16907, 0x20), Bits("CL_Comm_Ctcss_ChMuteCont", 0x16907, 0x10),
        Bits("CL_Comm_Ctcss_Backup", 0x16907, 0x08), Bits("CL_Comm_Tactical", 0x16907, 0x04),
        Bits("CL_Comm_Wide", 0x16907, 0x02), Bits("CL_Comm_TRDataOut", 0x16907, 0x01),
        Bits("CL_ScanComm_PwrOnScan", 0x16908, 0x80), Bits("CL_ScanComm_AutoChCall_PmrOnly", 0x16908, 0x40),
        Bits("CL_ScanComm_BacklitatStopScan", 0x16908, 0x20), Bits("CL_Exp_Ignition", 0x16909, 0x80),
        Bits("CL_Exp_DimIgsw", 0x16909, 0x40), Bits("CL_Exp_RxExo_On", 0x16909, 0x20),
        Bits("CL_Exp_ToneMuteExPtt", 0x16909, 0x10), Number("CL_ScanComm_ScanTimer_Fast", 0x1690A),
        Number("CL_ScanComm_ScanTimer_Slow", 0x1690B), Number("CL_Comm_PwrSave_Timer1", 0x16910),
        Number("CL_Comm_PwrSave_Timer2", 0x16911), Number("CL_Exp_Emer_SwOnTimer", 0x16912),
        Number("CL_Exp_Emer_SwOffTimer", 0x16913), Number("CL_Exp_IgnitionTimer", 0x16914),
        Number("CL_Exp_RxExo_Delay", 0x16915), Number("CL_Exp_ExPttDelay", 0x16916),
        Number("CL_ScanComm_StopTimer", 0x16917), Number("CL_ScanComm_StopTimerB", 0x16918),
        Number("CL_ScanComm_ResumeTimer", 0x16919), Number("CL_ScanComm_TalkBackTimer", 0x1691A),
        Number("CL_Comm_Tot_Timer", 0x1691C), Number("CL_Comm_Tot_PenaltyTimer", 0x1691D),
        Number("CL_Comm_Tot_Reset", 0x1691E), Number("CL_Comm_LockoutPenaltyTimer", 0x1691F),
        Number("CL_Comm_AtResetTimer_A", 0x16920), Number("CL_Comm_AtResetTimer_B", 0x16921),
        Number("CL_Comm_InactiveTimer", 0x16922),
        // Key assignments: conventional from 0x16923, trunked from 0x16931.
        Key("CL_KDisp_Key_Conv_RightUp", 0x16923), Key("CL_KDisp_Key_Conv_RightDn", 0x16924),
        Key("CL_KDisp_Key_Conv_LeftUp", 0x16925), Key("CL_KDisp_Key_Conv_LeftDn", 0x16926),
        Key("CL_KDisp_Key_Conv_DialCw", 0x16927), Key("CL_KDisp_Key_Conv_DialCcw", 0x16928),
        Key("CL_KDisp_Key_Conv_P0", 0x16929), Key("CL_KDisp_Key_Conv_P1", 0x1692A),
        Key("CL_KDisp_Key_Conv_P2", 0x1692B), Key("CL_KDisp_Key_Conv_P3", 0x1692C),
        Key("CL_KDisp_Key_Conv_P4", 0x1692D), Key("CL_KDisp_Key_Conv_Opf0", 0x1692E),
        Key("CL_KDisp_Key_Conv_Opf1", 0x1692F), Key("CL_KDisp_Key_Conv_Opf2", 0x16930),
        Key("CL_KDisp_Key_SmTr_RightUp", 0x16931), Key("CL_KDisp_Key_SmTr_RightDn", 0x16932),
        Key("CL_KDisp_Key_SmTr_LeftUp", 0x16933), Key("CL_KDisp_Key_SmTr_LeftDn", 0x16934),
        Key("CL_KDisp_Key_SmTr_DialCw", 0x16935), Key("CL_KDisp_Key_SmTr_DialCcw", 0x16936),
        Key("CL_KDisp_Key_SmTr_P0", 0x16937), Key("CL_KDisp_Key_SmTr_P1", 0x16938),
        Key("CL_KDisp_Key_SmTr_P2", 0x16939), Key("CL_KDisp_Key_SmTr_P3", 0x1693A),
        Key("CL_KDisp_Key_SmTr_P4", 0x1693B), Key("CL_KDisp_Key_SmTr_Opf0", 0x1693C),
        Key("CL_KDisp_Key_SmTr_Opf1", 0x1693D), Key("CL_KDisp_Key_SmTr_Opf2", 0x1693E),
        // Emergency, scrambler, man-down.
        Bits("CL_Comm_SetModeAccess", 0x1693F, 0x80), Bits("CL_Comm_Scrm_SyncCapture", 0x1693F, 0x40),
        Bits("CL_Comm_ManDown_ON", 0x1693F, 0x20), Bits("CL_Comm_Scrm_Type", 0x1693F, 0x10),
        Bits("CL_Comm_EmerIn", 0x1693F, 0x03), Number("CL_Comm_EmerTim_On", 0x16940),
        Number("CL_Comm_EmerTim_Off", 0x16941), Number("CL_Comm_EmerTim_Start", 0x16942),
        Number("CL_Comm_EmerTim_Sairen", 0x16943), Number("CL_Comm_EmerTim_ReCycle", 0x16944),
        Number("CL_Comm_Scrm_GroupCode", 0x16945), Number("CL_Comm_Scrm_TStartTiming", 0x16946),
        Number("CL_Comm_ManDown_Timer", 0x16947), Number("CL_Comm_ManDown_TS1", 0x16948),
        Number("CL_Comm_ManDown_TS2", 0x16949), Number("CL_Comm_ManDown_TS3", 0x1694A),
        Number("CL_Comm_ManDown_Sairen", 0x1694B), Number("CL_Comm_ManDown_ReCycle", 0x16964),
        // Extended settings.
        Number("CL_Exp_UserCtcss", 0x168D6, 2), Bits("CL_Exp_DtcsInv_Tx", 0x168D8, 0x80),
        Bits("CL_Exp_DtcsInv_Rx", 0x168D8, 0x40), Bits("CL_Exp_RxAf_Filter", 0x168D8, 0x20),
        Bits("CL_Exp_ClShift", 0x168D8, 0x10), Bits("CL_Exp_BattTypeChange", 0x168D8, 0x08),
        Bits("CL_Exp_BattChangeMode", 0x168D8, 0x04), Bits("CL_Exp_Select_ExPttFtsw", 0x168D8, 0x01),
        Number("CL_Exp_Emer_StartRepeat", 0x168D9), Number("CL_Exp_PSaveStartTimer_1", 0x168DE),
        Number("CL_Exp_PSaveStartTimer_2", 0x168DF), Bits("CL_Exp_EpttFtsw_C", 0x168E2, 0x03),
        Bits("CL_Exp_EpttFtsw_S", 0x168E2, 0x0C), Text("CL_Comm_CloneComment1", 0x16A89, 16),
        Text("CL_Comm_CloneComment2", 0x16A99, 16),
        // MSK timing and configuration.
        Number("CL_Msk_TimingErr_NA", 0x17D22), Number("CL_Msk_TimingErr_ND", 0x17D23),
        Number("CL_Msk_TimingErr_NM", 0x17D24), Number("CL_Msk_TimingErr_NR", 0x17D25),
        Number("CL_Msk_TimingErr_N1", 0x17D26), Number("CL_Msk_TimingErr_N2", 0x17D27),
        Number("CL_Msk_TimingErr_K", 0x17D28), Number("CL_Msk_TimingErr_TAC", 0x17D29),
        Number("CL_Msk_TimingErr_TOF", 0x17D2A), Number("CL_Msk_TimingErr_TOI", 0x17D2B),
        Number("CL_Msk_TimingErr_TWF", 0x17D2C), Number("CL_Msk_TimingErr_TWI", 0x17D2D),
        Number("CL_Msk_TimingErr_TRV", 0x17D2E), Number("CL_Msk_TimingErr_TS1", 0x17D2F),
        Number("CL_Msk_TimingErr_TS2", 0x17D30), Number("CL_Msk_TimingErr_TS3", 0x17D31),
        Number("CL_Msk_TimingErr_TI", 0x17D32), Number("CL_Msk_TimingErr_TT", 0x17D33),
        Number("CL_Msk_TimingErr_dTT", 0x17D34), Number("CL_Msk_TimingErr_TC", 0x17D35),
        Number("CL_Msk_TimingErr_TF", 0x17D36), Number("CL_Msk_TimingErr_TV", 0x17D37),
        Number("CL_Msk_TimingErr_T3", 0x17D38), Number("CL_Msk_TimingErr_LetAck", 0x17D39),
        Number("CL_Msk_TimingErr_LetCall", 0x17D3A), Bits("CL_Msk_TimingErr_BusyCheck", 0x17D3B, 0x80),
        Bits("CL_Msk_Cfg_Status_Send_PrioA", 0x17D3B, 0x10), Bits("CL_Msk_Cfg_Status_Send_Base", 0x17D3B, 0x08),
        Bits("CL_Msk_Cfg_Status_Send_On", 0x17D3B, 0x04), Bits("CL_Msk_Cfg_Status_Send_Off", 0x17D3B, 0x02),
        Bits("CL_Msk_Cfg_Status_Send_Dim", 0x17D3B, 0x01), Bits("CL_Msk_Cfg_Enc_PttCall", 0x17D3C, 0x80),
        Bits("CL_Msk_Cfg_Enc_PreEmphasis", 0x17D3C, 0x40), Bits("CL_Msk_Cfg_Enc_SyncvWord", 0x17D3C, 0x20),
        Bits("CL_Msk_Cfg_Enc_PttSideTone", 0x17D3C, 0x10), Bits("CL_Msk_Cfg_Dec_MuteMskTone", 0x17D3C, 0x08),
        Bits("CL_Msk_Cfg_Dec_ANI_Disp", 0x17D3C, 0x04), Bits("CL_Msk_Cfg_Etc_PttEnableAtConnect", 0x17D3C, 0x02),
        Number("CL_Msk_Cfg_Dec_BeepRepeatTimer", 0x17D3D), Number("CL_Msk_Cfg_Dec_DurationTimer", 0x17D3E),
        Number("CL_Msk_Cfg_Dec_ANI_Disp_Timer", 0x17D3F), Bits("CL_Msk_Cfg_Gps_Enable", 0x13FC7, 0x80),
        Bits("CL_Msk_Cfg_Gps_Send_Base", 0x13FC7, 0x40), Bits("CL_Msk_Cfg_Gps_Auto", 0x13FC7, 0x20),
        Bits("CL_Msk_Cfg_Gps_TimeMarker", 0x13FC7, 0x10), Bits("CL_Msk_Cfg_Gps_Sentence", 0x13FC7, 0x03),
        Bits("CL_Msk_Cfg_Gps_Send_Call", 0x13FC8, 0x80), Bits("CL_Msk_Cfg_Gps_Send_Logoff", 0x13FC8, 0x40),
        Bits("CL_Msk_Cfg_Gps_Send_Status", 0x13FC8, 0x20), Bits("CL_Msk_Cfg_Gps_Send_Sdm", 0x13FC8, 0x10),
        Bits("CL_Msk_Cfg_Gps_Send_Ack", 0x13FC8, 0x08), Bits("CL_Msk_Cfg_Gps_Send_Emer", 0x13FC8, 0x04),
        Bits("CL_Msk_Cfg_Gps_Send_ManDown", 0x13FC8, 0x02), Number("CL_Msk_Cfg_Gps_IntervalTimer", 0x13FCB, 2),
        // Digital (P25) options.
        Bits("CL_Digi_Config_Grobal", 0x1943E, 0x80), Bits("CL_Digi_Config_Beep", 0x1943E, 0x40),
        Bits("CL_Digi_Config_BeepG", 0x1943E, 0x20), Bits("CL_Digi_Config_Emer_Beep", 0x1943E, 0x10),
        Bits("CL_Digi_Config_ID_Disp", 0x1943E, 0x08), Number("CL_Digi_Config_Emer_Tans", 0x19442),
        Number("CL_Digi_Config_SS_Wait", 0x19443), Number("CL_Digi_Config_FSSP_Wait", 0x19444),
        Number("CL_Digi_Config_T_ACK_Wait", 0x19445), Number("CL_Digi_Config_T_LONG_Wait", 0x19446),
        Number("CL_Digi_Config_T_SHORT_Wait", 0x19447), Text("CL_Digi_Config_Emer_Text", 0x19448, 12),
        Bits("CL_Digi_Ind_Op_Idmr", 0x19454, 0x80), Bits("CL_Digi_Ind_Op_Edit", 0x19454, 0x40),
        Bits("CL_Digi_Ind_Op_Disp_RecieveUId", 0x19454, 0x20), Number("CL_Digi_Ind_Op_Enc_Min", 0x19455),
        Number("CL_Digi_Ind_Op_Enc_Max", 0x19456), Number("CL_Digi_Grp_Op_Hang", 0x19457),
        Number("CL_Digi_Grp_Op_Pre_Len", 0x19458), Bits("CL_Digi_Grp_Op_Strapped", 0x19459, 0x80),
        Bits("CL_Digi_Grp_Op_Disp_Recieve", 0x19459, 0x40), Bits("CL_Digi_Grp_Op_Disp_RecieveUId", 0x19459, 0x20),
        Bits("CL_Digi_Grp_Op_Disp_Ptt", 0x19459, 0x10), {"CL_Digi_Grp_Op_Disp_Mode", 0x19459, {0x03}, Store::Typed},
        // Five-tone, two-tone and user-tone common settings.
        Number("CL_5TRx_LinkATimer", 0x178B5), Number("CL_5TRx_IdDecodeTimer", 0x178B6),
        Number("CL_5TRx_ExoTimer", 0x178B7), Number("CL_5TRx_BeepRepeatTimer", 0x178B8),
        Number("CL_5TRx_AutoTxTimer", 0x178B9), Number("CL_5TTx_LongToneTimer", 0x178BA),
        Number("CL_5TTx_LinkRTimer", 0x178BB), Number("CL_5TTx_Link1Timer", 0x178BC),
        Number("CL_5TTx_Link2Timer", 0x178BD), Number("CL_5TTx_LeadOutDelayTimer", 0x178BE),
        Number("CL_5TTx_AbcDecTimer", 0x178BF), Bits("CL_5TTx_DispDigit", 0x178C0, 0x80),
        Bits("CL_5TTx_PTTCallIna", 0x178C0, 0x40), Bits("CL_5TTx_DispDigit1", 0x178C1, 0xF0),
        Bits("CL_5TTx_DispDigit2", 0x178C1, 0x0F), Bits("CL_5TTx_DispDigit3", 0x178C2, 0xF0),
        Bits("CL_5TTx_DispDigit4", 0x178C2, 0x0F), Bits("CL_5TTx_DispDigit5", 0x178C3, 0xF0),
        Bits("CL_5TTx_DispDigit6", 0x178C3, 0x0F), Bits("CL_5TTx_DispDigit7", 0x178C4, 0xF0),
        Bits("CL_5TTx_DispDigit8", 0x178C4, 0x0F), Bits("CL_5TTx_DispDigit9", 0x178C5, 0xF0),
        Bits("CL_5TTx_DispDigit0", 0x178C5, 0x0F), Bits("CL_5TTx_SpTone_Group", 0x178C6, 0xF0),
        Bits("CL_5TTx_SpTone_Repeat", 0x178C6, 0x0F), Bits("CL_5TTx_SpTone_Link2", 0x178C7, 0xF0),
        Text("CL_2T_TxText", 0x178C8, 12), Number("CL_2T_NotoneTimer", 0x17A50),
        Number("CL_2T_GroupTimer", 0x17A51), Number("CL_2T_ExoTimer", 0x17A52),
        Number("CL_2T_BeepRepeatTimer", 0x17A53), Number("CL_2T_AutoTxTimer", 0x17A54),
        Number("CL_2T_1st_Period", 0x17A55), Number("CL_2T_2nd_Period", 0x17A56),
        Bits("CL_UTone_Auto", 0x16DD3, 0x80), Number("CL_UTone_TonePeriod", 0x16DD4),
        Number("CL_UTone_NotoneTimer", 0x16DD5), Number("CL_UTone_Length", 0x16DD6),
        // Factory settings in the EEPROM header.
        Bits("CL_Maker_Pll_Type", 0x000B, 0x03), Bits("CL_Maker_Dtcs_RxPolar", 0x000B, 0x20),
        Bits("CL_Maker_Dtcs_TxPolar", 0x000B, 0x40), Number("CL_Maker_IfFreq", 0x0010, 4),
        Number("CL_Maker_Pll_Reference", 0x0014, 4), Bits("CL_Maker_SqlDelay_Op", 0x0018, 0x80),
        Bits("CL_Maker_CtcssDec_PS", 0x0018, 0x40), Bits("CL_Maker_Digital_TxPolar", 0x0018, 0x20),
        Bits("CL_Maker_Digital_RxPolar", 0x0018, 0x10), Bits("CL_Maker_SetModeAccess", 0x0018, 0x08),
        Bits("CL_Maker_PdPol", 0x0018, 0x04), Bits("CL_Maker_ClShift", 0x0018, 0x02),
        Bits("CL_Maker_Dtcs_Decode", 0x0018, 0x01), Bits("CL_Maker_MchPitch", 0x0019, 0x03),
        Number("CL_Maker_SqlDelay_ResetTimer", 0x001A), Number("CL_Maker_Sql_SigDetTimer", 0x001B),
        Number("CL_Maker_Sql_NoiseDetTimer", 0x001C), Number("CL_Maker_CtcssTone_Burst", 0x001D),
        Number("CL_Maker_CtcssDec_Attack", 0x001E), Number("CL_Maker_CtcssDec_Release", 0x001F),
        Number("CL_Maker_PwrOffTimer", 0x0020), Number("CL_Maker_ON_Timer1", 0x0021),
        Number("CL_Maker_ON_Timer2", 0x0022), Number("CL_Maker_Pll_TxFastTimer", 0x0023),
        Number("CL_Maker_Pll_RxFastTimer", 0x0024), Number("CL_Maker_Pll_TxFastTimer2", 0x0025),
        Number("CL_Maker_Pll_RxFastTimer2", 0x0026), Number("CL_Maker_MuteTimer_Tx", 0x0027),
        Number("CL_Maker_MuteTimer_Rx", 0x0028), Number("CL_Maker_VcoControl", 0x0029, 2),
        Number("CL_Maker_VcoOutput", 0x002B),
    };
    return rows;
}

// For every row of the settings table, its largest and its smallest value stored through the
// cell, on an image of 0x00 bytes, of 0xFF bytes and of random bytes: each store changes
// bits of the field's own bytes only, and only those the map gives it (a field shifted into
// its neighbour's bits writes the neighbour), and the stores together reach every one of them.
TEST_F(SettingsCellsTest, EveryFieldStoresExactlyTheBitsTheMemoryMapGivesIt) {
    std::set<std::string> mapped;
    for (const MapRow& row : MemoryMapRows()) mapped.insert(row.id);
    std::set<std::string> table;
    for (const CellRow& row : SettingsCellRows()) table.insert(std::string(CellIdName(row.first)));
    EXPECT_EQ(table, mapped) << "every row of the settings table has its place in the map";

    cmcEeprom random(cmcEeprom::kImageSize);
    std::mt19937 bytes(20);
    for (std::int32_t a = 0; a < random.Size(); ++a) random.SetByte(a, static_cast<std::uint8_t>(bytes()));
    cmcEeprom zeros(cmcEeprom::kImageSize), ones(cmcEeprom::kImageSize);
    zeros.Fill(0x00);
    ones.Fill(0xFF);

    cmcCellObj picked;
    picked.key.id = CellIdOf("Flex0");
    for (const MapRow& row : MemoryMapRows()) {
        const auto width = static_cast<std::int32_t>(row.bits.size());
        // The two stores: the largest value, then the smallest.
        auto store = [&](bool largest) {
            switch (row.store) {
                case Store::Pick: {
                    const std::uint8_t bits = row.bits[0];
                    picked.key.index = row.largest >= 0 ? row.largest : bits >> std::countr_zero(bits);
                    if (!largest) picked.key.index = 0;
                    Run(row.id, CellMode::Pick, 0, {}, &picked);
                    break;
                }
                case Store::Typed: Run(row.id, CellMode::SetText, 0, largest ? "99999999" : "-9999999"); break;
                case Store::Text: Run(row.id, CellMode::SetText, 0, largest ? std::string(16, '~') : ""); break;
                case Store::Digits: Run(row.id, CellMode::SetText, 0, largest ? "999999" : "000000"); break;
            }
        };
        std::vector<std::uint8_t> reached(row.bits.size(), 0);
        for (const cmcEeprom* start : {&zeros, &ones, &random}) {
            for (const bool largest : {true, false}) {
                context.image = *start;
                store(largest);
                // Outside the field's bits the image is the one it started as.
                cmcEeprom expected = *start;
                for (std::int32_t i = 0; i < width; ++i) {
                    const std::int32_t a = row.address + i;
                    const std::uint8_t own = row.bits[static_cast<std::size_t>(i)];
                    expected.SetByte(a, static_cast<std::uint8_t>((start->GetByte(a) & ~own) | (At(a) & own)));
                    reached[static_cast<std::size_t>(i)] |= static_cast<std::uint8_t>(start->GetByte(a) ^ At(a));
                }
                if (!(context.image == expected)) {
                    for (std::int32_t a = 0; a < expected.Size(); ++a) {
                        if (At(a) == expected.GetByte(a)) continue;
                        ADD_FAILURE() << row.id << (largest ? " largest" : " smallest") << std::hex << ": byte 0x" << a
                                      << " changed from 0x" << int{start->GetByte(a)} << " to 0x" << int{At(a)};
                        break;
                    }
                }
            }
        }
        EXPECT_EQ(reached, row.bits) << row.id << ": the stores do not reach the field's bits";
    }
}

}  // namespace
