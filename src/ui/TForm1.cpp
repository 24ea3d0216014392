/*
 * The main window: a splitter with the item tree on the left and the sheet grid under its title on
 * the right, a status bar of message, file name and unsaved-change panels, and menus and toolbar
 * rows built from models the controller supplies. Each show call builds its widgets anew from a
 * model, while each update call only reapplies states and falls back to a rebuild when the model's
 * shape no longer matches what was built. User actions go back to `events_` as item paths or
 * indices, and the `filling_` flag keeps the tree's own signals from reaching it during a refill.
 * Clone and debug windows are created on first use, and printing hands off to the functions of
 * PrintWindows.
 */
#include "ui/TForm1.h"

#include "ui/PrintWindows.h"

#include "app/MainLayout.h"
#include "app/cuiSheetHost.h"
#include "ui/CloneWindows.h"
#include "ui/DebugWindows.h"
#include "ui/UiColours.h"
#include "ui/UiFonts.h"
#include "ui/cuiGrid.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeySequence>
#include <QLabel>
#include <QMenuBar>
#include <QPainter>
#include <QSplitter>
#include <QStatusBar>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

// The message panel of the status bar: the controller's text on its colours. Added with
// stretch beside fixed-width panels, the bar's layout gives it what the others leave, down to
// the core's minimum: the rule of MessagePanelWidth.
class StatusPanel : public QWidget {
public:
    // The panel never shrinks below the core's minimum, however little the fixed panels beside it
    // leave.
    explicit StatusPanel(QWidget* parent) : QWidget(parent) { setMinimumWidth(kMinMessagePanelWidth); }
    void setStatus(const StatusModel& s) {
        status_ = s;
        update();
    }
    const StatusModel& status() const { return status_; }

protected:
    // Paints the whole panel in the background colour, then the text left-aligned and vertically
    // centred, inset 4 pixels on the left and 2 on the right.
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        const QColourPair colours = ToQColours(status_.textColour, status_.backgroundColour);
        p.fillRect(rect(), colours.background);
        p.setPen(colours.text);
        p.drawText(rect().adjusted(4, 0, -2, 0), Qt::AlignLeft | Qt::AlignVCenter,
                   QString::fromStdString(status_.text));
    }

private:
    StatusModel status_;
};

namespace {

constexpr int kPathRole = Qt::UserRole + 1;

// Each name becomes the resource path ":/icons/<name>.svg", and the icons keep the order of the
// list, so a name's position is its image index.
std::vector<QIcon> LoadIcons(std::initializer_list<const char*> names) {
    std::vector<QIcon> icons;
    for (const char* n : names) icons.emplace_back(QString(":/icons/%1.svg").arg(n));
    return icons;
}

// Copies the path's indices into a QList<int> so a leaf action's data holds its full path.
QVariant ToVariant(const ItemPath& path) {
    QList<int> list(path.begin(), path.end());
    return QVariant::fromValue(list);
}

}  // namespace

// The icons live in a resource compiled into this static library; it must be
// registered before the first lookup.
static void InitIcons() { Q_INIT_RESOURCE(icons); }

// The order is the tree's image indexing: treeIcon draws index 10 as the warning mark and index 11
// as the error mark over a node's image.
std::vector<QIcon> TForm1::TreeImages() {
    InitIcons();
    return LoadIcons({"tree_rig", "tree_folder01", "tree_note01", "tree_note02", "tree_bank0", "tree_bank1",
                      "tree_bank2", "tree_bank3", "tree_bank4", "tree_bank5", "tree_warn_w", "tree_warn_e"});
}

// These indices are the image indices of both menu items and tool buttons, resolved through
// toolbarIcon.
std::vector<QIcon> TForm1::ToolbarImages() {
    InitIcons();
    return LoadIcons({"bar_file_new", "bar_file_open", "bar_file_save", "bar_com1", "bar_com2", "bar_com3",
                      "bar_com4", "bar_clone_read", "bar_clone_write", "bar_clone_info", "bar_pcg_pen",
                      "bar_pcg_fill", "bar_pcg_slider"});
}

