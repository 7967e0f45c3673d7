// The recording hand-back block between the game and the editor, both sides in one process.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>

#include "engine/resource/record_handback.h"
#include "platform/win32/shared_memory.h"

namespace {

// A block name of this test process, so parallel runs never meet.
std::string TestBlockName(const char* tag) {
  return std::string("tazzo_test_") + tag + "_" + std::to_string(::getpid());
}

void WriteU32(uint8_t* at, uint32_t value) { std::memcpy(at, &value, 4); }

TEST(RecordHandback, ReaderTakesWordsAndAcknowledgesThenWriterRemovesBlock) {
  const std::string name = TestBlockName("roundtrip");
  const std::vector<uint32_t> words = {0x8u, 0x8u, 0x0u, 0x48u, 0xFFFFFFFFu};
  {
    std::string error;
    auto handback = RecordHandback::Publish(words, &error, name);
    ASSERT_NE(handback, nullptr) << error;
    EXPECT_EQ(handback->Count(), 4u * words.size());
    EXPECT_FALSE(handback->Acknowledged());

    auto raw = win32::SharedMemory::Open(name);
    ASSERT_NE(raw, nullptr);
    EXPECT_EQ(raw->Size(), RecordBlockSize(words.size()));
    raw.reset();

    std::vector<uint32_t> taken;
    ASSERT_EQ(TakeRecording(taken, &error, name), RecordTakeResult::Taken) << error;
    EXPECT_EQ(taken, words);
    EXPECT_TRUE(handback->Acknowledged());
    // Taken once: the next poll finds the count cleared.
    EXPECT_EQ(TakeRecording(taken, &error, name), RecordTakeResult::NotReady);
  }
  EXPECT_FALSE(win32::SharedMemory::Exists(name));
}

TEST(RecordHandback, LongRecordingIsWrittenWhole) {
  const std::string name = TestBlockName("long");
  std::vector<uint32_t> words(300);
  for (size_t i = 0; i < words.size(); ++i) words[i] = static_cast<uint32_t>(i * 7 + 1);
  auto handback = RecordHandback::Publish(words, nullptr, name);
  ASSERT_NE(handback, nullptr);
  EXPECT_EQ(handback->Count(), 1200u);
  std::vector<uint32_t> taken;
  ASSERT_EQ(TakeRecording(taken, nullptr, name), RecordTakeResult::Taken);
  EXPECT_EQ(taken, words);
}

TEST(RecordHandback, PublishReplacesAStaleBlock) {
  const std::string name = TestBlockName("stale");
  auto stale = win32::SharedMemory::Create(name, 64);
  ASSERT_NE(stale, nullptr);
  WriteU32(stale->Data(), 60);  // an old, complete-looking recording
  auto handback = RecordHandback::Publish({7u}, nullptr, name);
  ASSERT_NE(handback, nullptr);
  std::vector<uint32_t> taken;
  ASSERT_EQ(TakeRecording(taken, nullptr, name), RecordTakeResult::Taken);
  EXPECT_EQ(taken, std::vector<uint32_t>{7u});
}

// Blocks the reader may meet while the game is still writing, or that are not the game's.
TEST(RecordHandback, ReaderRefusesBlocksThatAreNotReadyOrDamaged) {
  struct Case {
    const char* what;
    size_t size;     // 0: no block at all
    uint32_t count;  // written at offset 0 when the block holds it
    RecordTakeResult expected;
  };
  const Case cases[] = {
      {"no block", 0, 0, RecordTakeResult::NotReady},
      {"block under 4 bytes", 2, 0, RecordTakeResult::NotReady},
      {"count not written yet", 16, 0, RecordTakeResult::NotReady},
      {"count not a multiple of 4", 16, 6, RecordTakeResult::Damaged},
      {"count beyond the block", 16, 16, RecordTakeResult::Damaged},
      {"count filling the block", 16, 12, RecordTakeResult::Taken},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string name = TestBlockName("cases");
    std::unique_ptr<win32::SharedMemory> block;
    if (c.size > 0) {
      block = win32::SharedMemory::Create(name, c.size);
      ASSERT_NE(block, nullptr);
      if (c.size >= 4) WriteU32(block->Data(), c.count);
    }
    std::vector<uint32_t> taken = {99u};
    std::string error;
    EXPECT_EQ(TakeRecording(taken, &error, name), c.expected);
    if (c.expected == RecordTakeResult::Damaged) {
      EXPECT_FALSE(error.empty());
      EXPECT_EQ(taken, std::vector<uint32_t>{99u});  // nothing taken, count kept for the game
      uint32_t count = 0;
      std::memcpy(&count, block->Data(), 4);
      EXPECT_EQ(count, c.count);
    }
  }
}

TEST(SharedMemory, RefusesNamesThatAreNotPlainWords) {
  for (const char* name : {"", "a/b", "../x"}) {
    std::string error;
    EXPECT_EQ(win32::SharedMemory::Create(name, 8, &error), nullptr) << name;
    EXPECT_FALSE(error.empty());
  }
}

}  // namespace
