/*
 * Turns a sheet into printed pages. PrintSheet builds the printer form of a sheet through the
 * caller's builder and measures the page frame from the margins and the frame font to get the
 * content rectangle. It then splits the columns and rows after the fixed ones into blocks that fit
 * that rectangle. Each pair of a row block and a column block is one page; a page that still does
 * not fit is rebuilt at a smaller cell font, at most kMaxFontReductions times. DrawPageFrame draws
 * the header, bars and footer, and DrawCells draws the fixed rows and columns ahead of the block's
 * cells. PrintRun carries the page count and the new-page state across the sheets of one job.
 */
#include "sheets/PrintSheets.h"

#include "overlay/cmcGTex.h"
#include "sheets/cuiSheet.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

// One inch is 25.4 millimetres; MillimetresToDots multiplies by this and by the dpi.
constexpr double kInchesPerMillimetre = 0.03937007874015748;
constexpr cmcColour kBlack = 0x000000;
constexpr cmcColour kWhite = 0xFFFFFF;

// The comma-separated field `n` of a text as a number; 0 when it is missing or no number.
double Field(std::string_view text, int n) {
    // Skips `n` commas: for "10,5,abc" and n = 2 the text left is "abc", which strtod cannot read,
    // so the result is 0.
    for (int i = 0; i < n; ++i) {
        const std::size_t comma = text.find(',');
        if (comma == std::string_view::npos) return 0;
        text.remove_prefix(comma + 1);
    }
    // The field runs to the next comma or to the text's end, and is copied into a std::string so
    // that strtod finds a terminator.
    const std::string field(text.substr(0, text.find(',')));
    char* end = nullptr;
    const double value = std::strtod(field.c_str(), &end);
    // A margin is a length: what is not a finite number of millimetres, or is negative,
    // prints without that margin rather than off the paper.
    if (end == field.c_str() || !std::isfinite(value) || value < 0) return 0;
    // A margin above 10000 mm counts as 10000, so a margin's dots stay bounded for a given dpi.
    return std::min(value, 10000.0);
}

// Adds the widths (cols) or heights of `count` items from `first` in 64 bits and caps the total at
// INT32_MAX, so a huge total does not wrap; a count of 0 or less gives 0.
std::int32_t Sum(const cuiSheet& sheet, bool cols, std::int32_t first, std::int32_t count) {
    std::int64_t sum = 0;
    for (std::int32_t i = first; i < first + count; ++i) sum += cols ? sheet.ColWidth(i) : sheet.RowHeight(i);
    return static_cast<std::int32_t>(std::min<std::int64_t>(sum, INT32_MAX));
}

// Blocks of columns (or rows) after the fixed ones. `mayBegin` says whether a block may
// begin at an index (it always may when the block would otherwise stay empty).
template <class MayBegin>
std::vector<PrintBlock> Blocks(const cuiSheet& sheet, bool cols, std::int32_t room, MayBegin mayBegin) {
    const std::int32_t fixed = cols ? sheet.FixedCols() : sheet.FixedRows();
    const std::int32_t total = cols ? sheet.ColCount() : sheet.RowCount();
    const std::int64_t fixedSize = Sum(sheet, cols, 0, fixed);
    std::vector<PrintBlock> blocks;
    std::int32_t i = fixed;
    while (i < total) {
        // A block always takes its first item even past `room`, so `i` always advances and the
        // loop ends. Example: room 100, fixed width 20, widths 30, 30, 30 give sizes 50 then 80;
        // the third would make 110, so the block holds two items and the next block begins at the
        // third.
        PrintBlock block{i, 1};
        std::int64_t size = fixedSize + (cols ? sheet.ColWidth(i) : sheet.RowHeight(i));
        for (std::int32_t next = i + 1; next < total; ++next) {
            const std::int32_t add = cols ? sheet.ColWidth(next) : sheet.RowHeight(next);
            if (size + add > room) {
                // The next block may not begin inside a heading: give back the columns of
                // the heading's start, unless that would leave this block empty.
                std::int32_t end = next;
                while (end > i + 1 && !mayBegin(end)) --end;
                // `end` steps back while no block may begin there, but never below i + 1. With i =
                // 3, next = 6 and headings continuing at 5 and 6, end stops at 4, so this block
                // holds one item and the next begins at 4.
                block.count = end - i;
                break;
            }
            size += add;
            // When no item overflows, the last pass leaves the block holding every remaining item.
            block.count = next - i + 1;
        }
        blocks.push_back(block);
        i += block.count;
    }
    return blocks;
}

