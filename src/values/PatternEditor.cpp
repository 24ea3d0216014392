/*
 * Maps the opening graphic between image bytes and a dot plane, converts planes to and from
 * '0'/'1' text, and runs the editor's stroke logic. The editor keeps three planes. committed_
 * holds the drawing before the current stroke, stroke_ holds the dots the stroke covers, and
 * shown_ holds what is painted. Press copies shown_ into committed_ and clears stroke_. Each Press
 * or Move then fills a plane according to the tool, and Recompose merges the planes into shown_ by
 * mode_. Release folds shown_ back into committed_, and Move does nothing until a Press has
 * started a stroke.
 */
#include "values/PatternEditor.h"

#include "overlay/cmcGTex.h"
#include "platform/Dialogs.h"

namespace {

// Division rounding towards minus infinity: a pixel left of the grid is in column -1, not 0.
int FloorDiv(int a, int b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }
// Remainder in 0..n-1 even for negative a: Wrap(-3, 19) = (-3 + 19) % 19 = 16.
int Wrap(int a, int n) { return ((a % n) + n) % n; }

// Rows are rowBytes apart and the leftmost stored column sits in bit 7. For example, handheld x=9,
// y=2 gives bit 6 of byte at + 6 + 1. A reversed 8-column layout turns x=0 into column 7, so it
// lands in bit 0.
std::int32_t BitAddress(const PatternLayout& l, int x, int y, int& bit) {
    const int column = l.reversed ? l.columns - 1 - x : x;
    bit = 7 - column % 8;
    return l.at + y * l.rowBytes + column / 8;
}

}  // namespace

PatternLayout PatternLayoutFor(int modelKind, const cmcEeprom& image, std::int32_t entry) {
    if (entry < 0 || entry >= kPatternEntries) entry = 0;
    // Entry 2 of a handheld starts 42 bytes into the field, and its 7 rows of 3 bytes fill all 21
    // bytes.
    if (modelKind >= 0 && modelKind <= 3) {
        return {PatternShape::Handheld, 19, 7, kPatternHandheldField + 21 * entry, 3, false};
    }
    const std::int32_t mobile = kPatternMobileField + 24 * entry;
    // The small shape stores 6 rows of 1 byte at the entry's start, and the wide shape stores 6
    // rows of 3 bytes from byte 6, so both fit the entry's 24 bytes.
    if ((image.GetByte(kPatternShapeByte) & 0x04) != 0) return {PatternShape::MobileSmall, 8, 6, mobile, 1, true};
    return {PatternShape::MobileWide, 17, 6, mobile + 6, 3, false};
}

// Each stored dot is 0 or 1, so the sum is the number of set dots.
int DotPlane::Count() const {
    int n = 0;
    for (std::uint8_t d : dots_) n += d;
    return n;
}

DotPlane LoadPattern(const cmcEeprom& image, const PatternLayout& layout) {
    DotPlane dots(layout.columns, layout.rows);
    for (int y = 0; y < layout.rows; ++y) {
        for (int x = 0; x < layout.columns; ++x) {
            int bit = 0;
            const std::int32_t at = BitAddress(layout, x, y, bit);
            dots.Set(x, y, ((image.GetByte(at) >> bit) & 1) != 0);
        }
    }
    return dots;
}

void StorePattern(cmcEeprom& image, const PatternLayout& layout, const DotPlane& dots) {
    const std::int32_t first = layout.at;
    // Clearing first means padding bits past the last column are written as 0 rather than kept.
    for (int i = 0; i < layout.StoredBytes(); ++i) image.SetByte(first + i, 0);
    for (int y = 0; y < layout.rows; ++y) {
        for (int x = 0; x < layout.columns; ++x) {
            if (!dots.At(x, y)) continue;
            int bit = 0;
            const std::int32_t at = BitAddress(layout, x, y, bit);
            image.SetByte(at, static_cast<std::uint8_t>(image.GetByte(at) | (1u << bit)));
        }
    }
}

// Column-major although DotPlane is row-major, so a 19 x 7 plane gives 133 characters with dot (x,
// y) at index x * 7 + y.
std::string PatternText(const DotPlane& dots) {
    std::string text;
    text.reserve(static_cast<std::size_t>(dots.Columns() * dots.Rows()));
    for (int x = 0; x < dots.Columns(); ++x) {
        for (int y = 0; y < dots.Rows(); ++y) text.push_back(dots.At(x, y) ? '1' : '0');
    }
    return text;
}

std::optional<DotPlane> PatternFromText(std::string_view text, int columns, int rows) {
    // A wrong length or any character other than '0' and '1' rejects the whole text, so no partial
    // plane is returned.
    if (columns <= 0 || rows <= 0 || text.size() != static_cast<std::size_t>(columns * rows)) return std::nullopt;
    DotPlane dots(columns, rows);
    std::size_t i = 0;
    for (int x = 0; x < columns; ++x) {
        for (int y = 0; y < rows; ++y, ++i) {
            if (text[i] != '0' && text[i] != '1') return std::nullopt;
            dots.Set(x, y, text[i] == '1');
        }
    }
    return dots;
}

