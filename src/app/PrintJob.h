#pragma once
// A print job: the open sheet, or every sheet of the tree, printed one sheet per step.
// The controller steps it once per tick of its periodic task, so the window stays alive and
// the progress window's Cancel is heard between pages; the preview and the headless PDF
// run every step at once. The job builds its own sheets for the printer, as the site they
// read the program through: they see a print job running (so lines kept for printing
// show) and the repeater site being printed.
//
// After the bank-operation sheet of an all-sheets job, the repeater-site sheet prints once
// for every site that has repeaters, each page titled with its site; the tree's own
// repeater node is then not printed again.

#include "sheets/PrintSheets.h"
#include "sheets/cuiSheetSite.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class cuiMain;

class PrintJob final : public cuiSheetSite {
public:
    enum class Kind { Current, All };
    static constexpr const char* kBankOperationSheet = "GI_Sheet_BankOp";

    // `refs` are the sheet references to print, in order.
    PrintJob(cuiMain& controller, PrintSurface& surface, Kind kind, std::vector<std::string> refs,
             const PrintTexts& texts);
    ~PrintJob() override;
    PrintJob(const PrintJob&) = delete;
    PrintJob& operator=(const PrintJob&) = delete;

    // Begins the document; false (and the job has ended) when the device refused it.
    bool Begin();
    // Prints the next sheet or site; false once the job has ended, which ends the document.
    bool Step();
    // Runs the job to its end at once.
    void RunToEnd();
    // The current sheet stops before its next page; the next step ends the document.
    void Cancel() { cancelled_ = true; }
    // Asked before every page: lets the window serve its Cancel button meanwhile.
    void SetPoll(std::function<void()> poll) { poll_ = std::move(poll); }
    bool Cancelled() const { return cancelled_; }
    // The document began (false: the device refused it).
    bool Begun() const { return begun_ && !refused_; }
    // A step is running (a window event served between its pages must not start another).
    bool InStep() const { return inStep_; }
    bool Ended() const { return ended_; }
    std::int32_t Pages() const { return run_.pages; }
    const PrintRect& Printable() const { return run_.printable; }

    // --- cuiSheetSite ------------------------------------------------------------------
    CellContext* Cells() override;
    RowConditions Conditions() const override;
    std::int32_t FontSizePercentage() const override;
    bool PrintJobRunning() const override { return true; }
    std::int32_t PrintingSite() const override { return site_; }

private:
    std::unique_ptr<cuiSheet> Build(const std::string& ref, std::int32_t fontHeight);
    void Print(const std::string& ref);
    void PrintSite(std::int32_t site);
    std::vector<std::int32_t> SitesInUse();
    void End();

    cuiMain& controller_;
    PrintSurface& surface_;
    Kind kind_;
    std::vector<std::string> refs_;
    std::size_t next_ = 0;
    std::string siteRef_;  // the tree's repeater-site sheet, if it has one
    std::vector<std::int32_t> sitesDue_;
    bool sitesPrinted_ = false;
    std::int32_t site_ = -1;
    PrintRun run_;
    std::function<void()> poll_;
    bool begun_ = false;
    bool refused_ = false;
    bool inStep_ = false;
    bool cancelled_ = false;
    bool ended_ = false;
};
