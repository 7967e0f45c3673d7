// Figures of a sprite sheet's picture. The figures are designed on a 16 x 16 grid and stretched
// to the cell; colours come from the cell's centre pixel as the other lines left it, so a sheet's
// hues stay where its description put them.
#include "tools/webpgen/figures.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <vector>

namespace webpgen {

namespace {

struct Cell {
  int left = 0, top = 0, right = 0, bottom = 0;
};

struct Animation {
  std::string name;
  std::vector<std::vector<int>> layers;  // texture ids per layer, in frame order
};

using Colour = std::array<uint8_t, 4>;

// The value of attribute `name` in `tag` ("" when absent).
std::string Attribute(const std::string& tag, const std::string& name) {
  const std::string key = " " + name + "=\"";
  const size_t at = tag.find(key);
  if (at == std::string::npos) return "";
  const size_t from = at + key.size();
  const size_t to = tag.find('"', from);
  return to == std::string::npos ? "" : tag.substr(from, to - from);
}

bool ReadSheet(const std::string& path, std::map<int, Cell>* cells,
               std::vector<Animation>* animations, std::string* error) {
  std::ifstream in(path);
  if (!in) {
    *error = "cannot open the sheet " + path;
    return false;
  }
  std::stringstream text;
  text << in.rdbuf();
  const std::string s = text.str();
  size_t at = 0;
  while ((at = s.find('<', at)) != std::string::npos) {
    const size_t end = s.find('>', at);
    if (end == std::string::npos) break;
    const std::string tag = s.substr(at, end - at + 1);
    at = end;
    if (tag.rfind("<Rect ", 0) == 0) {
      Cell c;
      c.left = std::atoi(Attribute(tag, "left").c_str());
      c.right = std::atoi(Attribute(tag, "right").c_str());
      c.top = std::atoi(Attribute(tag, "top").c_str());
      c.bottom = std::atoi(Attribute(tag, "bottom").c_str());
      (*cells)[std::atoi(Attribute(tag, "id").c_str())] = c;
    } else if (tag.rfind("<Animation ", 0) == 0) {
      animations->push_back({Attribute(tag, "Name"), {}});
    } else if (tag == "<Layer>" && !animations->empty()) {
      animations->back().layers.emplace_back();
    } else if (tag.rfind("<Frame ", 0) == 0 && !animations->empty() &&
               !animations->back().layers.empty()) {
      const int id = std::atoi(Attribute(tag, "id").c_str());
      if (cells->find(id) == cells->end()) {
        *error = "animation " + animations->back().name + " names the undefined rectangle " +
                 std::to_string(id);
        return false;
      }
      animations->back().layers.back().push_back(id);
    }
  }
  return true;
}

bool Has(const std::string& name, std::initializer_list<const char*> words) {
  for (const char* w : words)
    if (name.find(w) != std::string::npos) return true;
  return false;
}

// The facing of a name: its last word "l", "lu", "ld" or "lc" faces left.
bool FacesLeft(const std::string& name) {
  const size_t underscore = name.rfind('_');
  if (underscore == std::string::npos) return false;
  const std::string last = name.substr(underscore + 1);
  return last == "l" || last == "lu" || last == "ld" || last == "lc";
}

// The right-facing name of a left-facing one.
std::string RightName(const std::string& name) {
  std::string right = name;
  right[name.rfind('_') + 1] = 'r';
  return right;
}

Colour Shade(const Colour& c, float k) {
  return {uint8_t(float(c[0]) * k), uint8_t(float(c[1]) * k), uint8_t(float(c[2]) * k), 255};
}
Colour Lighten(const Colour& c) {
  return {uint8_t((c[0] + 255) / 2), uint8_t((c[1] + 255) / 2), uint8_t((c[2] + 255) / 2), 255};
}
constexpr Colour kWhite{255, 255, 255, 255};
constexpr Colour kPupil{16, 16, 24, 255};

// A 16 x 16 design grid drawn facing right.
struct Design {
  std::array<Colour, 256> px{};
  void Put(int x, int y, const Colour& c) {
    if (x >= 0 && y >= 0 && x < 16 && y < 16) px[size_t(y * 16 + x)] = c;
  }
  void Fill(int x0, int y0, int x1, int y1, const Colour& c) {  // inclusive corners
    for (int y = y0; y <= y1; ++y)
      for (int x = x0; x <= x1; ++x) Put(x, y, c);
  }
  void Disc(float cx, float cy, float r, const Colour& c, int maxY = 15) {
    for (int y = 0; y <= maxY; ++y)
      for (int x = 0; x < 16; ++x) {
        const float dx = float(x) + 0.5f - cx, dy = float(y) + 0.5f - cy;
        if (dx * dx + dy * dy <= r * r) Put(x, y, c);
      }
  }
  void Eye(int x, int y) {
    Put(x, y, kWhite);
    Put(x + 1, y, kPupil);
  }
};

// The family of an animation: its name without the words of pose and facing.
std::string Family(const std::string& name) {
  // The Tap and the soap king keep their colours through all their poses.
  for (const char* whole : {"mc_tap", "mc_soapking"})
    if (name.rfind(std::string(whole) + "_", 0) == 0) return whole;
  static const char* const kPoseWords[] = {
      "l",    "r",    "lu",    "ld",   "ru",    "rd",   "lc",   "rc",   "u",     "d",
      "stand", "move", "jump", "fly",  "hurt",  "hurt2", "swim", "sleep", "wake", "bite",
      "shot", "dead", "wink", "rotate", "walk0", "walk1", "walk2", "walk3", "fall", "struggle",
      "back", "sit",  "lie",  "push", "down",  "cheer", "hooked", "climb", "guard", "charge",
      "barking", "meditation", "to", "atk", "dark", "flash"};
  std::string family;
  size_t from = 0;
  while (from <= name.size()) {
    size_t to = name.find('_', from);
    if (to == std::string::npos) to = name.size();
    const std::string word = name.substr(from, to - from);
    bool pose = false;
    for (const char* w : kPoseWords) pose = pose || word == w;
    if (!pose) family += (family.empty() ? "" : "_") + word;
    from = to + 1;
  }
  return family;
}

// The playable characters' own colours (swimming forms like their walking ones); others keep
// `fallback`.
Colour CharacterColour(const std::string& name, const Colour& fallback) {
  static constexpr struct {
    const char* who;
    Colour colour;
  } kColours[] = {{"mc_quote", {200, 48, 48, 255}},  {"mc_curly", {224, 176, 64, 255}},
                  {"mc_king", {72, 104, 200, 255}},  {"mc_kanpa", {64, 160, 96, 255}},
                  {"mc_jack", {136, 88, 200, 255}},  {"mc_santa", {208, 64, 128, 255}},
                  {"mc_puppy", {176, 120, 64, 255}}};
  for (const auto& entry : kColours)
    if (name.rfind(entry.who, 0) == 0) return entry.colour;
  return fallback;
}

enum class Kind {
  Character, Hopper, Flier, Swimmer, Skull, Block, Crawler, Shot, Icon, Spark, Prop, Boss
};

// The bosses, each its own shape (the sheet gives their cells their hit boxes' sizes and
// colours): the red demon, the arowana, Puu, the honeycomb, the demon flower, Malco, MonsterX's
// eyes and the Tap (every pose: standing, its hands of paper, scissors and rock, beaten).
enum class Boss { RedDemon, Arowana, Puu, Honeycomb, DemonFlower, Malco, MonsterXEye, Tap };

bool BossOf(const std::string& name, Boss* boss) {
  static constexpr struct {
    Boss boss;
    const char* prefix;
  } kBosses[] = {{Boss::RedDemon, "ls_reddemon_"},       {Boss::Arowana, "ls_arowana_"},
                 {Boss::Puu, "mc_puu_"},                  {Boss::Honeycomb, "ls_honeycomb_"},
                 {Boss::DemonFlower, "ls_demonflower_"},  {Boss::Malco, "ls_malco_"},
                 {Boss::MonsterXEye, "ls_monsterx_eye"}, {Boss::Tap, "mc_tap_"}};
  for (const auto& entry : kBosses)
    if (name.rfind(entry.prefix, 0) == 0) {
      *boss = entry.boss;
      return true;
    }
  return false;
}

// The level's objects (doors, signs, machines, blocks, furniture): drawn as what they are, with
// no eyes, so that no room shows its fittings as creatures.
enum class Prop {
  Door, Sign, Save, Refill, Chest, Teleporter, Screen, Plate, Bars, Fan, Spike, Rock, Drop,
  Water, Wave, Light, Lock, Card, Slippers, Table, Pot, Note
};

bool Starts(const std::string& name, std::initializer_list<const char*> words) {
  for (const char* w : words)
    if (name.rfind(std::string("ls_") + w, 0) == 0) return true;
  return false;
}

// The prop an "ls_" animation shows, if it is one.
bool PropOf(const std::string& name, Prop* prop) {
  static constexpr struct {
    Prop prop;
    std::initializer_list<const char*> words;
  } kProps[] = {
      {Prop::Door, {"door", "largedoor"}},
      {Prop::Sign, {"sign", "savesign", "hotelsign", "no_pets"}},
      {Prop::Save, {"savepoint"}},
      {Prop::Refill, {"healthrefill"}},
      {Prop::Chest, {"chest"}},
      {Prop::Teleporter, {"teleporter"}},
      {Prop::Screen, {"computer", "terminal", "tala_computer", "monsterx_screen", "powerroom",
                      "blackboard"}},
      {Prop::Plate, {"movingplatform", "liftblock", "shutter", "fallblock", "fortblock", "press",
                     "bubblewall", "forcefield", "magic_floor"}},
      {Prop::Note, {"bill"}},
      {Prop::Bars, {"prisonbars", "bar_open", "bar_close", "dryingrack", "trapcage"}},
      {Prop::Fan, {"fan_", "sprinkler"}},
      {Prop::Spike, {"fallingspike", "deathtrap", "kingsword"}},
      {Prop::Rock, {"fallrock", "roe"}},
      {Prop::Drop, {"lavadrop"}},
      {Prop::Water, {"waterlevel"}},
      {Prop::Wave, {"shockwave"}},
      {Prop::Light, {"discoball", "disco_spotlight", "torch", "fireplace", "rainbow_bubble"}},
      {Prop::Lock, {"lock"}},
      {Prop::Card, {"poker", "book", "tick"}},
      {Prop::Slippers, {"slippers"}},
      {Prop::Table, {"table", "worktable", "cagetable", "bed", "bar_", "ivpole"}},
      {Prop::Pot, {"pot", "bigpot", "bucket", "cup", "tank_", "pottedplant"}},
  };
  for (const auto& entry : kProps)
    if (Starts(name, entry.words)) {
      *prop = entry.prop;
      return true;
    }
  return false;
}

Kind KindOf(const std::string& name) {
  if (Boss boss; BossOf(name, &boss)) return Kind::Boss;
  if (name.rfind("mc_", 0) == 0) return Kind::Character;
  if (name.rfind("am_", 0) == 0) return Kind::Shot;
  if (name.rfind("item_", 0) == 0 || name.rfind("mission_", 0) == 0) return Kind::Icon;
  if (name == "ls_lifecapsule") return Kind::Icon;  // lying in a room: the item screen's capsule
  if (name.rfind("ls_puppy_", 0) == 0) return Kind::Character;  // the level puppies: dogs too
  if (name.rfind("ls_", 0) != 0) return Kind::Spark;
  if (Prop prop; PropOf(name, &prop)) return Kind::Prop;
  if (Has(name, {"_exp", "heart", "capsule", "_key", "sparkitem", "exclamation", "lightning",
                 "levelreset", "energyshield", "sand", "firefly_light"}) &&
      !Has(name, {"sanddragon_", "sandcroc"}))
    return Kind::Spark;
  if (Has(name, {"bat_", "crow", "bee_", "bell", "spirit", "firefly", "beetle", "fuzz",
                 "firesprite", "firewhirrr"}))
    return Kind::Flier;
  if (Has(name, {"fish", "piranha", "arowana", "octopus", "leech", "jelly", "shrimp",
                 "starfish", "seacucumber"}))
    return Kind::Swimmer;
  if (Has(name, {"skull", "skeleton"})) return Kind::Skull;
  if (Has(name, {"golem", "behemoth", "gravekeeper", "grenademan", "mannan", "sunstone",
                 "rollrock", "lasertrap", "counterbomb", "buyobuyo", "gaudi"}))
    return Kind::Block;
  if (Has(name, {"ant_", "sandcroc", "sanddragon", "crab", "polish", "pignon"}))
    return Kind::Crawler;
  return Kind::Hopper;
}

// The puppy: a dog on four legs. Where an animation has two layers they are its closed eyes (0)
// and its open eyes (1), one of them hidden at a time, so each is the whole dog.
void DrawPuppy(Design& d, bool closedEyes, int f, const Colour& c) {
  const int pose = f % 4;
  const int bob = pose % 2 == 1 ? -1 : 0;
  const Colour dark = Shade(c, 0.45f);
  d.Fill(3, 7 + bob, 11, 10 + bob, c);  // body
  d.Fill(9, 3 + bob, 13, 7 + bob, c);   // head
  d.Fill(9, 2 + bob, 10, 4 + bob, dark);  // ear
  d.Put(13, 6 + bob, kPupil);             // nose
  d.Fill(1, 5 + bob + pose % 2, 2, 6 + bob + pose % 2, dark);  // tail
  static constexpr int kLegs[4][4] = {{3, 5, 9, 11}, {4, 6, 8, 10}, {3, 6, 9, 10}, {4, 5, 8, 11}};
  for (int leg : kLegs[pose]) d.Fill(leg, 11 + bob, leg, 12, dark);
  if (closedEyes) {
    d.Fill(11, 5 + bob, 12, 5 + bob, kPupil);
  } else {
    d.Eye(11, 4 + bob);
  }
}

// The soap walker's whole figure (its last layer), drawn tall: its cell is 24 x 64, standing on
// the floor under its wearer's position and reaching 56 pixels up, so that each design row is 4
// pixels high. Its head and shoulders (rows 0 to 5) lie where Tala is hit.
void DrawWalker(Design& d, const std::string& name, int f, const Colour& c) {
  const Colour dark = Shade(c, 0.45f), skin = Lighten(c);
  if (Has(name, {"defeated"})) {
    // Beaten, it sinks to its knees: its legs folded along the floor across the whole cell, its
    // body slumped over them, its head hanging forward with an eye shut.
    d.Fill(0, 13, 15, 15, dark);    // legs folded along the floor
    d.Fill(0, 12, 2, 12, dark);     // a heel
    d.Fill(3, 9, 10, 12, c);        // body, bent forward
    d.Fill(5, 7, 11, 8, c);
    d.Fill(3, 12, 10, 12, dark);    // belt
    d.Fill(13, 8, 13, 12, dark);    // an arm hanging to the floor
    d.Fill(8, 3, 13, 6, skin);      // head
    d.Fill(8, 3, 13, 3, dark);      // hair
    d.Fill(8, 4, 8, 5, dark);
    d.Fill(11, 5, 12, 5, kPupil);   // an eye shut
    return;
  }
  const bool jump = Has(name, {"_jump"});
  const int step = f % 2;
  d.Fill(5, 0, 10, 2, skin);  // head
  d.Fill(5, 0, 10, 0, dark);  // hair
  d.Put(5, 1, dark);
  d.Eye(8, 1);
  d.Fill(4, 3, 11, 9, c);     // body, from the shoulders to the hips
  d.Fill(4, 9, 11, 9, dark);  // belt
  if (jump) {
    d.Fill(2, 0, 3, 4, c);  // arms up
    d.Fill(12, 0, 13, 4, c);
    d.Fill(4, 10, 5, 13, dark);  // the back leg drawn up
    d.Fill(2, 13, 4, 13, dark);
    d.Fill(10, 10, 11, 15, dark);  // the front leg on the floor
    d.Fill(12, 15, 12, 15, dark);
    return;
  }
  // The arm swings and the legs stride from frame to frame; the feet stay on the floor.
  d.Fill(step == 0 ? 12 : 11, 4, step == 0 ? 12 : 11, 8, dark);
  const int back = step == 0 ? 5 : 4, front = step == 0 ? 9 : 10;
  d.Fill(back, 10, back + 1, 15, dark);
  d.Fill(front, 10, front + 1, 15, dark);
  d.Put(front + 2, 15, dark);  // toes ahead
}

void DrawCharacter(Design& d, const std::string& name, int layer, int layers, int f,
                   const Colour& c) {
  if (Has(name, {"puppy"})) {
    DrawPuppy(d, layer == 0 && layers > 1, f, c);
    return;
  }
  const int pose = f % 4;
  const int bob = pose % 2 == 1 ? -1 : 0;
  const bool jump = Has(name, {"_jump"});
  // The soap king wears his crown (layer 0) and holds his wand (layer 1) in front of his body
  // (layer 2; the last layer is drawn first), so that the scripts can show and hide them.
  const bool king = Has(name, {"soapking"}) && layers == 3;
  if (king && Has(name, {"defeated"})) {
    // Beaten, he lies on the floor, his crown and his wand dropped beside him.
    if (layer == 0) {
      d.Put(1, 13, c);
      d.Put(3, 13, c);
      d.Fill(1, 14, 4, 15, c);
    } else if (layer == 1) {
      d.Fill(6, 15, 13, 15, Shade(c, 0.5f));
      d.Fill(14, 14, 15, 15, c);
    } else {
      const Colour dark = Shade(c, 0.45f), skin = Lighten(c);
      d.Fill(3, 10, 9, 13, c);        // the body
      d.Fill(10, 9, 14, 13, skin);    // the head
      d.Fill(14, 9, 14, 13, dark);    // hair
      d.Fill(11, 11, 12, 11, kPupil);  // an eye shut
      d.Fill(0, 11, 2, 13, dark);     // feet
    }
    return;
  }
  if (king && layer == 0) {
    d.Put(5, 0, c);  // three points over a band on his head
    d.Put(7, 0, c);
    d.Put(10, 0, c);
    d.Fill(5, 1, 10, 1, c);
    d.Put(8, 1, Lighten(c));
    return;
  }
  if (king && layer == 1) {
    d.Fill(13, 4, 13, 11, Shade(c, 0.5f));
    d.Fill(12, 2, 14, 3, c);
    return;
  }
  // The soap walker's wearers (the walker actor, Tala) hide its first four layers: its last
  // layer is the whole walker.
  const bool walkerBody = Has(name, {"soapwalker"}) && layer == layers - 1;
  if (walkerBody) {
    DrawWalker(d, name, f, c);
    return;
  }
  if (layer > 0 && !king && !Has(name, {"seavillager"})) {  // the villager's layers are whole looks
    // A part held in front: a rod for Kanpa, a gun for the others.
    const Colour dark = Shade(c, 0.5f);
    if (Has(name, {"kanpa"})) {
      d.Fill(12, 2 + bob + pose % 2, 12, 12 + bob, dark);
      d.Put(12, 1 + bob + pose % 2, c);
    } else {
      d.Fill(10, 8 + bob, 14, 9 + bob, dark);
      d.Put(14, 7 + bob, c);
      d.Put(10 + pose % 3, 10 + bob, c);
    }
    return;
  }
  if (Has(name, {"_hurt"}) && f % 2 == 1) {
    // The hurt blink: only the outline stays.
    const Colour light = Lighten(c);
    d.Fill(5, 1, 10, 1, light);
    d.Fill(5, 12, 10, 12, light);
    d.Fill(5, 1, 5, 12, light);
    d.Fill(10, 1, 10, 12, light);
    d.Eye(8, 3);
    return;
  }
  const Colour dark = Shade(c, 0.45f), skin = Lighten(c);
  d.Fill(5, 1 + bob, 10, 5 + bob, skin);  // head
  d.Fill(5, 1 + bob, 10, 1 + bob, dark);  // hair or cap
  d.Put(5, 2 + bob, dark);
  d.Eye(8, 3 + bob);
  d.Fill(5, 6 + bob, 10, 10 + bob, c);  // body
  if (jump) {
    d.Fill(3, 4 + bob - f % 2, 4, 5 + bob, c);  // arms up
    d.Fill(11, 4 + bob - f % 2, 12, 5 + bob, c);
    d.Fill(3, 11 - f % 2, 5, 12 - f % 2, dark);  // feet apart, one raised
    d.Fill(10, 12, 12, 13, dark);
  } else {
    static constexpr int kFeet[4][2] = {{4, 9}, {5, 8}, {6, 7}, {5, 10}};
    // The arm swings on the front side, clear of the body's middle.
    const int arm = pose == 1 ? 9 : pose == 3 ? 11 : 10;
    d.Fill(arm, 7 + bob, arm, 9 + bob, dark);
    d.Fill(kFeet[pose][0], 11 + bob, kFeet[pose][0] + 2, 12, dark);
    d.Fill(kFeet[pose][1], 11 + bob, kFeet[pose][1] + 2, 12, dark);
  }
}

// A heart of five columns with its top-left at (x, y).
void Heart(Design& d, int x, int y, const Colour& c) {
  d.Fill(x, y, x + 1, y, c);
  d.Fill(x + 3, y, x + 4, y, c);
  d.Fill(x, y + 1, x + 4, y + 2, c);
  d.Fill(x + 1, y + 3, x + 3, y + 3, c);
  d.Put(x + 2, y + 4, c);
}

// A prop's design; `f` changes a detail (a glint, a blade, a light) so that an animation's frames
// differ from one another.
void DrawProp(Design& d, const std::string& name, int f, const Colour& c) {
  Prop prop = Prop::Pot;
  PropOf(name, &prop);
  const Colour dark = Shade(c, 0.45f), light = Lighten(c);
  const Colour outline = Shade(c, 0.25f);
  const bool on = Has(name, {"_on", "_open", "_light"});
  switch (prop) {
    case Prop::Door:  // a frame around a panel, with a knob
      if (Has(name, {"largedoor"})) {
        // A stone gateway whose two-leaved door rises frame by frame into the lintel.
        d.Fill(0, 0, 15, 15, outline);
        d.Fill(2, 2, 13, 15, kPupil);
        const int rise = Has(name, {"_opened"}) ? 14 : Has(name, {"_opening"}) ? f + 1 : 0;
        if (rise < 14) {
          d.Fill(2, 2, 13, 15 - rise, c);
          d.Fill(7, 2, 8, 15 - rise, dark);  // the seam between the leaves
          for (int y = 4; y <= 15 - rise; y += 4) {
            d.Put(4, y, light);  // studs
            d.Put(11, y, light);
          }
        }
        d.Fill(1, 0, 14, 1, light);  // the lintel
        break;
      }
      d.Fill(2, 0, 13, 15, outline);
      d.Fill(4, 2, 11, 15, c);
      d.Fill(5, 3, 10, 7, light);   // upper panel
      d.Fill(5, 9, 10, 14, dark);   // lower panel
      d.Fill(9, 8, 10, 9, f % 2 ? light : kWhite);  // knob
      break;
    case Prop::Sign:  // a board on a post; open and closed boards differ
      d.Fill(7, 9, 8, 15, outline);  // post
      d.Fill(1, 2, 14, 9, outline);
      d.Fill(2, 3, 13, 8, Has(name, {"_close"}) ? dark : c);
      d.Fill(4, 4 + f % 2, 11, 4 + f % 2, light);  // the board's writing
      d.Fill(4, 6 + f % 2, 9, 6 + f % 2, light);
      break;
    case Prop::Save: {  // a floppy disk: a shutter at the top, a label below
      d.Fill(2, 2, 13, 14, outline);
      d.Fill(3, 3, 12, 13, c);
      d.Fill(5, 3, 10, 6, light);  // metal shutter
      d.Fill(8, 4, 9, 5, outline);
      d.Fill(4, 8, 11, 13, kWhite);  // label
      d.Fill(5, 10, 10, 10, Has(name, {"_dark"}) ? dark : light);
      d.Put(4 + f % 8, 8, light);
      break;
    }
    case Prop::Refill:  // a box with a heart on its face
      d.Fill(2, 3, 13, 14, outline);
      d.Fill(3, 4, 12, 13, kWhite);
      d.Fill(3, 4, 12, 5, c);
      Heart(d, 5, 7 + f % 2, f % 2 ? Shade({224, 40, 56, 255}, 0.7f) : Colour{224, 40, 56, 255});
      break;
    case Prop::Chest:  // a box with a lid on the floor: shut, or raised over a dark inside
      if (Has(name, {"_open"})) {
        d.Fill(2, 1, 13, 6, outline);  // the lid stands open behind, on the box's back edge
        d.Fill(3, 2, 12, 5, c);
        d.Fill(2, 6, 13, 15, outline);
        d.Fill(3, 7, 12, 9, kPupil);  // the empty inside
        d.Fill(3, 10, 12, 14, c);
        d.Fill(3, 10, 12, 10, light);
      } else {
        d.Fill(2, 5, 13, 15, outline);
        d.Fill(3, 6, 12, 9, light);  // lid
        d.Fill(3, 11, 12, 14, c);    // box
        d.Fill(7, 9, 8, 12, Colour{232, 200, 64, 255});  // clasp
        d.Put(4 + 3 * (f % 3), 7, kWhite);                 // glint
      }
      break;
    case Prop::Teleporter:  // a pad on the floor; lit, it sends light up
      if (Has(name, {"_head"})) {
        d.Fill(2, 0, 13, 4, outline);
        d.Fill(3, 1, 12, 3, c);
        d.Fill(5, 5, 10, 5, light);
        d.Put(4 + f % 8, 2, kWhite);
        break;
      }
      d.Fill(1, 12, 14, 15, outline);
      d.Fill(2, 12, 13, 13, c);
      d.Fill(4, 11, 11, 11, light);
      if (on)
        for (int x = 4 + f % 2; x <= 11; x += 2) d.Fill(x, 2, x, 10, light);
      break;
    case Prop::Screen: {  // a monitor on a stand; a lit screen shows lines of text
      d.Fill(1, 1, 14, 11, outline);
      const bool lit = !Has(name, {"_off"});
      const Colour glass = lit ? Colour{64, 200, 120, 255} : Colour{24, 40, 48, 255};
      d.Fill(2, 2, 13, 10, glass);
      if (lit) {
        d.Fill(3, 3 + f % 3, 10, 3 + f % 3, kWhite);
        d.Fill(3, 6 + f % 3, 8, 6 + f % 3, Lighten(glass));
      }
      d.Fill(7, 12, 8, 13, outline);  // stand
      d.Fill(4, 14, 11, 15, c);
      break;
    }
    case Prop::Plate: {  // bricks or plates that fill the cell
      d.Fill(0, 0, 15, 15, outline);
      d.Fill(1, 1, 14, 14, c);
      d.Fill(1, 7, 14, 8, dark);  // the joints between the bricks
      d.Fill(7, 1, 7, 6, dark);
      d.Fill(3, 9, 3, 14, dark);
      d.Fill(11, 9, 11, 14, dark);
      d.Fill(1, 1, 14, 1, light);
      d.Fill(2 + 2 * (f % 6), 3, 3 + 2 * (f % 6), 3, light);  // a glint moving along
      break;
    }
    case Prop::Bars:  // upright bars between a top and a bottom rail; opening lifts them
      d.Fill(0, 0, 15, 1, outline);
      d.Fill(0, 14, 15, 15, outline);
      for (int x = 2; x < 16; x += 4) d.Fill(x, 2, x + 1, on ? 6 + 3 * (f % 2) : 13, c);
      d.Fill(1 + 4 * (f % 4), 0, 2 + 4 * (f % 4), 0, light);  // a glint along the rail
      break;
    case Prop::Fan: {  // a round housing with blades that turn frame by frame
      d.Disc(8.0f, 8.0f, 7.0f, outline);
      d.Disc(8.0f, 8.0f, 6.0f, dark);
      for (int blade = 0; blade < 4; ++blade) {
        const float angle = float(blade) * 1.5708f + float(f % 3) * 0.5236f;
        for (int k = 1; k <= 5; ++k) {
          const int x = int(std::lround(8.0f + std::cos(angle) * float(k)));
          const int y = int(std::lround(8.0f + std::sin(angle) * float(k)));
          d.Fill(x - 1, y - 1, x, y, light);
        }
      }
      d.Fill(7, 7, 8, 8, outline);  // hub
      break;
    }
    case Prop::Spike:  // a spike pointing down; a trap on the floor points up
      if (Has(name, {"deathtrap"})) {
        for (int s = 0; s < 4; ++s)
          for (int h = 0; h < 8; ++h) d.Fill(s * 4 + 1 - h / 4, 8 + h, s * 4 + 2 + h / 4, 8 + h, c);
        d.Fill(0, 15, 15, 15, outline);
      } else {
        d.Fill(3, 0, 12, 2, outline);
        for (int y = 3; y < 15; ++y) d.Fill(3 + (y - 3) / 3, y, 12 - (y - 3) / 3, y, c);
        d.Fill(6, 4, 6, 9, light);
      }
      break;
    case Prop::Rock:  // a rough lump of stone
      d.Disc(8.0f, 9.0f, 6.0f, outline);
      d.Disc(8.0f, 9.0f, 5.0f, c);
      d.Fill(5, 6, 6, 7, light);
      d.Fill(9, 11, 11, 12, dark);
      d.Put(10 + f % 2, 7, dark);
      break;
    case Prop::Drop:  // a falling drop; its source is a pipe whose drop grows
      if (Has(name, {"generator"})) {
        d.Fill(2, 0, 13, 3, outline);
        d.Fill(3, 0, 12, 2, dark);
        d.Disc(8.0f, 5.0f + float(f % 4), 1.0f + float(f % 4) * 0.6f, c);
      } else {
        d.Fill(7, 3, 8, 5, c);
        d.Fill(6, 6, 9, 7, c);
        d.Disc(8.0f, 10.0f, 3.5f, c);
        d.Put(7, 9, light);
      }
      break;
    case Prop::Water: {  // a blue band with a light wave along its top
      const Colour blue{40, 96, 208, 255};
      d.Fill(0, 4, 15, 15, blue);
      for (int x = 0; x < 16; ++x) d.Put(x, 3 + (x + f) % 4 / 2, Lighten(blue));
      break;
    }
    case Prop::Wave:  // a ring of light spreading out
      d.Disc(8.0f, 12.0f, 7.0f, light, 12);
      d.Disc(8.0f, 12.0f, 4.5f, Colour{0, 0, 0, 0}, 12);
      d.Fill(0, 13, 15, 14, c);
      break;
    case Prop::Light:  // a soft disc, brighter at its heart
      if (Has(name, {"torch"})) {
        // The torch's stand: a bowl on a pole with a foot (the fire burns over the bowl).
        d.Fill(4, 8, 11, 9, c);
        d.Fill(5, 7, 10, 7, light);
        d.Fill(7, 10, 8, 14, dark);
        d.Fill(5, 15, 10, 15, dark);
      } else if (Has(name, {"fireplace"})) {
        // The fire over the torch's bowl: a flame that flickers.
        d.Disc(8.0f, 5.0f + float(f % 2) * 0.5f, 3.5f, c, 7);
        d.Fill(7, 0, 8, 2, c);
        d.Disc(8.0f, 5.5f, 1.5f, Lighten(light), 7);
      } else {
        d.Disc(8.0f, 8.0f, 7.0f, Shade(c, 0.8f));
        d.Disc(8.0f, 8.0f, 5.0f, c);
        d.Disc(8.0f, 8.0f, 3.0f, light);
        if (Has(name, {"discoball"}))
          for (int k = 0; k < 4; ++k) d.Put(4 + (k * 3 + f) % 8, 5 + k * 2, kWhite);
      }
      break;
    case Prop::Lock:  // a padlock: a shackle over a body with a keyhole
      d.Fill(4, 2 - f % 2, 11, 3 - f % 2, outline);
      d.Fill(4, 2 - f % 2, 5, 7, outline);
      d.Fill(10, 2 - f % 2, 11, 7, outline);
      d.Fill(2, 7, 13, 14, outline);
      d.Fill(3, 8, 12, 13, c);
      d.Fill(7, 9, 8, 12, kPupil);
      break;
    case Prop::Card:  // a card (or a book) with a mark on it
      d.Fill(3, 1, 12, 14, outline);
      d.Fill(4, 2, 11, 13, kWhite);
      Heart(d, 5, 5 + f % 2 * 2, c);
      break;
    case Prop::Slippers:  // a pair of slippers
      d.Fill(1, 9 - f % 2, 7, 12 - f % 2, c);
      d.Fill(1, 8 - f % 2, 3, 8 - f % 2, dark);
      d.Fill(9, 10 + f % 2, 15, 13 + f % 2, c);
      d.Fill(9, 9 + f % 2, 11, 9 + f % 2, dark);
      break;
    case Prop::Table:  // a top on legs (a bed, a counter, a stand)
      d.Fill(0, 6, 15, 8, outline);
      d.Fill(1, 6, 14, 7, c);
      d.Fill(1, 9, 2, 15, dark);
      d.Fill(13, 9, 14, 15, dark);
      d.Fill(3 + 2 * (f % 6), 5, 4 + 2 * (f % 6), 5, light);  // a thing on the top
      break;
    case Prop::Note: {  // a banknote fluttering: a green note with a round seal, tilted by frame
      const int lift = f % 2;
      d.Fill(1, 4 + lift, 14, 11 - lift, outline);
      d.Fill(2, 5 + lift, 13, 10 - lift, Colour{120, 200, 120, 255});
      d.Fill(3, 6 + lift, 12, 6 + lift, Colour{60, 140, 70, 255});
      d.Fill(3, 9 - lift, 12, 9 - lift, Colour{60, 140, 70, 255});
      d.Disc(8.0f, 8.0f, 1.6f, Colour{40, 110, 50, 255});
      break;
    }
    case Prop::Pot:  // a pot or a tank with a rim; a plant pot shows its plant
      d.Fill(3, 8, 12, 15, outline);
      d.Fill(4, 9, 11, 14, c);
      d.Fill(2, 7, 13, 8, dark);
      if (Has(name, {"pottedplant"}) && !Has(name, {"_empty"})) {
        d.Fill(7, 1 + f % 2, 8, 6, Colour{48, 160, 64, 255});
        d.Fill(4, 3, 6, 4 + f % 2, Colour{48, 160, 64, 255});
        d.Fill(9, 2 + f % 2, 11, 3, Colour{48, 160, 64, 255});
        d.Fill(7, 1, 8, 2, light);
      }
      break;
  }
}

// The Tap's hand: an open white glove (paper), two blades (scissors) or a fist (rock), its
// top-left at (x, y), four columns wide and five rows high.
void TapHand(Design& d, const std::string& name, int x, int y, int f) {
  const Colour glove{240, 240, 232, 255}, rim{96, 96, 104, 255};
  if (Has(name, {"scissors"})) {
    const Colour blade{200, 216, 232, 255};
    for (int k = 0; k < 4; ++k) {  // a V opening upward, the blades apart on odd frames
      d.Put(x + k / 2 - f % 2, y + k, blade);
      d.Put(x + 3 - k / 2 + f % 2, y + k, blade);
    }
    d.Fill(x + 1, y + 4, x + 2, y + 4, rim);  // the pivot
  } else if (Has(name, {"rock"})) {
    d.Fill(x, y + 1, x + 3, y + 4, rim);
    d.Fill(x, y + 1, x + 2, y + 3, glove);
    d.Fill(x + 1, y + 1, x + 1, y + 2, rim);  // the knuckles' folds
  } else {  // paper
    for (int k = 0; k < 4; ++k) d.Fill(x + k, y + (k == 0 || k == 3 ? 1 : 0), x + k, y + 2, glove);
    d.Fill(x, y + 3, x + 3, y + 4, glove);
    d.Put(x + 1, y + 4, rim);
  }
}

// The Tap: a water tap with a handle on top, a body with eyes, a spout that drips and a base.
// Its last layer is the tap itself; with more layers the ones before it are the eye looks that
// the scripts show over its face: 0 dead fish eyes, 1 down, 2 right, 3 left. Its poses hold up
// the hand of their attack: raised above the spout, held out in front (to the side, a slap, a
// slash, a tornado), or under it (the drop and the slam). Beaten, it lies toppled, its handle
// off.
void DrawTap(Design& d, const std::string& name, int layer, int layers, int f, const Colour& c) {
  const Colour outline = Shade(c, 0.25f), light = Lighten(c);
  const bool down = Has(name, {"defeated"});
  if (layers > 1 && layer < layers - 1) {
    // The face where the body has its eyes: standing, row 7 at columns 5 and 9; toppled, row 11
    // at columns 3 and 8.
    const int row = down ? 11 : 7;
    const int eyes[2] = {down ? 3 : 5, down ? 8 : 9};
    d.Fill(eyes[0] - 1, row - 1, eyes[1] + 2, row + 1, c);
    for (int eye : eyes) {
      switch (layer) {
        case 0:  // dead fish eyes: crosses
          for (int k = 0; k < 3; ++k) {
            d.Put(eye - 1 + k, row - 1 + k, kPupil);
            d.Put(eye + 1 - k, row - 1 + k, kPupil);
          }
          break;
        case 1:  // down
          d.Fill(eye, row, eye + 1, row, kWhite);
          d.Fill(eye, row + 1, eye + 1, row + 1, kPupil);
          break;
        case 2:  // right
          d.Put(eye, row, kWhite);
          d.Put(eye + 1, row, kPupil);
          break;
        default:  // left
          d.Put(eye, row, kPupil);
          d.Put(eye + 1, row, kWhite);
          break;
      }
    }
    return;
  }
  if (down) {  // over its whole box, lying on the floor: whoever stands by it stands by the picture
    d.Fill(0, 8, 13, 15, outline);  // the body on its side
    d.Fill(1, 9, 12, 14, c);
    d.Fill(5, 1, 7, 8, outline);  // the spout points up
    d.Put(6, 0 + f % 2, Colour{96, 176, 255, 255});
    d.Fill(14, 9, 15, 15, outline);  // the base, turned away
    d.Fill(2, 15, 9, 15, light);     // the handle's bar lies beside it
    d.Fill(3, 11, 4, 11, kPupil);    // eyes shut
    d.Fill(8, 11, 9, 11, kPupil);
    return;
  }
  const bool hand = Has(name, {"paper", "scissors", "rock"});
  const auto endsWith = [&name](const char* tail) {
    const std::string t = tail;
    return name.size() > t.size() && name.compare(name.size() - t.size(), t.size(), t) == 0;
  };
  const bool front = Has(name, {"side", "slap", "tornado", "slash"}) || endsWith("_r");
  const bool under = endsWith("_d");
  d.Fill(4, 0, 11, 1, light);  // the handle's bar
  d.Fill(7, 1, 8, 4, outline);  // its stem
  d.Fill(3, 4, 12, 12, outline);
  d.Fill(4, 5, 11, 11, c);
  d.Fill(12, 7, 15, 9, outline);  // spout
  d.Fill(13, 10, 14, 10, Colour{96, 176, 255, 255});  // a drop
  d.Eye(5, 7);
  d.Eye(9, 7);
  d.Fill(5, 13, 10, 15, outline);  // the base it stands on
  if (!hand) return;
  if (under) {
    TapHand(d, name, 6, 11, f);
  } else if (front) {
    TapHand(d, name, 12, Has(name, {"slap", "slash"}) ? 1 : 10, f);
  } else {
    TapHand(d, name, 12, 1, f);
  }
}

// A boss's design on the 16 x 16 grid, stretched to its cell (the cell has the hit box's size).
// The animation's words choose a pose: open or closed, hurt, defeated, the frame's place.
void DrawBoss(Design& d, const std::string& name, int layer, int layers, int f,
              const Colour& c) {
  Boss boss = Boss::RedDemon;
  BossOf(name, &boss);
  const Colour dark = Shade(c, 0.45f), light = Lighten(c), outline = Shade(c, 0.25f);
  const int odd = f % 2;
  switch (boss) {
    case Boss::RedDemon: {  // horns, bat wings that beat, a broad body, glaring eyes, claws
      const int wing = f % 3;
      d.Fill(0, 3 + wing, 2, 8 + wing, dark);  // wings behind the body
      d.Fill(13, 3 + wing, 15, 8 + wing, dark);
      d.Fill(3, 1, 4, 3, light);  // horns
      d.Fill(11, 1, 12, 3, light);
      d.Fill(3, 3, 12, 13, outline);
      d.Fill(4, 4, 11, 12, c);
      d.Fill(5, 9, 10, 11, light);  // belly
      d.Fill(7, 5, 8, 5, kWhite);   // eyes
      d.Fill(10, 5, 11, 5, kWhite);
      d.Put(8, 5, kPupil);
      d.Put(11, 5, kPupil);
      d.Fill(8, 7, 11, 7, outline);  // mouth
      d.Fill(4, 14, 6, 15, outline);  // feet
      d.Fill(9, 14, 11, 15, outline);
      d.Fill(12, 8 + odd, 14, 9 + odd, light);  // claw raised or lowered
      break;
    }
    case Boss::Arowana: {  // a long fish: tail, back fin, scales, a big eye and whiskers
      const bool down = Has(name, {"fallen", "playdead"});
      d.Fill(0, 4 + odd * 2, 2, 11 - (1 - odd) * 2, dark);  // the tail swings
      d.Fill(3, 5, 13, 11, outline);
      d.Fill(3, 6, 13, 10, c);
      d.Fill(5, 3, 10, 4, dark);  // back fin
      d.Fill(4, 9, 12, 10, light);  // belly
      for (int x = 5; x <= 11; x += 2) d.Put(x, 7 + (x / 2) % 2, light);  // scales
      if (down) {
        d.Fill(12, 7, 13, 7, kPupil);  // a dizzy, shut eye
      } else {
        d.Eye(12, 7);
      }
      d.Fill(14, 8, 15, 9, outline);  // whiskers
      break;
    }
    case Boss::Puu: {  // a round soap blob with a wide mouth, shut while it floats
      const bool open = Has(name, {"openmouth", "caught"});
      const bool down = Has(name, {"defeated"});
      d.Disc(8.0f, 8.5f, 7.5f, outline);
      d.Disc(8.0f, 8.5f, 6.5f, c);
      d.Disc(6.0f, 5.0f, 2.0f, light);  // a gleam
      d.Eye(8, 6 - odd);
      d.Eye(11, 6 - odd);
      if (down) d.Fill(4, 3 + odd, 4, 5 + odd, Colour{160, 208, 255, 255});  // a drop of sweat
      if (open) {
        d.Fill(7, 9, 13, 12, kPupil);
        d.Fill(8, 12, 12, 12, Colour{224, 80, 96, 255});
      } else {
        d.Fill(8, 10, 12, 10, outline);
      }
      break;
    }
    case Boss::Honeycomb: {  // hung from the ceiling by a waxen stalk: rows of wax cells at
                             // its foot, open ones showing the bees' dark holes
      const bool open = Has(name, {"open"});
      const bool down = Has(name, {"destroy"});
      d.Fill(4, 0, 11, 1, outline);  // where it grips the ceiling
      d.Fill(6, 2, 9, 9, outline);
      d.Fill(7, 2, 8, 9, down ? dark : c);
      d.Fill(0, 10, 15, 15, outline);
      for (int row = 0; row < 2; ++row)
        for (int col = 0; col < 4; ++col) {
          const int x = col * 4 + (row % 2) * 2, y = 10 + row * 3;
          d.Fill(x, y + 1, x + 2, y + 2, down ? dark : c);
          if (open && (row + col + f) % 2 == 0) d.Put(x + 1, y + 2, kPupil);
          else d.Put(x + 1, y + 1, light);
        }
      break;
    }
    case Boss::DemonFlower: {  // a stem with leaves under a bloom; open, the petals spread wide
      const bool open = Has(name, {"open", "hurt"});
      const bool down = Has(name, {"destroy"});
      const Colour green{48, 150, 64, 255};
      d.Fill(7, 8, 8, 15, Shade(green, 0.7f));  // stem
      d.Fill(3, 11 + odd, 6, 12 + odd, green);  // leaves
      d.Fill(9, 12 - odd, 12, 13 - odd, green);
      if (down) {  // a withered bud, still on its stalk where the bloom was, its tip drooping
        d.Fill(5, 1, 10, 7, dark);
        d.Fill(3, 6, 5, 8, dark);
        break;
      }
      if (open) {
        d.Disc(8.0f, 5.0f, 5.5f, outline);
        d.Disc(8.0f, 5.0f, 4.5f, c);
        d.Disc(8.0f, 5.0f, 2.0f, Colour{240, 208, 64, 255});  // the heart that spits seeds
        d.Fill(7, 4, 8, 5, kPupil);
      } else {
        d.Fill(5, 1, 10, 8, outline);  // a closed bud
        d.Fill(6, 2, 9, 7, c);
        d.Fill(7, 2, 7, 6, light);
      }
      break;
    }
    case Boss::Malco: {  // a robot: a screen face on a box body, an antenna, treads
      d.Fill(7, 0, 7, 2, outline);
      d.Put(7, 0, Colour{240, 64, 64, 255});
      d.Fill(3, 3, 12, 12, outline);
      d.Fill(4, 4, 11, 11, c);
      d.Fill(6, 5, 11, 8, Colour{40, 60, 80, 255});  // screen
      d.Fill(8 + odd, 6, 9 + odd, 6, Colour{96, 240, 160, 255});
      d.Fill(2, 13, 13, 15, outline);  // treads
      for (int x = 3 + odd; x < 13; x += 2) d.Put(x, 14, light);
      break;
    }
    case Boss::Tap:
      DrawTap(d, name, layer, layers, f, c);
      break;
    case Boss::MonsterXEye: {  // a big eye in its socket: shut (a closed lid), half open, open
      const bool flash = Has(name, {"eyeflash"});
      d.Disc(8.0f, 8.0f, 7.5f, outline);
      d.Disc(8.0f, 8.0f, 6.5f, dark);
      const int frame = flash ? 2 + f : f;
      if (frame == 0) {
        // Shut: the lid covers the eye; a seam with lashes across its middle.
        d.Disc(8.0f, 8.0f, 6.0f, c);
        d.Fill(2, 8, 13, 8, kPupil);
        for (int x = 3; x <= 12; x += 3) d.Put(x, 9, kPupil);
        break;
      }
      const bool half = frame == 1;
      d.Disc(8.0f, 8.0f, 6.0f, kWhite);
      if (half) d.Fill(1, 1, 14, 6, c);  // the lid half down
      // Frames 6 and 7 charge the laser (a red iris); the open frames look about.
      const Colour iris = frame >= 6 ? Colour{240, 64, 48, 255} : Colour{64, 96, 200, 255};
      const float look = 7.0f + float(frame % 3);
      d.Disc(look, half ? 9.5f : 8.0f, 3.0f, iris);
      d.Disc(look, half ? 9.5f : 8.0f, 1.5f, flash ? kWhite : kPupil);
      break;
    }
  }
}

// An item's or a mission's icon. The sample game's own items are drawn as what they are: the
// life capsule a red and white capsule with a red cross, the map a folded sheet with a route
// and a cross; the other icons a light gem with a dark rim. Each has a glint that moves with the frame.
void DrawIcon(Design& d, const std::string& name, int f, const Colour& c) {
  const Colour light = Lighten(c);
  if (name == "item_lifecapsule" || name == "ls_lifecapsule") {
    // A capsule lying across the cell: rounded ends, a red half and a white half with a red
    // cross.
    const Colour red{224, 40, 56, 255};
    d.Disc(4.5f, 8.0f, 4.5f, kPupil);
    d.Disc(11.5f, 8.0f, 4.5f, kPupil);
    d.Fill(4, 4, 11, 11, kPupil);
    d.Disc(4.5f, 8.0f, 3.5f, red);
    d.Fill(4, 5, 7, 10, red);
    d.Disc(11.5f, 8.0f, 3.5f, kWhite);
    d.Fill(8, 5, 11, 10, kWhite);
    d.Fill(10, 6, 10, 9, red);
    d.Fill(9, 7, 12, 8, red);
    d.Fill(2 + f % 3, 6, 3 + f % 3, 6, Lighten(red));
    return;
  }
  if (name == "item_mapsystem") {
    const Colour paper{232, 216, 168, 255}, fold{184, 160, 112, 255};
    d.Fill(1, 2, 14, 13, Shade(fold, 0.5f));  // a sheet folded in three
    d.Fill(2, 3, 13, 12, paper);
    d.Fill(6, 3, 6, 12, fold);
    d.Fill(10, 3, 10, 12, fold);
    for (int x = 3; x <= 10; ++x) d.Put(x, 10 - (x - 3) / 2 - (x % 2), Colour{64, 112, 200, 255});
    d.Put(11, 5, Colour{208, 40, 40, 255});  // the cross where it leads
    d.Put(12, 4, Colour{208, 40, 40, 255});
    d.Put(12, 6, Colour{208, 40, 40, 255});
    d.Put(10, 4, Colour{208, 40, 40, 255});
    d.Put(10, 6, Colour{208, 40, 40, 255});
    d.Put(3 + f % 8, 3, kWhite);
    return;
  }
  d.Fill(3, 3, 12, 12, kPupil);
  d.Fill(4, 4, 11, 11, light);
  d.Fill(4, 9, 11, 11, c);
  d.Fill(5 + f % 4, 5, 6 + f % 4, 6, kWhite);
}

void DrawFigure(Design& d, Kind kind, const std::string& name, int layer, int layers, int f,
                const Colour& c) {
  const Colour dark = Shade(c, 0.45f), light = Lighten(c);
  const int odd = f % 2;
  switch (kind) {
    case Kind::Character:
      DrawCharacter(d, name, layer, layers, f, c);
      break;
    case Kind::Hopper:  // a dome on two legs that bend and stretch
      d.Disc(8.0f, 11.0f - float(odd), 6.0f, c, 11 - odd);
      d.Fill(3, 12 - odd, 4, 12 + odd, dark);
      d.Fill(11, 12 - odd, 12, 12 + odd, dark);
      d.Eye(7, 7 - odd);
      d.Eye(10, 7 - odd);
      break;
    case Kind::Flier:  // a round body between wings that beat
      d.Disc(8.0f, 8.0f, 4.0f, c);
      d.Fill(1, odd ? 9 : 4, 3, odd ? 11 : 6, dark);
      d.Fill(12, odd ? 9 : 4, 14, odd ? 11 : 6, dark);
      d.Fill(4, odd ? 8 : 6, 4, odd ? 9 : 7, dark);
      d.Fill(11, odd ? 8 : 6, 11, odd ? 9 : 7, dark);
      d.Eye(7, 7);
      d.Eye(9, 7);
      break;
    case Kind::Swimmer:  // a body with a tail that swings
      d.Fill(5, 5, 12, 10, c);
      d.Fill(4, 6, 13, 9, c);
      d.Fill(1, odd ? 7 : 4, 3, odd ? 11 : 8, dark);
      d.Fill(6, 10, 10, 10, light);
      d.Eye(10, 6);
      break;
    case Kind::Skull:  // a pale head with dark eye holes and a jaw that opens
      d.Disc(8.0f, 7.0f, 5.5f, light);
      d.Fill(5, 6, 6, 7, kPupil);
      d.Fill(9, 6, 10, 7, kPupil);
      d.Put(10, 6, kWhite);
      d.Put(13, 9, dark);
      d.Fill(5, 12 + odd, 11, 13 + odd, light);
      break;
    case Kind::Block:  // a heavy block with an eye slit and a fist that rises and falls
      d.Fill(2, 3, 12, 13, dark);
      d.Fill(3, 4, 11, 12, c);
      d.Fill(7, 6, 10, 6, kWhite);
      d.Put(10, 6, kPupil);
      d.Fill(13, 6 + 2 * (f % 3), 14, 8 + 2 * (f % 3), dark);
      break;
    case Kind::Crawler:  // a long low body on many legs
      d.Fill(2, 7, 13, 11, c);
      d.Fill(3, 6, 12, 6, light);
      for (int leg = 0; leg < 4; ++leg) d.Fill(3 + leg * 3 + odd, 12, 3 + leg * 3 + odd, 13, dark);
      d.Eye(11, 8);
      break;
    case Kind::Shot: {  // a diamond pointing ahead with a tail that flickers
      const int r = 2 + f % 3;
      for (int y = -r; y <= r; ++y)
        for (int x = -r; x <= r; ++x)
          if (std::abs(x) + std::abs(y) <= r) d.Put(8 + x, 8 + y, c);
      d.Put(8, 8, kWhite);
      d.Put(9, 8, kWhite);
      d.Fill(2 + odd, 8, 8 - r - 1, 8, light);
      break;
    }
    case Kind::Icon:
      DrawIcon(d, name, f, c);
      break;
    case Kind::Prop:
      DrawProp(d, name, f, c);
      break;
    case Kind::Boss:
      DrawBoss(d, name, layer, layers, f, c);
      break;
    case Kind::Spark: {  // a cross that grows and shrinks with the frame
      const int r = 2 + f % 4;
      d.Fill(8 - r, 7, 7 + r, 8, c);
      d.Fill(7, 8 - r, 8, 7 + r, c);
      d.Fill(7, 7, 8, 8, light);
      break;
    }
  }
}

// Writes the design into the cell: every design pixel covers its share of the cell.
void Stamp(image::DecodedImage& p, const Cell& cell, const Design& d, bool mirror) {
  const int w = cell.right - cell.left, h = cell.bottom - cell.top;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const int px = cell.left + x, py = cell.top + y;
      if (px < 0 || py < 0 || px >= p.width || py >= p.height) continue;
      int dx = x * 16 / w;
      if (mirror) dx = 15 - dx;
      const Colour& c = d.px[size_t((y * 16 / h) * 16 + dx)];
      std::copy(c.begin(), c.end(), &p.pixels[(size_t(py) * p.width + px) * 4]);
    }
}

// Copies `from` into `to` mirrored left to right (same sizes only); a cell that both facings
// share comes out symmetric, its right half mirrored onto its left.
void MirrorCell(image::DecodedImage& p, const Cell& from, const Cell& to) {
  const int w = from.right - from.left, h = from.bottom - from.top;
  if (w != to.right - to.left || h != to.bottom - to.top) return;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const int sx = from.left + w - 1 - x, sy = from.top + y;
      const int tx = to.left + x, ty = to.top + y;
      if (sx < 0 || sy < 0 || sx >= p.width || sy >= p.height) continue;
      if (tx < 0 || ty < 0 || tx >= p.width || ty >= p.height) continue;
      std::copy_n(&p.pixels[(size_t(sy) * p.width + sx) * 4], 4,
                  &p.pixels[(size_t(ty) * p.width + tx) * 4]);
    }
}

