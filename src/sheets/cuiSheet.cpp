/*
 * Builds a sheet's grid from the store's overlay lines and answers queries about its positions and
 * sizes. Show installs a default value callback, builds, then restores a saved position or looks
 * for the initial cell. Build applies the style line, then BuildCells runs BuildBasicCell,
 * LayoutRows, AllocateCells and FillCells in that order. LayoutRows turns "_Cells" lines into row
 * entries, repeating loop bodies and skipping lines that directives exclude. FillCells parses each
 * cell, grows its column and row, and records the first selectable position. Cells sit in one
 * row-major vector of colCount_ by arrayRows_ entries.
 */
#include "sheets/cuiSheet.h"
#include "sheets/TextSelection.h"

#include "sheets/cuiBitFieldEditor.h"

#include "overlay/cmcGTex.h"
#include "platform/FatalStop.h"
#include "platform/Scheduler.h"
#include "values/ProcessCell.h"

#include <algorithm>
#include <cstdio>

namespace {

// Measured texts get this much room around them, in units.
constexpr std::int32_t kWidthPad = 8;
constexpr std::int32_t kHeightPad = 2;

// A line is "a row" unless it begins with '#' (the end) or ':' (directives).
bool EndsRows(const std::string& line) { return !line.empty() && line[0] == '#'; }

}  // namespace

cuiSheet::cuiSheet(cuiSheetSite& site, cmcGTex& store, std::string name, CellId initialId, std::int32_t initialIndex,
                   const cmcCellCapsule* context)
    : site_(site), store_(store), name_(std::move(name)), context_(context) {
    initial_.id = initialId;
    initial_.index = initialIndex;
}

cuiSheet::~cuiSheet() {
    if (view_) view_->SheetGone();
}

void cuiSheet::SetParameter(const std::string& text) { parameter_ = text; }

void cuiSheet::SetPrinter(std::int32_t verticalDpi, const TextMetrics* printerMetrics) {
    printing_ = true;
    // At 600 dpi the unit is 5; anything below 240 dpi gives 1, and the max keeps it at 1 below
    // 120 dpi.
    unit_ = std::max(1, verticalDpi / 120);
    printerMetrics_ = printerMetrics;
}

void cuiSheet::SetPosition(std::int32_t col, std::int32_t row, std::int32_t leftCol, std::int32_t topRow) {
    saved_ = {col, row, leftCol, topRow};
}

const TextMetrics& cuiSheet::Measure() const {
    static const FixedTextMetrics fallback;
    // While printing, the printer's metrics win if any were given; without metrics a shared fixed
    // fallback is used.
    if (printing_ && printerMetrics_) return *printerMetrics_;
    return metrics_ ? *metrics_ : fallback;
}

// --- Show and build ----------------------------------------------------------------------

void cuiSheet::Show() {
    // Without a callback of its own, the sheet asks the site's cell context, and answers None when
    // the site has none.
    if (!callback_) {
        callback_ = [this](cmcCellCapsule& request) {
            CellContext* cells = site_.Cells();
            return cells ? ProcessCell(*cells, request) : CellResult::None;
        };
    }
    Build();

    const SheetPosition s = saved_;
    // The defaults of -1 fail this test, so a position counts only when all four values were set
    // and fit the grid as now built.
    const bool savedInside = s.col >= 0 && s.row >= 0 && s.col < colCount_ && s.row < rowCount_ && s.leftCol >= 0 &&
                             s.topRow >= 0 && s.leftCol < colCount_ && s.topRow < rowCount_;
    // With no usable saved position, a nonzero initial id is looked up. A saved position on a cell
    // that cannot be selected, or no initial id, leaves the position Build chose.
    if (!savedInside && initial_.id != 0) {
        if (auto found = FindCell(initial_)) MakeCurrent(*found, false, false);
    } else if (savedInside && IsSelectable(s.col, s.row)) {
        // The saved scroll origin may not start inside the fixed columns or rows.
        leftCol_ = std::max(s.leftCol, fixedCols_);
        topRow_ = std::max(s.topRow, fixedRows_);
        current_ = remembered_ = anchor_ = {s.col, s.row};
    }
    // The sheet is disabled when the current cell ended up unselectable, for example when no cell
    // can be selected at all.
    enabled_ = IsSelectable(current_.col, current_.row);
    InvalidateAll();
    if (view_) view_->PositionChanged();
    site_.CurrentCellChanged(CellAt(current_.col, current_.row).key);
    UpdatePopup();
}

