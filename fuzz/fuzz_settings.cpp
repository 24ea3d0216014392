// Fuzz target for the settings file: any text reads, and writes back byte for byte when
// nothing changed; after the program's writes, the written text reads back to the values
// written, and a second save of it changes nothing.

#include "platform/SettingsStore.h"

#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

// Names of subkeys and values compare without regard to case, as the registry's do: a value
// written into a section spelt "global" reads back under that spelling, and is the same value.
bool SameValues(const platform::SettingsTree::Subkeys& a, const platform::SettingsTree::Subkeys& b) {
    if (a.size() != b.size()) return false;
    for (auto x = a.begin(), y = b.begin(); x != a.end(); ++x, ++y) {
        if (!platform::EqualsNoCase(x->first, y->first) || x->second.size() != y->second.size()) return false;
        for (auto v = x->second.begin(), w = y->second.begin(); v != x->second.end(); ++v, ++w) {
            if (!platform::EqualsNoCase(v->first, w->first) || v->second != w->second) return false;
        }
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::string kRoot = "HKEY_CURRENT_USER\\Software\\Vorn\\Tarsel";
    const std::string text(reinterpret_cast<const char*>(data), size);
    platform::RegFileText file(kRoot);
    file.parse(text);
    if (file.text() != text) std::abort();

    file.set("Global", "ComPort", 7);
    file.set("Global", "Current Directory", std::string("C:\\A \"b\"\nc"));
    file.set("Ports", "COM2", std::string("/dev/ttyUSB0"));
    const std::string written = file.text();

    platform::RegFileText again(kRoot);
    again.parse(written);
    if (!SameValues(again.values(), file.values())) std::abort();
    again.set("Global", "ComPort", 7);
    again.set("Global", "Current Directory", std::string("C:\\A \"b\"\nc"));
    again.set("Ports", "COM2", std::string("/dev/ttyUSB0"));
    if (again.text() != written) std::abort();
    return 0;
}
