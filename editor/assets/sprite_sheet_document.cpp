/*
 * Loads, edits and saves the sheet file that lies beside a picture. Rectangles live inside the
 * undo document, while the tile settings are plain fields that are copied into a document part
 * around each settings step and copied back by undo and redo. Opening resets the document, parses
 * the rectangle and animation sections from the same text and then takes the saved copies; saving
 * joins both sections into one text and refreshes those copies after a successful write. The
 * unsaved check compares the current state with the copies under the same filter the writer uses.
 */
#include "editor/assets/sprite_sheet_document.h"

#include <tinyxml2.h>

#include <algorithm>
#include <vector>

#include "editor/assets/asset_files.h"
#include "platform/win32/numbers.h"

using namespace editor_files;

// The document handles its parts as untyped pointers, so these three functions restore the real
// type; create and clone return a heap object that must be released through the matching destroy
// function.
void* CreateRectMap() { return new RectMap(); }
void* CloneRectMap(const void* map) { return new RectMap(*static_cast<const RectMap*>(map)); }
void DestroyRectMap(void* map) { delete static_cast<RectMap*>(map); }

namespace {

// Tests for a difference of exactly zero, so a rectangle with right below left still counts as
// stored. The writer and the saved check must share this test, or a sheet could look changed
// straight after saving.
bool Stored(int32_t id, const MyRect& r) {
  return id != 0 && r.right - r.left != 0 && r.bottom - r.top != 0;
}

int32_t UsableSize(int32_t size) { return size < 1 ? 16 : size; }

}  // namespace

// Registers both parts before anything asks the document for them. The callbacks must match the
// type later named in Get, since the untyped pointers give the compiler nothing to check.
SpriteSheetDocument::SpriteSheetDocument() {
  TypeOps ops;
  ops.create = CreateRectMap;
  ops.clone = CloneRectMap;
  ops.destroy = DestroyRectMap;
  document.RegisterType(kPartName, ops);
  TypeOps settings;
  settings.create = [] { return static_cast<void*>(new SheetSettings()); };
  settings.clone = [](const void* from) {
    return static_cast<void*>(new SheetSettings(*static_cast<const SheetSettings*>(from)));
  };
  settings.destroy = [](void* instance) { delete static_cast<SheetSettings*>(instance); };
  document.RegisterType(kSettingsPart, settings);
}

// Copies the live fields into the document part. SettingsStep calls it before pushing the step, so
// that the history holds the values in force, and again after the change, so that the part matches
// the fields.
void SpriteSheetDocument::StoreSettings() {
  document.Get<SheetSettings>(kSettingsPart) = SheetSettings{TileW, TileH, InterArea, LineShow, columns, tileCount};
}

void SpriteSheetDocument::UndoRedo(bool redo) {
  const std::deque<std::string>& order = redo ? document.redoOrder : document.undoOrder;
  // The newest step's kind has to be read before the call below, because undoing or redoing
  // changes these lists.
  const bool settings = !order.empty() && order.back() == kSettingsPart;
  if (redo)
    document.Redo();
  else
    document.Undo();
  // A rectangle step needs nothing more, as the rectangles are read straight from the document; a
  // settings step must be copied back into the live fields.
  if (!settings) return;
  const SheetSettings& s = document.Get<SheetSettings>(kSettingsPart);
  TileW = s.TileW;
  TileH = s.TileH;
  InterArea = s.InterArea;
  LineShow = s.LineShow;
  columns = s.columns;
  tileCount = s.tileCount;
}

void SpriteSheetDocument::OpenFile(const std::wstring& path) {
  savedRects.clear();
  document.Reset();
  picturePath = path;
  sheetPath = SiblingFilePath(path, L".pid");
  const DocumentFile file = ReadDocumentFile(sheetPath, L"Pid");
  unreadable = file.failure;
  if (!file.found) return;
  if (unreadable.Any()) {
    ShowUnreadable(unreadable, kKeptUntilAsked, L"文件载入错误");
  } else {
    ParsePidXml(file.text);
    animations.ParseAniXml(file.text);
  }
  // Also runs after an unreadable file, so the empty rectangles become the comparison base while
  // `unreadable` still guards the file.
  RememberSavedState();
}

void SpriteSheetDocument::Close() {
  savedRects.clear();
  document.Reset();
  animations.Reset();
  picturePath.clear();
  sheetPath.clear();
  unreadable = Unreadable();
}

