// The bit-field editor on the controller's open sheet: what it applies is one step of the
// history with the modified mark, the program's commit request (before a save, New or a
// clone write) applies it, and the sheet going away cancels it.

#include "ControllerWorld.h"
#include "FakeView.h"
#include "app/EvMsg.h"
#include "app/indMain.h"
#include "sheets/cuiBitFieldEditor.h"
#include "sheets/cuiSheet.h"
#include "support/SheetSupport.h"
#include "values/KeyCodes.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The sheet SetUp opens; its first row under the fixed rows must hold a cell keyed kScan, or SetUp
// stops at its assertion.
constexpr const char* kBank0 = "[St_ChBank]GI_Sheet_Mch_LMR_Mob,Bank 0";
constexpr CellId kScan = CellIdOf("CL_Mch_Scan");
// Key id of the editor's bit cells; OpenAndToggleBit0 toggles the one with index 1, which the
// first test's XOR 1 shows is bit 0.
constexpr CellId kFBits = CellIdOf("CL_FBits");

// Keeps the editor that the sheet hands to its view and reports it as shown; the pointer is not
// owned and stays null until a cell opens an editor.
struct EditorView : testsupport::RecordingView {
    cuiBitFieldEditor* shown = nullptr;
    bool ShowBitFieldEditor(cuiBitFieldEditor& editor) override {
        shown = &editor;
        return true;
    }
};

class BitFieldEditorAppTest : public ::testing::Test, protected ControllerWorld {
protected:
    // The data directory is set before the main window is built, and the virtual clock then moves
    // on before any sheet opens.
    BitFieldEditorAppTest() {
        controller.SetDataDirectory(std::string(TRELVIX_BIN_DIR));
        controller.BuildMainWindow(view);
        time.clock.advance(200);
    }
    void SetUp() override {
        controller.OpenSheetRef(kBank0);
        cuiSheet& sheet = *controller.Sheet()->grid;
        // Attached so that the sheet's request to show the editor reaches editorView and is
        // recorded there.
        sheet.AttachView(&editorView);
        // The bank's first channel, in use, as a user brings it into use.
        row = sheet.FixedRows();
        // Typing '4' starts the cell editor on column 1 with a key press, as a user would, before
        // the text is replaced and committed.
        ASSERT_TRUE(sheet.SelectAt(1, row));
        sheet.KeyDown({0, '4'});
        sheet.SetEditorText("446.1");
        sheet.CommitEditor();
        time.clock.advance(30);
        // The last matching column wins; col stays -1 when no cell of the row is keyed kScan.
        for (std::int32_t c = 0; c < sheet.ColCount(); ++c)
            if (sheet.CellAt(c, row).key.id == kScan) col = c;
        ASSERT_GE(col, 0);
    }
    // Enter on the scan cell makes the sheet show the editor; Space on the bit cell changes only
    // the editor's own sheet and leaves the image unchanged.
    cuiBitFieldEditor& OpenAndToggleBit0() {
        cuiSheet& sheet = *controller.Sheet()->grid;
        EXPECT_TRUE(sheet.SelectAt(col, row));
        sheet.Action(cellkey::kEnter);
        EXPECT_NE(editorView.shown, nullptr);
        cuiBitFieldEditor& editor = *editorView.shown;
        cuiSheet& bits = editor.Sheet();
        for (std::int32_t r = 0; r < bits.RowCount(); ++r)
            for (std::int32_t c = 0; c < bits.ColCount(); ++c)
                if (bits.CellAt(c, r).key.id == kFBits && bits.CellAt(c, r).key.index == 1) {
                    bits.SelectAt(c, r);
                    bits.Action(cellkey::kSpace);
                }
        return editor;
    }
    // Reads the field from the current image, so it sees what was applied and never the editor's
    // pending bits; the record index is the scan cell's key index.
    std::uint32_t ScanBits() {
        RecordAccessor records(controller.CurrentImage());
        records.load(RecordKind(CategoryOf("CT_Mch"), controller.Cells().ModelKind()),
                     controller.Sheet()->grid->CellAt(col, row).key.index);
        return records.get(Fld::Mch_Scan);
    }

    indMain controller{settings, events};
    FakeView view;
    EditorView editorView;
    std::int32_t row = 0, col = -1;
};

TEST_F(BitFieldEditorAppTest, TheCommitRequestAppliesTheBitsAsOneStepThatUndoTakesBack) {
    const cmcEeprom before = controller.CurrentImage();
    const std::uint32_t scan = ScanBits();
    const std::size_t steps = controller.History().UndoCount();
    cuiBitFieldEditor& editor = OpenAndToggleBit0();
    EXPECT_EQ(controller.CurrentImage(), before);

    events.Send(EvMsg::CommitEdit);
    EXPECT_TRUE(editor.Closed());
    EXPECT_EQ(ScanBits(), scan ^ 1u);
    EXPECT_EQ(controller.History().UndoCount(), steps + 1);
    EXPECT_TRUE(controller.Modified());

    ASSERT_TRUE(controller.Undo());
    EXPECT_EQ(controller.CurrentImage(), before);
}

TEST_F(BitFieldEditorAppTest, ClosingTheSheetCancelsTheEditor) {
    const cmcEeprom before = controller.CurrentImage();
    const std::size_t steps = controller.History().UndoCount();
    cuiBitFieldEditor& editor = OpenAndToggleBit0();
    // Closing the sheet cancels the open editor, so a commit request sent afterwards changes
    // neither the image nor the history.
    controller.CloseSheet();
    EXPECT_TRUE(editor.Cancelled());
    EXPECT_TRUE(editor.Closed());
    events.Send(EvMsg::CommitEdit);
    EXPECT_EQ(controller.CurrentImage(), before);
    EXPECT_EQ(controller.History().UndoCount(), steps);
}

}  // namespace
