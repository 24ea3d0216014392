// The debug windows: the compare listing and the moving comparison point, the EEPROM dump
// (its cursor rule on the sheet the overlay really builds, its redraws, and that it never
// writes), and the free debug window's lines while it is open and not after.

#include "ControllerWorld.h"
#include "FakeView.h"
#include "app/DebugView.h"
#include "app/indMain.h"
#include "overlay/CellNames.h"
#include "sheets/cuiSheet.h"
#include "support/SheetSupport.h"
#include "values/KeyCodes.h"
#include "values/ProcessCell.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <sstream>

namespace {

// The text DebugCompareText returns, alone, when the two images differ in size; the tests pass it
// in and compare against it directly.
const std::string kMismatch = "Not match size !";

// --- The listing -------------------------------------------------------------------------

TEST(DebugCompareText, ListsEachDifferingByteInAscendingOrder) {
    // The reference and current images start all zero, so each change lists as "00 -> value", and
    // the expected listing joins lines with "\n" and has no trailing newline.
    struct Case {
        const char* what;
        std::vector<std::pair<std::int32_t, std::uint8_t>> changes;  // on an all-0x00 image
        const char* listing;
    };
    // The third case gives its changes in falling order, so the expected text shows the listing
    // sorts by address; it also fixes cmcEeprom::kImageSize - 1 at 0x205B9. Addresses pad to four
    // hex digits and widen to five above 0xFFFF.
    const Case cases[] = {
        {"nothing changed", {}, ""},
        {"one byte", {{0x0123, 0x5A}}, "0123 : 00 -> 5A"},
        {"the first and the last byte, listed in address order", {{cmcEeprom::kImageSize - 1, 0x01}, {0, 0xFF}},
         "0000 : 00 -> FF\n205B9 : 00 -> 01"},
        {"the EEPROM's last byte and the working area's first", {{0xFF80, 0x10}, {0xFF7F, 0xA0}},
         "FF7F : 00 -> A0\nFF80 : 00 -> 10"},
        {"above 0xFFFF the address takes five digits", {{0x10000, 0x0B}}, "10000 : 00 -> 0B"},
    };
    for (const Case& c : cases) {
        // Fresh images for every case, so no change carries over into the next one.
        cmcEeprom reference(cmcEeprom::kImageSize), current(cmcEeprom::kImageSize);
        for (const auto& [address, value] : c.changes) current.SetByte(address, value);
        EXPECT_EQ(DebugCompareText(reference, current, kMismatch), c.listing) << c.what;
    }
    // The comparison point's byte comes first.
    cmcEeprom reference(16), current(16);
    // A 16-byte image is enough for the listing; it needs no full-size image. Only the reference
    // byte is set, so the order shows which side is which.
    reference.SetByte(3, 0xC3);
    EXPECT_EQ(DebugCompareText(reference, current, kMismatch), "0003 : C3 -> 00");
}

TEST(DebugCompareText, ImagesOfDifferentSizesGiveTheMismatchLineAlone) {
    // Byte 0 differs as well, but the size check wins: no address line appears beside the mismatch
    // text.
    cmcEeprom reference(16), current(17);
    current.SetByte(0, 1);
    EXPECT_EQ(DebugCompareText(reference, current, kMismatch), kMismatch);
    // Two empty images are equal in size and have no bytes, so the listing is empty rather than
    // the mismatch line.
    EXPECT_EQ(DebugCompareText(cmcEeprom(0), cmcEeprom(0), kMismatch), "");
}

TEST(DebugCompareText, AnImageThatDiffersEverywhereListsEveryAddress) {
    cmcEeprom reference(cmcEeprom::kImageSize), current(cmcEeprom::kImageSize);
    // A fixed seed gives the same bytes on every run. A byte and its complement always differ, so
    // every address must appear.
    std::mt19937 random(7);
    for (std::int32_t a = 0; a < current.Size(); ++a) {
        reference.Data()[a] = static_cast<std::uint8_t>(random());
        current.Data()[a] = static_cast<std::uint8_t>(~reference.Data()[a]);
    }
    const std::string text = DebugCompareText(reference, current, kMismatch);
    std::istringstream lines(text);
    std::string line;
    std::int32_t expected = 0;
    while (std::getline(lines, line)) {
        char want[32];
        // The same "%04X" rule as the listing, so addresses from 0x10000 upwards come out with
        // five digits here too.
        std::snprintf(want, sizeof want, "%04X : %02X -> %02X", static_cast<unsigned>(expected),
                      reference.Data()[expected], current.Data()[expected]);
        // ASSERT stops at the first wrong line instead of reporting every later line.
        ASSERT_EQ(line, want);
        ++expected;
    }
    // One line per address, with none missing at the end.
    EXPECT_EQ(expected, cmcEeprom::kImageSize);
}

// --- Placement and the cursor rule -------------------------------------------------------

TEST(DebugRules, TheDumpsCursorRule) {
    // Every case fits col = 3 + 2 × (address mod 16) and row = 3 + address / 16; for 0x0123, 3 +
    // 2×3 = 9 and 3 + 18 = 21.
    const std::pair<std::int32_t, DumpCell> cases[] = {
        {0x0000, {3, 3}}, {0x000F, {33, 3}}, {0x0010, {3, 4}}, {0x0045, {13, 7}}, {0x0123, {9, 21}},
    };
    for (const auto& [address, cell] : cases) EXPECT_EQ(EeDebugCell(address), cell) << address;
}

TEST(DebugRules, TheFreeDebugWindowIsCentredAndAtLeast100PixelsHigh) {
    // Each pair is read as left, top, width, height.
    const std::pair<WinRect, WinRect> cases[] = {
        {{10, 20, 800, 500}, {210, 70, 400, 400}},    // 0.8 of the height, half the width
        {{0, 0, 400, 110}, {50, 5, 300, 100}},        // small: 100 high, 300 wide, still centred
        {{-50, 30, 1000, 1000}, {200, 130, 500, 800}},
    };
    // The third case is half of 1000 wide and 0.8 of 1000 high, placed at -50 + (1000 - 500)/2 =
    // 200 and 30 + (1000 - 800)/2 = 130; the negative left goes into the sum as it is.
    for (const auto& [main, placed] : cases) EXPECT_EQ(FreeDebugPlacement(main), placed);
}

// --- The controller ------------------------------------------------------------------------

class DebugWindowsTest : public ::testing::Test, protected ControllerWorld {
protected:
    // The ControllerWorld bases are built before the members, so the virtual clock, overlay and
    // event manager exist before the controller does.
    DebugWindowsTest() {
        controller.SetDataDirectory(TRELVIX_BIN_DIR);
        controller.BuildMainWindow(view);
    }
    // The text of each compare window the view was asked to show, oldest first.
    std::vector<std::string> Compares() const {
        std::vector<std::string> texts;
        for (const DebugCompareModel& m : view.debug.compares) texts.push_back(m.text);
        return texts;
    }
    // Opens the EEPROM window by message, as the menu does, and returns the sheet the window owns.
    // After the window closes and the clock ticks, that sheet is freed, so the reference must not
    // be kept past a close.
    cuiSheet& Dump() {
        events.Send(EvMsg::OpenEepromDebug);
        EXPECT_TRUE(controller.EepromDebug() && controller.EepromDebug()->Sheet());
        return *controller.EepromDebug()->Sheet();
    }
    // What a cell of the dump shows.
    std::string Shown(cuiSheet& sheet, DumpCell at) {
        // Joins the text of every line the cell's description holds into one string.
        std::string text;
        for (const auto& line : sheet.Describe(at.col, at.row, {0, 0, 60, 20}).lines) text += line.text;
        return text;
    }

