#pragma once
// The bit-field editor's core: the overlay fragment its sheet is built from, and the working
// copy of the bits its cells show and toggle. The setting itself is not touched until the
// user applies the edit; then the setting's own cell takes the whole set as one commit.

#include "values/cmcCellCapsule.h"

#include <cstdint>
#include <string>
#include <vector>

// What a bit-set cell hands the editor: bits first..last of `bits` (positions 0..31), the
// style of the labels above them, and the whole set as the cell holds it.
struct BitFieldRequest {
    std::int32_t first = 0;
    std::int32_t last = 0;
    std::int32_t labelStyle = 0;
    std::uint32_t bits = 0;
};

// The name of the editor's sheet in its fragment.
inline constexpr const char* kBitFieldSheet = "GI_Sheet_FBitsR";

// The fragment's lines for a field of positions first..last (first <= last): the sheet's
// style, basic cell and two rows (one label per position, then one bit cell per bit, bound
// to CL_FBits[1..count]), the cell models and popup menus its cells name, the end marker and
// the empty line after it. Label styles: 1 hexadecimal, 2 decimal with 10 as 0, 3 as 2 with
// 11 as Z, 4 letters from A, 5 sentence names for 1..5, 6 "B" and the distance from the
// last position; any other decimal.
std::vector<std::string> BitFieldFragment(int first, int last, int labelStyle);

// The working copy of the bits. Bit b of the editor (1..Count()) is bit first + b - 1 of
// the set.
class BitFieldBits {
public:
    explicit BitFieldBits(const BitFieldRequest& field);

    int First() const { return first_; }
    int Last() const { return last_; }
    int Count() const { return last_ - first_ + 1; }
    // The set as it would be applied: the edited field in the set the cell gave.
    std::uint32_t Bits() const { return bits_; }
    bool Changed() const { return bits_ != original_; }
    bool Bit(int b) const;
    void Toggle(int b);

    // The value callback of the editor's sheet. A CL_FBits cell shows "1" or "0"; Space,
    // Enter, a double click or the popup's Edit toggle it, '1' sets and '0' clears it.
    // Every other cell shows nothing.
    CellResult Process(cmcCellCapsule& request);

private:
    std::uint32_t Mask(int b) const;

    int first_ = 0;
    int last_ = 0;
    std::uint32_t original_ = 0;
    std::uint32_t bits_ = 0;
};
