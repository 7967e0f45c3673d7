/*
 * Runs four cut-scene actors from constant tables: Command looks a name up, SetAction stores the
 * direction and action and has ApplyActorAction apply the matching row, and Update then does the
 * per-frame work of the current action. Three of the actors hand that work to StepActor as a
 * callback; the fourth has no walk state and calls Entity::Update itself. The typing animation is
 * a small state machine used by two of them. It writes the frame directly and starts afresh only
 * when its phase is 0.
 */
#include "entity/objects/actor_resting.h"

#include <cmath>

#include "entity/framework/effects/effect_spawn.h"
#include "entity/framework/entity_blocks.h"
#include "entity/framework/pe_smog.h"
#include "platform/win32/crt_rand.h"

namespace {

using RestVx = ActorVx;
using RestPose = ActorPose;

// Commands that are more than a change of action. Their rows carry kActorOwn as the action and one
// of these values in the third column, which Command switches on.
enum RestOwnCommand : int {
  kRestOnTable = 1,
  kRestCry,
  kRestDrawBefore,
};

constexpr ActorCommandRow kColonCommands[] = {
    {L"normal", 0, 0}, {L"walk", 1, 0},         {L"back", 2, 0},         {L"lie", 3, 0},
    {L"sleep_on_bed", 7, 0}, {L"sit", 5, 0}, {L"sit_on_chair", 6, 0}, {L"sleep", 8, 0},
};
// A row holds the action, a shift in x and y, a speed rule, a pose rule and the stem of the
// picture name. Actions 3 and 4 share the "lie" picture, but only 3 shifts by (-9, -6); 4 has no
// command and is reached only through SetAction. In the same way 7 shifts the sleeping actor and 8
// leaves it in place.
constexpr ActorActionRow kColonActions[] = {
    {0, 0, 0, RestVx::kZero, RestPose::kSided, L"stand"},
    {1, 0, 0, RestVx::kWalk, RestPose::kSided, L"move"},
    {2, 0, 0, RestVx::kZero, RestPose::kSided, L"back"},
    {3, -9, -6, RestVx::kZeroBoth, RestPose::kSided, L"lie"},
    {4, 0, 0, RestVx::kZero, RestPose::kSided, L"lie"},
    {5, 0, 0, RestVx::kZero, RestPose::kSided, L"sit"},
    {6, 0, -3, RestVx::kZero, RestPose::kSided, L"sit"},
    {7, -9, -6, RestVx::kZeroBoth, RestPose::kSided, L"sleep"},
    {8, 0, 0, RestVx::kZeroBoth, RestPose::kSided, L"sleep"},
};
constexpr ActorTable kColonTable = MakeActorTable(L"mc_colon_", kColonCommands, kColonActions);

constexpr ActorCommandRow kMahinCommands[] = {
    {L"normal", 0, 0},
    {L"walk", 1, 0},
    {L"back", 2, 0},
    {L"on_table", kActorOwn, kRestOnTable},
    {L"lie", 3, 0},
    {L"sleep", 4, 0},
    {L"cry", kActorOwn, kRestCry},
    {L"pluck", 6, 0},
    {L"down", 7, 0},
    {L"sit", 8, 0},
    {L"sit_on_chair", 9, 0},
    {L"drawBefore", kActorOwn, kRestDrawBefore},
};
// Action 5 has no row, because the "cry" command sets that number and its picture itself.
constexpr ActorActionRow kMahinActions[] = {
    {0, 0, 0, RestVx::kZero, RestPose::kSided, L"stand"},
    {1, 0, 0, RestVx::kWalk, RestPose::kLookUp, L"move"},
    {2, 0, 0, RestVx::kZero, RestPose::kSided, L"back"},
    {3, 0, 0, RestVx::kZero, RestPose::kSided, L"lie"},
    {4, 0, 0, RestVx::kZero, RestPose::kSided, L"lie"},
    {6, 0, 0, RestVx::kKeep, RestPose::kSided, L"pluck"},
    {7, 0, 0, RestVx::kKeep, RestPose::kSided, L"lie"},
    {8, 0, 0, RestVx::kKeep, RestPose::kSided, L"sit"},
    {9, 0, -3, RestVx::kZero, RestPose::kSided, L"sit"},
};
constexpr ActorTable kMahinTable = MakeActorTable(L"mc_mahin_", kMahinCommands, kMahinActions);

constexpr ActorCommandRow kKazumaCommands[] = {
    {L"normal", 0, 0}, {L"walk", 1, 0}, {L"back", 2, 0}, {L"computer", 3, 0}, {L"dance", 4, 0},
};
constexpr ActorActionRow kKazumaActions[] = {
    {0, 0, 0, RestVx::kZero, RestPose::kSided, L"stand"},
    {1, 0, 0, RestVx::kWalk, RestPose::kSided, L"move"},
    {2, 0, 0, RestVx::kZero, RestPose::kSided, L"back"},
    {3, 0, 0, RestVx::kZero, RestPose::kOneSide, L"computer"},
    {4, 0, 0, RestVx::kKeep, RestPose::kSided, L"dance"},
};
constexpr ActorTable kKazumaTable =
    MakeActorTable(L"mc_kazuma_", kKazumaCommands, kKazumaActions);

constexpr ActorCommandRow kMasroCommands[] = {
    {L"computer", 0, 0},
    {L"sleep", 1, 0},
};
constexpr ActorActionRow kMasroActions[] = {
    {0, 0, 0, RestVx::kKeep, RestPose::kOneSide, L"computer"},
    {1, -9, -6, RestVx::kZeroBoth, RestPose::kSided, L"sleep"},
};
constexpr ActorTable kMasroTable = MakeActorTable(L"mc_masro_", kMasroCommands, kMasroActions);

void RestHoldStill(Entity& e) {
  e.vx = 0.0f;
  e.vy = 0.0f;
}

}  // namespace

