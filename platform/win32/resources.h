// Resources compiled into the program: byte blocks found by type name and number ("WEBP" 229 …).
// The program registers its blocks at start (the bytes are static and never copied); lookups of a
// number that was never registered give null.
// Thread: register before the first lookup; lookups from any thread afterwards.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace win32 {

struct ResourceBytes {
  const uint8_t* data = nullptr;
  size_t size = 0;
};

// Registers (or replaces) the block of `type` and `id`. The bytes must outlive the program.
void RegisterResource(std::wstring_view type, uint32_t id, const uint8_t* data, size_t size);
// The block, or {null, 0} when there is none.
ResourceBytes FindResourceBytes(std::wstring_view type, uint32_t id);

}  // namespace win32
