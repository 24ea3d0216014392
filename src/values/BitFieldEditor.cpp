/*
 * Builds the sheet text that shows a run of bits as one row of cells, and edits those bits.
 * BitFieldFragment writes a header row with one label per position first..last and a row of
 * CL_FBits cells numbered 1..count. BitFieldBits then serves those cells: cell number b stands for
 * bit first+b-1 of the value, and it keeps the bits it was given beside the edited ones.
 */
#include "values/BitFieldEditor.h"

#include "overlay/cmcCellObj.h"
#include "values/KeyCodes.h"

#include <algorithm>
#include <array>
#include <cstdio>

namespace {

constexpr CellId kFBits = CellIdOf("CL_FBits");
constexpr CellId kPMenuEdit = CellIdOf("CL_PMenu_Edit");

std::string Printf(const char* format, int value) {
    char text[48];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

// The label cell of position p, or nothing (a style that has no name for p).
std::string Label(int p, int last, int style) {
    constexpr std::array<const char*, 5> kSentences = {"RMC", "GGA", "GLL", "GSA", "VTG"};
    // Worked labels: style 2 shows position 10 as 0; style 4 shows p 1 as 'A' (1+64); style 6
    // counts down, so with last 7 position 0 reads B7; style 5 returns an empty string outside
    // 1..5.
    switch (style) {
        case 1: return Printf("|{($iChI)}%X|", p);
        case 2:
        case 3:
            if (style == 3 && p == 11) return "|{($iChI)}Z|";
            return Printf("|{($iChI)}%d|", p == 10 ? 0 : p);
        case 4: return Printf("|{($iChI)}%c|", p + 64);
        case 5: return p >= 1 && p <= 5 ? std::string("|{($iChI)}") + kSentences[static_cast<std::size_t>(p - 1)] + "|" : "";
        case 6: return Printf("|{($iChI)}B%d|", last - p);
        default: return Printf("|{($iChI)}%d|", p);
    }
}

}  // namespace

std::vector<std::string> BitFieldFragment(int first, int last, int labelStyle) {
    std::string labels;
    for (int p = first; p <= last; ++p) labels += Label(p, last, labelStyle);
    std::string bits;
    for (int b = 1; b <= last - first + 1; ++b) {
        if (b > 1) bits += "{($iQp)}";
        // The doubled %% prints one %, so b 2 gives |{($eWh)^(%CL_FBits[2])}9|; the cell's index
        // is b, which Process reads back as the bit number.
        bits += Printf("|{($eWh)^(%%CL_FBits[%d])}9|", b);
    }
    return {
        "#GI_Sheet_FBitsR_Style",
        "(FixedCols=1)(FixedRows=1)",
        "#GI_Sheet_FBitsR_BasicCell",
        "{($Basic)(PopupMenu=GI_PMenu_NoItem)}",
        "#GI_Sheet_FBitsR_Cells",
        "",
        labels,
        "",
        bits,
        "",
        "",
        "#",
        "#CellModel_iChI",
        // Dark grey, not grey: white bold text reads on it.
        "^-WH(Color=clDkGray)(Font=,,clWhite,,,fsBold,)",
        "#CellModel_eWh",
        "S<_WHB",
        "#CellModel_iQp",
        "(%CT_Null.CL_Misc_QuarterPillar)",
        "#CellModel_Basic",
        "<-(Color=clWindow)(Font=DEFAULT_CHARSET,,clWindowText,-17,,,)(PopupMenu=GI_PMenu_Edit)",
        "#GI_PMenu_NoItem_BasicCell",
        "{($Basic)}",
        "#GI_PMenu_NoItem_Body",
        "+No item\t{(%CT_PopupMenu.CL_PMenu_NoItem)}",
        "#",
        "#GI_PMenu_Edit_BasicCell",
        "{($Basic)(%CT_PopupMenu.)}",
        "#GI_PMenu_Edit_Body",
        "+Edit...\t{(%CT_PopupMenu.CL_PMenu_Edit:Enter)}",
        "#",
        "#End_Of_Ovl",
        "",
    };
}

// first is clamped to 0..31 and last to first..31, so there is always at least one bit and every
// shift stays under 32; first 5 with last 3 becomes the single bit 5.
BitFieldBits::BitFieldBits(const BitFieldRequest& field)
    : first_(std::clamp(field.first, 0, 31)),
      last_(std::clamp(field.last, first_, 31)),
      original_(field.bits),
      bits_(field.bits) {}

std::uint32_t BitFieldBits::Mask(int b) const {
    // A cell number outside 1..Count gives mask 0, so Bit, Toggle and Process leave the value
    // alone; with first_ 4, b 2 is 1<<5.
    return b >= 1 && b <= Count() ? 1u << (first_ + b - 1) : 0u;
}

bool BitFieldBits::Bit(int b) const { return (bits_ & Mask(b)) != 0; }

void BitFieldBits::Toggle(int b) { bits_ ^= Mask(b); }

CellResult BitFieldBits::Process(cmcCellCapsule& r) {
    r.displayText.clear();
    if (!r.cell || r.cell->key.id != kFBits) return CellResult::None;
    const int b = static_cast<int>(r.cell->key.index);
    const std::uint32_t mask = Mask(b);
    if (mask == 0) return CellResult::None;
    const std::uint32_t before = bits_;
    if (r.mode == CellMode::Action) {
        // The popup's Edit item arrives with key 0, so it only toggles through the default branch.
        const bool edit = r.key == 0 && r.popupItem && r.popupItem->key.id == kPMenuEdit;
        switch (r.key) {
            case cellkey::kSpace:
            case cellkey::kEnter:
            case cellkey::kDoubleClick: bits_ ^= mask; break;
            case '1': bits_ |= mask; break;
            case '0': bits_ &= ~mask; break;
            default:
                if (edit) bits_ ^= mask;
                break;
        }
    }
    // Set on every call, not just actions, so drawing the cell also shows its current bit.
    r.displayText = (bits_ & mask) ? "1" : "0";
    // The sheet repaints only what it is told to: the bit's cell shows its new state.
    if (bits_ != before && r.sheet) r.sheet->RedrawCells(RedrawFilter::CellId, kFBits);
    return CellResult::None;
}
