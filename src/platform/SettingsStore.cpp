/*
 * Keeps settings as values by subkey and name, stored in a text file in the registry export
 * format. SettingsTree holds the values in memory. RegFileText splits the file into entries that
 * keep each physical line's exact text and line end, reads the values under its root key, and
 * rebuilds the text with only changed values rewritten, new values put after their section's last
 * entry and new sections appended. RegFileSettings loads the file once in its constructor, sends
 * each write to both the text and the tree, and flush writes the rebuilt text. A file that exists
 * but could not be read makes flush fail instead of replacing it.
 */
#include "platform/SettingsStore.h"

#include "platform/FilePaths.h"
#include "platform/FileReplace.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace platform {

// Compares byte by byte through std::tolower, so "Path" and "PATH" are equivalent keys in a map
// ordered by it.
bool NoCaseLess::operator()(const std::string& a, const std::string& b) const {
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](unsigned char x, unsigned char y) {
        return std::tolower(x) < std::tolower(y);
    });
}

// Sizes must match before any byte is compared.
bool EqualsNoCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](unsigned char x, unsigned char y) {
               return std::tolower(x) == std::tolower(y);
           });
}

bool SettingsTree::hasSubkey(const std::string& subkey) const { return subkeys_.count(subkey) != 0; }

// A missing subkey and a missing name both give nullopt.
std::optional<SettingValue> SettingsTree::read(const std::string& subkey, const std::string& name) const {
    auto s = subkeys_.find(subkey);
    if (s == subkeys_.end()) return std::nullopt;
    auto v = s->second.find(name);
    if (v == s->second.end()) return std::nullopt;
    return v->second;
}

// Creates the subkey when needed and overwrites any earlier value; the tree itself never refuses.
bool SettingsTree::write(const std::string& subkey, const std::string& name, const SettingValue& value) {
    subkeys_[subkey][name] = value;
    return true;
}

void SettingsTree::removeValue(const std::string& subkey, const std::string& name) {
    auto s = subkeys_.find(subkey);
    if (s != subkeys_.end()) s->second.erase(name);
}