bool IsMarginDot(const PatternLayout& l, int x, int y) {
    const bool lastColumn = x == l.columns - 1;
    switch (l.shape) {
        case PatternShape::Handheld:
            // With 7 rows, the margin is rows 0 to 2, rows 5 and 6, and the last column, which
            // leaves rows 3 and 4 of columns 0 to 17.
            return lastColumn || y <= 2 || y >= l.rows - 2;
        case PatternShape::MobileSmall:
            return lastColumn || y == 0;
        case PatternShape::MobileWide:
            return lastColumn || y <= 1 || y >= l.rows - 3;
    }
    return false;
}

// 100 % gives 14 pixels and 250 % gives 35. 50 % would give 7 and is raised to 14. The 64-bit
// product keeps a huge percentage from overflowing before the clamp.
int PatternDotSize(std::int32_t fontSizePercentage) {
    const std::int64_t scaled = static_cast<std::int64_t>(fontSizePercentage) * 14 / 100;
    // The settings clamp the percentage; a size beyond that is held to a screenful.
    return static_cast<int>(std::clamp<std::int64_t>(scaled, 14, 140));
}

// --- The editor -----------------------------------------------------------------------------

PatternEditor::PatternEditor(const PatternLayout& layout, const DotPlane& stored, int dotSize)
    : layout_(layout),
      dotSize_(std::max(1, dotSize)),
      committed_(layout.columns, layout.rows),
      stroke_(layout.columns, layout.rows),
      shown_(layout.columns, layout.rows) {
    // A stored plane of another size is ignored, and the editor starts blank.
    if (stored.Columns() == layout.columns && stored.Rows() == layout.rows) committed_ = stored;
    shown_ = committed_;
}

// Dots are dotSize_ + 1 pixels apart from an origin at 2. With dotSize_ 14, column 3 starts at
// pixel 47, and pixel 16 is the one-pixel gap after dot 0.
DotRect PatternEditor::DotRectOf(int x, int y) const {
    return {2 + x * (dotSize_ + 1), 2 + y * (dotSize_ + 1), dotSize_, dotSize_};
}

DotRect PatternEditor::Frame() const {
    return {1, 1, Columns() * (dotSize_ + 1) + 1, Rows() * (dotSize_ + 1) + 1};
}

// For 19 columns of size 14 the frame spans pixels 1 to 286, so the area needs 288 pixels
// including a pixel on each side.
int PatternEditor::AreaWidth() const { return Columns() * (dotSize_ + 1) + 3; }
int PatternEditor::AreaHeight() const { return Rows() * (dotSize_ + 1) + 3; }

std::optional<Dot> PatternEditor::DotAt(int px, int py) const {
    // Gap pixels divide into the dot before them, so pixel 16 still hits dot 0.
    const int x = FloorDiv(px - 2, dotSize_ + 1);
    const int y = FloorDiv(py - 2, dotSize_ + 1);
    if (x < 0 || y < 0 || x >= Columns() || y >= Rows()) return std::nullopt;
    return Dot{x, y};
}

DotRect PatternEditor::PreviewFrame(int panelWidth, int panelHeight) const {
    const int w = Columns() * kPreviewDot;
    const int h = Rows() * kPreviewDot;
    // A 19 x 7 grid in a 200 x 100 panel gives dots of 76 x 28 pixels, and the frame sits at 60,
    // 34 with a size of 80 x 32.
    return {(panelWidth - w) / 2 - 2, (panelHeight - h) / 2 - 2, w + 4, h + 4};
}

DotRect PatternEditor::PreviewDotRect(int panelWidth, int panelHeight, int x, int y) const {
    const DotRect frame = PreviewFrame(panelWidth, panelHeight);
    return {frame.left + 2 + x * kPreviewDot, frame.top + 2 + y * kPreviewDot, kPreviewDot, kPreviewDot};
}

DotColour PatternEditor::ColourOf(int x, int y) const {
    if (shown_.At(x, y)) return DotColour::Black;
    return IsMarginDot(layout_, x, y) ? DotColour::Grey : DotColour::White;
}

// Choosing a tool changes no dot, so only Clear can return dots to repaint, and unknown items do
// nothing.
std::vector<Dot> PatternEditor::ToolbarItem(int item) {
    switch (item) {
        case kPatternItemClear:
            return Clear();
        case kPatternItemPen:
            tool_ = PatternTool::Pen;
            break;
        case kPatternItemRectangle:
            tool_ = PatternTool::Rectangle;
            break;
        case kPatternItemShift:
            tool_ = PatternTool::Shift;
            break;
        default:
            break;
    }
    return {};
}

