// Packed read and write against plain zlib on the same bytes: the wrappers should cost little over
// zlib itself. Compare BM_Packed* with BM_Zlib* of the same size (the ratio is the overhead).
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <string>
#include <vector>

#include "engine/resource/packed_data.h"

namespace {

// Map-like XML: repetitive but not trivial.
std::vector<uint8_t> SamplePayload(size_t size) {
  // Elements are appended whole until the text is long enough, then cut to exactly the requested
  // size, so the last one may break off midway. For i = 20 the element reads x="20" y="20"
  // pxaX="12" (140 % 16).
  std::string text;
  for (int i = 0; text.size() < size; ++i)
    text += "<ID x=\"" + std::to_string(i % 97) + "\" y=\"" + std::to_string(i % 31) +
            "\" pxaX=\"" + std::to_string((i * 7) % 16) + "\"/>\n";
  text.resize(size);
  return std::vector<uint8_t>(text.begin(), text.end());
}

// The output vector lives outside the loop, so any capacity it keeps is there for the next pass.
void BM_PackedWrite(benchmark::State& state) {
  const auto payload = SamplePayload(state.range(0));
  std::vector<uint8_t> packed;
  for (auto _ : state) {
    PackPayload(payload.data(), payload.size(), packed);
    benchmark::DoNotOptimize(packed.data());
  }
  state.SetBytesProcessed(state.iterations() * payload.size());
}

void BM_ZlibCompress2(benchmark::State& state) {
  const auto payload = SamplePayload(state.range(0));
  // compressBound gives zlib's worst case, so the buffer is allocated once, before timing, and
  // cannot be too small.
  std::vector<uint8_t> out(compressBound(payload.size()));
  for (auto _ : state) {
    // compress2 reads n as the capacity and overwrites it with the compressed length, so it is set
    // again each pass.
    uLongf n = out.size();
    compress2(out.data(), &n, payload.data(), payload.size(), 9);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(state.iterations() * payload.size());
}

void BM_PackedRead(benchmark::State& state) {
  const auto payload = SamplePayload(state.range(0));
  std::vector<uint8_t> packed, out;
  // Packing happens once ahead of the loop; only unpacking is timed.
  PackPayload(payload.data(), payload.size(), packed);
  for (auto _ : state) {
    UnpackPackedData(packed.data(), packed.size(), out);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(state.iterations() * payload.size());
}

void BM_ZlibUncompress(benchmark::State& state) {
  const auto payload = SamplePayload(state.range(0));
  std::vector<uint8_t> packed;
  PackPayload(payload.data(), payload.size(), packed);
  std::vector<uint8_t> out(payload.size());
  for (auto _ : state) {
    uLongf n = out.size();
    // The zlib stream is taken from byte 8 of the packed form. If PackPayload's prefix changes
    // length, both 8s must change with it.
    uncompress(out.data(), &n, packed.data() + 8, packed.size() - 8);
    benchmark::DoNotOptimize(out.data());
  }
  // Counts unpacked bytes, as the other three do, so all rates compare directly.
  state.SetBytesProcessed(state.iterations() * payload.size());
}

BENCHMARK(BM_PackedWrite)->Arg(4 << 10)->Arg(256 << 10);
BENCHMARK(BM_ZlibCompress2)->Arg(4 << 10)->Arg(256 << 10);
BENCHMARK(BM_PackedRead)->Arg(4 << 10)->Arg(256 << 10);
BENCHMARK(BM_ZlibUncompress)->Arg(4 << 10)->Arg(256 << 10);

}  // namespace
