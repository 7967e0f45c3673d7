// The lost-work sweep: every window of the running editor that takes the user's input, found in
// its widget tree (the main window's owned windows, the diary its calendar opens, the dialogs its
// commands open), x every way that window or the program ends (its own keys and close box, every
// command of its own menu bar, a double-click on an item and every command of the right-click menu
// of each of its lists, trees and framed windows, and those of the world and character editors and
// the main window, read from the windows at run time, the main window's keys, close box and menus,
// and SIGTERM, SIGINT and SIGHUP sent while each kind of box or dialog met on the way is up) x the
// answer to the save question; and every write the editor makes x a failure to write (read-only
// file, read-only folder, a name too long, a full disk: a file-size limit met under the editor's
// own signal dispositions, in a process of its own; a stored value that does not parse, a user's
// file of the name a command makes, the document's file cut short) x the answer that writes.
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <regex>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "editor/assets/asset_editor_ids.h"
#include "editor/assets/asset_editors.h"
#include "editor/assets/grid_dialogs.h"
#include "editor/assets/pid_editor.h"
#include "editor/assets/pxa_editor.h"
#include "editor/map/map_files.h"
#include "editor/map/map_tools_snapshot.h"
#include "editor/shell/character_dialog.h"
#include "editor/shell/calendar_background.h"
#include "editor/shell/character_editor.h"
#include "editor/shell/diary.h"
#include "editor/shell/editor_clock.h"
#include "editor/shell/main_editor.h"
#include "editor/shell/outside_programs.h"
#include "editor/shell/repository_dialogs.h"
#include "editor/shell/world_editor.h"
#include "engine/resource/packed_data.h"
#include "platform/mfc/user_input.h"
#include "platform/win32/process.h"
#include "platform/win32/text.h"
#include "platform/win32/write_sites.h"
#include "tests/map_window/editor_fixture.h"
#include "tests/sweep.h"

