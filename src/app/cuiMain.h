#pragma once
// The application controller: owns the radio images and the contents of the main window
// (menu, toolbar, sheet tree, sheet area, status bar) and runs the program's periodic
// work. It composes the pieces that have a job of their own: the document service (files),
// the clone session (the radio), the sheet host (the open sheet and the memory of earlier
// positions), the warning check, and the cell context the value routine sees. It is
// written for any radio model; indMain specialises it for this family through the
// virtual operations, which keep the slot order of the framework (0 to 18), and the
// family's data-file rules.
//
// The window is a MainView: the controller tells it what to show and receives what the
// user does as MainEvents, so everything here runs and is tested without a display.

#include "app/CloneSession.h"
#include "app/CloneView.h"
#include "app/DebugView.h"
#include "app/DocumentService.h"
#include "app/EditHistory.h"
#include "app/MainView.h"
#include "app/PrintJob.h"
#include "app/cmcEvMan.h"
#include "app/cuiSheetHost.h"
#include "app/cuiWarningCheck.h"
#include "app/indEnviron.h"
#include "comm/cmcTick.h"
#include "image/cmcEeprom.h"
#include "platform/Dialogs.h"
#include "values/AdjustmentState.h"

#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

class cmcTask;
class cuiMenu;
class cuiToolBar;
class cuiSheetTree;
class cmcCellObj;
class cuiCellContext;
class CellContext;
struct CommitRefusal;

// How a file command ended. A cancelled dialog or prompt is not a failure: a failure has
// shown its message.
enum class [[nodiscard]] FileCommand { Done, Cancelled, Failed };

class cuiMain : public MainEvents {
public:
    static constexpr std::int32_t kMapSize = cmcEeprom::kImageSize;  // what the EEPROM map needs
    static constexpr int kTickMs = 50;

    // `rules` are the family's data-file and image rules (the model controller's).
    cuiMain(indEnviron& settings, cmcEvMan& events, std::int32_t imageSize, std::unique_ptr<DocumentRules> rules);
    ~cuiMain() override;  // slot 0
    cuiMain(const cuiMain&) = delete;
    cuiMain& operator=(const cuiMain&) = delete;

    // --- Virtual operations in slot order (0 is the destructor) ---------------------
    virtual void ResetModelParameters();                                        // 1
    virtual void BuildMainWindow(MainView& view);                               // 2
    virtual void BuildTree();                                                   // 3
    virtual int CheckMakerIdentity(const std::uint8_t* data, std::size_t size, bool withIdentityText);  // 4
    virtual int CheckNewerData(const std::uint8_t* data, std::size_t size);    // 5
    // After a data file or a radio's image became the current image; `modelKind` is the
    // kind the image's own bits name.
    virtual void AfterImageLoaded(cmcEeprom& image, int modelKind);             // 6
    virtual void NormaliseImage(cmcEeprom& image, bool forWriting);             // 7
    virtual void SpareHook() {}                                                 // 8
    virtual void RunWarningCheck(int& errors, int& warnings);                   // 9
    virtual void CreateSheet(const std::string& ref);                           // 10
    virtual void LoadInitialImage(int modelKind);                               // 11
    virtual void StartCloneWrite();                                             // 12
    // Told the status of each identification of a clone write.
    virtual void CloneWritePhaseTwo(int /*result*/) {}                          // 13
    virtual bool CheckFileCodes(std::int32_t modelCode, std::int32_t extraCode, int& error);  // 14
    virtual AddressRangeList AddressRanges(int rangeKind);                      // 15
    virtual void TypedCharacter(int /*ch*/) {}                                  // 16
    virtual void StatusBarResized() {}                                          // 17
    virtual void DrawStatusPanel() {}                                           // 18

    // Display text of bank b's label for the tree ("b+1: NAME").
    std::string BankLabel(int bank);

