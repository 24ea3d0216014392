#pragma once
// Paths are UTF-8 text throughout the program. Windows takes file names as wide text; a
// narrow name there goes through the ANSI code page, which cannot hold most of the world's
// letters. So every file the core opens goes through these: on Windows they convert the
// UTF-8 text to wide text, elsewhere they take the bytes as they are.

#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>

namespace platform {

// An empty path when the text is not UTF-8 on Windows (no file has such a name there).
std::filesystem::path PathFromUtf8(std::string_view utf8);
std::string Utf8FromPath(const std::filesystem::path& path);

// std::fopen with a UTF-8 name; null when the file cannot be opened.
std::FILE* OpenFile(const std::string& utf8, const char* mode);

}  // namespace platform
