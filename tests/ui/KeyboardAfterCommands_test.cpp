// The keyboard in the real main window on the offscreen platform: after a read from the
// in-memory radio and when the live adjustment sheets open, the arrow keys still move in
// the tree; Escape closes every modal window of the program as its Cancel or Close. Keys
// go where the window system sends them: to the focus widget, or nowhere.

#include "app/ControllerWorld.h"
#include "app/indMain.h"
#include "comm/FakeRadio.h"
#include "platform/doubles/MemorySerial.h"
#include "platform/qt/QtDialogs.h"
#include "ui/CloneWindows.h"
#include "ui/TForm1.h"
#include "ui/cuiGrid.h"

#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <functional>

#include "QtTestApp.h"

namespace {

using testsupport::Bytes;

struct WithQtApp {
    WithQtApp() { EnsureQtTestApp(); }
};

Bytes ModelInformation() {
    Bytes b(125, 0x20);
    b[0] = 125;
    b[35] = 2;
    std::copy_n("FF7F", 4, b.begin() + 56);
    return b;
}

class KeyboardTest : public ::testing::Test, protected WithQtApp, protected ControllerWorld {
protected:
    KeyboardTest() {
        settings.comPort = 3;
        controller.SetDataDirectory(TRELVIX_BIN_DIR);
        radio.modelInfo = ModelInformation();
        radio.itemAnswer = [](const Bytes& f) {
            return testsupport::frameFromRadio(0xE8, {0x28, 0x97, 0x00, 0x00, f[8], f[9], f[10]});
        };
        form.resize(1024, 700);
        controller.BuildMainWindow(form);
        form.show();
        form.activateWindow();
        static_cast<void>(QTest::qWaitForWindowActive(&form));
        Settle();
        radio.image.WriteBlock(0, controller.CurrentImage().Data(), cmcEeprom::kEepromSize);
    }
    ~KeyboardTest() override { controller.OnClose(); }

    // Runs the controller's virtual time and the window's events until nothing moves.
    void Settle() {
        for (int settled = 0, ms = 0; settled < 6 && ms < 60'000; ms += 50) {
            time.clock.advance(50);
            QApplication::processEvents();
            settled = !controller.CloneCommandBusy() && events.queued() == 0 ? settled + 1 : 0;
        }
    }
    // Presses a key where the window system would deliver it; false when nothing has the focus.
    bool Press(Qt::Key key) {
        QWidget* focus = QApplication::focusWidget();
        if (!focus) return false;
        QTest::keyClick(focus, key);
        return true;
    }
    QTreeWidgetItem* Node(const QString& text) const {
        const auto found = form.tree()->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
        return found.isEmpty() ? nullptr : found.front();
    }
    // The arrow keys move the tree's current node, up and back down (no node here is the
    // first one).
    void ExpectArrowsMoveInTheTree() {
        ASSERT_EQ(QApplication::focusWidget(), form.tree());
        QTreeWidgetItem* at = form.tree()->currentItem();
        ASSERT_TRUE(Press(Qt::Key_Up));
        EXPECT_NE(form.tree()->currentItem(), at);
        ASSERT_TRUE(Press(Qt::Key_Down));
        EXPECT_EQ(form.tree()->currentItem(), at);
    }

    platform::ScopedMemorySerial serial;
    platform::MemoryLine& line = serial.ports.line("memory:COM3");
    testsupport::FakeRadio radio{line};
    indMain controller{settings, events};
    TForm1 form{controller};
};

TEST_F(KeyboardTest, TheArrowKeysMoveInTheTreeAfterARead) {
    form.tree()->setFocus();
    form.tree()->setCurrentItem(Node("Memory Channels"));
    Settle();
    controller.CloneRead();
    EXPECT_FALSE(form.isEnabled());
    Settle();
    ASSERT_TRUE(dialogs.dialogs.messages.empty()) << dialogs.dialogs.messages.front().text;
    ASSERT_TRUE(form.isEnabled());
    ExpectArrowsMoveInTheTree();
}

TEST_F(KeyboardTest, TheSheetKeepsTheKeyboardAfterAReadWhenItHadIt) {
    const auto banks = form.tree()->findItems("1:", Qt::MatchStartsWith | Qt::MatchRecursive);
    ASSERT_FALSE(banks.isEmpty());
    form.tree()->setCurrentItem(banks.front());  // a bank's sheet, whose cells take the keyboard
    Settle();
    form.grid()->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), form.grid());
    controller.CloneRead();
    Settle();
    ASSERT_TRUE(dialogs.dialogs.messages.empty()) << dialogs.dialogs.messages.front().text;
    ASSERT_TRUE(form.grid()->sheet()) << "the sheet reopened on the new image";
    EXPECT_EQ(QApplication::focusWidget(), form.grid())
        << (QApplication::focusWidget() ? QApplication::focusWidget()->metaObject()->className() : "none");
}

