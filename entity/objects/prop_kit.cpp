/*
 * Runs props that are little more than a picture, picking the sheet, animation or frame from a
 * direction, a counter, a random draw or the placement's argument. The free functions hold the
 * picture rules and work on the prop and counters passed in. BF_SpriteProp ties them to a PropRow:
 * its constructor applies the box and flags, and its overrides use the row's behaviour to pick a
 * rule or fall back to Entity.
 */
#include "entity/objects/prop_kit.h"

#include <array>
#include <cstdio>

#include "platform/win32/crt_rand.h"
#include "platform/win32/text.h"

namespace {

constexpr int kFlickerChance = 121;
constexpr int kFlickerDraw = 10;
constexpr int kFlickerFrames = 8;

struct TableCommand {
  const wchar_t* name;
  int frame;
};
constexpr std::array<TableCommand, 9> kTableCommands = {{{L"normal", 0},
                                                         {L"free", 0},
                                                         {L"using", 1},
                                                         {L"juice", 2},
                                                         {L"wine", 3},
                                                         {L"chess", 4},
                                                         {L"noodle", 5},
                                                         {L"noodle_eat_up", 6},
                                                         {L"noodle_stacked_eat_up", 7}}};

}  // namespace

void StepIdleFlicker(Entity& prop, int& flickerTimer) {
  // The draw is made on each call, even during a flicker, so a second hit sets the timer back to 8
  // instead of adding to it.
  if (win32::CrtRand() % kFlickerChance == kFlickerDraw) flickerTimer = kFlickerFrames;
  if (flickerTimer > 0) {
    --flickerTimer;
    prop.frame = 1;
  } else {
    prop.frame = 0;
  }
}

void ApplyDoorSwitch(Entity& prop, int direction) {
  prop.direction = direction;
  // Only the sheet changes here; the collision fields stay, so an undrawn prop keeps its box and
  // solid flags.
  prop.sheet = direction != 0 ? L"" : kPropSheet;
}

void ApplyTwoStatePicture(Entity& prop, int direction, const wchar_t* first,
                          const wchar_t* second) {
  prop.direction = direction;
  prop.animation = direction == 0 ? first : second;
}

void ApplyFrameSwitch(Entity& prop, int direction, bool storeDirection) {
  if (storeDirection) prop.direction = direction;
  prop.frame = direction != 0 ? 1 : 0;
}

void StepFrameCycle(Entity& prop, int& counter, int counterLimit, int frameLimit) {
  // The counter is raised before the strict comparison, so a picture lasts counterLimit + 1 calls:
  // with a limit of 4, the fifth call resets it and advances the frame.
  if (++counter > counterLimit) {
    counter = 0;
    ++prop.frame;
  }
  // The limit itself is still shown: a frameLimit of 2 gives 0, 1, 2, 0.
  if (prop.frame > frameLimit) prop.frame = 0;
}

bool ApplyColourByArg(Entity& prop, std::span<const ArgPicture> table) {
  for (const ArgPicture& row : table) {
    if (prop.load.arg == row.arg) {
      prop.animation = row.animation;
      return true;
    }
  }
  return false;
}

// Only the row's address is kept and the overrides read it later, so the row must outlive the
// prop.
BF_SpriteProp::BF_SpriteProp(const PropRow& row) : row_(&row) {
  sheet = kPropSheet;
  // A pair is chosen by direction later; the king's sword chooses it on its first update.
  if (row.otherAnimation == nullptr) animation = row.animation;
  collision.boxLeft = row.boxLeft;
  collision.boxTop = row.boxTop;
  collision.boxRight = row.boxRight;
  collision.boxBottom = row.boxBottom;
  drawBefore = (row.flags & kPropDrawBefore) ? 1 : 0;
  collision.collidesWithTiles = (row.flags & kPropCollidesWithTiles) ? 1 : 0;
  collision.blockedBySolids = (row.flags & kPropBlockedBySolids) ? 1 : 0;
  collision.solidToPlayers = (row.flags & kPropSolidToPlayers) ? 1 : 0;
  collision.solid = (row.flags & kPropSolid) ? 1 : 0;
}

void BF_SpriteProp::Update() {
  // Behaviours with their own case return without Entity::Update; the rest, door switches
  // included, reach it through the default.
  switch (row_->behaviour) {
    case PropBehaviour::kIdleFlicker:
      StepIdleFlicker(*this, flickerTimer);
      return;
    case PropBehaviour::kFrameCycle:
      StepFrameCycle(*this, cycleCounter, row_->cycleCounterLimit, row_->cycleFrameLimit);
      return;
    case PropBehaviour::kKingSword:
      // Never moves: a velocity given by a script is ignored.
      animation = direction == 0 ? row_->animation : row_->otherAnimation;
      return;
    default:
      Entity::Update();
      return;
  }
}

void BF_SpriteProp::Command(const std::wstring& name, int value) {
  if (row_->behaviour != PropBehaviour::kTableCommands) {
    Entity::Command(name, value);
    return;
  }
  // An unknown name leaves the frame alone and is not passed on to Entity.
  for (const TableCommand& command : kTableCommands) {
    if (name == command.name) {
      frame = command.frame;
      return;
    }
  }
}

void BF_SpriteProp::SetAction(int action, int newDirection) {
  switch (row_->behaviour) {
    case PropBehaviour::kDoorSwitch:
      ApplyDoorSwitch(*this, newDirection);
      return;
    case PropBehaviour::kTwoStatePicture:
      ApplyTwoStatePicture(*this, newDirection, row_->animation, row_->otherAnimation);
      return;
    case PropBehaviour::kFrameSwitch:
      ApplyFrameSwitch(*this, newDirection, false);
      return;
    case PropBehaviour::kFrameSwitchStored:
      ApplyFrameSwitch(*this, newDirection, true);
      return;
    case PropBehaviour::kColourByArg:
      // The text compared is load.arg, so the placement data must be filled in before this call;
      // without a match the animation stays as it was.
      ApplyColourByArg(*this, row_->argPictures);
      return;
    default:
      Entity::SetAction(action, newDirection);
      return;
  }
}

bool BF_SpriteProp::TakeDamage(std::weak_ptr<Entity> attacker, int damage, float angle,
                               bool flag, int a, float b, float c, int& dealt) {
  if (row_->behaviour != PropBehaviour::kPrisonBars) {
    return Entity::TakeDamage(std::move(attacker), damage, angle, flag, a, b, c, dealt);
  }
  // The hit counts (a shot that ends on hitting ends here) but does no harm.
  dealt = 0;
  return true;
}

void ReportPlacementArg(const Entity& prop, const char* what) {
  // The UTF-8 strings are temporaries that live until the full expression ends, so their c_str()
  // pointers hold throughout fprintf.
  std::fprintf(stderr, "%s \"%s\" at cell %d,%d: %s\n", win32::WideToUtf8(prop.load.name).c_str(),
               win32::WideToUtf8(prop.load.event).c_str(), prop.load.x, prop.load.y, what);
}
