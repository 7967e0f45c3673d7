#include "editor/assets/ani_editor.h"

#include "editor/assets/asset_editor_ids.h"
#include "editor/shell/editor_controls.h"

CAniEditor::CAniEditor() : CDialog(asset_ids::kAniEditorDialog) {}

void CAniEditor::Attach(CWnd* ownerWindow, AnimationDocument* document, const int32_t* w,
                        const int32_t* h) {
  owner = ownerWindow;
  animations = document;
  tileW = w;
  tileH = h;
}

BOOL CAniEditor::CreateOwned() { return Create(asset_ids::kAniEditorDialog, owner); }

void CAniEditor::SetSheetImage(const std::wstring& picturePath) { sheetImage = picturePath; }

void CAniEditor::ParseAniXml(const std::wstring& text) {
  if (animations) animations->ParseAniXml(text);
}

std::wstring CAniEditor::BuildAniXml() const { return animations ? animations->BuildAniXml() : L""; }

bool CAniEditor::IsSaved() const { return !animations || animations->IsSaved(); }

void CAniEditor::Reset() {
  if (animations) animations->Reset();
  sheetImage.clear();
  UpdateCaption();
}

void CAniEditor::UpdateCaption() {
  if (GetSafeHwnd()) SetWindowText(L"动画编辑窗口");
}

void CAniEditor::SetFrameIdAtSelection(int32_t) {}

void CAniEditor::OnCancel() { HideWindowOnCancel(*this); }

void CAniEditor::OnShowWindow(BOOL show, UINT status) {
  CDialog::OnShowWindow(show, status);
  if (owner && owner->GetMenu())
    owner->GetMenu()->CheckMenuItem(asset_ids::kCmdAniEditor,
                                    MF_BYCOMMAND | (show ? MF_CHECKED : MF_UNCHECKED));
}

void RegisterAniEditorTemplate() {
  DialogTemplate window;
  window.caption = L"动画编辑窗口";
  window.cx = 400;
  window.cy = 260;
  window.resizable = true;
  mfc::RegisterDialogTemplate(asset_ids::kAniEditorDialog, window);
}
