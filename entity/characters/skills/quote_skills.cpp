#include "entity/characters/skills/quote_skills.h"

namespace {
const std::wstring kFireName = L"Fire";
const std::wstring kSpurName = L"Spur";
const std::wstring kSpurId = L"QuoteSkill_Spur";
const std::wstring kSpurCheck = L"QuoteSkill_Spur_Check";
const std::wstring kMissileName = L"Missile";
const std::wstring kMissileId = L"QuoteSkill_SuperMissile";
const std::wstring kMissileCheck = L"QuoteSkill_SuperMissile_Check";
const std::wstring kLockName = L"Lock";
const std::wstring kLockId = L"QuoteSkill_Lock";
const std::wstring kLockCheck = L"QuoteSkill_Lock_Check";
}  // namespace

BF_QuoteFire::BF_QuoteFire() : EntitySkillState(StateKind::kQuoteFire) {
  icon = -1;
  meterCost = 0;
  cooldownTotal = 30;
}
const std::wstring* BF_QuoteFire::GetName() { return &kFireName; }

BF_QuoteSpur::BF_QuoteSpur() : EntitySkillState(StateKind::kQuoteSpur) {
  icon = 0;
  meterCost = 0;
  cooldownTotal = 1;
}
const std::wstring* BF_QuoteSpur::GetName() { return &kSpurName; }
const std::wstring* BF_QuoteSpur::GetSkillId() { return &kSpurId; }
const std::wstring* BF_QuoteSpur::GetCheckId() { return &kSpurCheck; }

BF_QuoteSuperMissile::BF_QuoteSuperMissile() : EntitySkillState(StateKind::kQuoteSuperMissile) {
  icon = 1;
  meterCost = 5;
  cooldownTotal = 1;
}
const std::wstring* BF_QuoteSuperMissile::GetName() { return &kMissileName; }
const std::wstring* BF_QuoteSuperMissile::GetSkillId() { return &kMissileId; }
const std::wstring* BF_QuoteSuperMissile::GetCheckId() { return &kMissileCheck; }

BF_QuoteLock::BF_QuoteLock() : EntitySkillState(StateKind::kQuoteLock) {
  icon = 2;
  meterCost = 0;
  cooldownTotal = 1;
}
const std::wstring* BF_QuoteLock::GetName() { return &kLockName; }
const std::wstring* BF_QuoteLock::GetSkillId() { return &kLockId; }
const std::wstring* BF_QuoteLock::GetCheckId() { return &kLockCheck; }
