// The snapshot's settings dialog with its ini keys, the intermediate image names, the merge
// program's run with a fake program that records its arguments, and the whole snapshot of a map:
// its layers' images at the map's size, in merge order, gone once merged.
#include <array>
#include <chrono>
#include <regex>
#include <set>
#include <thread>

#include "editor/map/map_tools_snapshot.h"
#include "platform/image/image.h"
#include "platform/win32/files.h"
#include "platform/win32/text.h"
#include "tests/map_window/editor_fixture.h"

namespace {

class SnapshotSettings : public MapEditorTest {
 protected:
  void SetUp() override {
    MapEditorTest::SetUp();
    for (const char* path : {"snap.ini", "tools", "out", "mid", "merge args.txt"}) fs::remove_all(path);
    fs::create_directories("tools");
    fs::create_directories("out");
    fs::create_directories("mid");
    // A fake merge program: one argument a line, into "merge args.txt".
    std::ofstream("tools/aseprite") << "#!/bin/sh\nprintf '%s\\n' \"$@\" > 'merge args.txt'\nexit 3\n";
    fs::permissions("tools/aseprite", fs::perms::owner_all);
    std::ofstream("tools/plain.txt") << "not a program";
    ini = win32::Utf8ToWide(fs::absolute("snap.ini").string());
    program = win32::Utf8ToWide(fs::absolute("tools/aseprite").string());
  }

  // Runs the dialog: `fill` types into it, then OK; reports whether it stayed open (then cancels).
  bool RunDialog(std::function<void(CSetSnapshot&)> fill, CSetSnapshot* result = nullptr) {
    bool stayedOpen = false;
    responder.ScriptDialog(kSetSnapshotDialogId, [&](CDialog& d) {
      auto& s = static_cast<CSetSnapshot&>(d);
      fill(s);
      mfc::ClickButton(*s.GetDlgItem(IDOK));
      stayedOpen = s.IsModalRunning();
      if (stayedOpen) mfc::ClickButton(*s.GetDlgItem(IDCANCEL));
    });
    CSetSnapshot dialog;
    dialog.iniPath = ini;
    dialog.proposedName = L"room-20260102-030405-77.aseprite";
    const intptr_t answer = dialog.DoModal();
    EXPECT_EQ(answer == IDOK, !stayedOpen);
    if (result) {
      result->asepritePath = dialog.asepritePath;
      result->outputFolder = dialog.outputFolder;
      result->intermediateFolder = dialog.intermediateFolder;
      result->outputName = dialog.outputName;
    }
    return stayedOpen;
  }

