#pragma once
// The text selection dialog of a radio text: a text box and the table of the radio's
// characters, so that a name can hold characters the keyboard lacks. The table is the
// sheet GI_Sheet_Sel_Text, whose Flex0 cells each stand for the character whose code is
// their number. This model holds the text and decides what the table's keys do; the widget
// shows it and hands it what the user does, and the sheet whose cell opened it commits the
// text on OK.

#include "sheets/cuiSheet.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

class CellContext;

class TextSelection {
public:
    static constexpr const char* kTableSheet = "GI_Sheet_Sel_Text";

    // What the table's last key asked of the dialog.
    enum class Request {
        None,
        ReturnToText,  // the input goes back to the text box, its caret where it is
        Ok,            // Enter: as the OK button
    };

    // `text` with the caret at its end; `cells` serves the table's cells other than the
    // characters (none: they show nothing).
    TextSelection(std::string text, std::int32_t maxLength, CellContext* cells);
    TextSelection(const TextSelection&) = delete;
    TextSelection& operator=(const TextSelection&) = delete;

    // Takes the table's sheet (built, not shown), gives it this model's cell handler and
    // shows it.
    void AttachTable(std::unique_ptr<cuiSheet> table);
    cuiSheet* Table() const { return table_.get(); }

    // The text box: its text (UTF-8), and the selection in characters.
    const std::string& Text() const { return text_; }
    std::int32_t SelStart() const { return selStart_; }
    std::int32_t SelLength() const { return selLength_; }
    std::int32_t MaxLength() const { return maxLength_; }
    // The user changed the text box.
    void SetText(std::string text, std::int32_t selStart, std::int32_t selLength);
    // Inserts the character of `code` at the caret, replacing the selection and leaving the
    // caret after it. False, and nothing changes, for a code the radio cannot show or when
    // the text would grow past its length.
    bool Insert(std::uint8_t code);
    // Hands the input back to the text box (a key of the table that ends there).
    void ReturnToText();

    // What the last key asked; the widget takes it after each key or click on the table.
    Request TakeRequest();
    // Called after every change of the text or a new request (the widget re-reads).
    void SetListener(std::function<void()> listener) { listener_ = std::move(listener); }

    // OK is refused while the text holds a character the radio cannot show: the message, in
    // the overlay's words, that says which. None: the text can be committed.
    std::optional<std::string> Refusal() const;

    // The table's cells: a character cell draws its character and takes the keys above;
    // other cells go to the value routine.
    CellResult TableCell(cmcCellCapsule& request);

private:
    void Changed();

    std::string text_;
    std::int32_t selStart_ = 0, selLength_ = 0;
    std::int32_t maxLength_;
    CellContext* cells_;
    std::unique_ptr<cuiSheet> table_;
    Request request_ = Request::None;
    std::function<void()> listener_;
};