    // --- MainEvents --------------------------------------------------------------
    void OnShow() override;
    void OnMenuClick(const ItemPath& item) override;
    void OnMenuAboutToShow(const ItemPath& item) override;
    void OnToolClick(int button) override;
    void OnTreeSelect(const ItemPath& node) override;
    void OnTreeExpand(const ItemPath& node, bool expanded) override;
    bool OnCloseQuery() override;
    void OnClose() override;
    void OnActivate(bool active) override { inactive_ = !active; }
    void OnCancelClone() override { CancelCloneRead(); }
    void OnMeasuredValuesUpdate() override { UpdateMeasuredValues(); }
    bool OnMeasuredValuesClose(const WinRect& placement) override {
        if (!MayCloseMeasuredValues()) return false;
        MeasuredValuesClosed(placement);
        return true;
    }
    void OnCloneInformationClose() override { CloneInformationClosed(); }
    void OnEepromDebugSetComp() override;
    void OnEepromDebugRedraw() override;
    void OnEepromDebugClose() override;
    void OnFreeDebugClose() override { freeDebug_.reset(); }
    void OnCancelPrint() override { CancelPrint(); }

    // --- File commands: the document service with dialogs, recent files and the
    // modified flag on top -----------------------------------------------------------
    FileCommand New();
    FileCommand Open();
    FileCommand OpenFile(const std::string& path);
    FileCommand OpenRecent(int index);
    platform::DlgAnswer SavePrompt();
    FileCommand Save(const std::string& path);
    FileCommand SaveAs();
    FileCommand SaveCurrent();  // Save to the current file, or Save As while untitled
    void MarkSaved();
    void SetCurrentFileName(const std::string& path);
    bool IsUntitled() const { return currentFileName_.empty(); }
    std::string DisplayName() const;
    // The modified flag follows whether the current image differs from the saved one: an
    // edit sets it, and undoing back to the saved state clears it again.
    void CheckModified();
    bool Modified() const { return modified_; }
    const std::string& CurrentFileName() const { return currentFileName_; }
    const std::string& WorkingDirectory() const { return workingDirectory_; }
    // Where the initial data files lie: the executable's directory unless a test says otherwise.
    void SetDataDirectory(const std::string& dir) { dataDirectory_ = dir; }
    DocumentService& Documents() { return documents_; }

    // --- The status bar ----------------------------------------------------------------
    // The message panel says what the last command did, or why an entry was refused; the
    // text stays until the next command or edit.
    void ShowStatusText(const std::string& text);
    // An editor refused a committed text: the reason in the overlay's words, and one beep.
    void ShowRefusal(const CommitRefusal& why);
    // The file panel follows the current file name and the modified flag; everything that
    // may change either of them ends here.
    void ShowDocumentState();

    // --- Sheets and the tree --------------------------------------------------------
    void OpenSheetRef(const std::string& ref);
    void CloseSheet();
    const OpenSheet* Sheet() const { return sheets_.Sheet(); }
    OpenSheet* Sheet() { return sheets_.Sheet(); }
    const std::list<SheetMemory>& SheetMemoryList() const { return sheets_.Memory(); }
    void RequestWarningCheck() { warningCheck_.Request(); }
    // After a cell changed the image: what changed becomes one step of the history (named
    // by what the cell's change flags say it was), and the modified flag, the menus and
    // toolbar, and the tree's marks follow.
    void AfterCellChange(std::uint32_t changeFlags = 0);
    // The same for a command that names its step ("Paste 5 rows"): the step brings `sheet`
    // (the open sheet when empty) back into view with the rows first..last of its current
    // cell's identifier selected (none when first > last).
    void AfterUserChange(const std::string& stepName, const std::string& sheet = {}, std::int32_t firstRow = 0,
                         std::int32_t lastRow = -1);
    // Takes back the last step, or does again the last step taken back, and shows where it
    // happened. False when there was nothing to do (or a radio operation runs).
    bool Undo();
    bool Redo();
    const EditHistory& History() const { return history_; }
    void Tick();
    void RefreshBankLabels();

    // --- Commands the value routine runs --------------------------------------------
    // What the value routine sees of the controller.
    CellContext& Cells();
    // Evaluates a cell: Enter runs its command; without a key it only reports the state
    // flags. Returns the routine's result byte.
    int RunCell(cmcCellObj& cell, int key);
    void ExitProgram();
    void SetFontPercentage(int percentage);
    void ToggleToolbar();
    void SetComPort(int port);
    void SetSpeedHigh(int high);

