/*
 * Runs six walking actors from per-class tables. Command looks the name up, drops it if there is
 * no row, and then either passes the row's action to SetAction or carries out the row's own code
 * on the spot. SetAction stores facing and action and applies the matching pose row; the stored
 * action then steers Update, which hands the frame to StepActor together with a callback for what
 * is special to the class. To add a pose, a command row and an action row must agree on the
 * number, unless SetAction handles that number itself.
 */
#include "entity/objects/actor_walkers.h"

#include "entity/framework/effects/effect_spawn.h"
#include "entity/framework/entity_blocks.h"
#include "entity/framework/pe_smog.h"
#include "entity/objects/sprite_props.h"

namespace {

using WalkVx = ActorVx;
using WalkPose = ActorPose;

// Own command codes shared by the walkers' tables.
enum WalkerOwnCommand : int {
  // Codes start at 1, so the 0 in the last column of plain action rows matches none of them. A
  // code can mean something different per class: kWalkerShowLayer is layer 5 for Curly, 8 for
  // Quote and 0 for Itoh.
  kWalkerTopDraw = 1,
  kWalkerShowLayer,
  kWalkerSmoke,
  kWalkerSitAttack,
  kWalkerShowSword,
  kWalkerAngry,
  kWalkerNormalLevel,
  kWalkerHideLayer,
};

constexpr ActorCommandRow kCurlyCommands[] = {
    {L"normal", 0, 0},       {L"walk", 1, 0},
    {L"back", 2, 0},         {L"--", 10, 0},
    {L"topdraw", kActorOwn, kWalkerTopDraw}, {L"show_machinegun", kActorOwn, kWalkerShowLayer},
};
constexpr ActorActionRow kCurlyActions[] = {
    {0, 0, 0, WalkVx::kZero, WalkPose::kLookUp, L"stand"},
    {1, 0, 0, WalkVx::kWalk, WalkPose::kLookUp, L"move"},
    {2, 0, 0, WalkVx::kZero, WalkPose::kSided, L"back"},
    {10, 0, 0, WalkVx::kZero, WalkPose::kOneSide, L"--"},
};
constexpr ActorTable kCurlyTable = MakeActorTable(L"mc_curly_", kCurlyCommands, kCurlyActions);

constexpr ActorCommandRow kQuoteCommands[] = {
    {L"normal", 0, 0},
    {L"walk", 1, 0},
    {L"back", 2, 0},
    {L"lie", 3, 0},
    {L"smoke", kActorOwn, kWalkerSmoke},
    {L"bill", 10, 0},
    {L"topdraw", kActorOwn, kWalkerTopDraw},
    {L"show_missile", kActorOwn, kWalkerShowLayer},
};
constexpr ActorActionRow kQuoteActions[] = {
    {0, 0, 0, WalkVx::kZero, WalkPose::kLookUp, L"stand"},
    {1, 0, 0, WalkVx::kWalk, WalkPose::kLookUp, L"move"},
    {2, 0, 0, WalkVx::kZero, WalkPose::kSided, L"back"},
    {3, 0, 0, WalkVx::kZero, WalkPose::kSided, L"lie"},
    {10, 0, 0, WalkVx::kKeep, WalkPose::kOneSide, L"bill"},
};
constexpr ActorTable kQuoteTable = MakeActorTable(L"mc_quote_", kQuoteCommands, kQuoteActions);

constexpr ActorCommandRow kKingCommands[] = {
    {L"normal", 0, 0},
    {L"walk", 1, 0},
    {L"back", 2, 0},
    {L"sit_on_bed", 4, 0},
    {L"sit_atk", kActorOwn, kWalkerSitAttack},
    {L"topdraw", kActorOwn, kWalkerTopDraw},
    {L"show_sword", kActorOwn, kWalkerShowSword},
};
// The second and third columns shift the position when the row is applied. Sitting down at 100, 50
// puts the King at 89, 44, whichever way he faces, so a script has to place him with that shift in
// mind.
constexpr ActorActionRow kKingActions[] = {
    {0, 0, 0, WalkVx::kZero, WalkPose::kLookUp, L"stand"},
    {1, 0, 0, WalkVx::kWalk, WalkPose::kLookUp, L"move"},
    {2, 0, 0, WalkVx::kZero, WalkPose::kSided, L"back"},
    {4, -11, -6, WalkVx::kZero, WalkPose::kSided, L"sit"},
};
constexpr ActorTable kKingTable = MakeActorTable(L"mc_king_", kKingCommands, kKingActions);

constexpr ActorCommandRow kSueCommands[] = {
    {L"normal", 0, 0},
    {L"walk", 1, 0},
    {L"angry", kActorOwn, kWalkerAngry},
};
// Action 3 has no plain command row: "angry" reaches it through an own code, so that Command can
// reset the frame first.
constexpr ActorActionRow kSueActions[] = {
    {0, 0, 0, WalkVx::kZero, WalkPose::kSided, L"stand"},
    {1, 0, 0, WalkVx::kWalk, WalkPose::kSided, L"move"},
    {3, 0, 0, WalkVx::kZero, WalkPose::kSided, L"angry"},
};
constexpr ActorTable kSueTable = MakeActorTable(L"mc_sakamotosue_", kSueCommands, kSueActions);

// Actions 200 and 201 have no pose rows, because SetAction deals with them before the table is
// used.
constexpr ActorCommandRow kRobotCommands[] = {
    {L"normal", 0, 0},
    {L"walk", 1, 0},
    {L"transform_fish", 200, 0},
    {L"transform_back", 201, 0},
};
constexpr ActorActionRow kRobotActions[] = {
    {0, 0, 0, WalkVx::kZero, WalkPose::kSided, L"stand"},
    {1, 0, 0, WalkVx::kWalk, WalkPose::kSided, L"move"},
};
constexpr ActorTable kRobotTable = MakeActorTable(L"mc_bluerobot_", kRobotCommands, kRobotActions);

constexpr ActorCommandRow kItohCommands[] = {
    {L"normal", kActorOwn, kWalkerNormalLevel},
    {L"walk", 1, 0},
    {L"hold_noodle", kActorOwn, kWalkerShowLayer},
    {L"empty", kActorOwn, kWalkerHideLayer},
};
constexpr ActorActionRow kItohActions[] = {
    {0, 0, 0, WalkVx::kZero, WalkPose::kSided, L"stand"},
    {1, 0, 0, WalkVx::kWalk, WalkPose::kSided, L"move"},
};
constexpr ActorTable kItohTable = MakeActorTable(L"mc_itoh_", kItohCommands, kItohActions);

// ApplyActorAction is given no direction, so the facing must already be stored in the entity when
// it is called. The number is stored without checking for a row: an action 7 sent to Curly becomes
// the current action and ends her blinking, which depends on action 0.
void WalkerStoreAndApply(Entity& e, const ActorTable& table, ActorWalk& walk, int action,
                   int direction) {
  e.direction = direction;
  walk.currentAction = action;
  ApplyActorAction(e, table, walk, action);
}

}  // namespace

