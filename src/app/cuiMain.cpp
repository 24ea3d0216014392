/*
 * Runs the main window. It holds the current, initial, radio and reference images, the settings,
 * the sheet tree, the menu, the toolbar and the open sheet, and it drives them from window
 * callbacks, event-manager messages and a periodic tick. The constructor sizes the images and
 * creates the tasks. BuildMainWindow must then run once a view exists: it loads the initial image,
 * builds the menus and the tree, and starts the tick. Each Tick frees closed sheets, fires a
 * delayed tree selection, reopens the selected node's sheet when none is open, runs a due warning
 * check and steps printing. OpenSheetRef always closes the previous sheet before it creates the
 * next one.
 */
#include "app/cuiMain.h"

#include "app/ModelRules.h"
#include "app/PrintJob.h"
#include "app/cuiCellContext.h"
#include "app/cuiMenu.h"
#include "app/cuiSheetTree.h"
#include "comm/cmcTask.h"
#include "overlay/Colours.h"
#include "overlay/cmcGTex.h"
#include "platform/Beep.h"
#include "platform/FatalStop.h"
#include "platform/FilePaths.h"
#include "values/KeyCodes.h"
#include "values/ProcessCell.h"
#include "values/cmcCellCapsule.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <system_error>

using platform::DlgAnswer;
using platform::DlgButtons;
using platform::DlgIcon;

namespace {

// Where file dialogs start: the stored folder, else the user's documents, else here.
std::string StartDirectory(const std::string& stored) {
    if (!stored.empty()) return stored;
    std::error_code ec;
    // Errors go into ec, so a failed directory check counts as "not a directory" instead of
    // throwing.
    if (const char* docs = std::getenv("XDG_DOCUMENTS_DIR");
        docs && std::filesystem::is_directory(platform::PathFromUtf8(docs), ec))
        return docs;
    if (const char* home = std::getenv("HOME"); home && *home) {
        const std::filesystem::path documents = platform::PathFromUtf8(home) / "Documents";
        if (std::filesystem::is_directory(documents, ec)) return platform::Utf8FromPath(documents);
        // If HOME has no Documents folder, HOME itself is used. If HOME is unset or empty, the
        // current directory is used; when that lookup fails, ec is set and the result is an empty
        // string.
        return home;
    }
    return platform::Utf8FromPath(std::filesystem::current_path(ec));
}

}  // namespace

cuiMain::cuiMain(indEnviron& settings, cmcEvMan& events, std::int32_t imageSize, std::unique_ptr<DocumentRules> rules)
    : settings_(settings),
      events_(events),
      imageSize_(imageSize),
      rules_(std::move(rules)),
      documents_(*rules_),
      clone_(*rules_, imageSize) {
    workingDirectory_ = StartDirectory(settings_.currentDirectory);
    // All working images get the same size. The initial and reference images start as copies of
    // the blank current image.
    current_.Resize(imageSize_);
    radio_.Resize(imageSize_);
    initial_.Assign(current_);
    reference_.Assign(current_);
    // Created only after the images are sized, because the context's RecordAccessor binds to
    // current_ when it is constructed.
    cellContext_ = std::make_unique<cuiCellContext>(*this);
    sheets_.Attach(*this);
    // Each of the three tasks calls back with this as its argument. The tick does not run until
    // BuildMainWindow sets its interval.
    tickTask_ = new cmcTask;
    tickTask_->setCallback(&cuiMain::TickTask, this);
    progressTask_ = new cmcTask;
    progressTask_->setCallback(&cuiMain::ProgressTask, this);
    endTask_ = new cmcTask;
    endTask_->setCallback(&cuiMain::EndTask, this);
    // The checks of an image read from a radio: the model controller's maker identity
    // (status 15), then its newer-data lock (status 16).
    clone_.SetImageCheck([this](const cmcEeprom& received) {
        // The maker check runs first, so an image that fails it reports ImageCheck even if it
        // would also fail the newer-data check.
        const auto size = static_cast<std::size_t>(received.Size());
        if (CheckMakerIdentity(received.Data(), size, true) != 0) return CloneStatus::ImageCheck;
        if (CheckNewerData(received.Data(), size) != 0) return CloneStatus::NewerData;
        return CloneStatus::Success;
    });
    events_.Subscribe<&cuiMain::OnEvent>(this);
    // The qualified call names this class's version explicitly; within a constructor, a virtual
    // call would not reach a derived override anyway.
    cuiMain::ResetModelParameters();
}

