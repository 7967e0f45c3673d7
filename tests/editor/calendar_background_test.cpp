// The calendar background: choosing, previewing, storing and copying the picture, the live opacity.
#include <functional>
#include <memory>
#include <optional>

#include "editor/shell/calendar_background.h"
#include "platform/image/image.h"
#include "platform/mfc/user_input.h"
#include "tests/editor/main_window_fixture.h"

namespace {

using namespace shell_test;
using Rgb = std::array<int, 3>;

std::string WritePicture(const std::string& relative, Rgb colour) {
  image::DecodedImage picture;
  picture.width = 8;
  picture.height = 6;
  picture.pixels.resize(size_t(picture.width) * picture.height * 4);
  for (size_t i = 0; i < picture.pixels.size(); i += 4) {
    picture.pixels[i] = uint8_t(colour[0]);
    picture.pixels[i + 1] = uint8_t(colour[1]);
    picture.pixels[i + 2] = uint8_t(colour[2]);
    picture.pixels[i + 3] = 255;
  }
  std::vector<uint8_t> webp;
  EXPECT_TRUE(image::EncodeWebpLossless(picture, &webp));
  const fs::path path = WorkFolder::root / relative;
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(webp.data()), long(webp.size()));
  return path.string();
}

class CalendarBackground : public MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    fs::remove_all(WorkFolder::root / "data" / "png");
    red = win32::Utf8ToWide(WritePicture("pictures/red.webp", {255, 0, 0}));
    blue = win32::Utf8ToWide(WritePicture("pictures/blue.webp", {0, 0, 255}));
    greenNamedRed = win32::Utf8ToWide(WritePicture("other/red.webp", {0, 255, 0}));
    main = Start();
    ScriptNew(L"背景", L"", repoPath);
    main->SendMessage(WM_COMMAND, kCmdNewRepository);
  }

  // A pixel between the month panels (the frames start at 10, 10): background only.
  Rgb Corner() {
    const std::vector<uint8_t> frame = main->renderer.ReadFramePixels();
    const auto p = PixelAt(frame, main->renderer.targetWidth, 5, 5);
    return {p[0], p[1], p[2]};
  }
  std::wstring Option(const wchar_t* field) {
    return main->ReadRepositoryValue(RepoTable::Option, RepoColumn::Field, field, RepoColumn::Value);
  }
  // Runs command 40026 with the script.
  void RunDialog(std::function<void(CCalendarBK&)> script) {
    responder.ScriptDialog(kCalendarBKDialogId, [script](CDialog& d) { script(static_cast<CCalendarBK&>(d)); });
    main->SendMessage(WM_COMMAND, kCmdCalendarBackground);
  }

  std::wstring red, blue, greenNamedRed;
  std::unique_ptr<CMainEditor> main;
};

void ExpectNear(Rgb actual, Rgb expected) {
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(actual[i], expected[i], 2) << "channel " << i;
}

