/*
 * Digests memory in three steps (32-byte blocks over four lanes, whole 8-byte words, then the last
 * 0 to 7 bytes) and makes new stamps by mixing a counter that never repeats.
 */
#include "platform/d3d11/content_stamp.h"

namespace d3d11::stamp {
namespace {

constexpr uint64_t kPrime1 = 0x9E3779B185EBCA87ull;
constexpr uint64_t kPrime2 = 0xC2B2AE3D27D4EB4Full;

uint64_t Load(const unsigned char* p) {
  uint64_t word;
  std::memcpy(&word, p, sizeof word);
  return word;
}

uint64_t Round(uint64_t lane, uint64_t word) {
  lane += word * kPrime2;
  lane = lane << 31 | lane >> 33;
  return lane * kPrime1;
}

}  // namespace

uint64_t Fresh() {
  static uint64_t next = 0;
  return Mix(0x5EED5EED5EED5EEDull, ++next);
}

uint64_t HashBytes(const void* data, size_t size) {
  const auto* p = static_cast<const unsigned char*>(data);
  uint64_t lanes[4] = {kPrime1 + kPrime2, kPrime2, 0, 0 - kPrime1};
  size_t left = size;
  for (; left >= 32; left -= 32, p += 32) {
    for (int k = 0; k < 4; ++k) lanes[k] = Round(lanes[k], Load(p + 8 * k));
  }
  uint64_t h = Mix(Mix(Mix(Mix(uint64_t(size), lanes[0]), lanes[1]), lanes[2]), lanes[3]);
  for (; left >= 8; left -= 8, p += 8) h = Mix(h, Load(p));
  // At most 7 tail bytes leave the top byte free for their count: on a little-endian machine 01 02
  // 03 becomes 0x0300000000030201.
  uint64_t tail = 0;
  std::memcpy(&tail, p, left);
  return Mix(h, tail ^ uint64_t(left) << 56);
}

}  // namespace d3d11::stamp