void cuiSheet::Build() {
    building_ = true;
    // The style comes first because BuildBasicCell reads the print font ratio and FillCells reads
    // the multiple-selection mode.
    ForEachGroup(store_.GetLine(name_ + "_Style", 0), [&](std::string_view g) { StyleKeyword(g); });
    BuildCells();
    // Clamping to count - 1 leaves at least one movable column and row: fixedCols 5 on a
    // three-column sheet gives 2.
    fixedCols_ = std::clamp(style_.fixedCols, 0, colCount_ - 1);
    fixedRows_ = std::clamp(style_.fixedRows, 0, rowCount_ - 1);
    leftCol_ = fixedCols_;
    topRow_ = fixedRows_;
    // Start at the first movable cell and let the four moves settle on a selectable one
    // nearby, if there is one.
    current_ = remembered_ = anchor_ = {fixedCols_, fixedRows_};
    for (auto [dx, dy] : {std::pair{0, 1}, {0, -1}, {1, 0}, {-1, 0}}) {
        const SheetPos to = Step(current_, dx, dy);
        current_ = remembered_ = anchor_ = to;
    }
    leftCol_ = fixedCols_;
    topRow_ = fixedRows_;
    KeepVisible();
    building_ = false;
}

void cuiSheet::StyleKeyword(std::string_view group) { ApplyStyleKeyword(style_, group); }

void cuiSheet::BuildCells() {
    BuildBasicCell();
    LayoutRows(name_ + "_Cells");
    // The widest row decides the column count; shorter rows leave their trailing cells as
    // allocated.
    colCount_ = widest_;
    if (colCount_ == 0 || rowCount_ == 0) platform::fatalStop("Illegal Cell assign");
    AllocateCells(rowCount_);
    FillCells(name_ + "_Cells");
}

void cuiSheet::BuildBasicCell() {
    std::string text = store_.GetLine(name_ + "_BasicCell", 0);
    char font[48];
    // An explicit font height gives an absolute size. Otherwise the site's percentage is used, so
    // 110 gives "{(Font=,,,%110,,,)}", where %% writes a single '%'.
    if (fontHeight_ != 0) {
        std::snprintf(font, sizeof font, "{(Font=,,,%d,,,)}", static_cast<int>(fontHeight_));
    } else {
        std::snprintf(font, sizeof font, "{(Font=,,,%%%d,,,)}", static_cast<int>(site_.FontSizePercentage()));
    }
    text += font;
    // A print ratio other than 100 adds a second font group after the first.
    if (printing_ && style_.printFontRatio != 100) {
        std::snprintf(font, sizeof font, "{(Font=,,,%%%d,,,)}", static_cast<int>(style_.printFontRatio));
        text += font;
    }
    ParseCell(basic_, text, &counters_, nullptr);
}

void cuiSheet::AppendRow(std::int32_t line, bool multiSelect) {
    // The list grows by half plus one: 0, 1, 2, 4, 7, 11 entries.
    if (rowCount_ >= static_cast<std::int32_t>(rows_.size())) {
        // New entries take part in multiple selection until a directive says otherwise.
        rows_.resize(rows_.size() + rows_.size() / 2 + 1);
    }
    rows_[static_cast<std::size_t>(rowCount_)] = {line, multiSelect};
    ++rowCount_;
}

void cuiSheet::SetRowMultiSelect(std::int32_t index, bool on) {
    if (index < 0) return;
    // Entries past the row count are what FillSpareRows reads; a later AppendRow at that index
    // overwrites the flag.
    if (index >= static_cast<std::int32_t>(rows_.size())) rows_.resize(static_cast<std::size_t>(index) + 1);
    rows_[static_cast<std::size_t>(index)].multiSelect = on;
}

