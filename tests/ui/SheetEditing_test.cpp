// Editing a channel bank in the real main window with the events a technician's keyboard,
// wheel and mouse send: the number pad's Enter, the wheel under an open editor, clicks and
// drags over a multiple selection, a right click on the editor, the focus leaving for the
// tree, and the menu bar opened while a cell is current. Each case checks what the image
// then holds (as the cell shows it), not only what the widget looks like.

#include "app/ControllerWorld.h"
#include "app/indMain.h"
#include "overlay/CellNames.h"
#include "overlay/Colours.h"
#include "platform/Beep.h"
#include "ui/TForm1.h"
#include "ui/TextSelectionDialog.h"
#include "ui/cuiGrid.h"

#include <QAbstractButton>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <string>

#include "QtTestApp.h"

namespace {

struct WithQtApp {
    WithQtApp() { EnsureQtTestApp(); }
};

struct BankEditing : ::testing::Test, WithQtApp, ControllerWorld {
    BankEditing() {
        form.resize(1024, 700);
        controller.BuildMainWindow(form);
        form.show();
        form.activateWindow();
        (void)QTest::qWaitForWindowActive(&form);
        // The demonstration radio: bank 0 holds twelve channels.
        EXPECT_EQ(controller.OpenFile(std::string(TRELVIX_BIN_DIR) + "/Demo_LMR_Mob.tdf"), FileCommand::Done);
        controller.OpenSheetRef("[St_ChBank]GI_Sheet_Mch_LMR_Mob,Bank 0");
        grid = form.grid();
        sheet = grid->sheet();
        grid->setFocus(Qt::MouseFocusReason);
    }
    ~BankEditing() override {
        // A popup a failing case left open would swallow the next case's events.
        while (QWidget* popup = QApplication::activePopupWidget()) popup->close();
        // The window lets go of the controller as it does when it closes: hiding it on the way
        // out moves the focus, and the grid must not reach a half-destroyed window then.
        controller.OnClose();
    }

    // The grid position of the first cell bound to `id` with `index`.
    SheetPos Find(CellId want, int index) const {
        for (int r = 0; r < sheet->RowCount(); ++r)
            for (int c = 0; c < sheet->ColCount(); ++c)
                if (sheet->CellAt(c, r).key.id == want && sheet->CellAt(c, r).key.index == index) return {c, r};
        return {};
    }
    // What the cell shows: the value routine's text of the image as it stands.
    std::string Shown(SheetPos at) const {
        const CellDrawing d = sheet->Describe(at.col, at.row, {0, 0, 200, 20});
        std::string text;
        for (const auto& line : d.lines) text += line.text;
        return text;
    }
    QPoint Centre(SheetPos at) const {
        const auto r = sheet->CellRect(at.col, at.row);
        return r ? QPoint((r->left + r->right) / 2, (r->top + r->bottom) / 2) : QPoint(-1, -1);
    }
    void Mouse(QEvent::Type type, SheetPos at, Qt::MouseButton button, Qt::MouseButtons held,
               Qt::KeyboardModifiers mods = Qt::NoModifier) {
        const QPoint p = Centre(at);
        QMouseEvent e(type, p, grid->viewport()->mapToGlobal(p), button, held, mods);
        QApplication::sendEvent(grid->viewport(), &e);
    }
    void Click(SheetPos at, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        Mouse(QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton, mods);
        Mouse(QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton, mods);
    }
    // Makes `at` current and types `text` into it as keys (the first key opens the editor).
    void TypeInto(SheetPos at, const QString& text, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        Click(at);
        for (QChar ch : text) {
            const int key = ch == QChar('.') ? int(Qt::Key_Period) : int(ch.toUpper().unicode());
            QTest::keyClick(QApplication::focusWidget(), static_cast<Qt::Key>(key), mods);
        }
    }
    // Types `text` into a name as a technician does: the first key opens the text
    // selection dialog on that character, the rest goes into its text box, and Return is OK.
    void TypeName(SheetPos at, const QString& text) {
        Click(at);
        QTest::keyClick(grid, static_cast<Qt::Key>(text.at(0).toUpper().unicode()),
                        text.at(0).isUpper() ? Qt::ShiftModifier : Qt::NoModifier);
        TextSelectionDialog* dialog = grid->textSelection();
        ASSERT_NE(dialog, nullptr);
        ASSERT_EQ(dialog->textBox()->text(), text.left(1));
        QTest::keyClicks(dialog->textBox(), text.mid(1));
        QTest::keyClick(dialog->textBox(), Qt::Key_Return);
        EXPECT_FALSE(dialog->isVisible());
        EXPECT_EQ(Shown(at), text.toStdString());
    }
    QMenu* TopMenu(const QString& caption) const {
        for (QAction* a : form.menuBar()->actions())
            if (a->text() == caption) return a->menu();
        return nullptr;
    }
    bool RowSelected(int row) const { return sheet->EntryAt(3, row).rowSelected; }

