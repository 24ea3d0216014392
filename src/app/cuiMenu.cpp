/*
 * Builds the main menu, the popup menus and the toolbar from overlay text bodies, parsing each
 * line into a cell on top of a basic cell, and keeps them as trees of items whose shown states
 * come from running each cell through ProcessCell. Show and ShowSubmenu refresh those states
 * first, then compare the tree's shape of separators and children with what the view last built:
 * an equal shape only updates the view, a changed one rebuilds it. Submenus that change while
 * running (the dynamic edit menu, the recent files, filled or cleared submenus) keep their leading
 * fixed children and replace the rest. ShowSubmenu needs a shape from an earlier Show.
 */
#include "app/cuiMenu.h"

#include "app/cuiMain.h"
#include "sheets/cuiSheet.h"
#include "overlay/cmcGTex.h"
#include "values/ProcessCell.h"

#include <algorithm>

// Reads the key's lines from index 0 until the first one starting with '#'; that line is left out,
// and empty lines are kept as entries.
std::vector<std::string> OverlayBody(const std::string& key) {
    std::vector<std::string> lines;
    for (int n = 0;; ++n) {
        std::string line = GTex().GetLine(key, n);
        if (!line.empty() && line[0] == '#') break;
        lines.push_back(std::move(line));
    }
    return lines;
}

namespace {

// The basic cell comes from the key's _BasicCell line and is passed as the last ParseCell argument
// for every item built from that key's body.
std::unique_ptr<cmcCellObj> ParseBasicCell(const std::string& baseKey) {
    auto basic = std::make_unique<cmcCellObj>();
    ParseCell(*basic, GTex().GetLine(baseKey + "_BasicCell", 0), nullptr, nullptr);
    return basic;
}

// The state a cell reports for its item, with the item's defined caption and image as
// the starting point.
struct ItemState {
    std::uint32_t flags = 0;
    std::string caption;
    std::int32_t image = -1;
};

// The display text replaces the defined caption only when kStateNewCaption is set, so a cell that
// reports text without that flag keeps its caption.
ItemState Evaluate(cuiMain& controller, cmcCellObj& cell, const std::string& caption, std::int32_t siblings = 0,
                   const cmcCellCapsule* on = nullptr) {
    cmcCellCapsule request;
    request.cell = &cell;
    request.menuSiblings = siblings;
    request.linked = on;
    ProcessCell(controller.Cells(), request);
    ItemState s;
    s.flags = request.stateFlags;
    s.caption = (request.stateFlags & kStateNewCaption) && request.displayText != caption ? request.displayText
                                                                                           : caption;
    s.image = request.imageIndex;
    return s;
}

// Popup-menu bodies nest by the indentation before an item's '+': the characters before it
// are the item's depth. The lines are rewritten in the main menu's notation, one more '+'
// per level, so that one outline builder serves both.
std::vector<std::string> PopupBody(const std::string& key) {
    std::vector<std::string> lines;
    for (std::string line : OverlayBody(key + "_Body")) {
        const auto plus = line.find('+');
        // For example "  +Copy" has '+' at position 2 and becomes "+++Copy"; a line without '+'
        // passes unchanged.
        if (plus != std::string::npos) line = std::string(plus + 1, '+') + line.substr(plus + 1);
        lines.push_back(std::move(line));
    }
    return lines;
}

// Only whether each item is a separator and the shape of its children are recorded, because that
// is what decides between updating and rebuilding the view's menu.
std::vector<MenuShape> ShapeOf(const std::vector<cuiMenuItem>& items) {
    std::vector<MenuShape> shape;
    shape.reserve(items.size());
    for (const cuiMenuItem& item : items) shape.push_back({item.shown.caption == "-", ShapeOf(item.children)});
    return shape;
}

}  // namespace

cuiMenu::cuiMenu(cuiMain& controller, const std::string& baseKey, bool popup)
    : controller_(controller), basic_(ParseBasicCell(baseKey)) {
    // Popup bodies go through PopupBody, which itself reads baseKey_Body; basic_ is set in the
    // initializer list, so it exists before Build takes its pointer.
    items_ = Build(BuildOutline(popup ? PopupBody(baseKey) : OverlayBody(baseKey + "_Body")), basic_.get());
}

std::vector<cuiMenuItem> cuiMenu::Build(const std::vector<OutlineNode>& nodes, const cmcCellObj* basic) const {
    std::vector<cuiMenuItem> items;
    items.reserve(nodes.size());
    for (const OutlineNode& node : nodes) {
        cuiMenuItem item;
        ParseCell(item.cell, node.text, nullptr, basic);
        item.caption = item.cell.content.value_or("");
        item.shown.caption = item.caption;
        item.shown.shortcut = item.cell.parameter.value_or("");
        item.shown.imageIndex = item.cell.imageIndex;
        item.dynamic = item.cell.key.id == CellIdOf("CL_Menu_Edit_Top");
        item.children = Build(node.children, basic);
        // Only the CL_Menu_Edit_Top item is dynamic: its children up to and including the first
        // separator stay, the rest are replaced. For children Undo, Redo, -, A, B the separator is
        // at 2 and fixedChildren becomes 3.
        if (item.dynamic) {
            const auto separator = std::find_if(item.children.begin(), item.children.end(),
                                                [](const cuiMenuItem& c) { return c.caption == "-"; });
            if (separator != item.children.end())
                item.fixedChildren = static_cast<std::size_t>(separator - item.children.begin()) + 1;
        }
        items.push_back(std::move(item));
    }
    return items;
}

