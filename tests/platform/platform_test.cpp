#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <chrono>
#include <thread>

#include "platform/win32/crt_rand.h"
#include "platform/win32/files.h"
#include "platform/win32/heap.h"
#include "platform/win32/events.h"
#include "platform/win32/message_box.h"
#include "platform/win32/process.h"
#include "platform/win32/stop_signals.h"
#include "platform/win32/text.h"

namespace fs = std::filesystem;
using namespace win32;

TEST(Text, Utf8RoundTripsEveryPlane) {
  const std::wstring text = L"Quellmoor 创建实体失败 \U0001F600 é";
  EXPECT_EQ(Utf8ToWide(WideToUtf8(text)), text);
  EXPECT_EQ(Utf16LeToWide(WideToUtf16Le(text).data(), WideToUtf16Le(text).size()), text);
  // U+1F600 is a surrogate pair in UTF-16: 4 bytes.
  EXPECT_EQ(WideToUtf16Le(L"\U0001F600"), std::string("\x3D\xD8\x00\xDE", 4));
}

TEST(Text, InvalidInputBecomesReplacementCharacters) {
  struct Case {
    std::string utf8;
    std::wstring wide;
  };
  const Case cases[] = {
      {"a\xFF" "b", L"a\uFFFDb"},          // byte that never starts a sequence
      {"\xE4\xB8", L"\uFFFD"},             // truncated three-byte sequence at the end
      {"\xE4\xB8x", L"\uFFFDx"},           // truncated in the middle
      {"\xC0\xAF", L"\uFFFD\uFFFD"},       // overlong form of '/'
      {"\xED\xA0\x80", L"\uFFFD"},         // encoded surrogate
      {"\xF4\x90\x80\x80", L"\uFFFD"},     // above U+10FFFF
  };
  for (const Case& c : cases) EXPECT_EQ(Utf8ToWide(c.utf8), c.wide) << c.utf8.size();

  const char lone[] = {'\x00', '\xD8', 'A', '\x00'};  // lone high surrogate, then 'A'
  EXPECT_EQ(Utf16LeToWide(lone, 4), L"\uFFFDA");
  EXPECT_EQ(Utf16LeToWide("A\0B", 3), L"A\uFFFD");  // odd byte count
  EXPECT_EQ(WideToUtf8(std::wstring(1, static_cast<wchar_t>(0xD800))), "\xEF\xBF\xBD");
}

// UTF-16LE bytes straight to UTF-8, as the two steps through wide text would give them.
TEST(Text, Utf16LeToUtf8) {
  struct Case {
    std::string utf16;
    std::string utf8;
  };
  const Case cases[] = {
      {std::string("A\0", 2), "A"},
      {std::string("\xE9\0", 2), "\xC3\xA9"},                        // U+00E9: two bytes
      {std::string("\x2D\x4E", 2), "\xE4\xB8\xAD"},                   // U+4E2D: three bytes
      {std::string("\x3D\xD8\x00\xDE", 4), "\xF0\x9F\x98\x80"},       // a surrogate pair
      {std::string("\x00\xD8" "A\0", 4), "\xEF\xBF\xBD" "A"},          // lone high surrogate
      {std::string("\x00\xDC", 2), "\xEF\xBF\xBD"},                   // lone low surrogate
      {std::string("\x00\xD8", 2), "\xEF\xBF\xBD"},                   // high surrogate at the end
      {std::string("A\0B", 3), "A\xEF\xBF\xBD"},                      // odd byte count
      {std::string(), ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Utf16LeToUtf8(c.utf16.data(), c.utf16.size()), c.utf8) << c.utf16.size();
    EXPECT_EQ(Utf16LeToUtf8(c.utf16.data(), c.utf16.size()),
              WideToUtf8(Utf16LeToWide(c.utf16.data(), c.utf16.size())));
  }
}