  std::wstring ini, program;
};

// The program's Browse shows an open-file picker (a program that is there is chosen, nothing is
// written), whose choice fills the program's field.
TEST_F(SnapshotSettings, TheProgramsBrowseIsAnOpenFilePicker) {
  std::vector<std::string> unscripted;
  responder.onFailure = [&](const std::string& what) { unscripted.push_back(what); };
  CSetSnapshot result;
  const bool stayedOpen = RunDialog(
      [&](CSetSnapshot& s) {
        mfc::ClickButton(*s.GetDlgItem(CSetSnapshot::kProgramBrowse));  // unscripted: its kind is named
        responder.ScriptFileDialog(program);
        mfc::ClickButton(*s.GetDlgItem(CSetSnapshot::kProgramBrowse));
        mfc::UserTypeText(s.outputEdit, L"out");
        mfc::UserTypeText(s.intermediateEdit, L"mid");
      },
      &result);
  responder.onFailure = [](const std::string& what) { ADD_FAILURE() << "unscripted: " << what; };
  EXPECT_EQ(unscripted, (std::vector<std::string>{"an open-file picker has no script"}));
  EXPECT_FALSE(stayedOpen);
  EXPECT_EQ(result.asepritePath, program);
  responder.failures.clear();
}

TEST_F(SnapshotSettings, AFirstRunProposesTheDesktopAndTheNameAndOkWritesTheKeys) {
  const std::wstring desktop = win32::KnownFolderPath(win32::KnownFolder::Desktop);
  std::vector<std::wstring> shown;
  CSetSnapshot result;
  const bool stayedOpen = RunDialog(
      [&](CSetSnapshot& s) {
        shown = {s.outputEdit.GetWindowText(), s.intermediateEdit.GetWindowText(),
                 s.nameEdit.GetWindowText()};
        mfc::UserTypeText(s.programEdit, program);
        mfc::UserTypeText(s.outputEdit, L"out");
        mfc::UserTypeText(s.intermediateEdit, L"mid");
        mfc::UserTypeText(s.nameEdit, L"changed.aseprite");
      },
      &result);
  EXPECT_FALSE(stayedOpen);
  EXPECT_EQ(shown, (std::vector<std::wstring>{desktop, desktop, L"room-20260102-030405-77.aseprite"}));
  EXPECT_EQ(result.asepritePath, program);
  EXPECT_EQ(result.outputFolder, L"out");
  EXPECT_EQ(result.intermediateFolder, L"mid");
  EXPECT_EQ(result.outputName, L"changed.aseprite");
  EXPECT_EQ(ReadText(L"snap.ini"), "[LUMADEX]\nAsepriteExePath=" + win32::WideToUtf8(program) +
                                       "\nIntermediateFilePath=mid\nSnapshotOutputPath=out\n");
  // The next run shows the kept paths.
  RunDialog([&](CSetSnapshot& s) {
    shown = {s.programEdit.GetWindowText(), s.outputEdit.GetWindowText(),
             s.intermediateEdit.GetWindowText()};
  });
  EXPECT_EQ(shown, (std::vector<std::wstring>{program, L"out", L"mid"}));
}

TEST_F(SnapshotSettings, OkChecksTheProgramAndBothFoldersInOrder) {
  const struct {
    const char* what;
    std::wstring program, output, intermediate;
    const wchar_t* text;  // nullptr: accepted
  } cases[] = {
      {"no such program", L"tools/none", L"out", L"mid", L"应用程序文件路径不存在"},
      {"not executable", L"tools/plain.txt", L"nope", L"nope", L"应用程序文件路径不存在"},
      {"a folder is no program", L"tools", L"out", L"mid", L"应用程序文件路径不存在"},
      {"no output folder", L"tools/aseprite", L"nope", L"nope", L"输出目录不存在"},
      {"a file is no folder", L"tools/aseprite", L"tools/plain.txt", L"mid", L"输出目录不存在"},
      {"no intermediate folder", L"tools/aseprite", L"out", L"", L"中间目录不存在"},
      {"all there", L"tools/aseprite", L"out", L"mid", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    boxes.Clear();
    const bool stayedOpen = RunDialog([&](CSetSnapshot& s) {
      mfc::UserTypeText(s.programEdit, c.program);
      mfc::UserTypeText(s.outputEdit, c.output);
      mfc::UserTypeText(s.intermediateEdit, c.intermediate);
    });
    EXPECT_EQ(stayedOpen, c.text != nullptr);
    EXPECT_EQ(Exists(L"snap.ini"), c.text == nullptr);
    if (!c.text) continue;
    const auto shown = boxes.Boxes();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, c.text);
    EXPECT_EQ(shown[0].caption, L"填写信息错误");
  }
}

TEST(SnapshotImagePath, LayerNamesThatAreNoPlainFileNameBecomeTheirPosition) {
  const struct {
    std::wstring name;
    size_t index;
    const wchar_t* suffix;
    std::wstring path;
  } cases[] = {
      {L"main", 0, L"b", L"mid/main-b.webp"},
      {L"back ground 2", 3, L"f", L"mid/back ground 2-f.webp"},
      {L"100%&^\"'", 1, L"e", L"mid/100%&^\"'-e.webp"},
      {L"../x", 2, L"b", L"mid/2-b.webp"},
      {L"a\\b", 4, L"e", L"mid/4-e.webp"},
      {L"..", 5, L"f", L"mid/5-f.webp"},
      {L".", 6, L"b", L"mid/6-b.webp"},
      {L"tab\there", 7, L"b", L"mid/7-b.webp"},
      {L"", 8, L"e", L"mid/8-e.webp"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(SnapshotImagePath(L"mid", c.name, c.index, c.suffix), c.path)
        << win32::WideToUtf8(c.name);
}

TEST(ProposedSnapshotName, JoinsMapDateTimeAndClock) {
  std::tm when{};
  when.tm_year = 2026 - 1900;
  when.tm_mon = 0;
  when.tm_mday = 2;
  when.tm_hour = 3;
  when.tm_min = 4;
  when.tm_sec = 5;
  EXPECT_EQ(ProposedSnapshotName(L"room", when, 1234), L"room-20260102-030405-1234.aseprite");
}

// The program gets every piece as one argument, as given, and is waited for.
TEST_F(SnapshotSettings, TheMergeRunsTheProgramWithOneArgumentAPieceAndWaits) {
  const std::vector<std::wstring> images = {L"mid/100% & \"x\"-b.webp", L"mid/main-e.webp",
                                            L"mid/main-f.webp"};
  EXPECT_EQ(RunAsepriteBatch(program, L"/data/tool/merge_png.lua", L"out/a b.aseprite", images), 3);
  EXPECT_EQ(ReadText(L"merge args.txt"),
            "-b\n-script-param\nargNum=3\n"
            "-script-param\npng0=mid/100% & \"x\"-b.webp\n"
            "-script-param\npng1=mid/main-e.webp\n"
            "-script-param\npng2=mid/main-f.webp\n"
            "-script-param\noutput=out/a b.aseprite\n"
            "-script\n/data/tool/merge_png.lua\n");
  EXPECT_EQ(RunAsepriteBatch(L"tools/none", L"s", L"o", images), -1);
}

// --- the snapshot of a map --------------------------------------------------------------------

using Rgba = std::array<uint8_t, 4>;
constexpr Rgba kRed{255, 0, 0, 255}, kBlue{0, 0, 255, 255}, kNothing{0, 0, 0, 0};

constexpr int32_t MapToolsSnapshotKey(int32_t x, int32_t y) { return y << 16 | x; }

// "snap": a 48 x 16 tile set, cell 1 red, cell 2 blue.
void WriteSnapTileSet() {
  image::DecodedImage picture;
  picture.width = 48;
  picture.height = 16;
  picture.pixels.resize(size_t(48 * 16 * 4));
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 48; ++x) {
      const Rgba c = x < 16 ? kNothing : x < 32 ? kRed : kBlue;
      std::copy(c.begin(), c.end(), picture.pixels.begin() + (y * 48 + x) * 4);
    }
  std::vector<uint8_t> webp;
  ASSERT_TRUE(image::EncodeWebpLossless(picture, &webp));
  std::ofstream(win32::NativePath(L"./data/pxa/snap.webp"), std::ios::binary)
      .write(reinterpret_cast<const char*>(webp.data()), std::streamsize(webp.size()));
}

struct Picture {
  int32_t width = 0, height = 0;
  std::vector<uint8_t> pixels;
  Rgba At(int x, int y) const {
    const size_t i = (size_t(y) * size_t(width) + size_t(x)) * 4;
    return {pixels[i], pixels[i + 1], pixels[i + 2], pixels[i + 3]};
  }
  bool Empty() const {
    for (size_t i = 3; i < pixels.size(); i += 4)
      if (pixels[i]) return false;
    return true;
  }
};

// A 20 x 15 map "room" with the layers "main" (main), "bg" (main, drawn behind) and "hidden",
// all on "snap"; the merge program is a fake that records its arguments and copies each image
// it is given, as it finds it while it runs, to "seen/<n>.png".
class SnapshotRun : public SnapshotSettings {
 protected:
  void SetUp() override {
    SnapshotSettings::SetUp();
    fs::remove_all("seen");
    WriteSnapTileSet();
    std::ofstream("tools/aseprite")
        << "#!/bin/sh\nprintf '%s\\n' \"$@\" > 'merge args.txt'\nmkdir -p seen\nn=0\n"
           "for a in \"$@\"; do case \"$a\" in png*=*) cp \"${a#*=}\" \"seen/$n.png\"; "
           "n=$((n+1));; esac; done\n";
    editor = Make();
    ScriptNewMap(L"room", L"20", L"15");
    editor->SendMessage(WM_COMMAND, kCmdAddMap);
    for (const wchar_t* name : {L"main", L"bg", L"hidden"}) {
      ScriptLayer([name](CNewLayer& d) {
        mfc::UserTypeText(d.Edit(CNewLayer::kNameEdit), name);
        ChooseTileSet(d, L"cave");
      });
      editor->SendMessage(WM_COMMAND, kCmdAddLayer);
    }
    ASSERT_EQ(editor->editedMap.MapW, 20);
    for (auto& [name, l] : editor->editedMap.layers) {
      l.PxaName = L"snap";
      l.Color = 0xFFFFFFFFu;
      l.OffX = l.OffY = 0;
    }
    Layer(L"hidden").Visiable = false;
    Layer(L"hidden").Tiles() = {{MapToolsSnapshotKey(1, 1), MapToolsSnapshotKey(1, 0)}};
    // main: a back tile at (2, 3) and a front tile at (5, 1); bg: a back tile at (7, 8).
    Layer(L"main").Tiles() = {{MapToolsSnapshotKey(2, 3), MapToolsSnapshotKey(1, 0)}, {MapToolsSnapshotKey(5, 1), MapToolsSnapshotKey(2, 0)}};
    Layer(L"bg").Tiles() = {{MapToolsSnapshotKey(7, 8), MapToolsSnapshotKey(1, 0)}};
    const_cast<PxaData&>(editor->canvas.GetTileSet(L"snap")).attributes[MapToolsSnapshotKey(2, 0)] = 1;  // front
    for (int id : {CMapEditor::kLighting, CMapEditor::kBackground, CMapEditor::kGrid})
      editor->CheckDlgButton(id, BST_UNCHECKED);
    for (int id : {CMapEditor::kFrontTiles, CMapEditor::kBackTiles, CMapEditor::kEntityShapes})
      editor->CheckDlgButton(id, BST_CHECKED);
    editor->canvas.snapshotIniPath = ini;
  }

  MyMapLayer& Layer(const std::wstring& name) { return editor->editedMap.layers.at(name); }

  // The visible layers' names in drawing order.
  std::vector<std::wstring> DrawnLayers() const {
    std::vector<std::wstring> names;
    for (const MyMapLayer* l : editor->drawList)
      if (l->Visiable) names.push_back(l->Name);
    return names;
  }

  // Command 40288 with the dialog filled in and confirmed.
  void Snapshot() {
    responder.ScriptDialog(kSetSnapshotDialogId, [&](CDialog& d) {
      auto& s = static_cast<CSetSnapshot&>(d);
      mfc::UserTypeText(s.programEdit, program);
      mfc::UserTypeText(s.outputEdit, L"out");
      mfc::UserTypeText(s.intermediateEdit, L"mid");
      mfc::UserTypeText(s.nameEdit, L"snap.aseprite");
      mfc::ClickButton(*s.GetDlgItem(IDOK));
    });
    editor->SendMessage(WM_COMMAND, kCmdSnapshot);
    EXPECT_TRUE(responder.failures.empty());
  }

  // The merge program's arguments, one a line, with the images' private folder inside "mid"
  // ("mid/snapshot-XXXXXX/", one for all of them) written as "mid/".
  std::vector<std::string> Arguments() const {
    std::vector<std::string> lines;
    std::istringstream in(ReadText(L"merge args.txt"));
    std::set<std::string> folders;
    const std::regex privateFolder("^(png[0-9]+=mid/)(snapshot-[A-Za-z0-9]{6}/)");
    for (std::string line; std::getline(in, line);) {
      std::smatch match;
      if (std::regex_search(line, match, privateFolder)) {
        folders.insert(match[2]);
        line = match[1].str() + match.suffix().str();
      }
      lines.push_back(line);
    }
    EXPECT_LE(folders.size(), 1u);
    return lines;
  }

  // The arguments expected for these images, each "mid/<name>-<suffix>.webp".
  static std::vector<std::string> Expected(const std::vector<std::string>& images) {
    std::vector<std::string> words = {"-b", "-script-param",
                                      "argNum=" + std::to_string(images.size())};
    for (size_t i = 0; i < images.size(); ++i) {
      words.push_back("-script-param");
      words.push_back("png" + std::to_string(i) + "=mid/" + images[i] + ".webp");
    }
    for (const std::string& word :
         {std::string("-script-param"), std::string("output=out/snap.aseprite"),
          std::string("-script"), fs::absolute("data/tool/merge_png.lua").string()})
      words.push_back(word);
    return words;
  }

  // The n-th image the merge program found.
  static Picture Seen(size_t n) {
    const std::string bytes = ReadText(win32::Utf8ToWide("seen/" + std::to_string(n) + ".png"));
    image::DecodedImage decoded;
    std::string error;
    EXPECT_TRUE(image::DecodePicture(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(),
                                     &decoded, &error))
        << n << ": " << error;
    return {decoded.width, decoded.height, std::move(decoded.pixels)};
  }

  static bool Empty(const char* folder) {
    return fs::is_empty(folder);
  }

  std::unique_ptr<CMapEditor> editor;
};

// The middle of cell (x, y) in a map image.
Rgba Cell(const Picture& p, int x, int y) { return p.At(x * 16 + 8, y * 16 + 8); }

TEST_F(SnapshotRun, EachVisibleLayerGivesItsBackEntityAndFrontImagesAtTheMapsSize) {
  const std::vector<std::wstring> layers = DrawnLayers();
  ASSERT_EQ(layers.size(), 2u);
  // The canvas zoomed and scrolled: the images do not follow it, and it shows its view again.
  CMapEditorDraw& canvas = editor->canvas;
  canvas.view.scale = 2.0f;
  canvas.view.scrollX = 24.0f;
  canvas.view.scrollY = 8.0f;
  canvas.Redraw(false);
  const CanvasView before = canvas.view;
  const std::vector<uint8_t> frame = canvas.renderer.ReadFramePixels();
  const uint32_t width = canvas.renderer.targetWidth, height = canvas.renderer.targetHeight;

  Snapshot();
  std::vector<std::string> images;
  for (const std::wstring& name : layers)
    for (const char* suffix : {"-b", "-e", "-f"}) images.push_back(win32::WideToUtf8(name) + suffix);
  EXPECT_EQ(Arguments(), Expected(images));
  std::vector<Picture> seen;
  for (size_t i = 0; i < 6; ++i) {
    seen.push_back(Seen(i));
    EXPECT_EQ(seen[i].width, 320) << i;
    EXPECT_EQ(seen[i].height, 240) << i;
  }
  ASSERT_EQ(seen.size(), 6u);
  const size_t main = layers[0] == L"main" ? 0 : 3, bg = 3 - main;
  EXPECT_EQ(Cell(seen[main], 2, 3), kRed);       // back tile in "b"
  EXPECT_EQ(Cell(seen[main], 5, 1), kNothing);   // the front tile is not
  EXPECT_EQ(Cell(seen[main + 2], 5, 1), kBlue);  // but in "f"
  EXPECT_EQ(Cell(seen[main + 2], 2, 3), kNothing);
  EXPECT_EQ(Cell(seen[bg], 7, 8), kRed);
  EXPECT_EQ(Cell(seen[main], 7, 8), kNothing);
  EXPECT_EQ(Cell(seen[bg], 1, 1), kNothing);  // nothing of the hidden layer
  for (size_t e : {main + 1, bg + 1, bg + 2}) EXPECT_TRUE(seen[e].Empty()) << e;
  EXPECT_TRUE(Empty("mid"));  // the intermediates are gone

  EXPECT_EQ(canvas.view.scale, before.scale);
  EXPECT_EQ(canvas.view.scrollX, before.scrollX);
  EXPECT_EQ(canvas.view.scrollY, before.scrollY);
  EXPECT_EQ(canvas.view.viewW, before.viewW);
  EXPECT_EQ(canvas.view.viewH, before.viewH);
  EXPECT_EQ(canvas.renderer.targetWidth, width);
  EXPECT_EQ(canvas.renderer.targetHeight, height);
  EXPECT_EQ(canvas.asepritePath, program);
  EXPECT_EQ(canvas.snapshotOutputFolder, L"out");
  EXPECT_EQ(canvas.intermediateFolder, L"mid");
  canvas.Redraw(false);
  EXPECT_TRUE(canvas.renderer.ReadFramePixels() == frame);
}

// Lit, every layer goes through the light composite whatever its DayLight: with no light the
// layer's colour is shifted by its hue and scaled by its day light.
TEST_F(SnapshotRun, WithLightingEveryLayerIsComposited) {
  const struct {
    bool lighting;
    float dayLight, hue;
    Rgba backTile;
  } cases[] = {
      {false, 0.5f, 120.0f, kRed},
      {true, 0.5f, 0.0f, {128, 0, 0, 255}},
      {true, 1.0f, 120.0f, {0, 255, 0, 255}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.lighting << " " << c.dayLight << " " << c.hue);
    editor->CheckDlgButton(CMapEditor::kLighting, c.lighting ? BST_CHECKED : BST_UNCHECKED);
    for (auto& [name, l] : editor->editedMap.layers) {
      l.DayLight = c.dayLight;
      l.tinyHSV_H = c.hue;
    }
    fs::remove_all("seen");
    Snapshot();
    const size_t main = DrawnLayers()[0] == L"main" ? 0 : 3;
    const Picture back = Seen(main);
    ASSERT_EQ(back.width, 320);
    const Rgba pixel = Cell(back, 2, 3);
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(pixel[i], c.backTile[i], 1) << i;
    EXPECT_EQ(Cell(back, 3, 3), kNothing);
    EXPECT_TRUE(Empty("mid"));
  }
}

// A map larger than the canvas's window is rendered whole, repeated looping layers included.
TEST_F(SnapshotRun, AMapLargerThanTheWindowIsRenderedWhole) {
  editor->editedMap.MapW = 100;
  editor->editedMap.MapH = 60;
  ASSERT_LT(editor->canvas.renderer.targetWidth, 1600u);
  ASSERT_LT(editor->canvas.renderer.targetHeight, 960u);
  Layer(L"main").Tiles() = {{MapToolsSnapshotKey(99, 59), MapToolsSnapshotKey(1, 0)}};
  MyMapLayer& bg = Layer(L"bg");
  bg.LayerType = kLoopingLayer;
  bg.LoopH = bg.LoopV = true;
  bg.Tiles() = {{MapToolsSnapshotKey(1, 1), MapToolsSnapshotKey(2, 0)}};
  Snapshot();
  const size_t main = DrawnLayers()[0] == L"main" ? 0 : 2, loop = main == 0 ? 3 : 0;
  const Picture back = Seen(main), looping = Seen(loop);
  ASSERT_EQ(back.width, 1600);
  ASSERT_EQ(back.height, 960);
  EXPECT_EQ(Cell(back, 99, 59), kRed);
  ASSERT_EQ(looping.width, 1600);
  for (const auto& [x, y] : {std::pair{0, 0}, {1, 1}, {50, 30}, {99, 59}})
    EXPECT_EQ(Cell(looping, x, y), kBlue) << x << "," << y;
}

TEST_F(SnapshotRun, ALoopingLayerGivesBackAndEntityImagesOnly) {
  Layer(L"bg").LayerType = kLoopingLayer;
  Snapshot();
  std::vector<std::string> images;
  for (const std::wstring& name : DrawnLayers()) {
    images.push_back(win32::WideToUtf8(name) + "-b");
    images.push_back(win32::WideToUtf8(name) + "-e");
    if (name != L"bg") images.push_back(win32::WideToUtf8(name) + "-f");
  }
  EXPECT_EQ(Arguments(), Expected(images));
  EXPECT_EQ(Arguments()[2], "argNum=5");
}

TEST_F(SnapshotRun, PartsWhoseOptionIsOffStillGiveTheirEmptyImages) {
  for (int id : {CMapEditor::kFrontTiles, CMapEditor::kBackTiles, CMapEditor::kEntityShapes})
    editor->CheckDlgButton(id, BST_UNCHECKED);
  Snapshot();
  EXPECT_EQ(Arguments()[2], "argNum=6");
  for (size_t i = 0; i < 6; ++i) {
    const Picture p = Seen(i);
    EXPECT_EQ(p.width, 320) << i;
    EXPECT_TRUE(p.Empty()) << i;
  }
}

// A layer name that would lead out of the intermediate folder is replaced by its position.
TEST_F(SnapshotRun, ALayerNamedOutOfTheFolderWritesNothingOutsideIt) {
  Layer(L"main").Name = L"../x";
  fs::create_directories("mid/inner");
  responder.ScriptDialog(kSetSnapshotDialogId, [&](CDialog& d) {
    auto& s = static_cast<CSetSnapshot&>(d);
    mfc::UserTypeText(s.programEdit, program);
    mfc::UserTypeText(s.outputEdit, L"out");
    mfc::UserTypeText(s.intermediateEdit, L"mid/inner");
    mfc::ClickButton(*s.GetDlgItem(IDOK));
  });
  editor->SendMessage(WM_COMMAND, kCmdSnapshot);
  size_t position = 0;
  while (editor->drawList[position]->Name != L"../x") ++position;
  const std::string args = ReadText(L"merge args.txt");
  for (const char* suffix : {"-b", "-e", "-f"})
    EXPECT_TRUE(std::regex_search(
        args, std::regex("=mid/inner/snapshot-[A-Za-z0-9]{6}/" + std::to_string(position) + suffix + "\\.webp\n")))
        << suffix;
  EXPECT_EQ(args.find("x-"), std::string::npos);
  // Nothing beside "inner" but it, and it emptied.
  std::vector<std::string> left;
  for (const auto& entry : fs::directory_iterator("mid")) left.push_back(entry.path().filename());
  EXPECT_EQ(left, std::vector<std::string>{"inner"});
  EXPECT_TRUE(Empty("mid/inner"));
}

// The layer images go to a folder of the snapshot's own: a file of the user's in the intermediate
// folder under an image's name is neither written nor deleted. An output file of the name is
// replaced only after the question naming it, and a merge program that fails is named.
TEST_F(SnapshotRun, TheUsersFilesAreLeftOrAskedAboutAndAFailedMergeIsNamed) {
  WriteText(L"mid/main-b.webp", "the user's");
  WriteText(L"out/snap.aseprite", "an older snapshot");
  boxes.QueueAnswer(win32::MsgAnswer::No);
  Snapshot();
  ASSERT_EQ(boxes.Count(), 1u);
  EXPECT_EQ(boxes.Boxes()[0].text, L"out/snap.aseprite\n已存在，是否替换？");
  EXPECT_EQ(boxes.Boxes()[0].buttons, win32::MsgButtons::YesNo);
  EXPECT_FALSE(Exists(L"merge args.txt"));

  boxes.Clear();
  boxes.QueueAnswer(win32::MsgAnswer::Yes);
  Snapshot();
  EXPECT_EQ(boxes.Count(), 1u);
  EXPECT_EQ(Arguments().size(), 3 + 2 * 6 + 4u);  // two visible layers, three images each
  EXPECT_EQ(ReadText(L"mid/main-b.webp"), "the user's");
  std::vector<std::string> left;
  for (const auto& entry : fs::directory_iterator("mid")) left.push_back(entry.path().filename());
  EXPECT_EQ(left, std::vector<std::string>{"main-b.webp"});

  std::ofstream("tools/aseprite", std::ios::trunc) << "#!/bin/sh\nexit 3\n";
  boxes.Clear();
  boxes.QueueAnswer(win32::MsgAnswer::Yes);
  Snapshot();
  ASSERT_EQ(boxes.Count(), 2u);
  EXPECT_EQ(boxes.Boxes()[1].text, L"合并程序" + program + L"失败（退出码3）\n快照out/snap.aseprite可能没有生成");
  EXPECT_EQ(boxes.Boxes()[1].caption, L"快照生成失败");
}

TEST_F(SnapshotRun, CancellingTheDialogRunsNothing) {
  responder.ScriptDialog(kSetSnapshotDialogId, [](CDialog& d) {
    mfc::ClickButton(*d.GetDlgItem(IDCANCEL));
  });
  editor->SendMessage(WM_COMMAND, kCmdSnapshot);
  EXPECT_FALSE(Exists(L"merge args.txt"));
  EXPECT_TRUE(Empty("mid"));
}

}  // namespace
