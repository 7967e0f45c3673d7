/*
 * Holds the data that tells the sprite props apart; there is no per-prop code here. SpriteProp<Id>
 * uses its PropId as an index into kSpritePropRows and hands that row to BF_SpriteProp, so a row's
 * position decides which class it describes. A row gives the prop's name, its picture or pair of
 * pictures, four box numbers, a flag byte and a behaviour, with two numbers or a picture table
 * added where the behaviour needs them. The two colour tables must be defined before the rows that
 * name them.
 */
#include "entity/objects/sprite_props.h"

#include <array>

namespace {

// Pairs an argument word with the full animation name it selects, for example "red_opened" with
// "ls_tank_red_opened". The first entry names the same picture as "red" and as the tank's own row,
// so these three should change together. The size is part of the type: a sixth entry does not
// compile until the 5 is raised.
constexpr std::array<ArgPicture, 5> kTankColours = {{{L"", L"ls_tank_red"},
                                                     {L"red", L"ls_tank_red"},
                                                     {L"red_opened", L"ls_tank_red_opened"},
                                                     {L"blue", L"ls_tank_blue"},
                                                     {L"yellow", L"ls_tank_yellow"}}};
// Full animation names are stored because they cannot be built from the word by one pattern:
// "blue" gives "ls_pottedplant_blueflower", but "grass" gives "ls_pottedplant_grass". The first
// entry again matches the picture in the plant's own row.
constexpr std::array<ArgPicture, 5> kFlowerColours = {
    {{L"", L"ls_pottedplant_redflower"},
     {L"red", L"ls_pottedplant_redflower"},
     {L"blue", L"ls_pottedplant_blueflower"},
     {L"grass", L"ls_pottedplant_grass"},
     {L"empty", L"ls_pottedplant_empty"}}};

// Shorthand that keeps the rows short; the signboards and the king's sword put 0 in this column
// instead.
constexpr uint8_t kBefore = kPropDrawBefore;
using B = PropBehaviour;

}  // namespace