// The icon lists are loaded in the initializer list, so they exist before the grid is handed the
// tree images as its marks.
TForm1::TForm1(MainEvents& events, QWidget* parent)
    : QMainWindow(parent), events_(events), treeImages_(TreeImages()), toolbarImages_(ToolbarImages()) {
    setMinimumSize(400, 200);

    splitter_ = new QSplitter(Qt::Horizontal, this);
    splitter_->setHandleWidth(3);
    // Neither panel can be dragged to nothing, and the tree panel keeps at least 8 pixels.
    splitter_->setChildrenCollapsible(false);
    splitter_->setOpaqueResize(true);  // the panels follow while dragging

    leftPanel_ = new QFrame(splitter_);
    leftPanel_->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    leftPanel_->setLineWidth(2);
    leftPanel_->setMinimumWidth(8);
    auto* leftLayout = new QVBoxLayout(leftPanel_);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    tree_ = new QTreeWidget(leftPanel_);
    tree_->setHeaderHidden(true);
    tree_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tree_->setIconSize(QSize(16, 16));
    leftLayout->addWidget(tree_);

    rightPanel_ = new QFrame(splitter_);
    rightPanel_->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    rightPanel_->setLineWidth(2);
    auto* rightLayout = new QVBoxLayout(rightPanel_);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    rightLayout->setSpacing(0);
    // The sheet's title line above its grid, shown when the sheet has a title.
    sheetTitle_ = cuiGrid::makeTitle(rightPanel_);
    grid_ = new cuiGrid(rightPanel_);
    grid_->setMarkImages(treeImages_);
    connect(grid_, &cuiGrid::titleChanged, this, [this] { showSheetTitle(); });
    rightLayout->addWidget(sheetTitle_);
    rightLayout->addWidget(grid_, 1);

    splitter_->addWidget(leftPanel_);
    splitter_->addWidget(rightPanel_);
    // When the window is resized, only the sheet side grows or shrinks; the tree keeps its width.
    splitter_->setStretchFactor(0, 0);
    splitter_->setStretchFactor(1, 1);
    setCentralWidget(splitter_);

    // Stretch 1 gives the message panel all the width the permanent panels leave.
    status_ = new StatusPanel(statusBar());
    statusBar()->addWidget(status_, 1);
    // The file the image belongs to (elided in the middle, the whole path as its tip) and
    // the mark of unsaved changes, beside the message panel.
    fileName_ = new QLabel(statusBar());
    fileName_->setTextFormat(Qt::PlainText);
    fileName_->setMinimumWidth(120);
    fileName_->setMaximumWidth(360);
    statusBar()->addPermanentWidget(fileName_);
    modifiedMark_ = new QLabel(statusBar());
    modifiedMark_->setTextFormat(Qt::PlainText);
    statusBar()->addPermanentWidget(modifiedMark_);
    // An empty square as wide as the bar is high holds the right-hand corner, since the size grip
    // is switched off.
    auto* corner = new QWidget(statusBar());
    corner->setFixedWidth(statusBar()->sizeHint().height());
    statusBar()->addPermanentWidget(corner);
    statusBar()->setSizeGripEnabled(false);

    // showTree sets `filling_` while it clears and refills, so the selection and expansion changes
    // it causes are not reported as the user's.
    connect(tree_, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
        if (!filling_ && item) events_.OnTreeSelect(pathOf(item));
    });
    connect(tree_, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem* item) {
        if (!filling_) events_.OnTreeExpand(pathOf(item), true);
    });
    connect(tree_, &QTreeWidget::itemCollapsed, this, [this](QTreeWidgetItem* item) {
        if (!filling_) events_.OnTreeExpand(pathOf(item), false);
    });
}

TForm1::~TForm1() = default;

void TForm1::setTitle(const std::string& title) {
    setWindowTitle(QString::fromStdString(title));
}

// A negative or too large index gives an empty icon, so -1 works as "no image".
QIcon TForm1::toolbarIcon(std::int32_t index) const {
    if (index < 0 || index >= static_cast<int>(toolbarImages_.size())) return {};
    return toolbarImages_[static_cast<std::size_t>(index)];
}

namespace {
bool IsSeparator(const MenuItemModel& m) { return m.caption == "-"; }
}  // namespace

