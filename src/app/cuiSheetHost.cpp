/*
 * Keeps the one open sheet, the view positions of closed sheets, the popup menu of a current cell,
 * and the sheets shown in windows of their own. Open and Close pass the sheet's position through
 * memory_, and Build picks the sheet class. As the sheets' site, the host turns their notices into
 * controller messages, and OnEvent hands the controller's messages back to the sheets. Sheets are
 * built only after Attach has given a controller. Closed sheets wait in closed_ until FreeClosed,
 * so pointers to them stay valid until then.
 */
#include "app/cuiSheetHost.h"

#include "app/ModelRules.h"
#include "app/cuiMain.h"
#include "app/cuiMenu.h"
#include "overlay/cmcGTex.h"
#include "sheets/cuiBitFieldEditor.h"
#include "sheets/iuiSh_ChBank.h"
#include "sheets/iuiSh_Common.h"
#include "sheets/iuiSh_Mch.h"
#include "sheets/iuiSheet.h"
#include "values/CellContext.h"

#include <algorithm>

namespace {

// Image bytes the row conditions read.
constexpr std::int32_t kFontByte = 92416;  // bit 2: the normal font
constexpr std::int32_t kSaccByte = 11;     // bit 3

}  // namespace

cuiSheetHost::cuiSheetHost() = default;

// Window sheets are halted before the map frees them. The host unsubscribes only if Attach ever
// subscribed it.
cuiSheetHost::~cuiSheetHost() {
    for (auto& [key, sheet] : windowSheets_) sheet->Halt();
    if (controller_) controller_->Events().Unsubscribe<&cuiSheetHost::OnEvent>(this);
}

// Open builds grids only from this point, and OnEvent starts getting the controller's messages
// here.
void cuiSheetHost::Attach(cuiMain& controller) {
    controller_ = &controller;
    controller.Events().Subscribe<&cuiSheetHost::OnEvent>(this);
}

// The style is tested first, so a St_ChBank reference whose options begin with R is still ChBank.
// For another style, options "R2" give Repeater, and empty options give Plain.
OpenSheet::Kind cuiSheetHost::KindOf(const SheetRef& ref) {
    if (SameSheetRef(ref.style, "St_ChBank")) return OpenSheet::Kind::ChBank;
    if (SameSheetRef(ref.style, "St_Common")) return OpenSheet::Kind::Common;
    if (!ref.options.empty() && ref.options[0] == 'R') return OpenSheet::Kind::Repeater;
    return OpenSheet::Kind::Plain;
}

// The grid's live position is read first, because sheet_'s fields still hold the position from
// when it opened. Removing the old entry before the push_front keeps one entry per reference, with
// the newest at the front.
bool cuiSheetHost::Close() {
    if (!sheet_) return false;
    if (cuiSheet* grid = sheet_->grid.get()) {
        const SheetPosition p = grid->Position();
        sheet_->curCol = p.col, sheet_->curRow = p.row, sheet_->leftCol = p.leftCol, sheet_->topRow = p.topRow;
    }
    memory_.remove_if([&](const SheetMemory& m) { return m.ref == sheet_->ref; });
    memory_.push_front({sheet_->ref, sheet_->topRow, sheet_->leftCol, sheet_->curRow, sheet_->curCol});
    Discard();
    return true;
}

// popup_ is dropped first because its menu points at this grid through SetSheet. The grid is
// halted and kept in closed_ rather than freed. WindowDestroyed is sent only when a grid existed.
void cuiSheetHost::Discard() {
    popup_.reset();
    const bool built = sheet_ && sheet_->grid;
    if (built) {
        sheet_->grid->Halt();
        closed_.push_back(std::move(sheet_->grid));
    }
    sheet_.reset();
    // Others drop what they hold of the sheet's window.
    if (built && controller_) controller_->Events().Send(EvMsg::WindowDestroyed);
}

// Close runs first, so reopening the reference that is open restores the spot it was left at.
// Since memory_ holds one entry per reference, the first match is the only one.
OpenSheet& cuiSheetHost::Open(const std::string& ref, const TextMetrics* metrics) {
    Close();
    sheet_ = std::make_unique<OpenSheet>();
    sheet_->ref = ref;
    sheet_->parsed = ParseSheetRef(ref);
    sheet_->kind = KindOf(sheet_->parsed);
    for (const SheetMemory& m : memory_) {
        if (m.ref != ref) continue;
        sheet_->topRow = m.topRow;
        sheet_->leftCol = m.leftCol;
        sheet_->curRow = m.curRow;
        sheet_->curCol = m.curCol;
        sheet_->remembered = true;
        break;
    }
    if (controller_) sheet_->grid = Build(*sheet_, metrics);
    return *sheet_;
}

