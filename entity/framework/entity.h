// Entity: the base class of every object that lives in a map (characters, enemies, bosses,
// projectiles, effects, pick-ups, level objects, the game's HUD entities).
//
// The class is compiled into the game program and into every entity plug-in with the same member
// layout and virtual-slot order: plug-ins make entities, the host steps, draws, copies and destroys
// them. The two builds differ only in the game build's bodies of SetAction, LoadState, SaveState,
// ClampToMap and AddCarrierVelocity, and the copy constructor exists in the game build only.
//
// Ownership: an entity is always owned through shared pointers (the host's lists). Every pointer
// to another entity kept here is a weak pointer; the hit memory keeps plain addresses that are
// only compared, never followed. The service table, map layer, entity layer and tile links belong
// to the host and outlive the entity. Operations that make a shared pointer to the entity itself
// (CollideWithMap, CollectTouching, GetPathDirection) require an owner: without one they throw
// std::bad_weak_ptr, a programming error.
//
// Units: map pixels, pixels per step (1/60 s), y grows downward. Thread: game thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "entity/framework/animation_name.h"
#include "entity/framework/color_vertex.h"
#include "entity/framework/entity_alive.h"
#include "entity/framework/entity_collision.h"
#include "entity/framework/entity_load.h"
#include "entity/framework/hit_memory.h"

struct EngineServiceTable;
struct MapLayer;
class EntityLayer;

enum EntityGroup : int {
  kGroupObject = 0,
  kGroupPlayer = 1,
  kGroupEnemy = 2,
  kGroupEffect = 3,
};

// Number of analog values an entity carries: one per action of the input word, in bit order.
inline constexpr int kAnalogInputCount = 20;

class Entity : public std::enable_shared_from_this<Entity> {
 public:
  Entity();
  explicit Entity(int group);
  // Game build only: keeps plain snapshots. Copies every member, the quadtree rectangle and the
  // self reference included; the copy cannot make a shared pointer to itself until it is owned.
  Entity(const Entity& other);
  Entity& operator=(const Entity&) = delete;

  // The virtual operations, in their slot order.
  virtual ~Entity();
  // The host calls it when the entity enters a layer: spawned := 1, weak self kept, draw and
  // previous position := position. Overrides end by calling it.
  virtual void OnAdded(std::weak_ptr<Entity> self);
  virtual void Update();
  virtual void Command(const std::wstring& name, int value);   // base: direction := value
  virtual void SetAction(int action, int direction);           // base: direction := direction
  virtual void Interpolate(float t);                           // draw := prev + (pos - prev) * t
  virtual void CollideWithMap();
  virtual void ClearContacts();
  virtual void RemoveCarrierVelocity();
  virtual void AddCarrierVelocity();
  virtual void LoadState();   // "x", "y", "lr" under eid
  virtual void SaveState();
  virtual bool Overlaps(std::weak_ptr<Entity> other);
  virtual bool IsCrushed();
  virtual bool GetPathDirection(float targetX, float targetY, float& dx, float& dy);
  virtual int GetTileAttribute(int column, int row);
  virtual float GetAimAngle();
  virtual void ApplySlope();
  virtual void GetPosition(float& outX, float& outY);
  virtual void RefreshHud();
  virtual void ClampToMap();
  virtual bool IsOutsideMap(int margin);
  virtual void GetSaveSlotPicture(std::wstring& outSheet, std::wstring& outAnimation,
                                  int& outFrame, std::set<int>& outHiddenLayers);
  virtual void ApplyCurrent();
  virtual void Remove();  // alive := 0; owners also remove their children
  virtual void CopyFrom(const std::shared_ptr<Entity>& other);
  virtual void GetCarryOffset(float& dx, float& dy);
  virtual bool TakeDamage(std::weak_ptr<Entity> attacker, int damage, float angle, bool flag,
                          int a, float b, float c, int& dealt);
  virtual void GetAttack(std::weak_ptr<Entity> victim, int& damage, float& angle, bool& flag,
                         int& a, float& b, float& c);
  virtual void OnHit(std::weak_ptr<Entity> victim);
  virtual void OnHitAt(std::weak_ptr<Entity> victim, float hitX, float hitY, int dealt);
  virtual void RememberHit(Entity* victim);
  virtual std::shared_ptr<Entity> TryCatch(std::weak_ptr<Entity> catcher);
  virtual void OnReleased(std::weak_ptr<Entity> catcher);
  virtual void CollectTouching(EntityLayer* layer);
  virtual void AddTouching(std::weak_ptr<Entity> other);
  virtual bool IsCollectableBy(std::weak_ptr<Entity> toucher);
  virtual void OnCollect(std::weak_ptr<Entity> item);
  virtual void ReloadLanguage();
  // Geometry: each writes from `start` (growing the vector to exactly start + count when it is
  // shorter, new vertices zero) and returns the count written. Positions relative to the draw
  // position; colours 32-bit with alpha in the top byte.
  virtual int AddLine(std::vector<ColorVertex>& v, size_t start, float x1, float y1,
                      uint32_t color1, float x2, float y2, uint32_t color2);
  virtual int AddRectOutline(std::vector<ColorVertex>& v, size_t start, float left, float top,
                             float right, float bottom, uint32_t topLeft, uint32_t topRight,
                             uint32_t bottomLeft, uint32_t bottomRight);
  virtual int AddArc(std::vector<ColorVertex>& v, size_t start, float radius, float startDegree,
                     float endDegree, uint32_t color1, uint32_t color2);
  virtual int AddRect(std::vector<ColorVertex>& v, size_t start, float left, float top,
                      float right, float bottom, uint32_t topLeft, uint32_t topRight,
                      uint32_t bottomLeft, uint32_t bottomRight);
  virtual int AddThickLine(std::vector<ColorVertex>& v, size_t start, float x1, float y1,
                           uint32_t color1, float x2, float y2, uint32_t color2, float width);
  virtual int AddRing(std::vector<ColorVertex>& v, size_t start, float radius, float fadeWidth,
                      uint32_t color);
  virtual int AddGlowRect(std::vector<ColorVertex>& v, size_t start, float left, float top,
                          float right, float bottom, float border, uint32_t topLeft,
                          uint32_t topRight, uint32_t bottomLeft, uint32_t bottomRight);