// The starting call falls through into phase 1, so the timer already counts in that frame. Phase 1
// draws two random numbers a frame: about one frame in 81 starts the short pause and one in 121
// the long one. The short pause leads into the long one, not back to typing, so it costs 41 + 81 =
// 122 frames.
void ActorTyping::Step(Entity& e, bool shiftOnce) {
  if (typingPhase == 0) {
    typingPhase = 1;
    typingTimer = 0;
    e.frame = 0;
    // Masro never sets the phase back to 0, so its shift happens once. Kazuma restarts the phase
    // with each "computer" command and therefore passes false.
    if (shiftOnce) {
      e.x += 4.0f;
      e.y += 16.0f;
    }
  }
  switch (typingPhase) {
    case 1:
      if (++typingTimer > 2) {
        typingTimer = 0;
        if (++e.frame > 1) e.frame = 0;
      }
      if (win32::CrtRand() % 81 == 1) {
        typingPhase = 2;
        pauseTimer = 0;
        e.frame = 1;
      }
      // Tested second, so when both draws hit in one frame the long pause wins over phase 2 and
      // frame 1.
      if (win32::CrtRand() % 121 == 10) {
        typingPhase = 3;
        pauseTimer = 0;
        e.frame = 2;
      }
      break;
    case 2:
      if (++pauseTimer > 40) {
        typingPhase = 3;
        pauseTimer = 0;
        e.frame = 2;
      }
      break;
    case 3:
      if (++pauseTimer > 80) {
        typingPhase = 1;
        e.frame = 0;
      }
      break;
    default:
      break;
  }
}

// ---- Colon --------------------------------------------------------------------------------------

BF_ColonAni::BF_ColonAni() {
  sceneActor = 1;
  sheet = kBrackenfellSheet;
  UseStandardActorBox(*this);
}

std::shared_ptr<Entity> BF_ColonAni::Create() { return MakeEntity<BF_ColonAni>(); }

// The gravity state needs a weak pointer to its owner, which cannot exist before construction has
// finished, so it is attached here and not in the constructor.
void BF_ColonAni::OnAdded(std::weak_ptr<Entity> self) {
  gravity.Attach(self);
  Entity::OnAdded(self);
}

// Gravity is handed to StepActor whatever the action, unlike Mahin and Kazuma, which pass null and
// step it only in chosen actions.
void BF_ColonAni::Update() {
  StepActor(*this, walk, &gravity, [this] {
    switch (walk.currentAction) {
      case 3:
      case 4:
      case 7:
      case 8:
        RestHoldStill(*this);
        ActorSleepMarks(*this, zzzTimer);
        break;
      case 5:
      case 6:
        RestHoldStill(*this);
        ActorBlink(*this, walk.blinkTimer);
        break;
      case 0:
        ActorBlink(*this, walk.blinkTimer);
        break;
      default:
        break;
    }
  });
}

void BF_ColonAni::Command(const std::wstring& name, int value) {
  if (const ActorCommandRow* row = FindActorCommand(kColonTable, name)) {
    SetAction(row->action, value);
  }
}

void BF_ColonAni::SetAction(int action, int dir) {
  // Tested before anything is stored, so an ignored action does not turn the actor either.
  if (action >= 200) return;
  direction = dir;
  walk.currentAction = action;
  ApplyActorAction(*this, kColonTable, walk, action);
}

// ---- Mahin --------------------------------------------------------------------------------------

BF_MahinAni::BF_MahinAni() {
  sceneActor = 1;
  sheet = kBrackenfellSheet;
  UseStandardActorBox(*this);
}

std::shared_ptr<Entity> BF_MahinAni::Create() { return MakeEntity<BF_MahinAni>(); }

void BF_MahinAni::OnAdded(std::weak_ptr<Entity> self) {
  gravity.Attach(self);
  Entity::OnAdded(self);
}