std::vector<Dot> PatternEditor::Press(int px, int py, int button) {
    // Other button bits are dropped, so a press with only them is ignored like a press outside the
    // grid.
    button &= kPatternLeftButton | kPatternRightButton;
    const std::optional<Dot> at = DotAt(px, py);
    if (!at || button == 0) return {};
    if (buttons_ != 0) {
        // A second button during a stroke joins it; the stroke keeps its press point.
        buttons_ |= button;
        return {};
    }
    buttons_ = button;
    pressAt_ = *at;
    // The stroke starts from what is shown, which keeps the result of the previous stroke.
    committed_ = shown_;
    stroke_.Fill(false);
    // A click alone is a stroke too: the pen sets the dot, the rectangle covers it.
    return Stroke(px, py);
}

std::vector<Dot> PatternEditor::Move(int px, int py) {
    if (buttons_ == 0) return {};
    return Stroke(px, py);
}

std::vector<Dot> PatternEditor::Stroke(int px, int py) {
    // Left sets or adds dots, and right clears or erases them.
    const bool left = (buttons_ & kPatternLeftButton) != 0;
    const int x = FloorDiv(px - 2, dotSize_ + 1);
    const int y = FloorDiv(py - 2, dotSize_ + 1);
    switch (tool_) {
        case PatternTool::Pen:
            if (x < 0 || y < 0 || x >= Columns() || y >= Rows()) return {};
            // The pen writes straight into committed_, and Recompose then shows it because stroke_
            // stays empty in this mode.
            committed_.Set(x, y, left);
            break;
        case PatternTool::Rectangle: {
            // Dragging past the grid clamps to its edge, so the rectangle still reaches the
            // border.
            const int cx = std::clamp(x, 0, Columns() - 1);
            const int cy = std::clamp(y, 0, Rows() - 1);
            stroke_.Fill(false);
            // The rectangle is rebuilt from the press point on every move, so dragging back
            // shrinks it.
            for (int j = std::min(cy, pressAt_.y); j <= std::max(cy, pressAt_.y); ++j) {
                for (int i = std::min(cx, pressAt_.x); i <= std::max(cx, pressAt_.x); ++i) stroke_.Set(i, j, true);
            }
            mode_ = left ? StrokeMode::Add : StrokeMode::Erase;
            break;
        }
        case PatternTool::Shift: {
            // Far outside the grid the offset still wraps: only its remainder matters.
            const int dx = Wrap(x - pressAt_.x, Columns());
            const int dy = Wrap(y - pressAt_.y, Rows());
            for (int j = 0; j < Rows(); ++j) {
                for (int i = 0; i < Columns(); ++i) {
                    // Pressing at x=5 and dragging to x=2 gives dx=16, which moves the dot at
                    // column 0 to column 16, a shift of three to the left with wrap-around.
                    stroke_.Set((i + dx) % Columns(), (j + dy) % Rows(), committed_.At(i, j));
                }
            }
            mode_ = StrokeMode::Replace;
            break;
        }
    }
    return Recompose();
}

std::vector<Dot> PatternEditor::Recompose() {
    std::vector<Dot> changed;
    for (int y = 0; y < Rows(); ++y) {
        for (int x = 0; x < Columns(); ++x) {
            const bool c = committed_.At(x, y);
            const bool s = stroke_.At(x, y);
            bool on = c;
            switch (mode_) {
                case StrokeMode::Add:
                    on = c || s;
                    break;
                case StrokeMode::Erase:
                    on = c && !s;
                    break;
                case StrokeMode::Replace:
                    on = s;
                    break;
            }
            // Only dots whose shown value flips are returned, so an unchanged move repaints
            // nothing.
            if (on != shown_.At(x, y)) {
                shown_.Set(x, y, on);
                changed.push_back({x, y});
            }
        }
    }
    return changed;
}

std::vector<Dot> PatternEditor::Release() {
    if (buttons_ == 0) return {};
    buttons_ = 0;
    committed_ = shown_;
    stroke_.Fill(false);
    // With mode_ reset to Add and stroke_ empty, shown_ equals committed_, so the following
    // Recompose normally returns no dots.
    mode_ = StrokeMode::Add;
    return Recompose();
}

std::vector<Dot> PatternEditor::Clear() {
    const platform::DlgAnswer answer =
        platform::dialogs().message({GTex().GetBlock("GI_AppMess_Confirm_CEdit_Clear"),
                                     GTex().GetLine("GI_Sys_AppTitle_ADJ", 0), platform::DlgIcon::Warning,
                                     platform::DlgButtons::OkCancel});
    if (answer != platform::DlgAnswer::Ok) return {};
    // Clearing ends any stroke in progress, so a later Move does nothing until the next Press.
    buttons_ = 0;
    committed_.Fill(false);
    stroke_.Fill(false);
    mode_ = StrokeMode::Add;
    return Recompose();
}
