// Printing in the real program on the offscreen platform, which has no printer: Print
// shows the no-printer message and changes nothing, and Export PDF still writes the pages.

#include "platform/InstanceLock.h"
#include "platform/SettingsStore.h"
#include "platform/doubles/ScriptedDialogs.h"
#include "support/TempDir.h"
#include "ui/PrintWindows.h"
#include "ui/Startup.h"
#include "ui/TForm1.h"

#include <QAction>
#include <QPrintPreviewWidget>
#include <QPushButton>
#include <QTimer>
#include <QLabel>
#include <QMenu>
#include <QTest>

#include <gtest/gtest.h>

#include <filesystem>

#include "QtTestApp.h"

namespace {

// The search runs over every QAction under the form, ampersands included, and skips actions that
// open a submenu. It returns the first match, or nullptr.
QAction* MenuCommand(TForm1& form, const QString& caption) {
    for (QAction* a : form.findChildren<QAction*>())
        if (a->text() == caption && !a->menu()) return a;
    return nullptr;
}

TEST(PrintingWindowTest, WithoutAPrinterPrintSaysSoAndExportPdfStillWritesThePages) {
    EnsureQtTestApp();
    // The checks below depend on the no-printer path, so a machine with a printer skips the test.
    if (PrinterInstalled()) GTEST_SKIP() << "this machine has a printer";
    testsupport::TempDir dir;
    platform::SettingsTree store;
    platform::MemoryInstanceLock lock;
    StartupHooks hooks;
    // onShown runs the whole check inside RunTrelvix once the main window shows, using this
    // settings store and instance lock.
    hooks.settings = &store;
    hooks.lock = &lock;
    bool ran = false;
    hooks.onShown = [&](TForm1& form) {
        ran = true;
        // The destructor closes the form whenever the lambda leaves, including after a failed
        // ASSERT returns early, so RunTrelvix's loop ends.
        struct CloseAtEnd {
            TForm1& form;
            ~CloseAtEnd() { form.close(); }
        } closeAtEnd{form};
        // The scripted dialogs record each message in place of showing it, which lets the test
        // count and inspect them.
        platform::ScopedScriptedDialogs dialogs;
        QAction* printSheet = MenuCommand(form, "&Print Sheet...");
        QAction* printAll = MenuCommand(form, "Print A&ll Sheets...");
        QAction* exportPdf = MenuCommand(form, "Expor&t PDF...");
        ASSERT_TRUE(printSheet && printAll && exportPdf);
        QTest::qWait(200);  // the first tick opens the tree's sheet
        // The File menu opens: its items take their states.
        for (QMenu* menu : form.findChildren<QMenu*>()) emit menu->aboutToShow();
        ASSERT_TRUE(printSheet->isEnabled());
        const QString statusBefore = form.statusText();
        const QString markBefore = form.modifiedMark()->text();
        printSheet->trigger();
        printAll->trigger();
        // Print Sheet and Print All Sheets each report the missing printer once, giving exactly
        // two messages.
        ASSERT_EQ(dialogs.dialogs.messages.size(), 2u);
        EXPECT_NE(dialogs.dialogs.messages[0].text.find("No printer is installed."), std::string::npos);
        EXPECT_EQ(dialogs.dialogs.messages[0].icon, platform::DlgIcon::Error);
        EXPECT_TRUE(form.isEnabled());
        EXPECT_EQ(form.modifiedMark()->text(), markBefore) << "printing changed the image";
        EXPECT_EQ(form.statusText(), statusBefore);

        // Cancel in the progress window stops the job and still ends the document.
        const std::string cancelled = dir.file("cancelled.pdf");
        // The next save dialog is answered with this path.
        dialogs.dialogs.choosePath(cancelled);
        exportPdf->trigger();
        ASSERT_NE(form.printProgress(), nullptr);
        QTest::qWait(120);
        EXPECT_TRUE(form.printProgress()->cancelButton()->isEnabled());
        QTest::mouseClick(form.printProgress()->cancelButton(), Qt::LeftButton);
        // This waits up to 100 × 50 ms = 5 s for the job to give the window back.
        for (int i = 0; i < 100 && !form.isEnabled(); ++i) QTest::qWait(50);
        EXPECT_TRUE(form.isEnabled());
        EXPECT_TRUE(form.statusText().contains("cancelled")) << form.statusText().toStdString();
        // Even cancelled, the PDF is ended, so it holds more than 1000 bytes.
        EXPECT_GT(std::filesystem::file_size(cancelled), 1000u);

        const std::string pdf = dir.file("sheets.pdf");
        dialogs.dialogs.choosePath(pdf);
        exportPdf->trigger();
        EXPECT_FALSE(form.isEnabled()) << "the window waits for the job";
        EXPECT_NE(form.printProgress(), nullptr);
        // The full export is given up to 600 × 50 ms = 30 s.
        for (int i = 0; i < 600 && !form.isEnabled(); ++i) QTest::qWait(50);
        EXPECT_TRUE(form.isEnabled());
        EXPECT_EQ(form.printProgress(), nullptr);
        EXPECT_GT(std::filesystem::file_size(pdf), 10000u);
        EXPECT_EQ(form.modifiedMark()->text(), markBefore);
    };
    // RunTrelvix returns after CloseAtEnd closes the form. `ran` proves the hook was reached.
    RunTrelvix(*qApp, hooks);
    EXPECT_TRUE(ran);
}

TEST(PrintingWindowTest, PrintPreviewShowsThePagesOfEverySheet) {
    EnsureQtTestApp();
    platform::SettingsTree store;
    platform::MemoryInstanceLock lock;
    StartupHooks hooks;
    hooks.settings = &store;
    hooks.lock = &lock;
    int previewPages = -1;
    hooks.onShown = [&](TForm1& form) {
        struct CloseAtEnd {
            TForm1& form;
            ~CloseAtEnd() { form.close(); }
        } closeAtEnd{form};
        QTest::qWait(200);
        QAction* preview = MenuCommand(form, "Print Pre&view...");
        ASSERT_NE(preview, nullptr);
        // The preview is modal: it is read and closed from inside its own event loop.
        QTimer::singleShot(1500, [&] {
            if (QWidget* dialog = QApplication::activeModalWidget()) {
                if (auto* pages = dialog->findChild<QPrintPreviewWidget*>()) previewPages = pages->pageCount();
                dialog->close();
            }
        });
        preview->trigger();
        EXPECT_TRUE(form.isEnabled());
    };
    RunTrelvix(*qApp, hooks);
    // Every sheet's pages together must come to more than ten.
    EXPECT_GT(previewPages, 10);
}

}  // namespace
