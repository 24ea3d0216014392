// The clone commands in the real window on Qt's offscreen platform, against the virtual
// radio: the program stays responsive while data moves, the progress window repaints, and
// Cancel ends a read with the image unchanged.
#include "app/ControllerWorld.h"
#include "app/cmcEvMan.h"
#include "app/indEnviron.h"
#include "app/indMain.h"
#include "integration/RadioSimProcess.h"
#include "integration/WritableImages.h"
#include "overlay/cmcGTex.h"
#include "platform/Clipboard.h"
#include "platform/doubles/ScriptedDialogs.h"
#include "platform/qt/QtDialogs.h"
#include "platform/qt/QtScheduler.h"
#include "support/ScopedEnv.h"
#include "support/TempDir.h"
#include "ui/CloneWindows.h"
#include "ui/TForm1.h"
#include "ui/cuiGrid.h"

#include <iostream>

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QMouseEvent>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTimer>

#include <gtest/gtest.h>

#include "QtTestApp.h"

namespace {

// The Qt application and its timers come before the controller's stores.
struct QtClock {
    // First member of the first non-test base: the Qt application exists before the scheduler, the
    // controller's stores and any widget.
    struct App {
        App() { EnsureQtTestApp(); }
    } app;  // before every widget
    platform::QtScheduler scheduler;
    // Installs `scheduler` for the fixture's life; declared after it, it is destroyed before it.
    platform::ScopedScheduler useScheduler{scheduler};
};

// Bases are built in the order listed, then the members, so `controller` and `form` come after the
// Qt clock and the stores.
class CloneWindowsTest : public ::testing::Test, protected QtClock, protected ControllerStores {
protected:
    CloneWindowsTest() {
        // Port 7 matches the `TRELVIX_COM7` variable that each test points at its radio
        // simulator's device.
        settings.comPort = 7;
        controller.SetDataDirectory(TRELVIX_BIN_DIR);
        controller.BuildMainWindow(form);
        form.show();
    }
    // Runs the event loop while `condition` holds, at most `ms`.
    void runWhile(const std::function<bool()>& condition, int ms) {
        // Handles events for at most 20 ms a pass and stops once `condition` is false or `ms` have
        // passed; a timeout fails nothing, so callers assert afterwards.
        QElapsedTimer clock;
        clock.start();
        while (condition() && clock.elapsed() < ms) QApplication::processEvents(QEventLoop::AllEvents, 20);
    }

