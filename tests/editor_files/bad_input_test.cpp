/*
 * Feeds damaged container files to the map, sprite sheet and terrain documents and blocks their
 * saves, then checks what the user is told and what stays untouched. A table of named damages
 * turns a well-formed XML text into broken bytes; the first test runs it over the three document
 * kinds, deriving the sheet's and terrain's wording from the map's fault text. Message boxes are
 * caught by a MessageBoxCapture, which has to exist before the call that may raise one. The second
 * test puts folders where the files should go and checks that a failed save leaves the document
 * unsaved.
 */
#include <cerrno>
#include <cstring>
#include <functional>
#include <string_view>

#include "editor/assets/sprite_sheet_document.h"
#include "editor/assets/terrain_document.h"
#include "editor/map/map_document.h"
#include "files_fixture.h"
#include "platform/win32/files.h"
#include "platform/win32/text.h"

namespace {

// Builds a good container in memory, an eight-byte count followed by the packed stream, for the
// damages below to spoil. It uses EXPECT because gtest's ASSERT macros need a function returning
// void.
std::vector<uint8_t> Packed(const std::wstring& xml) {
  std::vector<uint8_t> packed;
  const std::vector<uint8_t> payload = PackedXmlFile::PayloadOfText(xml);
  EXPECT_TRUE(PackPayload(payload.data(), payload.size(), packed));
  return packed;
}

// Overwrites the leading count, lowest byte first: 300 << 20 is 0x12C00000, so bytes 0 to 3 become
// 00 00 C0 12 and the rest 0. The file must already hold eight bytes, since nothing is grown here.
void SetCount(std::vector<uint8_t>& file, uint64_t count) {
  for (int i = 0; i < 8; ++i) file[size_t(i)] = uint8_t(count >> (8 * i));
}

// One way to spoil a file. The bytes function receives a document's good XML and may ignore it, so
// a row serves all three formats. mapFault is also the key by which Reads and DocumentBoxStart
// choose what to expect, so a text changed in the table must be changed there too.
struct Damage {
  const char* name;
  std::function<std::vector<uint8_t>(const std::wstring& goodXml)> bytes;
  const wchar_t* mapFault;  // what the map's box says after "文件<path>"
};

constexpr const wchar_t* kCannotUnpack = L"无法解压";
constexpr const wchar_t* kTooLarge = L"内容过大，无法载入";

const std::vector<Damage>& Damages() {
  static const std::vector<Damage> damages = {
      {"empty file", [](const std::wstring&) { return std::vector<uint8_t>(); }, kCannotUnpack},
      {"5 bytes", [](const std::wstring&) { return std::vector<uint8_t>{1, 2, 3, 4, 5}; },
       kCannotUnpack},
      {"truncated stream",
       [](const std::wstring& xml) {
         std::vector<uint8_t> file = Packed(xml);
         // Keeps the count and the first half of the stream: a 108-byte file becomes 8 + 50 = 58
         // bytes. The count still promises the full text, so inflating runs out of input.
         file.resize(8 + (file.size() - 8) / 2);
         return file;
       },
       kCannotUnpack},
      // Counts no stream of the file's size inflates to: damage, however large.
      {"count 2^63",
       [](const std::wstring& xml) {
         std::vector<uint8_t> file = Packed(xml);
         // Deflate shrinks data by at most about 1032 to 1, so this short stream cannot hold 2^63
         // bytes. That is why the row expects the unpacking fault and not the too-large one.
         SetCount(file, uint64_t{1} << 63);
         return file;
       },
       kCannotUnpack},
      {"count 2^40",
       [](const std::wstring& xml) {
         std::vector<uint8_t> file = Packed(xml);
         // Far below 2^63, yet it would still need roughly a gigabyte of stream, so the ratio
         // rules it out as well.
         SetCount(file, uint64_t{1} << 40);
         return file;
       },
       kCannotUnpack},
      // A zlib stream header and enough bytes after it for the count: a plausible container.
      {"count 300 MB over 310 KB",
       [](const std::wstring&) {
         // By ratio 310 KB can inflate to about 312 MB, so a count of 300 MB is possible and the
         // size limit has to be what refuses it. With far fewer bytes here the count would be
         // implausible, as in the two rows above.
         std::vector<uint8_t> file(8 + 310 * 1024, 0);
         SetCount(file, uint64_t{300} << 20);
         file[8] = 0x78;
         file[9] = 0xDA;
         return file;
       },
       kTooLarge},
      {"count too small",
       [](const std::wstring& xml) {
         std::vector<uint8_t> file = Packed(xml);
         // Claims 6 bytes while the stream holds the whole text, so the stream yields more than
         // the count allows.
         SetCount(file, 6);
         return file;
       },
       kCannotUnpack},
      {"garbage stream",
       [](const std::wstring&) {
         // The count replaces the first eight of the 40 bytes and leaves 32 of garbage. 100 bytes
         // from 32 is a believable ratio, so the fault has to come from the stream itself.
         std::vector<uint8_t> file(40, 0xA7);
         SetCount(file, 100);
         return file;
       },
       kCannotUnpack},
      {"text that is not XML", [](const std::wstring&) { return Packed(L"not <xml <<"); },
       L"不是有效的XML文本"},
      {"XML without the top element", [](const std::wstring&) { return Packed(L"<Other a=\"1\"/>"); },
       L"找不到Pxm元素"},
      {"one tag left unclosed",
       [](const std::wstring& xml) { return Packed(xml.substr(0, xml.rfind(L"</"))); },
       L"不是有效的XML文本"},
  };
  return damages;
}

// Well-formed XML without the document's element reads: only the element's own box.
bool Reads(const Damage& d) { return std::wstring_view(d.mapFault) == L"找不到Pxm元素"; }

// The sheet's and the terrain's box names the file, the missing element and why: the container's
// fault as the map gives it, the parser's line for a text that is not XML, nothing more when only
// the element is missing.
std::wstring DocumentBoxStart(const std::wstring& path, const wchar_t* element, const Damage& d) {
  const std::wstring start = L"文件" + path + L"找不到" + element + L"元素\n";
  const std::wstring_view fault = d.mapFault;
  if (Reads(d)) return start.substr(0, start.size() - 1);
  // Only the start of the parser's line is fixed here, so the text stops at the error's prefix.
  // ExpectOneBox recognises that ending and compares the box's start and end instead of the whole.
  if (fault == L"不是有效的XML文本") return start + L"XML第1行：XML_ERROR_";
  // For "count 2^40" on a sheet this gives the line with 找不到Pid元素, then 无法解压, then
  // kKeptUntilAsked.
  return start + d.mapFault + L"\n" + kKeptUntilAsked;
}

// A save over what did not read asks first; No writes nothing and the save gives false.
void ExpectSaveRefusedOnNo(win32::MessageBoxCapture& capture, const std::function<bool()>& save, const char* name) {
  // The answer is queued first because the box is raised inside save().
  capture.QueueAnswer(win32::MsgAnswer::No);
  EXPECT_FALSE(save()) << name;
  // Box 0 is the one from loading, so this helper needs the same capture after ExpectOneBox has
  // run; the question is box 1. The ASSERT stops before Boxes()[1] could be read past the end.
  ASSERT_EQ(capture.Count(), 2u) << name;
  EXPECT_EQ(capture.Boxes()[1].caption, L"替换无法读取的内容") << name;
  EXPECT_EQ(capture.Boxes()[1].buttons, win32::MsgButtons::YesNo) << name;
}

void ExpectOneBox(const win32::MessageBoxCapture& capture, const std::wstring& text, const char* name) {
  ASSERT_EQ(capture.Count(), 1u) << name;
  // A parser's reason is checked up to its error's name.
  if (text.ends_with(L"XML_ERROR_"))
    EXPECT_TRUE(capture.Boxes()[0].text.starts_with(text) && capture.Boxes()[0].text.ends_with(kKeptUntilAsked))
        << name << ": " << win32::WideToUtf8(capture.Boxes()[0].text);
  else
    EXPECT_EQ(capture.Boxes()[0].text, text) << name;
  EXPECT_EQ(capture.Boxes()[0].caption, L"文件载入错误") << name;
  EXPECT_EQ(capture.Boxes()[0].icon, win32::MsgIcon::Warning) << name;
}

}  // namespace

