#pragma once
// Settings backend seam: typed values (32-bit integers and strings) under named subkeys,
// as the Windows registry holds them. Names of subkeys and values compare without regard
// to case, as in the registry.
//
// Backends: the registry itself (Windows), a per-user file in the registry's own export
// format (elsewhere), and an in-memory tree for tests.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace platform {

// A value of a type the program does not read (binary, multi-string, ...), kept as its
// text so that a file backend can write it back unchanged.
struct ForeignValue {
    std::string text;
    bool operator==(const ForeignValue&) const = default;
};

using SettingValue = std::variant<std::int32_t, std::string, ForeignValue>;

class SettingsStore {
public:
    virtual ~SettingsStore() = default;

    // `subkey` is a path below the root key, with "\" between its parts.
    virtual bool hasSubkey(const std::string& subkey) const = 0;
    // The value, or nothing when it (or its subkey) is missing.
    virtual std::optional<SettingValue> read(const std::string& subkey, const std::string& name) const = 0;
    // Creates the subkey when missing. False when the store refuses the write.
    virtual bool write(const std::string& subkey, const std::string& name, const SettingValue& value) = 0;
    // Makes the writes durable (the file backend writes its file here). False on failure.
    virtual bool flush() = 0;
    // Where the settings are kept, for messages to the user; empty when there is nothing
    // the user could look at.
    virtual std::string location() const { return {}; }
};

// Registry names, and the file paths the settings keep, compare without regard to case.
struct NoCaseLess {
    bool operator()(const std::string& a, const std::string& b) const;
};
bool EqualsNoCase(std::string_view a, std::string_view b);

// Subkeys and their values in memory: the shared body of the file backend and the test
// double.
class SettingsTree : public SettingsStore {
public:
    using Values = std::map<std::string, SettingValue, NoCaseLess>;
    using Subkeys = std::map<std::string, Values, NoCaseLess>;

    bool hasSubkey(const std::string& subkey) const override;
    std::optional<SettingValue> read(const std::string& subkey, const std::string& name) const override;
    bool write(const std::string& subkey, const std::string& name, const SettingValue& value) override;
    bool flush() override { return true; }

    const Subkeys& subkeys() const { return subkeys_; }
    void clear() { subkeys_.clear(); }
    void removeValue(const std::string& subkey, const std::string& name);

protected:
    Subkeys subkeys_;
};

// The text of a settings file in the registry's export format, read line by line. A line
// it reads (a section below `rootKey`, a value in one) becomes a value of `values()`; every
// other line (comments, sections of other keys, lines it cannot read) is kept as it stands.
// `text()` gives the file back byte for byte, except for the lines of values changed
// through `set` and the lines of values added by it: a user's hand edits, another
// program's keys and damaged lines all survive a save.
class RegFileText {
public:
    explicit RegFileText(std::string rootKey) : root_(std::move(rootKey)) {}

    // Replaces the content. Never fails: what cannot be read is kept, not refused.
    void parse(std::string_view text);
    std::string text() const;

    const SettingsTree::Subkeys& values() const { return values_; }
    // Sets a value below the root: its line is rewritten (the last one when a name is given
    // twice) or a new line is added at the end of its section; a new section goes to the end
    // of the file. Setting the value a line already holds leaves the line as it is. False,
    // and nothing changes, when the subkey or name holds a line break (no line can hold it)
    // or a text with a line break is not valid UTF-8.
    bool set(const std::string& subkey, const std::string& name, const SettingValue& value);

    // Line numbers (from 1) of the lines before any section or in a section below the root
    // that could not be read; they are kept as they stand.
    const std::vector<std::size_t>& unreadableLines() const { return unreadable_; }

private:
    struct Entry {
        std::string text;  // the line as read, without its end; a wrapped value spans lines
        std::string end;   // "\r\n", "\n" or nothing (the file's last line)
        std::string subkey;
        std::string name;  // the value's name, for a value line below the root
        bool value = false;
        std::optional<SettingValue> changed;
    };
    struct Added {
        std::string name;
        SettingValue value;
    };
    struct Section {
        std::size_t lastEntry = 0;  // new values of the subkey follow this entry
        bool inFile = false;
        std::vector<Added> added;
    };

    std::string root_;
    std::vector<Entry> entries_;
    SettingsTree::Subkeys values_;
    // Where each value read lies (subkey, then name), and each subkey's section.
    std::map<std::string, std::map<std::string, std::size_t, NoCaseLess>, NoCaseLess> lines_;
    std::map<std::string, Section, NoCaseLess> sections_;
    std::vector<std::string> newSections_;  // subkeys not in the file, in the order first set
    std::vector<std::size_t> unreadable_;
    bool headerMissing_ = true;
    bool changed_ = false;
};

// The user's settings below `keyPath` (for example "Software\Vorn\Tarsel"): the registry
// on Windows, elsewhere the per-user file of RegFileSettings::defaultPath().
std::unique_ptr<SettingsStore> makeUserSettingsStore(const std::string& keyPath);

// The per-user settings file `path` in registry export format. Loaded at construction (a
// missing file is an empty store); `flush` writes the whole file through a temporary file
// and a rename, so a failed write leaves the previous file intact. A file that exists but
// cannot be read is never replaced: its settings are not known, so a save would lose them.
class RegFileSettings : public SettingsTree {
public:
    RegFileSettings(std::string path, std::string rootKey);
    bool write(const std::string& subkey, const std::string& name, const SettingValue& value) override;
    bool flush() override;

    const std::vector<std::size_t>& unreadableLines() const { return text_.unreadableLines(); }
    bool loadFailed() const { return loadFailed_; }

    // $XDG_CONFIG_HOME (or ~/.config) + "/Vorn/Tarsel.reg".
    static std::string defaultPath();
    const std::string& path() const { return path_; }
    std::string location() const override { return path_; }

private:
    std::string path_;
    RegFileText text_;
    bool loadFailed_ = false;
};

}  // namespace platform
