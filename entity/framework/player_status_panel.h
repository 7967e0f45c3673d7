// The HUD record of one player. The game's HUD owns two of them; a character reaches its own
// through the service table (GetPlayerIndex, then GetPlayerStatusPanel) and writes it in place
// every frame on the game thread. The HUD only reads it, counts the blink counters down and
// advances the item-row animation counters.
//
// The record crosses the plug-in boundary: the game and every plug-in read it in place and are
// built together, so its members, their order and defaults are fixed here. It is a plain value:
// a character may take a copy, change it and assign it back. The four item-row animation vectors
// are written by plug-ins of any kind and may have any size; readers treat a missing frame entry
// as at rest (kItemFrameRest) and ignore a restart bit past the frame vector.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

inline constexpr int kSkillBarSlots = 6;
inline constexpr int kItemFrameRest = 29;     // item-row animation counter at rest
inline constexpr int kItemAnimEntries = 100;  // entries of the animation vectors after a reset

struct PlayerStatusPanel {
  std::wstring uiName;  // HUD sheet "./data/mcui/<uiName>.webp"; empty hides the panel
  int32_t portrait = 0;  // portrait cell, 32 units wide
  int32_t life = 50;
  int32_t maxLife = 50;
  int32_t lifeBlink = 0;  // frames of life-bar blinking left; counted down by the HUD
  int32_t meter = 50;
  int32_t maxMeter = 50;
  int32_t meterBlink = 0;  // frames of meter-bar blinking left; counted down by the HUD
  int32_t air = 0;         // air left under water, 100 at the surface
  bool showAir = false;    // air counter shown
  bool underWater = false;  // the character is in water: HUD bubbles rise
  std::array<int32_t, kSkillBarSlots> skillIcon{-1, -1, -1, -1, -1, -1};  // -1 = empty slot
  std::array<float, kSkillBarSlots> skillReady{1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f};  // 1 = ready
  std::array<bool, kSkillBarSlots> skillDisabled{};  // selects the disabled icon rows
  std::array<std::wstring, kSkillBarSlots> skillId;
  std::array<std::wstring, kSkillBarSlots> skillCheckId;  // check event, started with "tBoot"
  // Set with the two slots to ask the character to exchange two bar slots; the character
  // applies and clears it.
  bool swapRequested = false;
  int32_t swapSlotA = -1;
  int32_t swapSlotB = -1;
  // Throw items: per cell an item type (1-based); positive = held, negative = empty place for
  // that type, 0 = nothing (takes no place in the drawn row).
  std::vector<int32_t> itemRow;
  std::vector<bool> itemGainRestart;  // per cell: restart the gain animation
  std::vector<int32_t> itemGainFrame;  // per cell: gain animation counter 0..29
  std::vector<bool> itemLoseRestart;  // per cell: restart the lose animation
  std::vector<int32_t> itemLoseFrame;  // per cell: lose animation counter 0..29
  bool useAltBar = false;  // draw the alternate skill bar instead of the first
  std::array<int32_t, kSkillBarSlots> altSkillIcon{-1, -1, -1, -1, -1, -1};
  std::array<float, kSkillBarSlots> altSkillReady{1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f};
  std::array<bool, kSkillBarSlots> altSkillDisabled{};

  // Empties skill-bar slot i (icon, ready share, flag and texts back to their defaults).
  void ClearSkillSlot(int i) {
    const size_t k = static_cast<size_t>(i);
    skillIcon[k] = -1;
    skillReady[k] = 1.0f;
    skillDisabled[k] = false;
    skillId[k].clear();
    skillCheckId[k].clear();
  }
  // Exchanges skill-bar slots a and b (all five arrays).
  void SwapSkillSlots(int a, int b) {
    const size_t x = static_cast<size_t>(a), y = static_cast<size_t>(b);
    std::swap(skillIcon[x], skillIcon[y]);
    std::swap(skillReady[x], skillReady[y]);
    std::swap(skillDisabled[x], skillDisabled[y]);
    std::swap(skillId[x], skillId[y]);
    std::swap(skillCheckId[x], skillCheckId[y]);
  }
};