// Long ASCII runs (taken many units at a time) with one other unit at every place, up to and past
// the run's end: the same text as the two steps through wide text.
TEST(Text, Utf16LeToUtf8AroundLongAsciiRuns) {
  for (uint16_t odd : {uint16_t{0x80}, uint16_t{0xFF}, uint16_t{0x100}, uint16_t{0x4E2D},
                       uint16_t{0xD83D}}) {
    for (size_t at = 0; at <= 40; ++at) {
      std::string utf16;
      for (size_t k = 0; k < 40; ++k) {
        const uint16_t u = k == at ? odd : uint16_t(k % 2 ? 0x7F : 0x20 + k);
        utf16 += char(u & 0xFF);
        utf16 += char(u >> 8);
      }
      EXPECT_EQ(Utf16LeToUtf8(utf16.data(), utf16.size()),
                WideToUtf8(Utf16LeToWide(utf16.data(), utf16.size())))
          << std::hex << odd << " at " << std::dec << at;
    }
  }
}

TEST(Text, FormatWideUsesWideStringArguments) {
  EXPECT_EQ(FormatWide(L"找不到实体%ls (%d)", L"BF_x", 3), L"找不到实体BF_x (3)");
}

TEST(CrtRand, MatchesTheRuntimeSequence) {
  CrtRandom r(1);
  const int expected[] = {41, 18467, 6334, 26500, 19169, 15724, 11478, 29358};
  for (int e : expected) EXPECT_EQ(r.Next(), e);
  CrtRandom zero(0);
  EXPECT_EQ(zero.Next(), 38);
  CrtSrand(1);
  EXPECT_EQ(CrtRand(), 41);
  for (int i = 0; i < 100000; ++i) {
    const int v = CrtRand();
    ASSERT_GE(v, 0);
    ASSERT_LE(v, kCrtRandMax);
  }
}

TEST(MessageBox, CaptureRecordsAndAnswersAdaptedToTheButtons) {
  MessageBoxCapture capture(MsgAnswer::Yes);
  capture.QueueAnswer(MsgAnswer::No);
  EXPECT_EQ(ShowMessageBox(L"text", L"caption", MsgButtons::YesNo), MsgAnswer::No);
  EXPECT_EQ(ShowMessageBox(L"t2", L"c2", MsgButtons::YesNo), MsgAnswer::Yes);
  EXPECT_EQ(ShowMessageBox(L"t3", L"c3", MsgButtons::Ok), MsgAnswer::Ok);
  {
    MessageBoxCapture inner(MsgAnswer::Cancel);
    EXPECT_EQ(ShowMessageBox(L"t4", L"c4", MsgButtons::OkCancel), MsgAnswer::Cancel);
    EXPECT_EQ(inner.Count(), 1u);
  }
  ASSERT_EQ(capture.Count(), 3u);
  EXPECT_EQ(capture.Boxes()[0].caption, L"caption");
  EXPECT_EQ(capture.Boxes()[0].text, L"text");
}

TEST(MessageBox, NonInteractiveModeAnswersFromTheEnvironment) {
  ::setenv("TAZZO_MSGBOX", "no", 1);
  EXPECT_EQ(ShowMessageBox(L"t", L"c", MsgButtons::YesNo), MsgAnswer::No);
  EXPECT_EQ(ShowMessageBox(L"t", L"c", MsgButtons::Ok), MsgAnswer::Ok);
  ::setenv("TAZZO_MSGBOX", "ok", 1);
  EXPECT_EQ(ShowMessageBox(L"t", L"c", MsgButtons::YesNo), MsgAnswer::Yes);
}

TEST(MessageBoxDeathTest, FatalExitShowsTheBoxAndFailsTheProcess) {
  ::setenv("TAZZO_MSGBOX", "ok", 1);
  EXPECT_EXIT(FatalExit(L"no plug-in", L"载入失败"), testing::ExitedWithCode(1), "载入失败");
  EXPECT_EXIT(FatalExit(L"zero means failure here", L"c", 0), testing::ExitedWithCode(1), "");
}

namespace {
volatile sig_atomic_t g_caught = 0;
void NoteSignal(int) { g_caught = 1; }
}  // namespace

