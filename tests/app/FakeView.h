/*
 * Test doubles for the main window and its debug windows: each call from the controller is stored
 * in a public field that a test reads back afterwards. Menu calls are also logged as "show P" or
 * "update P" strings, so a test can tell a rebuild from a state update. setEnabled(false) moves
 * the focus to Elsewhere. Shape and PathOf turn a stored menu into text or find a caption's index
 * path. PopupSheet subscribes to a cmcEvMan for its lifetime and answers the popup query with its
 * own string.
 */
#pragma once
// A window that records what the controller shows, and helpers to read its menu.

#include "app/DebugView.h"
#include "app/MainView.h"
#include "app/cmcEvMan.h"

#include <optional>
#include <string>
#include <vector>

// The debug windows: what each was asked to show.
struct FakeDebugView : DebugView {
    // Every compare model is appended, while eeprom and freeDebug keep only the latest model
    // shown.
    std::vector<DebugCompareModel> compares;
    std::optional<EepromDebugModel> eeprom;
    std::optional<FreeDebugModel> freeDebug;
    // Lines appended to the free debug window, in call order.
    std::vector<std::string> appended;

    void showCompare(const DebugCompareModel& m) override { compares.push_back(m); }
    void showEepromDebug(const EepromDebugModel& m) override { eeprom = m; }
    void showFreeDebug(const FreeDebugModel& m) override { freeDebug = m; }
    void appendFreeDebug(const std::string& line) override { appended.push_back(line); }
};

struct FakeView : MainView {
    std::string title;
    std::vector<MenuItemModel> menu;
    std::vector<ToolButtonModel> toolbar;
    bool toolbarVisible = false;
    std::optional<TreeNodeModel> tree;
    ItemPath selected;
    StatusModel status;
    std::optional<DocumentStatusModel> document;
    // Where the keyboard is. As the toolkit does, disabling the window takes it away.
    FocusPlace focus = FocusPlace::Tree;
    std::string sheetKey, sheetCaption;
    std::int32_t treeWidth = 0;
    bool visible = true, enabled = true, closeRequested = false;
    // Defaults to a rectangle, so restoredBounds returns one unless a test resets it.
    std::optional<WinRect> bounds = WinRect{10, 20, 700, 500};

    // "show P" builds the items under path P anew, "update P" only gives them new states.
    std::vector<std::string> menuCalls;
    // Counts showToolbar calls only; updateToolbar leaves it unchanged, so a test can count
    // rebuilds apart from state refreshes.
    int toolbarBuilds = 0;

    // Each index is followed by a dot, e.g. {0, 2} gives "0.2.", and the empty root path gives "",
    // so a top-level call logs as "show ".
    static std::string Path(const ItemPath& p) {
        std::string s;
        for (int i : p) s += std::to_string(i) + ".";
        return s;
    }
    // An empty path replaces the whole menu; otherwise the items become the children of the node
    // at that path, and if NodeAtPath yields null the items are dropped without notice.
    void putMenu(const ItemPath& p, const std::vector<MenuItemModel>& items) {
        if (p.empty()) {
            menu = items;
        } else if (MenuItemModel* item = NodeAtPath(menu, p)) {
            item->children = items;
        }
    }

