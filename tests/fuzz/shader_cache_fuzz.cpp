// The shader disk cache: an entry file read back for a fixed key. A damaged entry must be refused
// (the shader is then compiled again), never crash or read beyond the entry. Most inputs are a
// valid entry with its payload mutated and its checksum made right again, so that the reader
// behind the checksum sees them; the rest are mutated as they come.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <random>
#include <string>

#include "engine/render/shader_disk_cache.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" size_t LLVMFuzzerMutate(uint8_t* data, size_t size, size_t maxSize);

namespace {

constexpr size_t kMagicSize = 8;
constexpr size_t kChecksumSize = sizeof(uint64_t);

uint64_t ShaderCacheFnv1a(const uint8_t* data, size_t size) {
  uint64_t hash = 14695981039346656037ull;
  for (size_t i = 0; i < size; ++i) {
    hash ^= data[i];
    hash *= 1099511628211ull;
  }
  return hash;
}

const shader_cache::Key& FuzzKey() {
  static const shader_cache::Key key{"data/shader/fuzz.hlsl", {{"FUZZ", "1"}, {"PLAIN", ""}},
                                     "main", "ps_5_0", "float4 main() : SV_Target { return 1; }"};
  return key;
}

std::string Folder() { return fuzz::ScratchFolder() + "/shaders"; }

// An entry as Store writes it, of a blob with a little of everything.
const std::string& ValidEntry() {
  static const std::string bytes = [] {
    d3d11::ShaderBlob blob;
    blob.stage = d3d11::ShaderStage::Pixel;
    d3d11::ShaderSource source;
    source.path = FuzzKey().path;
    source.text = FuzzKey().source;
    blob.sources.push_back(source);
    blob.glsl = "#version 330\nout vec4 c;\nvoid main() { c = vec4(1.0); }\n";
    blob.inputs.push_back({"POSITION", 0, 0});
    blob.samplers.push_back({0, 0, 0});
    blob.cbuffers.push_back({"Globals", 0, "tint", 0, 16});
    if (!shader_cache::Store(Folder(), FuzzKey(), blob)) fuzz::Fail("cannot store the seed entry");
    std::ifstream in(shader_cache::EntryPath(Folder(), FuzzKey()), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }();
  return bytes;
}

}  // namespace

extern "C" size_t LLVMFuzzerCustomMutator(uint8_t* data, size_t size, size_t maxSize,
                                          unsigned int seed) {
  std::minstd_rand random(seed);
  const std::string& valid = ValidEntry();
  if (random() % 8 == 0 || valid.size() > maxSize) return LLVMFuzzerMutate(data, size, maxSize);
  // The valid entry's payload (between the magic and the checksum), mutated, checksum renewed.
  std::memcpy(data, valid.data(), valid.size());
  const size_t payload = valid.size() - kMagicSize - kChecksumSize;
  const size_t mutated =
      LLVMFuzzerMutate(data + kMagicSize, payload, maxSize - kMagicSize - kChecksumSize);
  const size_t end = kMagicSize + mutated;
  const uint64_t checksum = ShaderCacheFnv1a(data, end);
  std::memcpy(data + end, &checksum, kChecksumSize);
  return end + kChecksumSize;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ValidEntry();
  const std::string path = shader_cache::EntryPath(Folder(), FuzzKey());
  {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), std::streamsize(size));
    if (!out) fuzz::Fail("cannot write the entry");
  }
  d3d11::ShaderBlob blob;
  if (shader_cache::Load(Folder(), FuzzKey(), &blob)) {
    // A used entry is the key's own: its first file is the key's, with the text read now.
    if (blob.sources.empty() || blob.sources[0].path != FuzzKey().path ||
        blob.sources[0].text != FuzzKey().source) {
      fuzz::Fail("an entry of another key or source was used");
    }
  }
  return 0;
}