TEST_F(CalendarBackground, APictureChosenWithoutBackgroundShowsOnlyAfterOk) {
  ExpectNear(Corner(), {192, 192, 192});
  RunDialog([&](CCalendarBK& d) {
    EXPECT_EQ(d.GetWindowText(), L"设置日历背景");
    EXPECT_EQ(d.pathEdit.GetWindowText(), L"");
    EXPECT_EQ(d.alphaText->GetWindowText(), L"255");
    EXPECT_EQ(d.slider.GetPos(), 255);
    responder.ScriptFileDialog(red);
    mfc::ClickButton(*d.GetDlgItem(CCalendarBK::kBrowseButton));
    EXPECT_EQ(d.pathEdit.GetWindowText(), red);
    EXPECT_TRUE(main->PreviewLoaded());
    ExpectNear(Corner(), {192, 192, 192});  // no background yet: no picture
    mfc::ClickButton(*d.GetDlgItem(IDOK));
  });
  EXPECT_EQ(Option(L"calendar_bk_filename"), L"red.webp");
  EXPECT_EQ(Option(L"calendar_bk_alpha"), L"255");
  EXPECT_EQ(ReadFile(WorkFolder::root / "data/png/red.webp"), ReadFile(WorkFolder::root / "pictures/red.webp"));
  EXPECT_FALSE(main->PreviewLoaded());
  EXPECT_TRUE(main->BackgroundLoaded());
  ExpectNear(Corner(), {255, 0, 0});
  EXPECT_EQ(boxes.Count(), 0u);

  // The slider changes the opacity at once; Cancel restores opacity and picture.
  RunDialog([&](CCalendarBK& d) {
    EXPECT_EQ(d.pathEdit.GetWindowText(), L"red.webp");
    mfc::UserMoveSlider(d.slider, 128);
    EXPECT_EQ(d.alphaText->GetWindowText(), L"128");
    // Red at 128/255 over the white clear colour.
    ExpectNear(Corner(), {255, 127, 127});
    responder.ScriptFileDialog(blue);
    mfc::ClickButton(*d.GetDlgItem(CCalendarBK::kBrowseButton));
    ExpectNear(Corner(), {127, 127, 255});  // with a background, the preview shows at once
    mfc::ClickButton(*d.GetDlgItem(IDCANCEL));
  });
  EXPECT_EQ(main->backgroundAlpha, 255);
  EXPECT_FALSE(main->PreviewLoaded());
  ExpectNear(Corner(), {255, 0, 0});
  EXPECT_EQ(Option(L"calendar_bk_alpha"), L"255");

  // OK without Browse and with the stored name: the slider's opacity is stored, nothing copied.
  RunDialog([&](CCalendarBK& d) {
    mfc::UserMoveSlider(d.slider, 200);
    mfc::ClickButton(*d.GetDlgItem(IDOK));
  });
  EXPECT_EQ(Option(L"calendar_bk_filename"), L"red.webp");
  EXPECT_EQ(Option(L"calendar_bk_alpha"), L"200");
  EXPECT_EQ(main->backgroundAlpha, 200);
  EXPECT_EQ(boxes.Count(), 0u);

  // A choice the repository does not store is named, the dialog stays with the choice, the picture
  // copied for it is taken back, and after Cancel the calendar keeps the stored picture and
  // opacity: the file locked, or only the opacity refused (the name and the opacity are one
  // transaction: the name is not stored without it).
  const struct {
    const char* name;
    std::string refusal;  // a trigger that refuses the opacity ("" the file locked)
    std::wstring reason;
  } failures[] = {
      {"locked", "", L"database is locked"},
      {"the opacity refused",
       "CREATE TRIGGER no_alpha BEFORE UPDATE ON lxsys_option WHEN NEW.field = 'calendar_bk_alpha' "
       "BEGIN SELECT RAISE(ABORT, 'no alpha'); END;",
       L"no alpha"},
  };
  for (const auto& f : failures) {
    SCOPED_TRACE(f.name);
    if (!f.refusal.empty()) {
      ASSERT_TRUE(Exec(repoPath, f.refusal));
    }
    std::unique_ptr<FailingRepositoryWrites> failing;
    std::wstring keptPath;
    int keptAlpha = -1;
    RunDialog([&](CCalendarBK& d) {
      responder.ScriptFileDialog(blue);
      mfc::ClickButton(*d.GetDlgItem(CCalendarBK::kBrowseButton));
      mfc::UserMoveSlider(d.slider, 100);
      if (f.refusal.empty()) failing = std::make_unique<FailingRepositoryWrites>(RepoWriteFailure::kLocked, repoPath);
      mfc::ClickButton(*d.GetDlgItem(IDOK));
      failing.reset();
      if (d.IsModalRunning()) {
        keptPath = d.pathEdit.GetWindowText();
        keptAlpha = d.slider.GetPos();
        mfc::ClickButton(*d.GetDlgItem(IDCANCEL));
      }
    });
    failing.reset();
    if (!f.refusal.empty()) {
      ASSERT_TRUE(Exec(repoPath, "DROP TRIGGER no_alpha;"));
    }
    ASSERT_EQ(boxes.Count(), 1u);
    EXPECT_EQ(boxes.Boxes()[0].text, L"写入数据库文件" + repoPath + L"失败\n" + f.reason + L"\n修改没有保存");
    EXPECT_EQ(keptPath, blue);
    EXPECT_EQ(keptAlpha, 100);
    EXPECT_FALSE(fs::exists(WorkFolder::root / "data/png/blue.webp"));
    EXPECT_EQ(Option(L"calendar_bk_filename"), L"red.webp");
    EXPECT_EQ(Option(L"calendar_bk_alpha"), L"200");
    EXPECT_EQ(main->backgroundAlpha, 200);
    EXPECT_FALSE(main->PreviewLoaded());
    main->DrawCalendar();
    ExpectNear(Corner(), {255, 55, 55});  // red at 200/255 over white
    boxes.Clear();
  }

  // Closing the repository drops the background.
  main->SendMessage(WM_COMMAND, kCmdCloseRepository);
  EXPECT_FALSE(main->BackgroundLoaded());
  ExpectNear(Corner(), {192, 192, 192});
  EXPECT_TRUE(responder.failures.empty());
}

