/*
 * Converts text between wide strings and UTF-8 or UTF-16LE bytes, and formats wide strings.
 * Malformed input never stops a conversion: the decoders check how sequences are built,
 * SanitizeCodePoint replaces values that are no character, and decoding goes on after the
 * replacement. UTF-16LE to UTF-8 skips the wide string and appends straight to the caller's
 * buffer, with a vector path for ASCII runs. The functions share no mutable state.
 */
#include "platform/win32/text.h"

#include <emmintrin.h>

#include <cstdarg>
#include <cstdint>
#include <cstring>
#include <cwchar>
#include <vector>

namespace win32 {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

// Sanitizing first keeps surrogates and values above U+10FFFF out of the branches, so four bytes
// are always enough. The lead byte takes the top bits and each later byte six more: U+20AC becomes
// E2 82 AC.
void AppendUtf8(std::string& out, char32_t c) {
  c = SanitizeCodePoint(c);
  if (c < 0x80) {
    out.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (c >> 6)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (c >> 12)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (c >> 18)));
    out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

}  // namespace

std::string WideToUtf8(std::wstring_view text) {
  std::string out;
  out.reserve(text.size());
  for (wchar_t w : text) AppendUtf8(out, static_cast<char32_t>(static_cast<uint32_t>(w)));
  return out;
}

std::wstring Utf8ToWide(std::string_view text) {
  std::wstring out;
  out.reserve(text.size());
  const auto* s = reinterpret_cast<const unsigned char*>(text.data());
  const size_t n = text.size();
  size_t i = 0;
  while (i < n) {
    const unsigned char b = s[i];
    if (b < 0x80) {
      out.push_back(static_cast<wchar_t>(b));
      ++i;
      continue;
    }
    int extra;
    char32_t c;
    char32_t minimum;
    // C0 and C1 could only start overlong forms, and F5 and up nothing within U+10FFFF, so they
    // fall to the last branch like a stray continuation byte, at one replacement each.
    if (b >= 0xC2 && b <= 0xDF) {
      extra = 1, c = b & 0x1F, minimum = 0x80;
    } else if (b >= 0xE0 && b <= 0xEF) {
      extra = 2, c = b & 0x0F, minimum = 0x800;
    } else if (b >= 0xF0 && b <= 0xF4) {
      extra = 3, c = b & 0x07, minimum = 0x10000;
    } else {
      out.push_back(static_cast<wchar_t>(kReplacement));
      ++i;
      continue;
    }
    size_t j = 1;
    for (; j <= static_cast<size_t>(extra); ++j) {
      if (i + j >= n || (s[i + j] & 0xC0) != 0x80) break;
      c = (c << 6) | (s[i + j] & 0x3F);
    }
    if (j <= static_cast<size_t>(extra)) {
      // Truncated sequence: one replacement for the bytes consumed so far.
      out.push_back(static_cast<wchar_t>(kReplacement));
      // j counts the lead and the continuation bytes accepted, not the byte that broke the
      // sequence. That byte is read again as a new start: E2 82 41 gives U+FFFD, then "A".
      i += j;
      continue;
    }
    // Catches overlong forms that the lead byte does not reveal: E0 80 80 decodes to 0, below
    // 0x800. ED A0 80 (0xD800) and F4 90 80 80 (0x110000) pass here and are replaced by
    // SanitizeCodePoint.
    if (c < minimum) c = kReplacement;
    out.push_back(static_cast<wchar_t>(SanitizeCodePoint(c)));
    i += j;
  }
  return out;
}

std::string WideToUtf16Le(std::wstring_view text) {
  std::string out;
  out.reserve(text.size() * 2);
  ForEachUtf16Unit(text, [&out](uint16_t u) {
    out.push_back(static_cast<char>(u & 0xFF));
    out.push_back(static_cast<char>(u >> 8));
  });
  return out;
}