// The event layer turns SIGINT and SIGTERM into a quit event that nobody reads while a box waits:
// during a box (shown or captured) they end the process; afterwards the layer's handling is back.
TEST(MessageBoxDeathTest, StopSignalsEndTheProcessWhileABoxIsUp) {
  for (int sig : {SIGINT, SIGTERM}) {
    EXPECT_EXIT(
        {
          ::unsetenv("TAZZO_MSGBOX");
          std::signal(sig, NoteSignal);
          SetMessageBoxHandler([sig](const MessageBoxRequest&) {
            std::raise(sig);
            return MsgAnswer::Ok;
          });
          ShowMessageBox(L"t", L"c");
          std::_Exit(0);
        },
        testing::KilledBySignal(sig), "")
        << sig;
    // A captured box stands for a shown one.
    EXPECT_EXIT(
        {
          std::signal(sig, NoteSignal);
          MessageBoxCapture capture;
          capture.WhileShown([sig](const MessageBoxRequest&) { std::raise(sig); });
          ShowMessageBox(L"t", L"c");
          std::_Exit(0);
        },
        testing::KilledBySignal(sig), "")
        << sig;
    EXPECT_EXIT(
        {
          ::setenv("TAZZO_MSGBOX", "ok", 1);
          std::signal(sig, NoteSignal);
          ShowMessageBox(L"t", L"c");
          std::raise(sig);
          std::_Exit(g_caught ? 3 : 4);
        },
        testing::ExitedWithCode(3), "")
        << sig;
  }
}

// The editor's handlers only note a stop request and act on it once the box in front is
// answered: with them (InstallTerminationHandlers) a stop signal during a box, shown or captured,
// is noted and ends nothing; SIGHUP too. Each request is taken once.
TEST(MessageBoxDeathTest, StopSignalsWaitForTheBoxWhereTheProgramSaysSo) {
  for (int sig : {SIGINT, SIGTERM, SIGHUP}) {
    EXPECT_EXIT(
        {
          ::unsetenv("TAZZO_MSGBOX");
          InstallTerminationHandlers();
          SetMessageBoxHandler([sig](const MessageBoxRequest&) {
            std::raise(sig);
            return MsgAnswer::Ok;
          });
          ShowMessageBox(L"t", L"c");
          if (!TakeTerminationRequest()) std::_Exit(20);
          if (TakeTerminationRequest()) std::_Exit(21);
          {
            MessageBoxCapture capture;
            capture.WhileShown([sig](const MessageBoxRequest&) {
              if (MessageBoxesShown() != 1) std::_Exit(22);
              std::raise(sig);
            });
            ShowMessageBox(L"t", L"c");
          }
          std::_Exit(TakeTerminationRequest() && MessageBoxesShown() == 0 ? 0 : 23);
        },
        testing::ExitedWithCode(0), "")
        << sig;
  }
}

// After CatchStopSignals a stop signal only notes the request: the event queue hands it out as
// one Quit event, and a box asked for then is not shown (its handler is never called) but
// answered affirmatively. An ignored signal stays ignored.
TEST(StopSignalsDeathTest, AStopSignalBecomesOneQuitEventAndShowsNoBox) {
  for (int sig : {SIGINT, SIGTERM}) {
    EXPECT_EXIT(
        {
          ::unsetenv("TAZZO_MSGBOX");
          CatchStopSignals();
          if (StopRequested()) std::_Exit(10);
          std::raise(sig);
          if (!StopRequested()) std::_Exit(11);
          win32::Event event;
          if (!PollEvent(&event) || event.kind != EventKind::Quit) std::_Exit(12);
          if (PollEvent(&event)) std::_Exit(13);
          SetMessageBoxHandler([](const MessageBoxRequest&) -> MsgAnswer { std::_Exit(14); });
          if (ShowMessageBox(L"t", L"c", MsgButtons::YesNo) != MsgAnswer::Yes) std::_Exit(15);
          std::_Exit(0);
        },
        testing::ExitedWithCode(0), "\\[c\\] t")
        << sig;
    EXPECT_EXIT(
        {
          std::signal(sig, SIG_IGN);
          CatchStopSignals();
          std::raise(sig);
          std::_Exit(StopRequested() ? 16 : 0);
        },
        testing::ExitedWithCode(0), "")
        << sig;
  }
}