cuiMain::~cuiMain() {
    // Unsubscribing comes first, so no message reaches the controller while its tasks are being
    // torn down. Each task is detached before it is disposed.
    events_.Unsubscribe<&cuiMain::OnEvent>(this);
    tickTask_->detach();
    cmcTask::dispose(tickTask_);
    progressTask_->detach();
    cmcTask::dispose(progressTask_);
    endTask_->detach();
    cmcTask::dispose(endTask_);
}

void cuiMain::ResetModelParameters() {
    modelCode_ = rules_->ModelCode();
    extraCode_ = rules_->ExtraCode();
}

int cuiMain::CheckMakerIdentity(const std::uint8_t*, std::size_t, bool) { return 0; }
int cuiMain::CheckNewerData(const std::uint8_t*, std::size_t) { return 0; }

void cuiMain::AfterImageLoaded(cmcEeprom& image, int) { documents_.PrepareLoaded(image, initial_, ModelKind()); }

void cuiMain::NormaliseImage(cmcEeprom& image, bool forWriting) {
    rules_->NormaliseImage(image, initial_, ModelKind(), forWriting);
}

bool cuiMain::CheckFileCodes(std::int32_t modelCode, std::int32_t extraCode, int& error) {
    return rules_->CheckFileCodes(modelCode, extraCode, error);
}

AddressRangeList cuiMain::AddressRanges(int rangeKind) { return rules_->AddressRanges(rangeKind); }

void cuiMain::BuildMainWindow(MainView& view) {
    // The program cannot work on images smaller than its memory map; checked before
    // anything below reads or writes through the images at the map's addresses.
    if (imageSize_ < kMapSize) platform::fatalStop("Self Check Error.\nEEPROM Map is too large.");
    view_ = &view;
    // A stored model type that is not a known kind is replaced with the default before the image
    // is loaded.
    if (!model::isKind(settings_.modelType)) settings_.modelType = model::kDefaultKind;
    LoadInitialImage(settings_.modelType);
    // The current and radio images start as copies of the model's initial image. The document is
    // marked saved, and the edit history starts from that state.
    current_.Assign(initial_);
    radio_.Assign(initial_);
    static_cast<void>(rules_->BuildParameterTable(current_, false));
    MarkSaved();
    history_.Start(current_);
    CloseSheet();
    reference_.Assign(initial_);

    menu_ = std::make_unique<cuiMenu>(*this, "GI_Menu_Main");
    toolbar_ = std::make_unique<cuiToolBar>(*this, "GI_ToolBar_Main");
    events_.Send(EvMsg::SettingsChanged);

    // The tree is built after the menu and toolbar exist. Its warning marks and its pruning
    // message both need the loaded image.
    BuildTree();
    view_->setTreePanelWidth(TreePanelWidth(settings_.splitterV));
    view_->showStatus(status_);
    ShowDocumentState();

    RefreshBankLabels();
    // The tick starts last, so the first Tick sees a complete window.
    tickTask_->setInterval(kTickMs);
}

void cuiMain::BuildTree() {
    tree_.reset();  // the old tree goes before the new one reads the overlay
    tree_ = std::make_unique<cuiSheetTree>(*this);
    int errors = 0, warnings = 0;
    // The new tree gets its warning marks before the pruning message, so the nodes that remain
    // carry them.
    RunWarningCheck(errors, warnings);
    CloseSheet();
    // The model controller prunes the tree on this message; the window then shows what is left.
    events_.Send(EvMsg::TreeChanged);
    if (view_) {
        const cmcCellObj& look = tree_->BasicCell();
        view_->setTreeLook(look.font.value_or(cmcFont{}), look.colour);
        const TreeNodeModel model = tree_->Model();
        view_->showTree(tree_->Root() ? &model : nullptr);
    }
    // The first node is selected. With no sheet open, the next Tick runs that node's cell and
    // opens its sheet.
    tree_->SetSelected({0});
    if (view_) view_->selectTreeNode({0});
}

void cuiMain::ShowMenus() {
    if (menu_ && view_) menu_->Show(*view_);
}

void cuiMain::ShowToolbar() {
    if (toolbar_ && view_) toolbar_->Show(*view_, settings_.toolbarVisible != 0);
}

