/*
 * Keeps a playable character's saved values, skill keys, HUD panel and collision answers in step.
 * AddSkill enters a skill in both `skills` and `states`, so calls that go to the states reach it
 * as well. LoadState, AssignFreeSkillKey and RefreshHud hand out keys through AssignSkillKey,
 * which clears the previous holder before it sets the new one. LoadState and SaveState walk
 * `skills`, so a skill has to be added before its key can be restored.
 */
#include "entity/framework/my_char_entity.h"

#include <algorithm>
#include <cwchar>
#include <cwctype>

#include "entity/framework/engine_service_table.h"
#include "entity/framework/entity_state.h"
#include "entity/framework/player_status_panel.h"
#include "entity/framework/saved_values.h"

namespace {

// "%d" as a scan reads it: leading blanks, a sign and digits; text without a number reads 0.
int ScanSkillKey(const std::wstring& text) {
  wchar_t* end = nullptr;
  const long value = std::wcstol(text.c_str(), &end, 10);
  if (end == text.c_str()) return 0;
  // A long can be wider than an int, so the value is clamped before it is narrowed. Text after the
  // digits is ignored: "3x" reads 3.
  return static_cast<int>(std::clamp<long>(value, -2147483647L - 1, 2147483647L));
}

// The saved text of the other throw items: each entry as two digits. False when a pair is not two
// decimal digits.
bool ParseThrowItemPairs(const std::wstring& text, std::vector<int>& out) {
  out.clear();
  // An unpaired last character is skipped, so "0" gives an empty list and "0512" gives 5 and 12.
  // After a failure `out` still holds the pairs read before the bad one, and the caller has to
  // refill it.
  for (size_t i = 0; i + 1 < text.size(); i += 2) {
    if (!std::iswdigit(static_cast<wint_t>(text[i])) ||
        !std::iswdigit(static_cast<wint_t>(text[i + 1]))) {
      return false;
    }
    out.push_back((text[i] - L'0') * 10 + (text[i + 1] - L'0'));
  }
  return true;
}

// Codes a skill for the save in the form LoadState reads back: -2 for unavailable, -1 for
// available without a key, otherwise the key number. A bit for which SkillKeyOfBit returns a
// negative value is saved as -2 too.
int SavedKeyOfSkill(const EntitySkillState& skill) {
  if (skill.unavailable) return -2;
  if (skill.keyBit == 0) return -1;
  const int key = SkillKeyOfBit(skill.keyBit);
  return key >= 0 ? key : -2;
}

}  // namespace

MyCharEntity::MyCharEntity() { aiTypeKey = kNoCharacterAi; }

MyCharEntity::MyCharEntity(int groupValue) : ActionEntity(groupValue) {
  aiTypeKey = kNoCharacterAi;
}

MyCharEntity::~MyCharEntity() = default;

void MyCharEntity::Command(const std::wstring& name, int value) {
  // The direction changes whatever the name is, even for a command not handled below.
  direction = value;
  if (name == L"set_levelreset_pos") {
    levelResetX = x;
    levelResetY = y;
  } else if (name == L"move_levelreset_pos") {
    x = levelResetX;
    y = levelResetY;
  }
}

