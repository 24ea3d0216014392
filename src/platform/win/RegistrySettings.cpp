// The settings backend on Windows: the registry itself, under HKEY_CURRENT_USER.
// Names and texts go through the wide API: the program holds UTF-8, and the narrow API
// would store it in the ANSI code page, where a folder name outside that page is lost.

#include "platform/SettingsStore.h"
#include "platform/win/WideText.h"

#include <windows.h>

#include <cstring>
#include <memory>

namespace platform {

namespace {

// An empty name is the key's default value; any other name that is not UTF-8 is none.
bool wideName(const std::string& name, std::wstring& wide) {
    wide = WideFromUtf8(name);
    return name.empty() || !wide.empty();
}

class RegistrySettings : public SettingsStore {
public:
    explicit RegistrySettings(std::string keyPath) : keyPath_(std::move(keyPath)) {}

    bool hasSubkey(const std::string& subkey) const override {
        HKEY key = nullptr;
        if (RegOpenKeyExW(HKEY_CURRENT_USER, Path(subkey).c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
        RegCloseKey(key);
        return true;
    }

    std::optional<SettingValue> read(const std::string& subkey, const std::string& name) const override {
        std::wstring wname;
        if (!wideName(name, wname)) return std::nullopt;
        HKEY key = nullptr;
        if (RegOpenKeyExW(HKEY_CURRENT_USER, Path(subkey).c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
            return std::nullopt;
        DWORD type = 0, size = 0;
        std::optional<SettingValue> result;
        if (RegQueryValueExW(key, wname.c_str(), nullptr, &type, nullptr, &size) == ERROR_SUCCESS) {
            std::string data(size, '\0');
            if (RegQueryValueExW(key, wname.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(data.data()), &size) ==
                ERROR_SUCCESS) {
                if (type == REG_DWORD && size == sizeof(DWORD)) {
                    DWORD v = 0;
                    memcpy(&v, data.data(), sizeof v);
                    result = static_cast<std::int32_t>(v);
                } else if (type == REG_SZ || type == REG_EXPAND_SZ) {
                    std::wstring text(size / sizeof(wchar_t), L'\0');
                    memcpy(text.data(), data.data(), text.size() * sizeof(wchar_t));
                    while (!text.empty() && text.back() == L'\0') text.pop_back();
                    result = Utf8FromWide(text);
                } else {
                    result = ForeignValue{};
                }
            }
        }
        RegCloseKey(key);
        return result;
    }

    bool write(const std::string& subkey, const std::string& name, const SettingValue& value) override {
        std::wstring wname;
        if (!wideName(name, wname)) return false;
        std::wstring text;
        if (auto* s = std::get_if<std::string>(&value)) {
            text = WideFromUtf8(*s);
            if (text.empty() && !s->empty()) return false;  // not UTF-8: no form would keep it
        }
        HKEY key = nullptr;
        if (RegCreateKeyExW(HKEY_CURRENT_USER, Path(subkey).c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &key,
                            nullptr) != ERROR_SUCCESS)
            return false;
        LONG rc = ERROR_INVALID_DATA;
        if (auto* i = std::get_if<std::int32_t>(&value)) {
            const DWORD v = static_cast<DWORD>(*i);
            rc = RegSetValueExW(key, wname.c_str(), 0, REG_DWORD, reinterpret_cast<const BYTE*>(&v), sizeof v);
        } else if (std::holds_alternative<std::string>(value)) {
            rc = RegSetValueExW(key, wname.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                                static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t)));
        }
        RegCloseKey(key);
        return rc == ERROR_SUCCESS;
    }

    // Each registry write is durable as it is made.
    bool flush() override { return true; }

private:
    std::wstring Path(const std::string& subkey) const { return WideFromUtf8(keyPath_ + "\\" + subkey); }
    std::string keyPath_;
};

}  // namespace

std::unique_ptr<SettingsStore> makeUserSettingsStore(const std::string& keyPath) {
    return std::make_unique<RegistrySettings>(keyPath);
}

}  // namespace platform
