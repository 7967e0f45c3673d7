/*
 * Generates the constructor and creator of each of the 41 icon classes from one macro line, and
 * lists the same icons in a table that pairs a type key with its animation and creator. Calling a
 * row's creator runs the matching constructor, which sets the sheet and animation and nothing
 * more. The animation name is written twice, in the macro line and in the table row, and nothing
 * checks that the two agree, so change them together. The table has a fixed size: a row too many
 * does not compile, while a row too few leaves an empty last row with null pointers.
 */
#include "entity/framework/entity_blocks.h"
#include "entity/framework/scene/bf_icon_entities.h"

// Constructor and registry creator of one icon class.
#define TAZZO_DEFINE_ICON(Name, animationName)                                           \
  BF_##Name::BF_##Name() {                                                               \
    sheet = L"BF_BrackenfellMod";                                                        \
    animation = animationName;                                                           \
  }                                                                                      \
  std::shared_ptr<Entity> Create##Name() { return MakeEntity<BF_##Name>(); }

// The first argument is pasted into two names: Item_Chinfish defines the constructor of
// BF_Item_Chinfish and the function CreateItem_Chinfish, both of which the header must declare. A
// new icon therefore needs a class line and a creator declaration in the header, a line here, a
// table row and a higher kIconEntityCount. The table key cannot be derived from the animation name
// by adding "BF_", since some keys drop inner underscores: "BF_item_torokonecklace" goes with
// "item_toroko_necklace", and "BF_item_spurcharger" with "item_spur_charger".
TAZZO_DEFINE_ICON(Item_Chinfish, L"item_chinfish")
TAZZO_DEFINE_ICON(Item_LifeCapsule, L"item_lifecapsule")
TAZZO_DEFINE_ICON(Item_Spikes, L"item_spikes")
TAZZO_DEFINE_ICON(Item_MapSystem, L"item_mapsystem")
TAZZO_DEFINE_ICON(Item_Bluefish, L"item_bluefish")
TAZZO_DEFINE_ICON(Item_Redfish, L"item_redfish")
TAZZO_DEFINE_ICON(Item_RustKey, L"item_rustkey")
TAZZO_DEFINE_ICON(Item_Arowana, L"item_arowana")
TAZZO_DEFINE_ICON(Item_TorokoNecklace, L"item_toroko_necklace")
TAZZO_DEFINE_ICON(Item_Translator, L"item_translator")
TAZZO_DEFINE_ICON(Item_Bubbler, L"item_bubbler")
TAZZO_DEFINE_ICON(Item_Fireball, L"item_fireball")
TAZZO_DEFINE_ICON(Item_GhostFire, L"item_ghostfire")
TAZZO_DEFINE_ICON(Item_Catcher, L"item_catcher")
TAZZO_DEFINE_ICON(Item_DemonFlower, L"item_demonflower")
TAZZO_DEFINE_ICON(Item_Honeycomb, L"item_honeycomb")
TAZZO_DEFINE_ICON(Item_Honey, L"item_honey")
TAZZO_DEFINE_ICON(Item_Doughnut, L"item_doughnut")
TAZZO_DEFINE_ICON(Item_Firefly, L"item_firefly")
TAZZO_DEFINE_ICON(Item_Puppy, L"item_puppy")
TAZZO_DEFINE_ICON(Item_ChakoLipstick, L"item_chako_lipstick")
TAZZO_DEFINE_ICON(Item_Capacitor, L"item_capacitor")
TAZZO_DEFINE_ICON(Item_FishFeed, L"item_fishfeed")
TAZZO_DEFINE_ICON(Item_Sword, L"item_sword")
TAZZO_DEFINE_ICON(Item_LifePot, L"item_lifepot")
TAZZO_DEFINE_ICON(Item_Spur, L"item_spur")
TAZZO_DEFINE_ICON(Item_SuperMissile, L"item_supermissile")
TAZZO_DEFINE_ICON(Item_MachineGun, L"item_machinegun")
TAZZO_DEFINE_ICON(Item_Nemesis, L"item_nemesis")
TAZZO_DEFINE_ICON(Item_AirTank, L"item_airtank")
TAZZO_DEFINE_ICON(Item_LiftKey, L"item_liftkey")
TAZZO_DEFINE_ICON(Item_TowRope, L"item_towrope")
TAZZO_DEFINE_ICON(Item_IronKey, L"item_ironkey")
TAZZO_DEFINE_ICON(Item_SpurCharger, L"item_spur_charger")
TAZZO_DEFINE_ICON(Item_MachinegunWheelModule, L"item_machinegun_wheelmodule")
TAZZO_DEFINE_ICON(Item_NikumaruCounter, L"item_nikumaru_counter")
TAZZO_DEFINE_ICON(Mission_Kanpa, L"mission_kanpa")
TAZZO_DEFINE_ICON(Mission_MonsterX, L"mission_monsterx")
TAZZO_DEFINE_ICON(Mission_Jack, L"mission_jack")
TAZZO_DEFINE_ICON(Mission_King, L"mission_king")
TAZZO_DEFINE_ICON(Mission_Curly, L"mission_curly")
#undef TAZZO_DEFINE_ICON

