// What the fuzz targets share: a private scratch folder for the readers that take paths, silent
// message boxes, and the mutator of packed files.
//
// A fuzz target is one program per reader (libFuzzer, see docs/testing.md "Fuzz targets").
// Readers that show boxes on bad input keep doing so; the boxes are answered OK without being
// shown or printed. Thread: the fuzzer's one thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace fuzz {

// Once per process: installs the silent box handler and makes the scratch folder
// "<temp>/tazzo_fuzz_<pid>" (with "data/" under it), removed when the process ends normally.
const std::string& ScratchFolder();

// Writes `size` bytes to ScratchFolder()/relative (folders made as needed); aborts on failure,
// which would make every later input meaningless.
void WriteScratchFile(const std::string& relative, const void* data, size_t size);

// A file of the built sample data folder (<build>/run/data/relative); aborts when it is missing.
std::vector<uint8_t> ReadSampleFile(const std::string& relative);

// Stops the run as a crash: a property the reader promises does not hold.
[[noreturn]] void Fail(const char* what);

// The mutator of packed containers (saves, maps, tile sets, sprite sheets): most of the time it
// inflates the input, mutates the payload (at most `maxPayload` bytes) and packs it again, so the
// readers behind the container see varied text rather than broken streams; otherwise, and for
// inputs that do not unpack, it mutates the container's bytes themselves.
size_t MutatePacked(uint8_t* data, size_t size, size_t maxSize, unsigned seed, size_t maxPayload);

// The scratch folder as the working folder (for readers of "./data/..." paths), and back to the
// folder the fuzzer works in (its corpus and artifacts may be relative paths).
void EnterScratchFolder();
void LeaveScratchFolder();

// Runs `read` in the scratch folder.
template <typename Read>
void InScratchFolder(Read&& read) {
  EnterScratchFolder();
  read();
  LeaveScratchFolder();
}

}  // namespace fuzz

// Defines the libFuzzer mutator hook of a target whose inputs are packed containers.
#define TAZZO_FUZZ_PACKED_INPUTS(maxPayload)                                                  \
  extern "C" size_t LLVMFuzzerCustomMutator(uint8_t* data, size_t size, size_t maxSize,       \
                                            unsigned int seed) {                              \
    return fuzz::MutatePacked(data, size, maxSize, seed, (maxPayload));                       \
  }
