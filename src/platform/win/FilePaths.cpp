/*
 * Converts text between UTF-8 and UTF-16 for Windows paths, and opens files through the
 * wide-character API. An empty input, or one the conversion rejects, gives an empty result.
 */
#include "platform/FilePaths.h"

#include "platform/win/WideText.h"

#include <windows.h>

namespace platform {

std::wstring WideFromUtf8(std::string_view utf8) {
    if (utf8.empty()) return {};
    // The first call only measures, with no buffer. MB_ERR_INVALID_CHARS makes invalid UTF-8 fail,
    // so the result is empty instead of holding replacement characters.
    const int n = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), static_cast<int>(utf8.size()),
                                      nullptr, 0);
    if (n <= 0) return {};
    std::wstring wide(static_cast<std::size_t>(n), L'\0');
    MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), static_cast<int>(utf8.size()), wide.data(), n);
    return wide;
}

std::string Utf8FromWide(std::wstring_view wide) {
    if (wide.empty()) return {};
    const int n = WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0, nullptr,
                                      nullptr);
    if (n <= 0) return {};
    std::string utf8(static_cast<std::size_t>(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), utf8.data(), n, nullptr, nullptr);
    return utf8;
}

std::filesystem::path PathFromUtf8(std::string_view utf8) { return std::filesystem::path(WideFromUtf8(utf8)); }

std::string Utf8FromPath(const std::filesystem::path& path) { return Utf8FromWide(path.native()); }

std::FILE* OpenFile(const std::string& utf8, const char* mode) {
    const std::wstring wide = WideFromUtf8(utf8);
    // An empty wide path covers both an empty name and invalid UTF-8, so neither opens a file.
    if (wide.empty()) return nullptr;
    // Each mode byte is widened on its own, which holds for the ASCII mode letters.
    const std::wstring wideMode(mode, mode + std::char_traits<char>::length(mode));
    return _wfopen(wide.c_str(), wideMode.c_str());
}

}  // namespace platform
