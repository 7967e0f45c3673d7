/*
 * Shows an entity's option flags as check boxes and writes them to the map layer as one undoable
 * change. The dialog works on its own array: OnInitDialog copies it to the boxes and OnOK reads
 * the boxes back, after which ApplyEntityFlags compares it with the stored entity. Index i must
 * mean the same flag in the array, in kCheckIds and in the template's labels.
 */
#include "editor/map/entity_flag_dialog.h"

#include <string>

CEntityFlag::CEntityFlag(CWnd* parent) : CDialog(kEntityFlagDialogId, parent) {}

BOOL CEntityFlag::OnInitDialog() {
  CDialog::OnInitDialog();
  for (size_t i = 0; i < flags.size(); ++i)
    CheckDlgButton(kCheckIds[i], flags[i] ? BST_CHECKED : BST_UNCHECKED);
  return TRUE;
}

void CEntityFlag::OnOK() {
  for (size_t i = 0; i < flags.size(); ++i) flags[i] = IsDlgButtonChecked(kCheckIds[i]) == BST_CHECKED;
  EndDialog(IDOK);
}

bool ApplyEntityFlags(MyMapLayer& layer, int32_t key,
                      const std::array<bool, kEntityLoadFlagCount>& flags) {
  const auto found = layer.Entities().find(key);
  if (found == layer.Entities().end()) return false;
  bool changed = false;
  // A stored flag counts as set when it is not 0, so a stored 2 against true is no change.
  for (size_t i = 0; i < flags.size(); ++i) changed |= (found->second.flags[i] != 0) != flags[i];
  if (!changed) return false;
  // The snapshot has to be taken before the writes below, or undo would bring back the new flags.
  layer.dataSet.PushUndo(MyMapLayer::kEntityPart);
  layer.dataSet.stepOpen = false;
  // The snapshot replaced nothing: the current part is still the one `found` points into.
  EntityLoad& entity = layer.Entities().at(key);
  for (size_t i = 0; i < flags.size(); ++i) entity.flags[i] = flags[i] ? 1 : 0;
  return true;
}

void RegisterEntityFlagTemplate() {
  struct Group {
    const wchar_t* caption;
    int first, count;
  };
  static const wchar_t* const kLabels[kEntityLoadFlagCount] = {
      L"调查时触发事件",      L"接触实体触发事件",     L"死亡时触发事件",
      L"压死时触发事件（移动平台）", L"受伤时触发事件", L"造成伤害时触发事件",
      L"当id设置时立即出现",  L"当id设置时立即消失",   L"当sk设置时立即出现",
      L"当sk设置时立即消失",  L"游戏难度0时立即出现",  L"游戏难度0时立即消失",
      L"游戏难度1时立即出现", L"游戏难度1时立即消失",  L"左右面对方向（默认左）",
      L"菜单文本字体",        L"保存数据到存档",       L"使用简易设置动画"};
  // Each group is a slice of kLabels, and 6 + 8 + 4 covers the 18 flags. The third group's first
  // row is flag 14, whose box is kCheckIds[14], 1180.
  const Group groups[] = {{L"触发器", 0, 6}, {L"地图载入", 6, 8}, {L"其他选项", 14, 4}};
  DialogTemplate dialog;
  dialog.caption = L"实体选项设置";
  dialog.cx = 420;
  dialog.cy = 150;
  int x = 7;
  for (const Group& g : groups) {
    dialog.controls.push_back({-1, ControlKind::GroupBox, 0, g.caption, x, 7, 130, 116});
    for (int i = 0; i < g.count; ++i) {
      const int flag = g.first + i;
      dialog.controls.push_back({CEntityFlag::kCheckIds[size_t(flag)], ControlKind::CheckBox,
                                 WS_TABSTOP, kLabels[flag], x + 6, 20 + 12 * i, 120, 10});
    }
    x += 137;
  }
  dialog.controls.push_back({IDOK, ControlKind::DefPushButton, WS_TABSTOP, L"确定", 308, 130, 50, 14});
  dialog.controls.push_back({IDCANCEL, ControlKind::PushButton, WS_TABSTOP, L"取消", 363, 130, 50, 14});
  mfc::RegisterDialogTemplate(kEntityFlagDialogId, dialog);
}