    // Declared before the controller, so the view is built first and destroyed last.
    FakeView view;
    indMain controller{settings, events};
};

TEST_F(DebugWindowsTest, ACompareListsTheChangesSinceTheComparisonPointAndMovesIt) {
    const std::int32_t a = 0x0123;
    events.Send(EvMsg::RunDebugCompare);  // the point is the initial image, as the window opened
    // Setting the byte to 0x00 first makes the later listing "00 -> 5A" whatever the initial image
    // held there.
    controller.CurrentImage().SetByte(a, 0x00);
    events.Send(EvMsg::ReferenceFromCurrent);
    events.Send(EvMsg::RunDebugCompare);
    controller.CurrentImage().SetByte(a, 0x5A);
    const cmcEeprom edited = controller.CurrentImage();
    // The third compare finds the edit. It also moves the comparison point to the current image,
    // so the fourth compare lists nothing.
    events.Send(EvMsg::RunDebugCompare);
    events.Send(EvMsg::RunDebugCompare);
    EXPECT_EQ(Compares(), (std::vector<std::string>{"", "", "0123 : 00 -> 5A", ""}));
    EXPECT_TRUE(controller.CurrentImage() == edited) << "a compare changes no byte of the image";
    EXPECT_TRUE(controller.ReferenceImage() == edited);
    const DebugCompareModel& shown = view.debug.compares.back();
    EXPECT_EQ(shown.caption, "Debug compare");
    EXPECT_EQ(shown.closeText, "Close");
}

TEST_F(DebugWindowsTest, TheDebugMenuOpensTheThreeWindows) {
    ASSERT_FALSE(PathOf(view.menu, "&Debug").empty());
    // XOR with 1 makes the byte differ whatever it held, so the listing can start at 0x0010; only
    // its first seven characters are checked.
    controller.CurrentImage().SetByte(0x10, static_cast<std::uint8_t>(controller.CurrentImage().GetByte(0x10) ^ 1));
    controller.OnMenuClick(PathOf(view.menu, "&Compare..."));
    ASSERT_EQ(view.debug.compares.size(), 1u);
    EXPECT_EQ(view.debug.compares[0].text.substr(0, 7), "0010 : ");

    controller.OnMenuClick(PathOf(view.menu, "&EEPROM Window..."));
    ASSERT_TRUE(view.debug.eeprom);
    EXPECT_EQ(view.debug.eeprom->caption, "Trelvix");
    EXPECT_EQ(view.debug.eeprom->closeText, "OK");  // line 0 of the OK/Cancel buttons
    EXPECT_EQ(view.debug.eeprom->setCompText, "Set Comp");
    EXPECT_EQ(view.debug.eeprom->redrawText, "Redraw");
    ASSERT_NE(view.debug.eeprom->sheet, nullptr);
    // The view shows the very sheet the controller holds, not a copy of it.
    EXPECT_EQ(view.debug.eeprom->sheet, controller.EepromDebug()->Sheet());

    controller.OnMenuClick(PathOf(view.menu, "&Free Debug Window..."));
    ASSERT_TRUE(view.debug.freeDebug);
    EXPECT_EQ(view.debug.freeDebug->caption, "Free Debug Window");
    ASSERT_NE(controller.FreeDebug(), nullptr);
}

TEST_F(DebugWindowsTest, TheDumpShowsEachByteWhereTheCursorRulePutsIt) {
    // A random image, so each checked cell's text can only match if it reads its own address.
    std::mt19937 random(3);
    for (std::int32_t i = 0; i < controller.CurrentImage().Size(); ++i)
        controller.CurrentImage().Data()[i] = static_cast<std::uint8_t>(random());
    cuiSheet& sheet = Dump();
    const std::int32_t size = controller.CurrentImage().Size();
    ASSERT_EQ(sheet.RowCount(), EeDebugCell(size - 1).row + 1) << "one row per 16 bytes of the image";
    // The first byte, a byte inside a row, the pair 0xFF7F/0xFF80, and the last byte.
    for (const std::int32_t a : {0x0000, 0x0045, 0x0123, 0xFF7F, 0xFF80, size - 1}) {
        SCOPED_TRACE(a);
        const DumpCell at = EeDebugCell(a);
        const CellKey& key = sheet.CellAt(at.col, at.row).key;
        // Each of the 16 byte columns has its own cell id, counted on from CL_EeDebugWin_0; the
        // record index is the row of 16 bytes.
        EXPECT_EQ(key.id, CellIdOf("CL_EeDebugWin_0") + a % 16);
        EXPECT_EQ(key.index, a / 16);
        char byte[8], row[16];
        std::snprintf(byte, sizeof byte, "%02X", controller.CurrentImage().GetByte(a));
        // The address column shows the row's first address in five hex digits; for 0x0123 that is
        // "00120".
        std::snprintf(row, sizeof row, "%05X", static_cast<unsigned>(a - a % 16));
        EXPECT_EQ(Shown(sheet, at), byte);
        EXPECT_EQ(Shown(sheet, {1, at.row}), row) << "the address column";
    }
    // The last row runs past the image's end: those bytes show nothing.
    const DumpCell past = EeDebugCell(size);
    // The image size is not a multiple of 16, so the first address past the end still falls on the
    // last row.
    EXPECT_EQ(past.row, sheet.RowCount() - 1);
    EXPECT_EQ(Shown(sheet, past), "");
}

TEST_F(DebugWindowsTest, AnAddressMovesTheDumpsCurrentCellIntoView) {
    cuiSheet& sheet = Dump();
    // A viewport smaller than the dump, so reaching a far address needs a scroll.
    sheet.SetViewport(600, 400);
    events.Send(EvMsg::EepromDebugGoto, 0, 0x0045);
    EXPECT_EQ(sheet.Current(), (SheetPos{13, 7}));
    // An address near the image's end, well below the first screenful of rows.
    events.Send(EvMsg::EepromDebugGoto, 0, 0x1FF2C);
    const DumpCell far = EeDebugCell(0x1FF2C);
    EXPECT_EQ(sheet.Current(), (SheetPos{far.col, far.row}));
    EXPECT_LE(sheet.TopRow(), far.row);
    EXPECT_GE(sheet.LastVisibleRow(), far.row) << "scrolled into view";
    // An address the dump has no cell for leaves the cursor where it was.
    for (const std::int32_t outside : {-1, controller.CurrentImage().Size() + 16, 0x7FFFFFFF}) {
        events.Send(EvMsg::EepromDebugGoto, 0, outside);
        EXPECT_EQ(sheet.Current(), (SheetPos{far.col, far.row})) << outside;
    }
}

TEST_F(DebugWindowsTest, SetCompRedrawsTheDumpAndTheNextCompareListsNothing) {
    cuiSheet& sheet = Dump();
    testsupport::RecordingView painted;
    sheet.AttachView(&painted);
    sheet.SetViewport(600, 400);
    // The uint8_t cast wraps 0xFF to 0x00, so the byte changes whatever it held.
    controller.CurrentImage().SetByte(0x0200, static_cast<std::uint8_t>(controller.CurrentImage().GetByte(0x0200) + 1));
    controller.OnEepromDebugSetComp();
    EXPECT_FALSE(painted.cells.empty()) << "Set Comp draws the dump again at once";
    time.clock.advance(20);  // the new point is posted
    events.Send(EvMsg::RunDebugCompare);
    EXPECT_EQ(view.debug.compares.back().text, "");

    // Cleared so the next check sees only what Redraw paints.
    painted.cells.clear();
    controller.OnEepromDebugRedraw();
    EXPECT_TRUE(painted.cells.empty()) << "the refresh is posted";
    time.clock.advance(20);
    EXPECT_FALSE(painted.cells.empty()) << "Redraw draws the dump again";
    // painted is local and the sheet outlives it, so the view is detached before painted goes out
    // of scope.
    sheet.AttachView(nullptr);
}

TEST_F(DebugWindowsTest, TheDumpTakesNoKeyAndNoText) {
    for (std::uint8_t fill : {0x00, 0xFF, 0x5A}) {
        // Each fill is set before Dump opens the window, so the dump shows the fill.
        controller.CurrentImage().Fill(fill);
        cuiSheet& sheet = Dump();
        const cmcEeprom before = controller.CurrentImage();
        const DumpCell at = EeDebugCell(0x0045);
        ASSERT_TRUE(sheet.SelectAt(at.col, at.row));
        // Printable keys, then Return and a double-click: none may open an editor.
        for (const std::int32_t ch : {'1', 'A', ' '}) sheet.KeyDown({0, ch});
        sheet.KeyDown({cellkey::vk::kReturn});
        sheet.DoubleClick(at.col, at.row);
        EXPECT_FALSE(sheet.EditorOpen());
        // A committed text, as an editor would hand it over.
        cmcCellObj cell = sheet.CellAt(at.col, at.row);
        cmcCellCapsule typed;
        typed.cell = &cell;
        typed.mode = CellMode::SetText;
        typed.editText = "00";
        ProcessCell(controller.Cells(), typed);
        EXPECT_TRUE(controller.CurrentImage() == before) << int(fill);
        EXPECT_EQ(controller.History().UndoName(), "") << "no step to undo";
        // Closed each round, so the next round opens the window again over the new fill.
        controller.OnEepromDebugClose();
    }
}

TEST_F(DebugWindowsTest, ClosingTheDumpStopsItsMessages) {
    Dump();
    // The count while the window is open; after close and drain it must fall below this.
    const std::size_t open = events.subscriptions();
    controller.OnEepromDebugClose();
    EXPECT_EQ(controller.EepromDebug(), nullptr);
    // Messages after the close must not reach the window's freed sheet.
    events.Send(EvMsg::EepromDebugGoto, 0, 0x45);
    events.Send(EvMsg::WarningCheckDone);
    time.clock.advance(100);  // the sheet is freed on the tick, the subscription at the drain
    EXPECT_LT(events.subscriptions(), open);
    // Opened again, it follows the addresses once more.
    cuiSheet& again = Dump();
    events.Send(EvMsg::EepromDebugGoto, 0, 0x45);
    // 0x45 lands at {13, 7} by the cursor rule, as in the first goto test.
    EXPECT_EQ(again.Current(), (SheetPos{13, 7}));
}

TEST_F(DebugWindowsTest, TheFreeDebugWindowCollectsLinesOnlyWhileOpen) {
    // Sent with no window open, so it is dropped; the empty line list below proves it.
    events.SendText(EvMsg::DebugAppendLine, 0, 0, "before");
    events.Send(EvMsg::OpenFreeDebug);
    ASSERT_TRUE(view.debug.freeDebug);
    EXPECT_TRUE(view.debug.freeDebug->lines.empty());
    events.SendText(EvMsg::DebugAppendLine, 0, 0, "one");
    // An empty line is kept as a line of its own.
    events.SendText(EvMsg::DebugAppendLine, 0, 0, "");
    events.SendText(EvMsg::DebugAppendLine, 0, 0, "two");
    EXPECT_EQ(view.debug.appended, (std::vector<std::string>{"one", "", "two"}));
    // Opening it again brings the same window, lines and all, to the front.
    events.Send(EvMsg::OpenFreeDebug);
    // Reopening shows the lines gathered so far, so the same window stayed open.
    EXPECT_EQ(view.debug.freeDebug->lines, view.debug.appended);

    controller.OnFreeDebugClose();
    EXPECT_EQ(controller.FreeDebug(), nullptr);
    events.SendText(EvMsg::DebugAppendLine, 0, 0, "after");
    EXPECT_EQ(view.debug.appended.size(), 3u) << "a closed window takes no lines";
    events.Send(EvMsg::OpenFreeDebug);
    // The view's lines for the new window hold none of the earlier three.
    EXPECT_TRUE(view.debug.freeDebug->lines.empty()) << "a new window starts empty";
}

}  // namespace
