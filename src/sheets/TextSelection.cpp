/*
 * Holds the dialog's text with a caret and selection counted in UTF-8 characters, not bytes, and
 * answers the character table's cells. TableCell turns a key on a Flex0 cell into Insert,
 * ReturnToText or an Ok request, which the widget collects with TakeRequest. Every change calls
 * the listener through Changed. Other cells go to ProcessCell when a CellContext was given, and
 * show nothing otherwise.
 */
#include "sheets/TextSelection.h"

#include "image/RadioText.h"
#include "overlay/cmcCellObj.h"
#include "overlay/cmcGTex.h"
#include "platform/FatalStop.h"
#include "values/KeyCodes.h"
#include "values/ProcessCell.h"

#include <algorithm>

namespace {

constexpr CellId kFlex0 = CellIdOf("Flex0");

// A byte of the form 10xxxxxx continues a UTF-8 character, so counting the other bytes counts
// characters.
bool Continuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// The byte offset of character `n` of a UTF-8 text (its size past the end).
std::size_t OffsetOf(std::string_view text, std::int32_t n) {
    std::size_t i = 0;
    // For "aéb", where é takes two bytes, character 2 is at byte offset 3.
    for (std::int32_t k = 0; k < n && i < text.size(); ++k) {
        ++i;
        while (i < text.size() && Continuation(text[i])) ++i;
    }
    return i;
}

// The number of characters of a UTF-8 text.
std::int32_t CharacterCount(std::string_view text) {
    return static_cast<std::int32_t>(std::count_if(text.begin(), text.end(), [](char c) { return !Continuation(c); }));
}

}  // namespace

TextSelection::TextSelection(std::string text, std::int32_t maxLength, CellContext* cells)
    : text_(std::move(text)), maxLength_(std::max(0, maxLength)), cells_(cells) {
    // The caret starts after the last character, with nothing selected.
    selStart_ = CharacterCount(text_);
}

void TextSelection::AttachTable(std::unique_ptr<cuiSheet> table) {
    table_ = std::move(table);
    if (!table_) return;
    table_->SetValueCallback([this](cmcCellCapsule& r) { return TableCell(r); });
    table_->Show();
}

void TextSelection::SetText(std::string text, std::int32_t selStart, std::int32_t selLength) {
    text_ = std::move(text);
    const std::int32_t count = CharacterCount(text_);
    selStart_ = std::clamp(selStart, 0, count);
    // The selection must end within the text: a count of 5 with selStart 7 and length 3 gives
    // start 5, length 0.
    selLength_ = std::clamp(selLength, 0, count - selStart_);
}

bool TextSelection::Insert(std::uint8_t code) {
    if (!isRadioCharacter(static_cast<char>(code))) return false;
    // The selected characters are replaced, so they don't count: 10 characters with 2 selected and
    // maxLength 10 give 10 - 2 + 1 = 9, which is allowed.
    if (CharacterCount(text_) - selLength_ + 1 > maxLength_) return false;
    const std::size_t from = OffsetOf(text_, selStart_);
    const std::size_t to = OffsetOf(text_, selStart_ + selLength_);
    text_.replace(from, to - from, radioCodeText(code));
    ++selStart_;
    selLength_ = 0;
    Changed();
    return true;
}

void TextSelection::ReturnToText() {
    request_ = Request::ReturnToText;
    Changed();
}

TextSelection::Request TextSelection::TakeRequest() {
    // Reading the request clears it, so each one is handled once.
    const Request r = request_;
    request_ = Request::None;
    return r;
}

std::optional<std::string> TextSelection::Refusal() const {
    const auto character = firstUnshowable(text_);
    if (!character) return std::nullopt;
    return platform::formatEach(GTex().GetLine("GI_AppMess_Refused_Character", 0), {text_, *character});
}

void TextSelection::Changed() {
    if (listener_) listener_();
}

CellResult TextSelection::TableCell(cmcCellCapsule& r) {
    if (!r.cell || r.cell->key.id != kFlex0) return cells_ ? ProcessCell(*cells_, r) : CellResult::None;
    // A Flex0 cell's index is the code of the character it stands for.
    const auto code = static_cast<std::uint8_t>(r.cell->key.index);
    r.displayText = radioCodeText(code);
    if (r.mode != CellMode::Action) return CellResult::None;
    // Every key is the table's: none reaches the value routine.
    switch (r.key) {
        case cellkey::kSpace: Insert(code); break;
        case cellkey::kDoubleClick:
            Insert(code);
            ReturnToText();
            break;
        case cellkey::kEnter:
            request_ = Request::Ok;
            Changed();
            break;
        case cellkey::kBackspace:
        case cellkey::kEscape: ReturnToText(); break;
        default:
            // A typed character goes into the text as a click on its cell would put it, and
            // the typing goes on in the text box.
            if (r.key > cellkey::kSpace && r.key < 256 && r.key != 127) {
                Insert(static_cast<std::uint8_t>(r.key));
                ReturnToText();
            }
            break;
    }
    return CellResult::None;
}