// Builds one level recursively; each item's path is the parent path plus its position, e.g. the
// third item under path {2} gets {2, 2}. A "-" caption makes a separator, children make a submenu
// that reports OnMenuAboutToShow before it opens, and a leaf reports OnMenuClick with its path.
std::vector<TForm1::MenuEntry> TForm1::buildMenuItems(QWidget* container, const std::vector<MenuItemModel>& items,
                                                      const ItemPath& path) {
    // Items placed straight on the menu bar get no icon; see applyMenuItem.
    const bool topLevel = container == menuBar();
    std::vector<MenuEntry> built;
    built.reserve(items.size());
    for (std::size_t i = 0; i < items.size(); ++i) {
        const MenuItemModel& m = items[i];
        ItemPath itemPath = path;
        itemPath.push_back(static_cast<int>(i));
        MenuEntry e;
        if (IsSeparator(m)) {
            e.action = new QAction(container);
            e.action->setSeparator(true);
        } else if (!m.children.empty()) {
            e.menu = new QMenu(container);
            e.action = e.menu->menuAction();
            connect(e.menu, &QMenu::aboutToShow, this, [this, itemPath] { events_.OnMenuAboutToShow(itemPath); });
            e.children = buildMenuItems(e.menu, m.children, itemPath);
        } else {
            e.action = new QAction(container);
            e.action->setData(ToVariant(itemPath));
            connect(e.action, &QAction::triggered, this, [this, itemPath] { events_.OnMenuClick(itemPath); });
        }
        container->addAction(e.action);
        applyMenuItem(e, m, topLevel);
        built.push_back(std::move(e));
    }
    return built;
}

// Visibility applies to every kind of entry, separators included; the other states apply only to
// items with a caption.
void TForm1::applyMenuItem(const MenuEntry& entry, const MenuItemModel& m, bool topLevel) {
    QAction* a = entry.action;
    a->setVisible(!m.hidden);
    if (a->isSeparator()) return;
    a->setText(QString::fromStdString(m.caption));
    a->setEnabled(!m.disabled);
    if (!entry.menu) {
        // "Ctrl+Y; Ctrl+Shift+Z": an item may answer to more than one key.
        a->setShortcuts(QKeySequence::listFromString(QString::fromStdString(m.shortcut)));
        // Only a checked item is checkable, so an unchecked one shows no check box at all.
        a->setCheckable(m.checked);
        a->setChecked(m.checked);
    }
    if (!topLevel) a->setIcon(toolbarIcon(m.imageIndex));
}

// Returns false on a count mismatch, or when an entry's kind (separator, submenu or leaf) differs
// from its model at any depth. Entries before the mismatch have already been updated by then.
bool TForm1::applyMenuItems(const std::vector<MenuEntry>& entries, const std::vector<MenuItemModel>& items,
                            bool topLevel) {
    if (entries.size() != items.size()) return false;
    for (std::size_t i = 0; i < items.size(); ++i) {
        const MenuEntry& e = entries[i];
        const MenuItemModel& m = items[i];
        // A submenu must have children and a leaf none; equality of these two tests means the
        // kinds differ.
        if (IsSeparator(m) != e.action->isSeparator() || m.children.empty() == (e.menu != nullptr)) return false;
        if (e.menu && !applyMenuItems(e.children, m.children, false)) return false;
        applyMenuItem(e, m, topLevel);
    }
    return true;
}

// An empty path replaces the whole menu bar; any other path must lead to a submenu entry, or
// nothing changes.
void TForm1::showMenu(const ItemPath& path, const std::vector<MenuItemModel>& items) {
    QWidget* container = menuBar();
    std::vector<MenuEntry>* entries = &menu_;
    if (!path.empty()) {
        MenuEntry* parent = NodeAtPath(menu_, path);
        if (!parent || !parent->menu) return;
        container = parent->menu;
        entries = &parent->children;
    }
    // One of the old items may be running the command that asked for the new ones: they
    // leave the menu now and are deleted once control is back in the event loop.
    for (const MenuEntry& e : *entries) {
        // Removing the action first takes the old item off screen at once, though its deletion
        // waits.
        container->removeAction(e.action);
        if (e.menu) {
            e.menu->deleteLater();  // takes its menu action and its items with it
        } else {
            e.action->deleteLater();
        }
    }
    *entries = buildMenuItems(container, items, path);
}

// A path that does not lead to a built submenu is ignored, as in showMenu.
void TForm1::updateMenu(const ItemPath& path, const std::vector<MenuItemModel>& items) {
    std::vector<MenuEntry>* entries = &menu_;
    if (!path.empty()) {
        MenuEntry* parent = NodeAtPath(menu_, path);
        if (!parent || !parent->menu) return;
        entries = &parent->children;
    }
    // States arrive for the menu that was built; should the shapes ever differ, the items
    // under `path` are built anew rather than shown wrongly.
    if (!applyMenuItems(*entries, items, path.empty())) showMenu(path, items);
}

