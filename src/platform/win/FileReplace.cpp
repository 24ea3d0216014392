/*
 * Replaces a file's contents by writing them to a new temporary file beside the target, flushing
 * it and renaming it over the target, so a failed write leaves the target as it was. A symbolic
 * link is resolved first, so the rename lands on the file it points to.
 */
#include "platform/FileReplace.h"

#include "platform/FilePaths.h"

#include <windows.h>

#include <cstdint>
#include <filesystem>
#include <random>
#include <string>
#include <system_error>

namespace platform {

namespace {

namespace fs = std::filesystem;

// A link is followed so that the link itself survives, as on the other platforms.
fs::path resolveTarget(const fs::path& target) {
    std::error_code ec;
    if (fs::is_symlink(fs::symlink_status(target, ec))) {
        const fs::path resolved = fs::weakly_canonical(target, ec);
        if (!ec) return resolved;
    }
    return target;
}

bool writeAll(HANDLE file, std::string_view contents) {
    const char* p = contents.data();
    std::size_t left = contents.size();
    while (left > 0) {
        // Each WriteFile call takes at most 0x10000000 bytes, which keeps the count within a
        // DWORD. A zero-byte write counts as failure, so the loop cannot spin.
        const DWORD chunk = left > 0x10000000u ? 0x10000000u : static_cast<DWORD>(left);
        DWORD written = 0;
        if (!WriteFile(file, p, chunk, &written, nullptr) || written == 0) return false;
        p += written;
        left -= written;
    }
    return true;
}

// Creates "<dir>\.<name>.<random>.tmp" with CREATE_NEW, so an existing file of any name
// is never overwritten or opened twice; a clash draws a new name.
HANDLE createTemporary(const fs::path& target, fs::path& temp) {
    std::random_device entropy;
    // The seed mixes two entropy draws with the tick count and the process id.
    std::mt19937_64 draw((static_cast<std::uint64_t>(entropy()) << 32) ^ entropy() ^ GetTickCount64() ^
                         GetCurrentProcessId());
    for (int attempt = 0; attempt < 100; ++attempt) {
        wchar_t suffix[17];
        swprintf(suffix, 17, L"%016llx", static_cast<unsigned long long>(draw()));
        temp = target.parent_path() / (L"." + target.filename().wstring() + L"." + suffix + L".tmp");
        const HANDLE h = CreateFileW(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                     FILE_ATTRIBUTE_NORMAL, nullptr);
        if (h != INVALID_HANDLE_VALUE) return h;
        const DWORD error = GetLastError();
        // Only a name clash draws a new name, up to 100 times; any other error ends the attempts.
        if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS) break;
    }
    return INVALID_HANDLE_VALUE;
}

}  // namespace

ReplaceResult replaceFile(const std::string& path, std::string_view contents) {
    if (path.empty()) return ReplaceResult::CannotOpen;
    const fs::path wide = PathFromUtf8(path);
    // Invalid UTF-8 converts to an empty path, which is refused here.
    if (wide.empty()) return ReplaceResult::CannotOpen;
    const fs::path target = resolveTarget(wide);

    // A missing target gives INVALID_FILE_ATTRIBUTES and passes, so a new file is created.
    const DWORD attributes = GetFileAttributesW(target.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES) {
        // A file the user protected against writing is refused, not silently replaced.
        if ((attributes & FILE_ATTRIBUTE_READONLY) || (attributes & FILE_ATTRIBUTE_DIRECTORY))
            return ReplaceResult::CannotOpen;
    }

    fs::path temp;
    const HANDLE file = createTemporary(target, temp);
    if (file == INVALID_HANDLE_VALUE) return ReplaceResult::CannotOpen;

    bool ok = writeAll(file, contents);
    ok = ok && FlushFileBuffers(file);
    // The handle is closed whatever the earlier steps returned, because ok stands to the right of
    // the call, and it is closed before the rename.
    ok = CloseHandle(file) && ok;
    ok = ok && MoveFileExW(temp.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
    if (!ok) {
        // The temporary is deleted so that a failure leaves no stray file beside the target.
        DeleteFileW(temp.c_str());
        return ReplaceResult::WriteFailed;
    }
    return ReplaceResult::Ok;
}

}  // namespace platform
