// The modal dialogs of the animation editor. Each is run by a CAniEditor command with its values
// set by the caller; on IDOK the values hold what the user entered. OK refuses bad input with a
// message box and keeps the dialog open; Cancel changes nothing.
//
// CNewAni (165 "添加动画" / "编辑动画"): name, frames per layer, layers, speed, loop and the four
//   image bounds. A name that another animation of the table holds is refused.
// CAniEditorLayerEdit (207 "编辑图层"): insert above or below, swap, copy to or delete a layer;
//   current and target layer numbers must name layers of the animation.
// CAniEditorHideTable (210 "图层隐藏表"): the hide table text, a comma-separated number list.
// CAniEditorChangeID (217 "修改ID"): a source and a target texture id.
// CAniOp (220 "动画变换选项"): the transform options (AniOpOptions) with the two presets that
//   turn an animation facing left into one facing right (ids + LineShow, offx mirrored) and back.
// Thread: the user-interface thread.
#pragma once

#include <cstdint>
#include <string>

#include "editor/assets/animation_document.h"
#include "platform/mfc/mfc.h"

class CNewAni : public CDialog {
 public:
  static constexpr UINT kDialog = 165;
  explicit CNewAni(const AnimationTable* table, CWnd* parent = nullptr);
  BOOL OnInitDialog() override;
  void OnOK() override;

  std::wstring name;
  int32_t length = 0, layerCount = 0, speed = 6;
  bool loop = false;
  int32_t up = 16, down = 16, left = 16, right = 16;
  const AnimationTable* table;

 private:
  std::wstring startName_;
};

class CAniEditorLayerEdit : public CDialog {
 public:
  static constexpr UINT kDialog = 207;
  enum Operation : int32_t { kInsertAbove = 0, kInsertBelow, kSwap, kCopy, kDelete };
  explicit CAniEditorLayerEdit(CWnd* parent = nullptr);
  BOOL OnInitDialog() override;
  void OnOK() override;

  int32_t operation = kInsertAbove;
  int32_t current = 0, target = 0, insertCount = 1;
  int32_t layerCount = 0;

 private:
  // Count edit on for the inserts, target edit on for swap and copy.
  void EnableEdits(int32_t forOperation);
};

class CAniEditorHideTable : public CDialog {
 public:
  static constexpr UINT kDialog = 210;
  explicit CAniEditorHideTable(CWnd* parent = nullptr);
  BOOL OnInitDialog() override;
  void OnOK() override;

  std::wstring text;
};

class CAniEditorChangeID : public CDialog {
 public:
  static constexpr UINT kDialog = 217;
  explicit CAniEditorChangeID(CWnd* parent = nullptr);
  BOOL OnInitDialog() override;
  void OnOK() override;

  int32_t source = 0, target = 0;
};

// The transform's options; modes 0 all, 1 all but the listed, 2 only the listed; id operations
// 0 add, 1 set; offset operations 0 add, 1 multiply, 2 set. The defaults change nothing.
struct AniOpOptions {
  int32_t layerMode = 0;
  std::wstring layerList;
  int32_t frameMode = 0;
  std::wstring frameList;
  int32_t idOp = 0;
  int32_t idValue = 0;
  int32_t xOp = 0;
  float xValue = 0;
  int32_t yOp = 0;
  float yValue = 0;
};

class CAniOp : public CDialog {
 public:
  static constexpr UINT kDialog = 220;
  CAniOp(const std::wstring& name, int32_t presetIdOffset, const AniOpOptions& options,
         CWnd* parent = nullptr);
  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnPresetLeftToRight() { ApplyPreset(presetIdOffset); }
  void OnPresetRightToLeft() { ApplyPreset(-presetIdOffset); }

  std::wstring name;
  int32_t presetIdOffset;
  AniOpOptions options;

 private:
  void ApplyPreset(int32_t idOffset);
};

// Registers dialogs 165, 207, 210, 217 and 220.
void RegisterAniEditorDialogTemplates();
