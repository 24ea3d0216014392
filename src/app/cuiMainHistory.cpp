// Undo and redo of the controller: every change the user makes to the current image ends
// in AfterCellChange or AfterUserChange, which records it as one step of the history;
// Undo and Redo move through the steps and show where each happened.

#include "app/cuiMain.h"

#include "app/cuiMenu.h"
#include "app/cuiSheetTree.h"
#include "overlay/Colours.h"
#include "overlay/cmcGTex.h"
#include "platform/FatalStop.h"
#include "values/cmcCellCapsule.h"

#include <vector>

void cuiMain::AfterCellChange(std::uint32_t changeFlags) {
    // A cell that changed a bank's channel count grew or shrank the bank (or gave it a
    // channel); any other cell edited its own value.
    const char* step = (changeFlags & kChangeBankCount) != 0 ? "GI_AppItem_Step_BankSize" : "GI_AppItem_Step_Edit";
    AfterUserChange(GTex().GetLine(step, 0));
}

void cuiMain::AfterUserChange(const std::string& stepName, const std::string& sheet, std::int32_t firstRow,
                              std::int32_t lastRow) {
    liveHeld_ = false;  // the user changed something: the radio is tried again
    StepPlace place = PlaceNow();
    if (!sheet.empty() && sheet != place.sheet) {
        place.sheet = sheet;
        place.cell = CellKey{};
    }
    place.first = firstRow;
    place.last = lastRow;
    RecordStep(stepName, std::move(place));
    CheckModified();
    ShowMenus();
    ShowToolbar();
    warningCheck_.Request();
}

void cuiMain::TakeLiveEdits() {
    AdjustmentState* live = LiveAdjustment();
    if (!live || live->liveEdits.empty()) return;
    const std::vector<std::int32_t> addresses(live->liveEdits.begin(), live->liveEdits.end());
    history_.AbsorbAt(current_, addresses);
    live->liveEdits.clear();
}

void cuiMain::RecordStep(const std::string& name, StepPlace place) {
    TakeLiveEdits();
    history_.Record(current_, name, std::move(place));
}

StepPlace cuiMain::PlaceNow() const {
    StepPlace place;
    const OpenSheet* open = Sheet();
    if (!open) return place;
    place.sheet = open->ref;
    if (const cuiSheet* grid = open->grid.get()) {
        const SheetPos at = grid->Current();
        if (at.col >= 0 && at.row >= 0 && at.col < grid->ColCount() && at.row < grid->RowCount())
            place.cell = grid->EntryAt(at.col, at.row).cell.key;
    }
    return place;
}

bool cuiMain::Undo() { return MoveInHistory(false); }

bool cuiMain::Redo() { return MoveInHistory(true); }

bool cuiMain::MoveInHistory(bool redo) {
    // The image must not change under a transfer or a procedure that reads it.
    if (CloneCommandBusy() || (view_ && !view_->isEnabled())) return false;
    // What the user typed and has not committed yet is a step of its own first.
    events_.Send(EvMsg::CommitEdit);
    TakeLiveEdits();
    const std::string name = redo ? history_.RedoName() : history_.UndoName();
    const StepPlace* moved = redo ? history_.Redo(current_) : history_.Undo(current_);
    if (!moved) return false;
    const StepPlace place = *moved;
    ShowStepPlace(place);
    RefreshBankLabels();
    events_.Post(EvMsg::BanksChanged);
    warningCheck_.Request();
    CheckModified();
    ShowMenus();
    ShowToolbar();
    // Live adjustment values went to the radio when they were edited: the status says that
    // they are not what was taken back.
    const std::string text =
        platform::formatOne(GTex().GetLine(redo ? "GI_AppMess_S_Redo" : "GI_AppMess_S_Undo", 0), name);
    events_.SendText(EvMsg::StatusText, static_cast<std::int32_t>(ColourOf("clWindowText")),
                     static_cast<std::int32_t>(ColourOf("clBtnFace")), text);
    return true;
}

void cuiMain::ShowStepPlace(const StepPlace& place) {
    // The sheet opens anew even when it is the open one: a bank's rows follow its count.
    const std::string ref = !place.sheet.empty() ? place.sheet : (Sheet() ? Sheet()->ref : std::string{});
    if (ref.empty()) return;
    if (tree_) {
        const ItemPath node = tree_->FindLink(ref);
        if (!node.empty()) {
            tree_->SetSelected(node);
            if (view_) view_->selectTreeNode(node);
        }
    }
    OpenSheetRef(ref);
    if (cuiSheet* grid = sheets_.Grid(); grid && !place.sheet.empty()) grid->ShowCell(place.cell, place.first, place.last);
}
