/*
 * Prints a list of sheet references onto a print surface, one sheet per call to Step, and acts as
 * the sheet site that the printed sheets query. Begin opens the document, and Step calls it on
 * first use. Each Step prints either the next queued repeater site or the next reference. End
 * closes the document once both queues are empty or a cancel is seen. In an all-sheets job,
 * printing the bank-operation sheet queues the repeater-site sheet once for each site that has
 * repeaters. The page loop reaches the cancelled flag through the run's callback.
 */
#include "app/PrintJob.h"

#include "app/MainLayout.h"
#include "app/cuiMain.h"
#include "app/cuiSheetHost.h"
#include "image/RecordAccessor.h"
#include "overlay/cmcGTex.h"
#include "sheets/iuiSh_ChBank.h"
#include "sheets/iuiSh_Common.h"
#include "sheets/iuiSh_Mch.h"
#include "sheets/iuiSheet.h"
#include "values/CellContext.h"

PrintJob::PrintJob(cuiMain& controller, PrintSurface& surface, Kind kind, std::vector<std::string> refs,
                   const PrintTexts& texts)
    : controller_(controller),
      surface_(surface),
      kind_(kind),
      refs_(std::move(refs)),
      run_{surface, PrintableRect(texts.margins, surface.Dpi(), surface.PageWidth(), surface.PageHeight()), texts,
           nullptr} {
    // The print run asks this before each page. poll_ lets the window deliver a Cancel click,
    // which sets cancelled_, so the answer can change partway through a sheet.
    run_.cancelled = [this] {
        if (poll_) poll_();
        return cancelled_;
    };
    // Only all-sheets jobs print per site. The first reference whose kind is Repeater becomes the
    // site sheet; any later repeater references print as ordinary sheets.
    if (kind_ == Kind::All) {
        for (const std::string& ref : refs_) {
            if (cuiSheetHost::KindOf(ParseSheetRef(ref)) == OpenSheet::Kind::Repeater) {
                siteRef_ = ref;
                break;
            }
        }
    }
}

PrintJob::~PrintJob() {
    // A job dropped partway through still closes its document. A refused Begin sets ended_, so
    // EndDocument is never called for a document that was not opened.
    if (begun_ && !ended_) End();
}

bool PrintJob::Begin() {
    begun_ = true;
    if (surface_.BeginDocument()) return true;
    // Marking the job ended makes every later Step return false without touching the surface.
    refused_ = true;
    ended_ = true;
    return false;
}

bool PrintJob::Step() {
    if (ended_) return false;
    if (!begun_ && !Begin()) return false;
    // This guard sets inStep_ for the body of Step and clears it on every return path. InStep()
    // then reports true to any window event served between pages.
    struct InStep {
        bool& flag;
        explicit InStep(bool& f) : flag(f) { flag = true; }
        ~InStep() { flag = false; }
    } inStep(inStep_);
    if (cancelled_) {
        End();
        return false;
    }
    // Queued sites drain before the reference list resumes, so the site pages follow the
    // bank-operation sheet directly.
    if (!sitesDue_.empty()) {
        const std::int32_t site = sitesDue_.front();
        sitesDue_.erase(sitesDue_.begin());
        PrintSite(site);
    } else if (next_ < refs_.size()) {
        const std::string& ref = refs_[next_++];
        if (!(sitesPrinted_ && ref == siteRef_)) Print(ref);
        // Example with refs {A, BankOp, Site} and sites {0, 2} in use. Step 2 prints BankOp and
        // queues {0, 2}. Steps 3 and 4 print sites 0 and 2. Step 5 takes Site and skips it. If no
        // site has repeaters, sitesPrinted_ stays false and Site prints normally.
        if (kind_ == Kind::All && !siteRef_.empty() && !sitesPrinted_ &&
            SameSheetRef(ParseSheetRef(ref).key, kBankOperationSheet)) {
            sitesDue_ = SitesInUse();
            sitesPrinted_ = !sitesDue_.empty();
        }
    }
    // The job ends in the same step as its last sheet, or right after a Cancel heard during the
    // page, so callers need no extra empty step.
    if (cancelled_ || (sitesDue_.empty() && next_ >= refs_.size())) {
        End();
        return false;
    }
    return true;
}

void PrintJob::RunToEnd() {
    while (Step()) {
    }
}

void PrintJob::End() {
    ended_ = true;
    surface_.EndDocument();
}

// Walks every repeater list index in order and keeps each one whose count is above zero.
std::vector<std::int32_t> PrintJob::SitesInUse() {
    std::vector<std::int32_t> sites;
    const RecordAccessor& records = controller_.Cells().Records();
    for (std::int32_t site = 0; site < RecordAccessor::kRepeaterLists; ++site)
        if (records.repeaterCount(site) > 0) sites.push_back(site);
    return sites;
}

void PrintJob::PrintSite(std::int32_t site) {
    // The site sheet reads the list the accessor names; the list on display comes back.
    RecordAccessor& records = controller_.Cells().Records();
    const int shown = records.repeaterList();
    records.setRepeaterList(site);
    // site_ is what PrintingSite reports to the sheet built during this print; it is -1 at all
    // other times.
    site_ = site;
    Print(siteRef_);
    site_ = -1;
    records.setRepeaterList(shown);
}

void PrintJob::Print(const std::string& ref) {
    // PrintSheet receives a builder and supplies the font height; every sheet it gets comes from
    // Build.
    PrintSheet(run_, [&](std::int32_t fontHeight) { return Build(ref, fontHeight); });
}

std::unique_ptr<cuiSheet> PrintJob::Build(const std::string& ref, std::int32_t fontHeight) {
    const SheetRef parsed = ParseSheetRef(ref);
    std::unique_ptr<cuiSheet> s;
    switch (cuiSheetHost::KindOf(parsed)) {
        case OpenSheet::Kind::ChBank: s = std::make_unique<iuiSh_ChBank>(*this, GTex(), parsed.key); break;
        case OpenSheet::Kind::Common: s = std::make_unique<iuiSh_Common>(*this, GTex(), parsed.key); break;
        case OpenSheet::Kind::Repeater: s = std::make_unique<iuiSh_Mch>(*this, GTex(), parsed.key); break;
        case OpenSheet::Kind::Plain: s = std::make_unique<iuiSheet>(*this, GTex(), parsed.key); break;
    }
    // The sheet is laid out for the printer's resolution and metrics, not the window's, before
    // Show fills it.
    s->SetPrinter(surface_.Dpi(), &surface_.Metrics());
    s->SetMetrics(&surface_.Metrics());
    s->SetFontHeight(fontHeight);
    s->SetParameter(parsed.options);
    s->Show();
    return s;
}

CellContext* PrintJob::Cells() { return &controller_.Cells(); }
RowConditions PrintJob::Conditions() const { return controller_.SheetSite().Conditions(); }
std::int32_t PrintJob::FontSizePercentage() const { return controller_.SheetSite().FontSizePercentage(); }