// A stored choice that cannot be read when the dialog opens (another connection holds the file
// locked) is named and never stored over, however the user ends the dialog.
TEST_F(CalendarBackground, AChoiceThatCannotBeReadIsNamedAndNeverOverwritten) {
  RunDialog([&](CCalendarBK& d) {
    responder.ScriptFileDialog(red);
    mfc::ClickButton(*d.GetDlgItem(CCalendarBK::kBrowseButton));
    mfc::UserMoveSlider(d.slider, 200);
    mfc::ClickButton(*d.GetDlgItem(IDOK));
  });
  ASSERT_EQ(Option(L"calendar_bk_filename"), L"red.webp");
  ASSERT_EQ(Option(L"calendar_bk_alpha"), L"200");
  struct Case {
    const char* name;
    bool unlockFirst;  // the lock is gone before the user ends the dialog
    bool enter;        // Enter, else a click on OK
  };
  const Case cases[] = {{"OK", false, false}, {"lock gone, OK", true, false}, {"lock gone, Enter", true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    boxes.Clear();
    auto locked = std::make_unique<FailingRepositoryWrites>(RepoWriteFailure::kLocked, repoPath);
    bool stillOpen = false;
    RunDialog([&](CCalendarBK& d) {
      EXPECT_FALSE(d.GetDlgItem(IDOK)->IsWindowEnabled());
      mfc::UserMoveSlider(d.slider, 50);
      if (c.unlockFirst) locked.reset();
      if (c.enter)
        mfc::input::TypeKey(d.slider, VK_RETURN);
      else
        mfc::ClickButton(*d.GetDlgItem(IDOK));
      stillOpen = d.IsModalRunning();
      if (stillOpen) mfc::ClickButton(*d.GetDlgItem(IDCANCEL));
    });
    locked.reset();
    EXPECT_TRUE(stillOpen);
    EXPECT_EQ(boxes.Count(), 1u);
    if (boxes.Count() >= 1u) {
      EXPECT_EQ(boxes.Boxes()[0].text, L"读取数据库文件" + repoPath + L"失败\ndatabase is locked\n日历背景不能修改");
    }
    EXPECT_EQ(Option(L"calendar_bk_filename"), L"red.webp");
    EXPECT_EQ(Option(L"calendar_bk_alpha"), L"200");
    EXPECT_EQ(main->backgroundAlpha, 200);
  }
  EXPECT_TRUE(responder.failures.empty());
}

TEST_F(CalendarBackground, ANameAlreadyInThePictureFolderAsksFirst) {
  RunDialog([&](CCalendarBK& d) {
    responder.ScriptFileDialog(red);
    mfc::ClickButton(*d.GetDlgItem(CCalendarBK::kBrowseButton));
    mfc::ClickButton(*d.GetDlgItem(IDOK));
  });
  ASSERT_EQ(Option(L"calendar_bk_filename"), L"red.webp");
  const std::string redBytes = ReadFile(WorkFolder::root / "data/png/red.webp");

  // No: the dialog stays open and nothing is stored or copied.
  bool stayedOpen = false;
  RunDialog([&](CCalendarBK& d) {
    responder.ScriptFileDialog(greenNamedRed);
    mfc::ClickButton(*d.GetDlgItem(CCalendarBK::kBrowseButton));
    mfc::UserMoveSlider(d.slider, 10);
    boxes.QueueAnswer(win32::MsgAnswer::No);
    mfc::ClickButton(*d.GetDlgItem(IDOK));
    stayedOpen = d.IsModalRunning();
    mfc::ClickButton(*d.GetDlgItem(IDCANCEL));
  });
  EXPECT_TRUE(stayedOpen);
  ASSERT_EQ(boxes.Count(), 1u);
  EXPECT_EQ(boxes.Boxes()[0].text, L"本地png目录下存在同名文件：red.webp\n是否替换？");
  EXPECT_EQ(boxes.Boxes()[0].caption, L"是否替换文件？");
  EXPECT_EQ(boxes.Boxes()[0].buttons, win32::MsgButtons::YesNo);
  EXPECT_EQ(boxes.Boxes()[0].icon, win32::MsgIcon::Information);
  EXPECT_EQ(Option(L"calendar_bk_alpha"), L"255");
  EXPECT_EQ(main->backgroundAlpha, 255);
  EXPECT_EQ(ReadFile(WorkFolder::root / "data/png/red.webp"), redBytes);
  ExpectNear(Corner(), {255, 0, 0});

  // Yes replaces the file there.
  boxes.Clear();
  boxes.QueueAnswer(win32::MsgAnswer::Yes);
  RunDialog([&](CCalendarBK& d) {
    responder.ScriptFileDialog(greenNamedRed);
    mfc::ClickButton(*d.GetDlgItem(CCalendarBK::kBrowseButton));
    mfc::ClickButton(*d.GetDlgItem(IDOK));
  });
  EXPECT_EQ(boxes.Count(), 1u);
  EXPECT_EQ(ReadFile(WorkFolder::root / "data/png/red.webp"), ReadFile(WorkFolder::root / "other/red.webp"));
  ExpectNear(Corner(), {0, 255, 0});

  // A picture inside the folder (by path or by bare name) is not copied and not asked about.
  boxes.Clear();
  for (std::wstring text : {std::wstring(L"./data/png/red.webp"), std::wstring(L"red.webp")}) {
    RunDialog([&](CCalendarBK& d) {
      mfc::UserTypeText(d.pathEdit, text);
      mfc::ClickButton(*d.GetDlgItem(IDOK));
    });
    EXPECT_EQ(Option(L"calendar_bk_filename"), L"red.webp");
  }
  EXPECT_EQ(boxes.Count(), 0u);
  EXPECT_TRUE(responder.failures.empty());
}

TEST_F(CalendarBackground, AnEmptyStoredOpacityShows255) {
  ASSERT_TRUE(main->WriteRepositoryValue(RepoTable::Option, RepoColumn::Field, L"calendar_bk_alpha", RepoColumn::Value, L""));
  RunDialog([&](CCalendarBK& d) {
    EXPECT_EQ(d.alphaText->GetWindowText(), L"255");
    EXPECT_EQ(d.slider.GetPos(), 255);
    EXPECT_EQ(d.slider.GetRangeMin(), 0);
    EXPECT_EQ(d.slider.GetRangeMax(), 255);
    mfc::ClickButton(*d.GetDlgItem(IDCANCEL));
  });
  // Opening a repository with a background, then one without: no background.
  WritePicture("data/png/stored.webp", {0, 0, 255});
  main->WriteRepositoryValue(RepoTable::Option, RepoColumn::Field, L"calendar_bk_filename", RepoColumn::Value, L"stored.webp");
  main->OpenRepository(repoPath);
  EXPECT_TRUE(main->BackgroundLoaded());
  EXPECT_EQ(main->backgroundAlpha, 255);
  ExpectNear(Corner(), {0, 0, 255});
  RepositoryDatabase plain;
  plain.repositoryPath = TempPath("plain.db");
  ASSERT_TRUE(plain.CreateRepositoryTables(L"无背景", L""));
  main->OpenRepository(plain.repositoryPath);
  EXPECT_FALSE(main->BackgroundLoaded());
  ExpectNear(Corner(), {192, 192, 192});
}

// A stored opacity that is no opacity (out of 0..255, or no number) is named with the file when
// the repository opens, the background shown opaque (300 never wraps to 44), and the dialog stores
// over it only after the user's Yes.
TEST_F(CalendarBackground, AStoredOpacityThatIsNoOpacityIsNamedAndNotStoredOverUnasked) {
  WritePicture("data/png/stored.webp", {0, 0, 255});
  for (const wchar_t* odd : {L"300", L"256", L"-1", L"12x", L"半"}) {
    const std::wstring text = odd;
    SCOPED_TRACE(win32::WideToUtf8(text));
    ASSERT_TRUE(main->WriteRepositoryValues(RepoTable::Option, RepoColumn::Field, RepoColumn::Value,
                                            {{L"calendar_bk_filename", L"stored.webp"}, {L"calendar_bk_alpha", text}}));
    boxes.Clear();
    main->OpenRepository(repoPath);
    const std::wstring named = L"文件" + repoPath + L"中的日历背景透明度“" + text + L"”无法使用\n透明度应是0到255之间的整数";
    ASSERT_EQ(boxes.Count(), 1u);
    EXPECT_EQ(boxes.Boxes()[0].text, named + L"\n" + kKeptUntilAsked);
    EXPECT_EQ(main->backgroundAlpha, 255);
    // No keeps the dialog open and the stored text as it was; Yes stores the slider's value.
    bool openAfterNo = false;
    RunDialog([&](CCalendarBK& d) {
      mfc::UserMoveSlider(d.slider, 100);
      boxes.QueueAnswer(win32::MsgAnswer::No);
      mfc::ClickButton(*d.GetDlgItem(IDOK));
      openAfterNo = d.IsModalRunning();
      EXPECT_EQ(Option(L"calendar_bk_alpha"), text);
      boxes.QueueAnswer(win32::MsgAnswer::Yes);
      if (d.IsModalRunning()) mfc::ClickButton(*d.GetDlgItem(IDOK));
      if (d.IsModalRunning()) mfc::ClickButton(*d.GetDlgItem(IDCANCEL));
    });
    EXPECT_TRUE(openAfterNo);
    ASSERT_EQ(boxes.Count(), 3u);
    EXPECT_TRUE(boxes.Boxes()[1].text.starts_with(named)) << win32::WideToUtf8(boxes.Boxes()[1].text);
    EXPECT_EQ(boxes.Boxes()[1].caption, L"替换无法读取的内容");
    EXPECT_EQ(Option(L"calendar_bk_alpha"), L"100");
  }
  EXPECT_TRUE(responder.failures.empty());
}

TEST_F(CalendarBackground, AnEmptyPictureNameStoresNoPictureWithoutAQuestion) {
  RunDialog([&](CCalendarBK& d) {
    responder.ScriptFileDialog(red);
    mfc::ClickButton(*d.GetDlgItem(CCalendarBK::kBrowseButton));
    mfc::ClickButton(*d.GetDlgItem(IDOK));
  });
  ASSERT_TRUE(main->BackgroundLoaded());
  RunDialog([&](CCalendarBK& d) {
    mfc::UserTypeText(d.pathEdit, L"");
    mfc::ClickButton(*d.GetDlgItem(IDOK));
  });
  EXPECT_EQ(boxes.Count(), 0u);  // the picture folder itself is no file of that name
  EXPECT_EQ(Option(L"calendar_bk_filename"), L"");
  EXPECT_FALSE(main->BackgroundLoaded());
  ExpectNear(Corner(), {192, 192, 192});
  EXPECT_TRUE(fs::exists(WorkFolder::root / "data/png/red.webp"));
}

TEST_F(CalendarBackground, APictureOfTheClientsAspectFillsTheClientArea) {
  // 1251 x 942 is the client area; a picture of that aspect covers it edge to edge.
  image::DecodedImage picture;
  picture.width = 1251;
  picture.height = 942;
  picture.pixels.assign(size_t(1251) * 942 * 4, 255);
  std::vector<uint8_t> webp;
  ASSERT_TRUE(image::EncodeWebpLossless(picture, &webp));
  fs::create_directories(WorkFolder::root / "data/png");
  std::ofstream(WorkFolder::root / "data/png/full.webp", std::ios::binary)
      .write(reinterpret_cast<const char*>(webp.data()), long(webp.size()));
  main->WriteRepositoryValue(RepoTable::Option, RepoColumn::Field, L"calendar_bk_filename", RepoColumn::Value, L"full.webp");
  main->OpenRepository(repoPath);
  ASSERT_TRUE(main->BackgroundLoaded());
  // Without the calendar font the picture is the frame's only textured quad.
  main->calendarFont.reset();
  main->DrawCalendar();
  const DrawRect& quad = main->renderer.LastQuadDestination();
  EXPECT_FLOAT_EQ(quad.left, 0.0f);
  EXPECT_FLOAT_EQ(quad.right, 1251.0f);
  EXPECT_FLOAT_EQ(quad.top, 0.0f);
  EXPECT_FLOAT_EQ(quad.bottom, 942.0f);
}

}  // namespace
