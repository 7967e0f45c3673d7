// Figures for a sprite sheet's picture: each animation of the sheet redrawn, cell by cell, as a
// small figure that tells its kind apart from the others, in the colour the cell already holds.
//
// The animation's name decides the figure: "mc_" playable characters (head, body, two feet and an
// eye on the side it faces; walking feet, a bob, a jumping pose, a blinking hurt pose), "ls_"
// enemies by family (critters and other hoppers, fliers with wings, swimmers with a tail, skulls,
// golems and other blocks, crawlers), each with eyes; "am_" shots (a small diamond), "item_" and
// "mission_" icons (the life capsule a pill, the map a folded sheet, the others a dark-rimmed
// gem), and every other name a spark. The bosses and the level's objects (doors, the large
// door, signs, torches and their fire, ...) are drawn as what they are (figures.cpp lists them). The frames of an animation
// differ: the pose follows the frame's place in its layer. A layer after the first of a playable
// character is a part held in front (a gun or rod), drawn alone, except the puppy's (a dog on four
// legs whose two layers are closed and open eyes, the sea villager's, whose layers are its
// looks, and the soap walker's last layer, the whole walker that its wearers show alone); every
// other layer is the whole figure in its own colour. The level puppies ("ls_puppy_")
// are drawn as the puppy is. A cell that is empty (its centre pixel transparent) is left as it
// is.
//
// An animation whose name ends in a left facing ("_l", "_lu", "_ld", "_lc") and has the right
// facing counterpart ("_r", ...) with the same frame and layer counts gets that counterpart's
// cells mirrored left to right, so the two facings are mirror images of each other.
#pragma once

#include <string>

#include "platform/image/image.h"

namespace webpgen {

// Reads the sheet (rectangles "<Rect id left right top bottom>", animations "<Animation Name>"
// with "<Layer>"s of "<Frame id>"s) and draws into `picture`. False with `error` set when the
// sheet cannot be read or names a rectangle it does not define.
bool DrawFigures(const std::string& sheetPath, image::DecodedImage& picture, std::string* error);

}  // namespace webpgen
