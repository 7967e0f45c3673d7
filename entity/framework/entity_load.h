// The placement record of one entity: what a map's entity element, a script template or a save
// says about where and how an entity is placed. Shared across the plug-in boundary (the game, the
// editor and every plug-in read it in place), so its layout is part of the boundary contract.
#pragma once

#include <cstdint>
#include <string>

// The 18 placement flags, in record order. Their names are the map file's attribute names.
enum EntityLoadFlag : int {
  kFlagTCheck,   // the event runs on the check trigger
  kFlagTTouch,   // ... on touch
  kFlagTDeath,   // ... when life reaches 0
  kFlagTCrush,   // ... when the entity crushes a character
  kFlagTHurt,    // ... when the entity is hit
  kFlagTDamage,  // ... when the entity damages a player
  kFlagFShow,    // shown only while the flag named by eid is set
  kFlagFHide,    // hidden while that flag is set
  kFlagSkShow,   // the same against the skip-flag set
  kFlagSkHide,
  kFlagD0Show,   // shown / hidden by difficulty
  kFlagD0Hide,
  kFlagD1Show,
  kFlagD1Hide,
  kFlagLr,       // faces right
  kFlagText,     // draws eid as text
  kFlagSave,     // saved with the game
  kFlagSimpAni,  // plain animated object: sheet := eid, animation := event
  kEntityLoadFlagCount
};

// The flags' names as map files and scripts write them, indexed by EntityLoadFlag.
inline constexpr const wchar_t* kEntityLoadFlagNames[kEntityLoadFlagCount] = {
    L"tCheck", L"tTouch", L"tDeath", L"tCrush", L"tHurt",  L"tDamage", L"fShow",
    L"fHide",  L"skShow", L"skHide", L"d0Show", L"d0Hide", L"d1Show",  L"d1Hide",
    L"lr",     L"text",   L"save",   L"simpAni"};

struct EntityLoad {
  std::wstring name;  // the entity type key
  int x = 0;          // tile column; the entity is placed at the tile centre (x * 16 + 8)
  int y = 0;          // tile row
  std::wstring eid;   // entity id: save section, flag name of the show/hide flags, text, sheet
  std::wstring event; // event run by the trigger flags; the animation for simpAni
  std::wstring arg;   // free arguments of the type (arg3 carries packed recorded input for AIs)
  std::wstring arg2;
  std::wstring arg3;
  uint8_t flags[kEntityLoadFlagCount] = {};  // 0 or 1, indexed by EntityLoadFlag

  bool Has(EntityLoadFlag flag) const { return flags[flag] != 0; }

  // The 18 flags compared one by one.
  static bool FlagsEqual(const EntityLoad& a, const EntityLoad& b) {
    for (int f = 0; f < kEntityLoadFlagCount; ++f) {
      if (a.flags[f] != b.flags[f]) return false;
    }
    return true;
  }
  // Every field: the type name, cell, the five texts and the flags.
  bool operator==(const EntityLoad& o) const {
    return x == o.x && y == o.y && name == o.name && eid == o.eid && event == o.event &&
           arg == o.arg && arg2 == o.arg2 && arg3 == o.arg3 && FlagsEqual(*this, o);
  }
};
