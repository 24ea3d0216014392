#include "platform/SettingsStore.h"

#include <cstdio>

namespace platform {

std::unique_ptr<SettingsStore> makeUserSettingsStore(const std::string& keyPath) {
    auto store = std::make_unique<RegFileSettings>(RegFileSettings::defaultPath(), "HKEY_CURRENT_USER\\" + keyPath);
    // The file is the user's to edit: a line the program cannot read is kept as it stands,
    // and said once, so that a hand edit that has no effect does not go unnoticed.
    for (std::size_t line : store->unreadableLines()) {
        std::fprintf(stderr, "trelvix: %s line %zu cannot be read; it is kept as it stands.\n", store->path().c_str(),
                     line);
    }
    if (store->loadFailed()) {
        std::fprintf(stderr, "trelvix: %s cannot be read; the settings will not be saved over it.\n",
                     store->path().c_str());
    }
    return store;
}

}  // namespace platform
