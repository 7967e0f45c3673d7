/*
 * Carries recorded input words from one process to another through a shared block whose count word
 * doubles as the ready flag. Publish fills the block and sets the count; TakeRecording, polled by
 * the other side, copies the words and zeroes the count, which Acknowledged then sees. The
 * RecordHandback must stay alive until then, because it owns the block.
 */
#include "engine/resource/record_handback.h"

#include <atomic>
#include <bit>
#include <cstring>
#include <limits>

#include "platform/win32/shared_memory.h"

namespace {

uint32_t ToLittleEndian(uint32_t value) {
  if constexpr (std::endian::native == std::endian::little) {
    return value;
  } else {
    return ((value & 0xffu) << 24) | ((value & 0xff00u) << 8) | ((value >> 8) & 0xff00u) |
           (value >> 24);
  }
}
// Reversing the bytes is its own inverse, so one function serves both directions.
uint32_t FromLittleEndian(uint32_t value) { return ToLittleEndian(value); }

// The count is the one field both processes touch at once: always accessed atomically.
std::atomic_ref<uint32_t> CountOf(uint8_t* block) {
  static_assert(std::atomic_ref<uint32_t>::is_always_lock_free);
  return std::atomic_ref<uint32_t>(*reinterpret_cast<uint32_t*>(block + kRecordCountOffset));
}

}  // namespace

RecordHandback::RecordHandback(std::unique_ptr<win32::SharedMemory> block)
    : block_(std::move(block)) {}

RecordHandback::~RecordHandback() = default;

std::unique_ptr<RecordHandback> RecordHandback::Publish(const std::vector<uint32_t>& words,
                                                        std::string* error,
                                                        std::string_view name) {
  // Keeps the byte count and the block size within 32 bits: at most (4294967295 - 4) / 4 =
  // 1073741822 words pass.
  if (words.size() > (std::numeric_limits<uint32_t>::max() - kRecordWordsOffset) / 4) {
    if (error != nullptr) *error = "recording too long for the hand-back block";
    return nullptr;
  }
  auto block = win32::SharedMemory::Create(name, RecordBlockSize(words.size()), error);
  if (block == nullptr) return nullptr;
  uint8_t* data = block->Data();
  for (size_t i = 0; i < words.size(); ++i) {
    const uint32_t le = ToLittleEndian(words[i]);
    std::memcpy(data + kRecordWordsOffset + 4 * i, &le, 4);
  }
  // An empty recording stores 0 here, so the reader sees NotReady and Acknowledged is true at
  // once.
  CountOf(data).store(ToLittleEndian(static_cast<uint32_t>(4 * words.size())),
                      std::memory_order_release);
  return std::unique_ptr<RecordHandback>(new RecordHandback(std::move(block)));
}

uint32_t RecordHandback::Count() const {
  return FromLittleEndian(CountOf(block_->Data()).load(std::memory_order_acquire));
}

bool RecordHandback::Acknowledged() const { return Count() == 0; }

RecordTakeResult TakeRecording(std::vector<uint32_t>& words, std::string* error,
                               std::string_view name) {
  std::string openError;
  auto block = win32::SharedMemory::Open(name, &openError);
  if (block == nullptr) {
    // A null block without error text counts as not published yet, so the caller just polls again.
    if (openError.empty()) return RecordTakeResult::NotReady;
    if (error != nullptr) *error = openError;
    return RecordTakeResult::Damaged;
  }
  // Must precede the count's load, and keeps the subtraction in the fit check below from wrapping.
  if (block->Size() < kRecordWordsOffset) return RecordTakeResult::NotReady;
  uint8_t* data = block->Data();
  const uint32_t count = FromLittleEndian(CountOf(data).load(std::memory_order_acquire));
  if (count == 0) return RecordTakeResult::NotReady;
  // The count may be less than the block's room: a 16-byte block accepts 4, 8 or 12, but refuses 6
  // and 16.
  if (count % 4 != 0 || count > block->Size() - kRecordWordsOffset) {
    if (error != nullptr) {
      *error = "recording block damaged: count " + std::to_string(count) + " in a block of " +
               std::to_string(block->Size()) + " bytes";
    }
    return RecordTakeResult::Damaged;
  }
  words.resize(count / 4);
  for (size_t i = 0; i < words.size(); ++i) {
    uint32_t le = 0;
    std::memcpy(&le, data + kRecordWordsOffset + 4 * i, 4);
    words[i] = FromLittleEndian(le);
  }
  // Cleared only after the copy, since the writer may remove the block once it sees 0.
  CountOf(data).store(0, std::memory_order_release);
  return RecordTakeResult::Taken;
}