    // --- Clone commands (cuiMainClone.cpp); each does nothing while a transfer runs ----
    void CloneRead();
    void CloneWrite();
    void CloneInformation();
    void CancelCloneRead() { clone_.CancelRead(); }
    // A clone command runs: its flow, its end (due or running) or one of its boxes.
    bool CloneCommandBusy() const { return clone_.Busy() || ending_.has_value() || cloneBoxes_ > 0; }
    // The COM port selection dialog, and what its OK button does with the edit's text.
    void ComPortDialog();
    bool AcceptComPortText(const std::string& text);
    ComPortDialogModel PortDialogModel() const;
    // The Clone Information window after a successful identification: the overlay's sheet
    // of the radio's identity (opened once; a later identification repaints it).
    static constexpr const char* kCloneInfoSheet = "GI_Sheet_CloneInfo";
    CloneInfoModel CloneInformationModel();
    void CloneInformationClosed() { sheets_.CloseWindowSheet(kCloneInfoSheet); }

    // --- Printing (cuiMainPrint.cpp) ----------------------------------------------------
    // The open sheet, or every sheet of the tree, to the printer the user chooses; a job
    // runs one sheet per tick behind the progress window. Nothing without an open sheet.
    void PrintCurrent();
    // `target` 0: every sheet to the printer; 1: the print preview; 2: to a PDF file.
    void PrintAll(int target = 0);
    // Every sheet of the tree on `surface` at once (the preview, the headless PDF): the
    // pages printed, or -1 when the document could not begin.
    std::int32_t PrintAllTo(PrintSurface& surface) { return PrintTo(surface, PrintRefs(true)); }
    // The same for the sheet references `refs`, in their order.
    std::int32_t PrintTo(PrintSurface& surface, std::vector<std::string> refs);
    // The sheet references a job prints: the open sheet's, or the tree's in its order.
    std::vector<std::string> PrintRefs(bool all) const;
    bool PrintJobRunning() const { return printJob_ != nullptr; }
    void CancelPrint();
    // What sheets built for printing read the program through, as the open sheet does.
    cuiSheetSite& SheetSite() { return sheets_; }

    // --- Live adjustment ---------------------------------------------------------------
    // Sends one value to the radio at once. With `awaitReply` the radio's answer is stored
    // at `target`; without, the value itself is. Nothing while a transfer runs or the main
    // window is disabled; returns whether it was sent.
    // After a live request failed, further sends wait for the user (an edit, Update, a
    // procedure started, a radio operation that succeeds): every redraw would otherwise
    // try the missing radio again and show its message again.
    bool SendLiveValue(std::uint8_t itemCode, std::uint8_t value, std::uint8_t* target, bool awaitReply);
    bool LiveHeld() const { return liveHeld_; }
    void ReleaseLiveHold() { liveHeld_ = false; }
    // Sends a list of items ended by code 0xFF, under the same conditions. The entries'
    // values and reply targets must live until the list has been sent; the `confirm`
    // bytes take their values when it has completed, and keep theirs when it failed.
    bool SendLiveList(std::span<const LiveItem> items, std::span<const LiveConfirm> confirm = {});
    // The measured-values window: opened (or brought to the front) and filled from the
    // radio; Update fills it again; Close is refused while a transfer runs.
    static constexpr const char* kMeasuredValuesSheet = "GI_Sheet_Win_AD";
    void OpenMeasuredValues();
    bool MeasuredValuesOpen();
    void UpdateMeasuredValues();
    bool MayCloseMeasuredValues() const { return !clone_.Busy() && (!view_ || view_->isEnabled()); }
    void MeasuredValuesClosed(const WinRect& placement);
    MeasuredValuesModel MeasuredValuesView();
    // The model controller's read-back list, its parameters and the value last read for
    // each; whether one of its procedures asks for the slow item tick.
    virtual std::span<const LiveItem> ReadBackList() { return {}; }
    virtual std::span<const std::uint8_t> ReadBackParameters() const { return {}; }
    virtual std::uint8_t MeasuredValue(int /*parameter*/) const { return 0; }
    virtual bool AdjustmentProcedureRunning() const { return false; }
    // The model controller's live adjustment: the state its cells share with its
    // procedures, and the procedures' starters. The framework has none.
    virtual AdjustmentState* LiveAdjustment() { return nullptr; }
    virtual const AdReadings* LiveReadings() const { return nullptr; }
    virtual void StartAdjustment(AdjustmentProcedure /*p*/) {}
    virtual void StartCalibration(int /*procedureNumber*/) {}
    virtual void ConfirmCalibration() {}
    // A transfer runs or the main window is disabled: no live value can go out.
    bool LinkBusy() const { return clone_.Busy() || (view_ && !view_->isEnabled()) || cloneBoxes_ > 0; }
    // Told how each live request ended, before the redraw that follows it.
    virtual void LiveRequestEnded(bool /*ok*/) {}
    // The current image was replaced (New, Open, Clone Read, Change Model): what ran or
    // waited to be sent belonged to the old image. The model controller drops its own.
    virtual void DropLiveState() {}
    // Model kinds are the model controller's; the framework has one.
    virtual int ModelKind() const { return 0; }
    virtual void ChangeModel(int /*kind*/, bool /*ask*/) {}

