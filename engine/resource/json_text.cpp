#include "engine/resource/json_text.h"

#include <charconv>
#include <cmath>
#include <cstdio>

#include "platform/win32/text.h"

std::string JsonString(std::wstring_view text) {
  std::string out = "\"";
  for (unsigned char c : win32::WideToUtf8(std::wstring(text))) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += char(c);
    } else if (c < 0x20) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\u%04x", c);
      out += buf;
    } else {
      out += char(c);
    }
  }
  return out + "\"";
}

std::string JsonNumber(float value) {
  // JSON has no NaN or infinity: such a value is written as null, so the text stays JSON.
  if (!std::isfinite(value)) return "null";
  // "%.6g" as the "C" locale writes it, whatever locale the program runs in.
  char buf[32];
  const auto result =
      std::to_chars(buf, buf + sizeof buf, double(value), std::chars_format::general, 6);
  return std::string(buf, result.ptr);
}