    indMain controller{settings, events};
    TForm1 form{controller};
    cuiGrid* grid = nullptr;
    cuiSheet* sheet = nullptr;
};

TEST_F(BankEditing, KeypadEnterClosesTheEditorAndCommitsNotTheEditMenusShortcut) {
    ASSERT_NE(sheet, nullptr);
    ASSERT_TRUE(sheet->HasFocus());
    // A name: the number pad's Enter is the text selection dialog's OK.
    const SheetPos name = Find(CellIdOf("CL_Mch_Text"), 0);
    Click(name);
    QTest::keyClick(grid, Qt::Key_K);
    TextSelectionDialog* dialog = grid->textSelection();
    ASSERT_NE(dialog, nullptr);
    QTest::keyClicks(dialog->textBox(), "penter");
    QTest::keyClick(dialog->textBox(), Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_FALSE(dialog->isVisible()) << "Enter closes the dialog";
    EXPECT_EQ(Shown(name), "kpenter");

    // A frequency typed on the number pad and closed with its Enter.
    const SheetPos freq = Find(CellIdOf("CL_Mch_FreqR"), 1);
    TypeInto(freq, "145.3", Qt::KeypadModifier);
    QTest::keyClick(grid->editor(), Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_FALSE(grid->editor()->isVisible());
    EXPECT_EQ(Shown(freq).rfind("145.3", 0), 0u) << Shown(freq);
}

// Typed and closed with Enter as a technician does: the cell keeps its frequency, the
// status bar says why, and the program beeps once; the reason stays while the user moves on.
TEST_F(BankEditing, ARefusedFrequencySaysWhyInTheStatusBarAndBeepsOnce) {
    ASSERT_NE(sheet, nullptr);
    platform::CountingBeeper beeper;
    platform::ScopedBeeper useBeeper(beeper);
    const SheetPos freq = Find(CellIdOf("CL_Mch_FreqR"), 1);
    const std::string before = Shown(freq);
    const cmcEeprom image = controller.CurrentImage();
    TypeInto(freq, "146.533");
    QTest::keyClick(grid->editor(), Qt::Key_Return);
    EXPECT_FALSE(grid->editor()->isVisible());
    EXPECT_EQ(Shown(freq), before);
    EXPECT_TRUE(controller.CurrentImage().Equals(image));
    const QString refused = form.statusText();
    EXPECT_TRUE(refused.startsWith("\"146.533\" was not taken")) << refused.toStdString();
    EXPECT_TRUE(refused.contains("146.532500") && refused.contains("146.534375")) << refused.toStdString();
    EXPECT_EQ(beeper.count, 1);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    EXPECT_EQ(form.statusText(), refused) << "moving on keeps the reason in view";

    // Out of range: the range is named.
    TypeInto(freq, "999");
    QTest::keyClick(grid->editor(), Qt::Key_Return);
    EXPECT_EQ(Shown(freq), before);
    EXPECT_TRUE(form.statusText().contains("799.997500")) << form.statusText().toStdString();
    EXPECT_EQ(beeper.count, 2);
    EXPECT_TRUE(form.modifiedMark()->text().isEmpty()) << "nothing changed";
}

TEST_F(BankEditing, TheWheelCommitsTheEditBeforeTheSheetMoves) {
    ASSERT_NE(sheet, nullptr);
    grid->resize(grid->width(), 160);  // a few rows, so that three notches scroll
    const SheetPos freq = Find(CellIdOf("CL_Mch_FreqR"), 1);
    const std::string before = Shown(freq);
    const int top = sheet->TopRow();
    TypeInto(freq, "145.3");
    ASSERT_TRUE(grid->editor()->isVisible());
    // Turned over the editor: the editor does not take the wheel, so it reaches the grid's
    // viewport under it (a synthetic event does not travel up by itself).
    const QPoint at = grid->editor()->geometry().center();
    QWheelEvent wheel(at, grid->viewport()->mapToGlobal(at), QPoint(), QPoint(0, -3 * 120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(grid->viewport(), &wheel);
    EXPECT_GT(sheet->TopRow(), top) << "the sheet scrolled";
    EXPECT_FALSE(grid->editor()->isVisible()) << "no editor over another channel";
    EXPECT_FALSE(sheet->EditorOpen());
    EXPECT_EQ(Shown(freq).rfind("145.3", 0), 0u) << "the edit reached its own channel";

    // Enter now acts on the current cell, not on a row out of view with an old text.
    const SheetPos other = Find(CellIdOf("CL_Mch_FreqR"), 6);
    const std::string sixth = Shown(other);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Enter, Qt::KeypadModifier);
    if (grid->editor()->isVisible()) QTest::keyClick(grid->editor(), Qt::Key_Escape);
    EXPECT_EQ(Shown(other), sixth);
    EXPECT_NE(Shown(freq), before);
}

TEST_F(BankEditing, APlainClickMovesTheAnchorAndADragSelectsFromThePressedRow) {
    ASSERT_NE(sheet, nullptr);
    const SheetPos row1 = Find(CellIdOf("CL_Mch_Text"), 0), row3 = Find(CellIdOf("CL_Mch_Text"), 2);
    const SheetPos row5 = Find(CellIdOf("CL_Mch_Text"), 4), row8 = Find(CellIdOf("CL_Mch_Text"), 7);
    Click(row1);
    Click(row5);
    EXPECT_EQ(sheet->Current(), row5);
    EXPECT_FALSE(sheet->SelectionActive()) << "two plain clicks select no range";
    for (int r = row1.row; r < row5.row; ++r) EXPECT_FALSE(RowSelected(r)) << r;

    Click(row8);
    Mouse(QEvent::MouseButtonPress, row3, Qt::LeftButton, Qt::LeftButton);
    Mouse(QEvent::MouseMove, row5, Qt::NoButton, Qt::LeftButton);
    Mouse(QEvent::MouseButtonRelease, row5, Qt::LeftButton, Qt::NoButton);
    for (int r = row3.row; r <= row5.row; ++r) EXPECT_TRUE(RowSelected(r)) << r;
    for (int r = row5.row + 1; r <= row8.row; ++r) EXPECT_FALSE(RowSelected(r)) << r;
    EXPECT_EQ(sheet->Anchor(), row3);

    Click(row8, Qt::ShiftModifier);
    for (int r = row3.row; r <= row8.row; ++r) EXPECT_TRUE(RowSelected(r)) << "Shift extends from the anchor " << r;
}

TEST_F(BankEditing, ARightClickOnTheEditorCommitsAndOpensTheSheetsPopup) {
    ASSERT_NE(sheet, nullptr);
    QStringList shown;
    grid->setPopupRunner([&](QMenu& menu, const QPoint&) {
        for (QAction* a : menu.actions()) shown << a->text();
        return nullptr;
    });
    // Should any other menu open, it closes again so that the case can end.
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [] {
        if (QWidget* popup = QApplication::activePopupWidget()) popup->close();
    });
    closer.start(50);
    const SheetPos freq = Find(CellIdOf("CL_Mch_FreqR"), 1);
    TypeInto(freq, "145.3");
    ASSERT_TRUE(grid->editor()->isVisible());
    const QPoint at(4, 4);
    QMouseEvent press(QEvent::MouseButtonPress, at, grid->editor()->mapToGlobal(at), Qt::RightButton,
                      Qt::RightButton, Qt::NoModifier);
    QApplication::sendEvent(grid->editor(), &press);
    QContextMenuEvent menu(QContextMenuEvent::Mouse, at, grid->editor()->mapToGlobal(at));
    QApplication::sendEvent(grid->editor(), &menu);
    EXPECT_EQ(shown.value(0), "Edit...") << "the sheet's popup, not the text menu";
    EXPECT_TRUE(shown.contains("Copy Rows")) << "a channel's popup offers the row commands";
    EXPECT_FALSE(grid->editor()->isVisible());
    EXPECT_EQ(Shown(freq).rfind("145.3", 0), 0u) << Shown(freq);
}

TEST_F(BankEditing, FocusLeavingThroughTheEditorFreesTheSheet) {
    ASSERT_NE(sheet, nullptr);
    const SheetPos name = Find(CellIdOf("CL_Mch_FreqR"), 2);
    TypeInto(name, "145.3");
    ASSERT_TRUE(grid->editor()->hasFocus());
    form.tree()->setFocus(Qt::MouseFocusReason);
    EXPECT_FALSE(grid->editor()->isVisible());
    EXPECT_EQ(Shown(name).rfind("145.3", 0), 0u) << "leaving the editor commits";
    EXPECT_FALSE(sheet->HasFocus());
    EXPECT_EQ(sheet->Describe(name.col, name.row, {0, 0, 80, 20}).background, ColourOf("clBtnFace"))
        << "the current cell is no longer drawn as focused";

    QTest::keyClick(form.tree(), Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_FALSE(sheet->EditorOpen()) << "the Edit item's Enter is not live in the tree";
    // Opened now, the Edit menu offers nothing that would act on the sheet.
    if (QMenu* edit = TopMenu("&Edit")) {
        QMetaObject::invokeMethod(edit, "aboutToShow", Qt::DirectConnection);
        for (QAction* a : edit->actions()) EXPECT_NE(a->text(), "Edit...") << "nothing to edit from the tree";
    }
    QTest::keyClick(form.tree(), Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_FALSE(sheet->EditorOpen());
}

TEST_F(BankEditing, EveryMenuOpensFromASheetByMouseAndByAltLetter) {
    ASSERT_NE(sheet, nullptr);
    Click(Find(CellIdOf("CL_Mch_Text"), 0));
    ASSERT_TRUE(sheet->HasFocus());
    QMenuBar* bar = form.menuBar();
    const QList<QAction*> tops = bar->actions();
    ASSERT_FALSE(tops.isEmpty());
    for (QAction* top : tops) {
        if (!top->menu() || !top->isVisible()) continue;
        const QString caption = top->text();
        SCOPED_TRACE(caption.toStdString());
        QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->actionGeometry(top).center());
        QApplication::processEvents();
        EXPECT_EQ(QApplication::activePopupWidget(), top->menu()) << "opened by mouse";
        EXPECT_TRUE(bar->actions().contains(top)) << "the menu bar was not rebuilt under the open menu";
        EXPECT_TRUE(sheet->HasFocus()) << "a menu over the grid is no loss of focus";
        while (QWidget* popup = QApplication::activePopupWidget()) popup->close();
        QApplication::processEvents();

        const int mnemonic = caption.indexOf('&');
        ASSERT_GE(mnemonic, 0);
        grid->setFocus(Qt::MouseFocusReason);
        const int letter = caption.at(mnemonic + 1).toUpper().unicode();
        QTest::keyClick(grid, static_cast<Qt::Key>(letter), Qt::AltModifier);
        QApplication::processEvents();
        EXPECT_EQ(QApplication::activePopupWidget(), top->menu()) << "opened by Alt+letter";
        EXPECT_TRUE(bar->actions().contains(top));
        while (QWidget* popup = QApplication::activePopupWidget()) popup->close();
        QApplication::processEvents();
    }
    QMenu* edit = TopMenu("&Edit");
    ASSERT_NE(edit, nullptr);
    QMetaObject::invokeMethod(edit, "aboutToShow", Qt::DirectConnection);
    QStringList items;
    for (QAction* a : edit->actions()) items << a->text();
    EXPECT_TRUE(items.contains("Edit...")) << items.join(",").toStdString();
}

TEST_F(BankEditing, TheEditMenuNamesTheStepToUndoAndCtrlZUndoesIt) {
    ASSERT_NE(sheet, nullptr);
    const SheetPos name = Find(CellIdOf("CL_Mch_Text"), 0);
    const std::string before = Shown(name);
    TypeName(name, "undo me");
    ASSERT_NE(Shown(name), before);
    const cmcEeprom edited = controller.CurrentImage();

    QMenu* edit = TopMenu("&Edit");
    ASSERT_NE(edit, nullptr);
    QAction* undo = edit->actions().value(0);
    ASSERT_NE(undo, nullptr);
    EXPECT_EQ(undo->text(), "&Undo Edit");
    EXPECT_TRUE(undo->isEnabled());
    QAction* redo = edit->actions().value(1);
    ASSERT_NE(redo, nullptr);
    EXPECT_FALSE(redo->isEnabled()) << "nothing to redo yet";
    EXPECT_EQ(redo->shortcuts().size(), 2) << "Ctrl+Y and Ctrl+Shift+Z";

    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Z, Qt::ControlModifier);
    sheet = grid->sheet();  // the step's sheet opened anew
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(Shown(Find(CellIdOf("CL_Mch_Text"), 0)), before);
    EXPECT_FALSE(controller.Modified());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_TRUE(controller.CurrentImage().Equals(edited)) << "Ctrl+Shift+Z redoes it";
}

// The text selection dialog from a channel name: Enter opens it on the name, a double click
// on a character of the table puts it at the caret (a character the keyboard may lack), and
// OK stores the radio's codes as a step the user can undo.
TEST_F(BankEditing, EnterOnANameOpensTheTextSelectionWhoseOkStoresTheCodes) {
    ASSERT_NE(sheet, nullptr);
    const SheetPos name = Find(CellIdOf("CL_Mch_Text"), 3);
    const std::string before = Shown(name);
    const cmcEeprom original = controller.CurrentImage();
    Click(name);
    QTest::keyClick(grid, Qt::Key_Return);
    TextSelectionDialog* dialog = grid->textSelection();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_TRUE(dialog->isModal());
    EXPECT_EQ(dialog->textBox()->text().toStdString(), before);
    EXPECT_TRUE(controller.CurrentImage().Equals(original)) << "opening it changes nothing";

    cuiGrid* table = dialog->table();
    cuiSheet* characters = table->sheet();
    ASSERT_NE(characters, nullptr);
    EXPECT_GE(table->viewport()->width(), characters->TotalWidth()) << "every column in view";
    EXPECT_LT(table->viewport()->height(), characters->TotalHeight()) << "a third of the rows, the rest scrolls";

    dialog->textBox()->clear();
    SheetPos tilde;
    for (int r = 0; r < characters->RowCount(); ++r)
        for (int c = 0; c < characters->ColCount(); ++c)
            if (characters->CellAt(c, r).key.index == '~') tilde = {c, r};
    characters->ScrollTo(0, tilde.row);
    const auto rect = characters->CellRect(tilde.col, tilde.row);
    ASSERT_TRUE(rect);
    const QPoint at((rect->left + rect->right) / 2, (rect->top + rect->bottom) / 2);
    QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseDClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    EXPECT_EQ(dialog->textBox()->text(), "~");
    QTest::keyClicks(dialog->textBox(), "Gate");
    QTest::mouseClick(dialog->findChild<QDialogButtonBox*>()->buttons().first(), Qt::LeftButton);
    EXPECT_FALSE(dialog->isVisible());

    EXPECT_EQ(Shown(name), "~Gate");
    const std::int32_t field = 0xFF80 + 30 * 3 + 14;
    const std::string codes = "~Gate";
    for (int i = 0; i < 5; ++i) EXPECT_EQ(controller.CurrentImage().GetByte(field + i), codes[i]) << i;
    EXPECT_FALSE(form.modifiedMark()->text().isEmpty()) << "an edit like any other";
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_TRUE(controller.CurrentImage().Equals(original)) << "and undone like one";

    // Cancel changes nothing.
    sheet = grid->sheet();
    Click(Find(CellIdOf("CL_Mch_Text"), 3));
    QTest::keyClick(grid, Qt::Key_X);
    dialog = grid->textSelection();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->textBox()->text(), "x");
    QTest::keyClick(dialog->textBox(), Qt::Key_Escape);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_TRUE(controller.CurrentImage().Equals(original));
}

}  // namespace
