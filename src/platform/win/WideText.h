#pragma once
// UTF-8 text, as the program holds it, to the wide text of the Windows API and back. Text
// that is not UTF-8 gives an empty result.

#include <string>
#include <string_view>

namespace platform {

std::wstring WideFromUtf8(std::string_view utf8);
std::string Utf8FromWide(std::wstring_view wide);

}  // namespace platform