// ---- Curly --------------------------------------------------------------------------------------

BF_CurlyAni::BF_CurlyAni() {
  sceneActor = 1;
  sheet = kBrackenfellSheet;
  UseStandardActorBox(*this);
  ActorHideLayers(*this, 2, 10);
}

std::shared_ptr<Entity> BF_CurlyAni::Create() { return MakeEntity<BF_CurlyAni>(); }

// The states need a weak handle to this entity. None can be had in the constructor, where no
// shared_ptr owns the object yet, so they are attached here.
void BF_CurlyAni::OnAdded(std::weak_ptr<Entity> self) {
  gravity.Attach(self);
  resist.Attach(self);
  splash.Attach(self);
  Entity::OnAdded(self);
}

void BF_CurlyAni::Update() {
  StepActor(*this, walk, &gravity, [this] {
    if (walk.currentAction == 0) ActorBlink(*this, walk.blinkTimer);
  });
}

void BF_CurlyAni::Command(const std::wstring& name, int value) {
  const ActorCommandRow* row = FindActorCommand(kCurlyTable, name);
  if (!row) return;
  if (row->action != kActorOwn) {
    SetAction(row->action, value);
  } else if (row->own == kWalkerTopDraw) {
    drawLevel = value != 0 ? 1 : 0;
  } else if (row->own == kWalkerShowLayer) {
    // Layer 5 lies in the range 2 to 10 that the constructor hides, so it appears only once this
    // command comes with a value other than 0.
    ActorShowLayer(*this, 5, value != 0);
  }
}

void BF_CurlyAni::SetAction(int action, int dir) {
  WalkerStoreAndApply(*this, kCurlyTable, walk, action, dir);
}

// ---- Quote --------------------------------------------------------------------------------------

BF_QuoteAni::BF_QuoteAni() {
  sceneActor = 1;
  sheet = kBrackenfellSheet;
  UseStandardActorBox(*this);
  ActorHideLayers(*this, 2, 10);
}

std::shared_ptr<Entity> BF_QuoteAni::Create() { return MakeEntity<BF_QuoteAni>(); }

void BF_QuoteAni::OnAdded(std::weak_ptr<Entity> self) {
  gravity.Attach(self);
  resist.Attach(self);
  splash.Attach(self);
  Entity::OnAdded(self);
}

void BF_QuoteAni::Update() {
  // Quote adds nothing of his own to the frame, so the callback is empty.
  StepActor(*this, walk, &gravity, [] {});
}

