#include "engine/resource/json_text.h"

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
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.6g", double(value));
  return buf;
}