// The key-state array follows the key events as they are handed out: Return pressed and released
// while right Alt is down, all before one pump, is down at its own key-down (where the chord is
// judged) and up from its key-up on; once the queue is empty, the array holds no key down.
TEST(Events, KeyStatesFollowTheEventsHandedOut) {
  constexpr int kAlt = 230, kReturn = 40;
  for (const auto& [key, down] : {std::pair{kAlt, true}, {kReturn, true}, {kReturn, false},
                                  {kAlt, false}}) {
    InjectKeyEvent(key, down);
  }
  const struct {
    EventKind kind;
    int scancode;
    uint8_t alt, ret;
  } expected[] = {{EventKind::KeyDown, kAlt, 1, 0}, {EventKind::KeyDown, kReturn, 1, 1},
                  {EventKind::KeyUp, kReturn, 1, 0}, {EventKind::KeyUp, kAlt, 0, 0}};
  const uint8_t* keys = KeyStateArray();
  for (const auto& e : expected) {
    Event event;
    ASSERT_TRUE(PollEvent(&event));
    EXPECT_EQ(event.kind, e.kind);
    EXPECT_EQ(event.scancode, e.scancode);
    EXPECT_EQ(keys[kAlt], e.alt) << e.scancode;
    EXPECT_EQ(keys[kReturn], e.ret) << e.scancode;
  }
  Event event;
  EXPECT_FALSE(PollEvent(&event));
  EXPECT_EQ(keys[kAlt] + keys[kReturn], 0);
}

// The time boxes wait for their answers adds up, in every mode.
TEST(MessageBox, TimeInBoxesAddsUp) {
  MessageBoxCapture capture;
  capture.WhileShown([](const MessageBoxRequest&) {
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
  });
  const uint64_t before = MicrosecondsInMessageBoxes();
  ShowMessageBox(L"t", L"c");
  ShowMessageBox(L"t", L"c");
  EXPECT_GE(MicrosecondsInMessageBoxes() - before, 60000u);
}

class FilesTest : public testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("tazzo_files_" + std::to_string(::getpid()) + "_" +
            testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  std::wstring W(const fs::path& p) { return Utf8ToWide(p.string()); }
  fs::path dir_;
};

TEST_F(FilesTest, BackslashPathsAndWholeFileReads) {
  std::ofstream(dir_ / "a.txt") << "hello";
  std::vector<uint8_t> bytes;
  std::wstring path = W(dir_) + L"\\a.txt";
  ASSERT_TRUE(ReadWholeFile(path, bytes));
  EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "hello");
  std::string error;
  EXPECT_FALSE(ReadWholeFile(W(dir_ / "missing"), bytes, &error));
  EXPECT_FALSE(error.empty());
  EXPECT_FALSE(ReadWholeFile(path, bytes, &error, 4));  // over the size limit
}

TEST_F(FilesTest, ReplacingWriteKeepsTheOldFileOnFailure) {
  const fs::path target = dir_ / "save.sav";
  ASSERT_TRUE(WriteFileReplacing(W(target), "first", 5));
  ASSERT_TRUE(WriteFileReplacing(W(target), "second!", 7));
  std::vector<uint8_t> bytes;
  ASSERT_TRUE(ReadWholeFile(W(target), bytes));
  EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "second!");

  // A folder in the way of the rename: the write fails and leaves no temporary behind.
  fs::create_directories(dir_ / "blocked");
  std::string error;
  EXPECT_FALSE(WriteFileReplacing(W(dir_ / "blocked"), "x", 1, &error));
  EXPECT_NE(error.find("rename"), std::string::npos);
  // A missing folder: nothing is created.
  EXPECT_FALSE(WriteFileReplacing(W(dir_ / "nowhere" / "f"), "x", 1, &error));
  size_t entries = 0;
  for ([[maybe_unused]] const auto& e : fs::directory_iterator(dir_)) ++entries;
  EXPECT_EQ(entries, 2u);  // save.sav and blocked
}

