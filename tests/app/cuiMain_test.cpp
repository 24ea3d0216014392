// The controller with a recording window: start-up, the tick and the deferred warning
// check on virtual time, file commands against real files, and the close query.

#include "app/cuiSheetTree.h"
#include "app/FamilyRules.h"
#include "app/indMain.h"
#include "image/RecordAccessor.h"
#include "sheets/iuiSh_ChBank.h"
#include "values/KeyCodes.h"
#include "ControllerWorld.h"
#include "FakeView.h"
#include "platform/doubles/ScriptedDialogs.h"
#include "platform/doubles/VirtualScheduler.h"
#include "overlay/cmcGTex.h"
#include "support/ScopedEnv.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using platform::DlgAnswer;

class cuiMainTest : public ::testing::Test, protected ControllerWorld {
protected:
    // The window is not built here but in Start, so a test can set `settings` first (splitter
    // width, model kind, port) and have BuildMainWindow read them.
    cuiMainTest() { controller.SetDataDirectory(std::string(TRELVIX_BIN_DIR)); }
    void Start() {
        controller.BuildMainWindow(view);
        time.clock.advance(200);  // the tree's selection opens its sheet
    }
    // Changes a byte of the user's image as an edit would, and tells the controller. Edits
    // go to the working area, from which saving packs the radio's memory.
    static constexpr std::int32_t kBankName = 0x16DF9;
    // Only after CheckModified does Modified() report the change; the close, save and open tests
    // below rely on the flag being set by this call.
    void Edit(std::int32_t address, std::uint8_t value) {
        controller.CurrentImage().SetByte(address, value);
        controller.CheckModified();
    }

    indMain controller{settings, events};
    FakeView view;
    testsupport::TempDir dir;
};

// `splitterV` is set before Start because BuildMainWindow reads it; a stored 3 opens the tree 8
// pixels wide.
TEST_F(cuiMainTest, StartUpBuildsTheWindowAndOpensTheRootSheet) {
    settings.splitterV = 3;
    Start();
    EXPECT_EQ(view.title, GTex().GetLine("GI_Sys_AppTitle_ADJ", 0));
    EXPECT_FALSE(view.menu.empty());
    EXPECT_FALSE(view.toolbar.empty());
    ASSERT_TRUE(view.tree.has_value());
    EXPECT_EQ(view.treeWidth, 8) << "SplitterV 3 opens 8 pixels wide";
    ASSERT_NE(controller.Sheet(), nullptr);
    EXPECT_EQ(view.sheetKey, "GI_Sheet_Radio");
    EXPECT_FALSE(controller.Modified());
    EXPECT_TRUE(controller.IsUntitled());
}

// Each of the ten requests comes 30 ms after the one before, so the 250 ms delay keeps restarting
// and nothing runs during the burst.
TEST_F(cuiMainTest, TenQuickExpansionsRunOneWarningCheck250msAfterTheLast) {
    Start();
    const int before = controller.WarningChecksRun();
    for (int i = 0; i < 10; ++i) {
        // The same node {0} is expanded and collapsed in turn; each call is one more request for
        // the deferred check.
        controller.OnTreeExpand({0}, i % 2 == 0);
        time.clock.advance(30);
    }
    const int afterBurst = controller.WarningChecksRun();
    EXPECT_EQ(afterBurst, before) << "no check while requests keep coming";
    // The loop already advanced 30 ms after the last request, so 30 + 219 = 249 ms have passed
    // since it: one short of the delay, so still no check.
    time.clock.advance(250 - 30 - 1);
    EXPECT_EQ(controller.WarningChecksRun(), before);
    time.clock.advance(51);  // the next 50 ms tick after the delay ran out
    // Exactly one check for the whole burst; the further second below shows that nothing repeats
    // it.
    EXPECT_EQ(controller.WarningChecksRun(), before + 1);
    time.clock.advance(1000);
    EXPECT_EQ(controller.WarningChecksRun(), before + 1);
}