const IconEntityInfo kIconEntities[kIconEntityCount] = {
    {L"BF_item_chinfish", L"item_chinfish", CreateItem_Chinfish},
    {L"BF_item_lifecapsule", L"item_lifecapsule", CreateItem_LifeCapsule},
    {L"BF_item_spikes", L"item_spikes", CreateItem_Spikes},
    {L"BF_item_mapsystem", L"item_mapsystem", CreateItem_MapSystem},
    {L"BF_item_bluefish", L"item_bluefish", CreateItem_Bluefish},
    {L"BF_item_redfish", L"item_redfish", CreateItem_Redfish},
    {L"BF_item_rustkey", L"item_rustkey", CreateItem_RustKey},
    {L"BF_item_arowana", L"item_arowana", CreateItem_Arowana},
    {L"BF_item_torokonecklace", L"item_toroko_necklace", CreateItem_TorokoNecklace},
    {L"BF_item_translator", L"item_translator", CreateItem_Translator},
    {L"BF_item_bubbler", L"item_bubbler", CreateItem_Bubbler},
    {L"BF_item_fireball", L"item_fireball", CreateItem_Fireball},
    {L"BF_item_ghostfire", L"item_ghostfire", CreateItem_GhostFire},
    {L"BF_item_catcher", L"item_catcher", CreateItem_Catcher},
    {L"BF_item_demonflower", L"item_demonflower", CreateItem_DemonFlower},
    {L"BF_item_honeycomb", L"item_honeycomb", CreateItem_Honeycomb},
    {L"BF_item_honey", L"item_honey", CreateItem_Honey},
    {L"BF_item_doughnut", L"item_doughnut", CreateItem_Doughnut},
    {L"BF_item_firefly", L"item_firefly", CreateItem_Firefly},
    {L"BF_item_puppy", L"item_puppy", CreateItem_Puppy},
    {L"BF_item_chakolipstick", L"item_chako_lipstick", CreateItem_ChakoLipstick},
    {L"BF_item_capacitor", L"item_capacitor", CreateItem_Capacitor},
    {L"BF_item_fishfeed", L"item_fishfeed", CreateItem_FishFeed},
    {L"BF_item_sword", L"item_sword", CreateItem_Sword},
    {L"BF_item_lifepot", L"item_lifepot", CreateItem_LifePot},
    {L"BF_item_spur", L"item_spur", CreateItem_Spur},
    {L"BF_item_supermissile", L"item_supermissile", CreateItem_SuperMissile},
    {L"BF_item_machinegun", L"item_machinegun", CreateItem_MachineGun},
    {L"BF_item_nemesis", L"item_nemesis", CreateItem_Nemesis},
    {L"BF_item_airtank", L"item_airtank", CreateItem_AirTank},
    {L"BF_item_liftkey", L"item_liftkey", CreateItem_LiftKey},
    {L"BF_item_towrope", L"item_towrope", CreateItem_TowRope},
    {L"BF_item_ironkey", L"item_ironkey", CreateItem_IronKey},
    {L"BF_item_spurcharger", L"item_spur_charger", CreateItem_SpurCharger},
    {L"BF_item_machinegunwheelmodule", L"item_machinegun_wheelmodule", CreateItem_MachinegunWheelModule},
    {L"BF_item_nikumarucounter", L"item_nikumaru_counter", CreateItem_NikumaruCounter},
    {L"BF_mission_kanpa", L"mission_kanpa", CreateMission_Kanpa},
    {L"BF_mission_monsterx", L"mission_monsterx", CreateMission_MonsterX},
    {L"BF_mission_jack", L"mission_jack", CreateMission_Jack},
    {L"BF_mission_king", L"mission_king", CreateMission_King},
    {L"BF_mission_curly", L"mission_curly", CreateMission_Curly},
};
