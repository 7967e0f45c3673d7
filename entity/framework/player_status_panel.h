// The HUD record of one player. The game's HUD owns two of them; a character reaches its own
// through the service table (GetPlayerIndex, then GetPlayerStatusPanel) and writes it in place.
// The record is copyable: a character may take a copy, change it and assign it back.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

struct SkillSlotView {
  int icon = -1;            // image index, -1 = empty slot
  float readyRatio = 1.0f;  // cool-down share done, 1.0 = ready
  uint8_t disabled = 0;     // the skill's panel flag
  std::wstring skillId;
  std::wstring checkId;
};

inline constexpr int kSkillBarSlots = 6;

struct PlayerStatusPanel {
  std::wstring uiName;
  int life = 0;
  int maxLife = 0;
  int meter = 0;
  int maxMeter = 0;
  std::array<SkillSlotView, kSkillBarSlots> skillSlots;
  // Set by the HUD to ask the character to exchange two bar slots; the character clears it.
  uint8_t swapRequested = 0;
  int swapSlotA = 0;  // first swap slot, 0..5
  int swapSlotB = 0;  // second swap slot, 0..5
  // Throw items: a positive entry is a held item of that type, a negative one an empty place.
  std::vector<int> itemRow;
  // Water: the air left (0..100), whether the air meter is shown, whether the character is under
  // water; and the frames the meter still blinks after an experience gain.
  int air = 100;
  uint8_t showAir = 0;
  uint8_t underWater = 0;
  int meterBlink = 0;
};
