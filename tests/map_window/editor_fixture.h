// A map editor window on a scratch data folder: two tile sets with pictures ("cave", "moss"),
// the entity plug-ins of the build in "./data/entity/", the editor test data's fonts and shaders, the window's resources, a test responder
// that fails on anything unscripted and a message-box capture.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "editor/assets/asset_editors.h"
#include "editor/assets/terrain_document.h"
#include "editor/map/language_dialog.h"
#include "editor/map/layer_dialog.h"
#include "editor/map/map_editor.h"
#include "editor/map/new_map_dialog.h"
#include "platform/image/image.h"
#include "platform/mfc/automation.h"
#include "platform/win32/message_box.h"
#include "tests/map_window/map_folder_fixture.h"
#include "tests/mfc/qt_environment.h"

inline void WriteTileSet(const std::wstring& name, int width = 64, int height = 32) {
  fs::create_directories("data/pxa");
  image::DecodedImage picture;
  picture.width = width;
  picture.height = height;
  picture.pixels.assign(size_t(width * height * 4), 0xff);
  std::vector<uint8_t> webp;
  ASSERT_TRUE(image::EncodeWebpLossless(picture, &webp));
  std::ofstream(win32::NativePath(L"./data/pxa/" + name + L".webp"), std::ios::binary)
      .write(reinterpret_cast<const char*>(webp.data()), std::streamsize(webp.size()));
  TerrainDocument terrain;
  terrain.OpenFile(L"./data/pxa/" + name + L".webp");  // creates the terrain file
}

// A path the test run gives in `variable`; without it (the program run by hand) the build's own,
// `inBuild` below the build folder (the test programs live in its "tests/").
inline std::string BuildPath(const char* variable, const char* inBuild) {
  if (const char* path = std::getenv(variable); path != nullptr && *path != '\0') return path;
  std::error_code error;
  const fs::path program = fs::read_symlink("/proc/self/exe", error);
  return error ? std::string() : (program.parent_path().parent_path() / inBuild).string();
}

// The build's plug-ins, copied into "./data/entity/" as the game's folder holds them.
inline void CopyPlugins() {
  fs::create_directories("data/entity");
  const std::pair<const char*, const char*> plugins[] = {
      {"MAPWIN_BF_ENTITY", "run/data/entity/BF_Entity.so"},
      {"MAPWIN_BF_SYSTEM", "run/data/entity/BF_System.so"}};
  for (const auto& [variable, inBuild] : plugins) {
    const std::string path = BuildPath(variable, inBuild);
    ASSERT_TRUE(fs::exists(path)) << variable << " " << path;
    fs::copy_file(path, fs::path("data/entity") / fs::path(path).filename(),
                  fs::copy_options::overwrite_existing);
  }
}

// The editor test data's fonts, shaders and the sound and font tables the canvas runs, linked
// into "./data/".
inline void LinkFontsAndShaders() {
  const std::string data = BuildPath("MAPWIN_TEST_DATA", "tests/editor_data/data");
  ASSERT_TRUE(fs::exists(data)) << data;
  for (const char* folder : {"font", "shader"})
    fs::create_directory_symlink(fs::path(data) / folder, fs::path("data") / folder);
  for (const char* file : {"soundTable.lua", "fontTable.lua"})
    fs::create_symlink(fs::path(data) / file, fs::path("data") / file);
}

// Puts the cursor over the middle of a control of the editor.
inline void PointAt(CWnd& control) {
  CRect rect;
  control.GetWindowRect(&rect);
  mfc::SetCursorPosForTest(CPoint(rect.left + rect.Width() / 2, rect.top + rect.Height() / 2));
}

class MapEditorTest : public MapFolderTest {
 protected:
  void SetUp() override {
    MapFolderTest::SetUp();
    WriteTileSet(L"cave");
    WriteTileSet(L"moss");
    CopyPlugins();
    LinkFontsAndShaders();
    WriteText(L"./data/setting.xml", "<Setting/>");
    RegisterShellResources();
    RegisterMapEditorResources();
    responder.onFailure = [](const std::string& what) { ADD_FAILURE() << "unscripted: " << what; };
  }
  void TearDown() override { mfc::SetCursorPosForTest(std::nullopt); }

  std::unique_ptr<CMapEditor> Make() {
    auto editor = std::make_unique<CMapEditor>();
    EXPECT_TRUE(editor->Create(kMapEditorDialogId, nullptr));
    editor->MoveWindow(0, 0, 1400, 900);
    mfc::ProcessEvents();
    return editor;
  }

