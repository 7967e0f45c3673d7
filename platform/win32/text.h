// Text encodings. In memory all text is std::wstring (one wchar_t per code point on this
// platform). These convert to and from UTF-8 and UTF-16LE bytes; invalid input (bad or truncated
// sequences, lone surrogates, code points above U+10FFFF) becomes U+FFFD, never an error.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace win32 {

std::string WideToUtf8(std::wstring_view text);
std::wstring Utf8ToWide(std::string_view text);

// A value that is no character (a surrogate, above U+10FFFF) becomes U+FFFD.
inline char32_t SanitizeCodePoint(char32_t c) {
  return c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF) ? char32_t{0xFFFD} : c;
}

// Calls visit(uint16_t) for each UTF-16 code unit of `text` in order (a surrogate pair for a
// character above U+FFFF), without allocating: the loop of per-frame text drawing.
template <class Visit>
void ForEachUtf16Unit(std::wstring_view text, Visit&& visit) {
  for (wchar_t w : text) {
    char32_t c = SanitizeCodePoint(static_cast<char32_t>(static_cast<uint32_t>(w)));
    if (c >= 0x10000) {
      c -= 0x10000;
      visit(static_cast<uint16_t>(0xD800 | (c >> 10)));
      visit(static_cast<uint16_t>(0xDC00 | (c & 0x3FF)));
    } else {
      visit(static_cast<uint16_t>(c));
    }
  }
}

// UTF-16LE as raw bytes (2 or 4 bytes a character, no BOM, no terminator added).
std::string WideToUtf16Le(std::wstring_view text);
// Decodes `byteCount` bytes of UTF-16LE; an odd last byte becomes U+FFFD.
std::wstring Utf16LeToWide(const void* bytes, size_t byteCount);
// The same decoding straight to UTF-8: WideToUtf8(Utf16LeToWide(bytes, byteCount)) in one pass.
std::string Utf16LeToUtf8(const void* bytes, size_t byteCount);
// The same, appended to `out` (no room is reserved).
void AppendUtf16LeToUtf8(std::string& out, const void* bytes, size_t byteCount);

// Printf-style formatting into a wide string (vswprintf; use %ls for wide string arguments).
std::wstring FormatWide(const wchar_t* format, ...);

}  // namespace win32
