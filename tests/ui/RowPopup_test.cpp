// The row commands in the window: a right click on a bank sheet's row opens its popup with
// the row items enabled and disabled for that row, choosing an item runs it, and the Edit
// menu offers the same items in the same states. With TRELVIX_SHOT_DIR set, the open popup
// is also saved as a picture (the docs show it).

#include "app/ControllerWorld.h"
#include "app/indMain.h"
#include "image/RecordAccessor.h"
#include "ui/TForm1.h"
#include "ui/cuiGrid.h"
#include "values/RecordClipboard.h"

#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>

#include "QtTestApp.h"

namespace {

struct WithQtApp {
    WithQtApp() { EnsureQtTestApp(); }
};

struct RowPopup : ::testing::Test, WithQtApp, ControllerWorld {
    RowPopup() {
        RowClipboard().Clear();
        form.resize(1024, 600);
        controller.BuildMainWindow(form);
        // Bank 0 holds four channels in use.
        cmcEeprom image = controller.CurrentImage();
        RecordAccessor records(image);
        records.setBankCount(0, 4);
        const char* names[] = {"CALLING", "SIMPLEX", "DISPATCH", "TAC 1"};
        for (int n = 0; n < 4; ++n) {
            records.load(1, n);
            records.set(Fld::Mch_FreqR, 146'520'000u + 25'000u * static_cast<std::uint32_t>(n));
            records.set(Fld::Mch_FreqT, 146'520'000u + 25'000u * static_cast<std::uint32_t>(n));
            records.name = std::string(names[n]) + std::string(12 - std::string(names[n]).size(), ' ');
            records.status |= RecordAccessor::kStatusValid;
            records.store(1, n);
        }
        // These channels are the image as opened: the history and the saved state start here.
        controller.InitialImage().Assign(image);
        static_cast<void>(controller.New());
        form.show();
        form.activateWindow();
        (void)QTest::qWaitForWindowActive(&form);
        controller.OpenSheetRef("[St_ChBank]GI_Sheet_Mch_LMR_Mob,Bank 0");
    }
    ~RowPopup() override { controller.OnClose(); }

    // Right-clicks the name of sheet row `row` and answers the popup with `choose` (none:
    // closes it). Returns each item's caption and whether it was enabled.
    std::map<std::string, bool> RightClick(std::int32_t row, const QString& choose = {}, const char* shot = nullptr) {
        cuiGrid* grid = form.grid();
        std::map<std::string, bool> items;
        grid->setPopupRunner([&](QMenu& menu, const QPoint& global) -> QAction* {
            QAction* chosen = nullptr;
            for (QAction* a : menu.actions()) {
                if (a->isSeparator()) continue;
                items[a->text().toStdString()] = a->isEnabled();
                if (a->text() == choose) chosen = a;
            }
            if (shot) SaveShot(menu, global, shot);
            return chosen;
        });
        const auto rect = grid->sheet()->CellRect(3, row);
        if (!rect) return items;
        const QPoint at(rect->left + 3, rect->top + 3);
        for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
            QMouseEvent e(type, at, grid->viewport()->mapToGlobal(at), Qt::RightButton,
                          type == QEvent::MouseButtonPress ? Qt::RightButton : Qt::NoButton, Qt::NoModifier);
            QApplication::sendEvent(grid->viewport(), &e);
        }
        return items;
    }

    // The window with the popup drawn where it opened.
    void SaveShot(QMenu& menu, const QPoint& global, const char* name) {
        const char* dir = std::getenv("TRELVIX_SHOT_DIR");
        if (!dir) return;
        QPixmap shot = form.grab();
        menu.adjustSize();
        QPainter painter(&shot);
        painter.drawPixmap(form.mapFromGlobal(global), menu.grab());
        painter.end();
        shot.save(QString(dir) + "/" + name);
    }

    std::map<std::string, bool> EditMenu() {
        QMenu* edit = nullptr;
        for (QAction* a : form.menuBar()->actions())
            if (a->text() == "&Edit") edit = a->menu();
        std::map<std::string, bool> items;
        if (!edit) return items;
        QMetaObject::invokeMethod(edit, "aboutToShow", Qt::DirectConnection);
        for (QAction* a : edit->actions())
            if (!a->isSeparator()) items[a->text().toStdString()] = a->isEnabled();
        return items;
    }

    indMain controller{settings, events};
    TForm1 form{controller};
};

TEST_F(RowPopup, TheItemsFollowTheRowAndTheEditMenuMirrorsThem) {
    ASSERT_NE(form.grid()->sheet(), nullptr);
    using Items = std::map<std::string, bool>;
    const Items first = RightClick(1);  // channel 1, the bank's first
    EXPECT_EQ(first, (Items{{"Edit...", true},
                            {"Copy Rows", true},
                            {"Paste Rows", false},
                            {"Move Up", false},
                            {"Move Down", true},
                            {"Clear Rows...", true},
                            {"Delete Rows...", true},
                            {"Insert Rows", true}}));
    Items withHistory = first;
    withHistory.insert({{"&Undo", false}, {"&Redo", false}});  // nothing done yet
    EXPECT_EQ(EditMenu(), withHistory) << "the Edit menu offers the same items in the same states";

    RightClick(2, "Copy Rows");
    const Items last = RightClick(4, {}, "row-commands-popup.png");  // the bank's last channel
    EXPECT_TRUE(last.at("Paste Rows")) << "a channel is held";
    EXPECT_FALSE(last.at("Move Down"));
    EXPECT_TRUE(last.at("Move Up"));

    const Items added = RightClick(5);  // the row that takes a new channel
    for (const auto& [caption, enabled] : added) EXPECT_EQ(enabled, caption == "Edit...") << caption;
}

TEST_F(RowPopup, MoveDownFromThePopupMovesTheChannelAndTheCursor) {
    ASSERT_NE(form.grid()->sheet(), nullptr);
    RightClick(1, "Move Down");
    RecordAccessor records(controller.CurrentImage());
    EXPECT_EQ(records.load(1, 1).get(Fld::Mch_FreqR), 146'520'000u);
    EXPECT_EQ(records.load(1, 0).get(Fld::Mch_FreqR), 146'545'000u);
    EXPECT_EQ(form.grid()->sheet()->Current().row, 2) << "the cursor follows the channel";
    EXPECT_TRUE(controller.Modified());

    // The move is one step, named in the Edit menu; undoing it puts the channels back.
    EXPECT_TRUE(EditMenu().at("&Undo Move down"));
    ASSERT_TRUE(controller.Undo());
    EXPECT_EQ(RecordAccessor(controller.CurrentImage()).load(1, 0).get(Fld::Mch_FreqR), 146'520'000u);
    EXPECT_FALSE(controller.Modified());
}

}  // namespace
