// Global entities of one running game, by global id. The game owns the map; plug-in code reads it
// in place through the service table, so both sides must hash wide strings the same way: FNV-1a
// over the UTF-16 code units of the text (little-endian bytes).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

class Entity;

struct WideStringHash {
  size_t operator()(std::wstring_view text) const noexcept {
    uint64_t hash = 14695981039346656037ull;
    auto mix = [&hash](uint8_t byte) {
      hash ^= byte;
      hash *= 1099511628211ull;
    };
    for (wchar_t ch : text) {
      // One or two UTF-16 units per character, each as two little-endian bytes.
      uint32_t cp = static_cast<uint32_t>(ch);
      uint16_t units[2];
      int count = 1;
      if (cp >= 0x10000 && cp <= 0x10FFFF) {
        cp -= 0x10000;
        units[0] = static_cast<uint16_t>(0xD800 + (cp >> 10));
        units[1] = static_cast<uint16_t>(0xDC00 + (cp & 0x3FF));
        count = 2;
      } else {
        units[0] = static_cast<uint16_t>(cp);
      }
      for (int i = 0; i < count; ++i) {
        mix(static_cast<uint8_t>(units[i] & 0xFF));
        mix(static_cast<uint8_t>(units[i] >> 8));
      }
    }
    return static_cast<size_t>(hash);
  }
};

using GlobalEntityMap = std::unordered_map<std::wstring, std::weak_ptr<Entity>, WideStringHash>;