    void setTitle(const std::string& t) override { title = t; }
    void showMenu(const ItemPath& p, const std::vector<MenuItemModel>& items) override {
        menuCalls.push_back("show " + Path(p));
        putMenu(p, items);
    }
    void updateMenu(const ItemPath& p, const std::vector<MenuItemModel>& items) override {
        menuCalls.push_back("update " + Path(p));
        putMenu(p, items);
    }
    void showToolbar(const std::vector<ToolButtonModel>& b, bool v) override {
        ++toolbarBuilds;
        toolbar = b;
        toolbarVisible = v;
    }
    void updateToolbar(const std::vector<ToolButtonModel>& b, bool v) override {
        toolbar = b;
        toolbarVisible = v;
    }
    void showTree(const TreeNodeModel* root) override {
        // A null root clears the stored tree rather than keeping the old one.
        if (root) tree = *root; else tree.reset();
    }
    // Tree node updates and tree looks are accepted and ignored.
    void updateTreeNode(const ItemPath&, const TreeNodeModel&) override {}
    void setTreeLook(const cmcFont&, std::uint32_t) override {}
    void selectTreeNode(const ItemPath& p) override { selected = p; }
    void showStatus(const StatusModel& s) override { status = s; }
    void showDocument(const DocumentStatusModel& d) override { document = d; }
    FocusPlace focusPlace() const override { return focus; }
    void focusTo(FocusPlace place) override { focus = place; }
    void showSheet(const std::string& key, const std::string& caption) override {
        sheetKey = key;
        sheetCaption = caption;
    }
    void setTreePanelWidth(std::int32_t w) override { treeWidth = w; }
    bool isVisible() const override { return visible; }
    bool isEnabled() const override { return enabled; }
    void setEnabled(bool e) override {
        enabled = e;
        if (!e) focus = FocusPlace::Elsewhere;
    }
    std::optional<WinRect> restoredBounds() const override { return bounds; }
    std::int32_t treePanelWidth() const override { return treeWidth; }
    void requestClose() override { closeRequested = true; }
    // The view owns its debug double, so the pointer from debugView stays valid as long as this
    // FakeView exists.
    FakeDebugView debug;
    DebugView* debugView() override { return &debug; }
};

// The menu as text, submenus in brackets: "&Port(COM&1 COM&2*)"; '*' marks a checked
// item, '~' a disabled one.
inline std::string Shape(const std::vector<MenuItemModel>& items) {
    // Each caption gets '*' if checked and '~' if disabled, then its children in brackets, with
    // one space after every item; the final space is removed. An empty list gives "".
    std::string s;
    for (const MenuItemModel& m : items) {
        s += m.caption + (m.checked ? "*" : "") + (m.disabled ? "~" : "");
        if (!m.children.empty()) s += "(" + Shape(m.children) + ")";
        s += " ";
    }
    if (!s.empty()) s.pop_back();
    return s;
}

// Depth-first search that returns the first item in pre-order whose caption matches, e.g. "COM&2"
// as the second child of the first item gives {0, 1}. `at` is taken by value and pushed and popped
// so that it always holds the current prefix. A match always has at least one index, so an empty
// result means not found.
inline ItemPath PathOf(const std::vector<MenuItemModel>& items, const std::string& caption, ItemPath at = {}) {
    for (std::size_t i = 0; i < items.size(); ++i) {
        at.push_back(static_cast<int>(i));
        if (items[i].caption == caption) return at;
        // The recursive call receives a copy of `at` that already ends in i, so found paths come
        // back complete.
        if (ItemPath found = PathOf(items[i].children, caption, at); !found.empty()) return found;
        at.pop_back();
    }
    return {};
}

// Stands for the open sheet: answers which popup menu its current cell has.
struct PopupSheet {
    // Subscribes with `this` and unsubscribes with the same pair in the destructor; `events` is a
    // reference, so the event manager must outlive the sheet.
    explicit PopupSheet(cmcEvMan& ev) : events(ev) { events.Subscribe(&OnEvent, this); }
    ~PopupSheet() { events.Unsubscribe(&OnEvent, this); }
    static void OnEvent(void* self, cmcEvMessage& m) {
        auto* sheet = static_cast<PopupSheet*>(self);
        // Only QueryPopupCell gets a reply: the popup string's bytes and length. An empty popup
        // replies with a length of 0.
        if (m.type == EvMsg::QueryPopupCell)
            sheet->events.Reply(0, 0, sheet->popup.data(), static_cast<std::int32_t>(sheet->popup.size()));
    }
    cmcEvMan& events;
    std::string popup;
};

