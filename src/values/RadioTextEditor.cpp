// The editor of every text the radio shows: names of channels, banks, lists and codes, and
// the radio's messages.

#include "image/RadioText.h"
#include "values/EditorKeys.h"
#include "values/Editors.h"

#include <algorithm>
#include <vector>

namespace editors {

using namespace detail;

namespace {

// The characters of a UTF-8 text, each with all its bytes.
std::vector<std::string_view> Characters(std::string_view text) {
    std::vector<std::string_view> out;
    for (std::size_t i = 0; i < text.size();) {
        std::size_t end = i + 1;
        if (static_cast<unsigned char>(text[i]) >= 0xC0) {
            while (end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) ++end;
        }
        out.push_back(text.substr(i, end - i));
        i = end;
    }
    return out;
}

// The text as the radio's display lays it out.
std::string Lines(std::string_view text, const RadioTextLayout& layout) {
    std::vector<std::string_view> chars = Characters(text);
    if (layout.shown > 0 && chars.size() > layout.shown) chars.resize(layout.shown);
    std::string out;
    for (std::size_t i = 0; i < chars.size(); ++i) {
        if (layout.lineLength > 0 && i > 0 && i % layout.lineLength == 0) out += '\n';
        out += chars[i];
    }
    return out;
}

// The dialog opens on `text` with the caret at its end; a sheet without one gives the
// in-place editor with the selection `start`, `length`.
void OpenOn(cmcCellCapsule& r, CellResult& result, std::string text, std::size_t n, std::int32_t start,
            std::int32_t length) {
    if (r.sheet && r.sheet->OpenTextSelection(text, static_cast<std::int32_t>(n))) {
        result = CellResult::PopupOpened;
        return;
    }
    OpenEditor(r, result, std::move(text), start, length);
}

}  // namespace

bool ZeroFilled(std::span<const std::uint8_t> field) {
    return std::find(field.begin(), field.end(), std::uint8_t{0}) != field.end();
}

bool ZeroFilled(std::string_view field, std::size_t length) {
    return field.substr(0, std::min(length, field.size())).find('\0') != std::string_view::npos;
}

std::string RadioTextOf(std::span<const std::uint8_t> field, bool zeroFill) {
    std::string text = radioToShown(std::string_view(reinterpret_cast<const char*>(field.data()), field.size()));
    // A space fill is no part of the name; in a zero-filled text spaces before the end are.
    if (!zeroFill) text.erase(text.find_last_not_of(' ') + 1);
    return text;
}

bool EditRadioText(cmcCellCapsule& r, CellResult& result, std::span<std::uint8_t> field, bool zeroFill,
                   const RadioTextLayout& layout) {
    const std::string stored(reinterpret_cast<const char*>(field.data()), field.size());
    bool changed = false;
    // The dialog's OK comes as a Pick without an item; a pick from a list is no text.
    const bool commit = r.mode == CellMode::SetText || (r.mode == CellMode::Pick && !r.picked);
    if (commit) {
        // A character the radio cannot show refuses the whole text: written as a space, the
        // name would no longer be what the technician typed.
        if (const auto unshowable = firstUnshowable(r.editText)) {
            Refuse(r, RefusalReason::Unshowable);
            r.refusal->character = *unshowable;
        } else {
            const std::string typed = shownToRadio(r.editText, stored, zeroFill);
            changed = typed != stored;
            std::copy(typed.begin(), typed.end(), field.begin());
        }
    }
    // Shown as stored and written only by a commit: a code the radio cannot show appears as
    // a placeholder rather than a space, so a text that was only looked at keeps every byte.
    const std::string text = RadioTextOf(field, zeroFill);
    Show(r, Lines(text, layout));

    const std::int32_t key = ActionKey(r);
    if (IsEnter(key) || key == cellkey::kBackspace) {
        const auto all = static_cast<std::int32_t>(Characters(text).size());
        OpenOn(r, result, text, field.size(), 0, all);
    } else if (IsPrintable(key)) {
        OpenOn(r, result, std::string(1, static_cast<char>(key)), field.size(), 1, 0);
    }
    return changed;
}

bool EditRadioText(cmcCellCapsule& r, CellResult& result, std::string& field, std::size_t length, bool zeroFill,
                   const RadioTextLayout& layout) {
    std::vector<std::uint8_t> codes(length, ' ');
    std::copy_n(field.begin(), std::min(length, field.size()), codes.begin());
    if (!EditRadioText(r, result, codes, zeroFill, layout)) return false;
    field.assign(codes.begin(), codes.end());
    return true;
}

}  // namespace editors