// Show comes last, once position, metrics and options are in place. SetPosition is applied only
// when memory supplied one; otherwise the sheet keeps its own start.
std::unique_ptr<cuiSheet> cuiSheetHost::Build(const OpenSheet& open, const TextMetrics* metrics) {
    std::unique_ptr<cuiSheet> s;
    const std::string& key = open.parsed.key;
    switch (open.kind) {
        case OpenSheet::Kind::ChBank: s = std::make_unique<iuiSh_ChBank>(*this, GTex(), key); break;
        case OpenSheet::Kind::Common: s = std::make_unique<iuiSh_Common>(*this, GTex(), key); break;
        case OpenSheet::Kind::Repeater: s = std::make_unique<iuiSh_Mch>(*this, GTex(), key); break;
        case OpenSheet::Kind::Plain: s = std::make_unique<iuiSheet>(*this, GTex(), key); break;
    }
    if (open.remembered) s->SetPosition(open.curCol, open.curRow, open.leftCol, open.topRow);
    s->SetMetrics(metrics);
    s->SetParameter(open.parsed.options);
    s->Show();
    return s;
}

// --- Popup menu ------------------------------------------------------------------------------

std::vector<MenuItemModel> cuiSheetHost::PopupModel(cuiSheet* sheet) {
    // Every call drops the previous menu. With no sheet or an empty menu name, popupSheet_ stays
    // null, so a later PopupClick does nothing.
    cuiSheet* grid = sheet ? sheet : Grid();
    popup_.reset();
    popupSheet_ = nullptr;
    if (!grid || !controller_) return {};
    const std::string name = grid->CurrentPopupMenu();
    if (name.empty()) return {};
    popup_ = std::make_unique<cuiMenu>(*controller_, name, true);
    popup_->SetSheet(grid);
    popup_->UpdateStates();
    popupSheet_ = grid;
    return popup_->Model();
}

void cuiSheetHost::PopupClick(const ItemPath& item) {
    // The sheet may have closed while its menu was up.
    cuiSheet* grid = popupSheet_;
    // A sheet already moved into closed_ matches neither the open grid nor any window sheet, so
    // its click is dropped even though the pointer is still valid.
    const bool open = grid && (grid == Grid() || std::any_of(windowSheets_.begin(), windowSheets_.end(),
                                                             [grid](const auto& w) { return w.second.get() == grid; }));
    if (!open || !popup_) return;
    if (cuiMenuItem* entry = popup_->ItemAt(item)) {
        const cmcCellObj cell = entry->cell;  // the command may rebuild the menu
        grid->PopupCommand(cell);
    }
}

// --- Sheets in windows of their own, and selection lists ----------------------------------

cuiSheet* cuiSheetHost::OpenWindowSheet(const std::string& key, const TextMetrics* metrics) {
    // Window sheets get side_ as their site, so they never clear or fill the Edit menu or send the
    // current-cell message. A second call with the same key returns the sheet already built.
    if (cuiSheet* open = WindowSheet(key)) return open;
    if (!controller_) return nullptr;
    auto sheet = std::make_unique<iuiSheet>(side_, GTex(), key);
    sheet->SetMetrics(metrics);
    sheet->Show();
    return (windowSheets_[key] = std::move(sheet)).get();
}

cuiSheet* cuiSheetHost::WindowSheet(const std::string& key) {
    const auto it = windowSheets_.find(key);
    return it == windowSheets_.end() ? nullptr : it->second.get();
}

// Like Discard, the sheet is halted and kept in closed_, because this may be called from inside
// its own action.
void cuiSheetHost::CloseWindowSheet(const std::string& key) {
    const auto it = windowSheets_.find(key);
    if (it == windowSheets_.end()) return;
    it->second->Halt();
    closed_.push_back(std::move(it->second));
    windowSheets_.erase(it);
}

std::unique_ptr<cuiSheet> cuiSheetHost::MakeChoiceList(const std::string& listSheet, CellId listKind,
                                                       std::int32_t value) {
    if (!controller_) return nullptr;
    // Selection lists also get side_, so lists opened from any sheet tell only that commands
    // changed.
    return std::make_unique<iuiSheet>(side_, GTex(), listSheet, listKind, value);
}

// --- Site ----------------------------------------------------------------------------------

CellContext* cuiSheetHost::Cells() { return controller_ ? &controller_->Cells() : nullptr; }

RowConditions cuiSheetHost::Conditions() const {
    RowConditions c;
    if (!controller_) return c;
    const int kind = controller_->ModelKind();
    // handheld is the negation of isMobile.
    c.handheld = !model::isMobile(kind);
    c.lmrFamily = model::isLmr(kind);
    c.biis = model::isBiisPmr(kind);
    c.digital = model::isP25(kind);
    cmcEeprom& image = controller_->CurrentImage();
    // Mask 4 tests bit 2 of that byte, and mask 8 below tests bit 3. Without a controller, every
    // field keeps its default.
    c.normalFont = (image.GetByte(kFontByte) & 4) != 0;
    c.sacc = (image.GetByte(kSaccByte) & 8) != 0;
    return c;
}