void MyCharEntity::LoadState() {
  if (!HasSavedValueServices(services)) return;
  const EngineServiceTable& s = *services;
  const std::wstring& section = saveSection;
  aiEnabled = ReadSavedInt(s, section, L"enableAI", L"0") != 0 ? 1 : 0;
  aiFollowTarget = ReadSavedText(s, section, L"ai_followTarget", L"");
  x = prevX = ReadSavedFloat(s, section, L"x", L"0");
  y = prevY = ReadSavedFloat(s, section, L"y", L"0");
  direction = ReadSavedInt(s, section, L"lr", L"0");
  levelResetX = ReadSavedFloat(s, section, L"levelResetPos_x", L"0");
  levelResetY = ReadSavedFloat(s, section, L"levelResetPos_y", L"0");
  hidden = ReadSavedInt(s, section, L"hide", L"0") != 0 ? 1 : 0;
  life = ReadSavedInt(s, section, L"hp", L"0");
  maxLife = ReadSavedInt(s, section, L"hp_max", L"0");
  meter = ReadSavedInt(s, section, L"mp", L"0");
  maxMeter = ReadSavedInt(s, section, L"mp_max", L"0");
  throwItems = ReadSavedInt(s, section, L"throwItem", L"0");
  throwItemsMax = ReadSavedInt(s, section, L"throwItem_max", L"10");
  throwItemType = ReadSavedInt(s, section, L"throwItem_type", L"2");
  std::vector<int> others;
  if (!ParseThrowItemPairs(ReadSavedText(s, section, L"throwItemOther", L"0"), others)) {
    ParseThrowItemPairs(L"0", others);  // a damaged entry falls back to the default (none)
  }
  otherThrowItems = std::move(others);

  for (EntitySkillState* skill : skills) {
    const std::wstring* name = skill->GetName();
    if (name == nullptr) continue;
    // A null default tells "no value stored" from any stored text.
    const wchar_t* stored = s.GetSavedValue(section.c_str(), name->c_str(), nullptr);
    // An empty text counts as not stored, so the skill keeps its key; ScanSkillKey would read it
    // as key 0.
    if (stored == nullptr || *stored == L'\0') continue;
    const int key = ScanSkillKey(stored);
    // AssignSkillKey takes the key from its previous holder and sets the bar slot (key 3 gives
    // slot 2), but it skips fixed skills; the direct write below sets the key bit for those too. A
    // stored -2 leaves the key bit and the bar slot as they are.
    if (key > 0) AssignSkillKey(skill, key);
    if (key >= 0 && key <= 6) {
      skill->unavailable = 0;
      skill->keyBit = SkillKeyBit(key);
    } else if (key == -1) {
      skill->unavailable = 0;
      skill->keyBit = 0;
    } else if (key == -2) {
      skill->unavailable = 1;
    }
  }
}

void MyCharEntity::SaveState() {
  if (!HasSavedValueServices(services)) return;
  const EngineServiceTable& s = *services;
  const std::wstring& section = saveSection;
  WriteSavedInt(s, section, L"enableAI", aiEnabled ? 1 : 0);
  // The target is saved from the living owner's global id, not from aiFollowTarget, which
  // LoadState fills.
  if (const std::shared_ptr<Entity> followed = owner.lock()) {
    if (followed->alive && !followed->globalId.empty()) {
      WriteSavedText(s, section, L"ai_followTarget", followed->globalId);
    }
  }
  WriteSavedFloat(s, section, L"x", x);
  WriteSavedFloat(s, section, L"y", y);
  WriteSavedInt(s, section, L"lr", direction);
  WriteSavedFloat(s, section, L"levelResetPos_x", levelResetX);
  WriteSavedFloat(s, section, L"levelResetPos_y", levelResetY);
  WriteSavedInt(s, section, L"hide", hidden ? 1 : 0);
  WriteSavedInt(s, section, L"hp", life);
  WriteSavedInt(s, section, L"hp_max", maxLife);
  WriteSavedInt(s, section, L"mp", meter);
  WriteSavedInt(s, section, L"mp_max", maxMeter);
  WriteSavedInt(s, section, L"throwItem", throwItems);
  WriteSavedInt(s, section, L"throwItem_max", throwItemsMax);
  WriteSavedInt(s, section, L"throwItem_type", throwItemType);
  std::wstring others;
  for (int item : otherThrowItems) {
    // Two digits per entry: an entry outside 0..99 (written around SetOtherThrowItems) is kept
    // within what the text can hold rather than overrunning it.
    wchar_t pair[3];
    // Three characters hold two digits and the terminating null: 7 becomes "07", which
    // ParseThrowItemPairs reads back as 7.
    std::swprintf(pair, 3, L"%02d", std::clamp(item, 0, kMaxThrowItemType));
    others += pair;
  }
  WriteSavedText(s, section, L"throwItemOther", others);
  for (EntitySkillState* skill : skills) {
    const std::wstring* name = skill->GetName();
    if (name == nullptr) continue;
    WriteSavedInt(s, section, name->c_str(), SavedKeyOfSkill(*skill));
  }
}

