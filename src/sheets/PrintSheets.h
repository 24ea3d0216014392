#pragma once
// Printing a sheet: the page arithmetic (margins, the page frame with its header and footer
// bars), the split of a sheet into pages that repeat its fixed rows and columns, the font
// reductions of a page that does not fit, and the drawing of every cell in its printer form.
// Everything is drawn on a PrintSurface: the skin's draws on a printer or a PDF file, the
// tests' records the calls. Printing only reads: it builds its own sheets for the printer
// and draws their cells, and never changes the sheet on display, an image or a setting.

#include "overlay/Colours.h"
#include "overlay/cmcFont.h"
#include "sheets/TextMetrics.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class cuiSheet;

// A rectangle in printer dots; right and bottom are exclusive.
struct PrintRect {
    std::int32_t left = 0, top = 0, right = 0, bottom = 0;
    std::int32_t Width() const { return right - left; }
    std::int32_t Height() const { return bottom - top; }
    friend bool operator==(const PrintRect&, const PrintRect&) = default;
};

struct PrintPoint {
    std::int32_t x = 0, y = 0;
    friend bool operator==(const PrintPoint&, const PrintPoint&) = default;
};

// Where the pages go. Sizes and positions are in the device's dots.
class PrintSurface {
public:
    virtual ~PrintSurface() = default;
    // The vertical resolution in dots per inch (it serves both directions).
    virtual std::int32_t Dpi() const = 0;
    virtual std::int32_t PageWidth() const = 0;
    virtual std::int32_t PageHeight() const = 0;
    // How texts measure on this device, for fonts whose heights are in its dots.
    virtual const TextMetrics& Metrics() const = 0;
    // False: the document could not be started (the device said why, or the caller does).
    virtual bool BeginDocument() = 0;
    virtual void NewPage() = 0;
    virtual void EndDocument() = 0;
    // Drawing is clipped to `clip` until the next call (none: the whole page).
    virtual void SetClip(const PrintRect* clip) = 0;
    virtual void FillRect(const PrintRect& rect, cmcColour colour) = 0;
    // One line of text with its top-left corner at (x, y), drawn transparently.
    virtual void DrawText(std::int32_t x, std::int32_t y, std::string_view text, const cmcFont& font,
                          cmcColour colour) = 0;
    virtual void FillPolygon(const std::vector<PrintPoint>& points, cmcColour colour) = 0;
};

// --- The arithmetic of a page ------------------------------------------------------------

// Millimetres to dots, truncated toward zero.
std::int32_t MillimetresToDots(double millimetres, std::int32_t dpi);
// The printable rectangle from "left, top, right, bottom" in millimetres. A field that is
// missing or no number counts as 0, and a margin never reaches past the opposite one.
PrintRect PrintableRect(std::string_view margins, std::int32_t dpi, std::int32_t pageWidth, std::int32_t pageHeight);
// The height of a font of `points` on a device of `dpi` (negative: the character height).
std::int32_t PointsToHeight(std::int32_t points, std::int32_t dpi);

// The page frame for a frame font of height `fontHeight` (either sign): the header on the
// first line, its bar, the footer on the last line and its bar, and the content between.
struct PageFrame {
    std::int32_t f = 0;  // the frame font's absolute height
    std::int32_t t = 0;  // the bar's thickness, and the unit of the gaps around it
    PrintRect headerBar, footerBar;
    std::int32_t footerTextTop = 0;
    PrintRect content;
};
PageFrame MeasureFrame(const PrintRect& printable, std::int32_t fontHeight);

// A run of columns or rows printed on one page besides the fixed ones.
struct PrintBlock {
    std::int32_t first = 0;
    std::int32_t count = 0;
    friend bool operator==(const PrintBlock&, const PrintBlock&) = default;
};
// Column blocks after the fixed columns: each takes columns while the fixed columns and the
// block fit `width`, takes at least one, and never begins at a column whose fixed rows
// continue a heading from the left (a heading is never cut between pages).
std::vector<PrintBlock> ColumnBlocks(const cuiSheet& sheet, std::int32_t width);
// Row blocks after the fixed rows: each takes rows while the fixed rows and the block fit
// `height`, and at least one.
std::vector<PrintBlock> RowBlocks(const cuiSheet& sheet, std::int32_t height);

// --- Printing ------------------------------------------------------------------------------

// The texts of every page, from the overlay.
struct PrintTexts {
    std::string rightHeader;  // the program and its revision
    std::string footer;       // the maker
    std::int32_t cellPoints = 8;
    std::int32_t framePoints = 8;
    std::string margins;
    // Reads them from the overlay store.
    static PrintTexts FromOverlay();
};

// A job's state shared by its sheets: the page count, whether a page was printed (a later
// page begins a new one), and the cancel question asked before every page. The job begins
// and ends the document around its sheets.
struct PrintRun {
    PrintSurface& surface;
    PrintRect printable;
    PrintTexts texts;
    std::function<bool()> cancelled;  // none: never
    std::int32_t pages = 0;
    bool pagePrinted = false;
};

// Builds the printer form of one sheet at a cell font height; null when it cannot be built.
using PrintSheetBuilder = std::function<std::unique_ptr<cuiSheet>(std::int32_t fontHeight)>;

// At most this many font reductions per page; the page is printed after them as it is.
constexpr int kMaxFontReductions = 3;

// Prints one sheet on `run`'s surface; returns the pages printed. It stops before a page
// when the sheet cannot print or the job was cancelled.
std::int32_t PrintSheet(PrintRun& run, const PrintSheetBuilder& build);

// Draws the frame of a page for a sheet's title and title font.
void DrawPageFrame(PrintSurface& surface, const PrintRect& printable, const PrintTexts& texts, const std::string& title,
                   const cmcFont* titleFont);
