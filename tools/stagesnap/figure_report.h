// Figure reports: where each entity of a StageScene is drawn, measured against the room's rock.
// Each entity is drawn alone (StageScene::DrawAlone) with the camera centred on it, and its drawn
// pixels (alpha of at least half the entity's tint alpha: 128 for a plain figure) are counted and
// mapped back to map pixels.
//
// One report is one JSON object on one line:
//   {"update": U, "type": "BF_...", "eid": "...", "placed": 0|1, "sheet": "...",
//    "animation": "...", "frame": K, "posed": 0|1, "x": X, "y": Y,
//    "box": [left, top, right, bottom], "feet": F, "head": H, "ground": G, "ceiling": C,
//    "pixels": N, "drawn": [left, top, right, bottom], "inRock": R, "outside": O,
//    "resting": 0|1, "room": [width, height], "boss": 0|1, "life": L, "player": 0|1,
//    "shows": 0|1}
// Units: map pixels (the room is width x height pixels from (0, 0)); "drawn" is the bounding box
// of the drawn pixels, right and bottom exclusive ([0, 0, 0, 0] when nothing is drawn). "feet" is
// the lower of the bottom of the position's cell (y + 8) and the hit box's bottom, "head" the
// higher of the cell's top (y - 8) and the box's top (a part may hang below or stand above its
// position). "ground" is the highest rock
// surface under the box (its left edge, centre and right edge) from 3 pixels above the feet down
// to 64 pixels below them, "ceiling" the lowest rock bottom over the box from 3 pixels below the
// head up to 64 pixels above it; -100000 when there is none. "inRock" counts the drawn pixels on rock, "outside"
// those outside the room. "resting" is set when the last collision pass stopped it from below.
// "boss" is set for an entity the map placed with the death trigger (a boss whose end the room's
// script hears; StageScene::IsBoss), "life" is its life, "player" is set for a player. "shows" is
// set when the entity asks to be seen: its frame gives its drawer a sprite quad (drawn, or left
// out as outside the view) under a tint that is not wholly transparent, or it has pen geometry;
// one that shows nothing by its own state (an empty frame, hidden animation layers, a clear tint)
// has it unset.
// "frame" is the animation frame the drawer drew it with (its counters: EntityDrawCounters::frame,
// -1 when it drew no sprite of its sheet); "posed" is set for a figure put into an animation and
// frame by the tool (stagesnap --poses) rather than by its own steps.
// Rock is what blocks the entity's group: solid and breakable cells, the
// cells solid for its group, and the solid side of slopes.
// Thread: the scene's thread.
#pragma once

#include <string>

#include "tools/stagesnap/stage_scene.h"

inline constexpr float kNoSurface = -100000.0f;

// Whether the entity is reported: not hidden, alive and no light.
bool IsReportedFigure(const Entity& entity);
// The reports of every figure of the scene (StageScene::Figures; hidden ones, those removed and
// lights left out) after `update` steps.
std::string FigureReports(StageScene& scene, long update);
// The report of one entity of the scene, whether reported or not, `posed` as given.
std::string FigureReport(StageScene& scene, Entity& entity, long update, bool posed);
