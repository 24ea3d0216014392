// The print commands of the controller: Print current, Print all, the print preview and
// Export PDF. A printer job runs one sheet per tick behind the progress window with the
// main window disabled; the preview and the headless PDF print every sheet at once.

#include "app/PrintJob.h"
#include "app/cuiMain.h"
#include "app/cuiSheetTree.h"
#include "overlay/cmcGTex.h"
#include "platform/FatalStop.h"
#include "sheets/cuiSheet.h"

#include <string>

using platform::DlgIcon;

// With all unset the list holds at most the open sheet's reference; with all set it holds every
// tree node that links to a sheet, in ForEach order, and stays empty when there is no tree.
std::vector<std::string> cuiMain::PrintRefs(bool all) const {
    std::vector<std::string> refs;
    if (!all) {
        if (sheets_.Sheet()) refs.push_back(sheets_.Sheet()->ref);
        return refs;
    }
    if (tree_) {
        tree_->ForEach([&](cuiTreeNode& node, const ItemPath&) {
            if (!node.Link().empty()) refs.push_back(node.Link());
        });
    }
    return refs;
}

void cuiMain::PrintCurrent() {
    const OpenSheet* open = sheets_.Sheet();
    // A job already in printJob_ blocks a new one, and the open sheet must have a grid that
    // reports itself printable.
    if (!open || !open->grid || !open->grid->IsPrintable() || printJob_) return;
    if (!view_ || !view_->printerInstalled()) {
        Tell(GTex().GetBlock("GI_Sys_Printer_NoPrinter"), DlgIcon::Error);
        return;
    }
    if (auto surface = view_->choosePrinter()) StartPrint(false, std::move(surface));
}

void cuiMain::PrintAll(int target) {
    if (!sheets_.Sheet() || printJob_) return;
    // Target 1 shows the preview, 2 asks for a PDF file, and any other value prints on a chosen
    // printer; an empty surface from a choice starts nothing.
    switch (target) {
        case 1:
            if (view_) view_->showPrintPreview([this](PrintSurface& surface) { static_cast<void>(PrintAllTo(surface)); });
            return;
        case 2:
            if (!view_) return;
            if (auto surface = view_->choosePdfFile()) StartPrint(true, std::move(surface));
            return;
        default:
            if (!view_ || !view_->printerInstalled()) {
                Tell(GTex().GetBlock("GI_Sys_Printer_NoPrinter"), DlgIcon::Error);
                return;
            }
            if (auto surface = view_->choosePrinter()) StartPrint(true, std::move(surface));
            return;
    }
}

// Runs a whole job at once on the caller's surface: -1 when Begin fails, otherwise the page count
// after the last sheet.
std::int32_t cuiMain::PrintTo(PrintSurface& surface, std::vector<std::string> refs) {
    PrintJob job(*this, surface, PrintJob::Kind::All, std::move(refs), PrintTexts::FromOverlay());
    if (!job.Begin()) return -1;
    job.RunToEnd();
    return job.Pages();
}

void cuiMain::StartPrint(bool all, std::unique_ptr<PrintSurface> surface) {
    // printSurface_ owns the surface and the job holds only a reference to it, so FinishPrint
    // destroys the job before the surface.
    printSurface_ = std::move(surface);
    printJob_ = std::make_unique<PrintJob>(*this, *printSurface_, all ? PrintJob::Kind::All : PrintJob::Kind::Current,
                                           PrintRefs(all), PrintTexts::FromOverlay());
    // The poll lets the view process its events while a step runs, and the main window stays
    // disabled until FinishPrint.
    if (view_) printJob_->SetPoll([this] { view_->processEvents(); });
    EnableWindow(false);
    if (view_) {
        cmcGTex& text = GTex();
        view_->showPrintProgress({text.GetLine("GI_Sys_Printer_PrintingDialog", 0),
                                  text.GetLine("GI_Sys_Printer_PrintingDialog", 1),
                                  text.GetLine("GI_Sys_Printer_PrintingDialog", 2)});
    }
}

void cuiMain::CancelPrint() {
    if (printJob_) printJob_->Cancel();
}

void cuiMain::StepPrint() {
    // InStep keeps a step from starting while another runs, since the poll can deliver another
    // tick; a true result from Step keeps the job going, false ends it.
    if (!printJob_ || printJob_->InStep()) return;
    if (printJob_->Step()) return;
    FinishPrint();
}

void cuiMain::FinishPrint() {
    // The results are read before the job is destroyed; a job that never began gets the failure
    // message instead of a page count.
    const bool begun = printJob_->Begun();
    const bool cancelled = printJob_->Cancelled();
    const std::int32_t pages = printJob_->Pages();
    printJob_.reset();
    printSurface_.reset();  // a PDF file is complete once its writer is gone
    if (view_) view_->closePrintProgress();
    EnableWindow(true);
    if (!begun) {
        Tell(GTex().GetBlock("GI_Sys_Printer_Failed"), DlgIcon::Error);
        return;
    }
    const char* key = cancelled ? "GI_AppInd_Status_PrintCancelled" : "GI_AppInd_Status_Printed";
    ShowStatusText(platform::formatOne(GTex().GetLine(key, 0), std::to_string(pages)));
}
