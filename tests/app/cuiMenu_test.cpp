/*
 * Tests the menu and toolbar controllers that build their items from overlay text. Each fixture
 * installs a small overlay whose lines set the menu structure by the depth of their leading '+',
 * with a tab and then a cell reference in braces. The menus are built on an indMain controller
 * over in-memory settings. Tests change a setting, call UpdateStates and compare the model through
 * Shape, where parentheses hold children, '*' marks a checked item, '~' a disabled one and '-' a
 * separator. Items are addressed by index paths that count separators, and the dynamic-menu tests
 * drive Show and ShowSubmenu against a FakeView and check which calls the window receives.
 */
#include "app/cuiMenu.h"
#include "app/indMain.h"
#include "FakeView.h"
#include "platform/doubles/ScriptedDialogs.h"
#include "platform/doubles/VirtualScheduler.h"
#include "support/OverlayFragment.h"
#include "values/KeyCodes.h"

#include <gtest/gtest.h>

namespace {

// A controller on small overlay fixtures, without a window.
class MenuFixture : public ::testing::Test {
protected:
    // The overlay lines move into a ScopedOverlay that stays installed for as long as the fixture
    // lives.
    explicit MenuFixture(std::vector<std::string> overlay) : overlay_(std::move(overlay)) {}
    platform::ScopedVirtualTime time;
    platform::ScopedScriptedDialogs dialogs;
    platform::SettingsTree store;
    platform::MemoryInstanceLock lock;
    // Members are built in declaration order: settings takes references to store and lock, and
    // controller to settings and events, so moving one of these fields above what it uses would
    // hand over an unbuilt object; overlay_ comes before controller, so the overlay is installed
    // before the controller is built.
    indEnviron settings{indEnviron::kMutexName, store, lock, {1024, 768}};
    testsupport::ScopedOverlay overlay_;
    cmcEvMan events;
    indMain controller{settings, events};
};

class cuiMenuTest : public MenuFixture {
protected:
    // The main menu has a File group with a separator and a two-level Size submenu, followed by a
    // Port group; the toolbar body mixes buttons with '-' and '/' lines and one line without a
    // cell.
    cuiMenuTest()
        : MenuFixture({
              "#GI_Menu_Main_BasicCell",
              "{}",
              "#GI_Menu_Main_Body",
              "+&File",
              "++&New\t{(%CL_Menu_File_New:Ctrl+N)(ImageIndex=0)}",
              "++&Recent Files\t{(%CL_Menu_File_Recent)}",
              "++-",
              "++Size\t{(%CL_Menu_View_FontSize[100])}",
              "+++Deeper\t{(%CL_Menu_View_FontSize[150])}",
              "+&Port",
              "++COM1\t{(%CL_Menu_Port_Com[1])}",
              "++COM2\t{(%CL_Menu_Port_Com[2])}",
              "#",
              "#GI_ToolBar_Main_BasicCell",
              "{}",
              "#GI_ToolBar_Main_Body",
              "+New\t{(%CL_Menu_File_New)(ImageIndex=0)}",
              "+-",
              "+Open\t{(%CL_Menu_File_Open)(ImageIndex=1)}",
              "+/",
              "+COM2\t{(%CL_Menu_Port_Com[2])(ImageIndex=4)}",
              "+Plain",
              "#",
          }) {}
};

TEST_F(cuiMenuTest, NestsByLevelAndMirrorsTheCellState) {
    // comPort 2 matches CL_Menu_Port_Com[2], so COM2 shows checked; Size, with [100], shows
    // checked because the font size percentage is 100 when nothing is stored, as the indEnviron
    // tests expect.
    settings.comPort = 2;
    cuiMenu menu(controller, "GI_Menu_Main");
    menu.UpdateStates();
    // A line deeper than the previous nests under it; the shallower "+&Port" ends the group.
    EXPECT_EQ(Shape(menu.Model()), "&File(&New &Recent Files~ - Size*(Deeper)) &Port(COM1 COM2*)");
    // The path {0, 0} is File then New; the text after ':' in the cell reference becomes the
    // shortcut, and (ImageIndex=0) becomes the image index.
    EXPECT_EQ(menu.ItemAt({0, 0})->shown.shortcut, "Ctrl+N");
    EXPECT_EQ(menu.ItemAt({0, 0})->shown.imageIndex, 0);
    EXPECT_EQ(menu.ItemAt({0, 0})->cell.key.id, CellIdOf("CL_Menu_File_New"));
}

// "No item" stands in for an empty popup: shown (disabled) alone, hidden beside real items.
class PopupNoItemTest : public MenuFixture {
protected:
    PopupNoItemTest()
        : MenuFixture({
              "#GI_PMenu_NoItem_BasicCell", "{}", "#GI_PMenu_NoItem_Body",
              "+No item\t{(%CT_PopupMenu.CL_PMenu_NoItem)}", "#",
              "#GI_PMenu_T_BasicCell", "{}", "#GI_PMenu_T_Body",
              "+Help\t{(%CT_PopupMenu.CL_PMenu_Help)}", "+No item\t{(%CT_PopupMenu.CL_PMenu_NoItem)}", "#",
          }) {}
};

TEST_F(PopupNoItemTest, NoItemShowsOnlyWhenItIsThePopupsOnlyItem) {
    struct Case {
        const char* menu;
        int item;  // the "No item" line
        bool hidden;
    };
    // The same "No item" cell is checked in two popups: where it is the only line it stays
    // visible, and beside Help it is hidden; in both it is disabled.
    for (const Case& c : {Case{"GI_PMenu_NoItem", 0, false}, Case{"GI_PMenu_T", 1, true}}) {
        cuiMenu menu(controller, c.menu, true);
        menu.UpdateStates();
        const cuiMenuItem* item = menu.ItemAt({c.item});
        ASSERT_TRUE(item) << c.menu;
        ASSERT_EQ(item->cell.key.id, CellIdOf("CL_PMenu_NoItem")) << c.menu;
        EXPECT_EQ(item->shown.hidden, c.hidden) << c.menu;
        EXPECT_TRUE(item->shown.disabled) << c.menu;
    }
}

TEST_F(cuiMenuTest, RecentFilesBecomeASubmenuThatOpensThem) {
    // Each RecentAddFront puts its path first, so adding b and then a leaves a first and b second.
    settings.RecentAddFront("/radios/b.tdf");
    settings.RecentAddFront("/radios/a.tdf");
    cuiMenu menu(controller, "GI_Menu_Main");
    menu.UpdateStates();
    const cuiMenuItem* recent = menu.ItemAt({0, 1});
    ASSERT_EQ(recent->children.size(), 2u);
    // The caption numbers the entry, "&1 " before the path.
    EXPECT_EQ(recent->children[0].shown.caption, "&1 /radios/a.tdf");
    // With files listed the item is enabled; with none, as in the other tests, Shape shows it as
    // "&Recent Files~", disabled.
    EXPECT_FALSE(recent->shown.disabled);
    // Child keys count from 1, so the second child has index 2.
    EXPECT_EQ(recent->children[1].cell.key.index, 2);
}

TEST_F(cuiMenuTest, ToolbarKeepsLineOrderWithSeparatorsAndToggles) {
    settings.comPort = 2;
    cuiToolBar bar(controller, "GI_ToolBar_Main");
    bar.UpdateStates();
    using K = ToolButtonModel::Kind;
    const std::vector<ToolButtonModel> model = bar.Model();
    // The six body lines give six buttons in line order: "-" gives a Separator and "/" a
    // WrapSeparator.
    ASSERT_EQ(model.size(), 6u);
    EXPECT_EQ(model[0].tooltip, "New");
    EXPECT_EQ(model[1].kind, K::Separator);
    EXPECT_EQ(model[2].tooltip, "Open");
    EXPECT_EQ(model[3].kind, K::WrapSeparator);
    // COM2 is pressed because comPort was set to 2 before UpdateStates.
    EXPECT_TRUE(model[4].toggle && model[4].pressed) << "a checked cell is a pressed toggle";
    EXPECT_FALSE(model[5].toggle || model[5].pressed) << "a button without a cell is neither";
}

TEST_F(cuiMenuTest, CommandsChangeSettingsAndTheStateFollows) {
    cuiMenu menu(controller, "GI_Menu_Main");
    // The path {1, 1} is Port then COM2; running its cell with Enter sets comPort to 2.
    controller.RunCell(menu.ItemAt({1, 1})->cell, cellkey::kEnter);  // COM2
    EXPECT_EQ(settings.comPort, 2);
    // The path counts the separator at index 2, so 3 is Size and 0 is its child Deeper, which
    // carries [150].
    controller.RunCell(menu.ItemAt({0, 3, 0})->cell, cellkey::kEnter);  // 150 %
    EXPECT_EQ(settings.fontSizePercentage, 150);
    // The model follows the settings only after UpdateStates: the check mark has moved from Size
    // to Deeper.
    menu.UpdateStates();
    EXPECT_EQ(Shape(menu.Model()), "&File(&New &Recent Files~ - Size(Deeper*)) &Port(COM1 COM2*)");
}

// A menu with an item whose children the program makes when it opens, and the popup
// menus it can take them from.
class DynamicMenuTest : public MenuFixture {
protected:
    DynamicMenuTest()
        : MenuFixture({
              "#GI_Menu_Main_BasicCell",
              "{}",
              "#GI_Menu_Main_Body",
              "+&Edit\t{(%CL_Menu_Edit_Top)}",
              "++No item\t{(%CL_PMenu_NoItem)}",
              "+&Port",
              "++COM1\t{(%CL_Menu_Port_Com[1])}",
              "#",
              "#GI_PMenu_NoItem_BasicCell",
              "{}",
              "#GI_PMenu_NoItem_Body",
              "+Nothing here\t{(%CT_PopupMenu.CL_PMenu_NoItem)}",
              "#",
              "#GI_PMenu_Two_BasicCell",
              "{}",
              "#GI_PMenu_Two_Body",
              "+Edit...\t{(%CT_PopupMenu.CL_PMenu_Edit:Enter)}",
              "+-",
              "+Copy\t{(%CT_PopupMenu.CL_PMenu_Edit)}",
              "#",
              "#GI_PMenu_Nested_BasicCell",
              "{}",
              "#GI_PMenu_Nested_Body",
              "+Main\t{(%CT_PopupMenu.CL_PMenu_Edit)}",
              "  +Sub\t{(%CT_PopupMenu.CL_PMenu_Edit)}",
              "    +Deeper\t{(%CT_PopupMenu.CL_PMenu_Edit)}",
              "+Back\t{(%CT_PopupMenu.CL_PMenu_Edit)}",
              "#",
              "#GI_PMenu_Empty_BasicCell",
              "{}",
              "#GI_PMenu_Empty_Body",
              "#",
          }) {}
    cuiMenu menu{controller, "GI_Menu_Main"};
    FakeView view;
    // sheet.popup names the popup menu the Edit item takes its children from when it opens; an
    // empty name means no sheet answers.
    PopupSheet sheet{events};
};

TEST_F(DynamicMenuTest, AnOpeningDynamicItemRebuildsOnlyItselfAndOnlyWhenItsShapeChanges) {
    menu.Show(view);
    // The recorded calls are cleared before each opening of path {0}, so menuCalls holds only the
    // call that opening caused.
    auto open = [&](const char* popup) {
        sheet.popup = popup;
        view.menuCalls.clear();
        menu.ShowSubmenu(view, {0});
        return Shape(view.menu);
    };
    // Table: the popup menu of the current cell, the menu shown, the call the window gets.
    const struct {
        const char* popup;
        const char* shown;
        const char* call;
    } cases[] = {
        {"", "&Edit(Nothing here~) &Port(COM1*)", "update 0."},  // no sheet answers: same shape
        {"GI_PMenu_Two", "&Edit(Edit... - Copy) &Port(COM1*)", "show 0."},
        {"GI_PMenu_Two", "&Edit(Edit... - Copy) &Port(COM1*)", "update 0."},
        {"GI_PMenu_Empty", "&Edit(Nothing here~) &Port(COM1*)", "show 0."},  // never an empty submenu
        // Indentation before the '+' nests; a shallower line closes the submenu.
        {"GI_PMenu_Nested", "&Edit(Main(Sub(Deeper)) Back) &Port(COM1*)", "show 0."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.popup);
        EXPECT_EQ(open(c.popup), c.shown);
        EXPECT_EQ(view.menuCalls, (std::vector<std::string>{c.call}));
    }
    // What the window rebuilt on opening counts as built: a later showing changes states only.
    open("GI_PMenu_Two");
    view.menuCalls.clear();
    menu.Show(view);
    EXPECT_EQ(view.menuCalls, (std::vector<std::string>{"update "}));
    // The rebuilt children replace the item's model, so {0, 0} is now the Edit... cell.
    EXPECT_EQ(menu.ItemAt({0, 0})->cell.key.id, CellIdOf("CL_PMenu_Edit"));
}

TEST_F(DynamicMenuTest, OpeningBeforeTheMenuWasShownOrAtAPathThatIsGoneTellsTheWindowNothing) {
    // Opening before any Show sends nothing; the Show after it is cleared away below.
    menu.ShowSubmenu(view, {0});
    menu.Show(view);
    view.menuCalls.clear();
    // {7} has no top-level item, and {1, 0, 3} goes through Port to COM1, which has no children;
    // neither path reaches an item, so the window gets no call.
    menu.ShowSubmenu(view, {7});
    menu.ShowSubmenu(view, {1, 0, 3});
    EXPECT_TRUE(view.menuCalls.empty());
}

}  // namespace