  // Members. Their order in memory is this program's own (the game and every plug-in are built
  // together): the fields that the per-step passes read of every entity come first, so that a
  // step touches a few lines of an entity rather than one line per field.
  //
  // Read by the list step of every entity: the checks, the base movement, the quadtree's
  // leave and re-enter (the collision record starts with the hit box and the tile links).
  EngineServiceTable* services = nullptr;  // the host's table; never owned
  float x = 0.0f, y = 0.0f;                // position: the hit box is measured from it
  float prevX = 0.0f, prevY = 0.0f;        // position at the start of the step
  float vx = 0.0f, vy = 0.0f;              // pixels per step
  int group = kGroupObject;      // EntityGroup
  EntityAliveFlag alive{1};      // a byte: 0 = dropped by its layer at the end of the step
  uint8_t hidden = 0;            // neither stepped nor drawn
  uint8_t firstStepPending = 1;  // the host runs ClearContacts + CollideWithMap before step 1
  uint8_t touchTest = 0;         // the host runs the touch (collecting) pass for it
  int life = 0;
  int hazardImmunityTimer = 0;   // counted down by Update; while positive hazards do not hurt
  int catchImmunityTimer = 0;    // counted down by Update; catchers do not catch meanwhile
  int hurtTimer = 0;             // counted down by Update; subclasses shake the sprite with it
  // Host bookkeeping: which layer's quadtree holds this entity and under which handle (see
  // QuadtreeMembers). Kept in the entity so that leaving the tree reads a line the step has
  // fetched anyway. Never copied: a copy is in no tree.
  struct QuadMembership {
    uint64_t set = 0;       // the member set's serial; 0 in none
    int32_t handle = -1;
    QuadMembership() = default;
    QuadMembership(const QuadMembership&) {}
    QuadMembership& operator=(const QuadMembership&) { return *this; }
  };
  mutable QuadMembership quadMembership;
  EntityLayer* entityLayer = nullptr;  // host's entity layer
  float quadLeft = 0.0f, quadTop = 0.0f, quadRight = 0.0f, quadBottom = 0.0f;  // host quadtree box
  EntityCollision collision;
  // Read by the hit exchange of the attacker and its victims.
  std::weak_ptr<Entity> weakSelf;    // set by OnAdded
  // The entity's identity in the hit memories of others: never the same as another entity's of
  // the process, also one made after this one is gone. Construction gives one from the count of
  // the module that made the entity; the host gives it one from the world's count when it first
  // enters a layer's quadtree (every victim of the hit exchange comes from there), so that in
  // the world identities follow the order in which entities entered it, the same in every run,
  // and never meet one of a module's count (`kWorldIdentity` is set in the world's). Never
  // copied: a copy is another entity.
  struct Identity {
    static constexpr uint64_t kWorldIdentity = uint64_t(1) << 63;
    uint64_t serial;
    Identity();
    Identity(const Identity&) : Identity() {}
    Identity& operator=(const Identity&) { return *this; }
  };
  Identity identity;
  std::weak_ptr<Entity> owner;   // who fired or spawned this one (decides its side)
  uint8_t attackArmed = 1;
  uint8_t hazardAttack = 0;      // the contact attack also hits its own side
  uint8_t hazardProof = 0;       // not hurt by hazard tiles
  uint8_t uncatchable = 0;
  int hitCount = 0;
  int maxHits = 0;               // 0 = no limit
  int hitMemoryFrames = -1;      // how long a victim stays remembered; -1 = for good
  int attackRearmFrames = -1;    // group 2: period after which a used attack re-arms; -1 never
  int attackRearmCountdown = -1; // steps left of the current period; -1 = not started
  HitMemory hitMemory;           // victims and the steps before each may be hit again
  // Read by the animation check and by drawing.
  float drawX = 0.0f, drawY = 0.0f;        // interpolated position used for drawing
  std::wstring sheet;            // sprite sheet (.pid) name; empty = not drawn
  AnimationName animation;       // animation of that sheet (a std::wstring)
  int frame = 0;                 // current frame (advanced by the host)
  float animationTimer = 0.0f;       // time accumulated in the current frame
  float animationSpeed = 1.0f;   // added to the frame timer each step; 0 freezes
  std::set<int> hiddenLayers;    // animation layers not drawn
  uint8_t drawBefore = 0;        // drawn in the first of the two passes
  uint8_t drawLast = 0;          // deferred to the end of its pass
  uint8_t drawLevel = 0;         // 0 with its map layer, 1 over the whole stage
  uint32_t tintColor = 0xFFFFFFFFu;
  // The rest.
  int direction = 0;                       // facing: 0 left, any other value right ("lr")
  int lookDirection = 0;                   // vertical facing: -1 up, 0 level, 1 down
  uint8_t spawned = 0;                     // set by OnAdded
  uint8_t isProjectile = 0;  // guarding characters judge this attacker by its velocity
  uint8_t ignoresGuard = 0;  // guarding characters do not block this attacker
  // The layer step removes an entity that ends its update more than one screen (640 x 360 px)
  // outside the map or at a position that is not finite. Set by the kinds that may be that far
  // and still belong to the game (a finite position only): a mechanism that only script
  // commands move, a marker or light that its owner places every frame, a particle that flies in
  // to the map from beyond it.
  uint8_t staysOutsideMap = 0;
  // A cut-scene actor (set by its class). Scripts stage actors anywhere, beside or above the map,
  // and bring them in later: the layer step removes one only at a position that is not finite,
  // and beside or below the map, where no tile can ever hold it, it does not sink.
  uint8_t sceneActor = 0;
  // Set by the host on an entity it makes from a placement record (the map's placements, "SNP",
  // "CNP"): an event name it carries is one scripts address it by, and the layer step treats it
  // as it treats a cut-scene actor (effects excepted).
  uint8_t hostPlaced = 0;
  EntityLoad load;               // the placement record
  uint32_t inputBits = 0;        // actions pressed this step
  uint32_t heldBits = 0;         // actions that must be released before they count again
  uint8_t aiEnabled = 0;         // driven by an AI partner instead of a player ("enableAI")
  std::weak_ptr<Entity> aiController;  // the AI partner entity driving this character
  std::wstring aiTypeKey;              // type key of this character's AI partner
  float analogInput[kAnalogInputCount] = {};  // one value per input-word action, in bit order
  int groundGraceLeft = 0;       // steps a falling entity still counts as standing
  int groundGraceFrames = 3;     // refill value of groundGraceLeft while standing
  uint8_t checkActive = 0;       // set while a character performs its check action
  uint8_t cancelCheck = 0;       // set by the host on a map change; characters clear it
  uint8_t jumpBlocked = 0;       // jump ignored until the jump key is released
  int maxLife = 0;
  int exp = 0;                   // value handed out or held
  int meter = 0;
  int maxMeter = 0;
  float catchDifficulty = 0.0f;  // read by catching attacks from their target
  std::vector<std::weak_ptr<Entity>> touching;  // filled by CollectTouching
  MapLayer* mapLayer = nullptr;      // host's map layer
  std::vector<ColorVertex> lineVertices;
  std::vector<ColorVertex> triangleVertices;
  uint8_t customShader = 0;
  std::wstring pixelShader;
  std::wstring vertexShader;
  std::vector<float> shaderConstants;
  uint8_t isLight = 0;               // drawn by the light pass only
  MapLayer* lightLayer = nullptr;    // written by stage drawing for lights
  std::wstring globalId;
  // An AI controller that places its character itself: the character skips its own movement
  // step while its controller has this set.
  uint8_t followPosition = 0;
};