void BF_QuoteAni::Command(const std::wstring& name, int value) {
  const ActorCommandRow* row = FindActorCommand(kQuoteTable, name);
  if (!row) return;
  if (row->action != kActorOwn) {
    SetAction(row->action, value);
  } else if (row->own == kWalkerSmoke) {
    SpawnActorSmoke(weak_from_this().lock());
  } else if (row->own == kWalkerTopDraw) {
    drawLevel = value != 0 ? 1 : 0;
  } else if (row->own == kWalkerShowLayer) {
    ActorShowLayer(*this, 8, value != 0);
  }
}

void BF_QuoteAni::SetAction(int action, int dir) {
  WalkerStoreAndApply(*this, kQuoteTable, walk, action, dir);
  // The bill picture has no left and right versions; the frame carries the side instead. It is set
  // after the table is applied, so it holds whatever the pose change did to the frame.
  if (action == 10) frame = dir != 0 ? 1 : 0;
}

// ---- King ---------------------------------------------------------------------------------------

BF_KingAni::BF_KingAni() {
  sceneActor = 1;
  sheet = kBrackenfellSheet;
  UseStandardActorBox(*this);
}

std::shared_ptr<Entity> BF_KingAni::Create() { return MakeEntity<BF_KingAni>(); }

void BF_KingAni::OnAdded(std::weak_ptr<Entity> self) {
  gravity.Attach(self);
  resist.Attach(self);
  splash.Attach(self);
  Entity::OnAdded(self);
}

void BF_KingAni::Update() {
  // StepActor gets no gravity here, unlike for the other walkers, because the callback decides
  // whether to step it. Passing &gravity would pull the King down while he sits on the bed.
  StepActor(*this, walk, nullptr, [this] {
    if (walk.currentAction == 4) {
      // Sitting on the bed: held in place, no gravity.
      vx = 0.0f;
      vy = 0.0f;
      ActorBlink(*this, walk.blinkTimer);
    } else {
      ActorBlink(*this, walk.blinkTimer);
      gravity.Step();
      splash.Step();
    }
  });
  // Runs after StepActor so that the sword takes this frame's position. The previous position is
  // shifted by the same offset, which keeps the sword fixed to the hand while drawing between
  // frames: facing right with prevX 99 and x 100, it goes from 107 to 108. On a turn both values
  // change side together, so it does not slide across the body.
  if (const std::shared_ptr<Entity> s = sword.lock()) {
    const float side = direction != 0 ? 8.0f : -8.0f;
    s->x = x + side;
    s->y = y + 2.0f;
    s->prevX = prevX + side;
    s->prevY = prevY + 2.0f;
    s->direction = direction;
  }
}

void BF_KingAni::Command(const std::wstring& name, int value) {
  const ActorCommandRow* row = FindActorCommand(kKingTable, name);
  if (!row) return;
  if (row->action != kActorOwn) {
    SetAction(row->action, value);
    return;
  }
  switch (row->own) {
    case kWalkerSitAttack:
      // Only the picture changes, with the side taken from value and not from the stored facing.
      // The next SetAction that applies a pose replaces it.
      animation = value != 0 ? L"mc_king_sit2_r" : L"mc_king_sit2_l";
      break;
    case kWalkerTopDraw:
      drawLevel = value != 0 ? 1 : 0;
      if (const std::shared_ptr<Entity> s = sword.lock()) s->drawLevel = drawLevel;
      break;
    case kWalkerShowSword: {
      auto made = MakeEntity<props::BF_KingSword>();
      // The value picks just the starting side; from the next Update on, the King's own facing
      // places the sword.
      SpawnAt(weak_from_this().lock(), made, x + (value != 0 ? 8.0f : -8.0f), y + 2.0f);
      sword = made;
      break;
    }
    default:
      break;
  }
}

void BF_KingAni::SetAction(int action, int dir) {
  WalkerStoreAndApply(*this, kKingTable, walk, action, dir);
}

void BF_KingAni::Remove() {
  // The King holds the sword only weakly, so his own end would not take it away. It has to be
  // removed explicitly.
  if (const std::shared_ptr<Entity> s = sword.lock()) s->Remove();
  alive = 0;
}

// ---- Sakamoto Sue -------------------------------------------------------------------------------

BF_SakamotoSueAni::BF_SakamotoSueAni() {
  sceneActor = 1;
  sheet = kBrackenfellSheet;
  UseStandardActorBox(*this);
}

std::shared_ptr<Entity> BF_SakamotoSueAni::Create() {
  return MakeEntity<BF_SakamotoSueAni>();
}

void BF_SakamotoSueAni::OnAdded(std::weak_ptr<Entity> self) {
  gravity.Attach(self);
  resist.Attach(self);
  Entity::OnAdded(self);
}