std::wstring Utf16LeToWide(const void* bytes, size_t byteCount) {
  const auto* b = static_cast<const unsigned char*>(bytes);
  const size_t units = byteCount / 2;
  std::wstring out;
  out.reserve(units + 1);
  auto unit = [b](size_t k) { return static_cast<uint16_t>(b[2 * k] | (b[2 * k + 1] << 8)); };
  for (size_t k = 0; k < units; ++k) {
    const uint16_t u = unit(k);
    if (u >= 0xD800 && u <= 0xDBFF && k + 1 < units) {
      const uint16_t low = unit(k + 1);
      if (low >= 0xDC00 && low <= 0xDFFF) {
        // D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. The extra ++k skips the low
        // half, which would otherwise be decoded again as a lone surrogate.
        out.push_back(static_cast<wchar_t>(0x10000 + ((u - 0xD800) << 10) + (low - 0xDC00)));
        ++k;
        continue;
      }
    }
    out.push_back(static_cast<wchar_t>(SanitizeCodePoint(u)));
  }
  if (byteCount % 2 != 0) out.push_back(static_cast<wchar_t>(kReplacement));
  return out;
}

std::string Utf16LeToUtf8(const void* bytes, size_t byteCount) {
  std::string out;
  out.reserve(byteCount / 2 + byteCount / 4 + 3);
  AppendUtf16LeToUtf8(out, bytes, byteCount);
  return out;
}

// `bytes` must not point into `out`, whose storage may move as it grows.
void AppendUtf16LeToUtf8(std::string& out, const void* bytes, size_t byteCount) {
  const auto* b = static_cast<const unsigned char*>(bytes);
  const size_t units = byteCount / 2;
  auto unit = [b](size_t k) { return static_cast<uint16_t>(b[2 * k] | (b[2 * k + 1] << 8)); };
  const __m128i nonAscii = _mm_set1_epi16(static_cast<short>(0xFF80));
  const __m128i zero = _mm_setzero_si128();
  for (size_t k = 0; k < units; ++k) {
    // Runs of ASCII (most of any markup) are found sixteen units at a time and copied in one step,
    // packed from 16 to 8 bits.
    size_t end = k;
    for (; end + 16 <= units; end += 16) {
      const __m128i lo = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + 2 * end));
      const __m128i hi = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + 2 * end + 16));
      // A unit is ASCII exactly when no bit of 0xFF80 is set. One failing unit ends the block
      // scan, and the scalar loop below then finds the exact end of the run.
      const __m128i high = _mm_and_si128(_mm_or_si128(lo, hi), nonAscii);
      if (_mm_movemask_epi8(_mm_cmpeq_epi16(high, zero)) != 0xFFFF) break;
    }
    while (end < units && b[2 * end + 1] == 0 && b[2 * end] < 0x80) ++end;
    if (end > k) {
      const size_t at = out.size();
      out.resize(at + (end - k));
      // Taken after the resize, which may have moved the buffer.
      char* d = out.data() + at;
      for (; k + 16 <= end; k += 16, d += 16) {
        const __m128i lo = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + 2 * k));
        const __m128i hi = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + 2 * k + 16));
        // Packing saturates to 0..255, so units already known to be below 0x80 come through
        // unchanged.
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d), _mm_packus_epi16(lo, hi));
      }
      for (; k < end; ++k) *d++ = static_cast<char>(b[2 * k]);
      // The run reached the end of the input, so there is no unit k left to decode below.
      if (k == units) break;
    }
    const uint16_t u = unit(k);
    if (u >= 0xD800 && u <= 0xDBFF && k + 1 < units) {
      const uint16_t low = unit(k + 1);
      if (low >= 0xDC00 && low <= 0xDFFF) {
        AppendUtf8(out, 0x10000 + ((char32_t{u} - 0xD800) << 10) + (low - 0xDC00));
        ++k;
        continue;
      }
    }
    AppendUtf8(out, u);
  }
  if (byteCount % 2 != 0) AppendUtf8(out, kReplacement);
}

// vswprintf reports a text that does not fit only as a negative result, without the length needed,
// so the buffer grows fourfold and the arguments are started afresh for each try. The last try has
// 4194304 characters; if that fails too, the result is empty.
std::wstring FormatWide(const wchar_t* format, ...) {
  std::vector<wchar_t> buffer(256);
  for (;;) {
    va_list args;
    va_start(args, format);
    const int n = std::vswprintf(buffer.data(), buffer.size(), format, args);
    va_end(args);
    if (n >= 0 && static_cast<size_t>(n) < buffer.size()) return std::wstring(buffer.data(), n);
    if (buffer.size() > (1u << 20)) return std::wstring();  // a broken format, not a long text
    buffer.resize(buffer.size() * 4);
  }
}

}  // namespace win32