// Takes the title font when there is one, otherwise a default cmcFont, then sets the given height,
// style 0 and black.
cmcFont FrameFont(const cmcFont* titleFont, std::int32_t height) {
    cmcFont font = titleFont ? *titleFont : cmcFont{};
    font.height = height;
    font.style = 0;
    font.colour = kBlack;
    return font;
}

// The printed marks are black shapes half a row high: a cross for an error, a triangle
// with an exclamation mark for a warning.
void DrawMark(PrintSurface& surface, const CellDrawing& d, std::int32_t rowHeight) {
    // The mark is an s-dot square, at least 4 dots. x is clamped so the square ends a dot inside
    // the right edge without starting left of d.left, and it sits a dot above the bottom. A row
    // height of 30 gives s = 15.
    const std::int32_t s = std::max(4, rowHeight / 2);
    const std::int32_t x = std::max(d.left, std::min(d.markX, d.right - s - 1));
    const std::int32_t y = d.bottom - s - 1;
    if (d.mark == CellDrawing::Mark::Error) {
        const std::int32_t w = std::max(1, s / 6);
        // Two quadrilaterals of stroke width w, one along each diagonal, make the cross; s = 15
        // gives w = 2.
        surface.FillPolygon({{x, y + w}, {x + w, y}, {x + s, y + s - w}, {x + s - w, y + s}}, kBlack);
        surface.FillPolygon({{x + s - w, y}, {x + s, y + w}, {x + w, y + s}, {x, y + s - w}}, kBlack);
        return;
    }
    surface.FillPolygon({{x + s / 2, y}, {x + s, y + s}, {x, y + s}}, kBlack);
    const std::int32_t w = std::max(1, s / 8);
    const std::int32_t cx = x + s / 2;
    // Two white bars cut into the black triangle: the stroke from 3/8 to 3/4 of its height, then a
    // w-square dot from 13/16.
    surface.FillRect({cx - w / 2, y + s * 3 / 8, cx - w / 2 + w, y + s * 3 / 4}, kWhite);
    surface.FillRect({cx - w / 2, y + s * 13 / 16, cx - w / 2 + w, y + s * 13 / 16 + w}, kWhite);
}

void DrawCell(PrintSurface& surface, cuiSheet& sheet, std::int32_t col, std::int32_t row, const PrintRect& at) {
    const CellDrawing d = sheet.Describe(col, row, {at.left, at.top, at.right, at.bottom});
    if (!d.visible) return;
    // The clip keeps fill, text and mark inside `at`. It is lifted afterwards so that the next
    // cell and the frame are not cut by it.
    surface.SetClip(&at);
    if (d.fill) surface.FillRect({d.left, d.top, d.right, d.bottom}, *d.fill);
    if (d.bottomLine) surface.FillRect({d.left, d.bottom - 1, d.right, d.bottom}, *d.bottomLine);
    for (const CellDrawing::Line& line : d.lines) {
        if (!line.text.empty()) surface.DrawText(line.x, line.y, line.text, d.font, d.textColour);
    }
    if (d.mark != CellDrawing::Mark::None) DrawMark(surface, d, at.Height());
    surface.SetClip(nullptr);
}

// The cells of one page: the fixed rows, then the block's rows, each with the fixed columns
// followed by the block's columns, laid one after another from the content's corner.
void DrawCells(PrintSurface& surface, cuiSheet& sheet, const PrintRect& content, const PrintBlock& rows,
               const PrintBlock& cols) {
    std::vector<std::int32_t> rowList, colList;
    for (std::int32_t r = 0; r < sheet.FixedRows(); ++r) rowList.push_back(r);
    // Each block is cut at the current sheet's count, because the sheet drawn may be a rebuilt one
    // rather than the one the blocks were measured on.
    for (std::int32_t r = rows.first; r < std::min(rows.first + rows.count, sheet.RowCount()); ++r) rowList.push_back(r);
    for (std::int32_t c = 0; c < sheet.FixedCols(); ++c) colList.push_back(c);
    for (std::int32_t c = cols.first; c < std::min(cols.first + cols.count, sheet.ColCount()); ++c) colList.push_back(c);
    std::int32_t y = content.top;
    for (const std::int32_t r : rowList) {
        const std::int32_t h = sheet.RowHeight(r);
        std::int32_t x = content.left;
        for (const std::int32_t c : colList) {
            const std::int32_t w = sheet.ColWidth(c);
            // Columns or rows of size 0 are not drawn.
            if (w >= 1 && h >= 1) DrawCell(surface, sheet, c, r, {x, y, x + w, y + h});
            x += w;
        }
        y += h;
    }
}

}  // namespace

