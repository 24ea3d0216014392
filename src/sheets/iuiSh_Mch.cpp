/*
 * Builds the sheet of a repeater list. Entries counts the list's repeaters, but only for a
 * parameter starting with 'R'. RowDirective takes "Only_Print n" lines itself and sizes a
 * count-less loop from Entries, remembering its first row, where BeforeRow starts counter 0 at the
 * list's first repeater. PrintTitle names the site a print job is on.
 */
#include "sheets/iuiSh_Mch.h"

#include "image/RecordAccessor.h"
#include "platform/FatalStop.h"
#include "sheets/iuiSh_ChBank.h"
#include "values/CellContext.h"

#include "overlay/cmcGTex.h"

#include <cstdio>
#include <cstdlib>

std::int32_t iuiSh_Mch::Entries() const {
    // Any other parameter counts 0 entries, leaving on screen only the new-entry row.
    if (parameter_.empty() || parameter_[0] != 'R') return 0;
    CellContext* cells = site_.Cells();
    if (!cells) return 0;
    const RecordAccessor& records = cells->Records();
    return records.repeaterCount(records.repeaterList());
}

void iuiSh_Mch::RowDirective(std::string_view group) {
    constexpr std::string_view kOnlyPrint = "Only_Print";
    if (group.substr(0, kOnlyPrint.size()) == kOnlyPrint) {
        const std::string_view rest = group.substr(kOnlyPrint.size());
        // On screen, "Only_Print 4" sets skip_ to 4; during a print job, or without a number,
        // skip_ stays. The directive is never applied.
        if (!rest.empty() && rest[0] == ' ' && !site_.PrintJobRunning()) skip_ = std::atoi(std::string(rest).c_str());
        return;
    }
    auto d = ParseRowDirective(group, false);
    if (!d) return;
    if (d->kind == RowDirectiveKind::LoopFrom && !d->count) {
        const std::int32_t entries = Entries();
        d->count = entries + (printing_ ? 0 : 1);
        loopFirstRow_ = rowCount_;
        // Unlike a bank's sheet, the row passed here is offset by the style's fixed rows.
        if (!printing_) SetRowMultiSelect(entries + style_.fixedRows, false);
    }
    ApplyDirective(*d);
}

void iuiSh_Mch::LayoutRows(const std::string& key) {
    perRowMultiSelect_ = false;
    cuiSheet::LayoutRows(key);
}

void iuiSh_Mch::BeforeRow(std::int32_t row) {
    if (row != loopFirstRow_) return;
    CellContext* cells = site_.Cells();
    // Without cells, counter 0 keeps its value.
    if (cells) counters_[0] = cells->Records().repeaterFirst(cells->Records().repeaterList());
}

void iuiSh_Mch::BuildCells() {
    BuildBasicCell();
    LayoutRows(name_ + "_Cells");
    colCount_ = widest_;
    if (colCount_ == 0 || rowCount_ == 0) platform::fatalStop("Illegal Cell assign");
    // Sized by the bank sheet's row count.
    AllocateCells(std::max(iuiSh_ChBank::kArrayRows, rowCount_));
    FillCells(name_ + "_Cells");
    FillSpareRows();
}

std::string iuiSh_Mch::PrintTitle() const {
    const std::int32_t site = site_.PrintingSite();
    // Outside a print job over sites the title is empty; site 0 shows as "Site:  1".
    if (site < 0) return {};
    char text[512];
    std::snprintf(text, sizeof text, "%s (Site:%3d)", store_.GetLine("GI_AppInd_RptSheet_Printer_Head", 0).c_str(),
                  static_cast<int>(site + 1));
    return text;
}
