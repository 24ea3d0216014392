// The debug windows in the real main window on the offscreen platform, opened from the
// Debug menu: the compare window after an edit, the EEPROM debug window's buttons, and the
// free debug window's lines and its end on closing.

#include "app/ControllerWorld.h"
#include "app/indMain.h"
#include "ui/CloneWindows.h"
#include "ui/DebugWindows.h"
#include "ui/TForm1.h"
#include "ui/cuiGrid.h"

#include <QApplication>
#include <QDialog>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include "QtTestApp.h"

namespace {

struct WithQtApp {
    WithQtApp() { EnsureQtTestApp(); }
};

class DebugWindowsUi : public ::testing::Test, protected WithQtApp, protected ControllerWorld {
protected:
    // The data directory is set before BuildMainWindow, and the wait for exposure lets later
    // geometry and mapToGlobal checks read placed, on-screen coordinates.
    DebugWindowsUi() {
        controller.SetDataDirectory(TRELVIX_BIN_DIR);
        form.resize(1024, 700);
        controller.BuildMainWindow(form);
        form.show();
        static_cast<void>(QTest::qWaitForWindowExposed(&form));
    }
    // OnClose runs in the destructor body, so it runs before the members form and controller are
    // destroyed.
    ~DebugWindowsUi() override { controller.OnClose(); }

    // Picks an item of the Debug menu as a click on it does.
    void Pick(const QString& caption) {
        // Only a top-level "&Debug" entry that has a menu is searched, and the first item whose
        // text matches is triggered. If none matches, ADD_FAILURE records a failure that does not
        // stop the test, and the test goes on.
        for (QAction* top : form.menuBar()->actions()) {
            if (top->text() != "&Debug" || !top->menu()) continue;
            for (QAction* item : top->menu()->actions()) {
                if (item->text() == caption) {
                    item->trigger();
                    return;
                }
            }
        }
        ADD_FAILURE() << "no Debug menu item " << caption.toStdString();
    }

    // What the compare window shows, read while it is open; it is then closed with Close.
    struct Shown {
        QString caption, text, close;
        bool closeIsDefault = false;
        QRect geometry;
    };
    // The zero-delay timer fires inside the modal loop that Pick's trigger starts. It reads the
    // dialog and clicks its first push button, which ends that loop so Pick returns. If no QDialog
    // is modal, the fields stay empty and no button is clicked.
    Shown Compare() {
        Shown shown;
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (!dialog) return;
            shown.caption = dialog->windowTitle();
            shown.geometry = dialog->geometry();
            if (auto* text = dialog->findChild<QPlainTextEdit*>()) shown.text = text->toPlainText();
            if (auto* close = dialog->findChild<QPushButton*>()) {
                shown.close = close->text();
                shown.closeIsDefault = close->isDefault();
                close->click();
            }
        });
        Pick("&Compare...");
        return shown;
    }

    // The controller is declared before the form because the form is built from it. The two are
    // destroyed in reverse order.
    indMain controller{settings, events};
    TForm1 form{controller};
};

TEST_F(DebugWindowsUi, TheCompareWindowListsAnEditOverTheSheetArea) {
    // The first Compare only records a comparison point holding 00 at 0x0123. The second then
    // lists that byte as going from 00 to 5A.
    controller.CurrentImage().SetByte(0x0123, 0x00);
    Compare();  // a comparison point
    controller.CurrentImage().SetByte(0x0123, 0x5A);
    const Shown first = Compare();
    EXPECT_EQ(first.caption, "Debug compare");
    EXPECT_EQ(first.text, "0123 : 00 -> 5A");
    EXPECT_EQ(first.close, "Close");
    EXPECT_TRUE(first.closeIsDefault);
    QWidget* area = form.grid()->parentWidget();
    // The dialog must cover exactly the global rectangle of the grid's parent widget.
    EXPECT_EQ(first.geometry, QRect(area->mapToGlobal(QPoint(0, 0)), area->size())) << "over the sheet area";
    EXPECT_EQ(Compare().text, "") << "the first compare moved the point";
}

TEST_F(DebugWindowsUi, TheEepromWindowsSetCompMakesTheNextCompareEmpty) {
    Pick("&EEPROM Window...");
    DebugWindows* windows = form.debugWindows();
    ASSERT_NE(windows, nullptr);
    SheetWindow* window = windows->eepromDebug();
    ASSERT_TRUE(window && window->isVisible());
    EXPECT_EQ(window->windowTitle(), "Trelvix");
    EXPECT_EQ(window->updateButton()->text(), "Set Comp");
    EXPECT_EQ(windows->redrawButton()->text(), "Redraw");
    EXPECT_EQ(window->closeButton()->text(), "OK");
    ASSERT_NE(window->grid()->sheet(), nullptr);

    events.Send(EvMsg::EepromDebugGoto, 0, 0x0045);
    EXPECT_EQ(window->grid()->sheet()->Current(), (SheetPos{13, 7}));

    cmcEeprom& image = controller.CurrentImage();
    // XOR with 0xFF makes the byte differ from whatever it held, so only Set Comp can make the
    // next compare empty.
    image.SetByte(0x0300, static_cast<std::uint8_t>(image.GetByte(0x0300) ^ 0xFF));
    window->updateButton()->click();
    time.clock.advance(20);
    EXPECT_EQ(Compare().text, "");

    // OK must hide the window, clear the controller's EEPROM debug pointer and detach the grid
    // from the sheet.
    window->closeButton()->click();
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(controller.EepromDebug(), nullptr);
    EXPECT_EQ(window->grid()->sheet(), nullptr) << "the window let go of the closed sheet";
}

TEST_F(DebugWindowsUi, TheFreeDebugWindowTakesLinesUntilItIsClosed) {
    Pick("&Free Debug Window...");
    QPointer<FreeDebugWindow> window = form.debugWindows()->freeDebug();
    ASSERT_TRUE(window && window->isVisible());
    EXPECT_EQ(window->windowTitle(), "Free Debug Window");
    const QRect main = form.geometry();
    // The height is 80% of the main window's height, but never under 100. With this form's height,
    // 700 gives 560.
    EXPECT_EQ(window->height(), std::max(100, main.height() * 8 / 10));
    // A tolerance of 1 absorbs integer rounding of the two centres.
    EXPECT_NEAR(window->geometry().center().x(), main.center().x(), 1) << "centred on the main window";
    EXPECT_NEAR(window->geometry().center().y(), main.center().y(), 1);

    events.SendText(EvMsg::DebugAppendLine, 0, 0, "first line");
    events.SendText(EvMsg::DebugAppendLine, 0, 0, "second line");
    EXPECT_EQ(window->text()->toPlainText(), "first line\nsecond line");

    window->close();
    // close only schedules deletion. Sending the posted DeferredDelete events runs it now, so the
    // QPointer turns null.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(window.isNull()) << "closing destroys it";
    EXPECT_EQ(controller.FreeDebug(), nullptr);
    // No window is left to take this line; the case passes only if the send returns without
    // crashing.
    events.SendText(EvMsg::DebugAppendLine, 0, 0, "to nobody");
}

}  // namespace
