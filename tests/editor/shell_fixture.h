// Shared by the shell's tests: each test program works in a fresh temporary folder whose
// "./data/" links the test data's fonts and shaders (so pictures copied into "./data/png/" never
// meet another program's), the clock fixed by the test, and a few SQLite helpers.
#pragma once

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "editor/shell/editor_clock.h"
#include "platform/win32/text.h"
#include "tests/editor/editor_fixture.h"

namespace shell_test {

namespace fs = std::filesystem;

class WorkFolder : public ::testing::Environment {
 public:
  void SetUp() override {
    // The fixed dates are UTC dates; the local calendar must agree however the program is run.
    setenv("TZ", "UTC", 1);
    tzset();
    const fs::path data = fs::current_path() / "data";
    std::string pattern = (fs::temp_directory_path() / "lumadex_shell_XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    root = pattern;
    fs::create_directories(root / "data");
    fs::create_directory_symlink(data / "font", root / "data" / "font");
    fs::create_directory_symlink(data / "shader", root / "data" / "shader");
    previous = fs::current_path();
    fs::current_path(root);
  }
  void TearDown() override {
    fs::current_path(previous);
    std::error_code ignored;
    fs::remove_all(root, ignored);
  }
  static inline fs::path root, previous;
};

inline ::testing::Environment* const kWorkFolder = ::testing::AddGlobalTestEnvironment(new WorkFolder);

// Seconds of a UTC date and time (the tests run with TZ=UTC, so it is also the local date).
inline int64_t UtcSeconds(int year, int month, int day, int hour = 0, int minute = 0, int second = 0) {
  // Days from the civil date (proleptic Gregorian).
  const int y = month <= 2 ? year - 1 : year;
  const int era = (y >= 0 ? y : y - 399) / 400;
  const int yoe = y - era * 400;
  const int doy = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
  const int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  const int64_t days = int64_t(era) * 146097 + doe - 719468;
  return days * 86400 + hour * 3600 + minute * 60 + second;
}

// A clock the test steps.
class FakeClock {
 public:
  explicit FakeClock(int64_t start) : now(start) {
    editor_clock::SetForTest([this] { return now; });
  }
  ~FakeClock() { editor_clock::SetForTest(nullptr); }
  int64_t now;
};

inline std::wstring TempPath(const std::string& name) {
  return win32::Utf8ToWide((WorkFolder::root / name).string());
}

// Runs a statement on its own connection; the first column of every row, as text.
inline std::vector<std::string> Query(const std::wstring& path, const std::string& sql) {
  std::vector<std::string> rows;
  sqlite3* db = nullptr;
  if (sqlite3_open(win32::WideToUtf8(path).c_str(), &db) != SQLITE_OK) {
    sqlite3_close(db);
    return rows;
  }
  sqlite3_stmt* stmt = nullptr;
  if (sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr) == SQLITE_OK) {
    while (sqlite3_step(stmt) == SQLITE_ROW) {
      const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
      rows.push_back(text ? text : "<null>");
    }
  }
  sqlite3_finalize(stmt);
  sqlite3_close(db);
  return rows;
}

inline bool Exec(const std::wstring& path, const std::string& sql) {
  sqlite3* db = nullptr;
  bool ok = sqlite3_open(win32::WideToUtf8(path).c_str(), &db) == SQLITE_OK &&
            sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
  sqlite3_close(db);
  return ok;
}

// A repository whose writes fail while this lives, in ways that hold for root too: a full disk
// (a file-size limit of 0 bytes, the signal it raises ignored: SQLite's journal cannot be
// written) or a lock another connection holds. Reads still work.
enum class RepoWriteFailure { kFullDisk, kLocked };

class FailingRepositoryWrites {
 public:
  FailingRepositoryWrites(RepoWriteFailure kind, const std::wstring& path) : kind_(kind) {
    if (kind == RepoWriteFailure::kFullDisk) {
      oldSignal_ = std::signal(SIGXFSZ, SIG_IGN);
      getrlimit(RLIMIT_FSIZE, &oldLimit_);
      rlimit none = oldLimit_;
      none.rlim_cur = 0;
      EXPECT_EQ(setrlimit(RLIMIT_FSIZE, &none), 0);
    } else {
      EXPECT_EQ(sqlite3_open(win32::WideToUtf8(path).c_str(), &other_), SQLITE_OK);
      EXPECT_EQ(sqlite3_exec(other_, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    }
  }
  ~FailingRepositoryWrites() {
    if (kind_ == RepoWriteFailure::kFullDisk) {
      setrlimit(RLIMIT_FSIZE, &oldLimit_);
      std::signal(SIGXFSZ, oldSignal_);
    } else {
      sqlite3_exec(other_, "ROLLBACK", nullptr, nullptr, nullptr);
      sqlite3_close(other_);
    }
  }
  FailingRepositoryWrites(const FailingRepositoryWrites&) = delete;
  FailingRepositoryWrites& operator=(const FailingRepositoryWrites&) = delete;

  // The reason the repository's box gives: SQLite's, and the system's for a failed file write.
  std::wstring Reason() const {
    return kind_ == RepoWriteFailure::kFullDisk ? L"disk I/O error (File too large)" : L"database is locked";
  }
  static const char* Name(RepoWriteFailure kind) {
    return kind == RepoWriteFailure::kFullDisk ? "full disk" : "locked by another connection";
  }

 private:
  RepoWriteFailure kind_;
  rlimit oldLimit_{};
  void (*oldSignal_)(int) = SIG_DFL;
  sqlite3* other_ = nullptr;
};

inline constexpr RepoWriteFailure kRepoWriteFailures[] = {RepoWriteFailure::kFullDisk, RepoWriteFailure::kLocked};

// The box of a failed repository write, as the user reads it.
inline std::wstring RepositoryWriteBox(const std::wstring& path, const std::wstring& reason) {
  return L"写入数据库文件" + path + L"失败\n" + reason + L"\n修改没有保存";
}

inline std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace shell_test