bool SameShape(const Animation& a, const Animation& b) {
  if (a.layers.size() != b.layers.size()) return false;
  for (size_t i = 0; i < a.layers.size(); ++i)
    if (a.layers[i].size() != b.layers[i].size()) return false;
  return true;
}

}  // namespace

bool DrawFigures(const std::string& sheetPath, image::DecodedImage& picture, std::string* error) {
  std::map<int, Cell> cells;
  std::vector<Animation> animations;
  if (!ReadSheet(sheetPath, &cells, &animations, error)) return false;
  std::map<std::string, const Animation*> byName;
  for (const Animation& a : animations) byName.emplace(a.name, &a);
  // Every colour is read before any cell is redrawn: cells may be shared between animations.
  const image::DecodedImage before = picture;
  auto centre = [&before](const Cell& c) {
    Colour colour{};
    const int x = (c.left + c.right) / 2, y = (c.top + c.bottom) / 2;
    if (x < 0 || y < 0 || x >= before.width || y >= before.height) return colour;
    std::copy_n(&before.pixels[(size_t(y) * before.width + x) * 4], 4, colour.begin());
    return colour;
  };
  // One colour per family and layer (the first animation's first cell), so that a figure keeps
  // its colour from pose to pose; playable characters take their own colours.
  std::map<std::string, Colour> familyColours;
  for (const Animation& a : animations) {
    for (size_t layer = 0; layer < a.layers.size(); ++layer) {
      if (a.layers[layer].empty()) continue;
      familyColours.emplace(Family(a.name) + "#" + std::to_string(layer),
                            centre(cells[a.layers[layer][0]]));
    }
  }
  std::vector<std::pair<const Animation*, const Animation*>> mirrored;  // (left, right)
  for (const Animation& a : animations) {
    if (FacesLeft(a.name)) {
      auto right = byName.find(RightName(a.name));
      if (right != byName.end() && SameShape(a, *right->second)) {
        mirrored.emplace_back(&a, right->second);
        continue;
      }
    }
    const Kind kind = KindOf(a.name);
    for (size_t layer = 0; layer < a.layers.size(); ++layer) {
      for (size_t f = 0; f < a.layers[layer].size(); ++f) {
        const Cell& cell = cells[a.layers[layer][f]];
        if (centre(cell)[3] == 0) continue;
        Colour c = familyColours[Family(a.name) + "#" + std::to_string(layer)];
        if (kind == Kind::Character) c = CharacterColour(a.name, c);
        c[3] = 255;
        Design d;
        DrawFigure(d, kind, a.name, int(layer), int(a.layers.size()), int(f), c);
        Stamp(picture, cell, d, FacesLeft(a.name));
      }
    }
  }
  for (const auto& [left, right] : mirrored) {
    for (size_t layer = 0; layer < left->layers.size(); ++layer)
      for (size_t f = 0; f < left->layers[layer].size(); ++f) {
        const int from = right->layers[layer][f], to = left->layers[layer][f];
        // A boss's cell that both facings share stays as drawn: the Tap's eye looks look left
        // and right of their own.
        if (from == to && KindOf(left->name) == Kind::Boss) continue;
        MirrorCell(picture, cells[from], cells[to]);
      }
  }
  return true;
}

}  // namespace webpgen
