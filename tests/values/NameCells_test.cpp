// The name cells (channels, banks, repeater sites, scan lists, DTMF memories, MSK lists,
// digital identifiers) on images whose name bytes the grid cannot show: a name shows such a
// byte as a space, and only a commit may write the spaces back. Drawing changes nothing.

#include "support/CellTest.h"
#include "values/KeyCodes.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <string>

namespace {

class NameCellsTest : public testsupport::CellTest {};

constexpr const char* kNameCells[] = {
    "CT_Mch.CL_Mch_Text[0]",
    "CT_BankOp.CL_Mch_BankText[0]",
    "CT_Rpt.CL_Rpt_Text[0]",
    "CT_Scan.CL_ScanList_Text[0]",
    "CT_DTMF.CL_Dtmf_Text[0]",
    "CT_MSK_CallList.CL_Msk_CallList_Text[0]",
    "CT_MSK_IdGroup.CL_Msk_IdGroup_Text[1]",
    "CT_DIG_Inv.CL_Digi_Ind_Id_Name[0]",
    "CT_DIG_Tg.CL_Digi_Grp_Id_Name[0]",
    "CT_MSK_Msg_Status.CL_Msk_Msg_Status_Text_Rx[0]",
    "CT_MSK_Msg_Status.CL_Msk_Msg_Status_Text_Tx[0]",
    "CT_2Tone_Code.CL_2T_Text[1]",
    "CT_RX_Code.CL_5TRx_Text[1]",
    "CT_TX_Code.CL_5TTx_Text[0]",
    "CT_Null.CL_KDisp_OpeningText",
    "CT_Null.CL_2T_TxText",
    "CT_DIG_Op.CL_Digi_Config_Emer_Text",
    "CT_Null.CL_Comm_CloneComment1",
    "CT_MSK_Msg_ShortTxt.CL_Msk_Msg_ShortTxtTxMsg_1[0]",
};

TEST_F(NameCellsTest, DrawingANameOfBytesTheGridCannotShowChangesNothing) {
    std::mt19937 random(7);
    for (const int fill : {0xFF, 0x07, 0x00, -1}) {
        for (const char* binding : kNameCells) {
            for (int kind : {1, 3, 4}) {
                SCOPED_TRACE(testing::Message() << binding << " fill " << fill << " kind " << kind);
                context.kind = kind;
                if (fill >= 0) {
                    context.image.Fill(static_cast<std::uint8_t>(fill));
                } else {
                    for (std::int32_t i = 0; i < context.image.Size(); ++i)
                        context.image.SetByte(i, static_cast<std::uint8_t>(random()));
                }
                const cmcEeprom before = context.image;
                const cmcCellCapsule r = Evaluate(binding);
                EXPECT_TRUE(context.image == before) << "drawing changed the image";
                EXPECT_EQ(r.changeFlags & kChangeRecord, 0u);
            }
        }
    }
}

TEST_F(NameCellsTest, ACommitWritesWhatWasTypedOverBytesTheGridCannotShow) {
    context.kind = 4;
    context.image.Fill(0xFF);
    Evaluate("CT_DTMF.CL_Dtmf_Text[0]", {.mode = CellMode::SetText, .text = "Depot"});
    EXPECT_EQ(Evaluate("CT_DTMF.CL_Dtmf_Text[0]").displayText, "Depot");
}

// A name keeps its fill (code 0 or spaces) through an edit of another cell of its record,
// and through an edit of its own; a name with a character the radio cannot show is refused
// and changes nothing.
TEST_F(NameCellsTest, ANameKeepsItsFillAndARefusedNameChangesNothing) {
    struct Case {
        const char* name;
        std::int32_t address, length;
        const char* other;  // another cell of the same record
        CellMode mode;
        std::int32_t key;
        const char* typed;
    };
    const Case cases[] = {
        {"CT_Mch.CL_Mch_Text[0]", 0xFF80 + 14, 12, "CT_Mch.CL_Mch_Nar[0]", CellMode::Action, cellkey::kSpace, ""},
        {"CT_Scan.CL_ScanList_Text[0]", 0x17499, 24, "CT_Scan.CL_ScanList_PwrSave[0]", CellMode::Action,
         cellkey::kSpace, ""},
        {"CT_DTMF.CL_Dtmf_Text[0]", 0x175CD, 24, "CT_DTMF.CL_Dtmf_Code[0]", CellMode::SetText, 0, "123"},
    };
    auto name = [&](const Case& c) {
        std::string bytes;
        for (std::int32_t i = 0; i < c.length; ++i) bytes += static_cast<char>(context.image.GetByte(c.address + i));
        return bytes;
    };
    for (const Case& c : cases) {
        for (const char fill : {'\0', ' '}) {
            SCOPED_TRACE(testing::Message() << c.name << (fill == 0 ? " zero-filled" : " space-filled"));
            context.image.Fill(0x00);
            Bytes(0xFF80, {0x08, 0xBB, 0xB7, 0xC0});  // channel 0 in use
            std::string stored = "AB";
            stored.resize(static_cast<std::size_t>(c.length), fill);
            for (std::int32_t i = 0; i < c.length; ++i)
                context.image.SetByte(c.address + i, static_cast<std::uint8_t>(stored[static_cast<std::size_t>(i)]));

            const cmcEeprom before = context.image;
            Evaluate(c.other, {.mode = c.mode, .key = c.key, .text = c.typed});
            EXPECT_FALSE(context.image == before) << "the other cell was edited";
            EXPECT_EQ(name(c), stored) << "the name kept every byte";

            Evaluate(c.name, {.mode = CellMode::SetText, .text = "CD"});
            stored.replace(0, 2, "CD");
            EXPECT_EQ(name(c), stored) << "an edit of the name keeps its fill";

            const cmcEeprom edited = context.image;
            const cmcCellCapsule refused = Evaluate(c.name, {.mode = CellMode::SetText, .text = "Caf\xC3\xA9"});
            ASSERT_TRUE(refused.refusal);
            EXPECT_EQ(refused.refusal->character, "\xC3\xA9");
            EXPECT_TRUE(context.image == edited) << "a refused name changes nothing";
            EXPECT_EQ(refused.changeFlags & (kChangeRecord | kChangeImage), 0u);
        }
    }
}

}  // namespace