// A new prop needs its row and its PropId at the same position: kDoorKing is 3 and so reads the
// fourth row. Swapped rows still compile and give two classes each other's data, and a missing row
// leaves a zeroed one at the end. For kTwoStatePicture the first picture belongs to direction 0,
// so signboards list open before close while devices list off before on. For kFrameCycle the two
// numbers are the frames per picture less one and the last picture: 3, 2 holds pictures 0 to 2 for
// four frames each.
const PropRow kSpritePropRows[kSpritePropCount] = {
    // Doors: pictures without collision; an opened door is no longer drawn.
    {L"BF_door", L"ls_door", nullptr, 6, 8, 6, 8, kBefore, B::kDoorSwitch},
    {L"BF_door_beta", L"ls_door_beta", nullptr, 6, 8, 6, 8, kBefore, B::kDoorSwitch},
    {L"BF_door_iron", L"ls_door_iron", nullptr, 6, 8, 6, 8, kBefore, B::kDoorSwitch},
    {L"BF_door_king", L"ls_door_king", nullptr, 6, 8, 24, 8, kBefore, B::kDoorSwitch},
    {L"BF_door_star", L"ls_door_star", nullptr, 6, 8, 6, 8, kBefore, B::kDoorSwitch},
    // Furniture and fittings.
    {L"BF_bed", L"ls_bed", nullptr, 5, 8, 20, 8, kBefore, B::kNone},
    {L"BF_bigpot", L"ls_bigpot", nullptr, 8, 8, 8, 8, kBefore, B::kNone},
    {L"BF_blackboard", L"ls_blackboard", nullptr, 8, 8, 8, 8, kBefore, B::kFrameSwitchStored},
    {L"BF_book", L"ls_book", nullptr, 6, 8, 6, 8, kBefore, B::kFrameSwitch},
    {L"BF_bucket", L"ls_bucket", nullptr, 8, 8, 8, 8, kBefore, B::kNone},
    {L"BF_cage_table", L"ls_cagetable", nullptr, 8, 8, 8, 8, kBefore, B::kNone},
    {L"BF_dryingrack", L"ls_dryingrack", nullptr, 20, 8, 20, 8, kBefore, B::kFrameSwitch},
    {L"BF_fireplace", L"ls_fireplace", nullptr, 8, 8, 8, 8, kBefore, B::kNone},
    {L"BF_ivpole", L"ls_ivpole", nullptr, 8, 8, 8, 8, kBefore, B::kNone},
    {L"BF_pot", L"ls_pot", nullptr, 8, 8, 8, 8, kBefore, B::kNone},
    {L"BF_table", L"ls_table", nullptr, 8, 8, 8, 8, kBefore, B::kTableCommands},
    {L"BF_worktable", L"ls_worktable", nullptr, 8, 8, 8, 8, kBefore, B::kNone},
    {L"BF_tick", L"ls_tick", nullptr, 8, 8, 8, 8, kBefore, B::kNone},
    {L"BF_torch", L"ls_torch", nullptr, 8, 8, 8, 8, kBefore, B::kNone},
    {L"BF_tank", L"ls_tank_red", nullptr, 8, 8, 8, 8, kBefore, B::kColourByArg, 0, 0,
     kTankColours},
    {L"BF_pottedplant_flower", L"ls_pottedplant_redflower", nullptr, 8, 8, 8, 8, kBefore,
     B::kColourByArg, 0, 0, kFlowerColours},
    {L"BF_bar_noodle", L"ls_bar_noodle", nullptr, 5, 8, 24, 8, kBefore, B::kNone},
    {L"BF_bar_gaudicity", L"ls_bar_gaudicity", nullptr, 5, 8, 24, 8, kBefore, B::kIdleFlicker},
    {L"BF_bar_disco", L"ls_bar_disco", nullptr, 5, 8, 24, 8, kBefore, B::kIdleFlicker},
    {L"BF_kingsword", L"ls_kingsword_l", L"ls_kingsword_r", 8, 8, 8, 8, 0, B::kKingSword},
    // Signs and signboards (a signboard shows its open picture for direction 0).
    {L"BF_sign", L"ls_sign", nullptr, 5, 0, 5, 8, kBefore, B::kNone},
    {L"BF_savesign", L"ls_savesign", nullptr, 8, 8, 8, 8, kBefore, B::kNone},
    {L"BF_barsign", L"ls_hotelsign", nullptr, 8, 8, 8, 8, kBefore, B::kNone},
    {L"BF_no_pets_allowed", L"ls_no_pets_allowed", nullptr, 8, 8, 8, 8, kBefore, B::kNone},
    {L"BF_signboard_bakery", L"ls_signboard_bakery_open", L"ls_signboard_bakery_close", 8, 8, 8,
     8, 0, B::kTwoStatePicture},
    {L"BF_signboard_bar", L"ls_signboard_bar_open", L"ls_signboard_bar_close", 8, 8, 8, 8, 0,
     B::kTwoStatePicture},
    {L"BF_signboard_disco", L"ls_signboard_disco_open", L"ls_signboard_disco_close", 8, 8, 8, 8,
     0, B::kTwoStatePicture},
    {L"BF_signboard_divination", L"ls_signboard_divination_open",
     L"ls_signboard_divination_close", 8, 8, 8, 8, 0, B::kTwoStatePicture},
    {L"BF_signboard_hotel", L"ls_signboard_hotel_open", L"ls_signboard_hotel_close", 8, 8, 8, 8,
     0, B::kTwoStatePicture},
    {L"BF_signboard_noodle", L"ls_signboard_noodle_open", L"ls_signboard_noodle_close", 8, 8, 8,
     8, 0, B::kTwoStatePicture},
    {L"BF_signboard_recycle", L"ls_signboard_recycle_open", L"ls_signboard_recycle_close", 8, 8,
     8, 8, 0, B::kTwoStatePicture},
    {L"BF_signboard_repair", L"ls_signboard_repair_open", L"ls_signboard_repair_close", 8, 8, 8,
     8, 0, B::kTwoStatePicture},
    {L"BF_signboard_teleport", L"ls_signboard_teleport_open", L"ls_signboard_teleport_close", 8,
     8, 8, 8, 0, B::kTwoStatePicture},
    // Devices and barriers.
    {L"BF_computer", L"ls_computer_off", L"ls_computer_on", 8, 8, 8, 8, kBefore,
     B::kTwoStatePicture},
    {L"BF_computer_beta", L"ls_computer_beta_off", L"ls_computer_beta_on", 8, 8, 8, 8, kBefore,
     B::kTwoStatePicture},
    {L"BF_teleporter", L"ls_teleporter_off", L"ls_teleporter_on", 8, 8, 8, 8, kBefore,
     B::kTwoStatePicture},
    // Pictures 0 to 2 four frames each; pictures 0 to 3 one frame each.
    {L"BF_powerroom_screen", L"ls_powerroom_screen", nullptr, 8, 8, 8, 8, kBefore, B::kFrameCycle,
     3, 2},
    {L"BF_powerroom_wave", L"ls_powerroom_wave", nullptr, 8, 8, 8, 8, kBefore, B::kFrameCycle, 0,
     3},
    {L"BF_prisonbars", L"ls_prisonbars", nullptr, 8, 24, 8, 8, kPropSolidBlock, B::kPrisonBars},
};