// Each WrapSeparator starts a new QToolBar row below the last one. `toolActions_` and `toolKinds_`
// are indexed like `buttons`, separators included, so OnToolClick gets the model's own index: for
// [Button, Separator, Button] the buttons report 0 and 2.
void TForm1::showToolbar(const std::vector<ToolButtonModel>& buttons, bool visible) {
    // As with the menu, a button of the old rows may be the one whose command got here.
    for (QToolBar* t : toolbars_) {
        removeToolBar(t);
        t->deleteLater();
    }
    toolbars_.clear();
    toolActions_.assign(buttons.size(), nullptr);
    toolKinds_.clear();
    auto newRow = [this] {
        // The break goes before every row but the first, so the rows stack in the top area.
        if (!toolbars_.empty()) addToolBarBreak(Qt::TopToolBarArea);
        auto* t = new QToolBar(this);
        // Rows are named toolbar0, toolbar1 and so on in order of creation, so each row has a
        // distinct name.
        t->setObjectName(QString("toolbar%1").arg(toolbars_.size()));
        t->setIconSize(QSize(16, 16));
        t->setMovable(true);
        t->setFloatable(true);
        t->layout()->setContentsMargins(4, 0, 0, 0);  // indent 4
        addToolBar(Qt::TopToolBarArea, t);
        toolbars_.push_back(t);
        return t;
    };
    QToolBar* row = newRow();
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        const ToolButtonModel& b = buttons[i];
        toolKinds_.push_back(b.kind);
        switch (b.kind) {
            case ToolButtonModel::Kind::Separator: {
                auto* gap = new QWidget(row);
                gap->setFixedWidth(8);
                row->addWidget(gap);
                break;
            }
            // The wrap itself adds nothing to either row.
            case ToolButtonModel::Kind::WrapSeparator: row = newRow(); break;
            case ToolButtonModel::Kind::Button: {
                QAction* a = row->addAction(QString::fromStdString(b.tooltip));
                const int index = static_cast<int>(i);
                connect(a, &QAction::triggered, this, [this, index] { events_.OnToolClick(index); });
                toolActions_[i] = a;
                break;
            }
        }
    }
    applyToolButtons(buttons, visible);
}

void TForm1::updateToolbar(const std::vector<ToolButtonModel>& buttons, bool visible) {
    // The shape is the sequence of button kinds: the same count with the same kind at every index
    // only reapplies states; anything else rebuilds all rows.
    bool sameShape = buttons.size() == toolKinds_.size();
    for (std::size_t i = 0; sameShape && i < buttons.size(); ++i) sameShape = buttons[i].kind == toolKinds_[i];
    if (!sameShape) {
        showToolbar(buttons, visible);
        return;
    }
    applyToolButtons(buttons, visible);
}

// Relies on `toolActions_` having an entry for each button, which a build from the same shape
// guarantees; separators hold null and are skipped.
void TForm1::applyToolButtons(const std::vector<ToolButtonModel>& buttons, bool visible) {
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        QAction* a = toolActions_[i];
        if (!a) continue;
        const ToolButtonModel& b = buttons[i];
        a->setText(QString::fromStdString(b.tooltip));
        a->setToolTip(QString::fromStdString(b.tooltip));
        a->setIcon(toolbarIcon(b.imageIndex));
        a->setCheckable(b.toggle);
        // A button shows pressed only when it is a toggle.
        a->setChecked(b.toggle && b.pressed);
        a->setEnabled(!b.disabled);
    }
    // Hiding keeps each row where the user docked it.
    for (QToolBar* t : toolbars_) t->setVisible(visible);
}

// An error mark wins over a warning; either is drawn onto a 16x16 copy of the node's image,
// leaving the stored icon untouched.
QIcon TForm1::treeIcon(std::int32_t index, bool error, bool warning) const {
    if (index < 0 || index >= static_cast<int>(treeImages_.size())) return {};
    const QIcon& base = treeImages_[static_cast<std::size_t>(index)];
    if (!error && !warning) return base;
    // Overlay marks: image 11 (error) or 10 (warning) drawn over the node's image.
    QPixmap pm = base.pixmap(16, 16);
    QPainter p(&pm);
    p.drawPixmap(0, 0, treeImages_[error ? 11 : 10].pixmap(16, 16));
    p.end();
    return QIcon(pm);
}

void TForm1::applyTreeNode(QTreeWidgetItem* item, const TreeNodeModel& node) {
    item->setText(0, QString::fromStdString(node.text));
    item->setIcon(0, treeIcon(node.imageIndex, node.error, node.warning));
}

