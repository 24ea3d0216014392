#pragma once
// The radio's opening graphic and its dot editor, without any widget: where the dots are
// stored for each kind of radio, the three dot planes of a drawing in progress, the tools,
// which dots the radio does not show, and where each dot is drawn. The dialog of the skin
// only forwards mouse events and paints what this says, so every rule here is a unit test.

#include "image/cmcEeprom.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The graphic lies in a character-editor entry (one of 16, the cell's number): a mobile
// radio's in the entry's 24-byte string (the small shape in its first 6 bytes, the wide one
// in the 18 after them), a handheld's in the entry's 21-byte string, which it fills. Each
// shape stays inside one field of one entry, so storing it touches nothing else.
inline constexpr std::int32_t kPatternMobileField = 0x16AA9;    // + 24 * entry
inline constexpr std::int32_t kPatternHandheldField = 0x16C29;  // + 21 * entry
inline constexpr std::int32_t kPatternEntries = 16;
// Bit 2 of this byte says a mobile radio shows the small graphic.
inline constexpr std::int32_t kPatternShapeByte = 0x16900;

enum class PatternShape : std::uint8_t { Handheld, MobileSmall, MobileWide };

struct PatternLayout {
    PatternShape shape = PatternShape::Handheld;
    int columns = 19;
    int rows = 7;
    std::int32_t at = kPatternHandheldField;  // the first stored byte
    int rowBytes = 3;     // each row in whole bytes
    bool reversed = false;  // column 0 in the least significant bit

    int StoredBytes() const { return rows * rowBytes; }
};

// The layout for a model kind (0..3 handheld, 4..7 mobile), the image's shape byte and the
// entry (0..15; others are taken as 0).
PatternLayout PatternLayoutFor(int modelKind, const cmcEeprom& image, std::int32_t entry = 0);

// W x H dots, row-major.
class DotPlane {
public:
    DotPlane() = default;
    DotPlane(int columns, int rows) : columns_(columns), rows_(rows), dots_(static_cast<std::size_t>(columns * rows)) {}
    int Columns() const { return columns_; }
    int Rows() const { return rows_; }
    bool At(int x, int y) const { return dots_[Index(x, y)] != 0; }
    void Set(int x, int y, bool on) { dots_[Index(x, y)] = on ? 1 : 0; }
    void Fill(bool on) { std::fill(dots_.begin(), dots_.end(), static_cast<std::uint8_t>(on ? 1 : 0)); }
    int Count() const;
    bool operator==(const DotPlane&) const = default;

private:
    std::size_t Index(int x, int y) const { return static_cast<std::size_t>(y * columns_ + x); }
    int columns_ = 0;
    int rows_ = 0;
    std::vector<std::uint8_t> dots_;
};

DotPlane LoadPattern(const cmcEeprom& image, const PatternLayout& layout);
// Zeroes the layout's stored bytes, then writes the dots: bits no dot uses end up 0.
void StorePattern(cmcEeprom& image, const PatternLayout& layout, const DotPlane& dots);

// One character per dot, '1' set and '0' clear, column by column (all rows of column 0
// first): the text an accepted drawing hands back to its cell.
std::string PatternText(const DotPlane& dots);
// The plane of such a text; nothing unless it has exactly columns x rows characters of
// '0' and '1'.
std::optional<DotPlane> PatternFromText(std::string_view text, int columns, int rows);

// A clear dot in the margin the radio does not show is drawn grey.
bool IsMarginDot(const PatternLayout& layout, int x, int y);

// The dot size in pixels for the View menu's font size percentage.
int PatternDotSize(std::int32_t fontSizePercentage);

struct DotRect {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    bool operator==(const DotRect&) const = default;
};

struct Dot {
    int x = 0;
    int y = 0;
    bool operator==(const Dot&) const = default;
};

enum class PatternTool : std::uint8_t { Pen = 0, Rectangle = 1, Shift = 2 };
enum class StrokeMode : std::uint8_t { Add = 0, Erase = 1, Replace = 2 };
enum class DotColour : std::uint8_t { Black, White, Grey };

inline constexpr int kPatternLeftButton = 1;
inline constexpr int kPatternRightButton = 2;

// Toolbar items of the editor (the numbers its overlay toolbar gives them).
inline constexpr int kPatternItemClear = 0;
inline constexpr int kPatternItemPen = 10;
inline constexpr int kPatternItemRectangle = 11;
inline constexpr int kPatternItemShift = 12;

class PatternEditor {
public:
    PatternEditor(const PatternLayout& layout, const DotPlane& stored, int dotSize);

    const PatternLayout& Layout() const { return layout_; }
    int Columns() const { return layout_.columns; }
    int Rows() const { return layout_.rows; }
    int DotSize() const { return dotSize_; }

    // --- Geometry of the drawing area (pixels) -------------------------------------------
    DotRect DotRectOf(int x, int y) const;
    // The black frame around the grid (its outer pixels), and the area that holds it.
    DotRect Frame() const;
    int AreaWidth() const;
    int AreaHeight() const;
    // The dot under a pixel of the drawing area; nothing outside the grid.
    std::optional<Dot> DotAt(int px, int py) const;
    // The preview: each dot 4 x 4 pixels, the grid centred in a panel of this size, and its
    // frame two pixels outside the dots.
    static constexpr int kPreviewDot = 4;
    DotRect PreviewDotRect(int panelWidth, int panelHeight, int x, int y) const;
    DotRect PreviewFrame(int panelWidth, int panelHeight) const;

    // --- Drawing --------------------------------------------------------------------------
    // Each returns the dots whose shown value changed, the ones to repaint.
    void SetTool(PatternTool tool) { tool_ = tool; }
    PatternTool Tool() const { return tool_; }
    // A toolbar item: the tools select, Clear asks first. Returns the dots to repaint.
    std::vector<Dot> ToolbarItem(int item);
    std::vector<Dot> Press(int px, int py, int button);
    std::vector<Dot> Move(int px, int py);
    std::vector<Dot> Release();
    // Asks the user (warning box, OK / Cancel); OK clears the pattern.
    std::vector<Dot> Clear();

    bool Pressed() const { return buttons_ != 0; }
    bool Shown(int x, int y) const { return shown_.At(x, y); }
    DotColour ColourOf(int x, int y) const;
    const DotPlane& ShownPlane() const { return shown_; }
    const DotPlane& Committed() const { return committed_; }
    StrokeMode Mode() const { return mode_; }
    // What OK hands back to the cell.
    std::string Text() const { return PatternText(shown_); }

private:
    std::vector<Dot> Stroke(int px, int py);
    std::vector<Dot> Recompose();

    PatternLayout layout_;
    int dotSize_;
    DotPlane committed_, stroke_, shown_;
    PatternTool tool_ = PatternTool::Pen;
    StrokeMode mode_ = StrokeMode::Add;
    int buttons_ = 0;
    Dot pressAt_;
};