void cuiMain::OnEvent(cmcEvMessage& m) {
    switch (m.type) {
        case EvMsg::WindowDestroyed: break;
        case EvMsg::SettingsChanged:
            events_.Send(EvMsg::UpdateMenus);
            events_.Send(EvMsg::UpdateToolbars);
            break;
        case EvMsg::StatusText:
            status_.text = m.text();
            status_.textColour = static_cast<std::uint32_t>(m.first);
            status_.backgroundColour = static_cast<std::uint32_t>(m.second);
            if (view_) view_->showStatus(status_);
            break;
        case EvMsg::ReferenceFromCurrent: reference_.Assign(current_); break;
        case EvMsg::OpenFreeDebug: OpenFreeDebug(); break;
        case EvMsg::OpenEepromDebug: OpenEepromDebug(); break;
        case EvMsg::RunDebugCompare: RunDebugCompare(); break;
        case EvMsg::UpdateMenus: ShowMenus(); break;
        case EvMsg::ClearSubmenu:
            if (menu_) menu_->ClearSubmenu(m.second);
            break;
        case EvMsg::FillSubmenu:
            if (menu_) menu_->FillSubmenu(m.second, m.text());
            break;
        case EvMsg::UpdateToolbars: ShowToolbar(); break;
        case EvMsg::BringWindowToFront:
            // Only a request naming the measured-values sheet is handled here, and only when clone
            // windows exist.
            if (CloneView* windows = Windows(); windows && m.text() == kMeasuredValuesSheet) {
                windows->showMeasuredValues(MeasuredValuesView());
            }
            break;
        case EvMsg::BankName:
            if (tree_) {
                // m.second carries the bank number and m.text() the new label. Every matching node
                // is renamed in the tree and in the view.
                tree_->ForEach([&](cuiTreeNode& node, const ItemPath& path) {
                    if (node.BankNumber() != m.second) return;
                    node.shown.text = m.text();
                    if (view_) view_->updateTreeNode(path, node.shown);
                });
            }
            break;
        default: break;
    }
}

// --- The status bar ------------------------------------------------------------------

void cuiMain::ShowStatusText(const std::string& text) {
    events_.SendText(EvMsg::StatusText, static_cast<std::int32_t>(ColourOf("clWindowText")),
                     static_cast<std::int32_t>(ColourOf("clBtnFace")), text);
}

// Each reason fills its own message template. Unshowable uses the offending character in place of
// the lower and upper limits. The refusal then replaces the status text, and a beep follows.
void cuiMain::ShowRefusal(const CommitRefusal& why) {
    std::string text;
    switch (why.reason) {
        case RefusalReason::OffRaster:
            text = platform::formatEach(GTex().GetLine("GI_AppMess_Refused_OffRaster", 0), {why.typed, why.lower, why.upper});
            break;
        case RefusalReason::OutOfRange:
            text = platform::formatEach(GTex().GetLine("GI_AppMess_Refused_OutOfRange", 0), {why.typed, why.lower, why.upper});
            break;
        case RefusalReason::Unshowable:
            text = platform::formatEach(GTex().GetLine("GI_AppMess_Refused_Character", 0), {why.typed, why.character});
            break;
        case RefusalReason::OutOfLimits:
            text = platform::formatEach(GTex().GetLine("GI_AppMess_Refused_OutOfLimits", 0), {why.typed, why.lower, why.upper});
            break;
    }
    ShowStatusText(text);
    platform::beeper().beep();
}

void cuiMain::ShowDocumentState() {
    if (!view_) return;
    DocumentStatusModel m;
    m.path = DisplayName();
    // The document name is the last part of the display path, for example "b.dat" from "/a/b.dat".
    m.name = platform::Utf8FromPath(platform::PathFromUtf8(m.path).filename());
    m.modified = modified_;
    m.modifiedMark = GTex().GetLine("GI_AppInd_Status_Modified", 0);
    view_->showDocument(m);
}

platform::DlgAnswer cuiMain::Ask(const std::string& text, DlgIcon icon, DlgButtons buttons) {
    return platform::dialogs().message({text, GTex().GetLine("GI_Sys_AppTitle_ADJ", 0), icon, buttons});
}

void cuiMain::Tell(const std::string& text, DlgIcon icon) { Ask(text, icon, DlgButtons::Ok); }

// Wraps the cell and key in a capsule for ProcessCell and returns its result as an int.
int cuiMain::RunCell(cmcCellObj& cell, int key) {
    cmcCellCapsule request;
    request.cell = &cell;
    request.key = key;
    return static_cast<int>(ProcessCell(Cells(), request));
}

CellContext& cuiMain::Cells() { return *cellContext_; }

// --- Window events -------------------------------------------------------------------

void cuiMain::OnShow() {
    if (view_) view_->setTitle(GTex().GetLine("GI_Sys_AppTitle_ADJ", 0));
}