void cuiSheet::LayoutRows(const std::string& key) {
    // All layout state is reset, so a rebuild does not inherit an open loop or a pending skip.
    skip_ = 0;
    loopStart_ = loopEnd_ = loopCount_ = -1;
    loopRows_ = 0;
    multiSelectFlag_ = true;
    widest_ = 0;
    // The only exit is a line beginning with '#', so every "_Cells" list must end with one.
    for (std::int32_t n = 0;; ++n) {
        const std::string line = store_.GetLine(key, n);
        // Recorded before directives run, so LoopFrom and LoopTo store line numbers.
        line_ = n;
        if (EndsRows(line)) break;
        // A skip consumes directive lines as well as rows, but never the end line, which is tested
        // first.
        if (skip_ > 0) {
            --skip_;
            continue;
        }
        if (!line.empty() && line[0] == ':') {
            ForEachGroup(line, [&](std::string_view g) { RowDirective(g); });
            // LoopFrom always sets a count of at least 1, so the loop closes on the directive line
            // that brings LoopTo.
            if (loopStart_ >= 0 && loopEnd_ >= 0 && loopCount_ > 0) CloseLoop();
            continue;
        }
        cmcCellObj counted;
        std::int32_t cells = 0;
        // This pass only counts cells. It parses into a scratch cell with no counters, and a line
        // with no cells still counts as one.
        for (std::string_view rest = line;;) {
            rest = ParseCell(counted, rest, nullptr, &basic_, true);
            ++cells;
            if (rest.empty()) break;
        }
        widest_ = std::max(widest_, cells);
        // When per-row flags are off, every row may join a multiple selection.
        AppendRow(n, perRowMultiSelect_ ? multiSelectFlag_ : true);
        // Rows are counted only while a loop is open and its end not yet seen; any other row
        // resets the count.
        if (loopStart_ >= 0 && loopEnd_ < 0) ++loopRows_;
        else loopRows_ = 0;
    }
}

// The body is the rows counted since "LoopFrom": the lines that directly follow it.
void cuiSheet::CloseLoop() {
    for (std::int32_t copy = 1; copy < loopCount_; ++copy) {
        for (std::int32_t l = loopStart_ + 1; l <= loopStart_ + loopRows_; ++l)
            AppendRow(l, perRowMultiSelect_ ? multiSelectFlag_ : true);
    }
    loopStart_ = loopEnd_ = loopCount_ = -1;
    loopRows_ = 0;
}

void cuiSheet::RowDirective(std::string_view group) {
    if (auto d = ParseRowDirective(group, false)) ApplyDirective(*d);
}

void cuiSheet::ApplyDirective(const struct RowDirective& d) {
    switch (d.kind) {
        case RowDirectiveKind::LoopFrom:
            loopStart_ = line_;
            loopEnd_ = -1;
            // A missing count, or one below 1, gives 1: a loop with no extra copies.
            loopCount_ = std::max<std::int32_t>(1, d.count.value_or(1));
            loopRows_ = 0;
            break;
        case RowDirectiveKind::LoopTo: loopEnd_ = line_; break;
        case RowDirectiveKind::SelectOn: multiSelectFlag_ = true; break;
        case RowDirectiveKind::SelectOff: multiSelectFlag_ = false; break;
        // Any other directive sets how many following lines are skipped, as LinesSkipped works out
        // from the site's row conditions.
        default: skip_ = LinesSkipped(d, site_.Conditions()); break;
    }
}

void cuiSheet::AllocateCells(std::int32_t rows) {
    arrayRows_ = rows;
    // The entry for (col, row) is at row * colCount_ + col; rebuilding resets every entry.
    cells_.assign(static_cast<std::size_t>(colCount_) * static_cast<std::size_t>(rows), clsSheetCellId{});
    // Every column and row starts one unit wide or high; SizeCell only ever grows them.
    colWidths_.assign(static_cast<std::size_t>(colCount_), unit_);
    rowHeights_.assign(static_cast<std::size_t>(rowCount_), unit_);
}