class BadInputTest : public FilesTest {};

// A map says what is wrong; a sprite sheet and a tile set report their missing element.
TEST_F(BadInputTest, DamagedFilesGiveOneBoxAndLoseNothing) {
  for (const Damage& d : Damages()) {
    {
      const std::wstring path = L"./data/map/bad.pxm";
      const std::vector<uint8_t> bytes = d.bytes(L"<Pxm MapName=\"m\"><Layer Name=\"a\"/></Pxm>");
      WriteBytes(path, bytes);
      win32::MessageBoxCapture capture;
      MapDocument doc;
      doc.editedMap.MapName = L"before";
      // Indexing creates the layer, which gives the size of 1 that a failed open must leave alone.
      doc.editedMap.layers[L"kept"];
      EXPECT_FALSE(doc.OpenMap(path)) << d.name;
      ExpectOneBox(capture, std::wstring(L"文件./data/map/bad.pxm") + d.mapFault, d.name);
      EXPECT_EQ(doc.editedMap.MapName, L"before") << d.name;
      EXPECT_EQ(doc.editedMap.layers.size(), 1u) << d.name;
      EXPECT_TRUE(doc.loadedPath.empty()) << d.name;
      EXPECT_EQ(FileBytes(path), bytes) << d.name;
    }
    {
      const std::vector<uint8_t> bytes =
          d.bytes(L"<TileSet TileW=\"8\"/><Pid><Rect id=\"1\" right=\"2\" bottom=\"2\"/></Pid>");
      WriteBytes(L"./data/pid/bad.pid", bytes);
      win32::MessageBoxCapture capture;
      SpriteSheetDocument sheet;
      // The sheet is opened by its image's name, while the damaged bytes are in the .pid of the
      // same stem, and the box names the .pid.
      sheet.OpenFile(L"./data/pid/bad.webp");
      ExpectOneBox(capture, DocumentBoxStart(L"./data/pid/bad.pid", L"Pid", d), d.name);
      EXPECT_TRUE(sheet.GetRects().empty()) << d.name;
      // The good XML says 8, so a value taken from the unclosed text before its parse failed would
      // show here.
      EXPECT_EQ(sheet.TileW, 16) << d.name;
      // XML that parses but lacks the element does not mark the sheet unreadable, so that row
      // skips the save question; the other rows are marked and ask.
      EXPECT_EQ(sheet.unreadable.Any(), !Reads(d)) << d.name;
      if (!Reads(d)) ExpectSaveRefusedOnNo(capture, [&] { return sheet.SaveFile(); }, d.name);
      EXPECT_EQ(FileBytes(L"./data/pid/bad.pid"), bytes) << d.name;
    }
    {
      const std::vector<uint8_t> bytes = d.bytes(L"<Pxa><ID x=\"1\" pxa=\"2\"/></Pxa>");
      WriteBytes(L"./data/pxa/bad.pxa", bytes);
      {
        // The inner scope ends this capture before the one for LoadPxaFile starts, so both count
        // from zero.
        win32::MessageBoxCapture capture;
        TerrainDocument terrain;
        terrain.OpenFile(L"./data/pxa/bad.webp");
        ExpectOneBox(capture, DocumentBoxStart(L"./data/pxa/bad.pxa", L"Pxa", d), d.name);
        EXPECT_TRUE(terrain.GetAttributes().empty()) << d.name;
        EXPECT_EQ(terrain.unreadable.Any(), !Reads(d)) << d.name;
        if (!Reads(d)) ExpectSaveRefusedOnNo(capture, [&] { return terrain.SaveFile(); }, d.name);
        EXPECT_EQ(FileBytes(L"./data/pxa/bad.pxa"), bytes) << d.name;  // not replaced
      }
      win32::MessageBoxCapture capture;
      PxaData data;
      // Takes the bare name and gives the same wording for every damage, without the container's
      // reason.
      LoadPxaFile(L"bad", data);
      ExpectOneBox(capture, L"xml找不到Pxa元素", d.name);
      EXPECT_EQ(data.gridWidth, 1) << d.name;
    }
  }
}

