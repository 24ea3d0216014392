// The name cells (channels, banks, repeater sites, scan lists, DTMF memories, MSK lists,
// digital identifiers) on images whose name bytes the grid cannot show: a name shows such a
// byte as a space, and only a commit may write the spaces back. Drawing changes nothing.

#include "support/CellTest.h"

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

}  // namespace