// The children are added before the expanded state is set, so an expanded node opens onto its
// children.
QTreeWidgetItem* TForm1::addTreeNode(QTreeWidgetItem* parent, const TreeNodeModel& node) {
    auto* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(tree_);
    applyTreeNode(item, node);
    for (const TreeNodeModel& child : node.children) addTreeNode(item, child);
    item->setExpanded(node.expanded);
    return item;
}

// A null root leaves the tree empty.
void TForm1::showTree(const TreeNodeModel* root) {
    filling_ = true;
    tree_->setVisible(false);  // hidden while filled
    tree_->clear();
    if (root) addTreeNode(nullptr, *root);
    tree_->setVisible(true);
    filling_ = false;
}

void TForm1::setTreeLook(const cmcFont& font, std::uint32_t background) {
    tree_->setFont(ToQFont(font, QApplication::font()));
    QPalette pal = tree_->palette();
    const QColourPair colours = ToQColours(font.colour, background);
    pal.setColor(QPalette::Base, colours.background);
    pal.setColor(QPalette::Text, colours.text);
    // The selected node reads as a selected cell does: the selection's fill at a shade
    // under which its text reads.
    const QColourPair selected = ToQColours(ColourOf("clHightlightText"), ColourOf("clHighlight"));
    pal.setColor(QPalette::Highlight, selected.background);
    pal.setColor(QPalette::HighlightedText, selected.text);
    tree_->setPalette(pal);
}

// Indices run from the top-level item downwards; an empty path or any index past the items present
// gives null.
QTreeWidgetItem* TForm1::itemAt(const ItemPath& path) const {
    if (path.empty() || path[0] >= tree_->topLevelItemCount()) return nullptr;
    QTreeWidgetItem* item = tree_->topLevelItem(path[0]);
    for (std::size_t i = 1; item && i < path.size(); ++i)
        item = path[i] < item->childCount() ? item->child(path[i]) : nullptr;
    return item;
}

// The inverse of itemAt: walks up to the root, putting each item's position in front, so the
// second child of the first top-level item gives {0, 1}.
ItemPath TForm1::pathOf(QTreeWidgetItem* item) const {
    ItemPath path;
    for (; item; item = item->parent())
        path.insert(path.begin(),
                    item->parent() ? item->parent()->indexOfChild(item) : tree_->indexOfTopLevelItem(item));
    return path;
}

void TForm1::updateTreeNode(const ItemPath& path, const TreeNodeModel& node) {
    if (QTreeWidgetItem* item = itemAt(path)) applyTreeNode(item, node);
}

void TForm1::selectTreeNode(const ItemPath& path) {
    if (QTreeWidgetItem* item = itemAt(path)) tree_->setCurrentItem(item);
}

void TForm1::showStatus(const StatusModel& status) { status_->setStatus(status); }

QString TForm1::statusText() const { return QString::fromStdString(status_->status().text); }

// The name is elided in the middle to the label's maximum width of 360 pixels.
void TForm1::showDocument(const DocumentStatusModel& document) {
    const QString name = QString::fromStdString(document.name);
    fileName_->setText(fileName_->fontMetrics().elidedText(name, Qt::ElideMiddle, fileName_->maximumWidth()));
    fileName_->setToolTip(QString::fromStdString(document.path));
    // The mark keeps its room while hidden, so the file name does not jump on every edit.
    modifiedMark_->setMinimumWidth(modifiedMark_->fontMetrics().horizontalAdvance(
                                       QString::fromStdString(document.modifiedMark)) + 8);
    modifiedMark_->setText(document.modified ? QString::fromStdString(document.modifiedMark) : QString());
}

FocusPlace TForm1::focusPlace() const {
    // The window's own focus widget: it stays while another window is active.
    const QWidget* f = focusWidget();
    if (!f) return FocusPlace::Elsewhere;
    if (f == tree_ || tree_->isAncestorOf(f)) return FocusPlace::Tree;
    if (f == grid_ || grid_->isAncestorOf(f)) return FocusPlace::Sheet;
    return FocusPlace::Elsewhere;
}

// The sheet takes the focus only while a sheet is attached; Elsewhere changes nothing.
void TForm1::focusTo(FocusPlace place) {
    if (place == FocusPlace::Tree) tree_->setFocus(Qt::OtherFocusReason);
    else if (place == FocusPlace::Sheet && grid_->sheet()) grid_->setFocus(Qt::OtherFocusReason);
}