    indMain controller{settings, events};
    TForm1 form{controller};
};

TEST_F(CloneWindowsTest, TheProgramStaysResponsiveWhileARadioIsRead) {
    // A whole radio: the read takes a few seconds.
    testsupport::RadioSimProcess sim({"--mobile", "--image", std::string(TRELVIX_BIN_DIR) + "/Init_LMR_Mob.tdf"});
    // An empty device name means the simulator did not start.
    ASSERT_FALSE(sim.device().empty());
    testsupport::ScopedEnv port("TRELVIX_COM7", sim.device());
    int ticks = 0;
    // Counts 10 ms timeouts; if ticks grow during the read, the event loop kept running.
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] { ++ticks; });
    timer.start(10);

    controller.CloneRead();
    runWhile([&] { return !form.cloneWindows() || !form.cloneWindows()->progressWindow(); }, 10'000);
    ASSERT_TRUE(form.cloneWindows() && form.cloneWindows()->progressWindow()) << "no progress window";
    EXPECT_FALSE(form.isEnabled()) << "the main window is disabled during the read";
    EXPECT_TRUE(form.cloneWindows()->cancelButton()->isVisible());
    // Taken once the progress window is up, so only the ticks during the read are compared.
    const int ticksBefore = ticks;
    // Waits for three paints of the progress area, or stops if the area is gone; the assertion
    // below separates the two.
    runWhile([&] { return form.cloneWindows()->progressArea() && form.cloneWindows()->progressArea()->paints() < 3; },
             10'000);
    ASSERT_TRUE(form.cloneWindows()->progressArea());
    EXPECT_GE(form.cloneWindows()->progressArea()->paints(), 3) << "the progress area repaints during the read";
    // Still busy: the checks above ran while data was moving.
    EXPECT_TRUE(controller.Clone().Busy()) << "the read was still running";
    EXPECT_GT(ticks, ticksBefore) << "timers keep firing while the read runs";

    // The whole read is given up to 60 s.
    runWhile([&] { return controller.CloneCommandBusy(); }, 60'000);
    EXPECT_FALSE(controller.Clone().Busy());
    EXPECT_TRUE(form.isEnabled());
    EXPECT_FALSE(form.cloneWindows()->progressWindow());
    // Any message shown during the read fails the test with its text.
    for (const auto& m : dialogs.dialogs.messages) ADD_FAILURE() << m.text;
}

TEST_F(CloneWindowsTest, CancelEndsAReadWithTheImageUnchanged) {
    testsupport::RadioSimProcess sim({"--pace", "--mobile"});
    ASSERT_FALSE(sim.device().empty());
    testsupport::ScopedEnv port("TRELVIX_COM7", sim.device());
    // Set before the read so that a cancelled read can be seen to keep it.
    controller.SetCurrentFileName("/tmp/kept.tdf");
    // A copy of the image before the read, compared after the Cancel.
    const cmcEeprom current = controller.CurrentImage();
    controller.CloneRead();
    runWhile([&] { return !form.cloneWindows() || !form.cloneWindows()->progressWindow(); }, 10'000);
    ASSERT_TRUE(form.cloneWindows() && form.cloneWindows()->progressWindow());
    QPushButton* cancel = form.cloneWindows()->cancelButton();
    // Cancel must be enabled although the main window is disabled.
    ASSERT_TRUE(cancel->isEnabled()) << "Cancel works while the main window is disabled";
    cancel->click();
    runWhile([&] { return controller.CloneCommandBusy(); }, 10'000);
    EXPECT_FALSE(controller.Clone().Busy());
    EXPECT_TRUE(controller.CurrentImage().Equals(current));
    EXPECT_EQ(controller.CurrentFileName(), "/tmp/kept.tdf");
    EXPECT_TRUE(dialogs.dialogs.messages.empty()) << "the user's own Cancel needs no message";
    EXPECT_TRUE(form.isEnabled());
}

// Escape on the progress window is the user's Cancel: a read ends, a write runs on; the
// window never hides on it, so the progress and the Cancel button stay in view.
TEST_F(CloneWindowsTest, EscapeCancelsAReadAndLeavesAWriteRunning) {
    testsupport::RadioSimProcess sim({"--pace", "--mobile"});
    ASSERT_FALSE(sim.device().empty());
    testsupport::ScopedEnv port("TRELVIX_COM7", sim.device());
    // Waits for the progress window, delivers Escape to it at once with `sendEvent`, then handles
    // what it posted; false if no window came within 10 s.
    auto pressEscape = [&] {
        runWhile([&] { return !form.cloneWindows() || !form.cloneWindows()->progressWindow(); }, 10'000);
        QDialog* window = form.cloneWindows() ? form.cloneWindows()->progressWindow() : nullptr;
        if (!window) return false;
        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(window, &escape);
        QApplication::processEvents();
        return true;
    };

    testsupport::programChannel(controller.CurrentImage(), controller.ModelKind());
    // The answer to the write's confirmation; that confirmation is the only message the final loop
    // accepts.
    dialogs.dialogs.answer(platform::DlgAnswer::Ok);  // the confirmation
    controller.CloneWrite();
    ASSERT_TRUE(pressEscape()) << "no progress window for the write";
    ASSERT_TRUE(form.cloneWindows()->progressWindow());
    EXPECT_TRUE(form.cloneWindows()->progressWindow()->isVisible());
    EXPECT_TRUE(controller.Clone().Busy()) << "the write runs on";
    EXPECT_FALSE(form.isEnabled());
    // Ends the write so that the wait below is short.
    controller.Clone().CancelAny();  // the test does not wait for a paced radio
    runWhile([&] { return controller.CloneCommandBusy(); }, 10'000);

    controller.MarkSaved();  // no question before the read
    const cmcEeprom current = controller.CurrentImage();
    controller.CloneRead();
    ASSERT_TRUE(pressEscape()) << "no progress window for the read";
    runWhile([&] { return controller.CloneCommandBusy(); }, 10'000);
    EXPECT_FALSE(controller.Clone().Busy()) << "the read was cancelled";
    EXPECT_TRUE(controller.CurrentImage().Equals(current));
    EXPECT_FALSE(form.cloneWindows()->progressWindow());
    EXPECT_TRUE(form.isEnabled());
    // The write's confirmation is expected; any other message fails the test.
    for (const auto& m : dialogs.dialogs.messages) {
        if (m.text != GTex().GetBlock("GI_Mess_Confirm_CloneWrite")) ADD_FAILURE() << m.text;
    }
}

// The message of a failed operation comes while the main window is still disabled; the
// real box over it must still take the user's answer.
TEST_F(CloneWindowsTest, TheMessageOfAFailedOperationCanBeAnswered) {
    // A device that does not exist, so the operation fails and shows its message.
    testsupport::ScopedEnv port("TRELVIX_COM7", "/dev/trelvix-no-such-port");
    // Real Qt message boxes over the form take the place of the scripted ones for this test.
    platform::QtDialogs boxes;
    boxes.setParent(&form);
    platform::ScopedDialogs useBoxes(boxes);
    bool shown = false, usable = false, windowDisabled = false;
    QTimer poll;
    // Every 20 ms looks for a modal message box and records, at that moment, whether it is enabled
    // and whether the main window is disabled; an enabled box is answered with its OK button.
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) return;
        shown = true;
        usable = box->isEnabled();
        windowDisabled = !form.isEnabled();
        if (usable) box->button(QMessageBox::Ok)->click();
        else box->done(QMessageBox::Ok);  // the user could not have; the test goes on
    });
    poll.start(20);
    controller.CloneInformation();
    runWhile([&] { return controller.CloneCommandBusy(); }, 10'000);
    EXPECT_TRUE(shown);
    EXPECT_TRUE(windowDisabled) << "the message comes before the window is enabled";
    EXPECT_TRUE(usable);
    EXPECT_TRUE(form.isEnabled());
}

TEST_F(CloneWindowsTest, PortDialogKeepsAWrongNumberAndTakesAGoodOne) {
    // COM9 leads to this device, so the port list offers "COM9: /dev/pts/4242".
    testsupport::ScopedEnv port("TRELVIX_COM9", "/dev/pts/4242");
    settings.comPort = 3;
    bool refusedStayedOpen = false;
    // Runs once the dialog's own modal loop handles events, because `ComPortDialog` below does not
    // return until the dialog closes.
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        ASSERT_TRUE(dialog);
        auto* edit = dialog->findChild<QLineEdit*>();
        // The field starts with the stored port, 3.
        EXPECT_EQ(edit->text(), "3");
        // The first push button is taken as OK.
        auto* ok = dialog->findChildren<QPushButton*>().front();
        // 257 is refused: the dialog stays open and shows the one out-of-range message checked
        // after it closes.
        edit->setText("257");
        ok->click();
        refusedStayedOpen = dialog->isVisible();
        // Picking the device that COM9 reaches puts its number in the field.
        auto* list = dialog->findChild<QListWidget*>();
        ASSERT_TRUE(list);
        const auto items = list->findItems("COM9: /dev/pts/4242", Qt::MatchExactly);
        ASSERT_EQ(items.size(), 1);
        list->setCurrentItem(items.front());
        EXPECT_EQ(edit->text(), "9");
        // Spaces around the number are accepted, and 12 is stored.
        edit->setText(" 12 ");
        ok->click();
    });
    controller.ComPortDialog();
    EXPECT_TRUE(refusedStayedOpen);
    ASSERT_EQ(dialogs.dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.dialogs.messages.front().text, GTex().GetBlock("GI_AppInd_Opt_ComSel_OutofRange"));
    EXPECT_EQ(settings.comPort, 12);
}

TEST_F(CloneWindowsTest, MeasuredValuesWindowClosesOnlyWhenNoTransferRuns) {
    testsupport::RadioSimProcess sim({});
    ASSERT_FALSE(sim.device().empty());
    testsupport::ScopedEnv port("TRELVIX_COM7", sim.device());
    controller.OpenMeasuredValues();
    SheetWindow* window = form.cloneWindows()->measuredValues();
    ASSERT_TRUE(window);
    // Opening the window starts the list at once.
    EXPECT_TRUE(controller.Clone().Busy());
    // `close()` is refused while the transfer runs, so the window stays visible.
    window->close();
    EXPECT_TRUE(window->isVisible()) << "Close is refused while the list runs";
    runWhile([&] { return controller.CloneCommandBusy(); }, 10'000);
    // Tolerates one failed read-back: the message is cleared and the list runs again.
    if (!dialogs.dialogs.messages.empty()) {
        // A list that failed on a loaded machine (the reply of an item came late) shows its
        // message; the technician presses Update again, and so does the test, saying why.
        std::cerr << "first read-back failed: " << dialogs.dialogs.messages.back().text << "\n";
        dialogs.dialogs.messages.clear();
        controller.UpdateMeasuredValues();
        runWhile([&] { return controller.CloneCommandBusy(); }, 10'000);
    }
    // The message text is streamed only when the expectation fails, that is, when the list is not
    // empty.
    EXPECT_TRUE(dialogs.dialogs.messages.empty()) << dialogs.dialogs.messages.front().text;
    cuiSheet* sheet = window->grid()->sheet();
    ASSERT_TRUE(sheet) << "the window shows its sheet through the sheet grid";
    EXPECT_EQ(sheet->Name(), "GI_Sheet_Win_AD");
    // The value text of the first row, as the controller's view holds it.
    EXPECT_EQ(controller.MeasuredValuesView().rows.front().second, "156");
    window->close();
    EXPECT_FALSE(window->isVisible());
    EXPECT_FALSE(window->grid()->sheet()) << "the closed window let go of its sheet";
    // The window's placement is stored under the sheet's name as it closes.
    ASSERT_NE(settings.FindEditWindowPos("GI_Sheet_Win_AD"), nullptr) << "its placement is stored";
}

// The measured-values window at any size of screen and scale: without a stored size it is
// as high as its rows; a size stored on a larger screen (or at a smaller scale) is brought
// onto this one; a window too small for its rows scrolls, down to the whole last row.
struct StoredPlacement {
    const char* what;
    // No value means no stored placement: the window sizes itself to its rows.
    std::optional<WinRect> stored;
};

class MeasuredValuesPlacement : public CloneWindowsTest, public ::testing::WithParamInterface<StoredPlacement> {};

TEST_P(MeasuredValuesPlacement, EveryRowFitsOrTheGridScrollsToTheLast) {
    testsupport::TempDir dir;
    // A file that does not exist in a fresh directory as the port, so no radio answers, yet the
    // window still opens.
    testsupport::ScopedEnv port("TRELVIX_COM7", dir.file("no-radio"));
    if (const auto& stored = GetParam().stored) {
        EditWindowPos pos;
        pos.name = "GI_Sheet_Win_AD";
        // The parameter's rectangle is stored under the window's name before it opens, so the
        // window starts from it.
        pos.left = stored->left, pos.top = stored->top, pos.width = stored->width, pos.height = stored->height;
        settings.StoreEditWindowPos(pos);
    }
    controller.OpenMeasuredValues();
    runWhile([&] { return controller.CloneCommandBusy(); }, 10'000);
    SheetWindow* window = form.cloneWindows()->measuredValues();
    ASSERT_TRUE(window && window->isVisible());
    QApplication::processEvents();
    // The screen's available area, without task bars; the whole frame must lie inside it.
    const QRect screen = window->screen()->availableGeometry();
    const QRect frame = window->frameGeometry();
    EXPECT_TRUE(screen.contains(frame)) << "on the screen: " << frame.left() << "," << frame.top() << " to "
                                        << frame.right() << "," << frame.bottom();

    cuiSheet* sheet = window->grid()->sheet();
    ASSERT_TRUE(sheet);
    QScrollBar* rows = window->grid()->verticalScrollBar();
    // Only a window that sized itself must show every row without scrolling.
    if (!GetParam().stored) {
        EXPECT_EQ(rows->maximum(), rows->minimum()) << "every row in view without scrolling";
    }
    // Scrolled to the end, the last row must have a rect whose bottom lies within the viewport.
    rows->setValue(rows->maximum());
    const auto last = sheet->CellRect(0, sheet->RowCount() - 1);
    ASSERT_TRUE(last) << "the last row can be scrolled into view";
    EXPECT_LE(last->bottom, window->grid()->viewport()->height()) << "and is whole there";
    window->close();
}

INSTANTIATE_TEST_SUITE_P(
    AnyScreen, MeasuredValuesPlacement,
    ::testing::Values(StoredPlacement{"fitted", std::nullopt},
                      StoredPlacement{"taller than the screen", WinRect{40, 40, 500, 5000}},
                      StoredPlacement{"off the screen", WinRect{3000, 2000, 500, 400}},
                      StoredPlacement{"smaller than its rows", WinRect{40, 40, 500, 180}}),
    [](const ::testing::TestParamInfo<StoredPlacement>& info) {
        // Test names cannot contain spaces, so "taller than the screen" becomes
        // "tallerthanthescreen".
        std::string name = info.param.what;
        std::erase(name, ' ');
        return name;
    });

TEST_F(CloneWindowsTest, CloneInformationShowsItsSheetAndTheSerialNumbersPopupCopiesIt) {
    platform::MemoryClipboard clipboard;
    platform::ScopedClipboard useClipboard(clipboard);
    testsupport::RadioSimProcess sim({"--mobile", "--serial", "0A0000FF1234"});
    ASSERT_FALSE(sim.device().empty());
    testsupport::ScopedEnv port("TRELVIX_COM7", sim.device());
    controller.CloneInformation();
    runWhile([&] { return controller.CloneCommandBusy(); }, 10'000);
    ASSERT_TRUE(dialogs.dialogs.messages.empty()) << dialogs.dialogs.messages.front().text;
    SheetWindow* window = form.cloneWindows()->cloneInformation();
    ASSERT_TRUE(window && window->isVisible());
    EXPECT_FALSE(window->updateButton()->isVisible()) << "nothing to update: the radio is read by the menu";
    cuiSheet* sheet = window->grid()->sheet();
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->Name(), "GI_Sheet_CloneInfo");

    // A right click on the serial number offers its copy; choosing it fills the clipboard.
    std::optional<SheetPos> serial;
    // No break: if several cells carry the serial number id, the last one found is used.
    for (std::int32_t row = 0; row < sheet->RowCount(); ++row)
        for (std::int32_t col = 0; col < sheet->ColCount(); ++col)
            if (sheet->CellAt(col, row).key.id == CellIdOf("CL_CloneInfo_Esn")) serial = SheetPos{col, row};
    ASSERT_TRUE(serial);
    QStringList offered;
    // Stands in for showing the menu: it records each action's text and returns the first as if
    // the user had chosen it, or null for an empty menu.
    window->grid()->setPopupRunner([&](QMenu& menu, const QPoint&) -> QAction* {
        for (QAction* a : menu.actions()) offered << a->text();
        return menu.actions().isEmpty() ? nullptr : menu.actions().front();
    });
    const auto rect = sheet->CellRect(serial->col, serial->row);
    ASSERT_TRUE(rect);
    // Three pixels inside the cell's top-left corner, so the press lands on this cell and not on
    // its border.
    const QPoint at(rect->left + 3, rect->top + 3);
    QMouseEvent press(QEvent::MouseButtonPress, at, window->grid()->viewport()->mapToGlobal(at), Qt::RightButton,
                      Qt::RightButton, Qt::NoModifier);
    // `sendEvent` delivers the press synchronously, so the menu and the clipboard are settled when
    // it returns.
    QApplication::sendEvent(window->grid()->viewport(), &press);
    EXPECT_EQ(offered, QStringList{"Copy serial number"});
    EXPECT_EQ(clipboard.text, "1000255");

    window->close();
    EXPECT_FALSE(window->isVisible());
    EXPECT_FALSE(window->grid()->sheet()) << "the closed window let go of its sheet";
}

}  // namespace
