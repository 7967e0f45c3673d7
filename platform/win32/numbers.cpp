#include "platform/win32/numbers.h"

#include <charconv>
#include <limits>

namespace win32 {

namespace {

bool IsBlank(wchar_t c) {
  return c == L' ' || c == L'\t' || c == L'\n' || c == L'\r' || c == L'\v' || c == L'\f';
}

// The number at the start of `text` (after blanks); `used` is how many characters it took.
bool ReadFloatAt(std::string_view text, float& out, size_t& used) {
  size_t i = 0;
  while (i < text.size() && IsBlank(static_cast<unsigned char>(text[i]))) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }
  // from_chars takes no sign of its own here (it would accept a second '-').
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) return false;
  const char* first = text.data() + i;
  const char* last = text.data() + text.size();
  auto format = std::chars_format::general;
  if (last - first > 2 && first[0] == '0' && (first[1] == 'x' || first[1] == 'X')) {
    format = std::chars_format::hex;
    first += 2;
  }
  float value = 0;
  const auto result = std::from_chars(first, last, value, format);
  if (result.ec == std::errc::invalid_argument) {
    if (format != std::chars_format::hex) return false;
    // "0x" with no hexadecimal digit after it reads as the 0 before the x.
    value = 0;
    used = static_cast<size_t>(first - 1 - text.data());
    out = negative ? -value : value;
    return true;
  }
  if (result.ec == std::errc::result_out_of_range) {
    // from_chars leaves the value alone; sscanf gives an infinity for a number too large and 0
    // for one too small. The double reading tells which.
    double wide = 0;
    const auto again = std::from_chars(first, result.ptr, wide, format);
    const bool large = again.ec == std::errc() ? (wide > 1 || wide < -1)
                                              : std::string_view(first, size_t(result.ptr - first))
                                                        .find_first_of("-") == std::string_view::npos;
    value = large ? std::numeric_limits<float>::infinity() : 0.0f;
  }
  used = static_cast<size_t>(result.ptr - text.data());
  out = negative ? -value : value;
  return true;
}

std::string Narrow(std::wstring_view text) {
  // Only ASCII can belong to a number: anything else ends it.
  std::string narrow;
  narrow.reserve(text.size());
  for (wchar_t c : text) narrow += (c > 0 && c < 0x80) ? static_cast<char>(c) : '\x01';
  return narrow;
}

}  // namespace

bool ReadFloatPrefix(std::string_view text, float& out) {
  size_t used = 0;
  return ReadFloatAt(text, out, used);
}

bool ReadFloatPrefix(std::wstring_view text, float& out) { return ReadFloatPrefix(Narrow(text), out); }

bool ReadFloatWhole(std::wstring_view text, float& out) {
  const std::string narrow = Narrow(text);
  size_t used = 0;
  float value = 0;
  if (!ReadFloatAt(narrow, value, used)) return false;
  while (used < narrow.size() && IsBlank(static_cast<unsigned char>(narrow[used]))) ++used;
  if (used != narrow.size()) return false;
  out = value;
  return true;
}

std::string FixedText(double value) {
  char buf[400];
  const auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, 6);
  return std::string(buf, r.ptr);
}

std::string GeneralText(double value, int digits) {
  char buf[64];
  const auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::general, digits);
  return std::string(buf, r.ptr);
}

std::wstring FixedTextWide(double value) {
  const std::string narrow = FixedText(value);
  return std::wstring(narrow.begin(), narrow.end());
}

}  // namespace win32
