// Stop requests (SIGTERM, SIGINT, SIGHUP) and the save question over the editor's windows: a
// request made while a box is up waits until the box is answered, then asks as the other ways
// out do, each new request anew; each question names its editor and file and is asked over its
// window, brought to the front for it.
#include <signal.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "editor/assets/asset_editor_ids.h"
#include "editor/assets/asset_editors.h"
#include "editor/assets/grid_dialogs.h"
#include "editor/assets/pid_editor.h"
#include "editor/shell/editor_clock.h"
#include "editor/shell/main_editor.h"
#include "editor/shell/outside_programs.h"
#include "platform/mfc/user_input.h"
#include "platform/win32/process.h"
#include "tests/map_window/editor_fixture.h"

namespace {

constexpr wchar_t kRoomQuestion[] = L"地图编辑器：./data/map/room.pxm\n想要保存已修改的数据吗？";

std::string StopTestBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class StopRequestTest : public MapEditorTest {
 protected:
  void SetUp() override {
    MapEditorTest::SetUp();
    InstallEditorsWithASheet();
    RepositoryDatabase repo;
    repo.repositoryPath = L"./repo.db";
    ASSERT_TRUE(repo.CreateRepositoryTables(L"仓库", L""));
    previousRecorder = SetCommandRecorder([](const std::wstring&, const std::vector<std::wstring>&) {});
    main = std::make_unique<CMainEditor>();
    main->iniPath = L"./lumadex.ini";
    ASSERT_TRUE(main->Create(kMainEditorDialogId));
    main->ShowWindow(SW_SHOW);
    main->OpenRepository(L"./repo.db");
    mfc::ProcessEvents();
    // As the program does: the stop signals close the main window.
    mfc::CloseOnTerminationSignal(main.get());
    for (CWnd* w : mfc::input::OwnedWindows(*main)) {
      if (auto* m = dynamic_cast<CMapEditor*>(w)) map = m;
      if (auto* p = dynamic_cast<CPidEditor*>(w)) pid = p;
    }
    ASSERT_NE(map, nullptr);
    ASSERT_NE(pid, nullptr);
  }
  void TearDown() override {
    mfc::CloseOnTerminationSignal(nullptr);
    while (win32::TakeTerminationRequest()) {
    }
    editor_clock::SetForTest(nullptr);
    main.reset();
    SetCommandRecorder(previousRecorder);
    SetEditorWindowFactory(kCmdTextureIdEditor, nullptr);
    SetEditorWindowFactory(kCmdTerrainEditor, nullptr);
    SetEditorWindowFactory(kCmdMapEditor, nullptr);
    MapEditorTest::TearDown();
  }

  // The map window shown, with the room open and unsaved (made anew when it was saved).
  void UnsavedRoom() {
    map->ShowWindow(SW_SHOW);
    if (!map->loadedName.empty() && !map->document.IsSaved()) return;
    if (map->loadedName.empty()) return MakeRoomWithTwoLayers(*map);
    AddMossLayer(*map);
  }

  // The sheet open in the texture-id window with an unsaved change made by its grid dialog.
  void UnsavedSheet() {
    pid->ShowWindow(SW_SHOW);
    if (!pid->Loaded()) pid->OpenFile(L"./data/pid/sheet.webp");
    responder.ScriptDialog(asset_ids::kPidGridDialog, [](CDialog& d) {
      mfc::input::ClickCenter(*d.GetDlgItem(CGridDialogBase::kInterAreaCheck));
      mfc::ClickButton(*d.GetDlgItem(IDOK));
    });
    pid->SendMessage(WM_COMMAND, asset_ids::kCmdGridSettings);
  }


 public:
  std::unique_ptr<CMainEditor> main;
  CMapEditor* map = nullptr;
  CPidEditor* pid = nullptr;
  CommandRecorder previousRecorder;
};

struct StopBoxCase {
  const char* name;
  // Brings the box up by the user's input (or the timer); its caption.
  std::function<void(StopRequestTest&)> bringUp;
  std::wstring caption;
  win32::MsgAnswer answer;  // to the box itself
};

// Invariant: a stop request made while a box is up ends nothing and asks nothing until the box is
// answered; then it asks the save question once, about the map; Cancel keeps the program and the
// work; the next request asks again, and Yes there saves the map and ends the program.
TEST_F(StopRequestTest, AStopRequestWhileABoxIsUpAsksOnceTheBoxIsAnswered) {
  const StopBoxCase cases[] = {
      {"the save question itself",
       [](StopRequestTest& t) { mfc::input::TypeKey(*t.main, VK_ESCAPE); }, L"修改的数据即将丢失",
       win32::MsgAnswer::Cancel},
      {"文件写入失败",
       [](StopRequestTest& t) {
         std::filesystem::remove("data/map/room.pxm");
         std::filesystem::create_directories("data/map/room.pxm");  // a folder in the file's place
         PointAt(t.map->canvas);
         mfc::input::TypeKey(t.map->canvas, 'S', FCONTROL);
         std::filesystem::remove("data/map/room.pxm");
       },
       L"文件写入失败", win32::MsgAnswer::Ok},
      {"the rest reminder",
       [](StopRequestTest& t) {
         int64_t now = 1709640000;
         editor_clock::SetForTest([&now] { return now; });
         t.main->DeleteSportRows();
         mfc::FireTimer(*t.main, kWorkTimerId);  // the first tick notes the start of the work
         now += 41 * 60;
         mfc::FireTimer(*t.main, kWorkTimerId);
         editor_clock::SetForTest(nullptr);
       },
       L"运动或休息", win32::MsgAnswer::Ok},
  };
  for (const StopBoxCase& c : cases) {
    for (int sig : {SIGTERM, SIGINT, SIGHUP}) {
      SCOPED_TRACE(std::string(c.name) + ", signal " + std::to_string(sig));
      if (!main->IsWindowVisible()) main->ShowWindow(SW_SHOW);
      UnsavedRoom();
      ASSERT_FALSE(map->document.IsSaved());
      bool raised = false, waited = false, openInside = false;
      size_t askedInside = 0;
      const std::string before = StopTestBytes("data/map/room.pxm");
      {
        // The box itself is answered as the case says, the question after it with Cancel.
        win32::MessageBoxCapture capture(win32::MsgAnswer::Cancel);
        capture.QueueAnswer(c.answer);
        capture.WhileShown([&](const win32::MessageBoxRequest& box) {
          if (box.caption != c.caption || raised) return;
          raised = true;
          raise(sig);
          // What the box's own event loop runs, the stop poll among it: nothing may ask now.
          waited = !mfc::ActOnTerminationRequest();
          mfc::ProcessEvents();
          openInside = main->IsWindowVisible();
          askedInside = capture.Count();
        });
        c.bringUp(*this);
        // Answered: the request asks now (the program's poll may have asked already).
        mfc::ActOnTerminationRequest();
        mfc::ProcessEvents();
        ASSERT_TRUE(raised);
        ASSERT_EQ(capture.Count(), 2u);
        EXPECT_EQ(capture.Boxes()[0].caption, c.caption);
        EXPECT_EQ(capture.Boxes()[1].text, kRoomQuestion);
      }
      EXPECT_TRUE(waited);
      EXPECT_TRUE(openInside);
      EXPECT_EQ(askedInside, 1u);
      EXPECT_TRUE(main->IsWindowVisible());
      EXPECT_FALSE(map->document.IsSaved());
      EXPECT_EQ(map->loadedName, L"room");
      EXPECT_FALSE(mfc::ActOnTerminationRequest());  // that request is done

      // A new request asks again; Yes saves the map and ends the program. The first member waits
      // for the program's own poll.
      {
        win32::MessageBoxCapture capture(win32::MsgAnswer::Yes);
        raise(sig);
        if (&c == &cases[0] && sig == SIGTERM) {
          for (int i = 0; i < 3000 && capture.Count() == 0; ++i) {
            mfc::ProcessEvents();
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
          }
        } else {
          EXPECT_TRUE(mfc::ActOnTerminationRequest());
        }
        ASSERT_EQ(capture.Count(), 1u);
        EXPECT_EQ(capture.Boxes()[0].text, kRoomQuestion);
      }
      EXPECT_FALSE(main->IsWindowVisible());
      EXPECT_TRUE(map->document.IsSaved());
      EXPECT_NE(StopTestBytes("data/map/room.pxm"), before);
    }
  }
  EXPECT_TRUE(responder.failures.empty());
}

// Two requests made while one box is up are two requests: once the box is answered the first
// asks; Cancel, and the second asks again; Cancel, and nothing is left to ask.
TEST_F(StopRequestTest, TwoStopRequestsDuringOneBoxEachAskOnceItIsAnswered) {
  UnsavedRoom();
  bool raised = false;
  win32::MessageBoxCapture capture(win32::MsgAnswer::Cancel);
  capture.WhileShown([&](const win32::MessageBoxRequest&) {
    if (raised) return;
    raised = true;
    raise(SIGTERM);
    raise(SIGINT);
  });
  mfc::input::TypeKey(*main, VK_ESCAPE);  // the save question, the two requests made during it
  ASSERT_TRUE(raised);
  while (mfc::ActOnTerminationRequest()) {
  }
  mfc::ProcessEvents();
  const auto boxes = capture.Boxes();
  ASSERT_EQ(boxes.size(), 3u);
  for (const auto& box : boxes) EXPECT_EQ(box.text, kRoomQuestion);
  EXPECT_TRUE(main->IsWindowVisible());
  EXPECT_FALSE(map->document.IsSaved());
}

// A request while a dialog of an editor window is open waits for it too, and asks once it closes.
TEST_F(StopRequestTest, AStopRequestWhileADialogIsOpenAsksOnceItCloses) {
  UnsavedRoom();
  bool acted = true;
  size_t askedInside = 1;
  win32::MessageBoxCapture capture(win32::MsgAnswer::Cancel);
  ScriptLayer(
      [&](CNewLayer& d) {
        mfc::UserTypeText(d.Edit(CNewLayer::kNameEdit), L"unfinished");
        raise(SIGHUP);
        acted = mfc::ActOnTerminationRequest();
        askedInside = capture.Count();
      },
      false);
  map->SendMessage(WM_COMMAND, kCmdAddLayer);
  EXPECT_FALSE(acted);
  EXPECT_EQ(askedInside, 0u);
  EXPECT_TRUE(mfc::ActOnTerminationRequest());
  ASSERT_EQ(capture.Count(), 1u);
  EXPECT_EQ(capture.Boxes()[0].text, kRoomQuestion);
  EXPECT_TRUE(main->IsWindowVisible());
  EXPECT_FALSE(map->document.IsSaved());
}

// With a sheet and a map both unsaved and the map window in front, Enter on the main window asks
// about the sheet first: its question names the texture-id editor and the sheet's file and is
// asked over its window, brought to the front; No there, then the map's question names the map
// and stands over the map window; Cancel keeps both unsaved and the program running.
TEST_F(StopRequestTest, EachQuestionNamesItsFileAndStandsOverItsWindow) {
  UnsavedSheet();
  ASSERT_TRUE(pid->Loaded());
  ASSERT_FALSE(pid->IsSaved());
  UnsavedRoom();
  map->ShowWindow(SW_SHOW);
  std::vector<CWnd*> inFront;
  win32::MessageBoxCapture capture(win32::MsgAnswer::Cancel);
  capture.QueueAnswer(win32::MsgAnswer::No);
  capture.QueueAnswer(win32::MsgAnswer::Cancel);
  capture.WhileShown([&](const win32::MessageBoxRequest&) { inFront.push_back(mfc::input::ActiveWindow()); });
  mfc::input::TypeKey(*main, VK_RETURN);
  const auto boxes = capture.Boxes();
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0].text, L"贴图id编辑器：./data/pid/sheet.pid\n想要保存已修改的数据吗？");
  EXPECT_EQ(boxes[0].caption, L"修改的数据即将丢失");
  EXPECT_EQ(boxes[0].owner, static_cast<void*>(static_cast<CWnd*>(pid)));
  EXPECT_EQ(boxes[1].text, kRoomQuestion);
  EXPECT_EQ(boxes[1].owner, static_cast<void*>(static_cast<CWnd*>(map)));
  EXPECT_EQ(inFront, (std::vector<CWnd*>{pid, map}));
  EXPECT_TRUE(main->IsWindowVisible());
  EXPECT_FALSE(pid->IsSaved());
  EXPECT_FALSE(map->document.IsSaved());
}

}  // namespace
