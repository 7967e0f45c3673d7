// The recording hand-back between the game (Record mode) and the editor: one named shared-memory
// block "Lumadex_Record".
//
//   offset 0   u32 little-endian  count: the byte count of the words that follow (4n)
//   offset 4   n × u32 LE         the input words, oldest first
//
// The writer fills the words first and stores the count last with release order, so a reader that
// sees a non-zero count (acquire) sees every word. The reader copies the words and acknowledges
// by storing 0 into the count; the writer, which polls the count, then closes and removes the
// block. A block smaller than 4 bytes or a count of 0 is "not ready"; a count that is not a
// multiple of 4 or does not fit the block is refused as damaged.
// Thread: one thread per side; the two sides are separate processes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace win32 {
class SharedMemory;
}

inline constexpr char kRecordBlockName[] = "Lumadex_Record";
inline constexpr size_t kRecordCountOffset = 0;
inline constexpr size_t kRecordWordsOffset = 4;

// The block size for n words: 4 + 4n bytes.
constexpr size_t RecordBlockSize(size_t wordCount) { return kRecordWordsOffset + 4 * wordCount; }

// Game side. Owns the block (and its name) until destroyed.
class RecordHandback {
 public:
  ~RecordHandback();
  RecordHandback(const RecordHandback&) = delete;
  RecordHandback& operator=(const RecordHandback&) = delete;

  // Creates the block (removing a stale one), writes the words and then publishes the count.
  // Null with `error` set when the block cannot be created or mapped, or the recording does not
  // fit a 32-bit count.
  static std::unique_ptr<RecordHandback> Publish(const std::vector<uint32_t>& words,
                                                 std::string* error = nullptr,
                                                 std::string_view name = kRecordBlockName);
  // True once the reader has stored 0 into the count.
  bool Acknowledged() const;
  // The count as the block holds it now.
  uint32_t Count() const;

 private:
  explicit RecordHandback(std::unique_ptr<win32::SharedMemory> block);
  std::unique_ptr<win32::SharedMemory> block_;
};

// Editor side: one poll of the block.
enum class RecordTakeResult {
  NotReady,  // no block, a block under 4 bytes, or a count of 0: poll again later
  Taken,     // `words` holds the recording and the count was set to 0
  Damaged,   // the block cannot be mapped or its count does not fit; `error` says why
};
RecordTakeResult TakeRecording(std::vector<uint32_t>& words, std::string* error = nullptr,
                               std::string_view name = kRecordBlockName);