void MyCharEntity::RefreshHud() {
  if (services == nullptr || services->GetPlayerIndex == nullptr ||
      services->GetPlayerStatusPanel == nullptr) {
    return;
  }
  const std::shared_ptr<Entity> self = shared_from_this();  // throws without an owner
  const int index = services->GetPlayerIndex(services->GameContext, self);
  if (index < 0) return;
  PlayerStatusPanel* panel = services->GetPlayerStatusPanel(services->GameUiContext, index);
  if (panel == nullptr) return;
  PublishStatus();
  if (!panel->swapRequested) return;
  // Cleared before the slots are checked, so a dropped request is not met again on the next
  // refresh.
  panel->swapRequested = false;
  const int first = panel->swapSlotA;
  const int second = panel->swapSlotB;
  // A request naming a slot outside the bar is dropped: there is nothing to exchange.
  if (first < 0 || first >= kSkillBarSlots || second < 0 || second >= kSkillBarSlots) return;
  EntitySkillState* skillA = nullptr;  // the skill in the second slot
  EntitySkillState* skillB = nullptr;  // the skill in the first slot
  // Both skills must be found before either key changes, because the first AssignSkillKey below
  // sets the other skill's bar slot to -1.
  for (EntitySkillState* skill : skills) {
    if (skill->fixed) continue;
    if (skill->barSlot == second) skillA = skill;
    if (skill->barSlot == first) skillB = skill;
  }
  // The copy is taken before the keys change and written back whole at the end, so it overwrites
  // what is done to the panel in between.
  PlayerStatusPanel copy = *panel;
  copy.SwapSkillSlots(first, second);
  // For slots 0 and 3, the skill from slot 0 gets key 4 and the one from slot 3 gets key 1.
  if (skillB != nullptr) AssignSkillKey(skillB, second + 1);
  if (skillA != nullptr) AssignSkillKey(skillA, first + 1);
  *panel = std::move(copy);
}

void MyCharEntity::ClampToMap() {
  if (collision.tileGrid == nullptr || services == nullptr || services->GetMapSize == nullptr) {
    return;
  }
  int width = 0, height = 0;
  services->GetMapSize(services->MapSizeContext, &width, &height);
  // The map width counts tiles of 16 units, and x stays 8 units inside each edge: a width of 20
  // allows 8 to 312.
  x = std::min(std::max(x, 8.0f), 16.0f * static_cast<float>(width) - 8.0f);
}

void MyCharEntity::CopyFrom(const std::shared_ptr<Entity>& other) {
  ActionEntity::CopyFrom(other);
  if (other.get() == this) return;
  const auto* source = dynamic_cast<const MyCharEntity*>(other.get());
  if (source == nullptr) return;
  scriptAction = source->scriptAction;
  const size_t stateCount = std::min(states.size(), source->states.size());
  // The states belong to their own character, so the pointers are not copied. Only the enabled
  // flag crosses over, matched by position and only where the kinds agree.
  for (size_t i = 0; i < stateCount; ++i) {
    if (states[i]->GetKind() == source->states[i]->GetKind()) {
      states[i]->enabled = source->states[i]->enabled;
    }
  }
  inspecting = source->inspecting;
  const size_t skillCount = std::min(skills.size(), source->skills.size());
  // Keys and slots are copied field by field rather than through AssignSkillKey, which would skip
  // fixed skills and move keys between the others during the loop.
  for (size_t i = 0; i < skillCount; ++i) {
    EntitySkillState& to = *skills[i];
    const EntitySkillState& from = *source->skills[i];
    if (to.GetKind() != const_cast<EntitySkillState&>(from).GetKind()) continue;
    to.enabled = from.enabled;
    to.unavailable = from.unavailable;
    to.meterCost = from.meterCost;
    to.cooldownCount = from.cooldownCount;
    to.cooldownTotal = from.cooldownTotal;
    to.barSlot = from.barSlot;
    to.icon = from.icon;
    to.keyBit = from.keyBit;
    to.fixed = from.fixed;
    to.panelFlag = from.panelFlag;
  }
  uiName = source->uiName;
  saveSection = source->saveSection;
  throwItems = source->throwItems;
  throwItemsMax = source->throwItemsMax;
  throwItemType = source->throwItemType;
  otherThrowItems = source->otherThrowItems;
}

void MyCharEntity::SetInWater(uint8_t inWater) {
  for (EntityState* state : states) state->SetInWater(inWater);
}

void MyCharEntity::SwitchState(int kind) {
  for (EntityState* state : states) state->OnStateSwitched(kind);
}

