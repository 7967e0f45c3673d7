// The ways out of the editor: every editor window the main window owns, holding unsaved work, x
// every way the program or that window ends x every answer to the save question.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "editor/assets/asset_editor_ids.h"
#include "editor/assets/asset_editors.h"
#include "editor/assets/grid_dialogs.h"
#include "editor/assets/pid_editor.h"
#include "editor/assets/pxa_editor.h"
#include "editor/shell/character_editor.h"
#include "editor/shell/main_editor.h"
#include "editor/shell/outside_programs.h"
#include "editor/shell/world_editor.h"
#include "platform/mfc/user_input.h"
#include "platform/win32/text.h"
#include "tests/map_window/editor_fixture.h"
#include "tests/sweep.h"

namespace {

constexpr wchar_t kQuestion[] = L"想要保存已修改的数据吗？";

std::string Bytes(const std::wstring& path) {
  std::ifstream in(win32::NativePath(path), std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// An editor window that can hold unsaved work, as the sweep drives it: `dirty` gives it unsaved
// work through its own commands; the rest reads its state.
struct Holder {
  std::string name;
  CEditorWindow* window = nullptr;
  std::function<void()> dirty;
  std::function<bool()> loaded, saved;
  std::function<std::wstring()> path;
  std::function<bool()> save;  // the window's own save
};

class MainWindowExitSweep : public MapEditorTest {
 protected:
  void SetUp() override {
    MapEditorTest::SetUp();
    RegisterAssetEditorResources();
    InstallAssetEditors();
    InstallMapEditor();
    fs::create_directories("data/pid");
    WriteTileSet(L"sheet");
    fs::copy_file("data/pxa/sheet.webp", "data/pid/sheet.webp");
    RepositoryDatabase repo;
    repo.repositoryPath = L"./repo.db";
    ASSERT_TRUE(repo.CreateRepositoryTables(L"仓库", L""));
    previousRecorder = SetCommandRecorder([](const std::wstring&, const std::vector<std::wstring>&) {});
    // The main menu's dialogs and pickers are left unanswered: they end as cancelled.
    responder.onFailure = [](const std::string&) {};
  }
  void TearDown() override {
    SetCommandRecorder(previousRecorder);
    SetEditorWindowFactory(kCmdTextureIdEditor, nullptr);
    SetEditorWindowFactory(kCmdTerrainEditor, nullptr);
    SetEditorWindowFactory(kCmdMapEditor, nullptr);
    MapEditorTest::TearDown();
  }

  std::unique_ptr<CMainEditor> StartMain() {
    auto main = std::make_unique<CMainEditor>();
    main->iniPath = L"./lumadex.ini";
    EXPECT_TRUE(main->Create(kMainEditorDialogId));
    main->ShowWindow(SW_SHOW);
    main->OpenRepository(L"./repo.db");
    mfc::ProcessEvents();
    return main;
  }

  // The recipe for unsaved work of an owned window; false: the window holds none (it writes every
  // change at once); a window of a kind the sweep does not know fails.
  bool HolderOf(CWnd* owned, Holder* h) {
    if (dynamic_cast<CMCEditor*>(owned) || dynamic_cast<CWorldEditor*>(owned)) return false;
    h->window = dynamic_cast<CEditorWindow*>(owned);
    if (auto* map = dynamic_cast<CMapEditor*>(owned)) {
      h->name = "map";
      h->dirty = [this, map] {
        if (map->loadedName.empty()) {
          fs::remove("data/map/room.pxm");
          fs::remove("data/map/room.lua");
          MakeRoomWithTwoLayers(*map);
        } else {
          static int added = 0;
          const std::wstring name = L"more" + std::to_wstring(++added);
          ScriptLayer([name](CNewLayer& d) {
            mfc::UserTypeText(d.Edit(CNewLayer::kNameEdit), name);
            ChooseTileSet(d, L"moss");
          });
          map->SendMessage(WM_COMMAND, kCmdAddLayer);
        }
      };
      h->loaded = [map] { return !map->loadedName.empty(); };
      h->saved = [map] { return map->document.IsSaved(); };
      h->path = [map] { return map->loadedPath; };
      h->save = [map] {
        map->SaveMap();
        return map->document.IsSaved();
      };
      return true;
    }
    auto grid = [this](CDialog& window, UINT dialog) {
      responder.ScriptDialog(dialog, [](CDialog& d) {
        mfc::input::ClickCenter(*d.GetDlgItem(CGridDialogBase::kInterAreaCheck));
        mfc::ClickButton(*d.GetDlgItem(IDOK));
      });
      window.SendMessage(WM_COMMAND, asset_ids::kCmdGridSettings);
    };
    if (auto* pid = dynamic_cast<CPidEditor*>(owned)) {
      h->name = "texture-id";
      h->dirty = [pid, grid] {
        if (!pid->Loaded()) pid->OpenFile(L"./data/pid/sheet.webp");
        grid(*pid, asset_ids::kPidGridDialog);
      };
      h->loaded = [pid] { return pid->Loaded(); };
      h->saved = [pid] { return pid->IsSaved(); };
      h->path = [pid] { return pid->sheet.sheetPath; };
      h->save = [pid] { return pid->SaveFile(); };
      return true;
    }
    if (auto* pxa = dynamic_cast<CPxaEditor*>(owned)) {
      h->name = "terrain-group";
      h->dirty = [pxa, grid] {
        if (!pxa->Loaded()) pxa->OpenFile(L"./data/pxa/sheet.webp");
        grid(*pxa, asset_ids::kPxaGridDialog);
      };
      h->loaded = [pxa] { return pxa->Loaded(); };
      h->saved = [pxa] { return pxa->IsSaved(); };
      h->path = [pxa] { return pxa->terrain.terrainPath; };
      h->save = [pxa] { return pxa->SaveFile(); };
      return true;
    }
    ADD_FAILURE() << "an owned window the sweep cannot give unsaved work: "
                  << win32::WideToUtf8(owned->GetWindowText());
    return false;
  }

  // Every command of a menu and its popups, in menu order.
  static void Commands(CMenu& menu, std::vector<UINT>* out) {
    for (int i = 0; i < menu.GetMenuItemCount(); ++i) {
      if (CMenu* popup = menu.GetSubMenu(i)) Commands(*popup, out);
      else if (const UINT id = menu.GetMenuItemID(i); id != 0 && id != UINT(-1)) out->push_back(id);
    }
  }

  CommandRecorder previousRecorder;
};

// Invariant: nothing unsaved is lost without the user's answer. A way that ends the program or
// gives up the window's work asks the window's save question first; Cancel leaves the program
// running and the work open, unsaved and unchanged; Yes leaves the file as the window's own save
// writes the work; No ends without writing. The question is asked over its window, shown for it.
TEST_F(MainWindowExitSweep, NoWayOutLosesUnsavedWork) {
  auto main = StartMain();
  const std::vector<CWnd*> owned = mfc::input::OwnedWindows(*main);
  ASSERT_GE(owned.size(), 5u);  // the editor windows the main window makes
  std::vector<Holder> holders;
  for (CWnd* window : owned) {
    Holder h;
    if (HolderOf(window, &h)) holders.push_back(h);
  }
  ASSERT_EQ(holders.size(), 3u);

  struct Way {
    std::string name;
    std::function<bool(CEditorWindow&)> run;  // false: the way is not open now
  };
  std::vector<Way> ways;
  for (CWnd* target : {static_cast<CWnd*>(main.get()), static_cast<CWnd*>(nullptr)}) {
    const std::string at = target ? "main " : "window ";
    auto of = [target](CEditorWindow& w) -> CWnd& { return target ? *target : w; };
    ways.push_back({at + "Enter", [of](CEditorWindow& w) {
                      mfc::input::TypeKey(of(w), VK_RETURN);
                      return true;
                    }});
    ways.push_back({at + "Escape", [of](CEditorWindow& w) {
                      mfc::input::TypeKey(of(w), VK_ESCAPE);
                      return true;
                    }});
    // The window system's close: the close box, and Alt+F4, which the window system takes.
    ways.push_back({at + "close box", [of](CEditorWindow& w) {
                      mfc::input::CloseFromWindowSystem(of(w));
                      return true;
                    }});
  }
  std::vector<UINT> commands;
  Commands(main->menu, &commands);
  CMainEditor* m = main.get();
  for (UINT id : commands)
    ways.push_back({"menu " + std::to_string(id) + " " + win32::WideToUtf8(main->menu.GetMenuString(id, MF_BYCOMMAND)),
                    [m, id](CEditorWindow&) { return mfc::input::ChooseMenuBarItem(*m, id); }});

  const win32::MsgAnswer answers[] = {win32::MsgAnswer::Yes, win32::MsgAnswer::No, win32::MsgAnswer::Cancel};
  const char* answerNames[] = {"save", "discard", "cancel"};
  // The sanitizer build takes one answer of each window and way, in turn.
  const bool allAnswers = sweep::Count(1, 0) > 0;
  std::vector<std::string> failed;
  size_t run = 0, index = 0;
  for (Holder& h : holders) {
    for (const Way& way : ways) {
      for (int a = 0; a < 3; ++a, ++index) {
        if (!allAnswers && int(index % 3) != a) continue;
        // Half the ways of the main window meet the window hidden by its menu command.
        const bool hidden = way.name.rfind("window ", 0) != 0 && (index / 3) % 2 == 1;
        const std::string name = h.name + " / " + way.name + (hidden ? " (hidden)" : "") + " / " + answerNames[a];
        if (!sweep::Only(name)) continue;
        // The state a member starts from: the program running, the repository open, the window
        // shown with unsaved work.
        if (!main->IsWindowVisible()) main->ShowWindow(SW_SHOW);
        if (main->repositoryPath.empty()) main->OpenRepository(L"./repo.db");
        // Only this window holds unsaved work.
        for (Holder& other : holders)
          if (&other != &h && other.loaded() && !other.saved()) other.save();
        h.window->ShowWindow(SW_SHOW);
        if (!h.loaded() || h.saved()) h.dirty();
        if (hidden) mfc::input::ChooseMenuBarItem(*main, h.window->toggleCommand);
        mfc::ProcessEvents();
        if (!h.loaded() || h.saved()) {
          failed.push_back(name + ": the recipe gave no unsaved work");
          continue;
        }
        const std::wstring path = h.path(), caption = h.window->GetWindowText();
        const std::string before = Bytes(path);
        bool open = false, askedOverHidden = false;
        int asked = 0;
        {
          win32::MessageBoxCapture capture(answers[a]);
          capture.WhileShown([&](const win32::MessageBoxRequest& box) {
            if (box.text.ends_with(kQuestion) && !h.window->IsWindowVisible()) askedOverHidden = true;
          });
          open = way.run(*h.window);
          mfc::ProcessEvents();
          for (const auto& box : capture.Boxes()) asked += box.text.ends_with(kQuestion) ? 1 : 0;
        }
        if (!open) continue;
        ++run;
        const bool ended = !main->IsWindowVisible();
        const bool kept = h.loaded() && !h.saved() && h.path() == path && h.window->GetWindowText() == caption;
        std::string fault;
        if (asked > 1) fault = "asked " + std::to_string(asked) + " times";
        else if (askedOverHidden) fault = "the question was asked while its window was hidden";
        else if (asked == 0 && (ended || !kept)) fault = ended ? "the program ended without a question" : "the work went without a question";
        else if (asked == 1 && a == 2 && (ended || !kept)) fault = "Cancel did not leave everything open and unchanged";
        else if (asked == 1 && a == 0) {
          const std::string written = Bytes(path);
          if (written == before) fault = "Yes wrote nothing";
          else if (h.loaded() && (!h.save() || Bytes(path) != written)) fault = "the saved file is not what the window's own save writes";
        } else if (asked == 1 && a == 1 && Bytes(path) != before) {
          fault = "No wrote the file";
        }
        if (!fault.empty()) failed.push_back(name + ": " + fault);
      }
    }
  }
  std::string report;
  for (const std::string& f : failed) report += "\n  " + f;
  EXPECT_TRUE(failed.empty()) << failed.size() << " failing members (replay one with TAZZO_SWEEP_MEMBER=<member>):" << report;
  if (!std::getenv("TAZZO_SWEEP_MEMBER")) {
    EXPECT_GT(run, holders.size() * 8);
  }
  std::cout << "[ sweep ] " << run << " members run\n";
}

}  // namespace

namespace {

class MainWindowExit : public MainWindowExitSweep {
 protected:
  template <class Window>
  static Window* Owned(CMainEditor& main) {
    for (CWnd* w : mfc::input::OwnedWindows(main))
      if (auto* found = dynamic_cast<Window*>(w)) return found;
    return nullptr;
  }
};

// A hidden editor window's work is asked about over that window, shown for the question: the
// question names the editor and the window's file.
TEST_F(MainWindowExit, QuestionIsAskedOverTheWindowItIsAbout) {
  auto main = StartMain();
  for (CWnd* owned : mfc::input::OwnedWindows(*main)) {
    Holder h;
    if (!HolderOf(owned, &h)) continue;
    SCOPED_TRACE(h.name);
    h.window->ShowWindow(SW_SHOW);
    h.dirty();
    ASSERT_TRUE(mfc::input::ChooseMenuBarItem(*main, h.window->toggleCommand));  // hidden again
    mfc::ProcessEvents();
    ASSERT_FALSE(h.window->IsWindowVisible());
    ASSERT_FALSE(h.saved());
    std::vector<bool> shown;
    {
      win32::MessageBoxCapture capture(win32::MsgAnswer::Cancel);
      capture.WhileShown([&](const win32::MessageBoxRequest&) { shown.push_back(h.window->IsWindowVisible()); });
      mfc::input::TypeKey(*main, VK_ESCAPE);
      mfc::ProcessEvents();
    }
    EXPECT_EQ(shown, std::vector<bool>{true});
    EXPECT_TRUE(main->IsWindowVisible());
    EXPECT_FALSE(h.saved());
    ASSERT_TRUE(h.save());
  }
}

// While a dialog of an editor window is open (here the layer's properties, whose colour is shown
// live on the map), no way out of the program asks or writes: what the dialog shows is not yet
// the work. Closed with Cancel, the map is as it was and the way out asks as before.
TEST_F(MainWindowExit, NoWayOutWhileADialogIsOpen) {
  auto main = StartMain();
  auto* map = Owned<CMapEditor>(*main);
  ASSERT_NE(map, nullptr);
  map->ShowWindow(SW_SHOW);
  MakeRoomWithTwoLayers(*map);
  map->SaveMap();
  SelectLayer(*map, map->layerList.GetTextAt(1));
  const std::string saved = Bytes(map->loadedPath);
  const std::function<void()> ways[] = {
      [&] { mfc::input::CloseFromWindowSystem(*main); },
      [&] { mfc::input::TypeKey(*main, VK_ESCAPE); },
      [&] { main->SendMessage(WM_CLOSE); },  // as a termination signal closes it
  };
  for (const auto& way : ways) {
    int asked = -1;
    bool open = false;
    win32::MessageBoxCapture capture(win32::MsgAnswer::Yes);
    ScriptLayer(
        [&](CNewLayer& d) {
          mfc::UserTypeText(d.Edit(CNewLayer::kRgbaEdit), L"11223344");
          way();
          mfc::ProcessEvents();
          asked = int(capture.Count());
          open = main->IsWindowVisible();
        },
        false);
    map->SendMessage(WM_COMMAND, kCmdEditLayer);
    mfc::ProcessEvents();
    EXPECT_EQ(asked, 0);
    EXPECT_TRUE(open);
    EXPECT_TRUE(main->IsWindowVisible());
    EXPECT_TRUE(map->document.IsSaved());
    EXPECT_TRUE(Bytes(map->loadedPath) == saved) << "the map file was written";
  }
}

}  // namespace