TEST_F(cuiMainTest, NoQuestionWithoutChangesAndSaveAsCancelledStopsTheClose) {
    Start();
    EXPECT_TRUE(controller.OnCloseQuery()) << "not modified: no question";
    EXPECT_TRUE(dialogs.dialogs.messages.empty());

    // The byte change makes the image modified, so the close query now asks whether to save.
    Edit(0x0500, 0x5A);
    // The file is untitled, so Yes leads to the file dialog; cancelling that dialog must leave the
    // window open.
    dialogs.dialogs.answer(DlgAnswer::Yes);
    dialogs.dialogs.cancelFileDialog();
    EXPECT_FALSE(controller.OnCloseQuery()) << "untitled, Yes, dialog cancelled: the close does not happen";
    ASSERT_EQ(dialogs.dialogs.messages.size(), 1u);
    EXPECT_NE(dialogs.dialogs.messages[0].text.find("Untitled"), std::string::npos);

    // No drops the changes and the close goes ahead; accepting the close writes the window bounds
    // to the settings, which is where the 700 comes from.
    dialogs.dialogs.answer(DlgAnswer::No);
    EXPECT_TRUE(controller.OnCloseQuery()) << "No discards";
    EXPECT_EQ(settings.width, 700) << "restored bounds stored";
}

// The image is modified, but while the window is disabled the close is refused before any question
// is asked, so no message box appears.
TEST_F(cuiMainTest, CloseIsRefusedSilentlyWhileTheWindowIsDisabled) {
    Start();
    Edit(0x0500, 1);
    view.enabled = false;
    EXPECT_FALSE(controller.OnCloseQuery());
    EXPECT_TRUE(dialogs.dialogs.messages.empty());
}

// One SaveAs sets the file name, the controller's working directory, the stored current directory
// and the head of the recent list.
TEST_F(cuiMainTest, SaveAndOpenRoundTrip) {
    Start();
    Edit(kBankName, 0xA5);
    const std::string path = dir.file("site-a.tdf");
    dialogs.dialogs.choosePath(path);
    ASSERT_EQ(controller.SaveAs(), FileCommand::Done);
    EXPECT_FALSE(controller.Modified());
    EXPECT_EQ(controller.CurrentFileName(), path);
    EXPECT_EQ(controller.WorkingDirectory(), dir.path().string());
    EXPECT_EQ(settings.currentDirectory, dir.path().string());
    EXPECT_EQ(settings.RecentItem(0), path);

    // New puts back the initial image's byte at the bank name; OpenFile then has to bring 0xA5
    // back from the file.
    EXPECT_EQ(controller.New(), FileCommand::Done);  // not modified: no question
    EXPECT_EQ(controller.CurrentImage().GetByte(kBankName), controller.InitialImage().GetByte(kBankName));
    EXPECT_TRUE(controller.IsUntitled());

    ASSERT_EQ(controller.OpenFile(path), FileCommand::Done);
    EXPECT_EQ(controller.CurrentImage().GetByte(kBankName), 0xA5);
    EXPECT_EQ(controller.CurrentFileName(), path);
    EXPECT_FALSE(controller.Modified());
    // `unscripted` stays empty only if no dialog came up without a scripted answer.
    EXPECT_TRUE(dialogs.dialogs.unscripted.empty());
}

TEST_F(cuiMainTest, FailedSaveKeepsNameAndModifiedFlag) {
    TRELVIX_SKIP_WITHOUT_DISK_FULL();
    Start();
    Edit(0x0500, 1);
    const std::string good = dir.file("good.tdf");
    dialogs.dialogs.choosePath(good);
    ASSERT_EQ(controller.SaveAs(), FileCommand::Done);
    Edit(0x0501, 2);
    const std::string before = testsupport::readFile(good);
    {
        // The DiskFull object lives only in this block, so the save inside it fails and the file
        // is read afterwards without the limit.
        testsupport::DiskFull full(1000);
        EXPECT_EQ(controller.Save(good), FileCommand::Failed);
    }
    EXPECT_TRUE(controller.Modified());
    EXPECT_EQ(controller.CurrentFileName(), good);
    // Byte-for-byte the same as before: a failed save leaves the existing file unchanged.
    EXPECT_EQ(testsupport::readFile(good), before) << "the previous file is intact";
    EXPECT_FALSE(dialogs.dialogs.messages.empty()) << "the failure was reported";
}

