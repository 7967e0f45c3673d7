// Text encodings. In memory all text is std::wstring (one wchar_t per code point on this
// platform). These convert to and from UTF-8 and UTF-16LE bytes; invalid input (bad or truncated
// sequences, lone surrogates, code points above U+10FFFF) becomes U+FFFD, never an error.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace win32 {

std::string WideToUtf8(std::wstring_view text);
std::wstring Utf8ToWide(std::string_view text);

// UTF-16LE as raw bytes (2 or 4 bytes a character, no BOM, no terminator added).
std::string WideToUtf16Le(std::wstring_view text);
// Decodes `byteCount` bytes of UTF-16LE; an odd last byte becomes U+FFFD.
std::wstring Utf16LeToWide(const void* bytes, size_t byteCount);

// Printf-style formatting into a wide string (vswprintf; use %ls for wide string arguments).
std::wstring FormatWide(const wchar_t* format, ...);

}  // namespace win32
