/*
 * Builds the sheet of one bank's channels. SetParameter takes the bank number from the parameter
 * and calls RefreshBank, which reads the bank's first channel and channel count from the records.
 * While rows are laid out, RowDirective sizes a count-less loop from that count and remembers
 * where the loop starts, and BeforeRow starts counter 0 at the bank's first channel when that row
 * comes. Titles join the 1-based bank number, the bank's name, the trunk label and, on screen, the
 * channels still free.
 */
#include "sheets/iuiSh_ChBank.h"

#include "image/RadioText.h"
#include "image/RecordAccessor.h"
#include "overlay/cmcGTex.h"
#include "platform/FatalStop.h"
#include "values/CellContext.h"

#include <cstdio>
#include <cstdlib>

namespace {

// Rows after the loop's new-channel row that stay out of multiple selection.
constexpr std::int32_t kNoSelectOffset = 5;
// Title subtracts the records' total channel count from this to show the channels left.
constexpr int kTotalChannelSlots = 512;

// The number after the first word of "Bank n".
std::int32_t BankNumber(const std::string& text) {
    // Takes the number after the first blank, so "Bank 3" gives 3; text without a blank gives 0.
    const std::size_t blank = text.find(' ');
    if (blank == std::string::npos) return 0;
    return std::atoi(text.c_str() + blank + 1);
}

}  // namespace

void iuiSh_ChBank::SetParameter(const std::string& text) {
    cuiSheet::SetParameter(text);
    // Out-of-range numbers are pinned to a real bank: "Bank 99" becomes the last bank, "Bank -2"
    // becomes bank 0.
    bank_ = std::clamp<std::int32_t>(BankNumber(text), 0, RecordAccessor::kBanks - 1);
    RefreshBank();
}

void iuiSh_ChBank::RefreshBank() {
    CellContext* cells = site_.Cells();
    // Without cells the previous first channel and count stay.
    if (!cells) return;
    first_ = cells->Records().bankFirstChannel(bank_);
    count_ = cells->Records().bankCount(bank_);
    if (View()) View()->PositionChanged();  // the title counts the channels left
}

void iuiSh_ChBank::RowDirective(std::string_view group) {
    auto d = ParseRowDirective(group, false);
    if (!d) return;
    if (d->kind == RowDirectiveKind::LoopFrom && !d->count) {
        // A bank of 10 channels loops 11 times on screen (the extra row takes a new channel) and
        // 10 times when printing.
        d->count = count_ + (printing_ ? 0 : 1);
        loopFirstRow_ = rowCount_;
        if (!printing_) SetRowMultiSelect(count_ + kNoSelectOffset, false);
    }
    ApplyDirective(*d);
}

void iuiSh_ChBank::LayoutRows(const std::string& key) {
    perRowMultiSelect_ = false;
    cuiSheet::LayoutRows(key);
}

void iuiSh_ChBank::BeforeRow(std::int32_t row) {
    // A bank whose first channel is 40 numbers its loop rows from 40.
    if (row == loopFirstRow_) counters_[0] = first_;
}

void iuiSh_ChBank::BuildCells() {
    BuildBasicCell();
    LayoutRows(name_ + "_Cells");
    colCount_ = widest_;
    // A layout with no columns or no rows stops the program.
    if (colCount_ == 0 || rowCount_ == 0) platform::fatalStop("Illegal Cell assign");
    // At least kArrayRows rows are allocated; the rows beyond the layout are filled by
    // FillSpareRows.
    AllocateCells(std::max(kArrayRows, rowCount_));
    FillCells(name_ + "_Cells");
    FillSpareRows();
}

void iuiSh_ChBank::AddLastRow() {
    // The bank is re-read first, so the title's counts match the new row count.
    RefreshBank();
    SetRowCount(rowCount_ + 1);
}

void iuiSh_ChBank::RemoveLastRow() {
    RefreshBank();
    SetRowCount(rowCount_ - 1);
}

std::string iuiSh_ChBank::BankName() const {
    CellContext* cells = site_.Cells();
    if (!cells) return {};
    RecordAccessor records = cells->Records();  // a copy: loading must not move the sheet's record
    return radioToDisplay(records.load(RecordAccessor::kBankOperationKind, bank_).name);
}

bool iuiSh_ChBank::Trunked() const {
    CellContext* cells = site_.Cells();
    return cells && RecordAccessor(cells->Image()).bankBitA(bank_);
}

std::string iuiSh_ChBank::TrunkLabel() const {
    // An untrunked bank's label is empty, so both titles then end in a blank.
    return Trunked() ? store_.GetLine("GI_AppInd_MchSheet_Printer_SmarTrunk", 0) : std::string();
}

std::string iuiSh_ChBank::PrintTitle() const {
    char text[512];
    std::snprintf(text, sizeof text, "%s %d: %s %s", store_.GetLine("GI_AppInd_MchSheet_Printer_Head", 0).c_str(),
                  static_cast<int>(bank_ + 1), BankName().c_str(), TrunkLabel().c_str());
    return text;
}

std::string iuiSh_ChBank::Title() const {
    // A style without a title gives no title at all.
    if (style_.title.empty()) return {};
    std::int32_t left = 0;
    // With 500 channels in use, 12 are left; without cells, 0 is shown.
    if (CellContext* cells = site_.Cells()) left = kTotalChannelSlots - cells->Records().totalChannels();
    char text[512];
    std::snprintf(text, sizeof text, "%s %d: %s %s (Left CH - %d)", style_.title.c_str(), static_cast<int>(bank_ + 1),
                  BankName().c_str(), TrunkLabel().c_str(), static_cast<int>(left));
    return text;
}