// Only an empty key acts here, detaching the grid and clearing the title; a sheet is put in place
// by attachSheet, and the second argument is unused.
void TForm1::showSheet(const std::string& sheetKey, const std::string&) {
    if (sheetKey.empty()) {
        grid_->setSheet(nullptr);
        showSheetTitle();
    }
}

void TForm1::attachSheet(cuiSheetHost* host) {
    grid_->setSheet(host ? host->Grid() : nullptr, host);
    showSheetTitle();
}

const TextMetrics* TForm1::sheetMetrics() const { return &grid_->metrics(); }

void TForm1::showSheetTitle() { cuiGrid::showTitle(*sheetTitle_, grid_->sheet()); }

// The sheet side gets the rest of the splitter's total, at least 1 pixel: with sizes 200 and 600,
// a width of 250 gives 250 and 550. Before the splitter reports two sizes, the window's width
// stands in for the total.
void TForm1::setTreePanelWidth(std::int32_t width) {
    QList<int> sizes = splitter_->sizes();
    const int total = sizes.size() == 2 ? sizes[0] + sizes[1] : this->width();
    splitter_->setSizes({width, std::max(1, total - width)});
    leftPanel_->resize(width, leftPanel_->height());
}

// The normal geometry is the window's size when it is not maximized; when it is invalid, the
// current geometry is used instead.
std::optional<WinRect> TForm1::restoredBounds() const {
    const QRect r = normalGeometry().isValid() ? normalGeometry() : geometry();
    if (!r.isValid()) return std::nullopt;
    // The controller stores the outer frame's position, as window placement reports it.
    const QRect frame = frameGeometry();
    // The offset between the client area and the outer frame: a client x of 108 inside a frame at
    // 100 gives dx 8, so the stored left is 100. Width and height stay the client area's.
    const int dx = geometry().x() - frame.x();
    const int dy = geometry().y() - frame.y();
    return WinRect{r.x() - dx, r.y() - dy, r.width(), r.height()};
}

std::int32_t TForm1::treePanelWidth() const { return leftPanel_->width(); }

// When OnCloseQuery says no, the close is ignored and the window stays; OnClose is reported only
// for a close that goes ahead.
void TForm1::closeEvent(QCloseEvent* e) {
    if (!events_.OnCloseQuery()) {
        e->ignore();
        return;
    }
    events_.OnClose();
    e->accept();
}

// The base handler runs first, so OnShow comes once the window is shown.
void TForm1::showEvent(QShowEvent* e) {
    QMainWindow::showEvent(e);
    events_.OnShow();
}

void TForm1::changeEvent(QEvent* e) {
    // Activation changes are reported before the base class handles the event.
    if (e->type() == QEvent::ActivationChange) events_.OnActivate(isActiveWindow());
    QMainWindow::changeEvent(e);
}

// Created on first request and owned by the form until it is destroyed; later calls return the
// same object.
CloneView* TForm1::cloneView() {
    if (!cloneWindows_) cloneWindows_ = std::make_unique<CloneWindows>(this, events_);
    return cloneWindows_.get();
}

DebugView* TForm1::debugView() {
    if (!debugWindows_) debugWindows_ = std::make_unique<DebugWindows>(this, rightPanel_, events_);
    return debugWindows_.get();
}
// --- Printing -------------------------------------------------------------------------------

bool TForm1::printerInstalled() const { return PrinterInstalled(); }
std::unique_ptr<PrintSurface> TForm1::choosePrinter() { return ChoosePrinter(this); }
std::unique_ptr<PrintSurface> TForm1::choosePdfFile() { return ChoosePdfFile(); }

void TForm1::showPrintPreview(const std::function<void(PrintSurface&)>& render) { ShowPrintPreview(this, render); }

// Assigning the new window destroys any progress window still open, so at most one exists; its
// Cancel reports OnCancelPrint.
void TForm1::showPrintProgress(const PrintProgressModel& progress) {
    printProgress_ = std::make_unique<PrintProgressWindow>(this, progress.caption, progress.label, progress.cancel,
                                                           [this] { events_.OnCancelPrint(); });
    printProgress_->show();
}

// Destroys the progress window; with none open this does nothing.
void TForm1::closePrintProgress() { printProgress_.reset(); }

// Handles the events that are pending at the moment of the call once, then returns to the caller.
void TForm1::processEvents() { QCoreApplication::processEvents(); }
