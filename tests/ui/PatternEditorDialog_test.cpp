// The opening graphic's dialog on the offscreen platform, opened by its cell through a
// sheet: dots drawn with the mouse (the left button sets, the right clears), OK, and the
// image holds the drawing; Cancel leaves it as it was. The toolbar comes from the overlay.

#include "overlay/cmcGTex.h"
#include "platform/doubles/ScriptedDialogs.h"
#include "support/CellTest.h"
#include "ui/PatternEditorDialog.h"
#include "values/KeyCodes.h"

#include <QAction>
#include <QApplication>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolBar>

#include <gtest/gtest.h>

#include <functional>

#include "QtTestApp.h"

namespace {

void Mouse(QWidget* to, QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons held) {
    QMouseEvent e(type, at, to->mapToGlobal(at), button, held, Qt::NoModifier);
    QApplication::sendEvent(to, &e);
}

QPoint Centre(const PatternEditor& e, int x, int y) {
    const DotRect r = e.DotRectOf(x, y);
    return {r.left + r.width / 2, r.top + r.height / 2};
}

// A sheet whose editor is the real dialog, run modally; `drive` acts on it once it shows.
struct DialogSheet : CellSheetServices {
    std::function<void(PatternEditorDialog&, PatternEditor&)> drive;
    void RedrawCells(RedrawFilter, std::int32_t) override {}
    void OpenEditor(const std::string&, std::int32_t, std::int32_t) override {}
    bool EditPattern(PatternEditor& editor) override {
        PatternEditorDialog dialog(editor, nullptr);
        QTimer::singleShot(0, &dialog, [&] { drive(dialog, editor); });
        return dialog.exec() == QDialog::Accepted;
    }
};

class PatternEditorDialogTest : public testsupport::CellTest {
protected:
    PatternEditorDialogTest() { EnsureQtTestApp(); }
    void Open() { Evaluate("CT_CEdit.CL_CEdit", {.mode = CellMode::Action, .key = cellkey::kEnter, .text = {}, .index = 0, .linked = nullptr, .picked = nullptr, .sheet = &sheet}); }
    DialogSheet sheet;
    platform::ScopedScriptedDialogs dialogs;
};

TEST_F(PatternEditorDialogTest, DotsDrawnWithTheMouseReachTheImageOnOk) {
    context.kind = 0;  // a handheld: 19 x 7
    const std::int32_t at = 0x16C29;  // entry 0's 21-byte string
    context.image.SetByte(at + 3, 0x40);  // column 1 of row 1, which the right button clears
    int paintedForOneDot = -1;
    sheet.drive = [&](PatternEditorDialog& d, PatternEditor& e) {
        EXPECT_EQ(d.windowTitle().toStdString(), GTex().GetLine("GI_AppInd_CharacterEditorCaption", 0));
        EXPECT_EQ(d.okButton()->width(), 84);
        EXPECT_EQ(d.cancelButton()->width(), 84);
        EXPECT_TRUE(d.okButton()->isDefault());
        // The tools are grouped with the pen down; Clear is a command.
        ASSERT_TRUE(d.item(kPatternItemClear) && d.item(kPatternItemPen) && d.item(kPatternItemRectangle) &&
                    d.item(kPatternItemShift));
        EXPECT_FALSE(d.item(kPatternItemClear)->isCheckable());
        EXPECT_TRUE(d.item(kPatternItemPen)->isChecked());
        EXPECT_FALSE(d.item(kPatternItemRectangle)->isChecked());
        EXPECT_EQ(d.area()->size(), QSize(e.AreaWidth(), e.AreaHeight()));

        QWidget* area = d.area();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&d));
        QTest::qWait(20);
        d.area()->resetPaintCount();
        // A stroke of the pen along row 0 from column 0 to 2.
        Mouse(area, QEvent::MouseButtonPress, Centre(e, 0, 0), Qt::LeftButton, Qt::LeftButton);
        QTest::qWait(20);
        paintedForOneDot = d.area()->paintedDots();
        Mouse(area, QEvent::MouseMove, Centre(e, 1, 0), Qt::NoButton, Qt::LeftButton);
        Mouse(area, QEvent::MouseMove, Centre(e, 2, 0), Qt::NoButton, Qt::LeftButton);
        Mouse(area, QEvent::MouseButtonRelease, Centre(e, 2, 0), Qt::LeftButton, Qt::NoButton);
        // The right button clears the stored dot.
        Mouse(area, QEvent::MouseButtonPress, Centre(e, 1, 1), Qt::RightButton, Qt::RightButton);
        Mouse(area, QEvent::MouseButtonRelease, Centre(e, 1, 1), Qt::RightButton, Qt::NoButton);
        // A rectangle in the lower right, chosen from the toolbar.
        d.item(kPatternItemRectangle)->trigger();
        EXPECT_FALSE(d.item(kPatternItemPen)->isChecked());
        Mouse(area, QEvent::MouseButtonPress, Centre(e, 17, 5), Qt::LeftButton, Qt::LeftButton);
        Mouse(area, QEvent::MouseMove, Centre(e, 18, 6), Qt::NoButton, Qt::LeftButton);
        Mouse(area, QEvent::MouseButtonRelease, Centre(e, 18, 6), Qt::LeftButton, Qt::NoButton);
        d.okButton()->click();
    };
    Open();
    EXPECT_EQ(paintedForOneDot, 1) << "a press repaints its dot, not the grid";
    const std::vector<std::uint8_t> expected = {0xE0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                                0, 0, 0x60, 0, 0, 0x60};
    for (int i = 0; i < 21; ++i) EXPECT_EQ(context.image.GetByte(at + i), expected[static_cast<std::size_t>(i)]) << i;
}

TEST_F(PatternEditorDialogTest, CancelAndAClearAnsweredCancelKeepTheImage) {
    context.kind = 4;
    context.image.SetByte(kPatternShapeByte, 0x04);
    const std::int32_t at = 0x16AA9;  // entry 0's 24-byte string
    context.image.SetByte(at, 0x81);
    sheet.drive = [&](PatternEditorDialog& d, PatternEditor& e) {
        dialogs.dialogs.answer(platform::DlgAnswer::Cancel);
        d.item(kPatternItemClear)->trigger();
        EXPECT_EQ(e.ShownPlane().Count(), 2);
        Mouse(d.area(), QEvent::MouseButtonPress, Centre(e, 3, 3), Qt::LeftButton, Qt::LeftButton);
        Mouse(d.area(), QEvent::MouseButtonRelease, Centre(e, 3, 3), Qt::LeftButton, Qt::NoButton);
        d.cancelButton()->click();
    };
    Open();
    EXPECT_EQ(dialogs.dialogs.messages.size(), 1u);
    EXPECT_EQ(context.image.GetByte(at), 0x81);
    EXPECT_EQ(context.image.GetByte(at + 3), 0x00);
}

}  // namespace
