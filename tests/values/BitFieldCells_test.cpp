// The cells that edit a bit set open the bit-field editor on Enter, and what the editor
// applies is exactly what the cell's own key for that bit does: same bytes of the image,
// one step for the program. Opening, toggling in the editor, Cancel and closing the frame
// change no byte. Run on images whose bytes are all 0x00, all 0xFF and random.

#include "image/cmcEeprom.h"
#include "overlay/cmcFCache.h"
#include "overlay/cmcGTex.h"
#include "platform/doubles/VirtualScheduler.h"
#include "sheets/cuiBitFieldEditor.h"
#include "sheets/cuiSheet.h"
#include "support/OverlayFragment.h"
#include "support/SheetSupport.h"
#include "values/KeyCodes.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

using testsupport::OverlayFragment;
using testsupport::RecordingSite;
using testsupport::RecordingView;

constexpr CellId kFBits = CellIdOf("CL_FBits");
constexpr std::array<std::uint8_t, 4> kInUse = {0x08, 0xBB, 0xB7, 0xC0};  // channel 0's receive frequency

struct EditorView : RecordingView {
    cuiBitFieldEditor* shown = nullptr;
    bool ShowBitFieldEditor(cuiBitFieldEditor& editor) override {
        shown = &editor;
        return true;
    }
};

struct BitSetCell {
    std::string binding;
    int first, last;
    // The key of the cell that toggles bit `first + b - 1` (0: none).
    std::vector<char> keys;
};

const std::vector<BitSetCell> kCells = {
    {"CT_Mch.CL_Mch_Scan[0]", 0, 10, {'0', '1', '2', '3', '4', '5', '6', '7', '8', '9', 0}},
    {"CT_Mch.CL_Mch_Atr[0]", 1, 3, {'1', '2', '3'}},
    {"CT_Rpt.CL_Rpt_AreaBit[0]", 0, 0, {'0'}},
};

struct Image {
    std::string name;
    std::function<void(cmcEeprom&)> fill;
};

const std::vector<Image> kImages = {
    {"all 0x00", [](cmcEeprom& i) { i.Fill(0x00); }},
    {"all 0xFF", [](cmcEeprom& i) { i.Fill(0xFF); }},
    {"random", [](cmcEeprom& i) {
         std::mt19937 random(11);
         for (std::int32_t a = 0; a < i.Size(); ++a) i.Data()[a] = static_cast<std::uint8_t>(random());
     }},
};

class BitFieldCellsTest : public ::testing::Test {
protected:
    BitFieldCellsTest() { EXPECT_TRUE(AttachProductOverlay(product)); }

    // A sheet of the one cell, current, on the image `image` makes (channel 0 in use).
    void Build(const BitSetCell& cell, const Image& image) {
        image.fill(site.context.image);
        for (int i = 0; i < 4; ++i) site.context.image.SetByte(0xFF80 + i, kInUse[static_cast<std::size_t>(i)]);
        overlay = std::make_unique<OverlayFragment>(std::vector<std::string>{
            "#GI_Sheet_T_Style", "", "#GI_Sheet_T_BasicCell", "{H}", "#GI_Sheet_T_Cells",
            "{W}Bits|{S(%" + cell.binding + ")}", "#"});
        sheet = std::make_unique<cuiSheet>(site, overlay->store(), "GI_Sheet_T");
        sheet->AttachView(&view);
        sheet->Show();
        ASSERT_TRUE(sheet->SelectAt(1, 0));
        view.shown = nullptr;
    }
    cuiBitFieldEditor* OpenEditor() {
        sheet->Action(cellkey::kEnter);
        return view.shown;
    }
    std::string Shown() {
        std::string text;
        for (const auto& line : sheet->Describe(1, 0, {0, 0, 400, 20}).lines) text += line.text;
        return text;
    }
    static void Toggle(cuiBitFieldEditor& editor, std::int32_t b) {
        cuiSheet& s = editor.Sheet();
        for (std::int32_t row = 0; row < s.RowCount(); ++row)
            for (std::int32_t col = 0; col < s.ColCount(); ++col)
                if (s.CellAt(col, row).key.id == kFBits && s.CellAt(col, row).key.index == b) {
                    ASSERT_TRUE(s.SelectAt(col, row));
                    s.Action(cellkey::kSpace);
                    return;
                }
        FAIL() << "no cell for bit " << b;
    }

    platform::ScopedVirtualTime time;
    cmcGTex product;
    ScopedGTex useProduct{product};
    cmcFCache cache;
    ScopedFCache useCache{cache};
    RecordingSite site;
    EditorView view;
    std::unique_ptr<OverlayFragment> overlay;
    std::unique_ptr<cuiSheet> sheet;
};

TEST_F(BitFieldCellsTest, OkAppliesExactlyWhatTheCellsOwnKeyForThatBitDoes) {
    for (const Image& image : kImages) {
        for (const BitSetCell& cell : kCells) {
            for (int b = 1; b <= cell.last - cell.first + 1; ++b) {
                const char key = cell.keys[static_cast<std::size_t>(b - 1)];
                if (key == 0) continue;
                SCOPED_TRACE(image.name + ", " + cell.binding + ", bit " + std::to_string(cell.first + b - 1));
                Build(cell, image);
                const cmcEeprom untouched = site.context.image;
                const int beforeKey = site.context.refreshes;
                sheet->Action(key);
                const cmcEeprom byKey = site.context.image;
                const int keySteps = site.context.refreshes - beforeKey;
                ASSERT_NE(byKey, untouched);

                Build(cell, image);
                const int beforeEditor = site.context.refreshes;
                cuiBitFieldEditor* editor = OpenEditor();
                ASSERT_NE(editor, nullptr);
                Toggle(*editor, b);
                EXPECT_EQ(site.context.image, untouched);  // nothing before OK
                editor->Ok();
                EXPECT_EQ(site.context.image, byKey);
                EXPECT_EQ(site.context.refreshes - beforeEditor, keySteps);  // one step, as the key's
            }
        }
    }
}

TEST_F(BitFieldCellsTest, CancelAndTheFrameChangeNothingAndTheBitWithoutAKeyIsReached) {
    const BitSetCell& scan = kCells[0];
    for (const Image& image : kImages) {
        SCOPED_TRACE(image.name);
        Build(scan, image);
        const cmcEeprom untouched = site.context.image;
        cuiBitFieldEditor* editor = OpenEditor();
        ASSERT_NE(editor, nullptr);
        Toggle(*editor, 11);
        editor->Cancel();
        editor = OpenEditor();
        ASSERT_NE(editor, nullptr);
        Toggle(*editor, 1);
        editor->FrameClosed();
        EXPECT_EQ(site.context.image, untouched);

        // Bit 10 of the scan lists has no key of its own ('0' is bit 0): the editor reaches it.
        const std::string before = Shown();
        editor = OpenEditor();
        ASSERT_NE(editor, nullptr);
        Toggle(*editor, 11);
        editor->Ok();
        std::string expected = before;
        expected.back() = before.back() == '-' ? '0' : '-';
        EXPECT_EQ(Shown(), expected);
    }
}

}  // namespace
