// CAniEditor (dialog 158 "动画编辑窗口"): the animation editor of the texture-id editor, over the
// animations of the open sprite sheet (the sheet document's AnimationDocument). This is its
// thinnest form: the window with the interface the texture-id editor calls; the tree, preview,
// timeline and their commands are not here. Its timeline editing is off, so a texture id handed
// over from the id grid changes no frame, and the frame keys move nothing.
// Shown and hidden by the owner's 40083, whose check mark follows its visibility; Escape and the
// close box hide it.
// Thread: the user-interface thread.
#pragma once

#include <cstdint>
#include <string>

#include "editor/assets/animation_document.h"
#include "platform/mfc/mfc.h"

class CAniEditor : public CDialog {
 public:
  CAniEditor();

  // The owner (the texture-id editor), the sheet's animations and the sheet's tile size.
  void Attach(CWnd* owner, AnimationDocument* animations, const int32_t* tileW, const int32_t* tileH);
  BOOL CreateOwned();

  void SetSheetImage(const std::wstring& picturePath);
  void ParseAniXml(const std::wstring& text);
  std::wstring BuildAniXml() const;
  bool IsSaved() const;
  // Forgets the animations.
  void Reset();
  void UpdateEditMenu() {}
  void UpdateCaption();
  // The frame at the timeline selection takes the id while timeline editing is on.
  void SetFrameIdAtSelection(int32_t id);
  void OnNextFrame() {}
  void OnPrevFrame() {}
  // Redraws the preview and the timeline.
  void RedrawViews() {}

  void OnOK() override {}
  void OnCancel() override;

  CWnd* owner = nullptr;
  AnimationDocument* animations = nullptr;
  const int32_t* tileW = nullptr;
  const int32_t* tileH = nullptr;
  std::wstring sheetImage;
  bool timelineEditing = false;

 protected:
  void OnShowWindow(BOOL show, UINT status) override;
};

// Registers dialog 158.
void RegisterAniEditorTemplate();
