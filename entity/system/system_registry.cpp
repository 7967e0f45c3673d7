/*
 * Ties each type key of the plug-in to its creator and lists the same keys for display under a
 * group header. A new type needs an entry in both tables and a higher kSystemEntityCount.
 */
#include "entity/system/system_registry.h"

#include "entity/system/ai_markers.h"
#include "entity/system/system_entities.h"
#include "entity/system/system_menus.h"
#include "entity/system/system_walker.h"

// The fixed size makes an extra entry a compile error, but a missing one only leaves an empty
// entry at the end. Five keys share CreateAiWordMarker, so their entities differ by placement, not
// by class.
const EntityCreatorEntry SystemEntityCreatorTable[kSystemEntityCount] = {
    {L"null", CreateNullEntity},
    {L"sys_playerindex", CreatePlayerIndexEntity},
    {L"sys_keyboard", CreateKeyboardEntity},
    {L"sys_title_menu", CreateTitleMenuEntity},
    {L"sys_pause_menu", CreatePauseMenuEntity},
    {L"pe_splash", CreateSplashEffect},
    {L"pe_spray", CreateSprayEffect},
    {L"pe_blade", CreateBladeEffect},
    {L"sys_walker", CreateWalkerEntity},
    {L"ai_station", CreateAiStation},
    {L"ai_key", CreateAiKeyMarker},
    {L"ai_move_record", CreateAiWordMarker},
    {L"ai_move_end", CreateAiWordMarker},
    {L"ai_up_record", CreateAiWordMarker},
    {L"ai_adjust_up", CreateAiWordMarker},
    {L"ai_down_record", CreateAiWordMarker},
};

const wchar_t* const SystemEntityNameList[kSystemEntityNameCount] = {
    L"-------Sys------", L"null",           L"sys_playerindex", L"sys_keyboard", L"sys_title_menu",
    L"sys_pause_menu",   L"pe_splash",      L"pe_spray",        L"pe_blade",
    L"sys_walker",       L"ai_station",     L"ai_key",          L"ai_move_record",
    L"ai_move_end",      L"ai_up_record",   L"ai_adjust_up",    L"ai_down_record",
};

EntityRegistry& SystemEntityRegistry() {
  // Built at the first call; later calls return the same registry.
  static EntityRegistry registry(SystemEntityCreatorTable, kSystemEntityCount);
  return registry;
}
