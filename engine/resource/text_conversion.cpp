/*
 * Converts text between wide and UTF-8 in caller-owned buffers and parses comma-separated
 * integers. The converters take a null pointer as empty text, so they return at least 1.
 */
#include "engine/resource/text_conversion.h"

#include <cerrno>
#include <climits>
#include <cstring>
#include <cwchar>

#include "platform/win32/text.h"

int WideToUtf8(const wchar_t* text, std::vector<char>& buffer) {
  const std::string utf8 = win32::WideToUtf8(text != nullptr ? text : L"");
  const size_t needed = utf8.size() + 1;
  // Only growth happens here, so after a shorter text old characters remain past the NUL; use the
  // returned count, not the buffer's size.
  if (buffer.size() < needed) buffer.resize(needed);
  std::memcpy(buffer.data(), utf8.c_str(), needed);
  return static_cast<int>(needed);
}

int Utf8ToWide(const char* text, std::vector<wchar_t>& buffer) {
  const std::wstring wide = win32::Utf8ToWide(text != nullptr ? text : "");
  const size_t needed = wide.size() + 1;
  if (buffer.size() < needed) buffer.resize(needed);
  std::wmemcpy(buffer.data(), wide.c_str(), needed);
  return static_cast<int>(needed);
}

bool ParseCommaIntList(const std::wstring& text, std::vector<int>& out) {
  out.clear();
  if (text.empty()) return true;
  size_t start = 0;
  for (;;) {
    const size_t comma = text.find(L',', start);
    const std::wstring piece =
        text.substr(start, comma == std::wstring::npos ? std::wstring::npos : comma - start);
    wchar_t* end = nullptr;
    // wcstol sets errno on overflow but never clears it, so a stale ERANGE would reject a good
    // piece.
    errno = 0;
    const long value = std::wcstol(piece.c_str(), &end, 10);
    // An empty piece fails too: "3,,5" and "3," both return false with [3] kept.
    if (end == piece.c_str() || errno == ERANGE || value < INT_MIN || value > INT_MAX)
      return false;
    out.push_back(static_cast<int>(value));
    if (comma == std::wstring::npos) return true;
    start = comma + 1;
  }
}