// The replacing write keeps the old file's permissions but the owner's read and write: a file the
// owner cannot read (mode 000) must not pass that on to every later save.
TEST_F(FilesTest, ReplacingWriteKeepsTheModeButTheOwnersReadAndWrite) {
  const fs::path target = dir_ / "save.sav";
  struct Case {
    mode_t old, written;
  } cases[] = {{0000, 0600}, {0444, 0644}, {0200, 0600}, {0640, 0640}, {0604, 0604}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.old);
    ASSERT_TRUE(WriteFileReplacing(W(target), "first", 5));
    ASSERT_EQ(::chmod(target.c_str(), c.old), 0);
    ASSERT_TRUE(WriteFileReplacing(W(target), "second", 6));
    struct stat st;
    ASSERT_EQ(::stat(target.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, c.written);
  }
}

// A name the folder takes is written however close it comes to the longest a name may be (255
// bytes): the temporary beside it must not make the write fail. A longer name fails, named.
TEST_F(FilesTest, ReplacingWriteTakesEveryNameTheFolderTakes) {
  struct Case {
    size_t length;
    bool written;
  };
  const Case cases[] = {{200, true}, {244, true}, {245, true}, {250, true}, {255, true}, {256, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.length);
    const fs::path target = dir_ / std::string(c.length - 4, 'n').append(".lua");
    std::string error;
    EXPECT_EQ(WriteFileReplacing(W(target), "first", 5, &error), c.written) << error;
    if (!c.written) {
      EXPECT_NE(error.find("File name too long"), std::string::npos) << error;
      continue;
    }
    EXPECT_TRUE(WriteFileReplacing(W(target), "second!", 7, &error)) << error;
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(ReadWholeFile(W(target), bytes));
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "second!");
    fs::remove(target);
  }
  // No temporary is left behind.
  EXPECT_TRUE(fs::is_empty(dir_));
}

