// The asset editors' tests: the main window made with the asset editors installed, a data folder
// with generated pictures ("./data/pid/", "./data/pxa/"), every modal call scripted and every box
// captured. Mouse helpers send what a user's hand sends: a move to the point, then the button.
#pragma once

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "editor/assets/asset_editor_ids.h"
#include "editor/assets/asset_editors.h"
#include "editor/assets/asset_files.h"
#include "editor/assets/pid_editor.h"
#include "editor/assets/pxa_editor.h"
#include "platform/win32/files.h"
#include "platform/win32/message_box.h"
#include "platform/win32/text.h"
#include "tests/editor/main_window_fixture.h"
#include "tests/position_sheet.h"

namespace asset_test {

namespace fs = std::filesystem;
using namespace asset_ids;

class AssetEditorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterShellResources();
    InstallAssetEditors();
    static int serial = 0;
    iniPath = shell_test::TempPath("asset_" + std::to_string(++serial) + ".ini");
    for (const char* folder : {"data/pid", "data/pxa", "data/language"}) fs::remove_all(folder);
    fs::create_directories("data/pid");
    fs::create_directories("data/pxa");
    test_sheets::WritePositionSheet("data/pid/sheet.webp", 128, 128);
    main = std::make_unique<CMainEditor>();
    main->iniPath = iniPath;
    EXPECT_TRUE(main->Create(kMainEditorDialogId));
    main->ShowWindow(SW_SHOW);
    mfc::ProcessEvents();
  }
  void TearDown() override {
    main.reset();
    SetEditorWindowFactory(kCmdTextureIdEditor, nullptr);
    SetEditorWindowFactory(kCmdTerrainEditor, nullptr);
  }

  CPidEditor& Pid() { return static_cast<CPidEditor&>(*main->textureIdEditor); }
  CPxaEditor& Pxa() { return static_cast<CPxaEditor&>(*main->terrainEditor); }

  static void Move(CWnd& window, CPoint p) { mfc::SendMouse(window, WM_MOUSEMOVE, p); }
  static void Click(CWnd& window, CPoint p, UINT down = WM_LBUTTONDOWN, UINT up = WM_LBUTTONUP) {
    Move(window, p);
    mfc::SendMouse(window, down, p);
    if (up) mfc::SendMouse(window, up, p);
  }
  static void Drag(CWnd& window, CPoint from, CPoint to) {
    Move(window, from);
    mfc::SendMouse(window, WM_LBUTTONDOWN, from);
    Move(window, to);
    mfc::SendMouse(window, WM_LBUTTONUP, to);
  }
  // The centre of cell (x, y) of a view at its scale with no scroll.
  static CPoint CellCentre(const CanvasView& view, int x, int y) {
    return CPoint(int((float(x) + 0.5f) * view.tileW * view.scale),
                  int((float(y) + 0.5f) * view.tileH * view.scale));
  }
  static bool Checked(CMenu& menu, UINT command) {
    return (menu.GetMenuState(command, MF_BYCOMMAND) & MF_CHECKED) != 0;
  }
  static bool Greyed(CMenu& menu, UINT command) {
    return (menu.GetMenuState(command, MF_BYCOMMAND) & (MF_GRAYED | MF_DISABLED)) != 0;
  }
  static int ListIndex(CListBox& list, const std::wstring& text) { return list.FindStringExact(-1, text); }

  // A document file that does not read: made from a good text, cut short (half its packed bytes)
  // or with its last closing tag left out; or a link in the file's place that does not open,
  // as a file without read permission does not (root reads those): a link to itself, a link
  // through the picture as if it were a folder. `why` is the system's reason for a link, empty
  // for the damaged bytes (the reader's reason, only checked to be there).
  struct BadFile {
    const char* name;
    std::wstring what;
    std::wstring why;
    std::string bytes;
    std::string link;  // the link's target, laid instead of the bytes
  };
  static std::vector<BadFile> BadFiles(const std::wstring& path, const std::wstring& goodXml,
                                       const std::wstring& element) {
    const std::wstring missing = L"找不到" + element + L"元素";
    std::vector<BadFile> files;
    EXPECT_TRUE(editor_files::WriteDocumentText(path, goodXml));
    std::string whole = FileText(path);
    files.push_back({"cut short", missing, L"", whole.substr(0, whole.size() / 2), ""});
    EXPECT_TRUE(editor_files::WriteDocumentText(path, goodXml.substr(0, goodXml.rfind(L"</"))));
    files.push_back({"one tag left unclosed", missing, L"", FileText(path), ""});
    const fs::path native = win32::NativePath(path);
    const std::string picture = fs::path(native).replace_extension(".webp").filename().string();
    files.push_back({"a link to itself", L"无法打开", win32::Utf8ToWide(std::strerror(ELOOP)), "",
                     native.filename().string()});
    files.push_back({"a link through the picture", L"无法打开", win32::Utf8ToWide(std::strerror(ENOTDIR)),
                     "", picture + "/x"});
    // A pipe by the file's name: refused, never waited on.
    files.push_back({"a pipe", L"无法打开", L"not a regular file", "", kPipe});
    return files;
  }
  // The `link` of a BadFile that is a pipe (a named FIFO) rather than a link.
  static constexpr char kPipe[] = "|";
  static void Lay(const std::wstring& path, const BadFile& bad) {
    fs::remove(win32::NativePath(path));
    if (bad.link == kPipe)
      EXPECT_EQ(::mkfifo(win32::NativePath(path).c_str(), 0644), 0);
    else if (bad.link.empty())
      WriteFileText(path, bad.bytes);
    else
      fs::create_symlink(bad.link, win32::NativePath(path));
  }
  // What is at the path: a link's target after "->" (a pipe: "->|"), else the file's bytes.
  static std::string Entry(const std::wstring& path) {
    const fs::path native = win32::NativePath(path);
    if (fs::is_fifo(fs::symlink_status(native))) return std::string("->") + kPipe;
    if (fs::is_symlink(native)) return "->" + fs::read_symlink(native).string();
    return FileText(path);
  }
  // The file, what and why a box naming a bad file gives: its text up to the consequence.
  static std::wstring Described(const std::wstring& text) {
    return text.substr(0, text.size() - std::wstring_view(kKeptUntilAsked).size());
  }
  static std::string Laid(const BadFile& bad) { return bad.link.empty() ? bad.bytes : "->" + bad.link; }
  // The box that names a bad file: "文件<path><what>\n<why>\n<kKeptUntilAsked>".
  static void ExpectNamed(const std::wstring& text, const std::wstring& path, const BadFile& bad) {
    const std::wstring named = L"文件" + path + bad.what + L"\n";
    EXPECT_TRUE(text.starts_with(named)) << win32::WideToUtf8(text);
    EXPECT_TRUE(text.ends_with(kKeptUntilAsked)) << win32::WideToUtf8(text);
    if (bad.why.empty())
      EXPECT_GT(text.size(), named.size() + std::size(kKeptUntilAsked));  // a reason
    else
      EXPECT_EQ(text, named + bad.why + L"\n" + kKeptUntilAsked) << win32::WideToUtf8(text);
  }
  static std::string FileText(const std::wstring& path) {
    std::ifstream in(win32::NativePath(path), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  static void WriteFileText(const std::wstring& path, const std::string& bytes) {
    std::ofstream(win32::NativePath(path), std::ios::binary | std::ios::trunc) << bytes;
  }

  shell_test::FakeClock clock{shell_test::UtcSeconds(2024, 3, 5, 12)};
  StrictResponder responder;
  win32::MessageBoxCapture boxes;
  std::wstring iniPath;
  std::unique_ptr<CMainEditor> main;
};

}  // namespace asset_test