// Adds to the current rectangles without clearing them, so the caller resets the document first.
// Elements that are absent leave their fields as they were.
void SpriteSheetDocument::ParsePidXml(const std::wstring& text) {
  tinyxml2::XMLDocument doc;
  ParseWide(doc, text);
  if (const auto* brush = doc.FirstChildElement("BrushSet")) {
    const float w = FloatAttr(brush, "BrushW", 0), h = FloatAttr(brush, "BrushH", 0);
    const float scale = FloatAttr(brush, "Scale", 0);
    BrushW = w < 1 ? 16 : w;
    BrushH = h < 1 ? 16 : h;
    Scale = scale > 0 ? scale : 4.0f;
  }
  if (const auto* tileSet = doc.FirstChildElement("TileSet")) {
    TileW = UsableSize(IntAttr(tileSet, "TileW", 0));
    TileH = UsableSize(IntAttr(tileSet, "TileH", 0));
    InterArea = BoolAttr(tileSet, "InterArea", false);
    // TileSet is read before Pid because LineShow enters the tile count at the end.
    LineShow = UsableSize(IntAttr(tileSet, "LineShow", 16));
    columns = LineShow;
  }
  const auto* pid = doc.FirstChildElement("Pid");
  if (!pid) {
    ShowMissingElement(sheetPath, L"Pid");
    return;
  }
  RectMap& rects = GetRects();
  int32_t largest = 0;
  for (const auto* r = pid->FirstChildElement("Rect"); r; r = r->NextSiblingElement("Rect")) {
    MyRect rect;
    rect.left = FloatAttr(r, "left", 0);
    rect.right = FloatAttr(r, "right", 0);
    rect.top = FloatAttr(r, "top", 0);
    rect.bottom = FloatAttr(r, "bottom", 0);
    const int32_t id = IntAttr(r, "id", 0);
    // A repeated id overwrites the earlier rectangle.
    rects[id] = rect;
    largest = std::max(largest, id);
  }
  // Leaves room for four rows beyond the largest id: LineShow 16 and largest id 40 give 64 + 40 +
  // 1 = 105. The sum is made in 64 bits and capped, since an id near the 32-bit limit would
  // overflow.
  tileCount = int32_t(std::min<int64_t>(int64_t(LineShow) * 4 + largest + 1, INT32_MAX));
}

std::wstring SpriteSheetDocument::BuildPidXml() const {
  tinyxml2::XMLDocument doc;
  auto* brush = doc.NewElement("BrushSet");
  brush->SetAttribute("BrushW", BrushW);
  brush->SetAttribute("BrushH", BrushH);
  brush->SetAttribute("Scale", Scale);
  doc.InsertEndChild(brush);
  auto* tileSet = doc.NewElement("TileSet");
  tileSet->SetAttribute("TileW", TileW);
  tileSet->SetAttribute("TileH", TileH);
  tileSet->SetAttribute("InterArea", InterArea);
  tileSet->SetAttribute("LineShow", LineShow);
  doc.InsertEndChild(tileSet);
  auto* pid = doc.NewElement("Pid");
  doc.InsertEndChild(pid);
  std::vector<std::pair<int32_t, MyRect>> rects;
  for (const auto& [id, rect] : GetRects()) {
    if (Stored(id, rect)) rects.emplace_back(id, rect);
  }
  // The hash map has no fixed order; sorting by id gives equal sheets the same text.
  std::sort(rects.begin(), rects.end(),
            [](const auto& a, const auto& b) { return a.first < b.first; });
  for (const auto& [id, rect] : rects) {
    auto* r = pid->InsertNewChildElement("Rect");
    r->SetAttribute("id", id);
    r->SetAttribute("top", win32::GeneralText(rect.top, 8).c_str());
    r->SetAttribute("bottom", win32::GeneralText(rect.bottom, 8).c_str());
    r->SetAttribute("left", win32::GeneralText(rect.left, 8).c_str());
    r->SetAttribute("right", win32::GeneralText(rect.right, 8).c_str());
  }
  return PrintWide(doc);
}

// A refusal or a failed write returns before any state changes, so the sheet keeps its unsaved
// status and its unreadable mark.
bool SpriteSheetDocument::SaveFile() {
  if (unreadable.Any() && !AskReplaceUnreadable(unreadable)) return false;
  if (!WriteDocumentText(sheetPath, BuildPidXml() + animations.BuildAniXml())) return false;
  unreadable = Unreadable();
  RememberSavedState();
  return true;
}

void SpriteSheetDocument::RememberSavedState() {
  savedRects = GetRects();
  savedTileW = TileW;
  savedTileH = TileH;
  savedInterArea = InterArea;
  savedLineShow = LineShow;
  animations.RememberSavedState();
}

// Checks that every stored saved rectangle exists unchanged in the current map, then compares the
// counts to catch additions. Saved ids 1 and 2 against current 1, 2 and 3 all match, but 2 differs
// from 3, so the sheet is unsaved.
bool SpriteSheetDocument::IsSaved() const {
  if (TileW != savedTileW || TileH != savedTileH || InterArea != savedInterArea ||
      LineShow != savedLineShow) {
    return false;
  }
  const RectMap& now = GetRects();
  size_t stored = 0, savedStored = 0;
  for (const auto& [id, rect] : now) stored += Stored(id, rect);
  for (const auto& [id, rect] : savedRects) {
    if (!Stored(id, rect)) continue;
    ++savedStored;
    const auto it = now.find(id);
    if (it == now.end() || !Stored(id, it->second) || !(it->second.left == rect.left) ||
        !(it->second.right == rect.right) || !(it->second.top == rect.top) ||
        !(it->second.bottom == rect.bottom)) {
      return false;
    }
  }
  return stored == savedStored && animations.IsSaved();
}
