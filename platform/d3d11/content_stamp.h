// Content stamps (private to the layer): a 64-bit digest of what a texture or buffer holds, made
// from the operations that gave it its content rather than from its texels. A clear starts a
// target's stamp afresh; a draw into it mixes in everything the draw reads (shaders, states,
// vertex and constant data, the stamps of the textures it samples); an upload of texels gives a
// stamp no content had before; a buffer's stamp is a hash of the bytes last uploaded. Two equal
// stamps of one texture therefore mean that it was made the same way from the same inputs, and
// so holds the same texels; a swap chain uses that to leave out the copy of a frame that the
// window already shows.
// Thread: the GL context's.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace d3d11::stamp {

// A stamp that no content had before (also a process-unique serial).
uint64_t Fresh();

// Mixes `value` into `h` (every bit of each changes the result).
inline uint64_t Mix(uint64_t h, uint64_t value) {
  uint64_t x = value + 0x9E3779B97F4A7C15ull;
  x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
  x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
  x ^= x >> 31;
  h ^= x;
  return (h << 27 | h >> 37) * 0x9E3779B97F4A7C15ull + 0x632BE59BD9B4E019ull;
}

inline uint64_t MixFloat(uint64_t h, float value) {
  uint32_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  return Mix(h, bits);
}

// A hash of `size` bytes: four lanes over 32-byte blocks, so that a frame's vertex data costs
// little next to its upload.
uint64_t HashBytes(const void* data, size_t size);

}  // namespace d3d11::stamp
