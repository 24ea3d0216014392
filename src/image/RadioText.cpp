/*
 * Converts between the radio's single-byte character codes and the program's text. Stored codes
 * become display or editor text, and typed UTF-8 text becomes a fixed number of codes. Editor text
 * marks codes the radio cannot show with kUnshownCode, which shownToRadio and firstUnshowable
 * recognise, so those codes survive an edit.
 */
#include "image/RadioText.h"

bool isRadioCharacter(char c) {
    // The cast to unsigned keeps bytes 0x80 and above from comparing as negative values.
    const unsigned char u = static_cast<unsigned char>(c);
    return u >= 0x20 && u <= 0x7E;
}

std::string radioToDisplay(std::string_view codes) {
    std::string out;
    for (char c : codes) {
        if (c == '\0') break;
        out += isRadioCharacter(c) ? c : ' ';
    }
    return out;
}

std::string displayToRadio(std::string_view text, std::size_t length, bool zeroFill) {
    std::string out;
    // The loop stops once `length` codes are written, so the resize below only ever pads.
    for (std::size_t i = 0; i < text.size() && out.size() < length; ++i) {
        const unsigned char u = static_cast<unsigned char>(text[i]);
        // A UTF-8 character such as é (0xC3 0xA9) becomes one space: its lead byte gives the space
        // and its continuation bytes are skipped below.
        out += isRadioCharacter(text[i]) ? text[i] : ' ';
        // The continuation bytes of a UTF-8 character belong to the space just written.
        if (u >= 0xC0) {
            while (i + 1 < text.size() && (static_cast<unsigned char>(text[i + 1]) & 0xC0) == 0x80) ++i;
        }
    }
    out.resize(length, zeroFill ? '\0' : ' ');
    return out;
}

std::string radioToShown(std::string_view codes) {
    std::string out;
    for (char c : codes) {
        if (c == '\0') break;
        if (isRadioCharacter(c)) out += c;
        else out += kUnshownCode;
    }
    return out;
}

std::optional<std::string> firstUnshowable(std::string_view text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        // The three placeholder bytes are stepped over as one unit, so they are never reported as
        // a typed character.
        if (text.substr(i).starts_with(kUnshownCode)) {
            i += kUnshownCode.size() - 1;
            continue;
        }
        if (isRadioCharacter(text[i])) continue;
        std::size_t end = i + 1;
        if (static_cast<unsigned char>(text[i]) >= 0xC0) {
            while (end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) ++end;
        }
        return std::string(text.substr(i, end - i));
    }
    return std::nullopt;
}

std::optional<unsigned char> radioCodeOf(std::string_view character) {
    if (character.size() != 1 || !isRadioCharacter(character[0])) return std::nullopt;
    return static_cast<unsigned char>(character[0]);
}

std::string radioCodeText(unsigned char code) {
    const char c = static_cast<char>(code);
    return isRadioCharacter(c) ? std::string(1, c) : std::string(kUnshownCode);
}

std::string shownToRadio(std::string_view text, std::string_view stored, bool zeroFill) {
    std::string out;
    for (std::size_t i = 0; i < text.size() && out.size() < stored.size(); ++i) {
        if (text.substr(i).starts_with(kUnshownCode)) {
            // `stored` at the current output position holds the code this placeholder stood for;
            // if the radio can show that code, a space is written instead.
            const char kept = stored[out.size()];
            out += isRadioCharacter(kept) ? ' ' : kept;
            i += kUnshownCode.size() - 1;
            continue;
        }
        const unsigned char u = static_cast<unsigned char>(text[i]);
        out += isRadioCharacter(text[i]) ? text[i] : ' ';
        if (u >= 0xC0) {
            while (i + 1 < text.size() && (static_cast<unsigned char>(text[i + 1]) & 0xC0) == 0x80) ++i;
        }
    }
    out.resize(stored.size(), zeroFill ? '\0' : ' ');
    return out;
}
