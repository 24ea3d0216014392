// The bit-field editor's window on the offscreen platform: Enter on a bit-set cell opens
// it over the grid, a key and a double click toggle bits on its grid, OK applies to the
// image and the window goes; Escape applies nothing.

#include "image/RecordAccessor.h"
#include "overlay/cmcFCache.h"
#include "overlay/cmcGTex.h"
#include "sheets/cuiBitFieldEditor.h"
#include "support/OverlayFragment.h"
#include "support/SheetSupport.h"
#include "ui/BitFieldDialog.h"
#include "ui/cuiGrid.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

#include "QtTestApp.h"

namespace {

using testsupport::OverlayFragment;
using testsupport::RecordingSite;

// Id of the bit cells in the editor's grid; `BitPoint` finds a bit's cell by this id together with
// its index.
constexpr CellId kFBits = CellIdOf("CL_FBits");

// Listed as a base after `::testing::Test` but before every member, so the Qt application exists
// before `grid` and the dialog widgets are built.
struct WithQtApp {
    WithQtApp() { EnsureQtTestApp(); }
};

struct BitFieldDialogTest : ::testing::Test, WithQtApp {
    BitFieldDialogTest() {
        EXPECT_TRUE(AttachProductOverlay(product));
        // Channel 0 in use, on no scan list.
        const std::uint8_t inUse[] = {0x08, 0xBB, 0xB7, 0xC0};
        // Writes these four bytes from 0xFF80 on into the site's image before the sheet is built,
        // so the sheet reads them from the start.
        for (int i = 0; i < 4; ++i) site.context.image.SetByte(0xFF80 + i, inUse[i]);
        // The sheet's name matches the `#GI_Sheet_T_...` sections of `overlay`, from whose store
        // it is built.
        sheet = std::make_unique<cuiSheet>(site, overlay.store(), "GI_Sheet_T");
        sheet->SetMetrics(&grid.metrics());
        sheet->Show();
        grid.resize(300, 100);
        grid.setSheet(sheet.get());
        grid.show();
        grid.setFocus();
        // Makes column 1 of row 0 current, so the tests' Enter on `grid` acts on that cell.
        sheet->SelectAt(1, 0);
    }
    // The grid lets go of the sheet before it is destroyed, so it never holds a dangling pointer;
    // `processEvents` then flushes what the closing left pending.
    ~BitFieldDialogTest() override {
        grid.setSheet(nullptr);
        sheet.reset();
        QApplication::processEvents();
    }
    // A fresh accessor on each call loads channel 0's CT_Mch record for the site's model kind, so
    // it reads the image's bytes as they are now.
    std::uint32_t Scan() {
        RecordAccessor records(site.context.image);
        records.load(RecordKind(CategoryOf("CT_Mch"), site.context.ModelKind()), 0);
        return records.get(Fld::Mch_Scan);
    }
    // The centre of the editor grid's cell of bit b.
    static QPoint BitPoint(cuiGrid& bits, std::int32_t b) {
        // Scans every cell and returns the centre of the first one with this id and index whose
        // `CellRect` is set; a cell without a rect is passed over.
        cuiSheet& s = *bits.sheet();
        for (std::int32_t row = 0; row < s.RowCount(); ++row)
            for (std::int32_t col = 0; col < s.ColCount(); ++col)
                if (s.CellAt(col, row).key.id == kFBits && s.CellAt(col, row).key.index == b) {
                    const auto r = s.CellRect(col, row);
                    if (r) return {(r->left + r->right) / 2, (r->top + r->bottom) / 2};
                }
        // Non-fatal: the test goes on with the point (0, 0).
        ADD_FAILURE() << "bit " << b << " not in view";
        return {};
    }

    // Each scoped guard follows the object it installs, and members are destroyed in reverse
    // order, so each guard ends before its object goes.
    cmcGTex product;
    ScopedGTex useProduct{product};
    cmcFCache cache;
    ScopedFCache useCache{cache};
    // One row of cells: the text "Scan" and a cell on field CL_Mch_Scan of CT_Mch record 0, which
    // `Scan()` reads back.
    OverlayFragment overlay{{"#GI_Sheet_T_Style", "", "#GI_Sheet_T_BasicCell", "{H}", "#GI_Sheet_T_Cells",
                             "{W}Scan|{WS(%CT_Mch.CL_Mch_Scan[0])}", "#"}};
    RecordingSite site;
    cuiGrid grid;
    std::unique_ptr<cuiSheet> sheet;
};

TEST_F(BitFieldDialogTest, EnterOpensItAndOkAppliesTheBitsToggledWithKeyAndMouse) {
    const std::uint32_t before = Scan();
    QTest::keyClick(&grid, Qt::Key_Return);
    // A `QPointer` turns null once the dialog is deleted, which the end of the test checks.
    QPointer<BitFieldDialog> dialog = grid.bitFieldDialog();
    ASSERT_TRUE(dialog);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_TRUE(dialog->isModal());
    EXPECT_EQ(dialog->okButton()->text().toStdString(), GTex().GetLine("GI_AppInd_Button_OkCancel", 0));
    cuiGrid& bits = *dialog->grid();
    ASSERT_NE(bits.sheet(), nullptr);

    // Bit 0 by the keyboard (the first bit cell is current), bit 3 by a double click.
    QTest::keyClick(&bits, Qt::Key_Space);
    const QPoint at = BitPoint(bits, 4);
    // A single click first, then a double click at the same point.
    QTest::mouseClick(bits.viewport(), Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseDClick(bits.viewport(), Qt::LeftButton, Qt::NoModifier, at);
    EXPECT_EQ(Scan(), before);  // nothing before OK

    QTest::mouseClick(dialog->okButton(), Qt::LeftButton);
    // 0x9 is bits 0 and 3 (binary 1001), each toggled once, so XOR with the value before gives the
    // expected field.
    EXPECT_EQ(Scan(), before ^ 0x9u);
    QApplication::processEvents();
    // Deferred deletes run only when posted DeferredDelete events are sent, and only after that
    // does the `QPointer` read null.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(dialog);
}

TEST_F(BitFieldDialogTest, EscapeAndEnterAreTheDialogsCancelAndOk) {
    const std::uint32_t before = Scan();
    QTest::keyClick(&grid, Qt::Key_Return);
    QPointer<BitFieldDialog> dialog = grid.bitFieldDialog();
    ASSERT_TRUE(dialog);
    QTest::keyClick(dialog->grid(), Qt::Key_Space);
    // Escape hides the dialog without applying the bit toggled by Space.
    QTest::keyClick(dialog->grid(), Qt::Key_Escape);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(Scan(), before);

    QTest::keyClick(&grid, Qt::Key_Return);
    dialog = grid.bitFieldDialog();
    ASSERT_TRUE(dialog);
    QTest::keyClick(dialog->grid(), Qt::Key_Space);
    QTest::keyClick(dialog->grid(), Qt::Key_Return);
    // Only bit 0 is changed (XOR 0x1), so nothing of the first, cancelled dialog was kept.
    EXPECT_EQ(Scan(), before ^ 0x1u);
}

}  // namespace
