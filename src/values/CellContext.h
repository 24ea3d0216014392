#pragma once
// What the cell value routine may see of the program. The controller implements it; the
// routine never sees the controller itself, so a cell's behaviour can be tested against a
// small fake and the routine cannot grow into a switch over the whole application.

#include "comm/cmcCloneDrv.h"
#include "image/RecordAccessor.h"
#include "image/cmcEeprom.h"
#include "values/AdjustmentState.h"

#include <cstdint>
#include <span>
#include <string>

struct RowStep;

// The settings the routine reads to show an item's state.
struct CellSettings {
    std::int32_t fontSizePercentage = 100;
    std::int32_t toolbarVisible = 1;
    std::int32_t comPort = 1;
    std::int32_t comSpeedHigh = 0;
    std::int32_t recentFileCount = 0;
};

// Commands a cell asks the program to run. The routine decides that a command runs; the
// program decides how (dialogs, prompts, windows).
enum class CellCommand {
    FileNew,
    FileOpen,
    FileSave,         // to the current file, or Save As while untitled
    FileSaveAs,
    FileOpenRecent,   // argument: index into the recent files
    Exit,
    FontSize,         // argument: percentage
    ToggleToolbar,
    ComPort,          // argument: port number
    SpeedHigh,        // argument: 0 or 1
    ChangeModel,      // argument: model kind; asks first
    ShowAbout,
    CloneRead,
    CloneWrite,
    CloneInfo,
    ComPortDialog,    // the port selection dialog, for ports beyond COM1..COM4
    MeasuredValues,   // the measured-values window
    MeasuredValuesUpdate,  // reads the measured values again
    Refresh,          // a cell changed the image: the history's step, modified flag, menus,
                      // toolbar, marks; argument: the request's change flags
    StartProcedure,   // argument: an AdjustmentProcedure; replaces whatever procedure runs
    StartCalibration, // argument: the two-point calibration's procedure number (2..13)
    ConfirmCalibration,  // the running calibration takes the user's value
    BankAddLastRow,   // the open bank sheet's bank took one more channel
    BanksChanged,     // a bank's count or trunking bits changed: the tree's bank icons
    BankName,         // argument: bank; its name changed (the tree's node shows it)
    Undo,             // the last step of the user's changes is taken back
    Redo,             // the last step taken back is done again
    RedrawRow,        // argument: record number; the cells of that row are drawn again
    RedrawSheet,      // every bound cell is drawn again
    DebugCompare,     // the compare window: what changed since the comparison point
    DebugEepromWindow,  // the EEPROM debug window (the image as a hexadecimal dump)
    DebugFreeWindow,  // the free debug window (diagnostic text lines)
    PrintCurrent,     // the open sheet to the printer
    PrintAll,         // argument: 0 every sheet to the printer, 1 the print preview, 2 to a PDF file
};

// What the row commands ask the model controller to do on the memory map, one row each:
// `first` and `second` name the row (a channel number, a repeater's row in its list).
enum class RowEvent { InsertChannel = 26, DeleteChannel = 27, InsertRepeater = 28, DeleteRepeater = 29 };

class CellContext {
public:
    virtual ~CellContext() = default;

    // The current image and its decoded tables.
    virtual cmcEeprom& Image() = 0;
    virtual RecordAccessor& Records() = 0;
    // The initial image of the model kind: where a new or freed row takes its default
    // record. None where rows are never added (a check on an image of its own); the rows
    // are then cleared records.
    virtual cmcEeprom* InitialImage() { return nullptr; }
    virtual int ModelKind() const = 0;
    virtual CellSettings Settings() const = 0;

    // Sheet services.
    virtual bool SheetOpen() const = 0;
    // The open sheet has pages to print (a sheet may be left out of printing, an empty
    // bank or repeater list has none).
    virtual bool SheetPrintable() const { return SheetOpen(); }
    virtual void OpenSheet(const std::string& ref) = 0;

    // The command sink.
    virtual void RunCommand(CellCommand command, std::int32_t argument = 0) = 0;
    // A text for the status bar.
    virtual void ShowStatus(const std::string& /*text*/) {}
    // A row inserted or deleted. Without a controller the rows move here at once (see
    // RowCommand.cpp); the controller carries the request out itself.
    virtual void RaiseRowEvent(RowEvent event, std::int32_t first, std::int32_t second);

    // A row command changed the image: one step of the user's changes, named and placed by
    // `step`. Without a history it is any other change.
    virtual void RowStepDone(const RowStep& /*step*/, std::uint32_t changeFlags) {
        RunCommand(CellCommand::Refresh, static_cast<std::int32_t>(changeFlags));
    }

    // The name of the step Undo (or, with `redo`, Redo) would take; empty when there is
    // none. Contexts without a history have nothing to undo.
    virtual std::string HistoryStep(bool /*redo*/) const { return {}; }

    // The model-information block of the radio's last identification; empty before any.
    virtual std::span<const std::uint8_t> ModelInformation() const = 0;

    // --- Live adjustment ----------------------------------------------------------------
    // What the radio is known to hold: an adjustment value that differs from it is sent.
    virtual cmcEeprom& RadioImage() = 0;
    virtual AdjustmentState& Adjustment() = 0;
    virtual const AdReadings& Readings() const = 0;
    // A transfer runs or the main window is disabled: nothing can be sent now.
    virtual bool LinkBusy() const = 0;
    // One item to the radio. With `awaitReply` the radio's answer lands at `target`;
    // without, the value is stored there once the request has completed (a failed one
    // leaves it as it was). False: not sent (link busy).
    virtual bool SendLiveValue(std::uint8_t item, std::uint8_t value, std::uint8_t* target, bool awaitReply) = 0;
    // A list ended by item code 0xFF; its values must live until the transfer ends. The
    // `confirm` bytes take their values once the whole list has completed.
    virtual bool SendLiveList(std::span<const LiveItem> items, std::span<const LiveConfirm> confirm) = 0;
};