bool MyCharEntity::CheckCrushed(std::wstring* crushEvent) {
  if (!IsCrushed()) return false;
  // Cleared only once the character is known to be crushed; otherwise the caller's text stays
  // untouched.
  if (crushEvent != nullptr) crushEvent->clear();
  auto notify = [crushEvent](const std::shared_ptr<Entity>& neighbour) {
    neighbour->SetAction(200, neighbour->direction);
    if (crushEvent != nullptr && neighbour->load.Has(kFlagTCrush)) *crushEvent = neighbour->load.event;
  };
  const std::shared_ptr<Entity> l = collision.neighbourLeft.lock();
  const std::shared_ptr<Entity> u = collision.neighbourTop.lock();
  const std::shared_ptr<Entity> r = collision.neighbourRight.lock();
  const std::shared_ptr<Entity> d = collision.neighbourBottom.lock();
  // A neighbour is notified when the opposite side is blocked or holds another neighbour. The
  // horizontal pair comes first, so if the right and the bottom neighbour both carry the flag, the
  // bottom one's event is reported. An expired neighbour counts as none.
  if (collision.blockedLeft && r) notify(r);
  if (collision.blockedRight && l) notify(l);
  if (l && r) {
    notify(r);
    notify(l);
  }
  if (collision.blockedTop && d) notify(d);
  if (collision.blockedBottom && u) notify(u);
  if (d && u) {
    notify(d);
    notify(u);
  }
  return true;
}

void MyCharEntity::AddState(EntityState* state) {
  // weak_from_this is empty until a shared_ptr owns the character, so states have to be added
  // after construction, not in a constructor.
  state->Attach(weak_from_this());
  states.push_back(state);
}

void MyCharEntity::AssignSkillKey(EntitySkillState* skill, int key) {
  if (skill == nullptr || skill->fixed) return;
  const uint32_t bit = SkillKeyBit(key);
  // The loop also passes over `skill` itself, which is harmless because its own values are set
  // afterwards. For key 0 the slot test matches only skills already at -1, so no slot changes.
  for (EntitySkillState* other : skills) {
    if (other->keyBit == bit) other->keyBit = 0;
    if (other->barSlot + 1 == key) other->barSlot = -1;
  }
  skill->keyBit = bit;
  if (key > 0) skill->barSlot = key - 1;
}

void MyCharEntity::AssignFreeSkillKey(EntitySkillState* skill) {
  // Takes the lowest free key: with 1 and 2 in use the skill gets key 3 and slot 2. Key 0 is not
  // tried, and when all six are taken nothing changes.
  for (int key = 1; key <= 6; ++key) {
    const uint32_t bit = SkillKeyBit(key);
    const bool taken = std::any_of(skills.begin(), skills.end(),
                                   [bit](const EntitySkillState* s) { return s->keyBit == bit; });
    if (!taken) {
      AssignSkillKey(skill, key);
      return;
    }
  }
}

void MyCharEntity::RemoveSkillFromBar(EntitySkillState* skill) {
  if (skill == nullptr) return;
  // The panel is cleared first, while barSlot still names the slot. Without a panel the skill
  // loses its key and slot all the same.
  if (skill->barSlot >= 0 && skill->barSlot < kSkillBarSlots) {
    if (PlayerStatusPanel* panel = skill->GetPlayerPanel()) {
      panel->ClearSkillSlot(skill->barSlot);
    }
  }
  skill->keyBit = 0;
  skill->barSlot = -1;
}

void MyCharEntity::AddSkill(EntitySkillState* skill) {
  skills.push_back(skill);
  AddState(skill);
}

void MyCharEntity::PublishStatus() {
  if (services == nullptr || services->GetPlayerIndex == nullptr ||
      services->GetPlayerStatusPanel == nullptr) {
    return;
  }
  // Without an owning shared_ptr this passes an empty pointer, where the shared_from_this call in
  // RefreshHud throws.
  const int index = services->GetPlayerIndex(services->GameContext, weak_from_this());
  if (index < 0) return;
  PlayerStatusPanel* panel = services->GetPlayerStatusPanel(services->GameUiContext, index);
  if (panel == nullptr) return;
  panel->uiName = uiName;
  panel->life = life;
  panel->maxLife = maxLife;
  panel->meter = meter;
  panel->maxMeter = maxMeter;
  panel->itemRow.clear();
  // The row is bounded: a damaged save's maximum must not make the HUD row without end.
  const int rowLength = std::clamp(throwItemsMax, 0, kMaxThrowItemRow);
  for (int i = 0; i < rowLength; ++i) {
    // A negated type marks an empty place: 3 items of type 2 with a maximum of 5 give 2, 2, 2, -2,
    // -2.
    panel->itemRow.push_back(i < throwItems ? throwItemType : -throwItemType);
  }
  panel->itemRow.insert(panel->itemRow.end(), otherThrowItems.begin(), otherThrowItems.end());
}

void MyCharEntity::SetOtherThrowItems(const std::vector<int>& items) {
  // The list is emptied before `items` is read, so `items` must not be otherThrowItems itself.
  otherThrowItems.clear();
  for (int item : items) otherThrowItems.push_back(std::clamp(item, 0, kMaxThrowItemType));
}