TEST_F(BadInputTest, FailedWritesLeaveTheDocumentUnsaved) {
  // A folder in the file's place: the write fails whatever the process may do.
  for (const char* folder : {"data/map/blocked.pxm", "data/pid/blocked.pid", "data/pxa/blocked.pxa"}) {
    fs::create_directories(folder);
  }
  const std::wstring message = L"失败\n文件可能正在被占用";
  struct Case {
    const char* name;
    // Changes a fresh document, tries the save and returns IsSaved(). The change matters: an
    // untouched document might count as saved whatever the save did.
    std::function<bool()> saveAndCheck;  // returns whether the document counts as saved
    std::wstring path;
  } cases[] = {
      {"map",
       [] {
         MapDocument doc;
         doc.loadedPath = L"./data/map/blocked.pxm";
         doc.editedMap.layers[L"L"].Tiles()[MakeCellKey(1, 1)] = 5;
         EXPECT_FALSE(doc.SaveMap());
         return doc.IsSaved();
       },
       L"./data/map/blocked.pxm"},
      {"sheet",
       [] {
         SpriteSheetDocument sheet;
         sheet.sheetPath = L"./data/pid/blocked.pid";
         sheet.GetRects()[1].right = sheet.GetRects()[1].bottom = 4;
         EXPECT_FALSE(sheet.SaveFile());
         return sheet.IsSaved();
       },
       L"./data/pid/blocked.pid"},
      {"sheet without a file",
       [] {
         // sheetPath stays unset, so the save fails for want of a file name; the empty path in
         // this row is what selects that message in the loop.
         SpriteSheetDocument sheet;
         sheet.animations.hideTableText = L"1";
         EXPECT_FALSE(sheet.SaveFile());
         return sheet.IsSaved();
       },
       L""},
      {"terrain",
       [] {
         TerrainDocument terrain;
         terrain.terrainPath = L"./data/pxa/blocked.pxa";
         terrain.GetAttributes()[MakeCellKey(1, 1)] = 3;
         EXPECT_FALSE(terrain.SaveFile());
         return terrain.IsSaved();
       },
       L"./data/pxa/blocked.pxa"},
  };
  // The reason expected for the sheet and the terrain is a rename onto the folder failing with
  // EISDIR, so this text depends on the write finishing with a rename.
  for (const Case& c : cases) {
    win32::MessageBoxCapture capture;
    EXPECT_FALSE(c.saveAndCheck()) << c.name;
    ASSERT_EQ(capture.Count(), 1u) << c.name;
    // The map keeps its text; the sheet and the terrain give the system's reason.
    if (std::string_view(c.name) == "map")
      EXPECT_EQ(capture.Boxes()[0].text, L"写入" + c.path + message) << c.name;
    else if (c.path.empty())
      EXPECT_EQ(capture.Boxes()[0].text, L"写入失败\n没有文件名") << c.name;
    else
      EXPECT_EQ(capture.Boxes()[0].text, L"写入" + c.path + L"失败\n" +
                                             win32::Utf8ToWide(win32::NativePath(c.path)) + L": rename failed: " + win32::Utf8ToWide(std::strerror(EISDIR)))
          << c.name;
    EXPECT_EQ(capture.Boxes()[0].caption, L"文件写入失败") << c.name;
    EXPECT_EQ(capture.Boxes()[0].icon, win32::MsgIcon::Information) << c.name;
  }
}