// A name from a save or the data names one file of its folder: anything that would make the
// path leave the folder, or name the folder itself, is no bare name; nor is one holding a NUL,
// which ends the path there ("enemy_room.pxm\0x" given as a script's name would read the map).
TEST(BareNames, FoldersDotsAndEmptyAreNoBareNames) {
  const struct {
    std::wstring_view name;
    bool bare;
  } cases[] = {
      {std::wstring_view(L"enemy_room.pxm\0x", 16), false},
      {std::wstring_view(L"\0", 1), false},
      {std::wstring_view(L"room\0", 5), false},
      {L"pause_room", true},        {L"Daybreak_loop", true},      {L"a..b", true},
      {L"...", true},               {L"室", true},                 {L"", false},
      {L".", false},                {L"..", false},                {L"./pause_room", false},
      {L"../map/pause_room", false}, {L"..\\map\\pause_room", false}, {L"/etc/passwd", false},
      {L"../../../../etc/passwd", false}, {L"map/", false},          {L"\\server", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(win32::IsBareName(c.name), c.bare) << win32::WideToUtf8(std::wstring(c.name));
  }
}

TEST_F(FilesTest, ListDirectoryIsSortedAndFiltered) {
  for (const char* n : {"b.so", "a.so", "c.txt"}) std::ofstream(dir_ / n) << "x";
  fs::create_directories(dir_ / "d.so");
  EXPECT_EQ(ListDirectory(W(dir_), L"*.so", false), (std::vector<std::wstring>{L"a.so", L"b.so"}));
  EXPECT_EQ(ListDirectory(W(dir_), L"*", true), (std::vector<std::wstring>{L"d.so"}));
}

TEST_F(FilesTest, KnownFoldersFollowXdgAndFallBackToHome) {
  ::setenv("HOME", dir_.c_str(), 1);
  ::setenv("XDG_CONFIG_HOME", (dir_ / "config").c_str(), 1);
  ::unsetenv("XDG_PICTURES_DIR");
  EXPECT_EQ(KnownFolderPath(KnownFolder::Pictures), W(dir_));
  fs::create_directories(dir_ / "config");
  fs::create_directories(dir_ / "Bilder");
  std::ofstream(dir_ / "config" / "user-dirs.dirs") << "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n";
  EXPECT_EQ(KnownFolderPath(KnownFolder::Pictures), W(dir_ / "Bilder"));
  EXPECT_EQ(KnownFolderPath(KnownFolder::Desktop), W(dir_));
  EXPECT_FALSE(UserName().empty());
}

// The flags of the mapping that holds `address`, from /proc/self/smaps ("" when none does).
std::string MappingFlagsAt(uintptr_t address) {
  std::ifstream smaps("/proc/self/smaps");
  std::string line;
  bool inside = false;
  while (std::getline(smaps, line)) {
    unsigned long begin = 0, end = 0;
    if (std::sscanf(line.c_str(), "%lx-%lx ", &begin, &end) == 2 && line.find(':') > line.find(' ')) {
      inside = address >= begin && address < end;
    } else if (inside && line.rfind("VmFlags:", 0) == 0) {
      return line.substr(8) + " ";
    }
  }
  return "";
}

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kAddressSanitizer = true;  // g++
#elif defined(__has_feature)
constexpr bool kAddressSanitizer = __has_feature(address_sanitizer);  // clang
#else
constexpr bool kAddressSanitizer = false;
#endif

// Blocks allocated after the reserve lie in memory marked for large pages and hold what is written.
TEST(Heap, BlocksAfterTheLargePageReserveAreCutFromIt) {
  std::ifstream modes("/sys/kernel/mm/transparent_hugepage/enabled");
  std::string text((std::istreambuf_iterator<char>(modes)), {});
  if (text.empty() || text.find("[never]") != std::string::npos)
    GTEST_SKIP() << "the system offers no transparent huge pages";
  if (kAddressSanitizer) GTEST_SKIP() << "the address sanitizer's allocator stands in for the C library's heap";
  KeepHeapForReuse();
  ReserveLargePageHeap(size_t(24) << 20);
  // Blocks of the sizes a start-up makes: a 1280 x 720 texture, a shader compiler's pool.
  for (size_t size : {size_t(3686400), size_t(6) << 20}) {
    auto* block = static_cast<uint8_t*>(std::malloc(size));
    ASSERT_NE(block, nullptr);
    std::memset(block, 0x5A, size);
    // The reserve is marked from its first 2 MB boundary on, so look at the block's first one.
    constexpr uintptr_t kLargePage = uintptr_t(2) << 20;
    const uintptr_t boundary = (reinterpret_cast<uintptr_t>(block) + kLargePage - 1) & ~(kLargePage - 1);
    ASSERT_LT(boundary, reinterpret_cast<uintptr_t>(block) + size);
    EXPECT_NE(MappingFlagsAt(boundary).find(" hg "), std::string::npos) << size;
    EXPECT_EQ(block[0], 0x5A);
    EXPECT_EQ(block[size - 1], 0x5A);
    std::free(block);
  }
}

// Background work runs at the lowest ordinary priority (nice 19); the thread that started it keeps
// its own.
TEST(Process, ALoweredThreadLeavesTheOthersTheirPriority) {
  const int mine = getpriority(PRIO_PROCESS, static_cast<id_t>(gettid()));
  int lowered = 0;
  std::thread([&lowered] {
    LowerThisThreadPriority();
    lowered = getpriority(PRIO_PROCESS, static_cast<id_t>(gettid()));
  }).join();
  EXPECT_EQ(lowered, 19);
  EXPECT_EQ(getpriority(PRIO_PROCESS, static_cast<id_t>(gettid())), mine);
}