// The bad open must leave the edited byte (7), the modified flag and the untitled state as they
// were, and report one message.
TEST_F(cuiMainTest, OpenOfABadFileChangesNothing) {
    Start();
    Edit(0x0500, 7);
    const std::string bad = dir.file("bad.tdf");
    testsupport::writeFile(bad, "not a data file\r\n");
    EXPECT_EQ(controller.OpenFile(bad), FileCommand::Failed);
    EXPECT_EQ(controller.CurrentImage().GetByte(0x0500), 7);
    EXPECT_TRUE(controller.Modified());
    EXPECT_TRUE(controller.IsUntitled());
    EXPECT_EQ(dialogs.dialogs.messages.size(), 1u);
}

TEST_F(cuiMainTest, ModelChangeAsksAndRebuildsTheTree) {
    Start();
    // Kind 4 is the one in use at start, as the check after Cancel confirms, so this call asks
    // nothing.
    controller.ChangeModel(4, true);  // the current kind: nothing, no question
    EXPECT_TRUE(dialogs.dialogs.messages.empty());
    dialogs.dialogs.answer(DlgAnswer::Cancel);
    controller.ChangeModel(1, true);
    EXPECT_EQ(settings.modelType, 4) << "cancelled";
    dialogs.dialogs.answer(DlgAnswer::Ok);
    controller.ChangeModel(1, true);
    EXPECT_EQ(settings.modelType, 1);
    // Kind 1 rebuilds the tree, and the rebuilt tree links to GI_Sheet_Digi_Top.
    EXPECT_FALSE(controller.Tree()->FindLink("GI_Sheet_Digi_Top").empty()) << "P25 nodes for an LMR P25 kind";
}

TEST_F(cuiMainTest, BankNodesShowTheBankNamesAndIcons) {
    Start();
    // Names take 12 bytes each, padded with spaces: bank 6's field starts at kBankName + 72.
    std::string name = "REPEATER 7";
    name.resize(12, ' ');
    controller.CurrentImage().WriteBlock(kBankName + 12 * 6, name.data(), 12);
    controller.RefreshBankLabels();
    // The tree relabels on the posted BanksChanged message, and 30 ms of virtual time drain it.
    events.Post(EvMsg::BanksChanged);
    time.clock.advance(30);  // the posted messages are drained
    cuiTreeNode* bank6 = controller.Tree()->NodeAt(controller.Tree()->FindLink("[St_ChBank]GI_Sheet_Mch_LMR_Mob,Bank 6"));
    ASSERT_NE(bank6, nullptr);
    // Labels count banks from 1: bank 6 is shown as "7: …".
    EXPECT_EQ(bank6->shown.text, "7: REPEATER 7");

    // The icon follows the bank's flags (B before A) and whether it holds channels.
    struct Case {
        int bank;
        bool a, b;
        int count;
        int icon;
    };
    // From the table: icon = 4, plus 4 when B is set or else 2 when A is set, plus 1 when the bank
    // holds channels. Bank 15 (A, B, 3 channels) gives 4 + 4 + 1 = 9; bank 12 (A only, empty)
    // gives 4 + 2 = 6.
    const Case cases[] = {{10, false, false, 0, 4}, {11, false, false, 2, 5}, {12, true, false, 0, 6},
                          {13, true, false, 1, 7},  {14, false, true, 0, 8},  {15, true, true, 3, 9}};
    RecordAccessor banks(controller.CurrentImage());
    for (const Case& c : cases) {
        banks.setBankBitA(c.bank, c.a);
        banks.setBankBitB(c.bank, c.b);
        banks.setBankCount(c.bank, c.count);
    }
    events.Post(EvMsg::BanksChanged);
    time.clock.advance(30);
    for (const Case& c : cases) {
        const std::string link = "[St_ChBank]GI_Sheet_Mch_LMR_Mob,Bank " + std::to_string(c.bank);
        cuiTreeNode* node = controller.Tree()->NodeAt(controller.Tree()->FindLink(link));
        ASSERT_NE(node, nullptr) << link;
        EXPECT_EQ(node->shown.imageIndex, c.icon) << "bank " << c.bank;
    }
}

