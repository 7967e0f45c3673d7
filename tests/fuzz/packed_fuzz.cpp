// The packed container: any bytes are refused or unpacked, never read out of bounds; what
// unpacks packs again to the same payload, and both text views of it are safe.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/resource/packed_data.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<uint8_t> payload;
  if (UnpackPackedData(data, size, payload) != PackedStatus::Ok) {
    if (!payload.empty()) fuzz::Fail("a refused container left a payload");
    return 0;
  }
  PackedSaveFile::TextOfPayload(payload);
  PackedXmlFile::TextOfPayload(payload);
  std::vector<uint8_t> packed, again;
  if (!PackPayload(payload.data(), payload.size(), packed)) fuzz::Fail("repacking failed");
  if (UnpackPackedData(packed.data(), packed.size(), again) != PackedStatus::Ok || again != payload)
    fuzz::Fail("a repacked payload does not unpack to itself");
  return 0;
}