void cuiSheet::FillSpareRows() {
    const bool multi = style_.multiSelect != MultiSelect::Off;
    // Each spare row copies the row before it, so indexes keep counting up from the last built
    // row. A row with no entry in rows_ may join.
    for (std::int32_t r = rowCount_; r < arrayRows_; ++r) {
        CopyRowBelow(r);
        const bool rowFlag = r >= static_cast<std::int32_t>(rows_.size()) || rows_[static_cast<std::size_t>(r)].multiSelect;
        for (std::int32_t c = 0; c < colCount_; ++c)
            cells_[static_cast<std::size_t>(r) * colCount_ + c].mayJoin = multi && rowFlag;
    }
}

void cuiSheet::CopyRowBelow(std::int32_t row) {
    for (std::int32_t c = 0; c < colCount_; ++c) {
        clsSheetCellId& to = cells_[static_cast<std::size_t>(row) * colCount_ + c];
        // Needs row >= 1. Only the cell is copied, with its key index one higher, so the selection
        // flags keep their allocated values.
        to.cell = cells_[static_cast<std::size_t>(row - 1) * colCount_ + c].cell;
        ++to.cell.key.index;
    }
}

void cuiSheet::FillCells(const std::string& key) {
    const bool multi = style_.multiSelect != MultiSelect::Off;
    for (std::int32_t r = 0; r < rowCount_; ++r) {
        BeforeRow(r);
        const std::int32_t line = rows_[static_cast<std::size_t>(r)].line;
        if (r > 0 && line == rows_[static_cast<std::size_t>(r - 1)].line) {
            // A one-line loop body: the row above with every index one higher.
            CopyRowBelow(r);
            rowHeights_[static_cast<std::size_t>(r)] = rowHeights_[static_cast<std::size_t>(r - 1)];
        } else {
            const std::string text = store_.GetLine(key, line);
            std::string_view rest = text;
            // At most colCount_ cells are parsed; parsing stops once the text is used up.
            for (std::int32_t c = 0; c < colCount_; ++c) {
                BeforeCell(c, r);
                cmcCellObj& cell = cells_[static_cast<std::size_t>(r) * colCount_ + c].cell;
                rest = ParseCell(cell, rest, &counters_, &basic_);
                cell.counters = nullptr;
                SizeCell(cell, c, r);
                if (rest.empty()) break;
            }
        }
        for (std::int32_t c = 0; c < colCount_; ++c) {
            clsSheetCellId& e = cells_[static_cast<std::size_t>(r) * colCount_ + c];
            // Every column gets its mayJoin flag before the check for selectable cells skips the
            // rest.
            e.mayJoin = multi && rows_[static_cast<std::size_t>(r)].multiSelect;
            if (!e.cell.selectable) continue;
            // Column and row are minimised separately. Selectable cells at (3,1) and (1,4) give
            // (1,1), whose own cell may not be selectable.
            if (firstSelectable_.col < 0 || c < firstSelectable_.col) firstSelectable_.col = c;
            if (firstSelectable_.row < 0 || r < firstSelectable_.row) firstSelectable_.row = r;
        }
    }
}

void cuiSheet::SizeCell(const cmcCellObj& cell, std::int32_t col, std::int32_t row) {
    if (!cell.autoWidth && !cell.autoHeight) return;
    // The cell's own font is used, else the basic cell's font, else a default font. A cell with no
    // content is measured as empty text.
    const cmcFont& font = cell.font ? *cell.font : basic_.font.value_or(cmcFont{});
    const TextExtent e = MeasureText(Measure(), font, cell.content.value_or(""));
    std::int32_t& width = colWidths_[static_cast<std::size_t>(col)];
    std::int32_t& height = rowHeights_[static_cast<std::size_t>(row)];
    // Text 40 wide with unit 2 needs 40 + 8 * 2 = 56, and the column keeps the larger of that and
    // its width so far.
    if (cell.autoWidth) width = std::max(width, e.width + kWidthPad * unit_);
    if (cell.autoHeight) height = std::max(height, e.height + kHeightPad * unit_);
}

