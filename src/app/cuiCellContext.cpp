/*
 * Presents the controller to cell routines through the CellContext interface. Most members forward
 * straight to cuiMain. Settings copies a subset of the stored settings into a CellSettings value.
 * RunCommand turns each CellCommand into a controller call or an event message. Records is a
 * RecordAccessor bound to the current image when the object is constructed. Adjustment and
 * Readings fall back to owned empty objects when no live session exists, so callers always receive
 * a reference.
 */
#include "app/cuiCellContext.h"

#include "app/cuiMain.h"
#include "overlay/Colours.h"

// records_ is bound to the current image here, so the controller must have its images ready before
// it creates this object.
cuiCellContext::cuiCellContext(cuiMain& controller)
    : controller_(controller), records_(controller.CurrentImage()) {}

cmcEeprom& cuiCellContext::Image() { return controller_.CurrentImage(); }

cmcEeprom* cuiCellContext::InitialImage() { return &controller_.InitialImage(); }

int cuiCellContext::ModelKind() const { return controller_.ModelKind(); }

CellSettings cuiCellContext::Settings() const {
    const indEnviron& s = controller_.Settings();
    CellSettings out;
    out.fontSizePercentage = s.fontSizePercentage;
    out.toolbarVisible = s.toolbarVisible;
    out.comPort = s.comPort;
    out.comSpeedHigh = s.comSpeedHigh;
    // Only the count of recent files is passed on, not the list itself.
    out.recentFileCount = s.RecentCount();
    return out;
}

bool cuiCellContext::SheetOpen() const { return controller_.Sheet() != nullptr; }

// An open sheet that has no grid counts as not printable.
bool cuiCellContext::SheetPrintable() const {
    const auto* open = controller_.Sheet();
    return open && open->grid && open->grid->IsPrintable();
}

void cuiCellContext::OpenSheet(const std::string& ref) { controller_.OpenSheetRef(ref); }

// What argument means depends on the command: a recent-file index, a font percentage, a port, a
// model, change flags, a procedure, a calibration or a bank number. Commands that take no argument
// ignore it.
void cuiCellContext::RunCommand(CellCommand command, std::int32_t argument) {
    cuiMain& c = controller_;
    switch (command) {
        // The results of the file commands are discarded here.
        case CellCommand::FileNew: static_cast<void>(c.New()); break;
        case CellCommand::FileOpen: static_cast<void>(c.Open()); break;
        case CellCommand::FileSave: static_cast<void>(c.SaveCurrent()); break;
        case CellCommand::FileSaveAs: static_cast<void>(c.SaveAs()); break;
        case CellCommand::FileOpenRecent: static_cast<void>(c.OpenRecent(argument)); break;
        case CellCommand::Exit: c.ExitProgram(); break;
        case CellCommand::FontSize: c.SetFontPercentage(argument); break;
        case CellCommand::ToggleToolbar: c.ToggleToolbar(); break;
        case CellCommand::ComPort: c.SetComPort(argument); break;
        case CellCommand::SpeedHigh: c.SetSpeedHigh(argument); break;
        case CellCommand::ChangeModel: c.ChangeModel(argument, true); break;
        case CellCommand::ShowAbout: c.Events().Post(EvMsg::ShowAbout); break;
        case CellCommand::CloneRead: c.CloneRead(); break;
        case CellCommand::CloneWrite: c.CloneWrite(); break;
        case CellCommand::CloneInfo: c.CloneInformation(); break;
        case CellCommand::ComPortDialog: c.ComPortDialog(); break;
        case CellCommand::MeasuredValues: c.Events().Post(EvMsg::OpenAdWindow); break;
        // The signed argument is reinterpreted as the unsigned change flags that AfterCellChange
        // takes.
        case CellCommand::Refresh: c.AfterCellChange(static_cast<std::uint32_t>(argument)); break;
        case CellCommand::Undo: c.Undo(); break;
        case CellCommand::Redo: c.Redo(); break;
        case CellCommand::MeasuredValuesUpdate:
            // The measured-values window is recorded as open in the settings before the values are
            // updated.
            c.Settings().adWindowOpen = true;
            c.UpdateMeasuredValues();
            break;
        case CellCommand::StartProcedure: c.StartAdjustment(static_cast<AdjustmentProcedure>(argument)); break;
        case CellCommand::StartCalibration: c.StartCalibration(argument); break;
        case CellCommand::ConfirmCalibration: c.ConfirmCalibration(); break;
        // Posted: the sheet and the tree follow once the cell's own call has finished.
        case CellCommand::BankAddLastRow: c.Events().Post(EvMsg::BankAddLastRow); break;
        case CellCommand::BanksChanged: c.Events().Post(EvMsg::BanksChanged); break;
        // The bank's label travels with the message. The controller's BankName handler renames
        // every tree node whose bank number equals the message's second value, which here is
        // argument.
        case CellCommand::BankName: c.Events().PostText(EvMsg::BankName, 0, argument, c.BankLabel(argument)); break;
        case CellCommand::RedrawRow: c.Events().Send(EvMsg::RedrawIndex, 0, argument); break;
        case CellCommand::RedrawSheet: c.Events().Send(EvMsg::RedrawBound); break;
        case CellCommand::DebugCompare: c.Events().Send(EvMsg::RunDebugCompare); break;
        case CellCommand::DebugEepromWindow: c.Events().Send(EvMsg::OpenEepromDebug); break;
        case CellCommand::DebugFreeWindow: c.Events().Send(EvMsg::OpenFreeDebug); break;
        case CellCommand::PrintCurrent: c.PrintCurrent(); break;
        case CellCommand::PrintAll: c.PrintAll(argument); break;
    }
}

