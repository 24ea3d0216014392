#pragma once
// The radio's character codes and the text the program shows for them.
//
// The radio's display set is single-byte: codes 0x20..0x7E are the ASCII characters of
// the same number, and code 0 ends a zero-filled text. Every other code has no glyph the
// program can show: a title or a list reads it as a space, a cell that edits the text
// shows a placeholder. Typed text goes the other way: printable ASCII is kept, anything
// else (a control character or one character of more than one byte in UTF-8) becomes one
// space, so a field never receives a code the radio cannot show (other than one it held).

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// Radio codes to display text, ending at the first code 0.
std::string radioToDisplay(std::string_view codes);

// What an editor shows for a code the radio has no glyph for (U+FFFD, the usual sign of a
// character that cannot be shown). A field is edited as it is stored: showing it must not
// turn such a code into a space, or a technician who only looked would write spaces back.
inline constexpr std::string_view kUnshownCode = "\xEF\xBF\xBD";
// Radio codes to an editor's text, ending at the first code 0 as radioToDisplay does, with
// every other code the radio cannot show as kUnshownCode.
std::string radioToShown(std::string_view codes);
// An editor's text back to exactly `stored.size()` codes, filled with spaces (with code 0
// when `zeroFill` is set), as displayToRadio does; a kUnshownCode keeps the code `stored`
// holds at its position when that code is one the radio cannot show, so a text committed
// as it was shown changes only the fill after it.
std::string shownToRadio(std::string_view text, std::string_view stored, bool zeroFill = false);
// Display text to exactly `length` radio codes, filled with spaces, or with code 0 when
// `zeroFill` is set; text beyond `length` characters is cut.
std::string displayToRadio(std::string_view text, std::size_t length, bool zeroFill = false);
// The first character of a typed text that the radio cannot show (all its UTF-8 bytes), or
// nothing when every character is one it can show. A kUnshownCode placeholder stands for a
// stored code and is not a typed character.
std::optional<std::string> firstUnshowable(std::string_view text);
// Whether the radio can show the character.
bool isRadioCharacter(char c);
// The radio's code of one typed character (all its UTF-8 bytes), or nothing when the radio
// cannot show it.
std::optional<unsigned char> radioCodeOf(std::string_view character);
// The text an editor shows for one code: its character, or kUnshownCode.
std::string radioCodeText(unsigned char code);