    // --- Debug windows (cuiMainDebug.cpp) ----------------------------------------------
    // The compare window lists what changed since the comparison point and makes the
    // current image the next one; the EEPROM debug window shows the image as a dump; the
    // free debug window collects the text lines of message 22 while it is open.
    static constexpr const char* kEeDebugSheet = "GI_Sheet_EeDebugWin";
    void RunDebugCompare();
    void OpenEepromDebug();
    void OpenFreeDebug();
    cuiEeDebug* EepromDebug() { return eeDebug_.get(); }
    cuiFreeDebug* FreeDebug() { return freeDebug_.get(); }
    const cmcEeprom& ReferenceImage() const { return reference_; }

    // --- State ---------------------------------------------------------------------------
    indEnviron& Settings() { return settings_; }
    const indEnviron& Settings() const { return settings_; }
    cmcEvMan& Events() { return events_; }
    MainView* View() { return view_; }
    cmcEeprom& CurrentImage() { return current_; }
    cmcEeprom& RadioImage() { return radio_; }
    cmcEeprom& SavedImage() { return saved_; }
    cmcEeprom& InitialImage() { return initial_; }
    std::int32_t ImageSize() const { return imageSize_; }
    std::int32_t ModelCode() const { return modelCode_; }
    std::int32_t ExtraCode() const { return extraCode_; }
    bool MakerMode() const { return makerMode_; }
    bool Inactive() const { return inactive_; }
    const StatusModel& Status() const { return status_; }
    cuiSheetTree* Tree() { return tree_.get(); }
    int WarningChecksRun() const { return warningCheck_.Runs(); }
    CloneSession& Clone() { return clone_; }

protected:
    void OnEvent(cmcEvMessage& m);
    void ShowMenus();
    void ShowToolbar();
    platform::DlgAnswer Ask(const std::string& text, platform::DlgIcon icon, platform::DlgButtons buttons);
    void Tell(const std::string& text, platform::DlgIcon icon);
    // A box of a clone command; no live value goes out while one is open.
    platform::DlgAnswer CloneBox(const std::string& text, platform::DlgIcon icon, platform::DlgButtons buttons);
    DocumentRules& Rules() { return *rules_; }
    // Every replacement of the current image (New, Open, Clone Read, Change Model) goes
    // through here: the live state of the old image is dropped before the new image takes
    // its place, so that no message on the way (the tree's, the model change's) can step
    // a procedure or confirm a send into the new one.
    void ReplaceCurrentImage(const cmcEeprom& image);
    // The end of every replacement: the sheet reopens on the new image, and the tree's
    // names, marks and bank icons follow it at once.
    void ShowReplacedImage();
    // Changes a live adjustment or a procedure made on a connected radio are the radio's
    // now: they join the image without a step of the history.
    void TakeLiveChanges() { history_.Absorb(current_); }