// Returns the name of the step that redo or undo would apply next, taken from the controller's
// edit history.
std::string cuiCellContext::HistoryStep(bool redo) const {
    const EditHistory& history = controller_.History();
    return redo ? history.RedoName() : history.UndoName();
}

// changeFlags is not used. The history entry gets the step's name and its first and last rows,
// with an empty second argument.
void cuiCellContext::RowStepDone(const RowStep& step, std::uint32_t /*changeFlags*/) {
    // The step is the command's, named as the command names it, with the rows it touched.
    controller_.AfterUserChange(step.name, {}, step.first, step.last);
}

void cuiCellContext::ShowStatus(const std::string& text) {
    // Uses the same two colours as cuiMain::ShowStatusText, so status text from cells looks the
    // same as the controller's own.
    controller_.Events().SendText(EvMsg::StatusText, static_cast<std::int32_t>(ColourOf("clWindowText")),
                                  static_cast<std::int32_t>(ColourOf("clBtnFace")), text);
}

// The RowEvent value is cast straight to EvMsg, so each RowEvent must share its numeric value with
// the matching message.
void cuiCellContext::RaiseRowEvent(RowEvent event, std::int32_t first, std::int32_t second) {
    // The model controller moves the rows (and the open sheet follows) on the message.
    controller_.Events().Send(static_cast<EvMsg>(static_cast<int>(event)), first, second);
}

// Returns an empty span until the clone has an identity. After that, the span views the identity's
// own block.
std::span<const std::uint8_t> cuiCellContext::ModelInformation() const {
    const auto& identity = controller_.Clone().LastIdentity();
    if (!identity) return {};
    return identity->block;
}

cmcEeprom& cuiCellContext::RadioImage() { return controller_.RadioImage(); }

AdjustmentState& cuiCellContext::Adjustment() {
    AdjustmentState* state = controller_.LiveAdjustment();
    // Without a live adjustment, callers get noAdjustment_, a default state owned by this object.
    return state ? *state : noAdjustment_;
}

const AdReadings& cuiCellContext::Readings() const {
    const AdReadings* readings = controller_.LiveReadings();
    // In the same way, noReadings_ stands in when the controller has no live readings.
    return readings ? *readings : noReadings_;
}

bool cuiCellContext::LinkBusy() const { return controller_.LinkBusy(); }

bool cuiCellContext::SendLiveValue(std::uint8_t item, std::uint8_t value, std::uint8_t* target, bool awaitReply) {
    return controller_.SendLiveValue(item, value, target, awaitReply);
}

bool cuiCellContext::SendLiveList(std::span<const LiveItem> items, std::span<const LiveConfirm> confirm) {
    return controller_.SendLiveList(items, confirm);
}
