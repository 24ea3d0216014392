// The opening graphic edited from its cell on the Keys and Display sheet, through the real
// controller: an accepted drawing is one step of the user's changes that Undo takes back
// and Redo does again byte for byte; a cancelled one is no step.

#include "ControllerWorld.h"
#include "FakeView.h"
#include "app/indMain.h"
#include "sheets/cuiSheet.h"
#include "values/KeyCodes.h"
#include "values/PatternEditor.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// The widget side of the sheet: its "dialog" draws a diagonal and answers as told.
struct DrawingView : cuiSheetView {
    bool accept = true;
    int opened = 0;
    void InvalidateCell(std::int32_t, std::int32_t) override {}
    void InvalidateAll() override {}
    void PositionChanged() override {}
    void EditorChanged() override {}
    bool EditPattern(PatternEditor& e) override {
        ++opened;
        for (int i = 0; i < 4; ++i) {
            const DotRect r = e.DotRectOf(i + 1, i + 1);
            e.Press(r.left, r.top, kPatternLeftButton);
            e.Release();
        }
        return accept;
    }
};

class PatternUndoTest : public ::testing::Test, protected ControllerWorld {
protected:
    PatternUndoTest() {
        controller.SetDataDirectory(std::string(TRELVIX_BIN_DIR));
        controller.BuildMainWindow(view);
        time.clock.advance(200);
    }
    // Opens the sheet, makes the graphic's cell current and presses Enter on it.
    void EditGraphic() {
        controller.OpenSheetRef("[St_Common]GI_Sheet_KDisp");
        ASSERT_TRUE(controller.Sheet());
        cuiSheet& sheet = *controller.Sheet()->grid;
        sheet.AttachView(&drawing);
        ASSERT_TRUE(sheet.ShowCell({CategoryOf("CT_CEdit"), CellIdOf("CL_CEdit"), 0}, 0, -1));
        sheet.KeyDown({0, cellkey::kEnter});
        sheet.AttachView(nullptr);
        time.clock.advance(30);
    }
    std::vector<std::uint8_t> Bytes() {
        std::vector<std::uint8_t> bytes;
        const cmcEeprom& image = controller.CurrentImage();
        for (std::int32_t a = 0; a < image.Size(); ++a) bytes.push_back(image.GetByte(a));
        return bytes;
    }

    indMain controller{settings, events};
    FakeView view;
    DrawingView drawing;
};

TEST_F(PatternUndoTest, AnAcceptedDrawingIsOneStepThatUndoAndRedoWalk) {
    const std::vector<std::uint8_t> before = Bytes();
    const std::size_t steps = controller.History().UndoCount();
    EditGraphic();
    ASSERT_EQ(drawing.opened, 1);
    const std::vector<std::uint8_t> after = Bytes();
    ASSERT_NE(after, before);
    EXPECT_EQ(controller.History().UndoCount(), steps + 1);
    EXPECT_TRUE(controller.Modified());
    // The dots drawn are the graphic now.
    const PatternLayout layout = PatternLayoutFor(controller.ModelKind(), controller.CurrentImage());
    const DotPlane dots = LoadPattern(controller.CurrentImage(), layout);
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(dots.At(i + 1, i + 1)) << i;

    ASSERT_TRUE(controller.Undo());
    EXPECT_EQ(Bytes(), before);
    ASSERT_TRUE(controller.Redo());
    EXPECT_EQ(Bytes(), after);
}

TEST_F(PatternUndoTest, ACancelledDrawingIsNoStep) {
    drawing.accept = false;
    const std::vector<std::uint8_t> before = Bytes();
    const std::size_t steps = controller.History().UndoCount();
    EditGraphic();
    EXPECT_EQ(drawing.opened, 1);
    EXPECT_EQ(Bytes(), before);
    EXPECT_EQ(controller.History().UndoCount(), steps);
    EXPECT_FALSE(controller.Modified());
}

}  // namespace