void cuiMain::OnMenuClick(const ItemPath& item) {
    if (!menu_) return;
    cuiMenuItem* entry = menu_->ItemAt(item);
    if (!entry) return;
    cmcCellObj cell = entry->cell;  // the command may rebuild the menu under us
    // A menu opens over the in-place editor without closing it; the command acts on what
    // the user typed (and a command that closes the sheet would otherwise drop it). What
    // the status bar said goes first, so that a refusal of that text stays in view.
    ShowStatusText("");
    events_.Send(EvMsg::CommitEdit);
    // Cells of the popup-menu category go to the open grid's PopupCommand. With no grid open, they
    // do nothing.
    if (cell.key.category == CategoryOf("CT_PopupMenu")) {
        // The Edit menu mirrors the current cell's popup menu: its items act on that cell.
        if (cuiSheet* grid = sheets_.Grid()) grid->PopupCommand(cell);
    } else {
        RunCell(cell, cellkey::kEnter);
    }
    // The menus and toolbar are rebuilt after every command, because the command may have changed
    // which items apply.
    ShowMenus();
    ShowToolbar();
}

void cuiMain::OnMenuAboutToShow(const ItemPath& item) {
    if (menu_ && view_) menu_->ShowSubmenu(*view_, item);
}

void cuiMain::OnToolClick(int button) {
    if (!toolbar_) return;
    cuiToolButton* b = toolbar_->ButtonAt(button);
    if (!b || !b->hasCell) return;
    // The cell is copied for the same reason as in OnMenuClick: the command may rebuild the
    // toolbar.
    cmcCellObj cell = b->cell;
    ShowStatusText("");
    RunCell(cell, cellkey::kEnter);
    ShowMenus();
    ShowToolbar();
}

void cuiMain::OnTreeSelect(const ItemPath& node) {
    if (!tree_) return;
    tree_->SetSelected(node);
    // The selection event follows after the change delay, so that scrolling through the
    // tree with the arrow keys does not open every sheet on the way.
    pendingTreeNode_ = node;
    // Emplacing a new timer restarts the delay on each selection. Example: with a delay of 300 ms
    // and an arrow key pressed every 100 ms, nothing opens until 300 ms after the last key. Text
    // that atoi cannot read gives 0, and negative values are clamped to 0.
    treeChangeDue_.emplace();
    const int delay = std::atoi(GTex().GetLine("GI_Sys_TreeChangeDelay", 0).c_str());
    treeChangeDue_->arm(static_cast<std::uint32_t>(std::max(0, delay)));
}

void cuiMain::TreeSelectionDue() {
    treeChangeDue_.reset();
    if (!tree_) return;
    cuiTreeNode* node = tree_->NodeAt(pendingTreeNode_);
    if (!node) return;
    // Reselecting the node whose sheet is already open does not reopen it.
    if (Sheet() && SameSheetRef(node->Link(), Sheet()->ref)) return;
    cmcCellObj cell = node->cell;
    RunCell(cell, cellkey::kEnter);
}

void cuiMain::OnTreeExpand(const ItemPath& node, bool expanded) {
    if (!tree_) return;
    if (cuiTreeNode* n = tree_->NodeAt(node)) n->shown.expanded = expanded;
    // Expanding or collapsing a node only requests a warning check; Tick runs it once the check is
    // due.
    RequestWarningCheck();
}

bool cuiMain::OnCloseQuery() {
    if (!view_) return true;
    if (!view_->isEnabled()) return false;  // a radio operation or printing is running
    // Cancel keeps the window open. The window geometry is stored only when the view can report
    // its restored bounds.
    if (SavePrompt() == DlgAnswer::Cancel) return false;
    if (auto bounds = view_->restoredBounds()) {
        settings_.left = bounds->left;
        settings_.top = bounds->top;
        settings_.width = bounds->width;
        settings_.height = bounds->height;
        settings_.splitterV = view_->treePanelWidth();
    }
    return true;
}

void cuiMain::OnClose() {
    // The tick is reset before the sheet and tree are released below. view_ is cleared last, so
    // later calls that test it skip the window.
    tickTask_->setInterval(-1);
    CloseDebugWindows();
    if (view_) view_->attachSheet(nullptr);
    sheets_.Discard();
    tree_.reset();
    view_ = nullptr;
}

void cuiMain::ExitProgram() {
    if (view_) view_->requestClose();
}

// --- Commands ------------------------------------------------------------------------

void cuiMain::SetFontPercentage(int percentage) {
    settings_.fontSizePercentage = percentage;
    CloseSheet();  // the tick reopens it at the new size
}

