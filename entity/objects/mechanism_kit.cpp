/*
 * Small stateless steps that the level's mechanisms call on an entity they pass in. Some only
 * change its position, flags or velocity, while the puffs and the rumble act through the host.
 * What must last between frames, such as the rumble's counter, belongs to the caller.
 */
#include "entity/objects/mechanism_kit.h"

#include <memory>

#include "entity/framework/effects/small_effects.h"
#include "entity/framework/host_services.h"
#include "platform/win32/crt_rand.h"

namespace {

// Gives -341/512 to 341/512, about two thirds of a pixel either way.
float NarrowSpeed() { return float(win32::CrtRand() % 683 - 341) / 512.0f; }
float WideSpeed() { return float(win32::CrtRand() % 1537 - 1536) / 512.0f; }

}  // namespace

void SpawnLandingPuffs(Entity& source, float x, float y, PuffStyle style) {
  // Nothing to draw without a host that takes children: the puffs would be dropped anyway.
  if (!HostCanSpawn(source)) return;
  const std::shared_ptr<Entity> parent = source.shared_from_this();
  // The order of the draws is part of the result: swapping position, x speed and y speed would
  // change every later random choice. Standard puffs skip the position draw.
  for (int i = 0; i < 4; ++i) {
    const std::shared_ptr<Entity> puff = BF_PeSmoke::Create();
    float px = x, py = y, vx = 0.0f, vy = 0.0f;
    switch (style) {
      case PuffStyle::kStandard:
        vx = NarrowSpeed();
        vy = WideSpeed();
        break;
      case PuffStyle::kUpDown:
        px += float(win32::CrtRand() % 25 - 12);
        vx = WideSpeed();
        vy = NarrowSpeed();
        break;
      case PuffStyle::kSpreadX:
        px += float(win32::CrtRand() % 25 - 12);
        vx = NarrowSpeed();
        vy = WideSpeed();
        break;
      case PuffStyle::kLeftRight:
        py += float(win32::CrtRand() % 25 - 12);
        vx = NarrowSpeed();
        vy = WideSpeed();
        break;
    }
    puff->x = puff->prevX = px;
    puff->y = puff->prevY = py;
    puff->vx = vx;
    puff->vy = vy;
    HostSpawn(parent, puff);
  }
}

void StepRumble(Entity& source, int& tickCount, int quakeFrames) {
  // Counts before testing, so from 0 the first sound comes in the 8th frame.
  if (++tickCount % 8 == 0) HostPlaySound(source, L"BF_026_quake");
  HostQuake(source, quakeFrames, false);
}

void ShiftOntoFourTiles(Entity& object) {
  object.x += 8.0f;
  object.y += 8.0f;
  // The previous position moves along, so the shift does not look like motion. A second call would
  // shift again.
  object.prevX += 8.0f;
  object.prevY += 8.0f;
}

void MakeSolidBody(Entity& object) {
  object.collision.collidesWithTiles = 1;
  object.collision.blockedBySolids = 1;
  object.collision.solidToPlayers = 1;
  object.collision.solid = 1;
}

// Going from 3 to 1 without 0 between keeps the leftward speed and moves diagonally.
void ApplySlide(Entity& e, int state, float speed) {
  switch (state) {
    case 0:
      e.vx = e.vy = 0.0f;
      break;
    case 1:
      e.vy = -speed;
      break;
    case 2:
      e.vy = speed;
      break;
    case 3:
      e.vx = -speed;
      break;
    case 4:
      e.vx = speed;
      break;
    default:
      break;
  }
}