std::int32_t cuiSheetHost::FontSizePercentage() const {
    // 100 when no controller is attached, taken as the unscaled size.
    return controller_ ? controller_->Settings().fontSizePercentage : 100;
}

void cuiSheetHost::CommandsChanged() {
    if (controller_) controller_->Events().Send(EvMsg::UpdateMenus);
}

void cuiSheetHost::EditMenuCleared() {
    // The message's second value names the Edit menu's top item, whose submenu the menu code
    // clears.
    if (controller_) controller_->Events().Send(EvMsg::ClearSubmenu, 0, CellIdOf("CL_Menu_Edit_Top"));
}

void cuiSheetHost::EditMenuFilled(const std::string& popupMenu) {
    if (controller_) controller_->Events().SendText(EvMsg::FillSubmenu, 0, CellIdOf("CL_Menu_Edit_Top"), popupMenu);
}

void cuiSheetHost::CurrentCellChanged(const CellKey& key) {
    // The key travels by address and size, so receivers must read it during Send.
    if (controller_) controller_->Events().Send(EvMsg::CurrentCellChanged, 0, 0, &key, sizeof key);
}

void cuiSheetHost::StatusCleared() {
    if (controller_) controller_->ShowStatusText("");
}

void cuiSheetHost::CommitRefused(const CommitRefusal& why) {
    if (controller_) controller_->ShowRefusal(why);
}

void cuiSheetHost::OnEvent(cmcEvMessage& m) {
    // The redraws and the editor commit reach the window sheets too.
    for (auto& [key, sheet] : windowSheets_) Deliver(*sheet, m);
    cuiSheet* grid = Grid();
    if (!grid) return;
    auto* bank = dynamic_cast<iuiSh_ChBank*>(grid);
    switch (m.type) {
        case EvMsg::QueryPopupCell: {
            // The Edit menu offers the cell's commands only while the sheet has the focus: its
            // shortcuts ("Enter") must not act on the sheet from the tree.
            const std::string name = grid->HasFocus() ? grid->CurrentPopupMenu() : std::string{};
            // The length counts the terminating NUL. With no name, nothing is replied.
            if (!name.empty()) controller_->Events().Reply(0, 0, name.c_str(), static_cast<std::int32_t>(name.size() + 1));
            break;
        }
        // The position of default among the cases has no effect: every message not listed here
        // reaches the open sheet through Deliver.
        default: Deliver(*grid, m); break;
        case EvMsg::QueryBankSheet:
            // Only a bank sheet replies. For other sheets the query gets no answer.
            if (bank) controller_->Events().Reply(bank->Bank(), bank->FirstChannel());
            break;
        case EvMsg::ChannelsChanged:
            if (bank) {
                bank->RefreshBank();
                grid->RedrawCells(RedrawFilter::Bound, 0);
            }
            break;
        case EvMsg::BankAddLastRow:
            // Both casts are tried, and the grid's class decides which one acts. A plain or common
            // sheet ignores the message.
            if (bank) bank->AddLastRow();
            if (auto* list = dynamic_cast<iuiSh_Mch*>(grid)) list->AddLastRow();
            break;
        case EvMsg::BankRemoveLastRow:
            if (bank) bank->RemoveLastRow();
            if (auto* list = dynamic_cast<iuiSh_Mch*>(grid)) list->RemoveLastRow();
            break;
    }
}

void cuiSheetHost::Deliver(cuiSheet& sheet, const cmcEvMessage& m) {
    switch (m.type) {
        // m.second is the value the filter matches, such as a category or an index.
        case EvMsg::RedrawBound: sheet.RedrawCells(RedrawFilter::Bound, m.second); break;
        case EvMsg::RedrawCategory: sheet.RedrawCells(RedrawFilter::Category, m.second); break;
        case EvMsg::RedrawCellId: sheet.RedrawCells(RedrawFilter::CellId, m.second); break;
        case EvMsg::RedrawIndex: sheet.RedrawCells(RedrawFilter::Index, m.second); break;
        case EvMsg::RedrawIndexUpTo: sheet.RedrawCells(RedrawFilter::IndexUpTo, m.second); break;
        case EvMsg::RedrawIndexFrom: sheet.RedrawCells(RedrawFilter::IndexFrom, m.second); break;
        case EvMsg::CommitEdit:
            sheet.CommitEditor();
            // A bit-field editor open at one of the sheet's cells applies and closes.
            if (cuiBitFieldEditor* bits = sheet.BitFieldEditor()) bits->CommitRequested();
            break;
        default: break;
    }
}