std::int32_t MillimetresToDots(double millimetres, std::int32_t dpi) {
    // Truncates toward zero: 10 mm at 300 dpi is 118.11 dots, giving 118.
    return static_cast<std::int32_t>(millimetres * dpi * kInchesPerMillimetre);
}

PrintRect PrintableRect(std::string_view margins, std::int32_t dpi, std::int32_t pageWidth, std::int32_t pageHeight) {
    PrintRect r;
    r.left = MillimetresToDots(Field(margins, 0), dpi);
    r.top = MillimetresToDots(Field(margins, 1), dpi);
    r.right = pageWidth - MillimetresToDots(Field(margins, 2), dpi);
    r.bottom = pageHeight - MillimetresToDots(Field(margins, 3), dpi);
    // Margins wider than the paper leave an empty rectangle, not a negative one.
    r.right = std::max(r.right, r.left);
    r.bottom = std::max(r.bottom, r.top);
    return r;
}

std::int32_t PointsToHeight(std::int32_t points, std::int32_t dpi) {
    // Rounded as the system rounds a point size to a character height.
    const std::int64_t dots = (static_cast<std::int64_t>(std::abs(points)) * dpi + 36) / 72;
    return -static_cast<std::int32_t>(std::max<std::int64_t>(1, dots));
}

PageFrame MeasureFrame(const PrintRect& printable, std::int32_t fontHeight) {
    PageFrame p;
    p.f = std::abs(fontHeight);
    // The bar is a tenth of the font height plus one, truncated. With top 0 and f = 33, t is 4,
    // the header bar spans 37 to 41 and the content starts at 57. The footer mirrors this from the
    // bottom.
    p.t = static_cast<std::int32_t>(p.f * 0.1 + 1);
    const std::int32_t y0 = printable.top, y1 = printable.bottom;
    p.headerBar = {printable.left, y0 + p.f + p.t, printable.right, y0 + p.f + 2 * p.t};
    p.footerBar = {printable.left, y1 - p.f - 2 * p.t, printable.right, y1 - p.f - p.t};
    p.footerTextTop = y1 - p.f - 1;
    p.content = {printable.left, y0 + p.f + 6 * p.t, printable.right, y1 - p.f - 6 * p.t};
    // A page too small for the frame gets an empty content rectangle rather than a negative one.
    if (p.content.bottom < p.content.top) p.content.bottom = p.content.top;
    return p;
}

std::vector<PrintBlock> ColumnBlocks(const cuiSheet& sheet, std::int32_t width) {
    // Only the fixed rows are checked, since they are the ones repeated at the top of every page.
    return Blocks(sheet, true, width, [&](std::int32_t col) {
        for (std::int32_t r = 0; r < sheet.FixedRows(); ++r)
            if (sheet.EntryAt(col, r).cell.continuesLeft) return false;
        return true;
    });
}

std::vector<PrintBlock> RowBlocks(const cuiSheet& sheet, std::int32_t height) {
    // Any row may begin a block.
    return Blocks(sheet, false, height, [](std::int32_t) { return true; });
}

PrintTexts PrintTexts::FromOverlay() {
    cmcGTex& store = GTex();
    PrintTexts t;
    t.rightHeader = store.GetLine("GI_Sys_AppTitleRev_ADJ", 0);
    t.footer = store.GetLine("GI_Sys_Maker", 0);
    t.margins = store.GetLine("GI_Sys_Printer_Margins", 0);
    // A size that is no number prints at the smallest size rather than at none.
    t.cellPoints = std::max(1, std::atoi(store.GetLine("GI_Sys_Printer_FontPoints", 0).c_str()));
    t.framePoints = std::max(1, std::atoi(store.GetLine("GI_Sys_Printer_FrameFont", 0).c_str()));
    return t;
}

