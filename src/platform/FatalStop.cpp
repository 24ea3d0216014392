/*
 * Finds the running executable's path for fatal-box captions and the directory beside it, and
 * stops the process on fatal errors. fatalStop writes to standard error, then calls the presenter
 * set with setFatalPresenter if one is set, then aborts. formatOne and formatEach fill "%s"
 * placeholders in fixed texts.
 */
#include "platform/FatalStop.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#ifdef _WIN32
#include <windows.h>
#endif

namespace platform {

namespace {
// Empty until setFatalPresenter is called, so until then fatalStop only writes to standard error.
FatalPresenter& presenter() {
    static FatalPresenter p;
    return p;
}

std::filesystem::path executablePath() {
#ifdef _WIN32
    // The buffer grows until the whole path fits: paths may be longer than MAX_PATH.
    std::wstring buffer(MAX_PATH, L'\0');
    for (;;) {
        // GetModuleFileNameW returns the buffer size when it had to truncate, so only n below the
        // size means the whole path fit; otherwise the buffer doubles, from 260 to 520 and so on.
        const DWORD n = GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
        if (n == 0) return std::filesystem::path("trelvix.exe");
        if (n < buffer.size()) {
            buffer.resize(n);
            return std::filesystem::path(buffer);
        }
        buffer.resize(buffer.size() * 2);
    }
#else
    std::error_code ec;
    auto p = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::filesystem::path("trelvix") : p;
#endif
}

// UTF-8 whatever the process's code page (std::filesystem::path::string() on Windows
// converts to the ANSI code page and throws for names it cannot represent).
std::string utf8(const std::filesystem::path& p) {
    const std::u8string s = p.u8string();
    return std::string(s.begin(), s.end());
}
}  // namespace

void setFatalPresenter(FatalPresenter p) { presenter() = std::move(p); }

std::string executableFileName() { return utf8(executablePath().filename()); }

std::string executableDirectory() {
    auto dir = utf8(executablePath().parent_path());
#ifdef _WIN32
    if (!dir.empty() && dir.back() != '\\' && dir.back() != '/') dir += '\\';
#else
    if (!dir.empty() && dir.back() != '/') dir += '/';
#endif
    return dir;
}

void fatalStop(std::string_view text) {
    const std::string caption = executableFileName();
    const std::string message(text);
    std::fprintf(stderr, "%s: %s\n", caption.c_str(), message.c_str());
    std::fflush(stderr);
    if (presenter()) presenter()(caption, message);
    std::abort();
}

std::string formatOne(std::string_view pattern, std::string_view arg) {
    std::string out(pattern);
    // Only the first "%s" is replaced, and the argument's text is not scanned again.
    if (auto pos = out.find("%s"); pos != std::string::npos) out.replace(pos, 2, arg);
    return out;
}

std::string formatEach(std::string_view pattern, std::initializer_list<std::string_view> args) {
    std::string out;
    auto next = args.begin();
    std::size_t from = 0;
    // Searches the pattern, not the output, so an argument's own "%s" stays; "%s of %s" with
    // {"3","5"} gives "3 of 5", and with {"3"} gives "3 of %s".
    for (std::size_t at = pattern.find("%s"); at != std::string_view::npos && next != args.end();
         at = pattern.find("%s", from)) {
        out.append(pattern.substr(from, at - from));
        out.append(*next++);
        from = at + 2;
    }
    out.append(pattern.substr(from));
    return out;
}

}  // namespace platform