    std::int32_t modelCode_ = 0;
    std::int32_t extraCode_ = 0;
    bool makerMode_ = false;

private:
    static void TickTask(void* self, cmcTask*);
    static void ProgressTask(void* self, cmcTask*);
    // Around every clone flow: the main window is disabled while it runs; at its end the
    // message for its status, the window enabled again and focused, the progress window
    // closed, then what the command does with a success (`then`).
    using CloneThen = std::function<void(CloneOutcome&)>;
    void BeginClone();
    void EndClone(CloneOutcome& outcome, const CloneThen& then);
    // What a clone command did, in the status bar.
    void ReportClone(const CloneOutcome& outcome);
    // Disables or enables the main window, keeping the keyboard where the user had it.
    void EnableWindow(bool enabled);
    // The session's completion for a clone command. The end runs from a task of its own,
    // never inside the clone driver's callback: a box shown there would hold the driver's
    // task, so that a transfer started behind it could never end.
    CloneSession::Done EndCloneLater(CloneThen then);
    static void EndTask(void* self, cmcTask*);
    void AfterCloneRead(CloneOutcome& outcome);
    void EndLive(const CloneOutcome& outcome);
    bool StartLiveList(std::span<const LiveItem> items, CloneSession::Done done);
    CloneView* Windows() { return view_ ? view_->cloneView() : nullptr; }
    DebugView* DebugWindows() { return view_ ? view_->debugView() : nullptr; }
    void CloseDebugWindows();
    void TreeSelectionDue();
    void ShowTreeMarks(const cuiWarningCheck::Result& result);
    // Records what changed since the last step; live adjustment values the user sent are
    // the radio's and are taken into the history's reference first.
    void RecordStep(const std::string& name, StepPlace place);
    void TakeLiveEdits();
    // The open sheet and its current cell, where a step without a place of its own happened.
    StepPlace PlaceNow() const;
    // After Undo or Redo: the step's sheet opens with its cell current and its rows selected,
    // and everything that shows the image follows it.
    bool MoveInHistory(bool redo);
    void ShowStepPlace(const StepPlace& place);

    indEnviron& settings_;
    cmcEvMan& events_;
    std::int32_t imageSize_;
    std::unique_ptr<DocumentRules> rules_;
    DocumentService documents_;
    MainView* view_ = nullptr;
    cmcEeprom current_, radio_, saved_, initial_, reference_;
    EditHistory history_;
    std::string workingDirectory_;
    std::string dataDirectory_;
    std::string currentFileName_;
    bool modified_ = false;
    bool liveHeld_ = false;
    std::vector<LiveConfirm> liveConfirms_;  // of the live request in flight
    bool inactive_ = false;
    StatusModel status_;
    std::unique_ptr<cuiMenu> menu_;
    std::unique_ptr<cuiToolBar> toolbar_;
    std::unique_ptr<cuiSheetTree> tree_;
    cuiSheetHost sheets_;
    cuiWarningCheck warningCheck_;
    CloneSession clone_;
    std::optional<cmcTick> treeChangeDue_;
    ItemPath pendingTreeNode_;
    cmcTask* tickTask_ = nullptr;
    cmcTask* progressTask_ = nullptr;  // repaints the progress window every 30 ms
    cmcTask* endTask_ = nullptr;       // runs the end of a clone command
    struct Ending {
        CloneOutcome outcome;
        CloneThen then;
    };
    std::optional<Ending> ending_;     // a clone command whose end is due
    int cloneBoxes_ = 0;               // boxes of clone commands now open
    std::uint32_t cloneStart_ = 0;     // the tick count when the clone command began
    FocusPlace focusBeforeDisable_ = FocusPlace::Elsewhere;
    bool focusInSheet_ = false;        // the keyboard was in the sheet when it last closed
    std::unique_ptr<cuiCellContext> cellContext_;
    // The open debug windows' state; none while they are closed.
    std::unique_ptr<cuiEeDebug> eeDebug_;
    std::unique_ptr<cuiFreeDebug> freeDebug_;
    // The print job and the surface it prints on (the job ends before the surface goes).
    void StartPrint(bool all, std::unique_ptr<PrintSurface> surface);
    void StepPrint();  // the tick's printing work
    void FinishPrint();
    std::unique_ptr<PrintSurface> printSurface_;
    std::unique_ptr<PrintJob> printJob_;
};