void DrawPageFrame(PrintSurface& surface, const PrintRect& printable, const PrintTexts& texts, const std::string& title,
                   const cmcFont* titleFont) {
    // The font height comes from framePoints and the dpi, as in PrintSheet, so both measure the
    // same content rectangle.
    const cmcFont font = FrameFont(titleFont, PointsToHeight(texts.framePoints, surface.Dpi()));
    const PageFrame frame = MeasureFrame(printable, font.height);
    const TextMetrics& metrics = surface.Metrics();
    if (!title.empty()) surface.DrawText(printable.left, printable.top, title, font, kBlack);
    if (!texts.rightHeader.empty()) {
        const std::int32_t w = metrics.MeasureLine(font, texts.rightHeader).width;
        // Right-aligned texts end one dot inside the exclusive right edge.
        surface.DrawText(printable.right - 1 - w, printable.top, texts.rightHeader, font, kBlack);
    }
    surface.FillRect(frame.headerBar, kBlack);
    surface.FillRect(frame.footerBar, kBlack);
    if (!texts.footer.empty()) {
        const std::int32_t w = metrics.MeasureLine(font, texts.footer).width;
        surface.DrawText(printable.right - 1 - w, frame.footerTextTop, texts.footer, font, kBlack);
    }
}

std::int32_t PrintSheet(PrintRun& run, const PrintSheetBuilder& build) {
    PrintSurface& surface = run.surface;
    // `h` only shrinks and is never reset, so a reduction made for one page carries over to every
    // later page of this sheet.
    std::int32_t h = PointsToHeight(run.texts.cellPoints, surface.Dpi());
    std::unique_ptr<cuiSheet> sheet = build(h);
    if (!sheet) return 0;
    const cmcFont frameFont = FrameFont(sheet->Style().titleFont ? &*sheet->Style().titleFont : nullptr,
                                        PointsToHeight(run.texts.framePoints, surface.Dpi()));
    const PrintRect content = MeasureFrame(run.printable, frameFont.height).content;
    // The blocks are measured once, on the first build. Rebuilds at a smaller font reuse them, so
    // a reduction makes a page fit without changing which rows and columns it holds.
    const std::vector<PrintBlock> colBlocks = ColumnBlocks(*sheet, content.Width());
    const std::vector<PrintBlock> rowBlocks = RowBlocks(*sheet, content.Height());

    std::int32_t pages = 0;
    for (const PrintBlock& rows : rowBlocks) {
        for (const PrintBlock& cols : colBlocks) {
            // Checked before every page. The return counts this sheet's pages only, while
            // run.pages counts the whole job.
            if (!sheet->IsPrintable() || (run.cancelled && run.cancelled())) return pages;
            for (int round = 0; round < kMaxFontReductions; ++round) {
                const std::int64_t needW = std::int64_t{Sum(*sheet, true, 0, sheet->FixedCols())} +
                                           Sum(*sheet, true, cols.first, std::min(cols.count, sheet->ColCount() - cols.first));
                const std::int64_t needH = std::int64_t{Sum(*sheet, false, 0, sheet->FixedRows())} +
                                           Sum(*sheet, false, rows.first, std::min(rows.count, sheet->RowCount() - rows.first));
                if (needW <= content.Width() && needH <= content.Height()) break;
                // The tighter of the two ratios wins. With content 1000 by 1500 and a need of 1250
                // by 1200, the factor is min(1.25, 0.8) = 0.8, so h = -33 becomes -26.
                const double factor = std::min(needH > 0 ? static_cast<double>(content.Height()) / needH : 1.0,
                                               needW > 0 ? static_cast<double>(content.Width()) / needW : 1.0);
                // The height keeps its sign (a character height) and never reaches 0, which
                // would mean the screen's size again.
                const std::int32_t smaller = std::max(1, static_cast<std::int32_t>(std::abs(h) * factor));
                // At height 1, or when truncation leaves the height unchanged, no smaller font is
                // possible and the page prints as it is.
                if (smaller >= std::abs(h)) break;
                h = -smaller;
                std::unique_ptr<cuiSheet> rebuilt = build(h);
                // A failed rebuild ends this sheet's printing, keeping the pages already printed.
                if (!rebuilt) return pages;
                sheet = std::move(rebuilt);
            }
            // Only a page after the job's first one starts a new page; the first uses the page the
            // document began with.
            if (run.pagePrinted) surface.NewPage();
            run.pagePrinted = true;
            const std::string title = sheet->PrintTitle();
            DrawPageFrame(surface, run.printable, run.texts, title,
                          sheet->Style().titleFont ? &*sheet->Style().titleFont : nullptr);
            DrawCells(surface, *sheet, content, rows, cols);
            ++pages;
            ++run.pages;
        }
    }
    return pages;
}