TEST_F(cuiMainTest, RepeatersNodeOpensTheRepeaterSiteSheet) {
    // The kind is set before Start because the tree is built from it.
    settings.modelType = 7;  // a trunked kind: the tree has the Repeaters node
    Start();
    ItemPath repeaters;
    // The node is found by the key its link parses to, not by its caption.
    controller.Tree()->ForEach([&](cuiTreeNode& node, const ItemPath& path) {
        if (ParseSheetRef(node.Link()).key == "GI_Sheet_Rpt") repeaters = path;
    });
    ASSERT_FALSE(repeaters.empty()) << "the Repeaters node of a trunked kind";
    // Selecting only asks for the sheet; it opens on the tick, hence the 200 ms.
    controller.OnTreeSelect(repeaters);
    time.clock.advance(200);
    ASSERT_NE(controller.Sheet(), nullptr);
    EXPECT_EQ(controller.Sheet()->parsed.key, "GI_Sheet_Rpt");
    EXPECT_EQ(controller.Sheet()->kind, OpenSheet::Kind::Repeater);
}

TEST_F(cuiMainTest, SheetMemoryRestoresTheViewOfAReopenedSheet) {
    Start();
    controller.OpenSheetRef("GI_Sheet_BankOp");
    cuiSheet* banks = controller.Sheet()->grid.get();
    ASSERT_NE(banks, nullptr);
    // 129 rows: one heading row and one row for each of 128 banks.
    ASSERT_EQ(banks->RowCount(), 1 + 128) << "a heading and one row per bank";
    // A viewport of 600 by 200 sets the page size, and three PageDowns from it land on row 31 with
    // the top row scrolled past 1.
    banks->SetViewport(600, 200);
    for (int i = 0; i < 3; ++i) banks->KeyDown({cellkey::vk::kPageDown, 0, false, false, false});
    const SheetPosition left = banks->Position();
    ASSERT_EQ(left.row, 31);
    ASSERT_GT(left.topRow, 1);
    controller.OpenSheetRef("GI_Sheet_Dtmf");
    controller.OpenSheetRef("GI_Sheet_BankOp");
    const SheetPosition back = controller.Sheet()->grid->Position();
    EXPECT_EQ(back.row, left.row);
    EXPECT_EQ(back.col, left.col);
    EXPECT_EQ(back.topRow, left.topRow);
    // After BankOp is reopened, the front of the memory list is the sheet left last, Dtmf.
    EXPECT_EQ(controller.SheetMemoryList().front().ref, "GI_Sheet_Dtmf");
}

TEST_F(cuiMainTest, TheOpenSheetAnswersForTheEditMenuAndTakesTheRedrawMessages) {
    Start();
    controller.OpenSheetRef("[St_ChBank]GI_Sheet_Mch_LMR_Mob,Bank 0");
    cuiSheet* bank = controller.Sheet()->grid.get();
    ASSERT_NE(bank, nullptr);
    EXPECT_EQ(bank->ArrayRows(), 522);
    EXPECT_EQ(bank->CurrentPopupMenu(), "GI_PMenu_Row") << "a channel's cells offer the row commands";
    const ItemPath edit = PathOf(view.menu, "&Edit");
    controller.OnMenuAboutToShow(edit);
    // In the Shape strings, '~' marks a disabled item, '*' a checked one and '-' a separator.
    EXPECT_EQ(Shape(NodeAtPath(view.menu, edit)->children), "&Undo~ &Redo~ - No item~")
        << "without the focus the sheet offers nothing (the items' shortcuts would act on it)";
    // Once the grid has the focus, the sheet fills the Edit menu with the row commands of the
    // current cell's popup.
    bank->FocusMoved(SheetFocus::Grid);
    controller.OnMenuAboutToShow(PathOf(view.menu, "&Edit"));
    EXPECT_EQ(Shape(NodeAtPath(view.menu, PathOf(view.menu, "&Edit"))->children),
              "&Undo~ &Redo~ - Edit... - Copy Rows Paste Rows~ - Move Up~ Move Down~ - Clear Rows... Delete Rows... Insert Rows")
        << "the bank's only channel: nothing held, nowhere to move";
    // The open bank sheet answers the query, and the first value of its reply, 0, is the bank it
    // shows.
    const auto reply = events.Query(EvMsg::QueryBankSheet);
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->first, 0);

    // An editor is opened by hand so the test can check that the sent CommitEdit message closes
    // it.
    bank->OpenEditor("x", 0, 1);
    events.Send(EvMsg::CommitEdit);
    EXPECT_FALSE(bank->EditorOpen()) << "message 21 commits the open editor";
}

