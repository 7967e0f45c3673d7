// CEntityFlag (dialog 198 "实体选项设置"): the 18 option flags of one placed entity, one check box
// each, in the order of EntityLoadFlag. The caller copies the entity's flags into `flags`, runs
// DoModal and on IDOK writes them back with ApplyEntityFlags; Cancel leaves `flags` untouched.
// Thread: the user-interface thread.
#pragma once

#include <array>
#include <cstdint>

#include "editor/map/my_map.h"
#include "entity/framework/entity_load.h"
#include "platform/mfc/mfc.h"

constexpr UINT kEntityFlagDialogId = 198;

class CEntityFlag : public CDialog {
 public:
  // The check box of each flag, in flag order.
  static constexpr std::array<int, kEntityLoadFlagCount> kCheckIds = {
      1175, 1176, 1177, 1184, 1185, 1186, 1178, 1179, 1187,
      1188, 1189, 1190, 1191, 1192, 1180, 1181, 1182, 1183};

  explicit CEntityFlag(CWnd* parent = nullptr);

  BOOL OnInitDialog() override;
  void OnOK() override;

  std::array<bool, kEntityLoadFlagCount> flags = {};
};

// Writes `flags` to the entity `key` of the layer. Only when a flag differs: one undo snapshot of
// the layer's entity part, then the flags. False when nothing changed or there is no such entity.
bool ApplyEntityFlags(MyMapLayer& layer, int32_t key,
                      const std::array<bool, kEntityLoadFlagCount>& flags);

// Registers dialog 198.
void RegisterEntityFlagTemplate();