void BF_SakamotoSueAni::Update() {
  StepActor(*this, walk, &gravity, [this] {
    if (walk.currentAction == 0) ActorBlink(*this, walk.blinkTimer);
  });
}

void BF_SakamotoSueAni::Command(const std::wstring& name, int value) {
  const ActorCommandRow* row = FindActorCommand(kSueTable, name);
  if (!row) return;
  if (row->action != kActorOwn) {
    SetAction(row->action, value);
  } else if (row->own == kWalkerAngry) {
    // Restarts the angry animation from its first frame. Action 3 sent by number skips this and
    // leaves the frame to the pose change.
    frame = 0;
    SetAction(3, value);
  }
}

void BF_SakamotoSueAni::SetAction(int action, int dir) {
  WalkerStoreAndApply(*this, kSueTable, walk, action, dir);
}

// ---- Blue robot ---------------------------------------------------------------------------------

BF_BlueRobotAni::BF_BlueRobotAni() {
  sceneActor = 1;
  sheet = kBrackenfellSheet;
  UseStandardActorBox(*this);
}

std::shared_ptr<Entity> BF_BlueRobotAni::Create() { return MakeEntity<BF_BlueRobotAni>(); }

void BF_BlueRobotAni::OnAdded(std::weak_ptr<Entity> self) {
  gravity.Attach(self);
  Entity::OnAdded(self);
}

void BF_BlueRobotAni::Update() {
  StepActor(*this, walk, &gravity, [this] {
    // Clears leftover speed in any action but walking, including after "transform_back", which
    // sets action 0 without applying its pose row.
    if (walk.currentAction != 1) vx = 0.0f;
    if (walk.currentAction == 0) ActorBlink(*this, walk.blinkTimer);
  });
}

void BF_BlueRobotAni::Command(const std::wstring& name, int value) {
  // The robot's table has no kActorOwn rows, so the action can be passed on unchecked. Adding such
  // a row would need the branch the other walkers have.
  if (const ActorCommandRow* row = FindActorCommand(kRobotTable, name)) {
    SetAction(row->action, value);
  }
}

void BF_BlueRobotAni::SetAction(int action, int dir) {
  // Returns before anything is stored, so dir is ignored and the fish picture takes its side from
  // the facing the robot already has.
  if (action == 200) {
    // The fish form: facing and action stay as they were.
    SetActorBox(*this, 5.0f, 4.0f, 5.0f, 4.0f);
    animation = ActorSideName(L"mc_robotfish_stand", direction);
    SpawnSmogBurst(weak_from_this().lock(), x, y, 3);
    return;
  }
  if (action == 201) {
    SetActorBox(*this, 5.0f, 6.0f, 5.0f, 8.0f);
    // Set directly and not through the table, so neither facing nor picture changes here.
    walk.currentAction = 0;
    SpawnSmogBurst(weak_from_this().lock(), x, y, 3);
    return;
  }
  WalkerStoreAndApply(*this, kRobotTable, walk, action, dir);
}

// ---- Itoh ---------------------------------------------------------------------------------------

BF_ItohAni::BF_ItohAni() {
  sceneActor = 1;
  sheet = kBrackenfellSheet;
  UseStandardActorBox(*this);
  hiddenLayers.insert(0);
}

std::shared_ptr<Entity> BF_ItohAni::Create() { return MakeEntity<BF_ItohAni>(); }

void BF_ItohAni::OnAdded(std::weak_ptr<Entity> self) {
  gravity.Attach(self);
  Entity::OnAdded(self);
}

void BF_ItohAni::Update() {
  // Changes one field and keeps the other defaults, which the walkers that pass no order get in
  // full.
  ActorStepOrder order;
  order.carry = false;
  StepActor(
      *this, walk, &gravity,
      [this] {
        if (walk.currentAction == 0) ActorBlink(*this, walk.blinkTimer);
      },
      order);
}

void BF_ItohAni::Command(const std::wstring& name, int value) {
  const ActorCommandRow* row = FindActorCommand(kItohTable, name);
  if (!row) return;
  if (row->action != kActorOwn) {
    SetAction(row->action, value);
  } else if (row->own == kWalkerNormalLevel) {
    // The look is levelled here and not in SetAction, so action 0 sent by number keeps the current
    // look direction.
    lookDirection = 0;
    SetAction(0, value);
  } else if (row->own == kWalkerShowLayer) {
    // The value is ignored: this command can only show the layer, which is why hiding it has a
    // command of its own.
    ActorShowLayer(*this, 0, true);
  } else if (row->own == kWalkerHideLayer) {
    ActorShowLayer(*this, 0, false);
  }
}

void BF_ItohAni::SetAction(int action, int dir) {
  // Leaves before the store, so an ignored action changes neither the facing nor the current
  // action.
  if (action >= 200) return;
  WalkerStoreAndApply(*this, kItohTable, walk, action, dir);
}