TEST_F(cuiMainTest, TypingOnTheRowAfterABanksLastChannelGivesTheBankAChannel) {
    Start();
    controller.OpenSheetRef("[St_ChBank]GI_Sheet_Mch_LMR_Mob,Bank 0");
    auto* bank = dynamic_cast<iuiSh_ChBank*>(controller.Sheet()->grid.get());
    ASSERT_NE(bank, nullptr);
    const std::int32_t count = bank->ChannelCount();
    const std::int32_t rows = bank->RowCount();
    ASSERT_TRUE(bank->SelectAt(1, rows - 1)) << "the receive frequency of the row that takes a new channel";

    // One digit on the extra row gives bank 0 a channel, adds a row after it and leaves the editor
    // open holding the "4".
    bank->KeyDown({0, '4'});
    time.clock.advance(30);  // the posted messages are drained

    EXPECT_EQ(RecordAccessor(controller.CurrentImage()).bankCount(0), count + 1);
    EXPECT_EQ(bank->ChannelCount(), count + 1);
    EXPECT_EQ(bank->RowCount(), rows + 1) << "one more row for the next new channel";
    EXPECT_TRUE(bank->EditorOpen());
    EXPECT_EQ(bank->EditorText(), "4");
    cuiTreeNode* node = controller.Tree()->NodeAt(controller.Tree()->FindLink("[St_ChBank]GI_Sheet_Mch_LMR_Mob,Bank 0"));
    ASSERT_NE(node, nullptr);
    // An odd icon index means the bank holds channels, as the icon table in the bank test shows.
    EXPECT_EQ(node->shown.imageIndex % 2, 1) << "the bank's icon shows that it holds channels";
}

TEST_F(cuiMainTest, ABankRenamedOnTheBankSheetIsRenamedInTheTree) {
    Start();
    controller.OpenSheetRef("GI_Sheet_BankOp");
    cuiSheet* banks = controller.Sheet()->grid.get();
    ASSERT_NE(banks, nullptr);
    // Row 1 + 3 is bank 3 under the heading; column 1 is its name.
    ASSERT_TRUE(banks->SelectAt(1, 1 + 3)) << "bank 3's name";
    banks->KeyDown({0, 'R'});
    ASSERT_TRUE(banks->EditorOpen());
    banks->SetEditorText("ROUTE 9");
    // The name is committed through the CommitEdit message, as a focus change would commit it, and
    // the label follows once the posted messages are drained.
    events.Send(EvMsg::CommitEdit);
    time.clock.advance(30);

    cuiTreeNode* node = controller.Tree()->NodeAt(controller.Tree()->FindLink("[St_ChBank]GI_Sheet_Mch_LMR_Mob,Bank 3"));
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->shown.text, "4: ROUTE 9");
}

TEST_F(cuiMainTest, ASheetClosedFromInsideItsOwnActionLivesUntilTheCallReturns) {
    Start();
    controller.OpenSheetRef("GI_Sheet_BankOp");
    cuiSheet* banks = controller.Sheet()->grid.get();
    ASSERT_NE(banks, nullptr);
    int calls = 0;
    // A command that changes the model or the font size closes the sheet it came from.
    banks->SetValueCallback([&](cmcCellCapsule& r) {
        if (r.mode == CellMode::Action) {
            ++calls;
            controller.CloseSheet();
            r.repeatKey = 'x';  // the sheet still works with its own state after the call
        }
        return CellResult::None;
    });
    banks->KeyDown({0, 'x', false, false, false});
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(controller.Sheet(), nullptr);
    time.clock.advance(200);
    // The repeat key set after the close must not be acted on: the closed sheet starts no repeat.
    EXPECT_EQ(calls, 1) << "a closed sheet repeats nothing";
    // With no sheet open, the tick reopens the sheet of the tree's selected node.
    EXPECT_EQ(controller.Sheet()->parsed.key, "GI_Sheet_Radio") << "the tick opens the tree's node again";
}