void cuiMain::ToggleToolbar() {
    // Flips the stored flag between 0 and 1 and shows the toolbar in its new state straight away.
    settings_.toolbarVisible = settings_.toolbarVisible ? 0 : 1;
    ShowToolbar();
}

void cuiMain::SetComPort(int port) {
    settings_.comPort = port;
    // The SettingsChanged handler then refreshes the menus and toolbars, so the port choice shows
    // there.
    events_.Send(EvMsg::SettingsChanged);
}

// Unlike the port, the speed change sends no SettingsChanged message.
void cuiMain::SetSpeedHigh(int high) { settings_.comSpeedHigh = high; }

// --- Sheets ----------------------------------------------------------------------------

void cuiMain::CloseSheet() {
    // The window lets go of the sheet before the sheet goes. Where the keyboard was decides
    // where it goes when the next sheet opens.
    if (view_ && sheets_.Sheet()) {
        focusInSheet_ = view_->focusPlace() == FocusPlace::Sheet;
        view_->attachSheet(nullptr);
    }
    // The sheet caption is cleared only when Close reports that a sheet was actually closed.
    if (sheets_.Close() && view_) view_->showSheet("", "");
}

// Without a view, the sheet is created with null metrics.
void cuiMain::CreateSheet(const std::string& ref) { sheets_.Open(ref, view_ ? view_->sheetMetrics() : nullptr); }

void cuiMain::OpenSheetRef(const std::string& ref) {
    CloseSheet();
    CreateSheet(ref);
    if (view_ && sheets_.Sheet()) {
        std::string caption;
        if (tree_) {
            // The caption is the text of the tree node that links to ref. It stays empty when
            // there is no tree or no such node.
            if (cuiTreeNode* node = tree_->NodeAt(tree_->FindLink(ref))) caption = node->shown.text;
        }
        view_->showSheet(sheets_.Sheet()->parsed.key, caption);
        if (sheets_.Grid()) view_->attachSheet(&sheets_);
        // Into the new sheet when the keyboard was in the one before it, else into the
        // tree; never left nowhere, so the arrow keys always move something.
        if (view_->isEnabled()) view_->focusTo(focusInSheet_ && sheets_.Grid() ? FocusPlace::Sheet : FocusPlace::Tree);
    }
}

void cuiMain::TickTask(void* self, cmcTask*) { static_cast<cuiMain*>(self)->Tick(); }

void cuiMain::Tick() {
    sheets_.FreeClosed();
    // The tree delay is checked only once per tick, so it fires up to kTickMs late.
    if (treeChangeDue_ && treeChangeDue_->remaining() == 0) TreeSelectionDue();
    // When no sheet is open and the window is visible, the selected node's sheet is reopened;
    // SetFontPercentage depends on this. Without a tree, the first remembered sheet is opened
    // instead.
    if (!sheets_.Sheet() && view_ && view_->isVisible()) {
        if (tree_) {
            if (cuiTreeNode* node = tree_->NodeAt(tree_->Selected())) {
                cmcCellObj cell = node->cell;
                RunCell(cell, cellkey::kEnter);
            }
        } else if (!sheets_.Memory().empty()) {
            OpenSheetRef(sheets_.Memory().front().ref);
        }
    }
    // A requested warning check runs at most once per tick, and WarningCheckDone is posted
    // afterwards.
    if (warningCheck_.TakeDue()) {
        int errors = 0, warnings = 0;
        RunWarningCheck(errors, warnings);
        events_.Post(EvMsg::WarningCheckDone);
    }
    // Printing advances one step per tick, after the sheet and tree work above.
    StepPrint();
}

void cuiMain::RunWarningCheck(int& errors, int& warnings) {
    // Both counts are zeroed first, so callers read 0 errors and 0 warnings when there is no tree.
    errors = warnings = 0;
    if (!tree_) return;
    const cuiWarningCheck::Result result = warningCheck_.Run(Cells(), model::familyText(ModelKind()));
    errors = result.errors();
    warnings = result.warnings();
    ShowTreeMarks(result);
}

void cuiMain::ShowTreeMarks(const cuiWarningCheck::Result& result) {
    // The marks are applied to the tree model first. Every node is then pushed to the view, so
    // marks that were cleared also disappear from the window.
    tree_->ApplyMarks(result.errorLinks, result.warningLinks);
    if (view_) {
        tree_->ForEach([&](cuiTreeNode& node, const ItemPath& path) { view_->updateTreeNode(path, node.shown); });
    }
}