namespace {

constexpr std::string_view kRegHeader = "Windows Registry Editor Version 5.00";
constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";
constexpr const char* kNewLine = "\r\n";
// A quoted text that does not close on its line may go on over the next lines (a folder
// name that holds a line break); beyond these bounds the line is taken as damaged instead.
constexpr std::size_t kMaxJoinedLines = 64;
constexpr std::size_t kMaxJoinedBytes = 64 * 1024;

// A CR alone counts as a line break as well as an LF.
bool hasLineBreak(std::string_view s) { return s.find_first_of("\r\n") != std::string_view::npos; }

// Only backslash and quote are escaped: a"b becomes "a\"b". Line breaks are not handled here;
// formatValue sends such text to hexStringValue instead.
std::string quote(std::string_view s) {
    std::string out = "\"";
    for (char c : s) {
        if (c == '\\' || c == '"') out += '\\';
        out += c;
    }
    return out + "\"";
}

// Scans a quoted text whose opening quote lies before `pos`; on the closing quote returns
// true with `pos` past it. `out` collects the text without its escapes.
bool scanQuoted(std::string_view line, std::size_t& pos, std::string& out) {
    // A backslash takes the next character as it stands, so \" does not close the text; a
    // backslash as the last character leaves the text open, which parse treats as a text that may
    // go on over the next line.
    while (pos < line.size()) {
        const char c = line[pos++];
        if (c == '"') return true;
        if (c == '\\') {
            if (pos >= line.size()) return false;
            out += line[pos++];
        } else {
            out += c;
        }
    }
    return false;
}

// -1 for any other character; every caller rejects the input on it.
int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// UTF-8 to UTF-16 code units; false on a byte sequence that is not UTF-8.
bool utf8ToUtf16(std::string_view in, std::u16string& out) {
    // Each lead byte gives the sequence length and its payload bits; for example C3 A9 gives (0x03
    // << 6) | 0x29 = 0xE9.
    for (std::size_t i = 0; i < in.size();) {
        const auto b = static_cast<unsigned char>(in[i]);
        std::uint32_t cp = 0;
        std::size_t n = 0;
        if (b < 0x80) { cp = b; n = 1; }
        else if ((b & 0xE0) == 0xC0) { cp = b & 0x1F; n = 2; }
        else if ((b & 0xF0) == 0xE0) { cp = b & 0x0F; n = 3; }
        else if ((b & 0xF8) == 0xF0) { cp = b & 0x07; n = 4; }
        else return false;
        if (i + n > in.size()) return false;
        for (std::size_t k = 1; k < n; ++k) {
            const auto c = static_cast<unsigned char>(in[i + k]);
            if ((c & 0xC0) != 0x80) return false;
            cp = cp << 6 | (c & 0x3F);
        }
        // The least code point each length may hold rejects overlong forms: C0 80 decodes to 0,
        // below 0x80, and fails. Surrogate values and anything past U+10FFFF fail too.
        static constexpr std::uint32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
        if (cp < kLeast[n] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
        // Above the basic plane the value splits into a surrogate pair: U+1F600 minus 0x10000 is
        // 0xF600, giving D83D and DE00.
        if (cp >= 0x10000) {
            cp -= 0x10000;
            out += static_cast<char16_t>(0xD800 + (cp >> 10));
            out += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
        } else {
            out += static_cast<char16_t>(cp);
        }
        i += n;
    }
    return true;
}

// A lone or misordered surrogate gives false; parseValue then keeps the value as foreign text so
// it is written back unchanged.
bool utf16ToUtf8(std::u16string_view in, std::string& out) {
    for (std::size_t i = 0; i < in.size(); ++i) {
        std::uint32_t cp = in[i];
        if (cp >= 0xD800 && cp <= 0xDBFF) {
            if (i + 1 >= in.size() || in[i + 1] < 0xDC00 || in[i + 1] > 0xDFFF) return false;
            cp = 0x10000 + ((cp - 0xD800) << 10) + (in[++i] - 0xDC00);
        } else if (cp >= 0xDC00 && cp <= 0xDFFF) {
            return false;
        }
        if (cp < 0x80) {
            out += static_cast<char>(cp);
        } else if (cp < 0x800) {
            out += static_cast<char>(0xC0 | cp >> 6);
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else if (cp < 0x10000) {
            out += static_cast<char>(0xE0 | cp >> 12);
            out += static_cast<char>(0x80 | (cp >> 6 & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | cp >> 18);
            out += static_cast<char>(0x80 | (cp >> 12 & 0x3F));
            out += static_cast<char>(0x80 | (cp >> 6 & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        }
    }
    return true;
}

// A text with a line break cannot stand between quotes on one line; the registry's own
// form for such a string value is "hex(1):" with the UTF-16LE code units and the
// terminating zero. Empty when the text is not UTF-8.
std::string hexStringValue(std::string_view s) {
    // For example "a\nb" gives "hex(1):61,00,0a,00,62,00,00,00", the last pair being the
    // terminating zero.
    std::u16string units;
    if (!utf8ToUtf16(s, units)) return {};
    units += u'\0';
    std::string out = "hex(1):";
    static constexpr char kDigits[] = "0123456789abcdef";
    bool first = true;
    for (const char16_t unit : units) {
        // Little-endian: the low byte of each unit is written first.
        for (const unsigned byte : {unit & 0xFFu, static_cast<unsigned>(unit) >> 8}) {
            if (!first) out += ',';
            first = false;
            out += kDigits[byte >> 4];
            out += kDigits[byte & 0x0F];
        }
    }
    return out;
}

// A dword is written as eight lowercase hex digits of its bit pattern: -1 becomes dword:ffffffff,
// which parseValue casts back to -1.
std::string formatValue(const SettingValue& v) {
    if (auto* i = std::get_if<std::int32_t>(&v)) {
        char buf[16];
        std::snprintf(buf, sizeof buf, "dword:%08x", static_cast<std::uint32_t>(*i));
        return buf;
    }
    if (auto* s = std::get_if<std::string>(&v)) return hasLineBreak(*s) ? hexStringValue(*s) : quote(*s);
    // A value of a type this code does not read is written back exactly as it was read.
    return std::get<ForeignValue>(v).text;
}

// The bytes of a "hex..." value: pairs of digits between commas, lines wrapped with a
// trailing backslash and indented.
bool hexBytes(std::string_view text, std::string& bytes) {
    // Backslashes, line breaks and blanks are dropped first so that wrapped lines read as one run;
    // then every third character must be a comma.
    std::string digits;
    for (char c : text) {
        if (c != '\\' && c != '\r' && c != '\n' && c != ' ' && c != '\t') digits += c;
    }
    // For "01,0a": at 0 the pair 01 is followed by a comma; at 3 the pair 0a ends the run. For
    // "01," the pair at 0 is followed by a final comma and fails. An empty run gives true with no
    // bytes.
    for (std::size_t i = 0; i < digits.size(); i += 3) {
        if (i + 2 > digits.size()) return false;
        const int high = hexDigit(digits[i]), low = hexDigit(digits[i + 1]);
        if (high < 0 || low < 0) return false;
        if (i + 2 < digits.size() && digits[i + 2] != ',') return false;
        if (i + 3 == digits.size()) return false;  // a trailing comma
        bytes += static_cast<char>(high << 4 | low);
    }
    return true;
}

// The value after "=": a dword, a quoted text, a string stored as hex(1), or any other
// type as it stands. Nothing when the text is not a value.
std::optional<SettingValue> parseValue(std::string_view text) {
    // One to eight hex digits; more could not fit 32 bits.
    if (text.substr(0, 6) == "dword:") {
        const std::string_view hex = text.substr(6);
        if (hex.empty() || hex.size() > 8) return std::nullopt;
        std::uint32_t v = 0;
        for (char c : hex) {
            const int d = hexDigit(c);
            if (d < 0) return std::nullopt;
            v = v << 4 | static_cast<std::uint32_t>(d);
        }
        return static_cast<std::int32_t>(v);
    }
    if (!text.empty() && text[0] == '"') {
        std::size_t pos = 1;
        std::string s;
        // The closing quote must end the text: "a"x is not a value and leaves the line unreadable.
        if (!scanQuoted(text, pos, s) || pos != text.size()) return std::nullopt;
        return s;
    }
    if (text.substr(0, 7) == "hex(1):") {
        std::string bytes;
        // An odd byte count cannot form UTF-16 units and is rejected.
        if (!hexBytes(text.substr(7), bytes) || bytes.size() % 2 != 0) return std::nullopt;
        std::u16string units;
        for (std::size_t i = 0; i < bytes.size(); i += 2)
            units += static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) |
                                           static_cast<unsigned char>(bytes[i + 1]) << 8);
        while (!units.empty() && units.back() == u'\0') units.pop_back();
        std::string s;
        if (!utf16ToUtf8(units, s)) return ForeignValue{std::string(text)};
        return s;
    }
    // Nothing after "=" is no value at all, so the line is reported as unreadable.
    if (text.empty()) return std::nullopt;
    return ForeignValue{std::string(text)};
}

// text holds the line without its end; end holds "\r\n", "\n", or nothing for a last line without
// a break.
struct PhysicalLine {
    std::string_view text;
    std::string_view end;
};

// Joining every line's text and end gives the input back. A final line break makes no empty last
// line, and empty input gives no lines.
std::vector<PhysicalLine> splitLines(std::string_view text) {
    std::vector<PhysicalLine> lines;
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t nl = text.find('\n', at);
        if (nl == std::string_view::npos) {
            lines.push_back({text.substr(at), {}});
            break;
        }
        // A CR is cut only directly before an LF; a lone CR stays in the text.
        const std::size_t cut = nl > at && text[nl - 1] == '\r' ? nl - 1 : nl;
        lines.push_back({text.substr(at, cut - at), text.substr(cut, nl + 1 - cut)});
        at = nl + 1;
    }
    return lines;
}

std::string_view trimRight(std::string_view s) {
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

// The start of a value line: `"name"=` or `@=`. Returns the position after "=".
std::optional<std::size_t> valueStart(std::string_view line, std::string& name) {
    std::size_t pos = 0;
    name.clear();
    // "@" stands for the key's default value, whose name is empty.
    if (line.substr(0, 1) == "@") {
        pos = 1;
    } else if (line.substr(0, 1) == "\"") {
        pos = 1;
        if (!scanQuoted(line, pos, name)) return std::nullopt;
    } else {
        return std::nullopt;
    }
    // The "=" must follow the name directly, with no blank before it.
    if (pos >= line.size() || line[pos] != '=') return std::nullopt;
    return pos + 1;
}

}  // namespace

// Clears all earlier state; headerMissing_ stays true unless the header is found.
void RegFileText::parse(std::string_view text) {
    entries_.clear();
    values_.clear();
    lines_.clear();
    sections_.clear();
    newSections_.clear();
    unreadable_.clear();
    headerMissing_ = true;
    changed_ = false;

    const std::vector<PhysicalLine> lines = splitLines(text);
    // Sections must lie strictly below the root: the root key's own section fails the length check
    // below and its values are not read.
    const std::string prefix = root_ + "\\";
    // The subkey of the section being read; nothing before the first section and in a
    // section outside the root or one whose header could not be read.
    std::optional<std::string> section;
    // Lines in a section of another key are kept as text but neither read nor reported.
    bool inOtherSection = false;
    // The header is recognised only as the first line that is neither blank nor a comment.
    bool headerLooked = false;

    for (std::size_t i = 0; i < lines.size();) {
        const std::size_t firstLine = i;
        Entry e;
        e.text = std::string(lines[i].text);
        e.end = std::string(lines[i].end);
        ++i;
        std::string_view line = trimRight(e.text);
        // The byte-order mark is skipped only for recognising the line; e.text keeps it and text()
        // deals with it.
        if (firstLine == 0 && line.substr(0, kUtf8Bom.size()) == kUtf8Bom)
            line.remove_prefix(kUtf8Bom.size());
        bool unreadable = false;

        if (line.empty() || line[0] == ';') {
            // blank or comment
        } else if (!headerLooked && line == kRegHeader) {
            headerLooked = true;
            headerMissing_ = false;
        } else if (line[0] == '[') {
            headerLooked = true;
            section.reset();
            inOtherSection = false;
            // The section and inOtherSection are both cleared, so the value lines under a damaged
            // header are reported as unreadable too.
            if (line.back() != ']') {
                unreadable = true;  // its values are not read: they might land in the wrong key
            } else {
                const std::string_view path = line.substr(1, line.size() - 2);
                // The root matches without regard to case: with root "A\B", "[a\b\Sub]" gives the
                // subkey "Sub".
                if (path.size() > prefix.size() && EqualsNoCase(path.substr(0, prefix.size()), prefix)) {
                    section = std::string(path.substr(prefix.size()));
                    Section& s = sections_[*section];
                    s.inFile = true;
                    // Starts at the header's own entry, so new values for a section without values
                    // go directly after its header.
                    s.lastEntry = entries_.size();
                } else {
                    inOtherSection = true;
                }
            }
        } else {
            headerLooked = true;
            std::string name;
            const auto start = valueStart(line, name);
            std::optional<SettingValue> value;
            if (start) {
                std::string joined(line);
                std::string_view rest = std::string_view(joined).substr(*start);
                if (rest.substr(0, 3) == "hex") {
                    // A wrapped binary value goes on while a line ends with a backslash, on
                    // lines indented as the registry editor indents them.
                    while (!joined.empty() && joined.back() == '\\' && i < lines.size() &&
                           (lines[i].text.substr(0, 1) == " " || lines[i].text.substr(0, 1) == "\t")) {
                        e.text += e.end;
                        e.text += lines[i].text;
                        e.end = std::string(lines[i].end);
                        joined = trimRight(e.text);
                        ++i;
                    }
                    rest = std::string_view(joined).substr(*start);
                } else if (rest.substr(0, 1) == "\"") {
                    std::size_t pos = 1;
                    std::string s;
                    if (!scanQuoted(rest, pos, s)) {
                        // Perhaps a text with a line break: take the next lines while the
                        // text stays open, and keep them only if the whole closes cleanly.
                        std::string text = e.text;
                        std::string end = e.end;
                        std::size_t j = i;
                        // Joining stops after 64 physical lines, counting the first, or once the
                        // text reaches 64 KiB.
                        while (j < lines.size() && j - firstLine < kMaxJoinedLines && text.size() < kMaxJoinedBytes) {
                            text += end;
                            text += lines[j].text;
                            end = std::string(lines[j].end);
                            ++j;
                            const std::string_view candidate = trimRight(text);
                            // Scanning starts just past the value's opening quote.
                            std::size_t p = *start + 1;
                            std::string t;
                            if (scanQuoted(candidate, p, t)) {
                                // A quote that closes before the end of the candidate stops the
                                // search without joining, so only the first line is parsed and
                                // reported.
                                if (p == candidate.size()) {
                                    e.text = std::move(text);
                                    e.end = std::move(end);
                                    i = j;
                                    joined = std::string(candidate);
                                }
                                break;
                            }
                        }
                        rest = std::string_view(joined).substr(*start);
                    }
                }
                value = parseValue(rest);
            }
            // Only values inside a section of the root are stored; lines_ remembers the entry so
            // set can rewrite it in place. For a name given twice, the later line wins in both
            // maps.
            if (section && value) {
                e.value = true;
                e.subkey = *section;
                e.name = name;
                values_[*section][name] = *value;
                lines_[*section][name] = entries_.size();
            } else if (!inOtherSection) {
                unreadable = true;
            }
        }
        // Reported as the 1-based number of the entry's first physical line.
        if (unreadable) unreadable_.push_back(firstLine + 1);
        // Moves only on entries that are neither blank nor comments, so new values go before the
        // blank lines and comments that end the section.
        if (section && !trimRight(e.text).empty() && e.text[0] != ';') sections_[*section].lastEntry = entries_.size();
        entries_.push_back(std::move(e));
    }
}

// An empty subkey, or a line break in subkey or name, is refused since neither can be written on
// one line.
bool RegFileText::set(const std::string& subkey, const std::string& name, const SettingValue& value) {
    if (hasLineBreak(subkey) || hasLineBreak(name) || subkey.empty()) return false;
    // Text with a line break must go out as hex(1), which needs valid UTF-8.
    if (auto* s = std::get_if<std::string>(&value); s && hasLineBreak(*s) && hexStringValue(*s).empty()) return false;
    auto& values = values_[subkey];
    // Setting the value already held returns true without marking a change, so an unchanged file
    // is written back byte for byte.
    if (auto v = values.find(name); v != values.end() && v->second == value) return true;
    values[name] = value;
    changed_ = true;
    // A value already in the file is rewritten on its own entry when the text is rebuilt.
    if (auto s = lines_.find(subkey); s != lines_.end()) {
        if (auto l = s->second.find(name); l != s->second.end()) {
            entries_[l->second].changed = value;
            return true;
        }
    }
    auto [it, created] = sections_.try_emplace(subkey);
    // New sections are remembered in the order of their first set, which is the order text()
    // appends them.
    if (created) newSections_.push_back(subkey);
    // Names match without regard to case, so setting "Path" after "path" replaces the value
    // instead of adding a second line.
    for (Added& a : it->second.added) {
        if (EqualsNoCase(a.name, name)) {
            a.value = value;
            return true;
        }
    }
    it->second.added.push_back({name, value});
    return true;
}

std::string RegFileText::text() const {
    std::string out;
    auto endLine = [&out] {
        if (!out.empty() && out.back() != '\n') out += kNewLine;
    };
    auto addValues = [&out](const Section& s) {
        for (const Added& a : s.added) out += quote(a.name) + "=" + formatValue(a.value) + kNewLine;
    };
    // A file that never had the header gets it on its first line (after a byte-order mark
    // that starts the file), so that the registry editor takes the file.
    std::size_t skipFirst = 0;
    // The header is added only when it was missing and something changed; otherwise the file is
    // reproduced exactly.
    if (headerMissing_ && changed_) {
        if (!entries_.empty() && std::string_view(entries_[0].text).substr(0, kUtf8Bom.size()) == kUtf8Bom) {
            out += kUtf8Bom;
            skipFirst = kUtf8Bom.size();
        }
        out += kRegHeader;
        out += kNewLine;
    }
    // The sections that take new values after an entry, by entry.
    std::multimap<std::size_t, const Section*> after;
    // Each section that already stands in the file and has new values is keyed by its last entry,
    // where its values go.
    for (const auto& [subkey, s] : sections_) {
        if (s.inFile && !s.added.empty()) after.emplace(s.lastEntry, &s);
    }
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        const Entry& e = entries_[i];
        // A changed entry is written as one quoted line, even when it spanned several physical
        // lines; the original line end is kept. The byte-order mark is skipped on the first entry
        // when it was already written before the header.
        out += e.changed ? quote(e.name) + "=" + formatValue(*e.changed) : e.text.substr(i == 0 ? skipFirst : 0);
        out += e.end;
        for (auto [a, end] = after.equal_range(i); a != end; ++a) {
            // The entry may be a last line without a break, so one is added before the new values.
            endLine();
            addValues(*a->second);
        }
    }
    // Sections that were not in the file go at the end, each after a blank line.
    for (const std::string& subkey : newSections_) {
        const Section& s = sections_.at(subkey);
        endLine();
        out += kNewLine;
        out += "[" + root_ + "\\" + subkey + "]" + kNewLine;
        addValues(s);
    }
    return out;
}

RegFileSettings::RegFileSettings(std::string path, std::string rootKey)
    : path_(std::move(path)), text_(std::move(rootKey)) {
    std::error_code ec;
    const std::filesystem::path file = PathFromUtf8(path_);
    const auto status = std::filesystem::status(file, ec);
    // No file yet: nothing is loaded and flush may create the file.
    if (status.type() == std::filesystem::file_type::not_found) return;  // a first run
    std::ifstream in(file, std::ios::binary);
    // Any other failure sets loadFailed_, so flush will not replace a file whose values were never
    // read.
    if (ec || !std::filesystem::is_regular_file(status) || !in) {
        loadFailed_ = true;
        return;
    }
    std::ostringstream text;
    text << in.rdbuf();
    if (in.bad()) {
        loadFailed_ = true;
        return;
    }
    text_.parse(text.str());
    // The tree starts with the values read from the file.
    subkeys_ = text_.values();
}

bool RegFileSettings::write(const std::string& subkey, const std::string& name, const SettingValue& value) {
    // The text is updated first; when it refuses the value, the tree is left unchanged and false
    // is returned.
    return text_.set(subkey, name, value) && SettingsTree::write(subkey, name, value);
}

bool RegFileSettings::flush() {
    if (loadFailed_) return false;
    std::error_code ec;
    const std::filesystem::path parent = PathFromUtf8(path_).parent_path();
    // An error creating the directories is ignored here; the write that follows fails instead.
    if (!parent.empty()) std::filesystem::create_directories(parent, ec);
    return replaceFile(path_, text_.text()) == ReplaceResult::Ok;
}

std::string RegFileSettings::defaultPath() {
    std::string base;
    // XDG_CONFIG_HOME counts only when it holds an absolute path; otherwise ~/.config, or the
    // current directory when HOME is unset or empty.
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg == '/') {
        base = xdg;
    } else if (const char* home = std::getenv("HOME"); home && *home) {
        base = std::string(home) + "/.config";
    } else {
        base = ".";
    }
    return base + "/Vorn/Tarsel.reg";
}

}  // namespace platform