void BF_MahinAni::Update() {
  // With null passed for gravity, the callback alone decides which actions fall: 0 and 1 step it,
  // the others do not.
  StepActor(*this, walk, nullptr, [this] {
    switch (walk.currentAction) {
      case 0:
        ActorBlink(*this, walk.blinkTimer);
        StepActorGravity(gravity);
        break;
      case 1:
        StepActorGravity(gravity);
        break;
      case 4:
        RestHoldStill(*this);
        ActorSleepMarks(*this, zzzTimer);
        break;
      case 6:
        RestHoldStill(*this);
        break;
      // From 4 the speed goes to 3.64, 3.31 and so on. After about 88 frames it is under 0.001 and
      // is set to 0; division alone would leave a tiny rest for very long.
      case 7:
        // Knocked down: the slide dies away and stops exactly.
        vx = std::fabs(vx) > 0.001f ? vx / 1.1f : 0.0f;
        break;
      case 9:
        RestHoldStill(*this);
        ActorBlink(*this, walk.blinkTimer);
        break;
      default:
        break;
    }
  });
}

void BF_MahinAni::Command(const std::wstring& name, int value) {
  const ActorCommandRow* row = FindActorCommand(kMahinTable, name);
  if (!row) return;
  if (row->action != kActorOwn) {
    SetAction(row->action, value);
    return;
  }
  switch (row->own) {
    case kRestOnTable:
      // Only the height changes: the current action and picture stay, and each further "on_table"
      // lifts it another 6 px.
      y -= 6.0f;
      break;
    case kRestCry:
      // Here `value` is the frame, not a direction, so the picture uses the direction already
      // stored. Action 5 has no case in Update, whose callback therefore leaves this frame alone.
      animation = ActorSideName(L"mc_mahin_cry", direction);
      frame = value;
      walk.currentAction = 5;
      break;
    case kRestDrawBefore:
      drawBefore = 1;
      break;
    default:
      break;
  }
}

void BF_MahinAni::SetAction(int action, int dir) {
  direction = dir;
  walk.currentAction = action;
  ApplyActorAction(*this, kMahinTable, walk, action);
  // The slide speed is set after ApplyActorAction, so the table row cannot overwrite it. Any
  // direction but 0 slides right.
  if (action == 7) {
    vx = direction != 0 ? 4.0f : -4.0f;
    PlayEntitySound(*this, L"BF_070_expl_small");
    const std::shared_ptr<Entity> self = weak_from_this().lock();
    SpawnSmog(self, x, y, 135.0f);
    SpawnSmog(self, x, y, 45.0f);
  }
}

// ---- Kazuma -------------------------------------------------------------------------------------

BF_KazumaAni::BF_KazumaAni() {
  sceneActor = 1;
  sheet = kBrackenfellSheet;
  UseStandardActorBox(*this);
}

std::shared_ptr<Entity> BF_KazumaAni::Create() { return MakeEntity<BF_KazumaAni>(); }

void BF_KazumaAni::OnAdded(std::weak_ptr<Entity> self) {
  gravity.Attach(self);
  resist.Attach(self);
  Entity::OnAdded(self);
}

void BF_KazumaAni::Update() {
  StepActor(*this, walk, nullptr, [this] {
    const int a = walk.currentAction;
    if (a == 0 || a == 1 || a == 2) {
      StepActorGravity(gravity);
    } else if (a == 3) {
      typing.Step(*this, false);
    }
  });
}

void BF_KazumaAni::Command(const std::wstring& name, int value) {
  if (const ActorCommandRow* row = FindActorCommand(kKazumaTable, name)) {
    SetAction(row->action, value);
  }
}

void BF_KazumaAni::SetAction(int action, int dir) {
  direction = dir;
  walk.currentAction = action;
  // Makes the next Update begin typing again from frame 0 with a cleared timer, even if the
  // command comes during a pause.
  if (action == 3) typing.typingPhase = 0;
  ApplyActorAction(*this, kKazumaTable, walk, action);
}

// ---- Masro --------------------------------------------------------------------------------------

BF_MasroAni::BF_MasroAni() {
  sceneActor = 1;
  sheet = kBrackenfellSheet;
}

std::shared_ptr<Entity> BF_MasroAni::Create() { return MakeEntity<BF_MasroAni>(); }

void BF_MasroAni::Update() {
  if (currentAction == 0) {
    // The (4, 16) shift is made here at the first typing frame, not when the command is given.
    typing.Step(*this, true);
  } else if (currentAction == 1) {
    ActorSleepMarks(*this, typing.pauseTimer);
  }
  Entity::Update();
}

void BF_MasroAni::Command(const std::wstring& name, int value) {
  if (const ActorCommandRow* row = FindActorCommand(kMasroTable, name)) {
    SetAction(row->action, value);
  }
}

void BF_MasroAni::SetAction(int action, int dir) {
  direction = dir;
  currentAction = action;
  // ApplyActorAction needs a walk state, but this actor keeps none, so a throwaway one takes
  // whatever is written to it.
  ActorWalk unused;
  ApplyActorAction(*this, kMasroTable, unused, action);
}