std::string cuiMenu::DynamicMenuKey() const {
    std::string key;
    // The reply's bytes are the popup key, cut at the first NUL; no reply or an empty key falls
    // back to the No item menu.
    if (auto reply = controller_.Events().Query(EvMsg::QueryPopupCell)) {
        key.assign(reply->data.begin(), reply->data.end());
        key.erase(std::find(key.begin(), key.end(), '\0'), key.end());
    }
    return key.empty() ? "GI_PMenu_NoItem" : key;
}

void cuiMenu::FillDynamic(cuiMenuItem& item) {
    // A submenu without items could not open again, so an empty popup menu shows the
    // "No item" one instead.
    for (std::string key : {DynamicMenuKey(), std::string("GI_PMenu_NoItem")}) {
        // Each candidate key brings its own basic cell, which item.childBasic keeps once children
        // are built from it; if both bodies are empty the item stays as it was.
        auto basic = std::shared_ptr<const cmcCellObj>(ParseBasicCell(key));
        std::vector<cuiMenuItem> children = Build(BuildOutline(PopupBody(key)), basic.get());
        if (children.empty()) continue;
        TakeChildren(item, std::move(children));
        item.childBasic = std::move(basic);
        return;
    }
}

void cuiMenu::FillRecentFiles(cuiMenuItem& item) {
    // The recent files list as a submenu: item k opens file k ("&1 /path/name.tdf").
    item.children.clear();
    const indEnviron& settings = controller_.Settings();
    for (int i = 0; i < settings.RecentCount(); ++i) {
        cuiMenuItem file;
        // Each file copies the parent's cell and so keeps the parent's id; generated is what stops
        // Update from filling each file item as another recent files list.
        file.cell = item.cell;
        file.cell.key.index = i + 1;
        file.cell.parameter.reset();
        // The accelerator digit wraps: the tenth file (i = 9) gets "&0".
        file.caption = "&" + std::to_string((i + 1) % 10) + " " + settings.RecentItem(i);
        file.shown.caption = file.caption;
        file.generated = true;
        item.children.push_back(std::move(file));
    }
}

void cuiMenu::TakeChildren(cuiMenuItem& item, std::vector<cuiMenuItem> children) {
    // Keeps the first fixedChildren children, or all of them when there are fewer, and appends the
    // new ones after them.
    item.children.resize(std::min(item.children.size(), item.fixedChildren));
    for (cuiMenuItem& child : children) item.children.push_back(std::move(child));
}

std::optional<cmcCellCapsule> cuiMenu::PopupContext() {
    cuiSheet* sheet = sheet_;
    // The menu's own sheet_ wins; otherwise the controller's open sheet is used, and no sheet
    // gives no context.
    if (!sheet && controller_.Sheet()) sheet = controller_.Sheet()->grid.get();
    return sheet ? sheet->CurrentRequest() : std::nullopt;
}

void cuiMenu::Update(std::vector<cuiMenuItem>& items, std::size_t fixed) {
    // Counts the items after the fixed ones, minus one: 5 items with 3 fixed give 1, and an empty
    // list gives -1.
    const auto siblings = static_cast<std::int32_t>(items.size() - std::min(fixed, items.size())) - 1;
    // A popup item's state is its command's on the cell the popup acts on.
    std::optional<cmcCellCapsule> on;
    for (const cuiMenuItem& item : items) {
        // The context is fetched at most once per level and only if an item belongs to the popup
        // category; every item of that level then shares it.
        if (item.cell.key.category == CategoryOf("CT_PopupMenu") && !on) on = PopupContext();
    }
    for (cuiMenuItem& item : items) {
        if (!item.generated && item.cell.key.id == CellIdOf("CL_Menu_File_Recent")) FillRecentFiles(item);
        const ItemState s = Evaluate(controller_, item.cell, item.caption, siblings, on ? &*on : nullptr);
        item.shown.checked = (s.flags & kStateChecked) != 0;
        item.shown.hidden = (s.flags & kStateHidden) != 0;
        item.shown.disabled = (s.flags & kStateDisabled) != 0;
        item.shown.caption = s.caption;
        item.shown.imageIndex = s.image;
        // Each child list is counted with its own fixed part, so a dynamic submenu's sibling count
        // leaves its fixed children out.
        Update(item.children, item.fixedChildren);
    }
}

void cuiMenu::UpdateStates() { Update(items_); }

cuiMenuItem* cuiMenu::ItemAt(const ItemPath& path) { return NodeAtPath(items_, path); }