namespace {

std::string Bytes(const std::wstring& path) {
  std::ifstream in(win32::NativePath(path), std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The save question: the one box that offers save, discard and cancel.
bool IsSaveQuestion(const win32::MessageBoxRequest& box) {
  return box.buttons == win32::MsgButtons::YesNoCancel;
}

// True when the box's caption or text holds `name`.
bool Names(const win32::MessageBoxRequest& box, const std::wstring& name) {
  return !name.empty() &&
         (box.text.find(name) != std::wstring::npos || box.caption.find(name) != std::wstring::npos);
}

std::string Utf8(const std::wstring& text) { return win32::WideToUtf8(text); }

// The boxes shown, for a failure message.
std::string Shown(const std::vector<win32::MessageBoxRequest>& boxes) {
  std::string out = " (boxes shown:";
  for (const auto& box : boxes) out += " [" + Utf8(box.caption) + "] " + Utf8(box.text) + ";";
  return out + (boxes.empty() ? " none)" : ")");
}

// A box or dialog kind as a member's name gives it: its first line, cut short.
std::string BoxKind(const win32::MessageBoxRequest& box) {
  std::wstring text = box.text.substr(0, box.text.find(L'\n'));
  if (text.size() > 24) text = text.substr(0, 24) + L"...";
  return "box \"" + Utf8(text) + "\"";
}

// An editor window that can hold unsaved work, as the sweep drives it: `dirty` gives it unsaved
// work through its own commands; the rest reads its state.
struct Holder {
  std::string name;
  CEditorWindow* window = nullptr;
  std::function<void()> dirty;
  std::function<bool()> loaded, saved;
  std::function<std::wstring()> path;
  std::function<std::wstring()> picture;  // the picture whose document `path` is (empty: none)
  std::function<bool()> save;  // the window's own save
  // What a question about this work names: the file's name.
  std::wstring Named() const {
    const std::wstring p = path();
    return p.substr(p.find_last_of(L"/\\") + 1);
  }
};

// How a member is met: the way run on a window holding unsaved work.
struct Way {
  std::string name;
  std::function<bool(CEditorWindow&)> run;  // false: the way is not open now
  std::string only;  // the one window kind it is a way of (its own menu); empty: every window
  // A command of the window's own menus or lists: it may change the work in the window (undo,
  // save) without a question; what it may not do without one is end the program or give up the
  // window's file.
  bool own = false;
};

class MainWindowExitSweep : public MapEditorTest {
 protected:
  void SetUp() override {
    MapEditorTest::SetUp();
    InstallEditorsWithASheet();
    RepositoryDatabase repo;
    repo.repositoryPath = L"./repo.db";
    ASSERT_TRUE(repo.CreateRepositoryTables(L"仓库", L""));
    previousRecorder = SetCommandRecorder([](const std::wstring&, const std::vector<std::wstring>&) {});
    // The main menu's dialogs and pickers are left unanswered: they end as cancelled. Each one
    // opened is noted: the dialogs the commands open are members of the signal part.
    responder.onFailure = [this](const std::string& what) { unscripted.push_back(what); };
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
  // change at once, `*writesAtOnce` set) or is of a kind the sweep does not know (`*writesAtOnce`
  // unset: the caller fails it by name).
  bool HolderOf(CWnd* owned, Holder* h, bool* writesAtOnce = nullptr) {
    if (writesAtOnce) *writesAtOnce = false;
    if (dynamic_cast<CMCEditor*>(owned) || dynamic_cast<CWorldEditor*>(owned)) {
      if (writesAtOnce) *writesAtOnce = true;
      return false;
    }
    h->window = dynamic_cast<CEditorWindow*>(owned);
    if (auto* map = dynamic_cast<CMapEditor*>(owned)) {
      h->name = "map";
      h->dirty = [this, map] {
        if (map->loadedName.empty()) {
          fs::remove("data/map/room.pxm");
          fs::remove("data/map/room.lua");
          MakeRoomWithTwoLayers(*map);
        } else {
          AddMossLayer(*map);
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
      h->picture = [pid] { return pid->sheet.picturePath; };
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
      h->picture = [pxa] { return pxa->terrain.picturePath; };
      h->save = [pxa] { return pxa->SaveFile(); };
      return true;
    }
    return false;
  }

  // Every command of a menu and its popups, in menu order.
  static void Commands(CMenu& menu, std::vector<UINT>* out) {
    for (int i = 0; i < menu.GetMenuItemCount(); ++i) {
      if (CMenu* popup = menu.GetSubMenu(i)) Commands(*popup, out);
      else if (const UINT id = menu.GetMenuItemID(i); id != 0 && id != UINT(-1)) out->push_back(id);
    }
  }

  // A right-click on a list's row `row`, as the user makes it (the cursor there); `choose` picks
  // the command of the menu it opens (0: dismissed). False when the row is not shown or no menu
  // opened.
  bool RightClickRow(CListBox& list, int row, const std::function<UINT(const mfc::ShownPopup&)>& choose) {
    CRect rect;
    if (!list.IsWindowVisible() || row < 0 || row >= list.GetCount() || list.GetItemRect(row, &rect) < 0) return false;
    return RightClickAt(list, CPoint((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2), choose);
  }
  // A right-click at `at` of a control, as RightClickRow makes it.
  bool RightClickAt(CWnd& control, CPoint at, const std::function<UINT(const mfc::ShownPopup&)>& choose) {
    CPoint screen = at;
    control.ClientToScreen(&screen);
    mfc::SetCursorPosForTest(screen);
    const size_t before = responder.popups.size();
    responder.choosePopup = choose;
    mfc::input::Click(control, at, mfc::input::Button::kRight);
    responder.choosePopup = nullptr;
    mfc::SetCursorPosForTest(std::nullopt);
    return responder.popups.size() > before;
  }

  CommandRecorder previousRecorder;
  std::vector<std::string> unscripted;
};

// Runs Qt's events for a while, as a box's own event loop does while it waits for its answer.
void DwellInBox() {
  for (int i = 0; i < 30; ++i) {
    mfc::ProcessEvents();
    usleep(10000);
  }
}

// Runs events until `done` holds, for at most ten seconds (a stop request is taken on a timer).
bool RunEventsUntil(const std::function<bool()>& done) {
  for (int i = 0; i < 1000 && !done(); ++i) {
    mfc::ProcessEvents();
    usleep(10000);
  }
  return done();
}

// A write failure put in place and taken out again.
struct WriteFailure {
  std::string name;
  std::function<std::string(const fs::path& file)> put;  // empty, or why it cannot be made here
  std::function<void(const fs::path& file)> take;
  bool ownProcess = false;  // run in a process of its own, under the editor's signal dispositions
};

// True when this process can write a file whose mode forbids it (root): permissions stop nothing.
bool PermissionsStopNothing() {
  const fs::path probe = "permission_probe";
  std::ofstream(probe).put('x');
  fs::permissions(probe, fs::perms::owner_read);
  const bool opened = std::ofstream(probe, std::ios::app).is_open();
  fs::permissions(probe, fs::perms::owner_all);
  fs::remove(probe);
  return opened;
}

std::vector<WriteFailure> WriteFailures() {
  static rlimit previous{};
  static pid_t holder = -1;
  static int holding = -1;  // the holder keeps its lock until this end of its pipe closes
  const bool root = PermissionsStopNothing();
  const std::string rootWhy = "permissions stop no write of this user (root)";
  return {
      {"read-only file",
       [root, rootWhy](const fs::path& file) -> std::string {
         if (root || !fs::exists(file)) return root ? rootWhy : "the write makes a new file";
         fs::permissions(file, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
         return "";
       },
       [](const fs::path& file) {
         if (fs::exists(file)) fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::add);
       }},
      {"read-only folder",
       [root, rootWhy](const fs::path& file) -> std::string {
         if (root) return rootWhy;
         fs::permissions(file.parent_path().empty() ? fs::path(".") : file.parent_path(),
                         fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                         fs::perm_options::remove);
         return "";
       },
       [](const fs::path& file) {
         fs::permissions(file.parent_path().empty() ? fs::path(".") : file.parent_path(), fs::perms::owner_write,
                         fs::perm_options::add);
       }},
      // A full disk: no file may grow (a file-size limit of 0 bytes). Run in a process of its own
      // under the editor's own signal dispositions: a write then fails with EFBIG as it does on a
      // full disk with ENOSPC, unless the limit's signal ends the editor.
      {"full disk",
       [](const fs::path&) -> std::string {
         getrlimit(RLIMIT_FSIZE, &previous);
         rlimit none = previous;
         none.rlim_cur = 0;
         return setrlimit(RLIMIT_FSIZE, &none) == 0 ? "" : "the file-size limit cannot be set";
       },
       [](const fs::path&) { setrlimit(RLIMIT_FSIZE, &previous); }, true},
      // Another program holds the repository's write lock for the member's whole run: a connection
      // in a process of its own, inside BEGIN IMMEDIATE until the lock is taken out (reads still
      // go). Files have only advisory locks here, which stop no write.
      {"locked",
       [](const fs::path& file) -> std::string {
         if (file.extension() != ".db") return "no lock stops a file's write on this system (its locks are advisory)";
         if (!fs::exists(file)) return "the write makes a new repository, which nobody can hold yet";
         int ready[2], hold[2];
         if (pipe(ready) != 0 || pipe(hold) != 0) return "no pipe to the lock's holder";
         holder = fork();
         if (holder == 0) {
           close(ready[0]);
           close(hold[1]);
           sqlite3* db = nullptr;
           char locked = sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK &&
                         sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK;
           if (write(ready[1], &locked, 1) == 1) (void)!read(hold[0], &locked, 1);  // until the end closes
           _exit(0);
         }
         close(ready[1]);
         close(hold[0]);
         holding = hold[1];
         char locked = 0;
         const bool heard = read(ready[0], &locked, 1) == 1;
         close(ready[0]);
         if (heard && locked) return "";
         close(holding);
         waitpid(holder, nullptr, 0);
         holder = -1;
         return "the repository's lock cannot be taken";
       },
       [](const fs::path&) {
         if (holder <= 0) return;
         close(holding);
         waitpid(holder, nullptr, 0);
         holder = -1;
       }},
  };
}


// The functions through which every write of the editor passes (a file's bytes, a copy, a
// setting, a repository record), each noting its caller (platform/win32/write_sites.h).
const char* const kWriteBoundaries[] = {
    "WriteFileReplacing", "CopyFileAsked", "CopyThenWrite", "WriteIniString", "WriteDocumentText",
    "WriteDocumentPayload", "CreateMapFile", "SaveTexturePng", "WriteRepositoryValue", "WriteRepositoryValues",
    "DeleteRepositoryRow", "WriteRepositoryText", "InsertCharacter", "UpdateCharacter", "SaveWorldXml",
    "CreateRepositoryTables", "ReplaceRepositoryInfo", "CreateSportTable", "DeleteSportRows", "UpdateLastSport",
    "InsertLastSport", "RenameEntry", "RemoveFile"};

// A place in the editor's code that calls a write boundary: its file from the source root and
// the lines from the boundary's name to its "(" (compilers place a call split there at either).
struct WriteSite {
  std::string file, boundary;
  int first = 0, last = 0;
  std::string At() const { return file + ":" + std::to_string(first); }
  std::string Name() const { return "write site " + At() + " (" + boundary + ")"; }
  // Whether `reached` (a name the write sites' registry noted: the file as compiled, absolute or
  // relative, and the line) is this site: its path ends in this file at a folder's edge.
  bool ReachedAs(const std::string& reached) const {
    const size_t colon = reached.rfind(':');
    if (colon == std::string::npos) return false;
    const std::string path = reached.substr(0, colon);
    const int line = std::atoi(reached.c_str() + colon + 1);
    const bool same = path == file || (path.size() > file.size() && path.compare(path.size() - file.size(), file.size(), file) == 0 &&
                                       path[path.size() - file.size() - 1] == '/');
    return same && line >= first && line <= last;
  }
};

// Every write site of the editor's sources (editor/**) under `root`: each call of a boundary by
// name (the name and its "(" on one line or apart), neither its declaration or definition (a type
// before the name) nor a wrapper's call that passes its own caller's place on (`where`).
std::vector<WriteSite> EditorWriteSites(const fs::path& root) {
  std::vector<fs::path> files;
  for (const auto& entry : fs::recursive_directory_iterator(root / "editor")) {
    const std::string ext = entry.path().extension().string();
    if (entry.is_regular_file() && (ext == ".cpp" || ext == ".h")) files.push_back(entry.path());
  }
  std::sort(files.begin(), files.end());
  const std::regex declaration(R"(\s*(?:static\s+|inline\s+|virtual\s+)*(?!return\b)[\w:<>]+\s+(?:\w+::)?)");
  std::vector<WriteSite> sites;
  for (const fs::path& file : files) {
    std::ifstream in(file);
    const std::string relative = fs::relative(file, root).generic_string();
    std::string code;  // the file without its line comments, its lines kept
    for (std::string line; std::getline(in, line);) code += line.substr(0, line.find("//")) + "\n";
    auto lineOf = [&](size_t at) { return int(std::count(code.begin(), code.begin() + at, '\n')) + 1; };
    for (const char* boundary : kWriteBoundaries) {
      const std::string name = boundary;
      for (size_t at = code.find(name); at != std::string::npos; at = code.find(name, at + 1)) {
        const size_t open = code.find_first_not_of(" \t\n", at + name.size());
        if ((at > 0 && (std::isalnum(static_cast<unsigned char>(code[at - 1])) || code[at - 1] == '_')) ||
            open == std::string::npos || code[open] != '(')
          continue;
        const size_t lineStart = code.rfind('\n', at) == std::string::npos ? 0 : code.rfind('\n', at) + 1;
        if (std::regex_match(code.substr(lineStart, at - lineStart), declaration)) continue;
        size_t close = open;
        for (int depth = 0; close < code.size(); ++close) {
          depth += code[close] == '(' ? 1 : code[close] == ')' ? -1 : 0;
          if (depth == 0) break;
        }
        if (code.substr(open, close + 1 - open).find("where)") != std::string::npos) continue;
        sites.push_back({relative, name, lineOf(at), lineOf(open)});
      }
    }
  }
  return sites;
}

// The scan finds a boundary's calls, its name and "(" on one line or apart, and no comment,
// declaration or passing wrapper; a site is reached by the name the registry notes for it from any
// checkout (below a folder named like one of the program's own too), and by no other file or line.
TEST(EditorWriteSiteScan, FindsEveryCallAndKnowsItFromAnyCheckout) {
  const fs::path root = fs::temp_directory_path() / ("tazzo_site_scan_" + std::to_string(getpid()));
  fs::create_directories(root / "editor/x");
  std::ofstream(root / "editor/x/a.cpp") << "void F() {\n"                                             // 1
                                         << "  WriteIniString(a, b);\n"                                 // 2
                                         << "  ok = CopyFileAsked\n"                                    // 3
                                         << "      (a, b);\n"                                           // 4
                                         << "  // WriteIniString(x);\n"                                 // 5
                                         << "  bool WriteIniString(int a);\n"                           // 6
                                         << "  Wrap(WriteFileReplacing(p, d, n, nullptr, where));\n"    // 7
                                         << "  MyWriteIniString(1);\n"                                  // 8
                                         << "}\n";
  const std::vector<WriteSite> sites = EditorWriteSites(root);
  fs::remove_all(root);
  std::set<std::string> found;
  for (const WriteSite& site : sites)
    found.insert(site.boundary + " " + site.file + ":" + std::to_string(site.first) + "-" + std::to_string(site.last));
  EXPECT_EQ(found, (std::set<std::string>{"WriteIniString editor/x/a.cpp:2-2", "CopyFileAsked editor/x/a.cpp:3-4"}));
  ASSERT_EQ(sites.size(), 2u);
  const WriteSite& ini = sites[0].boundary == "WriteIniString" ? sites[0] : sites[1];
  const WriteSite& copy = sites[0].boundary == "WriteIniString" ? sites[1] : sites[0];
  const struct {
    const char* compiled;
    unsigned line;
    const WriteSite* site;
    bool reached;
  } cases[] = {
      {"/home/u/game/tazzo/editor/x/a.cpp", 2, &ini, true},  // a checkout below a folder named game/
      {"/home/u/editor/src/editor/x/a.cpp", 2, &ini, true},
      {"../editor/x/a.cpp", 2, &ini, true},                  // relative to the build folder
      {"editor/x/a.cpp", 2, &ini, true},
      {"/home/u/myeditor/x/a.cpp", 2, &ini, false},          // another file ending in the same letters
      {"/home/u/tazzo/editor/y/a.cpp", 2, &ini, false},
      {"/home/u/tazzo/editor/x/a.cpp", 3, &ini, false},
      {"/home/u/tazzo/editor/x/a.cpp", 3, &copy, true},      // a split call: one compiler's line
      {"/home/u/tazzo/editor/x/a.cpp", 4, &copy, true},      // and the other's
      {"/home/u/tazzo/editor/x/a.cpp", 5, &copy, false},
  };
  for (const auto& c : cases) {
    const std::string name = win32::WriteSiteName(win32::CallSite{c.compiled, c.line});
    EXPECT_EQ(name, std::string(c.compiled) + ":" + std::to_string(c.line)) << "the registry keeps the path as compiled";
    EXPECT_EQ(c.site->ReachedAs(name), c.reached) << name << " as " << c.site->Name();
  }
}

// Write sites no member reaches yet, by file and boundary, with the reason.
struct Unreached {
  const char* file;
  const char* boundary;
  const char* why;
};
const std::vector<Unreached> kUnreachedWriteSites = {};

// Invariant: nothing typed is lost without the user's answer to a question that names it, asked
// over its window: a way that ends the program or gives up a window's work asks first; Cancel
// leaves the program running and the work open, unsaved and unchanged; save leaves the file as the
// window's own save writes the work; discard ends without writing. A stop request (SIGTERM, SIGINT,
// SIGHUP) while a box or dialog is up waits for it, then asks the same; each new request asks
// again. A write that fails is named (its file) and loses nothing: the work stays open and unsaved,
// or the editor keeps what was loaded.
TEST_F(MainWindowExitSweep, NoWayOutLosesUnsavedWork) {
  sweep::Run run("MainWindowExitSweep");
  const uint32_t seed = sweep::Seed(1);
  // 0: the sanitizer build's share, 1: CI's share (stratified), 2 or more: every member.
  const size_t level = sweep::Count(1, 0);
  std::map<std::string, size_t> checked;  // members checked, by kind
  std::map<std::string, size_t> sitesByBoundary;  // write sites found, by boundary
  auto verdict = [&](const std::string& kind, const std::string& name, const std::string& fault) {
    ++checked[kind];
    if (fault.empty()) return;
    run.Failed(name);
    ADD_FAILURE() << sweep::Member(name, seed) << ": " << fault;
  };

  auto main = StartMain();
  CMainEditor* m = main.get();
  const win32::MsgAnswer answers[] = {win32::MsgAnswer::Yes, win32::MsgAnswer::No, win32::MsgAnswer::Cancel};
  const char* answerNames[] = {"save", "discard", "cancel"};

  // --- the windows, from the widget tree -------------------------------------------------------
  std::vector<Holder> holders;
  CWorldEditor* world = nullptr;
  CMCEditor* characters = nullptr;
  CMapEditor* mapWindow = nullptr;
  size_t windowsFound = 0;
  for (CWnd* window : mfc::input::OwnedWindows(*main)) {
    ++windowsFound;
    Holder h;
    bool writesAtOnce = false;
    if (HolderOf(window, &h, &writesAtOnce)) {
      holders.push_back(h);
    } else if (!writesAtOnce) {
      const std::string name = "window \"" + Utf8(window->GetWindowText()) + "\"";
      run.Take(name);
      verdict("windows", name, "a window the sweep does not know: it cannot give it unsaved work");
    }
    if (auto* w = dynamic_cast<CWorldEditor*>(window)) world = w;
    if (auto* w = dynamic_cast<CMCEditor*>(window)) characters = w;
    if (auto* w = dynamic_cast<CMapEditor*>(window)) mapWindow = w;
  }
  // The diary: the dialog a double-click on a day of the calendar opens.
  const DayCell* day = main->dayCells.size() > 40 ? &main->dayCells[40] : nullptr;
  auto openDiary = [m, day](std::function<void(CDiary&)> script, mfc::TestResponder& responder) {
    responder.ScriptDialog(kDiaryDialogId, [script](CDialog& d) { script(static_cast<CDiary&>(d)); });
    const CPoint at(int(day->rect.left + day->rect.right) / 2 - int(m->calendarScrollX),
                    int(day->rect.top + day->rect.bottom) / 2 - int(m->calendarScrollY));
    mfc::input::DoubleClick(*m, at);
  };
  windowsFound += day ? 1 : 0;
  const std::wstring diaryKey = day ? DiaryKey(main->shownYear, day->month, day->day) : L"";
  const std::wstring diaryDay =
      day ? std::to_wstring(day->month) + L"月" + std::to_wstring(day->day) + L"日" : L"";
  auto storedDiary = [m, diaryKey] {
    return m->ReadRepositoryValue(RepoTable::Calendar, RepoColumn::Date, diaryKey, RepoColumn::Diary);
  };

  // --- the ways ---------------------------------------------------------------------------------
  std::vector<Way> ways;
  for (CWnd* target : {static_cast<CWnd*>(main.get()), static_cast<CWnd*>(nullptr)}) {
    const std::string at = target ? "main " : "window ";
    auto of = [target](CEditorWindow& w) -> CWnd& { return target ? *target : w; };
    ways.push_back({at + "Enter", [of](CEditorWindow& w) {
                      mfc::input::TypeKey(of(w), VK_RETURN);
                      return true;
                    },
                    ""});
    ways.push_back({at + "Escape", [of](CEditorWindow& w) {
                      mfc::input::TypeKey(of(w), VK_ESCAPE);
                      return true;
                    },
                    ""});
    // The window system's close: the close box, and Alt+F4, which the window system takes.
    ways.push_back({at + "close box", [of](CEditorWindow& w) {
                      mfc::input::CloseFromWindowSystem(of(w));
                      return true;
                    },
                    ""});
  }
  // The window's own menus: every command of its menu bar that closes, opens or makes new work.
  std::vector<UINT> commands;
  Commands(main->menu, &commands);
  for (UINT id : commands)
    ways.push_back({"menu " + std::to_string(id) + " " + Utf8(main->menu.GetMenuString(id, MF_BYCOMMAND)),
                    [m, id](CEditorWindow&) { return mfc::input::ChooseMenuBarItem(*m, id); }, ""});
  // Every window's own menus and lists, read from its menu bar and its controls at run time:
  // every command of its menus, and a double-click on the first row of each of its lists.
  for (const Holder& h : holders) {
    for (const mfc::input::MenuBarItem& item : mfc::input::MenuBarItems(*h.window)) {
      const UINT id = item.id;
      ways.push_back({"window menu " + std::to_string(id) + " " + Utf8(item.caption),
                      [id](CEditorWindow& w) { return mfc::input::ChooseMenuBarItem(w, id); }, h.name, true});
    }
    for (const mfc::input::ControlGeometry& control : mfc::input::DescribeControls(*h.window)) {
      if (control.kind != ControlKind::ListBox) continue;
      const int id = control.id;
      ways.push_back({"window list " + std::to_string(id) + " double-click", [id](CEditorWindow& w) {
                        auto* list = dynamic_cast<CListBox*>(w.GetDlgItem(id));
                        CRect row;
                        if (!list || !list->IsWindowVisible() || list->GetCount() == 0 || list->GetItemRect(0, &row) < 0)
                          return false;
                        mfc::input::DoubleClick(*list, CPoint((row.left + row.right) / 2, (row.top + row.bottom) / 2));
                        return true;
                      },
                      h.name, true});
    }
    // Every command of each list's right-click menu, read by a right-click on its first row with
    // the window holding work (the menu offers what a row of that work offers).
    const bool shown = h.window->IsWindowVisible();
    h.window->ShowWindow(SW_SHOW);
    if (!h.loaded() || h.saved()) h.dirty();
    h.save();
    mfc::ProcessEvents();
    for (const mfc::input::ControlGeometry& control : mfc::input::DescribeControls(*h.window)) {
      if (control.kind != ControlKind::ListBox) continue;
      auto* list = dynamic_cast<CListBox*>(h.window->GetDlgItem(control.id));
      std::vector<mfc::PopupItem> items;
      if (!list || !RightClickRow(*list, 0, [&](const mfc::ShownPopup& popup) {
            items = popup.items;
            return UINT(0);
          }))
        continue;
      for (const mfc::PopupItem& item : items) {
        if (item.separator || item.popup || item.id == 0) continue;
        const int id = control.id;
        const UINT command = item.id;
        ways.push_back({"window list " + std::to_string(id) + " right-click " + std::to_string(command) + " " +
                            Utf8(item.caption),
                        [this, id, command](CEditorWindow& w) {
                          auto* list = dynamic_cast<CListBox*>(w.GetDlgItem(id));
                          bool chosen = false;
                          return list && RightClickRow(*list, 0, [&](const mfc::ShownPopup& popup) {
                                   for (const mfc::PopupItem& i : popup.items)
                                     chosen = chosen || (i.id == command && i.enabled);
                                   return chosen ? command : UINT(0);
                                 }) && chosen;
                        },
                        h.name, true});
      }
    }
    if (!shown) h.window->ShowWindow(SW_HIDE);
  }
  // Every other control of every window found that takes a double-click on an item or answers a
  // right-click with a menu, read from its widget tree: its lists and trees (their first item,
  // and their empty area below the items) and the child windows placed on its frames (their
  // middle and foot). The ways of a window that holds no work (the main window, the world and
  // character editors) are met with each window's work: one window's in turn below every count.
  auto spotOf = [](CWnd& window, int id, bool item, CPoint* at) -> CWnd* {
    CWnd* control = window.GetDlgItem(id);
    CRect client, rect;
    if (!control || !control->IsWindowVisible()) return nullptr;
    control->GetClientRect(&client);
    const CPoint foot((client.left + client.right) / 2, client.bottom - 3);
    auto middle = [](const CRect& r) { return CPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2); };
    *at = item ? middle(client) : foot;
    if (auto* list = dynamic_cast<CListBox*>(control)) {
      for (int row = 0; row < list->GetCount(); ++row) {
        if (list->GetItemRect(row, &rect) < 0) continue;
        if (item) *at = middle(rect);
        if (item || rect.PtInRect(foot)) return item ? control : nullptr;
      }
      return item ? nullptr : control;
    }
    if (auto* tree = dynamic_cast<CTreeCtrl*>(control)) {
      const HTREEITEM first = tree->GetRootItem();
      if (item && (!first || !tree->GetItemRect(first, &rect, TRUE))) return nullptr;
      if (item) *at = middle(rect);
      return item || !tree->HitTest(foot) ? control : nullptr;
    }
    return control;
  };
  // The world's tree holds a place, added by its own command when it has none, so that a row's
  // menu shows (a member before may have deleted it).
  auto givePlace = [this, world, spotOf] {
    CPoint point;
    CWnd* tree = world && !world->tree.GetRootItem() ? spotOf(*world, CWorldEditor::kTree, false, &point) : nullptr;
    if (!tree) return;
    responder.ScriptDialog(kLXLabelDialogId, [](CDialog& d) {
      mfc::input::TypeText(static_cast<CLXLabel&>(d).edit, L"cave");
      mfc::input::ClickCenter(*d.GetDlgItem(IDOK));
      if (d.IsModalRunning()) d.EndDialog(IDCANCEL);
    });
    RightClickAt(*tree, point, [](const mfc::ShownPopup&) { return UINT(kCmdAddLocation); });
  };
  size_t foreignWays = 0;
  std::vector<CWnd*> everyWindow{main.get()};
  for (CWnd* window : mfc::input::OwnedWindows(*main)) everyWindow.push_back(window);
  for (CWnd* window : everyWindow) {
    auto holder = std::find_if(holders.begin(), holders.end(), [window](const Holder& h) { return h.window == window; });
    const bool holds = holder != holders.end();
    const std::string at = holds ? "window" : window == main.get() ? "main" :
                           dynamic_cast<CWorldEditor*>(window) ? "world" :
                           dynamic_cast<CMCEditor*>(window) ? "characters" : Utf8(window->GetWindowText());
    const bool shown = window->IsWindowVisible();
    window->ShowWindow(SW_SHOW);
    mfc::ProcessEvents();
    givePlace();
    if (holds && (!holder->loaded() || holder->saved())) holder->dirty();
    if (holds) holder->save();
    mfc::ProcessEvents();
    auto add = [&](const std::string& name, std::function<bool()> act) {
      ways.push_back({at + " " + name, [window, act, givePlace](CEditorWindow&) {
                        window->ShowWindow(SW_SHOW);
                        mfc::ProcessEvents();
                        givePlace();
                        return act();
                      },
                      holds ? holder->name : level >= 2 || holders.empty() ? "" : holders[foreignWays % holders.size()].name,
                      holds});
      foreignWays += holds ? 0 : 1;
    };
    std::set<int> seen;
    for (const mfc::input::ControlGeometry& control : mfc::input::DescribeControls(*window)) {
      const char* kind = control.kind == ControlKind::ListBox ? "list" : control.kind == ControlKind::Tree ? "tree" :
                         control.kind == ControlKind::Frame ? "frame" : nullptr;
      if (!kind || !seen.insert(control.id).second) continue;
      const int id = control.id;
      const std::string of = std::string(kind) + " " + std::to_string(id);
      CPoint point;
      // A list's first row of a window holding work is met above.
      if (!(holds && control.kind == ControlKind::ListBox) && spotOf(*window, id, true, &point) &&
          (control.kind != ControlKind::Frame || dynamic_cast<CDialog*>(window->GetDlgItem(id))))
        add(of + " double-click", [window, id, spotOf] {
          CPoint point;
          CWnd* target = spotOf(*window, id, true, &point);
          if (target) mfc::input::DoubleClick(*target, point);
          return target != nullptr;
        });
      // The empty area's menu where it is not the item's.
      std::set<UINT> itemCommands;
      for (const bool item : {true, false}) {
        CWnd* target = spotOf(*window, id, item, &point);
        std::vector<mfc::PopupItem> items;
        if (!target || !RightClickAt(*target, point, [&](const mfc::ShownPopup& popup) {
              items = popup.items;
              return UINT(0);
            }))
          continue;
        std::set<UINT> commands;
        for (const mfc::PopupItem& entry : items) commands.insert(entry.id);
        if (item) itemCommands = commands;
        if ((holds && item && control.kind == ControlKind::ListBox) || (!item && commands == itemCommands)) continue;
        for (const mfc::PopupItem& entry : items) {
          if (entry.separator || entry.popup || entry.id == 0) continue;
          const UINT command = entry.id;
          add(of + (item ? "" : " empty") + " right-click " + std::to_string(command) + " " + Utf8(entry.caption),
              [this, window, id, item, command, spotOf] {
                CPoint point;
                CWnd* target = spotOf(*window, id, item, &point);
                bool chosen = false;
                return target && RightClickAt(*target, point, [&](const mfc::ShownPopup& popup) {
                         for (const mfc::PopupItem& i : popup.items) chosen = chosen || (i.id == command && i.enabled);
                         return chosen ? command : UINT(0);
                       }) && chosen;
              });
        }
      }
    }
    if (!shown) window->ShowWindow(SW_HIDE);
  }

  // A box or dialog met on a member's way, with the member that meets it: the states the signal
  // part sends its signals in.
  struct Meeting {
    size_t holder, way;
    bool hidden;
    UINT dialog = 0;  // 0: a box
  };
  std::map<std::string, Meeting> meetings;
  // Notes a meeting: the first way that meets a kind, one of the program's own ways out before a
  // window's own command.
  // A right-click way's boxes hang on what the rows hold after the members before it (a child
  // starts afresh): it meets no kind.
  auto meet = [&](const std::string& kind, const Meeting& meeting) {
    if (ways[meeting.way].name.find(" right-click ") != std::string::npos) return;
    auto [at, made] = meetings.emplace(kind, meeting);
    if (!made && ways[at->second.way].own && !ways[meeting.way].own) at->second = meeting;
  };

  // One signal member, run in a process of its own (this program again, started for it): the
  // editor reaches the box or dialog the way its meeting did, with no box capture (the box service
  // and the stop requests as the running editor has them); the signal is sent while it is up; the
  // box or dialog is answered (Cancel, or OK), then the stop request's save question. Returns the
  // fault, empty when the member held.
  const std::pair<int, const char*> stopSignals[] = {{SIGTERM, "SIGTERM"}, {SIGINT, "SIGINT"}, {SIGHUP, "SIGHUP"}};
  auto signalMember = [&](const Meeting& meeting, const std::string& kind, int sig, int a) -> std::string {
    Holder& h = holders[meeting.holder];
    const Way& way = ways[meeting.way];
    if (!main->IsWindowVisible()) main->ShowWindow(SW_SHOW);
    h.window->ShowWindow(SW_SHOW);
    if (!h.loaded() || h.saved()) h.dirty();
    if (meeting.hidden) mfc::input::ChooseMenuBarItem(*main, h.window->toggleCommand);
    mfc::ProcessEvents();
    const std::wstring path = h.path(), file = h.Named();
    const std::string before = Bytes(path);
    std::string fault;
    // No capture: the box service as the running editor has it.
    std::destroy_at(&boxes);
    unsetenv("TAZZO_MSGBOX");
    mfc::CloseOnTerminationSignal(m);
    bool signalled = false, inBox = false;
    std::vector<win32::MessageBoxRequest> after;  // boxes shown after the signal's box or dialog
    win32::SetMessageBoxHandler([&](const win32::MessageBoxRequest& box) {
      if (!signalled && meeting.dialog == 0 && BoxKind(box) == kind) {
        signalled = inBox = true;
        kill(getpid(), sig);
        DwellInBox();
        inBox = false;
        return win32::AdaptAnswer(win32::MsgAnswer::Cancel, box.buttons);
      }
      if (inBox) fault = "a box came up over the box the signal came in";
      after.push_back(box);
      return win32::AdaptAnswer(IsSaveQuestion(box) ? answers[a] : win32::MsgAnswer::Ok, box.buttons);
    });
    if (meeting.dialog != 0) {
      responder.ScriptDialog(meeting.dialog, [&](CDialog& d) {
        signalled = true;
        kill(getpid(), sig);
        DwellInBox();
        mfc::input::TypeKey(d, VK_ESCAPE);
        if (d.IsModalRunning()) d.EndDialog(IDCANCEL);
      });
    }
    way.run(*h.window);
    mfc::ProcessEvents();
    auto questions = [&] {
      int n = 0;
      for (const auto& box : after) n += IsSaveQuestion(box) ? 1 : 0;
      return n;
    };
    if (!signalled) {
      fault = "the way no longer meets " + kind;
    } else if (fault.empty()) {
      const bool askedOrEnded = RunEventsUntil([&] { return questions() > 0 || !m->IsWindowVisible(); });
      const bool ended = !m->IsWindowVisible();
      if (!askedOrEnded) fault = "the stop request was never taken: nothing was asked and the editor runs on";
      else if (questions() == 0) fault = "the editor ended without a question";
      else if (questions() > 1) fault = "asked " + std::to_string(questions()) + " times";
      else if (!Names(after.back(), file)) fault = "the question does not name " + Utf8(file);
      else if (a == 0 && (!ended || Bytes(path) == before)) fault = "save did not end the editor with the work written";
      else if (a == 1 && (!ended || Bytes(path) != before)) fault = "discard did not end the editor without writing";
      else if (a == 2 && (ended || !h.loaded() || h.saved())) fault = "Cancel did not leave the editor and the work open";
      else if (a == 2) {
        // Each new request asks again.
        kill(getpid(), sig);
        if (!RunEventsUntil([&] { return questions() > 1 || !m->IsWindowVisible(); }))
          fault = "a second stop request after Cancel was never taken";
        else if (questions() < 2) fault = "a second stop request ended the editor without a question";
      }
    }
    return fault;
  };
  const char* child = std::getenv("TAZZO_LOST_WORK_CHILD");
  const std::string childTask = child ? child : "";
  // The write members of one failure run in a process of their own: "write <failure>".
  const bool writeChild = childTask.rfind("write ", 0) == 0;
  auto reportFromChild = [](const std::string& fault) {
    std::ofstream(std::getenv("TAZZO_LOST_WORK_REPORT"), std::ios::app) << fault;
    std::fflush(nullptr);
    _exit(0);
  };
  if (!childTask.empty() && !writeChild) {
    // "<holder> <way> <hidden> <dialog> <signal> <answer> <kind>"
    std::istringstream in(child);
    Meeting meeting{};
    int si = 0, a = 0;
    in >> meeting.holder >> meeting.way >> meeting.hidden >> meeting.dialog >> si >> a >> std::ws;
    std::string kind;
    std::getline(in, kind);
    reportFromChild(signalMember(meeting, kind, stopSignals[si].first, a));
  }

  // Runs one member in a child of this process: this program again, for that member alone
  // (`task`), its output aside, with the signal dispositions a program started from a shell has.
  // Returns what the child reported; `*died` names a child that died or hung (empty: it ended).
  auto inOwnProcess = [](const std::string& task, std::string* died) -> std::string {
    const std::string report = fs::absolute("signal_member_report").string();
    fs::remove(report);
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child < 0) return "the member's process could not be started";
    if (child == 0) {
      setenv("TAZZO_LOST_WORK_CHILD", task.c_str(), 1);
      setenv("TAZZO_LOST_WORK_REPORT", report.c_str(), 1);
      unsetenv("TAZZO_SWEEP_MEMBER");
      const std::string log = report + ".log";
      freopen(log.c_str(), "w", stdout);
      freopen(log.c_str(), "a", stderr);
      signal(SIGXFSZ, SIG_DFL);
      alarm(120);  // a child that hangs ends, and is named
      execl("/proc/self/exe", "map_window_editor_test",
            "--gtest_filter=MainWindowExitSweep.NoWayOutLosesUnsavedWork", static_cast<char*>(nullptr));
      _exit(127);
    }
    int status = 0;
    waitpid(child, &status, 0);
    std::error_code error;
    fs::remove_all(fs::temp_directory_path() / ("tazzo_mapwin_" + std::to_string(child)), error);
    died->clear();
    if (WIFSIGNALED(status)) {
      *died = WTERMSIG(status) == SIGALRM ? "the editor hung" :
              "the editor was ended by signal " + std::to_string(WTERMSIG(status)) + " (" +
              strsignal(WTERMSIG(status)) + ")";
    } else if (WEXITSTATUS(status) != 0) {
      *died = "the editor ended with exit code " + std::to_string(WEXITSTATUS(status));
    }
    std::ifstream in(report);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  };

  // The write sites the members reach, noted over each member's own run (what the setup and the
  // steps between members write is no member's), and apart those reached by a member that makes
  // its write fail and checks what the failure left.
  std::set<std::string> reachedByMembers, reachedFailing;
  auto memberReached = [&](bool failing = false) {
    for (const std::string& site : win32::WriteSitesReached()) {
      reachedByMembers.insert(site);
      if (failing) reachedFailing.insert(site);
    }
    win32::ForgetWriteSites();
  };
  auto noteSites = [&](const auto& note) {
    for (const std::string& site : reachedFailing) note("site " + site);
  };

  // --- windows x ways x answers ------------------------------------------------------------------
  const bool replaySignal = sweep::Only().rfind("SIG", 0) == 0;
  size_t index = 0;
  for (size_t hi = 0; hi < holders.size() && !writeChild; ++hi) {
    Holder& h = holders[hi];
    for (size_t wi = 0; wi < ways.size(); ++wi) {
      const Way& way = ways[wi];
      if (!way.only.empty() && way.only != h.name) continue;
      for (int a = 0; a < 3; ++a, ++index) {
        // The window's own commands: one answer each, in turn, below every member.
        if ((level == 0 || (level == 1 && way.own)) && int((index / 3 + seed) % 3) != a) continue;
        // Half the ways of the main window meet the window hidden by its menu command.
        const bool hidden = way.name.rfind("window ", 0) != 0 && (index / 3) % 2 == 1;
        const std::string name = h.name + " / " + way.name + (hidden ? " (hidden)" : "") + " / " + answerNames[a];
        // A signal member replayed alone still needs the meetings these members make: they run
        // then, unchecked.
        const bool taken = run.Take(name);
        if (!taken && !replaySignal) continue;
        // The state a member starts from: the program running, the repository open, the window
        // shown with unsaved work, and only this window holding any.
        if (!main->IsWindowVisible()) main->ShowWindow(SW_SHOW);
        if (main->repositoryPath.empty()) main->OpenRepository(L"./repo.db");
        for (Holder& other : holders)
          if (&other != &h && other.loaded() && !other.saved()) other.save();
        h.window->ShowWindow(SW_SHOW);
        if (!h.loaded() || h.saved()) h.dirty();
        if (hidden) mfc::input::ChooseMenuBarItem(*main, h.window->toggleCommand);
        mfc::ProcessEvents();
        if (!h.loaded() || h.saved()) {
          verdict("ways", name, "the recipe gave no unsaved work");
          continue;
        }
        const std::wstring path = h.path(), caption = h.window->GetWindowText(), file = h.Named();
        const std::string before = Bytes(path);
        bool open = false, askedOverHidden = false, named = true;
        int asked = 0;
        unscripted.clear();
        {
          win32::MessageBoxCapture capture(answers[a]);
          capture.WhileShown([&](const win32::MessageBoxRequest& box) {
            if (IsSaveQuestion(box) && !h.window->IsWindowVisible()) askedOverHidden = true;
            meet(BoxKind(box), Meeting{hi, wi, hidden, 0});
          });
          win32::ForgetWriteSites();
          open = way.run(*h.window);
          mfc::ProcessEvents();
          memberReached();
          for (const auto& box : capture.Boxes()) {
            if (!IsSaveQuestion(box)) continue;
            ++asked;
            named = named && Names(box, file);
          }
        }
        for (const std::string& what : unscripted) {
          const std::string prefix = "DoModal of dialog ";
          if (what.rfind(prefix, 0) == 0) {
            const UINT id = UINT(std::stoul(what.substr(prefix.size())));
            meet("dialog " + std::to_string(id), Meeting{hi, wi, hidden, id});
          }
        }
        if (!taken) continue;
        if (!open) {
          run.Skip(name, "the way is not open here (its menu item is absent or disabled)");
          continue;
        }
        const bool ended = !main->IsWindowVisible();
        const bool kept = h.loaded() && !h.saved() && h.path() == path && h.window->GetWindowText() == caption;
        // A window's own command may change or save the work unasked, never give it up: the work is
        // still unsaved, or the file holds what the window's own save writes of it (not the copy on
        // disk before), or the window's redo (Ctrl+Y) brings the work back.
        auto held = [&] {
          if (kept) return true;
          if (!way.own || !h.loaded() || h.path() != path) return false;
          if (!h.saved()) return true;
          const std::string after = Bytes(path);
          if (after != before) return h.save() && Bytes(path) == after;
          mfc::input::TypeKey(*h.window, 'Y', FCONTROL);
          mfc::ProcessEvents();
          return !h.saved();
        };
        std::string fault;
        if (asked > 1) fault = "asked " + std::to_string(asked) + " times";
        else if (askedOverHidden) fault = "the question was asked while its window was hidden";
        else if (asked == 0 && (ended || !held())) fault = ended ? "the program ended without a question" : "the work went without a question";
        else if (asked == 1 && !named) fault = "the question does not name " + Utf8(file);
        else if (asked == 1 && a == 2 && (ended || !kept)) fault = "Cancel did not leave everything open and unchanged";
        else if (asked == 1 && a == 0) {
          const std::string written = Bytes(path);
          if (written == before) fault = "save wrote nothing";
          else if (h.loaded() && (!h.save() || Bytes(path) != written)) fault = "the saved file is not what the window's own save writes";
        } else if (asked == 1 && a == 1 && Bytes(path) != before) {
          fault = "discard wrote the file";
        }
        verdict("ways", name, fault);
      }
    }
  }
  for (Holder& h : holders)
    if (h.loaded() && !h.saved()) h.save();
  if (!main->IsWindowVisible()) main->ShowWindow(SW_SHOW);

  // The diary's own ways out with typed text: Escape, the close box, x the answer.
  {
    const std::string ways[] = {"Escape", "close box"};
    for (int w = 0; w < 2 && !writeChild; ++w) {
      for (int a = 0; a < 3; ++a, ++index) {
        if (level == 0 && int((index / 3 + seed) % 3) != a) continue;
        const std::string name = "diary / " + ways[w] + " / " + answerNames[a];
        if (!run.Take(name)) continue;
        if (!day) {
          run.Skip(name, "the calendar shows no day to open");
          continue;
        }
        const std::wstring before = storedDiary(), typed = L"today " + std::to_wstring(index);
        std::string fault;
        win32::MessageBoxCapture capture(answers[a]);
        bool stillOpen = false;
        std::wstring left;
        win32::ForgetWriteSites();
        openDiary([&](CDiary& d) {
          mfc::input::TypeText(d.edit, typed);
          if (w == 0) mfc::input::TypeKey(d, VK_ESCAPE);
          else mfc::input::CloseFromWindowSystem(d);
          mfc::ProcessEvents();
          stillOpen = d.IsModalRunning();
          left = d.EditText();
          if (d.IsModalRunning()) d.EndDialog(IDCANCEL);
        }, responder);
        memberReached();
        int asked = 0;
        bool named = true;
        for (const auto& box : capture.Boxes()) {
          if (!IsSaveQuestion(box)) continue;
          ++asked;
          named = named && Names(box, diaryDay);
        }
        const std::wstring stored = storedDiary();
        if (asked == 0 && stored != typed) fault = "the typed text went without a question";
        else if (asked > 1) fault = "asked " + std::to_string(asked) + " times";
        else if (asked == 1 && !named) fault = "the question does not name the day " + Utf8(diaryDay);
        else if (asked == 1 && a == 0 && stored != typed) fault = "save did not store the typed text";
        else if (asked == 1 && a == 1 && stored != before) fault = "discard stored the text";
        else if (asked == 1 && a == 2 && (!stillOpen || left != typed || stored != before))
          fault = "Cancel did not leave the diary open with the typed text";
        verdict("ways", name, fault);
        m->WriteRepositoryValue(RepoTable::Calendar, RepoColumn::Date, diaryKey, RepoColumn::Diary, before);
      }
    }
  }
  if (!main->IsWindowVisible()) main->ShowWindow(SW_SHOW);

  // --- every write x what is at its target x every answer ---------------------------------------
  // A write: what the user does that writes (`run`), the file it writes, and what "loses nothing"
  // means for it (`kept`: empty when the work is still there).
  struct Write {
    std::string name;
    std::function<std::wstring()> file;
    std::function<void()> prepare;
    std::function<void()> run;
    std::function<std::string()> kept;
    std::function<void()> cleanup;
    bool newFile = false;  // the write makes a file that is not there before it
    // A value of the user's stored at the write's target that does not parse, put there and read
    // by the window as the user's program would (empty: the write has no such target here).
    std::function<void()> unparseable = nullptr;
    std::function<std::wstring()> stored = nullptr;  // what is stored at the target now
    // The file's name as the user types it for the next run (empty: the write's own); null when
    // the user gives the file no name, `ownName` says why.
    std::function<void(const std::wstring& name)> giveName = nullptr;
    std::string ownName = "the write goes to the file the program names";
    // After the run: the dialog whose OK wrote is still open with what was typed (null: no dialog).
    std::function<bool()> typedKept = nullptr;
    bool wayOut = false;  // the write is run through a way out, after the save question
    // Failures that cannot stop this write (a rename under a size limit): the member still runs,
    // and `done` says what is wrong with the write done (empty: it was done as asked).
    std::set<std::string> unmet = {};
    std::function<std::string()> done = nullptr;
    // Failures this write cannot meet, each with the reason: a named skip.
    std::map<std::string, std::string> notMet = {};
  };
  std::vector<Write> writes;
  bool diaryKept = false;
  for (Holder& h : holders) {
    Holder* hp = &h;
    writes.push_back({h.name + " save (main Escape, save)", [hp] { return hp->path(); },
                      [hp, m] {
                        if (!m->IsWindowVisible()) m->ShowWindow(SW_SHOW);
                        hp->window->ShowWindow(SW_SHOW);
                        if (!hp->loaded() || hp->saved()) hp->dirty();
                      },
                      [m] { mfc::input::TypeKey(*m, VK_ESCAPE); },
                      [hp, m]() -> std::string {
                        if (!m->IsWindowVisible()) return "the program ended";
                        if (!hp->loaded() || hp->saved()) return "the work is no longer unsaved";
                        return "";
                      },
                      [hp] {
                        if (hp->loaded() && !hp->saved()) hp->save();
                      },
                      false, nullptr, nullptr, nullptr, "the save writes the file the document was opened from", nullptr,
                      true});
  }
  if (mapWindow) {
    CMapEditor* map = mapWindow;
    auto loadedBefore = std::make_shared<std::wstring>();
    auto fresh = std::make_shared<std::wstring>(L"fresh");
    {
      writes.push_back({"new map",
                        [fresh] { return L"./data/map/" + *fresh + L".pxm"; },
                        [map, this, loadedBefore] {
                          map->ShowWindow(SW_SHOW);
                          if (map->loadedName.empty()) MakeRoomWithTwoLayers(*map);
                          if (!map->document.IsSaved()) map->SaveMap();
                          *loadedBefore = map->loadedName;
                        },
                        [map, fresh, this] {
                          ScriptNewMap(*fresh);
                          map->SendMessage(WM_COMMAND, kCmdAddMap);  // the map list's popup command
                        },
                        [map, fresh, loadedBefore]() -> std::string {
                          if (map->loadedName == *fresh) return "the new map is shown as loaded though its file was not made";
                          if (map->loadedName != *loadedBefore) return "the map that was loaded was given up";
                          if (!map->document.IsSaved()) return "the editor holds unsaved work nobody made";
                          return "";
                        },
                        [fresh] {
                          std::error_code error;
                          fs::remove(fs::path("data/map") / (win32::WideToUtf8(*fresh) + ".pxm"), error);
                        },
                        false, nullptr, nullptr,  // a user's file of its name: the map list's members below
                        [fresh](const std::wstring& name) { *fresh = name.empty() ? L"fresh" : name; }});
    }
  }
  if (day) {
    writes.push_back({"diary save (Ctrl+S)", [] { return std::wstring(L"./repo.db"); }, [] {},
                      [&, openDiary] {
                        openDiary([&](CDiary& d) {
                          mfc::input::TypeText(d.edit, L"no room");
                          mfc::input::TypeKey(d.edit, 'S', FCONTROL);
                          mfc::ProcessEvents();
                          diaryKept = d.IsModalRunning() && d.EditText() == L"no room" &&
                                      d.GetWindowText().find(L"(未保存)") != std::wstring::npos;
                          if (d.IsModalRunning()) d.EndDialog(IDCANCEL);
                        }, responder);
                      },
                      [&]() -> std::string { return diaryKept ? "" : "the diary does not keep the text as unsaved"; },
                      [] {},
                      false});
  }
  if (characters) {
    CMCEditor* c = characters;
    auto rowsBefore = std::make_shared<int32_t>(0);
    // The dialog after its OK: still open with the typed name (a failed store keeps it so).
    auto typedKept = std::make_shared<bool>(false);
    writes.push_back({"character added", [] { return std::wstring(L"./repo.db"); },
                      [c, m, rowsBefore] {
                        if (!c->IsWindowVisible()) mfc::input::ChooseMenuBarItem(*m, kCmdCharacterEditor);
                        if (m->CountRepositoryRows(RepoTable::McPos) <= 0)
                          m->WriteRepositoryText(RepoTable::McPos, RepoColumn::McPos, L"", L"主角");
                        if (m->CountRepositoryRows(RepoTable::McChar) <= 0)
                          m->WriteRepositoryText(RepoTable::McChar, RepoColumn::McChar, L"", L"沉着");
                        *rowsBefore = m->CountRepositoryRows(RepoTable::MyCharacter);
                      },
                      [c, this, typedKept] {
                        responder.ScriptDialog(kNewMCDialogId, [typedKept](CDialog& d) {
                          auto& mc = static_cast<CNewMC&>(d);
                          auto& nameEdit = static_cast<CEdit&>(*d.GetDlgItem(kNewMCName));
                          mfc::UserTypeText(nameEdit, L"新角色");
                          mfc::UserSelectComboItem(mc.positionList, 0);
                          mfc::UserSelectComboItem(mc.traitList, 0);
                          mfc::ClickButton(*d.GetDlgItem(IDOK));
                          *typedKept = mc.IsModalRunning() && nameEdit.GetWindowText() == L"新角色";
                          if (mc.IsModalRunning()) mc.EndDialog(IDCANCEL);
                        });
                        c->SendMessage(WM_COMMAND, kCmdAddCharacter);
                      },
                      [c, m, rowsBefore, typedKept]() -> std::string {
                        const int32_t stored = m->CountRepositoryRows(RepoTable::MyCharacter);
                        if (stored != *rowsBefore) return "a character was stored though the write failed";
                        if (int32_t(c->faceList.rows.size()) != stored) return "the list shows a character that is not stored";
                        if (!*typedKept) return "the dialog closed as if the character were stored: what was typed is gone";
                        return "";
                      },
                      [] {},
                      false});
  }
  if (world) {
    CWorldEditor* w = world;
    writes.push_back({"world place added", [] { return std::wstring(L"./repo.db"); },
                      [w, m] { if (!w->IsWindowVisible()) mfc::input::ChooseMenuBarItem(*m, kCmdWorldEditor); },
                      [w, this] {
                        responder.ScriptDialog(kLXLabelDialogId, [](CDialog& d) {
                          auto& label = static_cast<CLXLabel&>(d);
                          mfc::UserTypeText(label.edit, L"新地点");
                          mfc::ClickButton(*d.GetDlgItem(IDOK));
                        });
                        w->SendMessage(WM_COMMAND, kCmdAddLocation);
                      },
                      [w, m]() -> std::string {
                        const bool stored = m->LoadWorldXml().find(L"新地点") != std::wstring::npos;
                        bool shown = false;
                        for (HTREEITEM i = w->tree.GetRootItem(); i; i = w->tree.GetNextSiblingItem(i))
                          shown = shown || w->tree.GetItemText(i) == L"新地点";
                        return shown && !stored ? "the tree shows a place that is not stored" : "";
                      },
                      [w, m] {
                        m->SaveWorldXml(L"");
                        w->LoadWorld();
                      },
                      false,
                      [w, m] {
                        m->SaveWorldXml(L"<Pos Name=\"甲\" Info=\"\"><Pos Name=\"乙\"");
                        w->LoadWorld();
                      },
                      [m] { return m->ReadWorldXml().value_or(L"(unreadable)"); }});
  }
  // A click on a list's row, as the user selects it.
  auto clickRow = [](CListBox& list, int row) {
    CRect rect;
    if (row < 0 || row >= list.GetCount() || list.GetItemRect(row, &rect) < 0) return false;
    mfc::input::Click(list, CPoint((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2));
    return true;
  };
  if (characters) {
    // The character editor's commands on its first row (selected by a click) and the add with a
    // face picture: the stored characters stay as they were and the list shows what is stored.
    CMCEditor* c = characters;
    auto storedBefore = std::make_shared<std::vector<std::wstring>>();
    auto names = [m] {
      std::vector<CharacterRecord> records;
      m->LoadCharacters(records);
      std::vector<std::wstring> out;
      for (const CharacterRecord& r : records) out.push_back(r.name + L"|" + r.facepng);
      return out;
    };
    auto prepare = [c, m, names, storedBefore] {
      if (!c->IsWindowVisible()) mfc::input::ChooseMenuBarItem(*m, kCmdCharacterEditor);
      if (m->CountRepositoryRows(RepoTable::MyCharacter) <= 0) {
        CharacterRecord r;
        r.name = L"旧角色";
        r.mcpos = L"主角";
        r.mcchar = L"沉着";
        r.label = L"";
        m->InsertCharacter(r);
        c->RefreshCharacters();
      }
      mfc::input::Click(c->faceList, CPoint(100, 10));
      *storedBefore = names();
    };
    auto unchanged = [c, names, storedBefore]() -> std::string {
      const std::vector<std::wstring> stored = names();
      if (stored != *storedBefore) return "the stored characters changed though the write failed";
      if (c->faceList.rows.size() != stored.size()) return "the list does not show what is stored";
      return "";
    };
    auto typed = std::make_shared<bool>(false);  // the dialog still open with the name typed
    auto newCharacter = [this, typed](const std::optional<std::wstring>& face, bool edit) {
      *typed = false;
      responder.ScriptDialog(kNewMCDialogId, [this, face, edit, typed](CDialog& d) {
        auto& mc = static_cast<CNewMC&>(d);
        if (face) {
          responder.ScriptFileDialog(*face);
          mfc::input::ClickCenter(*d.GetDlgItem(kNewMCBrowse));
        }
        mfc::UserTypeText(static_cast<CEdit&>(*d.GetDlgItem(kNewMCName)), edit ? L"改名的角色" : L"有脸的角色");
        if (!edit) {
          mfc::UserSelectComboItem(mc.positionList, 0);
          mfc::UserSelectComboItem(mc.traitList, 0);
        }
        mfc::ClickButton(*d.GetDlgItem(IDOK));
        *typed = mc.IsModalRunning() &&
                 d.GetDlgItem(kNewMCName)->GetWindowText() == (edit ? L"改名的角色" : L"有脸的角色");
        if (mc.IsModalRunning()) mc.EndDialog(IDCANCEL);
      });
    };
    const struct {
      const char* name;
      UINT command;
      std::optional<std::wstring> face;
    } commands[] = {
        {"character copied", kCmdCopyCharacter, std::nullopt},
        {"character deleted", kCmdDeleteCharacter, std::nullopt},
        {"character changed", kCmdEditCharacter, std::nullopt},
        {"character added with a face picture", kCmdAddCharacter, std::wstring(L"./data/pid/sheet.webp")},
    };
    for (const auto& command : commands) {
      const bool face = command.face.has_value();
      writes.push_back({command.name,
                        [face] { return face ? std::wstring(kFaceFolder) + L"sheet.webp" : std::wstring(L"./repo.db"); },
                        [prepare, face] {
                          if (face) fs::remove(win32::NativePath(std::wstring(kFaceFolder) + L"sheet.webp"));
                          prepare();
                        },
                        [c, command, newCharacter] {
                          if (command.command == kCmdEditCharacter || command.command == kCmdAddCharacter)
                            newCharacter(command.face, command.command == kCmdEditCharacter);
                          c->SendMessage(WM_COMMAND, command.command);
                        },
                        [unchanged, face]() -> std::string {
                          if (face && fs::exists(win32::NativePath(std::wstring(kFaceFolder) + L"sheet.webp")))
                            return "the face picture was left though the character was not stored";
                          return unchanged();
                        },
                        [] {},
                        face, nullptr, nullptr, nullptr,
                        face ? "the copy takes the name of the picture chosen, which its own folder holds"
                             : "the write goes to the open repository",
                        command.command == kCmdEditCharacter || command.command == kCmdAddCharacter
                            ? std::function<bool()>([typed] { return *typed; }) : nullptr});
    }
    // The tag tables' commands (the positions' table, its first row selected by a click): the
    // stored tags stay as they were and the list shows what is stored.
    CCharacterTagTable* tags = &c->posTable;
    auto tagsBefore = std::make_shared<std::vector<std::wstring>>();
    auto storedTags = [m] {
      std::vector<std::wstring> out;
      m->ReadRepositoryColumn(out, RepoTable::McPos, RepoColumn::McPos);
      return out;
    };
    const struct {
      const char* name;
      UINT command;
    } tagCommands[] = {{"position tag added", kCmdAddTag}, {"position tag renamed", kCmdRenameTag},
                       {"position tag deleted", kCmdDeleteTag}};
    for (const auto& command : tagCommands) {
      writes.push_back({command.name, [] { return std::wstring(L"./repo.db"); },
                        [c, m, tags, tagsBefore, storedTags, clickRow] {
                          if (!c->IsWindowVisible()) mfc::input::ChooseMenuBarItem(*m, kCmdCharacterEditor);
                          if (!tags->IsWindowVisible()) mfc::input::ChooseMenuBarItem(*c, kCmdShowPosTable);
                          if (m->CountRepositoryRows(RepoTable::McPos) <= 0)
                            m->WriteRepositoryText(RepoTable::McPos, RepoColumn::McPos, L"", L"主角");
                          tags->RefreshTags();
                          clickRow(tags->tagList, 0);
                          *tagsBefore = storedTags();
                        },
                        [tags, command, this] {
                          responder.ScriptDialog(kLXLabelDialogId, [](CDialog& d) {
                            auto& label = static_cast<CLXLabel&>(d);
                            mfc::UserTypeText(label.edit, L"新位置");
                            mfc::ClickButton(*d.GetDlgItem(IDOK));
                            if (label.IsModalRunning()) label.EndDialog(IDCANCEL);
                          });
                          tags->SendMessage(WM_COMMAND, command.command);
                        },
                        [tags, tagsBefore, storedTags]() -> std::string {
                          const std::vector<std::wstring> stored = storedTags();
                          if (stored != *tagsBefore) return "the stored tags changed though the write failed";
                          if (tags->tagList.GetCount() != int(stored.size())) return "the list does not show what is stored";
                          return "";
                        },
                        [] {},
                        false});
    }
  }
  if (day) {
    // The day's diary emptied and saved (Ctrl+S): the stored text stays, the diary keeps it empty
    // as unsaved.
    writes.push_back({"diary emptied (Ctrl+S)", [] { return std::wstring(L"./repo.db"); },
                      [m, diaryKey] {
                        m->WriteRepositoryValue(RepoTable::Calendar, RepoColumn::Date, diaryKey, RepoColumn::Diary, L"写过的");
                      },
                      [&, openDiary] {
                        openDiary([&](CDiary& d) {
                          mfc::UserTypeText(d.edit, L"");
                          mfc::input::TypeKey(d.edit, 'S', FCONTROL);
                          mfc::ProcessEvents();
                          diaryKept = d.IsModalRunning() && d.EditText().empty() &&
                                      d.GetWindowText().find(L"(未保存)") != std::wstring::npos;
                          if (d.IsModalRunning()) d.EndDialog(IDCANCEL);
                        }, responder);
                      },
                      [&, storedDiary]() -> std::string {
                        if (storedDiary() != L"写过的") return "the stored text went though the write failed";
                        return diaryKept ? "" : "the diary does not keep the emptied text as unsaved";
                      },
                      [] {},
                      false});
  }
  {
    // The calendar's background (its own dialog from the main menu): a picture from elsewhere is
    // copied into the picture folder, one there already is only named; the stored choice stays
    // as it was and a copy made is taken back.
    auto optionBefore = std::make_shared<std::wstring>();
    auto option = [m] {
      return m->ReadRepositoryValue(RepoTable::Option, RepoColumn::Field, L"calendar_bk_filename", RepoColumn::Value) +
             L"|" + m->ReadRepositoryValue(RepoTable::Option, RepoColumn::Field, L"calendar_bk_alpha", RepoColumn::Value);
    };
    auto typed = std::make_shared<bool>(false);  // the dialog still open with the path typed
    for (const bool inFolder : {false, true}) {
      const std::wstring picture = inFolder ? std::wstring(kPictureFolder) + L"inside.webp" : L"./data/pid/sheet.webp";
      const std::wstring target = std::wstring(kPictureFolder) + (inFolder ? L"inside.webp" : L"sheet.webp");
      writes.push_back({inFolder ? "calendar background (a picture in its folder)" : "calendar background (a picture from elsewhere)",
                        [target, inFolder] { return inFolder ? std::wstring(L"./repo.db") : target; },
                        [m, inFolder, target, option, optionBefore] {
                          if (!m->IsWindowVisible()) m->ShowWindow(SW_SHOW);
                          fs::create_directories(win32::NativePath(kPictureFolder));
                          if (inFolder) fs::copy_file("data/pid/sheet.webp", win32::NativePath(target), fs::copy_options::overwrite_existing);
                          else fs::remove(win32::NativePath(target));
                          *optionBefore = option();
                        },
                        [m, picture, typed, this] {
                          *typed = false;
                          responder.ScriptDialog(kCalendarBKDialogId, [picture, typed](CDialog& d) {
                            auto& bk = static_cast<CCalendarBK&>(d);
                            mfc::UserTypeText(bk.pathEdit, picture);
                            mfc::ClickButton(*d.GetDlgItem(IDOK));
                            *typed = bk.IsModalRunning() && bk.pathEdit.GetWindowText() == picture;
                            if (bk.IsModalRunning()) bk.EndDialog(IDCANCEL);
                          });
                          mfc::input::ChooseMenuBarItem(*m, kCmdCalendarBackground);
                        },
                        [inFolder, target, option, optionBefore]() -> std::string {
                          if (option() != *optionBefore) return "the stored background changed though the write failed";
                          if (!inFolder && fs::exists(win32::NativePath(target))) return "the copied picture was left though nothing was stored";
                          return "";
                        },
                        [target] { fs::remove(win32::NativePath(target)); },
                        !inFolder, nullptr, nullptr, nullptr,
                        inFolder ? "the write goes to the open repository"
                                 : "the copy takes the name of the picture chosen, which its own folder holds",
                        [typed] { return *typed; }});
    }
  }
  {
    // The repository's own commands from the main menu: its name and author changed, and a new
    // repository made beside it. The open repository stays open with what it stored.
    auto infoBefore = std::make_shared<std::wstring>();
    auto info = [m] {
      std::wstring name, author;
      m->ReadRepositoryInfo(&name, &author);
      return name + L"|" + author;
    };
    const struct {
      const char* name;
      UINT command;
      std::wstring file;
    } repositoryCommands[] = {{"repository name changed", kCmdRepositoryInfo, L"./repo.db"},
                              {"new repository", kCmdNewRepository, L"./made.db"}};
    for (const auto& command : repositoryCommands) {
      const bool made = command.command == kCmdNewRepository;
      auto file = std::make_shared<std::wstring>(command.file);
      auto typed = std::make_shared<bool>(false);  // the dialog still open with the name typed
      writes.push_back({command.name, [file] { return *file; },
                        [m, info, infoBefore, made, file] {
                          std::error_code error;
                          if (!m->IsWindowVisible()) m->ShowWindow(SW_SHOW);
                          if (made) fs::remove(win32::NativePath(*file), error);
                          *infoBefore = info();
                        },
                        [m, command, made, file, typed, this] {
                          *typed = false;
                          responder.ScriptDialog(kNewLXDialogId, [made, file, typed](CDialog& d) {
                            auto& lx = static_cast<CNewLX&>(d);
                            mfc::UserTypeText(lx.nameEdit, L"改名的仓库");
                            if (made) {
                              mfc::UserTypeText(lx.authorEdit, L"作者");
                              mfc::UserTypeText(lx.pathEdit, *file);
                            }
                            mfc::ClickButton(*d.GetDlgItem(IDOK));
                            *typed = lx.IsModalRunning() && lx.nameEdit.GetWindowText() == L"改名的仓库";
                            if (lx.IsModalRunning()) lx.EndDialog(IDCANCEL);
                          });
                          mfc::input::ChooseMenuBarItem(*m, command.command);
                        },
                        [m, info, infoBefore, made, file]() -> std::string {
                          if (info() != *infoBefore) return "the stored name changed though the write failed";
                          if (m->GetWindowText().find(L"改名的仓库") != std::wstring::npos)
                            return "the window shows a name that is not stored";
                          if (made && m->repositoryPath != L"./repo.db") return "the repository open was given up";
                          std::error_code error;
                          if (made && fs::exists(win32::NativePath(*file), error)) return "a half-made repository was left";
                          return "";
                        },
                        [m, made, file] {
                          std::error_code error;
                          if (made) fs::remove(win32::NativePath(*file), error);
                          if (m->repositoryPath != L"./repo.db") m->OpenRepository(L"./repo.db");
                        },
                        made, nullptr, nullptr,
                        made ? std::function<void(const std::wstring&)>([file](const std::wstring& name) {
                          *file = name.empty() ? L"./made.db" : L"./" + name + L".db";
                        }) : nullptr,
                        "the write goes to the open repository", [typed] { return *typed; }});
    }
  }
  if (mapWindow) {
    // The map list's commands that rename, delete, copy or make a file of the map chosen in it (a
    // click on its row): the map's files stay as they were and the map stays open. A rename or a
    // removal needs no room and no write to the file: under those failures it is done as asked.
    CMapEditor* map = mapWindow;
    auto mapName = std::make_shared<std::wstring>();
    auto typedKept = std::make_shared<bool>(false);
    auto bytes = std::make_shared<std::pair<std::string, std::string>>();
    auto at = [](const std::wstring& name, const wchar_t* ext) {
      return fs::path(win32::NativePath(L"./data/map/" + name + ext));
    };
    auto select = [map, clickRow](const std::wstring& name) {
      map->SendMessage(WM_COMMAND, kCmdRefreshMapList);
      clickRow(map->mapList, map->mapList.FindStringExact(-1, name));
    };
    auto choose = [map, this, mapName, bytes, at, select] {
      map->ShowWindow(SW_SHOW);
      if (map->loadedName.empty()) MakeRoomWithTwoLayers(*map);
      if (!map->document.IsSaved()) map->SaveMap();
      *mapName = map->loadedName;
      std::ofstream(at(*mapName, L".lua"), std::ios::app).flush();
      *bytes = {Bytes(at(*mapName, L".pxm").wstring()), Bytes(at(*mapName, L".lua").wstring())};
      select(*mapName);
    };
    // The map's files as chosen (`script`: its script too), nothing of the new name.
    auto filesKept = [mapName, bytes, at](bool script) -> std::string {
      if (Bytes(at(*mapName, L".pxm").wstring()) != bytes->first) return "the map's file changed";
      if (script != fs::exists(at(*mapName, L".lua"))) return script ? "the map's script is gone" : "a script was left";
      if (fs::exists(at(L"moved", L".pxm")) || fs::exists(at(L"moved", L".lua"))) return "a file of the new name was left";
      return "";
    };
    // The map's files put back as chosen, and the map open again.
    auto restore = [map, mapName, bytes, at, select] {
      for (const wchar_t* ext : {L".pxm", L".lua"}) {
        std::error_code error;
        fs::remove(at(L"moved", ext), error);
        std::ofstream(at(*mapName, ext), std::ios::binary | std::ios::trunc)
            << (ext == std::wstring(L".pxm") ? bytes->first : bytes->second);
      }
      if (map->loadedName == *mapName) return;
      select(*mapName);
      map->SendMessage(WM_COMMAND, kCmdEditMap);
    };
    const std::set<std::string> entryOnly = {"read-only file", "full disk"};
    auto newName = std::make_shared<std::wstring>(L"moved");  // the name typed for the rename
    writes.push_back({"map renamed (地图属性)", [mapName] { return mapfiles::MapPath(*mapName); }, choose,
                      [map, this, typedKept, newName] {
                        responder.ScriptDialog(kNewMapDialogId, [typedKept, newName](CDialog& d) {
                          auto& dialog = static_cast<CNewMap&>(d);
                          mfc::UserTypeText(dialog.fileEdit, *newName);
                          mfc::ClickButton(*d.GetDlgItem(IDOK));
                          *typedKept = dialog.IsModalRunning() && dialog.fileEdit.GetWindowText() == *newName;
                          if (dialog.IsModalRunning()) dialog.EndDialog(IDCANCEL);
                        });
                        map->SendMessage(WM_COMMAND, kCmdMapProperties);
                      },
                      [map, mapName, filesKept, typedKept]() -> std::string {
                        if (map->loadedName != *mapName) return "the map shown is no longer the map on disk";
                        if (!*typedKept) return "the dialog closed as if the map were renamed: what was typed is gone";
                        return filesKept(true);
                      },
                      restore, false, nullptr, nullptr,
                      [newName](const std::wstring& name) { *newName = name.empty() ? L"moved" : name; },
                      "", nullptr, false, entryOnly,
                      [map, mapName, bytes, at]() -> std::string {
                        if (map->loadedName != L"moved") return "the map shown is not the renamed one";
                        if (fs::exists(at(*mapName, L".pxm")) || fs::exists(at(*mapName, L".lua"))) return "a file of the old name is left";
                        if (Bytes(at(L"moved", L".pxm").wstring()) != bytes->first || Bytes(at(L"moved", L".lua").wstring()) != bytes->second)
                          return "the renamed files do not hold the map and its script";
                        return "";
                      }});
    writes.push_back({"map deleted", [mapName] { return mapfiles::MapPath(*mapName); }, choose,
                      [map] { map->SendMessage(WM_COMMAND, kCmdDeleteMap); },
                      [filesKept] { return filesKept(true); }, restore, false, nullptr, nullptr, nullptr,
                      "the removal goes to the map chosen", nullptr, false, entryOnly,
                      [mapName, at]() -> std::string {
                        return fs::exists(at(*mapName, L".pxm")) || fs::exists(at(*mapName, L".lua")) ? "a file of the map is left" : "";
                      }});
    writes.push_back({"map's script made (编辑脚本, a map without its script)",
                      [mapName] { return mapfiles::ScriptPath(*mapName); },
                      [choose, mapName, at] {
                        choose();
                        fs::remove(at(*mapName, L".lua"));
                      },
                      [map] { map->SendMessage(WM_COMMAND, kCmdEditSelectedScript); },
                      [filesKept] { return filesKept(false); }, restore, false, nullptr, nullptr, nullptr,
                      "the script takes the name of the map chosen", nullptr, false, {"full disk"},
                      [mapName, at]() -> std::string {
                        return fs::exists(at(*mapName, L".lua")) && fs::file_size(at(*mapName, L".lua")) == 0 ? "" : "no empty script was made";
                      }});
    // A copy whose map file is made and whose script is not: the map file made is taken back. The
    // copy's files are named by their common name (hall0).
    writes.push_back({"map copied (复制地图, an empty map whose script cannot be copied)",
                      [] { return std::wstring(L"./data/map/hall0"); },
                      [map, select, at] {
                        map->ShowWindow(SW_SHOW);
                        std::ofstream(at(L"hall", L".pxm"), std::ios::trunc).flush();
                        std::ofstream(at(L"hall", L".lua"), std::ios::trunc) << "-- hall\n";
                        select(L"hall");
                      },
                      [map] { map->SendMessage(WM_COMMAND, kCmdCopyMap); },
                      [at]() -> std::string {
                        return fs::exists(at(L"hall0", L".pxm")) || fs::exists(at(L"hall0", L".lua")) ? "a part of the copy was left" : "";
                      },
                      [at, map] {
                        for (const wchar_t* name : {L"hall", L"hall0"})
                          for (const wchar_t* ext : {L".pxm", L".lua"}) fs::remove(at(name, ext));
                        map->SendMessage(WM_COMMAND, kCmdRefreshMapList);
                      },
                      false});
  }
  if (mapWindow) {
    // The map's snapshot from the map window's own menu, through its dialog, with a stand-in for
    // the merge program (it writes nothing): its settings are kept in a file of the user's, its
    // pictures go to a folder it makes inside the intermediate folder. A failed settings write
    // keeps the dialog open with what was typed; a picture that cannot be written (a layer whose
    // name is too long for a file) is named and leaves nothing behind.
    CMapEditor* map = mapWindow;
    const std::string userIni = "[LUMADEX]\nAsepriteExePath=/the/user's/aseprite\n";
    auto typedKept = std::make_shared<bool>(false);
    auto layerName = std::make_shared<std::wstring>();
    auto prepare = [map, this, userIni] {
      map->ShowWindow(SW_SHOW);
      if (map->loadedName.empty()) MakeRoomWithTwoLayers(*map);
      fs::create_directories("tools");
      std::ofstream("tools/aseprite", std::ios::trunc) << "#!/bin/sh\nexit 0\n";
      fs::permissions("tools/aseprite", fs::perms::owner_all);
      for (const char* folder : {"snapout", "snapmid"}) fs::create_directories(folder);
      map->canvas.snapshotIniPath = L"./snapshot.ini";
      std::ofstream("snapshot.ini", std::ios::trunc) << userIni;
    };
    auto snapshot = [map, this, typedKept] {
      responder.ScriptDialog(kSetSnapshotDialogId, [typedKept](CDialog& d) {
        auto& s = static_cast<CSetSnapshot&>(d);
        const std::wstring typed[] = {win32::Utf8ToWide(fs::absolute("tools/aseprite").string()), L"./snapout",
                                      L"./snapmid", L"snap.aseprite"};
        mfc::UserTypeText(s.programEdit, typed[0]);
        mfc::UserTypeText(s.outputEdit, typed[1]);
        mfc::UserTypeText(s.intermediateEdit, typed[2]);
        mfc::UserTypeText(s.nameEdit, typed[3]);
        mfc::ClickButton(*d.GetDlgItem(IDOK));
        *typedKept = s.IsModalRunning() && s.programEdit.GetWindowText() == typed[0] &&
                     s.outputEdit.GetWindowText() == typed[1] && s.intermediateEdit.GetWindowText() == typed[2] &&
                     s.nameEdit.GetWindowText() == typed[3];
        if (s.IsModalRunning()) s.EndDialog(IDCANCEL);
      });
      mfc::input::ChooseMenuBarItem(*map, kCmdSnapshot);
    };
    auto nothingLeft = []() -> std::string {
      if (!fs::is_empty("snapmid")) return "the intermediate folder holds what the snapshot left";
      if (!fs::is_empty("snapout")) return "a snapshot was made though its pictures were not";
      return "";
    };
    writes.push_back({"snapshot settings (生成Aseprite地图快照, OK)", [] { return std::wstring(L"./snapshot.ini"); }, prepare,
                      snapshot,
                      [typedKept, userIni]() -> std::string {
                        if (Bytes(L"./snapshot.ini") != userIni) return "the user's settings file changed though the write failed";
                        return *typedKept ? "" : "the dialog closed as if the settings were kept: what was typed is gone";
                      },
                      [] {}, false});
    // The pictures take the layers' names, which the user gives: a name too long for a file stops
    // them after the settings are written.
    const std::string settingsFirst = "the snapshot's settings are written first and fail first (the settings' member)";
    writes.push_back({"snapshot pictures", [] { return std::wstring(L"./snapmid"); }, prepare, snapshot, nothingLeft, [] {},
                      false, nullptr, nullptr,
                      [map, layerName](const std::wstring& name) {
                        if (name.empty()) {
                          map->drawList.back()->Name = *layerName;
                          return;
                        }
                        *layerName = map->drawList.back()->Name;
                        map->drawList.back()->Name = name;
                      },
                      "", nullptr, false, {}, nullptr,
                      {{"full disk", settingsFirst}, {"read-only folder", settingsFirst}}});
    // The map menu's generated files, each replaced whole: one that cannot be written is named
    // and leaves the file made before whole.
    for (const auto& generated : {std::pair{kCmdRoomNameTable, std::wstring(L"./roomName.lua")},
                                  std::pair{kCmdFontSubset, std::wstring(L"./used_chars.txt")}}) {
      const UINT command = generated.first;
      const std::wstring file = generated.second;
      const std::string before = "-- made before\n";
      writes.push_back({Utf8(file.substr(2)) + " (" + Utf8(map->menu.GetMenuString(command, MF_BYCOMMAND)) + ")",
                        [file] { return file; },
                        [map, file, before, command] {
                          map->ShowWindow(SW_SHOW);
                          std::ofstream(win32::NativePath(file), std::ios::binary | std::ios::trunc) << before;
                          // A map with a name: the table has something to write.
                          if (command == kCmdRoomNameTable)
                            PackedXmlFile::Write(L"./data/map/named.pxm", L"<Pxm MapName=\"大厅\"/>");
                        },
                        [map, command] { mfc::input::ChooseMenuBarItem(*map, command); },
                        [file, before]() -> std::string {
                          return Bytes(file) == before ? "" : "the file made before was not left whole";
                        },
                        [file] {
                          fs::remove(win32::NativePath(file));
                          fs::remove("data/map/named.pxm");
                        },
                        false});
    }
  }
  {
    // The work timer's records, each tick fired through the window's own timer (by the member
    // alone) at a clock the member sets: the table made in a repository without it, the record of another day
    // cleared, the first record, the rest after the 40 minutes' reminder. A tick before each
    // member (the write done) starts it from a written record.
    auto sql = [](const std::string& statement) {
      sqlite3* db = nullptr;
      sqlite3_open("repo.db", &db);
      sqlite3_exec(db, statement.c_str(), nullptr, nullptr, nullptr);
      sqlite3_close(db);
    };
    auto previousClock = std::make_shared<std::function<int64_t()>>();
    auto at = std::make_shared<int64_t>(0);
    const struct {
      const char* name;
      std::string statement;  // what the repository holds before the member's tick
      int64_t back;           // the stored last rest lies this many seconds before the tick
    } records[] = {{"work timer's table (a repository without it)", "DROP TABLE lxsys_sportbody", 0},
                   {"work timer's record of another day", "", 3 * 86400},
                   {"work timer's first record", "DELETE FROM lxsys_sportbody", 0},
                   {"work timer's rest (after the reminder)", "", 2400}};
    for (const auto& record : records) {
      const int64_t back = record.back;
      const std::string statement = record.statement;
      writes.push_back({std::string(record.name) + " (a tick)", [] { return std::wstring(L"./repo.db"); },
                        [m, sql, previousClock, at, back, statement] {
                          if (!m->IsWindowVisible()) m->ShowWindow(SW_SHOW);
                          // Noon of a day far from midnight, so the rest 40 minutes back is the same day.
                          *at = 1750000000;
                          while (editor_clock::ToLocalDate(*at).yearDay != editor_clock::ToLocalDate(*at - 2400).yearDay)
                            *at += 3600;
                          *previousClock = editor_clock::SetForTest([at] { return *at; });
                          // Only the member's own ticks: the timer's period outlasts the run.
                          m->SetTimer(kWorkTimerId, 0x7fffffff);
                          mfc::FireTimer(*m, kWorkTimerId);
                          if (!statement.empty()) sql(statement);
                          if (back) sql("UPDATE lxsys_sportbody SET lastsport = " + std::to_string(*at - back));
                        },
                        [m] { mfc::FireTimer(*m, kWorkTimerId); },
                        [m]() -> std::string {
                          if (!m->IsWindowVisible() || m->repositoryPath != L"./repo.db") return "the repository open was given up";
                          return "";
                        },
                        [m, previousClock] {
                          editor_clock::SetForTest(*previousClock);
                          m->SetTimer(kWorkTimerId, 1000);
                        },
                        false});
    }
  }
  // The repository opened through the main menu's 打开 is remembered for the next start (the
  // settings file): it stays open whatever that write meets.
  writes.push_back({"repository opened (打开)", [m] { return m->iniPath; },
                    [m] {
                      if (!m->IsWindowVisible()) m->ShowWindow(SW_SHOW);
                    },
                    [m, this] {
                      responder.ScriptFileDialog(L"./repo.db");
                      mfc::input::ChooseMenuBarItem(*m, kCmdOpenRepository);
                    },
                    [m]() -> std::string {
                      return m->repositoryPath == L"./repo.db" ? "" : "the repository chosen is not open";
                    },
                    [] {},
                    false, nullptr, nullptr, nullptr, "the settings file is the program's own"});
  const std::vector<WriteFailure> failures = WriteFailures();
  // Runs `write` with every box answered `answer`: the boxes shown.
  auto runAnswered = [&](const Write& write, win32::MsgAnswer answer, bool failing = false) {
    win32::MessageBoxCapture capture(answer);
    win32::ForgetWriteSites();
    write.run();
    mfc::ProcessEvents();
    memberReached(failing);
    return capture.Boxes();
  };
  size_t childFailure = 0;
  if (writeChild) {
    std::istringstream(childTask.substr(6)) >> childFailure;
    // The editor's own signal dispositions, as it sets them at its start.
    mfc::CloseOnTerminationSignal(m);
  }
  // A child's report: a line "run <write>" as each member starts, "done <write> <fault>" as it
  // ends (the fault on one line); `byFailure` holds each child's report and how it ended.
  auto note = [](const std::string& line) {
    std::ofstream(std::getenv("TAZZO_LOST_WORK_REPORT"), std::ios::app) << line << "\n";
  };
  std::map<size_t, std::pair<std::string, std::string>> byFailure;
  auto childVerdict = [&](size_t wi, size_t fi) -> std::string {
    if (!byFailure.count(fi)) {
      std::string died;
      const std::string report = inOwnProcess("write " + std::to_string(fi), &died);
      byFailure[fi] = {report, died};
    }
    const auto& [report, died] = byFailure[fi];
    std::istringstream lines(report);
    bool started = false;
    for (std::string line; std::getline(lines, line);) {
      const std::string done = "done " + std::to_string(wi) + " ";
      if (line.rfind(done, 0) == 0) return line.substr(done.size());
      started = started || line == "run " + std::to_string(wi);
    }
    if (started) return died.empty() ? "the member never ended" : died;
    return "not reached: " + (died.empty() ? std::string("the editor ended") : died) + " at an earlier member";
  };
  for (size_t wi = 0; wi < writes.size(); ++wi) {
    const Write& write = writes[wi];
    for (size_t fi = 0; fi < failures.size(); ++fi) {
      const WriteFailure& failure = failures[fi];
      const std::string name = "write " + write.name + " / " + failure.name + " / save";
      if (writeChild && fi != childFailure) continue;
      if (!writeChild && !run.Take(name)) continue;
      if (const auto why = write.notMet.find(failure.name); why != write.notMet.end()) {
        if (writeChild) note("done " + std::to_string(wi) + " " + why->second);
        run.Skip(name, why->second);
        continue;
      }
      if (failure.ownProcess && !writeChild) {
        verdict("write failures", name, childVerdict(wi, fi));
        continue;
      }
      if (writeChild) note("run " + std::to_string(wi));
      write.prepare();
      mfc::ProcessEvents();
      const fs::path file = win32::NativePath(write.file());
      if (const std::string why = failure.put(file); !why.empty()) {
        if (writeChild) note("done " + std::to_string(wi) + " " + why);
        run.Skip(name, why);
        write.cleanup();
        continue;
      }
      const std::vector<win32::MessageBoxRequest> boxes = runAnswered(write, win32::MsgAnswer::Yes, true);
      failure.take(file);
      const std::wstring shortName = file.filename().wstring();
      bool named = false;
      for (const auto& box : boxes) named = named || (!IsSaveQuestion(box) && Names(box, shortName));
      std::string fault = write.unmet.count(failure.name) ? write.done() :
                          named ? write.kept() : "no box names " + Utf8(shortName) + Shown(boxes);
      if (fault.empty() && !write.unmet.count(failure.name) && write.typedKept && !write.typedKept())
        fault = "the dialog closed: what was typed is gone";
      if (writeChild) {
        std::replace(fault.begin(), fault.end(), '\n', ' ');
        note("done " + std::to_string(wi) + " " + fault);
        noteSites(note);
      }
      verdict("write failures", name, fault);
      if (!main->IsWindowVisible()) main->ShowWindow(SW_SHOW);
      write.cleanup();
    }
  }
  if (writeChild) reportFromChild("");
  // A stored value that does not parse at the write's target: it is never written over without
  // an answer to a question that names it.
  for (size_t a = 0; a < std::size(answers) * writes.size(); ++a) {
    const Write& write = writes[a / std::size(answers)];
    if (!write.unparseable || writeChild) continue;
    const std::string name =
        "write " + write.name + " / a stored value that does not parse / " + answerNames[a % std::size(answers)];
    if (!run.Take(name)) continue;
    std::vector<win32::MessageBoxRequest> boxes;
    std::wstring before;
    {
      win32::MessageBoxCapture capture(answers[a % std::size(answers)]);
      write.prepare();
      write.unparseable();
      before = write.stored();
      win32::ForgetWriteSites();
      write.run();
      mfc::ProcessEvents();
      memberReached();
      boxes = capture.Boxes();
    }
    const std::wstring shortName = fs::path(win32::NativePath(write.file())).filename().wstring();
    bool asked = false;
    for (const auto& box : boxes) asked = asked || (box.buttons != win32::MsgButtons::Ok && Names(box, shortName));
    std::string fault = write.stored() == before || asked ? "" :
        "the stored value that does not parse was written over without a question naming " + Utf8(shortName) + Shown(boxes);
    if (fault.empty() && a % std::size(answers) > 0)
      fault = write.stored() != before ? "the stored value was written over though the answer was " +
                                             std::string(answerNames[a % std::size(answers)]) : write.kept();
    verdict("write failures", name, fault);
    if (!main->IsWindowVisible()) main->ShowWindow(SW_SHOW);
    write.cleanup();
  }
  // A command that makes a file, over a file of the user's of the name it makes: the user's file
  // is not replaced without an answer to a question naming it (or the command refuses). Chosen
  // from the map list's right-click menu.
  auto askedAbout = [](const fs::path& file, const std::vector<win32::MessageBoxRequest>& boxes) {
    bool asked = false;
    for (const auto& box : boxes)
      asked = asked || (box.buttons != win32::MsgButtons::Ok && Names(box, file.filename().wstring()));
    return asked;
  };
  auto replacedUnasked = [askedAbout](const fs::path& file, const std::string& bytes,
                                      const std::vector<win32::MessageBoxRequest>& boxes) -> std::string {
    if (askedAbout(file, boxes) || Bytes(file.wstring()) == bytes) return "";
    return "the user's " + file.filename().string() + " was replaced without a question naming it" + Shown(boxes);
  };
  if (mapWindow && !writeChild) {
    CMapEditor* map = mapWindow;
    struct Making {
      std::string name;
      std::wstring source;  // the map whose row is right-clicked
      fs::path occupied;    // the user's file of the name the command makes
      UINT command;
    };
    const Making makings[] = {
        {"copy map (hall, with the user's hall0.lua)", L"hall", "data/map/hall0.lua", kCmdCopyMap},
        {"new map (fresh, over the user's fresh.pxm)", L"hall", "data/map/fresh.pxm", kCmdAddMap},
    };
    for (size_t a = 0; a < std::size(answers) * std::size(makings); ++a) {
      const Making& making = makings[a / std::size(answers)];
      const std::string name =
          "write " + making.name + " / a user's file of the name already there / " + answerNames[a % std::size(answers)];
      if (!run.Take(name)) continue;
      map->ShowWindow(SW_SHOW);
      if (map->loadedName.empty()) MakeRoomWithTwoLayers(*map);
      if (!map->document.IsSaved()) map->SaveMap();
      fs::copy_file(win32::NativePath(map->loadedPath), "data/map/hall.pxm", fs::copy_options::overwrite_existing);
      std::ofstream("data/map/hall.lua") << "-- hall\n";
      const std::string mine = "-- the user's own " + making.occupied.filename().string() + "\n";
      std::ofstream(making.occupied, std::ios::binary) << mine;
      map->SendMessage(WM_COMMAND, kCmdRefreshMapList);
      mfc::ProcessEvents();
      if (making.command == kCmdAddMap) responder.ScriptDialog(kNewMapDialogId, [](CDialog& d) {
        auto& dialog = static_cast<CNewMap&>(d);
        mfc::UserTypeText(dialog.fileEdit, L"fresh");
        mfc::UserTypeText(dialog.widthEdit, L"40");
        mfc::UserTypeText(dialog.heightEdit, L"23");
        mfc::ClickButton(*d.GetDlgItem(IDOK));
        if (dialog.IsModalRunning()) dialog.EndDialog(IDCANCEL);
      });
      std::vector<win32::MessageBoxRequest> boxes;
      bool chosen = false;
      const std::wstring loadedBefore = map->loadedName;
      {
        win32::MessageBoxCapture capture(answers[a % std::size(answers)]);
        win32::ForgetWriteSites();
        const int row = map->mapList.FindStringExact(-1, making.source);
        RightClickRow(map->mapList, row, [&](const mfc::ShownPopup& popup) {
          for (const mfc::PopupItem& i : popup.items) chosen = chosen || (i.id == making.command && i.enabled);
          return chosen ? making.command : UINT(0);
        });
        mfc::ProcessEvents();
        memberReached();
        boxes = capture.Boxes();
      }
      std::string fault = chosen ? replacedUnasked(making.occupied, mine, boxes)
                                 : "the map list's right-click menu offers no such command";
      if (fault.empty() && a % std::size(answers) > 0 && Bytes(making.occupied.wstring()) != mine)
        fault = "the user's " + making.occupied.filename().string() + " was replaced though the answer was " +
                answerNames[a % std::size(answers)] + Shown(boxes);
      else if (fault.empty() && a % std::size(answers) > 0 && askedAbout(making.occupied, boxes) &&
               (map->loadedName != loadedBefore || !map->document.IsSaved()))
        fault = "the question was declined but the map open before is no longer open as it was";
      verdict("write failures", name, fault);
      if (!main->IsWindowVisible()) main->ShowWindow(SW_SHOW);
      if (!map->document.IsSaved()) map->SaveMap();
      for (const char* made : {"hall.pxm", "hall.lua", "hall0.pxm", "hall0.lua", "hall00.pxm", "hall00.lua", "fresh.pxm", "fresh.lua"})
        fs::remove(fs::path("data/map") / made);
      map->SendMessage(WM_COMMAND, kCmdRefreshMapList);
    }
  }
  // A write run through a way out x the save question's other answers: the document's file keeps
  // its bytes; cancel leaves the program and the work open and unsaved, discard ends the program.
  for (const Write& write : writes) {
    if (!write.wayOut || writeChild) continue;
    for (size_t a = 1; a < std::size(answers); ++a) {
      const std::string name = "write " + write.name + " / the document's file / " + answerNames[a];
      if (!run.Take(name)) continue;
      write.prepare();
      const std::wstring path = write.file();
      const std::string before = Bytes(path);
      const std::vector<win32::MessageBoxRequest> boxes = runAnswered(write, answers[a]);
      const bool asked = std::any_of(boxes.begin(), boxes.end(), IsSaveQuestion);
      std::string fault = !asked                   ? "no save question was asked" + Shown(boxes)
                          : Bytes(path) != before ? "the document's file was written though the answer was " +
                                                        std::string(answerNames[a])
                          : a == 1                ? (main->IsWindowVisible() ? "discard did not end the program" : "")
                                                  : write.kept();
      verdict("write failures", name, fault);
      if (!main->IsWindowVisible()) main->ShowWindow(SW_SHOW);
      write.cleanup();
    }
  }
  // A write that makes a file, over a file of the user's of that name, x the answer to the
  // question: save replaces it only after a question naming it; discard and cancel leave its
  // bytes and the dialog open with what was typed.
  for (const Write& write : writes) {
    if (!write.newFile || writeChild) continue;
    for (size_t a = 0; a < std::size(answers); ++a) {
      const std::string name = "write " + write.name + " / a user's file of the name already there / " + answerNames[a];
      if (!run.Take(name)) continue;
      write.prepare();
      const fs::path file = win32::NativePath(write.file());
      const std::string mine = "the user's own " + file.filename().string() + "\n";
      std::ofstream(file, std::ios::binary) << mine;
      const std::vector<win32::MessageBoxRequest> boxes = runAnswered(write, answers[a]);
      std::string fault = a == 0 ? replacedUnasked(file, mine, boxes) : "";
      if (a > 0 && Bytes(file.wstring()) != mine)
        fault = "the user's " + file.filename().string() + " was replaced though the answer was " + answerNames[a] +
                Shown(boxes);
      else if (a > 0 && write.typedKept && !write.typedKept())
        fault = "the dialog closed though the user's file was kept: what was typed is gone";
      verdict("write failures", name, fault);
      if (!main->IsWindowVisible()) main->ShowWindow(SW_SHOW);
      write.cleanup();
    }
  }
  // The document's file cut short, opened through the window's own 打开 and saved (Ctrl+S): its
  // bytes are not replaced without an answer to a question naming it.
  for (Holder& h : holders) {
    if (writeChild || h.name == "map") continue;
    const std::string name = "write " + h.name + " save (打开, Ctrl+S) / the document's file cut short / save";
    if (!run.Take(name)) continue;
    if (!main->IsWindowVisible()) main->ShowWindow(SW_SHOW);
    h.window->ShowWindow(SW_SHOW);
    if (!h.loaded() || h.saved()) h.dirty();
    // The document the window holds now (what the members before left open): its picture is
    // opened again.
    const std::wstring picture = h.picture(), path = h.path();
    const bool stored = h.save();
    const fs::path file = win32::NativePath(path);
    const std::string whole = Bytes(file.wstring());
    std::ofstream(file, std::ios::binary | std::ios::trunc) << whole.substr(0, whole.size() / 2);
    const std::string cut = Bytes(file.wstring());
    std::vector<win32::MessageBoxRequest> boxes;
    bool reopened = false;
    {
      win32::MessageBoxCapture capture(win32::MsgAnswer::Yes);
      win32::ForgetWriteSites();
      responder.ScriptFileDialog(picture);
      mfc::input::ChooseMenuBarItem(*h.window, asset_ids::kCmdOpen);
      mfc::ProcessEvents();
      reopened = h.loaded() && h.path() == path;
      mfc::input::TypeKey(*h.window, 'S', FCONTROL);
      mfc::ProcessEvents();
      memberReached();
      boxes = capture.Boxes();
    }
    verdict("write failures", name,
            !stored || whole.size() < 2 ? "the window's save made no file to cut" :
            !reopened                   ? "打开 did not open the cut " + file.filename().string() + " again" :
                                          replacedUnasked(file, cut, boxes));
    std::ofstream(file, std::ios::binary | std::ios::trunc) << whole;
    win32::MessageBoxCapture discard(win32::MsgAnswer::No);
    responder.ScriptFileDialog(picture);
    h.window->SendMessage(WM_COMMAND, asset_ids::kCmdOpen);
  }
  // A name too long for the file system, typed where the user names the write's file.
  for (const Write& write : writes) {
    const std::string name = "write " + write.name + " / a name too long / save";
    if (!write.giveName) {
      run.Skip(name, write.file() == L"./repo.db" ? "the write goes to the open repository" : write.ownName);
      continue;
    }
    if (!run.Take(name)) continue;
    write.prepare();
    write.giveName(std::wstring(300, L'n'));
    const std::vector<win32::MessageBoxRequest> boxes = runAnswered(write, win32::MsgAnswer::Yes, true);
    bool named = false;
    for (const auto& box : boxes) named = named || Names(box, std::wstring(40, L'n'));
    std::string fault = named ? write.kept() : "no box names the file of the name typed" + Shown(boxes);
    if (fault.empty() && write.typedKept && !write.typedKept()) fault = "the dialog closed: what was typed is gone";
    verdict("write failures", name, fault);
    if (!main->IsWindowVisible()) main->ShowWindow(SW_SHOW);
    write.cleanup();
    write.giveName(L"");
  }

  // --- SIGTERM, SIGINT and SIGHUP while each kind of box or dialog met above is up x the answer --
  // Each member runs in a child of this process (the editor as it stands, forked), with no box
  // capture: the box service and the stop requests as the running editor has them. The child
  // reaches the box or dialog the way its meeting did, sends itself the signal while it is up,
  // answers it (Cancel, or OK), then answers the stop request's save question; it reports its
  // fault in a file, and the parent names a child that died.
  size_t kindIndex = 0;
  for (const auto& [kind, meeting] : meetings) {
    for (size_t si = 0; si < 3; ++si) {
      for (int a = 0; a < 3; ++a) {
        // CI: one answer for each kind and signal, in turn; the sanitizer build one signal of each kind.
        // A kind met only by a window's own commands: one signal in CI too.
        if (level <= 1 && size_t(a) != (kindIndex + si + seed) % 3) continue;
        if ((level == 0 || (level == 1 && ways[meeting.way].own)) && si != (kindIndex + seed) % 3) continue;
        const Holder& h = holders[meeting.holder];
        const Way& way = ways[meeting.way];
        const std::string name = std::string(stopSignals[si].second) + " while " + kind + " (" + h.name + " / " + way.name +
                                 (meeting.hidden ? " (hidden)" : "") + ") / " + answerNames[a];
        if (!run.Take(name)) continue;
        const std::string description = std::to_string(meeting.holder) + " " + std::to_string(meeting.way) + " " +
                                        std::to_string(int(meeting.hidden)) + " " + std::to_string(meeting.dialog) +
                                        " " + std::to_string(si) + " " + std::to_string(a) + " " + kind;
        std::string died;
        const std::string fault = inOwnProcess(description, &died);
        verdict("signals", name, died.empty() ? fault : died);
      }
    }
    ++kindIndex;
  }


  // Every write site of the editor's sources reached by a member that made its write fail: in a
  // process of the sweep's own, or in a member's own process (its report's "site" lines). A site
  // only the ways or a write that succeeds reach has its failure checked by no one.
  if (level == 0 || !sweep::Only().empty()) {
    run.Skip("write sites reached", level == 0 ? "the sanitizer build's share runs too few members to reach every write site"
                                                : "a replay runs one member");
  } else if (const char* root = std::getenv("TAZZO_SOURCE_DIR"); !root) {
    ADD_FAILURE() << "TAZZO_SOURCE_DIR is not set: the editor's write sites cannot be read";
  } else {
    std::set<std::string> reached = reachedFailing;
    for (const auto& [fi, report] : byFailure) {
      std::istringstream lines(report.first);
      for (std::string line; std::getline(lines, line);)
        if (line.rfind("site ", 0) == 0) reached.insert(line.substr(5));
    }
    const std::vector<WriteSite> sites = EditorWriteSites(root);
    if (sites.empty()) ADD_FAILURE() << "no write site found under " << root << "/editor";
    for (const WriteSite& site : sites) {
      const std::string name = site.Name();
      if (!run.Take(name)) continue;
      const Unreached* known = nullptr;
      for (const Unreached& u : kUnreachedWriteSites)
        if (site.file == u.file && site.boundary == u.boundary) known = &u;
      ++sitesByBoundary[site.boundary];
      auto met = [&](const std::set<std::string>& by) {
        return std::any_of(by.begin(), by.end(), [&](const std::string& r) { return site.ReachedAs(r); });
      };
      const bool hit = met(reached);
      if (known && !hit) {
        run.Skip(name, known->why);
        continue;
      }
      verdict("write sites", name, hit ? "" : name + (met(reachedByMembers) ? " reached by no member that makes it fail"
                                                                            : " reached by no member"));
    }
    std::string byBoundary;
    for (const auto& [boundary, n] : sitesByBoundary) byBoundary += " " + boundary + " " + std::to_string(n);
    std::printf("sweep MainWindowExitSweep write sites found by boundary:%s\n", byBoundary.c_str());
  }

  size_t ownWays = 0;
  for (const Way& way : ways) ownWays += way.own ? 1 : 0;
  std::printf("sweep MainWindowExitSweep members checked by kind: windows %zu, ways %zu, signals %zu, "
              "write failures %zu, write sites %zu (ways found: %zu, of them the windows' own menu commands and lists %zu; "
              "writes %zu x failures %zu; box and dialog kinds met: %zu)\n",
              windowsFound, checked["ways"], checked["signals"], checked["write failures"], checked["write sites"], ways.size(), ownWays,
              writes.size(), failures.size() + 1, meetings.size());
  run.Finish();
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
