// Quote's four skills: the attack key's Fire, the Spur, the missile launcher and the aim lock.
// This build carries them with their names, ids, icons, costs and cool-downs so that keys, bar
// slots and saves work; they do not act yet (a press does nothing).
#pragma once

#include <string>

#include "entity/framework/entity_state.h"

class BF_QuoteFire : public EntitySkillState {
 public:
  BF_QuoteFire();
  const std::wstring* GetName() override;
};

class BF_QuoteSpur : public EntitySkillState {
 public:
  BF_QuoteSpur();
  const std::wstring* GetName() override;
  const std::wstring* GetSkillId() override;
  const std::wstring* GetCheckId() override;
};

class BF_QuoteSuperMissile : public EntitySkillState {
 public:
  BF_QuoteSuperMissile();
  const std::wstring* GetName() override;
  const std::wstring* GetSkillId() override;
  const std::wstring* GetCheckId() override;
};

// While on (and usable, and Quote not in the fish form) the facing and vertical facing stay.
class BF_QuoteLock : public EntitySkillState {
 public:
  BF_QuoteLock();
  const std::wstring* GetName() override;
  const std::wstring* GetSkillId() override;
  const std::wstring* GetCheckId() override;
  uint8_t on = 0;
};
