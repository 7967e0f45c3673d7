/*
 * Gives readers that take paths a folder of their own per process, and mutates packed inputs
 * beneath their container. The first call of ScratchFolder records the starting folder that
 * LeaveScratchFolder returns to, so writing and entering both go through it before the working
 * folder changes. Failed writes, sample reads and folder changes end in Fail, which aborts.
 */
#include "tests/fuzz/fuzz_support.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <vector>

#include "engine/resource/packed_data.h"
#include "platform/win32/files.h"
#include "platform/win32/message_box.h"
#include "platform/win32/text.h"

extern "C" size_t LLVMFuzzerMutate(uint8_t* data, size_t size, size_t maxSize);

namespace fuzz {

namespace fs = std::filesystem;

namespace {

std::string g_home;  // the folder the fuzzer was started in

void RemoveScratch() {
  std::error_code ignored;
  // The error_code overload reports a failed removal instead of throwing, since an exception
  // leaving an exit handler would terminate the process.
  fs::remove_all(ScratchFolder(), ignored);
}

}  // namespace

const std::string& ScratchFolder() {
  static const std::string folder = [] {
    win32::SetMessageBoxHandler([](const win32::MessageBoxRequest&) { return win32::MsgAnswer::Ok; });
    const fs::path path = fs::temp_directory_path() / ("tazzo_fuzz_" + std::to_string(::getpid()));
    fs::create_directories(path / "data");
    g_home = fs::current_path().string();
    return path.string();
  }();
  // Registered after `folder` is built, so at exit the handler runs before that string is
  // destroyed and can still read it.
  static const bool cleanup = (std::atexit(RemoveScratch), true);
  (void)cleanup;
  return folder;
}

void WriteScratchFile(const std::string& relative, const void* data, size_t size) {
  const fs::path path = fs::path(ScratchFolder()) / relative;
  fs::create_directories(path.parent_path());
  FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) Fail("cannot write the scratch file");
  const bool written = size == 0 || std::fwrite(data, 1, size, file) == size;
  // fclose runs even after a short write, and its result counts because buffered bytes may reach
  // the file only then.
  if (std::fclose(file) != 0 || !written) Fail("cannot write the scratch file");
}

std::vector<uint8_t> ReadSampleFile(const std::string& relative) {
  std::vector<uint8_t> bytes;
  const std::string path = std::string(TAZZO_FUZZ_SAMPLE_DATA) + "/" + relative;
  if (!win32::ReadWholeFile(win32::Utf8ToWide(path), bytes)) Fail("a sample data file is missing");
  return bytes;
}

void EnterScratchFolder() {
  if (::chdir(ScratchFolder().c_str()) != 0) Fail("cannot enter the scratch folder");
}

void LeaveScratchFolder() {
  if (::chdir(g_home.c_str()) != 0) Fail("cannot leave the scratch folder");
}

void Fail(const char* what) {
  std::fprintf(stderr, "fuzz target: %s\n", what);
  std::abort();
}

size_t MutatePacked(uint8_t* data, size_t size, size_t maxSize, unsigned seed, size_t maxPayload) {
  std::minstd_rand random(seed);
  std::vector<uint8_t> payload;
  // One input in eight damages the container itself.
  if (random() % 8 == 0 || UnpackPackedData(data, size, payload) != PackedStatus::Ok) {
    return LLVMFuzzerMutate(data, size, maxSize);
  }
  size_t used = std::min(payload.size(), maxPayload);
  if (used == 0) {
    payload.assign(1, 0);
    used = 1;
  }
  // With a large maxPayload, 100 used bytes get room for 200, while 10 get 26 because used + 16
  // exceeds the doubled size.
  payload.resize(std::max<size_t>(std::min(maxPayload, used * 2), used + 16));
  payload.resize(LLVMFuzzerMutate(payload.data(), used, payload.size()));
  std::vector<uint8_t> packed;
  // `data` is still unchanged here, so a result that does not fit falls back to mutating the
  // original container bytes.
  if (!PackPayload(payload.data(), payload.size(), packed) || packed.size() > maxSize) {
    return LLVMFuzzerMutate(data, size, maxSize);
  }
  std::memcpy(data, packed.data(), packed.size());
  return packed.size();
}

}  // namespace fuzz
