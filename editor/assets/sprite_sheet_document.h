// Sprite sheets: a picture and the packed sheet file beside it (".pid"), whose text holds the
// brush window's settings ("BrushSet"), the tile settings ("TileSet"), the texture-id rectangles
// ("Pid", one "Rect" per id) and then the animation section (AnimationDocument).
//
// The current rectangle map may hold entries a file never gets: id 0 and empty rectangles (zero
// width or height). The writer and the saved-state comparison skip exactly those. Files are
// written from the current state; the saved copies are taken only after the file was written.
// Sizes below 1 read from a file (TileW, TileH, LineShow, BrushW, BrushH) become 16, a Scale that
// is not positive 4.0, so that no view divides by zero.
// Thread: the user-interface thread.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>

#include "editor/assets/animation_document.h"
#include "editor/shell/typed_data_set.h"
#include "editor/shell/unreadable.h"
#include "engine/world/pid_data.h"

using RectMap = std::unordered_map<int32_t, MyRect>;
void* CreateRectMap();
void* CloneRectMap(const void* map);
void DestroyRectMap(void* map);

// The tile settings and the id grid as one undo part: the grid settings dialog changes them as
// one step of the sheet's history, beside the rectangles' steps.
struct SheetSettings {
  int32_t TileW = 16, TileH = 16;
  bool InterArea = false;
  int32_t LineShow = 16;
  int32_t columns = 16, tileCount = 32;
};

class SpriteSheetDocument {
 public:
  static constexpr const char* kPartName = "std::unordered_map<int, MyRect>";
  static constexpr const char* kSettingsPart = "SheetSettings";

  TypedDataSet document;
  RectMap savedRects;
  int32_t TileW = 16, TileH = 16;
  bool InterArea = false;
  int32_t LineShow = 16;
  int32_t savedTileW = 16, savedTileH = 16;
  bool savedInterArea = false;
  int32_t savedLineShow = 16;
  // The brush window's cell size and zoom (saved with the sheet, not compared).
  float BrushW = 16, BrushH = 16, Scale = 4.0f;
  // The id grid of the drawing view: ids per row (LineShow) and how many ids it shows.
  int32_t columns = 16;
  int32_t tileCount = 32;
  std::wstring picturePath, sheetPath;  // sheetPath empty: no sheet loaded
  // Set while the sheet file at sheetPath did not read (named in a box at opening): the document
  // then starts empty, and no save replaces the file before the user answers Yes to the question
  // naming it.
  Unreadable unreadable;
  AnimationDocument animations;

  SpriteSheetDocument();

  RectMap& GetRects() { return document.Get<RectMap>(kPartName); }
  const RectMap& GetRects() const { return document.Get<RectMap>(kPartName); }
  // Loads the sheet file beside the picture (none: an empty sheet, nothing written). A file that
  // does not unpack, parse or hold Pid is named (ShowUnreadable, caption "文件载入错误":
  // "文件%s找不到Pid元素", the reason and kKeptUntilAsked) and kept in `unreadable`.
  void OpenFile(const std::wstring& picturePath);
  // Forgets the loaded sheet and its animations.
  void Close();
  // Reads BrushSet, TileSet and Pid; no Pid gives "文件%s找不到Pid元素" (rectangles stay empty).
  void ParsePidXml(const std::wstring& text);
  // The texture-id section of the current state (Rect by ascending id).
  std::wstring BuildPidXml() const;
  // Writes the texture-id section followed by the animation section; on success the saved
  // copies follow, on failure the write-failure box and they stay. Over an unreadable file it
  // first asks AskReplaceUnreadable; No writes nothing and gives false.
  bool SaveFile();
  void RememberSavedState();
  bool IsSaved() const;

  // The settings changed as one step: `change` edits the fields (TileW, TileH, InterArea,
  // LineShow, columns, tileCount).
  template <class Change>
  void SettingsStep(Change change) {
    StoreSettings();
    document.PushUndo(kSettingsPart);
    change();
    StoreSettings();
    document.stepOpen = false;
  }
  // Undo (Redo) of the sheet's newest step: the rectangles or the settings as they were.
  void UndoRedo(bool redo);

 private:
  void StoreSettings();
};