TEST_F(cuiMainTest, CommandsChangeStatesOnTheBuiltMenuAndOnlyANewShapeRebuildsIt) {
    Start();
    // The view records a full build as "show " and a state change as "update ", each followed by
    // the menu path.
    EXPECT_EQ(view.menuCalls.front(), "show ") << "the first showing builds the menu";
    EXPECT_EQ(view.toolbarBuilds, 1);
    view.menuCalls.clear();
    for (const char* caption : {"COM&2", "150 %", "&Toolbar"}) {
        SCOPED_TRACE(caption);
        controller.OnMenuClick(PathOf(view.menu, caption));
        // Port, zoom and toolbar commands change only states, so every recorded call is an update
        // of the built menu.
        for (const std::string& call : view.menuCalls) EXPECT_EQ(call, "update ");
    }
    EXPECT_NE(Shape(view.menu).find("COM&2*"), std::string::npos);
    EXPECT_NE(Shape(view.menu).find("150 %*"), std::string::npos);
    EXPECT_FALSE(view.toolbarVisible);
    // Toolbar button 5 is pressed once the port is COM2.
    EXPECT_TRUE(view.toolbar[5].pressed) << "the COM2 button follows the port";
    EXPECT_EQ(view.toolbarBuilds, 1) << "the toolbar is built once, then changes state";

    // The first recent file gives "Recent Files" a submenu: a new shape.
    view.menuCalls.clear();
    settings.RecentAddFront("/radios/a.tdf");
    // The first recent file gives a submenu, which is a new shape, so this update rebuilds the
    // whole menu once.
    events.Send(EvMsg::UpdateMenus);
    EXPECT_EQ(view.menuCalls, (std::vector<std::string>{"show "}));
    EXPECT_EQ(NodeAtPath(view.menu, PathOf(view.menu, "&Recent Files"))->children.size(), 1u);
}

TEST_F(cuiMainTest, ASubmenuAboutToOpenShowsTheStatesOfNow) {
    Start();
    const ItemPath port = PathOf(view.menu, "&Port");
    // The setting is changed without any menu command; the submenu learns of it only when it is
    // about to show.
    settings.comPort = 3;  // changed behind the menu's back, as a dialog would
    view.menuCalls.clear();
    controller.OnMenuAboutToShow(port);
    // Only the submenu about to open is updated, by its own path.
    EXPECT_EQ(view.menuCalls, (std::vector<std::string>{"update " + FakeView::Path(port)}));
    EXPECT_EQ(Shape(NodeAtPath(view.menu, port)->children).substr(0, 24), "COM&1 COM&2 COM&3* COM&4");
}

TEST_F(cuiMainTest, TheEditMenuMirrorsThePopupMenuOfTheCurrentCell) {
    Start();
    const ItemPath edit = PathOf(view.menu, "&Edit");
    auto opened = [&] {
        view.menuCalls.clear();
        controller.OnMenuAboutToShow(edit);
        return Shape(NodeAtPath(view.menu, edit)->children);
    };
    EXPECT_EQ(opened(), "&Undo~ &Redo~ - No item~") << "no sheet: nothing to do";
    // The last recorded call updates the Edit submenu rather than rebuilding the menu, since its
    // shape is unchanged.
    EXPECT_EQ(view.menuCalls.back(), "update " + FakeView::Path(edit)) << "same shape: no rebuild";
    {
        // The PopupSheet in this block is gone when the block ends; the one below stays open for
        // the rest of the test.
        PopupSheet sheet(events);
        sheet.popup = "GI_PMenu_Edit";
        EXPECT_EQ(opened(), "&Undo~ &Redo~ - Edit...");
        }
    // A submenu the window rebuilt on opening is part of what the window has: the next
    // command changes states only.
    PopupSheet sheet(events);
    sheet.popup = "GI_PMenu_Edit";
    opened();
    view.menuCalls.clear();
    controller.OnMenuClick(PathOf(view.menu, "COM&1"));
    for (const std::string& call : view.menuCalls) EXPECT_EQ(call, "update ");
    // The Edit submenu keeps the popup's items after the port command, which changed states only.
    EXPECT_EQ(Shape(NodeAtPath(view.menu, edit)->children), "&Undo~ &Redo~ - Edit...");
}