TEST_F(KeyboardTest, TheArrowKeysMoveInTheTreeWhenTheLiveSheetsOpen) {
    for (const char* node : {"Adjustment", "Two-Point Calibration"}) {
        SCOPED_TRACE(node);
        QTreeWidgetItem* item = Node(node);
        ASSERT_TRUE(item);
        if (item->parent()) item->parent()->setExpanded(true);
        form.tree()->setFocus();
        form.tree()->setCurrentItem(item);
        Settle();
        ASSERT_TRUE(form.grid()->sheet());
        ASSERT_TRUE(dialogs.dialogs.messages.empty()) << dialogs.dialogs.messages.front().text;
        ExpectArrowsMoveInTheTree();
        Settle();
    }
}

// Each modal window of the program, shown as the program shows it; Escape on whatever has
// the keyboard closes it.
TEST_F(KeyboardTest, EscapeClosesEveryModalWindow) {
    platform::QtDialogs boxes;
    boxes.setParent(&form);
    bool closed = false;
    // Presses Escape on the modal window once it is up, and notes whether it went.
    auto escapeWhenShown = [&] {
        closed = false;
        QTimer::singleShot(0, [&] {
            QWidget* modal = QApplication::activeModalWidget();
            ASSERT_TRUE(modal);
            // The window system gives the key to the modal window's focus widget.
            static_cast<void>(QTest::qWaitForWindowActive(modal));
            QWidget* focus = QApplication::focusWidget();
            if (!focus || focus->window() != modal) focus = modal->focusWidget() ? modal->focusWidget() : modal;
            QTest::keyClick(focus, Qt::Key_Escape);
            QApplication::processEvents();
            closed = !modal->isVisible();
            if (!closed) modal->close();  // the case goes on
        });
    };
    struct Window {
        const char* name;
        std::function<void()> show;
    };
    const Window modals[] = {
        {"OK box", [&] { boxes.message({"text", "caption", platform::DlgIcon::Error, platform::DlgButtons::Ok}); }},
        {"OK/Cancel box",
         [&] {
             EXPECT_EQ(boxes.message({"t", "c", platform::DlgIcon::Warning, platform::DlgButtons::OkCancel}),
                       platform::DlgAnswer::Cancel);
         }},
        {"Yes/No/Cancel box",
         [&] {
             EXPECT_EQ(boxes.message({"t", "c", platform::DlgIcon::Warning, platform::DlgButtons::YesNoCancel}),
                       platform::DlgAnswer::Cancel);
         }},
        {"open dialog", [&] { EXPECT_FALSE(boxes.openFile({})); }},
        {"save dialog", [&] { EXPECT_FALSE(boxes.saveFile({})); }},
        {"COM port dialog", [&] { controller.ComPortDialog(); }},
        {"debug compare", [&] { controller.RunDebugCompare(); }},
    };
    for (const Window& w : modals) {
        SCOPED_TRACE(w.name);
        escapeWhenShown();
        w.show();
        EXPECT_TRUE(closed);
    }
    EXPECT_EQ(settings.comPort, 3) << "Escape is Cancel: the port stays";
}

// The windows beside the main window that show a sheet close on Escape too, even with the
// keyboard in their sheet.
TEST_F(KeyboardTest, EscapeClosesTheRadioInformationAndTheMeasuredValues) {
    controller.CloneInformation();
    Settle();
    ASSERT_TRUE(dialogs.dialogs.messages.empty()) << dialogs.dialogs.messages.front().text;
    controller.OpenMeasuredValues();
    Settle();
    for (SheetWindow* window : {form.cloneWindows()->cloneInformation(), form.cloneWindows()->measuredValues()}) {
        ASSERT_TRUE(window && window->isVisible());
        window->activateWindow();
        static_cast<void>(QTest::qWaitForWindowActive(window));
        window->grid()->setFocus();
        QTest::keyClick(window->grid(), Qt::Key_Escape);
        EXPECT_FALSE(window->isVisible());
        EXPECT_FALSE(window->grid()->sheet()) << "closed as Close closes it";
    }
}

}  // namespace