  // A scripted CNewMap: file name, map name, width and height typed, then OK.
  void ScriptNewMap(const std::wstring& file, const std::wstring& width = L"40",
                    const std::wstring& height = L"23") {
    responder.ScriptDialog(kNewMapDialogId, [=](CDialog& d) {
      auto& m = static_cast<CNewMap&>(d);
      mfc::UserTypeText(m.fileEdit, file);
      mfc::UserTypeText(m.widthEdit, width);
      mfc::UserTypeText(m.heightEdit, height);
      mfc::ClickButton(*m.GetDlgItem(IDOK));
    });
  }

  // A scripted CNewLayer: `fill` types into the live dialog, then OK (and Cancel if it stays open).
  void ScriptLayer(std::function<void(CNewLayer&)> fill, bool ok = true) {
    responder.ScriptDialog(kNewLayerDialogId, [fill, ok](CDialog& d) {
      auto& layer = static_cast<CNewLayer&>(d);
      fill(layer);
      if (ok) mfc::ClickButton(*layer.GetDlgItem(IDOK));
      if (layer.IsModalRunning()) mfc::ClickButton(*layer.GetDlgItem(IDCANCEL));
    });
  }

  static void ChooseTileSet(CNewLayer& d, const std::wstring& name) {
    mfc::UserSelectComboItem(d.tileSetCombo, d.tileSetCombo.FindStringExact(-1, name));
  }

  // A new map "room" with a main layer "main" on "cave" and a background "bg" on "moss".
  void MakeRoomWithTwoLayers(CMapEditor& editor) {
    ScriptNewMap(L"room");
    editor.SendMessage(WM_COMMAND, kCmdAddMap);
    ScriptLayer([](CNewLayer& d) {
      mfc::UserTypeText(d.Edit(CNewLayer::kNameEdit), L"main");
      ChooseTileSet(d, L"cave");
    });
    editor.SendMessage(WM_COMMAND, kCmdAddLayer);
    ScriptLayer([](CNewLayer& d) {
      mfc::UserTypeText(d.Edit(CNewLayer::kNameEdit), L"bg");
      ChooseTileSet(d, L"moss");
      mfc::UserTypeText(d.Edit(CNewLayer::kOffXEdit), L"10");
    });
    editor.SendMessage(WM_COMMAND, kCmdAddLayer);
  }

  // The map, texture-id and terrain-group editors installed, with a sheet "sheet" in both
  // picture folders (./data/pxa and ./data/pid), for tests of the main window's editor windows.
  void InstallEditorsWithASheet() {
    RegisterAssetEditorResources();
    InstallAssetEditors();
    InstallMapEditor();
    std::filesystem::create_directories("data/pid");
    WriteTileSet(L"sheet");
    std::filesystem::copy_file("data/pxa/sheet.webp", "data/pid/sheet.webp");
  }

  // One more layer "more<N>" on "moss" added through the new-layer dialog: an unsaved change of a
  // loaded map, new each time.
  void AddMossLayer(CMapEditor& editor) {
    static int added = 0;
    const std::wstring name = L"more" + std::to_wstring(++added);
    ScriptLayer([name](CNewLayer& d) {
      mfc::UserTypeText(d.Edit(CNewLayer::kNameEdit), name);
      ChooseTileSet(d, L"moss");
    });
    editor.SendMessage(WM_COMMAND, kCmdAddLayer);
  }

  static std::vector<std::wstring> Items(const CListBox& list) {
    std::vector<std::wstring> items;
    for (int i = 0; i < list.GetCount(); ++i) items.push_back(list.GetTextAt(i));
    return items;
  }

  // The user's selection of a layer item (a selection made by the window itself notifies nothing).
  static void SelectLayer(CMapEditor& editor, const std::wstring& text) {
    editor.layerList.SetCurSel(-1);
    mfc::UserSelectListItem(editor.layerList, editor.layerList.FindStringExact(-1, text));
  }

  static bool MenuEnabled(CMapEditor& editor, UINT command) {
    return (editor.menu.GetMenuState(command, MF_BYCOMMAND) & (MF_DISABLED | MF_GRAYED)) == 0;
  }

  mfc::TestResponder responder;
  win32::MessageBoxCapture boxes;
};