// A controller whose image is smaller than the memory map, with preparation that writes
// at the top of the map as the model's unpacking does.
struct TopWritingRules : FamilyRules {
    // The image is one byte shorter than the map, so index kMapSize - 1 lies one past its last
    // byte; this write must never run.
    void FillWorkingArea(cmcEeprom& image) override { image.SetByte(cuiMain::kMapSize - 1, 0); }
};
struct SmallImageController : cuiMain {
    // The size kMapSize - 1 is what the self check has to catch before the working area is
    // prepared.
    SmallImageController(indEnviron& settings, cmcEvMan& events)
        : cuiMain(settings, events, kMapSize - 1, std::make_unique<TopWritingRules>()) {}
};

TEST(cuiMainDeathTest, SelfCheckStopsBeforeAnythingWritesThroughTheImage) {
    ControllerWorld world;
    SmallImageController controller(world.settings, world.events);
    controller.SetDataDirectory(std::string(TRELVIX_BIN_DIR));
    FakeView view;
    // The process has to die with the self-check text while the window is being built, before
    // FillWorkingArea is reached.
    EXPECT_DEATH(controller.BuildMainWindow(view), "Self Check Error\\.\nEEPROM Map is too large\\.");
}

}  // namespace

namespace {

TEST_F(cuiMainTest, AfterAFailedLiveSendTheRadioIsTriedAgainOnlyWhenTheUserActs) {
    // COM7 is pointed at a path that does not exist, so opening the port fails, as the first
    // message shows.
    testsupport::ScopedEnv missing("TRELVIX_COM7", dir.file("no-such-device"));
    settings.comPort = 7;
    Start();
    std::uint8_t target = 0;
    // The first send is accepted and the failure shows up later, once the port open has been tried
    // on virtual time.
    ASSERT_TRUE(controller.SendLiveValue(0x05, 0x40, &target, false));
    time.clock.advance(2000);
    ASSERT_EQ(dialogs.dialogs.messages.size(), 1u) << "the port could not be opened";
    EXPECT_TRUE(controller.LiveHeld());

    // Redraws would send again and again; each would show the message again.
    EXPECT_FALSE(controller.SendLiveValue(0x05, 0x40, &target, false));
    events.Send(EvMsg::RedrawBound);
    time.clock.advance(2000);
    EXPECT_EQ(dialogs.dialogs.messages.size(), 1u);

    // An edit is the user asking again.
    controller.AfterCellChange();
    EXPECT_TRUE(controller.SendLiveValue(0x05, 0x40, &target, false));
    time.clock.advance(2000);
    EXPECT_EQ(dialogs.dialogs.messages.size(), 2u);
}

// A box of a clone command holds live sends: a repaint behind it would disable the main
// window, and the box with it. Here the refusal of a write of an image without a
// programmed channel, shown while the main window is enabled.
TEST_F(cuiMainTest, NoLiveValueGoesOutBehindTheBoxThatRefusesAWrite) {
    testsupport::ScopedEnv missing("TRELVIX_COM7", dir.file("no-such-device"));
    settings.comPort = 7;
    Start();
    std::uint8_t target = 0;
    bool sentBehindTheBox = true;
    // The hook runs while the refusal box is up, and tries a live send as a repaint behind it
    // would.
    dialogs.dialogs.whileShown = [&](const platform::MessageRequest&) {
        sentBehindTheBox = controller.SendLiveValue(0x05, 0x40, &target, false);
    };
    controller.CloneWrite();
    time.clock.advance(2000);
    ASSERT_EQ(dialogs.dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.dialogs.messages.front().text, GTex().GetBlock("GI_AppMess_CloneErr_NoActualCh"));
    // The send behind the box is refused, the main window stays enabled and `target` keeps its 0.
    EXPECT_FALSE(sentBehindTheBox);
    EXPECT_TRUE(view.enabled);
    EXPECT_EQ(target, 0);
}

}  // namespace
