// The calendar view, the diary and the work timer of the main window, on a fixed date.
#include <algorithm>
#include <cstdio>
#include <memory>

#include "platform/mfc/user_input.h"
#include "tests/editor/main_window_fixture.h"

namespace {

using namespace shell_test;

// The consequence the box of a failed read of the marks and the count gives.
constexpr wchar_t kMarksUnread[] = L"日历上的日记标记和已制作天数没有读出";

// The darkest red value inside a day's number (the cell rectangle's glyph part).
int DarkestRed(CMainEditor& main, const DayCell& cell) {
  const std::vector<uint8_t> frame = main.renderer.ReadFramePixels();
  const uint32_t width = main.renderer.targetWidth;
  int darkest = 255;
  for (int y = int(cell.rect.top) - 10; y < int(cell.rect.bottom) + 6; ++y)
    for (int x = int(cell.rect.left) + 2; x < int(cell.rect.right) - 17; ++x)
      darkest = std::min<int>(darkest, PixelAt(frame, width, x, y)[0]);
  return darkest;
}

TEST(CalendarDates, MonthLengthsAndWeekdays) {
  struct { int year, month, days; } lengths[] = {
      {2024, 2, 29}, {2000, 2, 29}, {2023, 2, 28}, {2100, 2, 28}, {2024, 1, 31}, {2024, 4, 30}, {2024, 12, 31}};
  for (const auto& c : lengths) EXPECT_EQ(DaysInMonth(c.year, c.month), c.days) << c.year << "-" << c.month;
  // 0 Monday … 6 Sunday.
  struct { int year, month, day, weekday; } days[] = {
      {2024, 1, 1, 0}, {2024, 9, 1, 6}, {2024, 3, 5, 1}, {2024, 8, 1, 3}, {2000, 1, 1, 5}, {2100, 3, 1, 0}};
  for (const auto& c : days)
    EXPECT_EQ(Weekday(c.year, c.month, c.day), c.weekday) << c.year << "-" << c.month << "-" << c.day;
  EXPECT_EQ(DiaryKey(2024, 3, 5), L"2024-3-5");
}

TEST_F(MainWindowTest, DayCellsSitInTheirWeekdayColumns) {
  auto main = Start();
  ASSERT_NE(main->calendarFont, nullptr);
  EXPECT_EQ(main->shownYear, 2024);
  ASSERT_EQ(main->dayCells.size(), 366u);
  // Left: panel x + 10 + 42 × weekday − 2; top: panel y + 116 + 28 × week row + 10.
  struct { int month, day; float left, top; } cells[] = {
      {1, 1, 18, 136},     // Monday, first panel
      {9, 1, 270, 756},    // Sunday, row 2 column 0
      {9, 2, 18, 784},     // the next Monday, one line lower
      {8, 1, 1074, 446},   // Thursday, row 1 column 3
      {3, 5, 680, 164},    // Tuesday of the second week, row 0 column 2
  };
  for (const auto& c : cells) {
    SCOPED_TRACE(testing::Message() << c.month << "-" << c.day);
    const DayCell* cell = Cell(*main, c.month, c.day);
    ASSERT_NE(cell, nullptr);
    EXPECT_FLOAT_EQ(cell->rect.left, c.left);
    EXPECT_FLOAT_EQ(cell->rect.top, c.top);
    EXPECT_FALSE(cell->diaryMark);
  }
  EXPECT_FLOAT_EQ(Cell(*main, 9, 2)->rect.top - Cell(*main, 9, 1)->rect.top, 28.0f);
  // Cells follow the drawing order: month by month, day by day.
  EXPECT_EQ(main->dayCells.front().month, 1);
  EXPECT_EQ(main->dayCells[31].month, 2);
  EXPECT_EQ(main->dayCells[31].day, 1);
  EXPECT_EQ(main->dayCells.back().day, 31);

  struct { int year; int february; size_t all; } years[] = {{2000, 29, 366}, {2023, 28, 365}, {2100, 28, 365}, {2024, 29, 366}};
  for (const auto& y : years) {
    main->ShowYear(y.year);
    EXPECT_EQ(main->dayCells.size(), y.all) << y.year;
    EXPECT_EQ(std::count_if(main->dayCells.begin(), main->dayCells.end(), [](const DayCell& c) { return c.month == 2; }),
              y.february) << y.year;
  }
}

TEST_F(MainWindowTest, WithoutTheCalendarFontOnlyMarksAndFramesAreDrawn) {
  const fs::path fonts = WorkFolder::root / "data" / "font";
  const fs::path away = WorkFolder::root / "data" / "font_away";
  fs::rename(fonts, away);
  auto main = Start();
  fs::rename(away, fonts);
  EXPECT_EQ(main->calendarFont, nullptr);
  EXPECT_TRUE(main->dayCells.empty());
  // No day cell, so a double-click where 1 January would be opens nothing.
  mfc::SendMouse(*main, WM_LBUTTONDBLCLK, CPoint(18, 136));
  EXPECT_TRUE(responder.failures.empty());
  const std::vector<uint8_t> frame = main->renderer.ReadFramePixels();
  const uint32_t width = main->renderer.targetWidth;
  int line = 255;  // the first panel's left frame line at x 10 (rasterised to one side of it)
  for (int x = 8; x <= 12; ++x) line = std::min<int>(line, PixelAt(frame, width, x, 100)[0]);
  EXPECT_EQ(line, 0);
  EXPECT_EQ(PixelAt(frame, width, 20, 20)[0], 192);   // where its title would be
}

TEST_F(MainWindowTest, TodayIsBlackAndLaterDaysAreGrey) {
  auto main = Start();
  main->DrawCalendar();
  EXPECT_LE(DarkestRed(*main, *Cell(*main, 3, 5)), 40);   // today
  const int tomorrow = DarkestRed(*main, *Cell(*main, 3, 6));
  EXPECT_GE(tomorrow, 0x80 - 12);
  EXPECT_LE(tomorrow, 0x80 + 12);
  EXPECT_LE(DarkestRed(*main, *Cell(*main, 3, 4)), 40);   // yesterday
  main->ShowYear(2025);
  const int later = DarkestRed(*main, *Cell(*main, 1, 1));
  EXPECT_GE(later, 0x80 - 12);
  EXPECT_LE(later, 0x80 + 12);
  main->ShowYear(2023);
  EXPECT_LE(DarkestRed(*main, *Cell(*main, 12, 31)), 40);
}

TEST_F(MainWindowTest, ADoubleClickOpensTheDayUnderItsCellsLeftAndTopEdges) {
  auto main = Start();
  const DayCell cell = *Cell(*main, 3, 5);
  const int left = int(cell.rect.left), top = int(cell.rect.top);
  const int right = int(cell.rect.right), bottom = int(cell.rect.bottom);
  ASSERT_EQ(float(right), cell.rect.right);    // whole pixels, so the edges are exact
  ASSERT_EQ(float(bottom), cell.rect.bottom);
  struct { const char* name; CPoint point; bool opens; } clicks[] = {
      {"top-left corner", CPoint(left, top), true},
      {"inside the far corner", CPoint(right - 1, bottom - 1), true},
      {"right edge", CPoint(right, top), false},
      {"bottom edge", CPoint(left, bottom), false},
      {"left of the left edge", CPoint(left - 1, top), false},
  };
  for (const auto& c : clicks) {
    SCOPED_TRACE(c.name);
    int opened = 0;
    if (c.opens) {
      responder.ScriptDialog(kDiaryDialogId, [&](CDialog& d) {
        auto& diary = static_cast<CDiary&>(d);
        EXPECT_EQ(diary.year, 2024);
        EXPECT_EQ(diary.month, 3);
        EXPECT_EQ(diary.day, 5);
        ++opened;
        mfc::SendKey(d, VK_ESCAPE);
      });
    }
    mfc::SendMouse(*main, WM_LBUTTONDBLCLK, c.point);
    EXPECT_EQ(opened, c.opens ? 1 : 0);
  }
  EXPECT_TRUE(responder.failures.empty());
}

// On a 1024 x 700 screen the window is smaller than the calendar's 1251 x 942 pixels: its scroll
// bars reach the calendar's far corner (scrolled by the calendar's size less the client's), where
// a double-click on 31 December opens that day's diary.
TEST_F(MainWindowTest, OnASmallScreenTheCalendarScrollsToDecemberAndItsDiary) {
  mfc::SetWorkAreaForTest(CRect(0, 0, 1024, 700));
  struct Restore {
    ~Restore() { mfc::SetWorkAreaForTest(kTestWorkArea); }
  } restore;
  auto main = Start();
  CRect client;
  main->GetClientRect(&client);
  ASSERT_LT(client.Height(), 942);
  ASSERT_LT(client.Width(), 1251);
  for (int i = 0; i < 10; ++i) {
    mfc::UserScroll(*main, SB_VERT, SB_PAGEDOWN);
    mfc::UserScroll(*main, SB_HORZ, SB_PAGEDOWN);
  }
  mfc::ProcessEvents();
  main->GetClientRect(&client);
  EXPECT_EQ(main->calendarScrollX, 1251 - client.Width());
  EXPECT_EQ(main->calendarScrollY, 942 - client.Height());
  const DayCell* cell = Cell(*main, 12, 31);
  ASSERT_NE(cell, nullptr);
  const CPoint point(int(cell->rect.left + cell->rect.right) / 2 - main->calendarScrollX,
                     int(cell->rect.top + cell->rect.bottom) / 2 - main->calendarScrollY);
  ASSERT_TRUE(client.PtInRect(point)) << point.x << "," << point.y;
  int opened = 0;
  responder.ScriptDialog(kDiaryDialogId, [&](CDialog& d) {
    auto& diary = static_cast<CDiary&>(d);
    EXPECT_EQ(diary.month, 12);
    EXPECT_EQ(diary.day, 31);
    ++opened;
    mfc::SendKey(d, VK_ESCAPE);
  });
  mfc::input::DoubleClick(*main, point);
  EXPECT_EQ(opened, 1);
  // Scrolled back to the origin the calendar's first day is where it was.
  for (int i = 0; i < 10; ++i) {
    mfc::UserScroll(*main, SB_VERT, SB_PAGEUP);
    mfc::UserScroll(*main, SB_HORZ, SB_PAGEUP);
  }
  EXPECT_EQ(main->calendarScrollX, 0);
  EXPECT_EQ(main->calendarScrollY, 0);
}

TEST_F(MainWindowTest, TheDiaryStoresDeletesAndKeepsUnsavedWorkWhenTheWriteFails) {
  auto main = Start();
  ScriptNew(L"日记", L"", repoPath);
  main->SendMessage(WM_COMMAND, kCmdNewRepository);
  const DayCell cell = *Cell(*main, 3, 5);
  bool ran = false;
  responder.ScriptDialog(kDiaryDialogId, [&](CDialog& d) {
    ran = true;
    auto& diary = static_cast<CDiary&>(d);
    EXPECT_EQ(diary.GetWindowText(), L"2024年3月5日");
    mfc::UserTypeText(diary.edit, L"晴\n天");
    EXPECT_EQ(diary.GetWindowText(), L"2024年3月5日(未保存)");
    EXPECT_TRUE(mfc::SendKey(diary, 'S', FCONTROL));
    EXPECT_EQ(diary.GetWindowText(), L"2024年3月5日");
    EXPECT_EQ(Query(repoPath, "SELECT date || '=' || diary FROM lxsys_calendar"),
              std::vector<std::string>{"2024-3-5=晴\r\n天"});
    EXPECT_TRUE(Cell(*main, 3, 5)->diaryMark);
    EXPECT_EQ(main->GetWindowText(), L"日记(已制作1天) 已工作0分钟");
    // Typing the saved text back clears the mark of unsaved work.
    mfc::UserTypeText(diary.edit, L"晴");
    EXPECT_EQ(diary.GetWindowText(), L"2024年3月5日(未保存)");
    mfc::UserTypeText(diary.edit, L"晴\n天");
    EXPECT_EQ(diary.GetWindowText(), L"2024年3月5日");

    // An empty text deletes the day's row.
    mfc::UserTypeText(diary.edit, L"");
    EXPECT_TRUE(mfc::SendKey(diary, 'S', FCONTROL));
    EXPECT_EQ(diary.GetWindowText(), L"2024年3月5日");
    EXPECT_EQ(Query(repoPath, "SELECT COUNT(*) FROM lxsys_calendar"), std::vector<std::string>{"0"});
    EXPECT_FALSE(Cell(*main, 3, 5)->diaryMark);
    EXPECT_EQ(main->GetWindowText(), L"日记(已制作0天) 已工作0分钟");

    // With the file locked by another connection nothing is stored, the failure is named, and
    // the text stays unsaved.
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(win32::WideToUtf8(repoPath).c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    mfc::UserTypeText(diary.edit, L"锁住了");
    EXPECT_TRUE(mfc::SendKey(diary, 'S', FCONTROL));
    EXPECT_EQ(diary.GetWindowText(), L"2024年3月5日(未保存)");
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    EXPECT_EQ(Query(repoPath, "SELECT COUNT(*) FROM lxsys_calendar"), std::vector<std::string>{"0"});
    // Once the lock is gone the same text saves.
    EXPECT_TRUE(mfc::SendKey(diary, 'S', FCONTROL));
    EXPECT_EQ(diary.GetWindowText(), L"2024年3月5日");
    // Escape, answered No, ends it without saving.
    mfc::UserTypeText(diary.edit, L"不存");
    boxes.QueueAnswer(win32::MsgAnswer::No);
    mfc::SendKey(diary, VK_ESCAPE);
    EXPECT_FALSE(diary.IsModalRunning());
  });
  mfc::SendMouse(*main, WM_LBUTTONDBLCLK, CPoint(int(cell.rect.left), int(cell.rect.top)));
  EXPECT_TRUE(ran);
  EXPECT_EQ(Query(repoPath, "SELECT diary FROM lxsys_calendar"), std::vector<std::string>{"锁住了"});
  EXPECT_EQ(main->GetWindowText(), L"日记(已制作1天) 已工作0分钟");
  ASSERT_EQ(boxes.Count(), 2u);
  EXPECT_EQ(boxes.Boxes()[0].text, L"写入数据库文件" + repoPath + L"失败\ndatabase is locked\n修改没有保存");
  EXPECT_EQ(boxes.Boxes()[0].caption, L"文件写入失败");
  EXPECT_EQ(boxes.Boxes()[1].text, L"2024年3月5日的日记已修改\n想要保存已修改的数据吗？");
}

// A stored diary that cannot be read when its day opens (another connection holds the file
// locked) is named and not shown as an empty day: what is typed over it is never stored over the
// stored diary, however the user saves or leaves.
TEST_F(MainWindowTest, ADiaryThatCannotBeReadIsNamedAndNeverOverwritten) {
  auto main = Start();
  ScriptNew(L"日记", L"", repoPath);
  main->SendMessage(WM_COMMAND, kCmdNewRepository);
  ASSERT_TRUE(Exec(repoPath, "INSERT INTO lxsys_calendar (date,diary) VALUES ('2024-3-5','晴')"));
  ASSERT_NE(Cell(*main, 3, 5), nullptr);
  const DayCell cell = *Cell(*main, 3, 5);
  enum class Way { kSaveThenEscape, kEscape, kCloseBox };
  struct Case {
    const char* name;
    Way way;
    bool unlockFirst;  // the lock is gone before the user leaves
  };
  const Case cases[] = {
      {"Ctrl+S then Escape", Way::kSaveThenEscape, false},
      {"Escape", Way::kEscape, false},
      {"the close box", Way::kCloseBox, false},
      {"lock gone, Ctrl+S then Escape", Way::kSaveThenEscape, true},
      {"lock gone, the close box", Way::kCloseBox, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    boxes.Clear();
    bool ran = false;
    auto locked = std::make_unique<FailingRepositoryWrites>(RepoWriteFailure::kLocked, repoPath);
    responder.ScriptDialog(kDiaryDialogId, [&](CDialog& d) {
      ran = true;
      auto& diary = static_cast<CDiary&>(d);
      EXPECT_EQ(diary.edit.GetWindowText(), L"");
      mfc::input::ClickCenter(diary.edit);
      mfc::input::TypeText(diary.edit, L"new day");
      if (c.unlockFirst) locked.reset();
      // Were a question asked, Yes would store what was typed.
      boxes.QueueAnswer(win32::MsgAnswer::Yes);
      if (c.way == Way::kSaveThenEscape) mfc::SendKey(diary, 'S', FCONTROL);
      if (c.way == Way::kCloseBox)
        mfc::input::CloseFromWindowSystem(diary);
      else
        mfc::input::TypeKey(diary.edit, VK_ESCAPE);
      if (diary.IsModalRunning()) {
        ADD_FAILURE() << "the diary is still open";
        boxes.QueueAnswer(win32::MsgAnswer::No);
        diary.EndDialog(IDCANCEL);
      }
    });
    mfc::SendMouse(*main, WM_LBUTTONDBLCLK, CPoint(int(cell.rect.left), int(cell.rect.top)));
    locked.reset();
    EXPECT_TRUE(ran);
    // Still locked when the diary ends, the marks' read names itself too.
    EXPECT_EQ(boxes.Count(), c.unlockFirst ? 1u : 2u);
    if (boxes.Count() >= 1u) {
      EXPECT_EQ(boxes.Boxes()[0].text, L"读取数据库文件" + repoPath + L"失败\ndatabase is locked\n这一天的日记不能修改");
      EXPECT_EQ(boxes.Boxes()[0].caption, L"文件读取失败");
    }
    if (boxes.Count() >= 2u) {
      EXPECT_EQ(boxes.Boxes()[1].text, L"读取数据库文件" + repoPath + L"失败\ndatabase is locked\n" + kMarksUnread);
    }
    EXPECT_EQ(Query(repoPath, "SELECT date || '=' || diary FROM lxsys_calendar"),
              std::vector<std::string>{"2024-3-5=晴"});
  }
  EXPECT_TRUE(responder.failures.empty());
}

// Text typed and not saved is never thrown away without the user's answer: Escape and the close
// box ask, naming the day. Yes stores it and ends the diary, No ends it without storing, Cancel
// keeps the diary with its text; a Yes whose write fails names the failure and keeps it too.
TEST_F(MainWindowTest, LeavingTheDiaryWithUnsavedTextAsksFirst) {
  auto main = Start();
  ScriptNew(L"日记", L"", repoPath);
  main->SendMessage(WM_COMMAND, kCmdNewRepository);
  ASSERT_TRUE(main->WriteRepositoryValue(RepoTable::Calendar, RepoColumn::Date, L"2024-3-5", RepoColumn::Diary, L"旧"));
  const DayCell cell = *Cell(*main, 3, 5);
  enum class Way { kEscape, kCloseBox };
  struct Case {
    const char* name;
    Way way;
    win32::MsgAnswer answer;
    bool failing;     // the write fails (the disk is full)
    bool ends;        // the diary ends
    const char* stored;
  };
  const Case cases[] = {
      {"Escape, Yes", Way::kEscape, win32::MsgAnswer::Yes, false, true, "旧x"},
      {"Escape, No", Way::kEscape, win32::MsgAnswer::No, false, true, "旧"},
      {"Escape, Cancel", Way::kEscape, win32::MsgAnswer::Cancel, false, false, "旧"},
      {"close box, Yes", Way::kCloseBox, win32::MsgAnswer::Yes, false, true, "旧x"},
      {"close box, No", Way::kCloseBox, win32::MsgAnswer::No, false, true, "旧"},
      {"close box, Cancel", Way::kCloseBox, win32::MsgAnswer::Cancel, false, false, "旧"},
      {"Escape, Yes, the write fails", Way::kEscape, win32::MsgAnswer::Yes, true, false, "旧"},
      {"close box, Yes, the write fails", Way::kCloseBox, win32::MsgAnswer::Yes, true, false, "旧"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(main->WriteRepositoryValue(RepoTable::Calendar, RepoColumn::Date, L"2024-3-5", RepoColumn::Diary, L"旧"));
    boxes.Clear();
    bool endedAtOnce = false, stillRunning = false;
    std::wstring captionAfter, textAfter;
    responder.ScriptDialog(kDiaryDialogId, [&](CDialog& d) {
      auto& diary = static_cast<CDiary&>(d);
      mfc::input::ClickCenter(diary.edit);
      mfc::input::TypeKey(diary.edit, VK_END, FCONTROL);
      mfc::input::TypeText(diary.edit, L"x");
      ASSERT_EQ(diary.GetWindowText(), L"2024年3月5日(未保存)");
      boxes.QueueAnswer(c.answer);
      {
        std::unique_ptr<FailingRepositoryWrites> failing;
        if (c.failing) failing = std::make_unique<FailingRepositoryWrites>(RepoWriteFailure::kFullDisk, repoPath);
        if (c.way == Way::kEscape)
          mfc::input::TypeKey(diary.edit, VK_ESCAPE);
        else
          mfc::input::CloseFromWindowSystem(diary);
      }
      endedAtOnce = !diary.IsModalRunning();
      stillRunning = diary.IsModalRunning();
      captionAfter = diary.GetWindowText();
      textAfter = diary.edit.GetWindowText();
      if (stillRunning) {
        // Nothing was lost: the text is there to save or to give up by a later answer.
        boxes.QueueAnswer(win32::MsgAnswer::No);
        mfc::input::TypeKey(diary.edit, VK_ESCAPE);
      }
    });
    mfc::SendMouse(*main, WM_LBUTTONDBLCLK, CPoint(int(cell.rect.left), int(cell.rect.top)));
    EXPECT_EQ(endedAtOnce, c.ends);
    if (!c.ends) {
      EXPECT_EQ(captionAfter, L"2024年3月5日(未保存)");
      EXPECT_EQ(textAfter, L"旧x");
    }
    ASSERT_GE(boxes.Count(), 1u);
    EXPECT_EQ(boxes.Boxes()[0].text, L"2024年3月5日的日记已修改\n想要保存已修改的数据吗？");
    EXPECT_EQ(boxes.Boxes()[0].caption, L"修改的数据即将丢失");
    if (c.failing) {
      ASSERT_GE(boxes.Count(), 2u);
      EXPECT_EQ(boxes.Boxes()[1].text,
                L"写入数据库文件" + repoPath + L"失败\ndisk I/O error (File too large)\n修改没有保存");
    }
    EXPECT_EQ(Query(repoPath, "SELECT diary FROM lxsys_calendar WHERE date = '2024-3-5'"),
              std::vector<std::string>{c.stored});
    EXPECT_TRUE(responder.failures.empty());
  }
  // Nothing typed, nothing asked.
  boxes.Clear();
  responder.ScriptDialog(kDiaryDialogId, [&](CDialog& d) {
    mfc::input::TypeKey(static_cast<CDiary&>(d).edit, VK_ESCAPE);
    EXPECT_FALSE(d.IsModalRunning());
  });
  mfc::SendMouse(*main, WM_LBUTTONDBLCLK, CPoint(int(cell.rect.left), int(cell.rect.top)));
  EXPECT_EQ(boxes.Count(), 0u);
}

TEST_F(MainWindowTest, WithoutRepositoryTheDiaryOpensEmptyAndSavesNothing) {
  auto main = Start();
  responder.ScriptDialog(kDiaryDialogId, [&](CDialog& d) {
    auto& diary = static_cast<CDiary&>(d);
    EXPECT_EQ(diary.edit.GetWindowText(), L"");
    mfc::UserTypeText(diary.edit, L"无处可存");
    mfc::SendKey(diary, 'S', FCONTROL);
    EXPECT_EQ(diary.GetWindowText(), L"2024年3月5日(未保存)");
    boxes.QueueAnswer(win32::MsgAnswer::No);
    mfc::SendKey(diary, VK_ESCAPE);
  });
  const DayCell cell = *Cell(*main, 3, 5);
  mfc::SendMouse(*main, WM_LBUTTONDBLCLK, CPoint(int(cell.rect.left), int(cell.rect.top)));
  EXPECT_EQ(MarkedCells(*main), 0);
  EXPECT_EQ(main->GetWindowText(), L"(已制作0天) 已工作0分钟");
  EXPECT_TRUE(responder.failures.empty());
}

TEST_F(MainWindowTest, OpeningARepositoryWithThreeDiaryRowsRightAfterStart) {
  RepositoryDatabase made;
  made.repositoryPath = repoPath;
  ASSERT_TRUE(made.CreateRepositoryTables(L"三日", L"某"));
  ASSERT_TRUE(Exec(repoPath, "INSERT INTO lxsys_calendar VALUES ('2024-1-1','a'),('2024-3-5','b'),('2024-12-31','c')"));
  auto main = Start();
  responder.ScriptFileDialog(repoPath);
  main->SendMessage(WM_COMMAND, kCmdOpenRepository);
  EXPECT_EQ(main->GetWindowText(), L"三日(已制作3天) 已工作0分钟");
  EXPECT_EQ(MarkedCells(*main), 3);
  EXPECT_TRUE(Cell(*main, 12, 31)->diaryMark);
  EXPECT_EQ(ReadIniString(iniPath, L"LUMADEX", L"LastOpenFile"), repoPath);
  // A cancelled picker changes nothing.
  responder.ScriptFileDialog(std::nullopt);
  main->SendMessage(WM_COMMAND, kCmdOpenRepository);
  EXPECT_EQ(main->repositoryPath, repoPath);
}

// Marks and the count of diary days that cannot be read (another connection holds the file
// locked) are named once, and the caption says the count is not known rather than 0; no day keeps
// a mark of the repository shown before. Once the file can be read the next caption shows the count.
TEST_F(MainWindowTest, DiaryMarksAndTheirCountThatCannotBeReadAreNamed) {
  ASSERT_TRUE(CreateRepository(repoPath, L"三日"));
  ASSERT_TRUE(Exec(repoPath, "INSERT INTO lxsys_calendar VALUES ('2024-1-1','a'),('2024-3-5','b'),('2024-12-31','c')"));
  const std::wstring before = TempPath("marks_before.db");
  std::remove(win32::WideToUtf8(before).c_str());
  ASSERT_TRUE(CreateRepository(before, L"先前"));
  ASSERT_TRUE(Exec(before, "INSERT INTO lxsys_calendar VALUES ('2024-6-15','x'),('2024-12-31','y')"));
  auto main = Start();
  responder.ScriptFileDialog(before);
  EXPECT_TRUE(mfc::input::ChooseMenuBarItem(*main, kCmdOpenRepository));
  ASSERT_EQ(MarkedCells(*main), 2);
  boxes.Clear();
  {
    FailingRepositoryWrites locked(RepoWriteFailure::kLocked, repoPath);
    responder.ScriptFileDialog(repoPath);
    EXPECT_TRUE(mfc::input::ChooseMenuBarItem(*main, kCmdOpenRepository));
    EXPECT_EQ(main->repositoryPath, repoPath);
    const std::wstring named = L"读取数据库文件" + repoPath + L"失败\ndatabase is locked\n" + kMarksUnread;
    const auto shown = boxes.Boxes();
    EXPECT_EQ(std::count_if(shown.begin(), shown.end(), [&](const auto& box) { return box.text == named; }), 1);
    EXPECT_NE(main->GetWindowText().find(L"(已制作天数无法读取)"), std::wstring::npos)
        << win32::WideToUtf8(main->GetWindowText());
    EXPECT_EQ(MarkedCells(*main), 0);
  }
  ASSERT_TRUE(mfc::FireTimer(*main, kWorkTimerId));  // stores the first rest time
  ASSERT_TRUE(mfc::FireTimer(*main, kWorkTimerId));  // shows the minutes worked
  EXPECT_NE(main->GetWindowText().find(L"(已制作3天)"), std::wstring::npos) << win32::WideToUtf8(main->GetWindowText());
  EXPECT_TRUE(responder.failures.empty());
}

TEST_F(MainWindowTest, WorkTimerRemindsOnceAt40MinutesAndRestartsOnANewDate) {
  // A file made without the rest table: the first tick makes it.
  ASSERT_TRUE(CreateRepository(repoPath, L"工"));
  ASSERT_TRUE(Exec(repoPath, "DROP TABLE lxsys_sportbody"));
  auto main = Start();
  main->OpenRepository(repoPath);
  EXPECT_FALSE(main->TableExists(RepoTable::SportBody));
  const int64_t t0 = clock.now;
  ASSERT_TRUE(mfc::FireTimer(*main, kWorkTimerId));
  EXPECT_TRUE(main->TableExists(RepoTable::SportBody));
  EXPECT_EQ(Query(repoPath, "SELECT lastsport FROM lxsys_sportbody"), std::vector<std::string>{std::to_string(t0)});
  EXPECT_EQ(main->GetWindowText(), L"工(已制作0天) 已工作0分钟");

  struct Tick { int64_t at; const wchar_t* caption; size_t boxes; };
  const Tick ticks[] = {
      {t0 + 59, L"工(已制作0天) 已工作0分钟", 0},
      {t0 + 60, L"工(已制作0天) 已工作1分钟", 0},
      {t0 + 2399, L"工(已制作0天) 已工作39分钟", 0},
      {t0 + 2400, L"工(已制作0天) 已工作40分钟", 1},   // the reminder; the rest starts when it closes
      {t0 + 2401, L"工(已制作0天) 已工作0分钟", 1},
      {t0 + 2400 + 2399, L"工(已制作0天) 已工作39分钟", 1},
  };
  for (const Tick& tick : ticks) {
    clock.now = tick.at;
    ASSERT_TRUE(mfc::FireTimer(*main, kWorkTimerId));
    EXPECT_EQ(main->GetWindowText(), tick.caption) << tick.at - t0;
    EXPECT_EQ(boxes.Count(), tick.boxes) << tick.at - t0;
  }
  ASSERT_EQ(boxes.Count(), 1u);
  EXPECT_EQ(boxes.Boxes()[0].text, L"已经工作了40分钟，该休息一下了！");
  EXPECT_EQ(boxes.Boxes()[0].caption, L"运动或休息");
  EXPECT_EQ(boxes.Boxes()[0].icon, win32::MsgIcon::Information);
  EXPECT_EQ(Query(repoPath, "SELECT lastsport FROM lxsys_sportbody"), std::vector<std::string>{std::to_string(t0 + 2400)});

  // While the reminder is shown, ticks do nothing.
  main->reminderOpen = true;
  clock.now = t0 + 9000;
  mfc::FireTimer(*main, kWorkTimerId);
  EXPECT_EQ(boxes.Count(), 1u);
  main->reminderOpen = false;

  // The first tick of a new local date starts the count again, without a reminder.
  clock.now = UtcSeconds(2024, 3, 6);
  mfc::FireTimer(*main, kWorkTimerId);
  EXPECT_EQ(Query(repoPath, "SELECT lastsport FROM lxsys_sportbody"), std::vector<std::string>{std::to_string(clock.now)});
  clock.now += 60;
  mfc::FireTimer(*main, kWorkTimerId);
  EXPECT_EQ(main->GetWindowText(), L"工(已制作0天) 已工作1分钟");
  // Also when the last rest lies exactly one year back (the same day of the year, 63 in both).
  clock.now = UtcSeconds(2025, 3, 5, 12);
  ASSERT_TRUE(Exec(repoPath, "UPDATE lxsys_sportbody SET lastsport = " + std::to_string(clock.now)));
  clock.now = UtcSeconds(2026, 3, 5, 12);
  EXPECT_EQ(editor_clock::ToLocalDate(UtcSeconds(2025, 3, 5, 12)).yearDay, editor_clock::Today().yearDay);
  mfc::FireTimer(*main, kWorkTimerId);
  clock.now += 120;
  mfc::FireTimer(*main, kWorkTimerId);
  EXPECT_EQ(main->GetWindowText(), L"工(已制作0天) 已工作2分钟");
  EXPECT_EQ(boxes.Count(), 1u);
  EXPECT_EQ(Query(repoPath, "SELECT COUNT(*) FROM lxsys_sportbody"), std::vector<std::string>{"1"});
  // A last rest stored ten minutes ahead of now, the same day (the clock set back): no minute
  // worked yet, never a negative count, and no reminder.
  ASSERT_TRUE(Exec(repoPath, "UPDATE lxsys_sportbody SET lastsport = " + std::to_string(clock.now + 600)));
  mfc::FireTimer(*main, kWorkTimerId);
  EXPECT_EQ(main->GetWindowText(), L"工(已制作0天) 已工作0分钟");
  EXPECT_EQ(boxes.Count(), 1u);
}

}  // namespace
