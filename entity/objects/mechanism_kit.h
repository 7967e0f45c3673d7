// The steps the level mechanisms share (platforms, blocks, rocks, cages): the landing puffs, the
// rumble of a sliding stone and the shift that centres a 32-px object on the four tiles it covers.
//
// Every step calls its host only through host_services.h, so it is safe on the editor canvas's
// sparse table (no quake, no children there). Random draws come from the plug-in's rand()
// (win32::CrtRand): each puff's own draws, then its position, x speed and y speed.
// Thread: game thread only.
#pragma once

#include "entity/framework/entity.h"

// The three kinds of landing puffs.
enum class PuffStyle {
  kStandard,   // at (x, y) as given; rising: vx from the narrow range, vy from the wide one
  kUpDown,     // at (x + rand % 25 - 12, y); drifting left: vx from the wide range, vy narrow
  kLeftRight,  // at (x, y + rand % 25 - 12); rising as the standard ones
  kSpreadX,    // at (x + rand % 25 - 12, y); rising as the standard ones
};

// Four BF_PeSmoke added as children of `source` around (x, y). The narrow range is
// (rand % 683 - 341) / 512, the wide one (rand % 1537 - 1536) / 512 (-3.0 .. 0). Without the
// spawning service nothing is drawn from the generator and nothing is made.
void SpawnLandingPuffs(Entity& source, float x, float y, PuffStyle style);

// One frame of a rumbling slide: the counter grows; on each multiple of 8 "BF_026_quake" plays;
// every frame a camera quake of `quakeFrames` frames (not strong).
void StepRumble(Entity& source, int& tickCount, int quakeFrames = 20);

// Moves a 32 x 32 px object placed by the top-left of its four tiles onto their centre: x, y and
// the previous position each grow by 8.
void ShiftOntoFourTiles(Entity& object);

// The moving states of the scripted sliders (lift block, shutter, camera point, helicopter): 1 up,
// 2 down, 3 left, 4 right set only their own axis to `speed`; 0 halts both axes; any other state
// leaves the velocity as it is.
void ApplySlide(Entity& e, int state, float speed);

// Sets the four flags that make an object a solid body: collides with tiles, is blocked by solids,
// blocks players and blocks every entity that solids block.
void MakeSolidBody(Entity& object);