void cuiSheet::SetRowCount(std::int32_t rows) {
    // At least one row below the fixed rows and at most the rows the array holds; new rows take
    // the last row's height.
    rows = std::clamp(rows, fixedRows_ + 1, arrayRows_);
    if (rows == rowCount_) return;
    const std::int32_t height = rowHeights_.empty() ? unit_ : rowHeights_.back();
    // An editor on a row that goes away closes without handing its text to a cell that
    // is no longer shown.
    if (editorOpen_ && editorCell_.row >= rows) CancelEditor();
    rowHeights_.resize(static_cast<std::size_t>(rows), height);
    rowCount_ = rows;
    // The anchor is moved off removed rows first, then the current cell drops to the last row in
    // its column.
    if (anchor_.row >= rowCount_) anchor_ = current_;
    if (current_.row >= rowCount_) MakeCurrent({current_.col, rowCount_ - 1}, false);
    // Lowered so a shorter grid still fills the viewport.
    topRow_ = std::min(topRow_, MaxTopRow());
    InvalidateAll();
    if (view_) view_->PositionChanged();
}

// --- Cells -------------------------------------------------------------------------------

clsSheetCellId& cuiSheet::EntryAt(std::int32_t col, std::int32_t row) {
    // The limit is rowCount_, not arrayRows_, so spare rows past the row count cannot be reached
    // here.
    if (cells_.empty() || col < 0 || row < 0 || col >= colCount_ || row >= rowCount_)
        platform::fatalStop("Illegal Cell selection");
    return cells_[static_cast<std::size_t>(row) * colCount_ + col];
}

const clsSheetCellId& cuiSheet::EntryAt(std::int32_t col, std::int32_t row) const {
    // The non-const version only reads, so the const overload reuses its bounds check.
    return const_cast<cuiSheet*>(this)->EntryAt(col, row);
}

cmcCellObj& cuiSheet::CellAt(std::int32_t col, std::int32_t row) { return EntryAt(col, row).cell; }

bool cuiSheet::IsSelectable(std::int32_t col, std::int32_t row) const {
    // Fixed columns and rows are never selectable.
    if (col < fixedCols_ || row < fixedRows_ || col >= colCount_ || row >= rowCount_) return false;
    return cells_[static_cast<std::size_t>(row) * colCount_ + col].cell.selectable;
}

std::optional<SheetPos> cuiSheet::FindCell(const CellKey& key) const {
    for (std::int32_t r = 0; r < rowCount_; ++r) {
        for (std::int32_t c = 0; c < colCount_; ++c) {
            const cmcCellObj& cell = cells_[static_cast<std::size_t>(r) * colCount_ + c].cell;
            // Id and index must match; the category is compared only when the key names one. The
            // first match in row-major order wins.
            if (IsSelectable(c, r) && cell.key.id == key.id && cell.key.index == key.index &&
                (key.category == kNoCategory || cell.key.category == key.category))
                return SheetPos{c, r};
        }
    }
    return std::nullopt;
}

std::int32_t cuiSheet::TotalWidth() const {
    std::int32_t w = 0;
    for (std::int32_t x : colWidths_) w += x;
    return w;
}

std::int32_t cuiSheet::TotalHeight() const {
    std::int32_t h = 0;
    // Only the first rowCount_ heights are summed.
    for (std::int32_t r = 0; r < rowCount_; ++r) h += rowHeights_[static_cast<std::size_t>(r)];
    return h;
}

// The parent's extra size beyond its client area is added once to the grid's total.
std::int32_t cuiSheet::NeededWidth(std::int32_t parentMinusClient) const { return TotalWidth() + parentMinusClient; }
std::int32_t cuiSheet::NeededHeight(std::int32_t parentMinusClient) const { return TotalHeight() + parentMinusClient; }