namespace {
// Searches depth first: an item is checked before its children and the first match wins.
cuiMenuItem* Find(std::vector<cuiMenuItem>& items, CellId id) {
    for (cuiMenuItem& item : items) {
        if (item.cell.key.id == id) return &item;
        if (cuiMenuItem* found = Find(item.children, id)) return found;
    }
    return nullptr;
}

MenuItemModel ToModel(const cuiMenuItem& item) {
    MenuItemModel m = item.shown;
    for (const cuiMenuItem& child : item.children) m.children.push_back(ToModel(child));
    return m;
}

std::vector<MenuItemModel> ToModels(const std::vector<cuiMenuItem>& items) {
    std::vector<MenuItemModel> out;
    out.reserve(items.size());
    for (const cuiMenuItem& item : items) out.push_back(ToModel(item));
    return out;
}
}  // namespace

cuiMenuItem* cuiMenu::FindCommand(CellId id) { return Find(items_, id); }

void cuiMenu::ClearSubmenu(CellId id) {
    if (cuiMenuItem* item = FindCommand(id)) TakeChildren(*item, {});
}

void cuiMenu::FillSubmenu(CellId id, const std::string& key) {
    cuiMenuItem* item = FindCommand(id);
    if (!item) return;
    TakeChildren(*item, Build(BuildOutline(PopupBody(key)), basic_.get()));
    // These children are built on the menu's own basic cell, so no separate basic cell is kept for
    // them.
    item->childBasic.reset();
}

std::vector<MenuItemModel> cuiMenu::Model() const { return ToModels(items_); }

void cuiMenu::Show(MainView& view) {
    UpdateStates();
    std::vector<MenuShape> shape = ShapeOf(items_);
    // An unchanged shape means the view's items still match, so only states, captions and images
    // are sent; the empty path addresses the top level.
    if (built_ && *built_ == shape) {
        view.updateMenu({}, Model());
        return;
    }
    view.showMenu({}, Model());
    built_ = std::move(shape);
}

void cuiMenu::ShowSubmenu(MainView& view, const ItemPath& path) {
    cuiMenuItem* item = ItemAt(path);
    if (!item || !built_) return;
    if (item->dynamic) FillDynamic(*item);
    Update(item->children, item->fixedChildren);
    std::vector<MenuShape> shape = ShapeOf(item->children);
    MenuShape* built = NodeAtPath(*built_, path);
    // A shape built by an earlier Show is what the submenu is compared against.
    if (!built) return;  // the window's menu is older than this item; the next Show rebuilds it
    if (built->children == shape) {
        view.updateMenu(path, ToModels(item->children));
        return;
    }
    view.showMenu(path, ToModels(item->children));
    built->children = std::move(shape);
}

cuiToolBar::cuiToolBar(cuiMain& controller, const std::string& baseKey)
    : controller_(controller), basic_(ParseBasicCell(baseKey)) {
    for (const std::string& line : OverlayBody(baseKey + "_Body")) {
        cuiToolButton button;
        // Leading '+' characters are skipped; a line made only of '+' leaves an empty text.
        const std::size_t text = std::min(line.find_first_not_of('+'), line.size());
        ParseCell(button.cell, std::string_view(line).substr(text), nullptr, basic_.get());
        const std::string caption = button.cell.content.value_or("");
        if (caption == "-") {
            button.shown.kind = ToolButtonModel::Kind::Separator;
        } else if (caption == "/") {
            button.shown.kind = ToolButtonModel::Kind::WrapSeparator;
        } else {
            // A button without a cell id is never evaluated: UpdateStates only clears its toggle
            // and pressed state.
            button.hasCell = button.cell.key.id != kNoCellId;
            button.shown.tooltip = caption;
            button.shown.imageIndex = button.cell.imageIndex;
        }
        buttons_.push_back(std::move(button));
    }
}

void cuiToolBar::UpdateStates() {
    for (cuiToolButton& b : buttons_) {
        if (b.shown.kind != ToolButtonModel::Kind::Button) continue;
        if (!b.hasCell) {
            b.shown.toggle = b.shown.pressed = false;
            continue;
        }
        const ItemState s = Evaluate(controller_, b.cell, b.shown.tooltip);
        // The checked flag drives both toggle and pressed; a caption ProcessCell reports is not
        // used for the tooltip.
        b.shown.toggle = b.shown.pressed = (s.flags & kStateChecked) != 0;
        b.shown.disabled = (s.flags & kStateDisabled) != 0;
        b.shown.imageIndex = s.image;
    }
}

cuiToolButton* cuiToolBar::ButtonAt(int index) {
    // Any index outside the list, negative ones included, gives null.
    return index >= 0 && index < static_cast<int>(buttons_.size()) ? &buttons_[static_cast<std::size_t>(index)]
                                                                    : nullptr;
}

void cuiToolBar::Show(MainView& view, bool visible) {
    UpdateStates();
    // The buttons come from the overlay once; only their states change afterwards.
    if (built_) {
        view.updateToolbar(Model(), visible);
    } else {
        view.showToolbar(Model(), visible);
        built_ = true;
    }
}

std::vector<ToolButtonModel> cuiToolBar::Model() const {
    std::vector<ToolButtonModel> out;
    for (const cuiToolButton& b : buttons_) out.push_back(b.shown);
    return out;
}
