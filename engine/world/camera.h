// The camera of one running game: which part of the map the window shows.
//
// Once per world step (Update) the camera eases toward its goal by 1/divisor of the remaining
// distance: the followed entity, or the midpoint of both players while a second human player is
// present, with look-ahead offsets in the facing and looking directions; it keeps inside the map
// (centring a map smaller than the window) and shakes while a quake counter runs. A focus entity
// overrides the followed one while it lives. Positions are map pixels of the view's top-left
// corner; drawing interpolates between the previous and the current position.
//
// The camera reads the window size and scale from the game's view record and the map size from
// the map (links set once by the owning game); it does not own them. Entities are held weakly and
// read through ReadCameraSubject(T&, CameraSubject&), found by argument-dependent lookup for the
// entity type T (the one for Entity is below). Shakes draw from the program's rand() (win32::CrtRand).
// Thread: game thread.
#pragma once

#include <cstdint>
#include <memory>

// What the camera reads of an entity.
struct CameraSubject {
  float x = 0, y = 0;   // position
  int direction = 0;    // 0 facing left, other right
  int modeWord = 0;     // -1 looking up, 1 looking down
  bool isNullType = false;  // type name "null": counts as no player
  bool aiOn = false;        // driven by an AI partner
};

class Entity;
// Position (GetPosition), direction, look direction, type name "null" and AI flag of an entity.
void ReadCameraSubject(Entity& entity, CameraSubject& out);

// Links to the owning game's records; every pointer must outlive the camera or be reset.
struct CameraLinks {
  const float* scale = nullptr;        // window pixels per map pixel
  const float* windowWidth = nullptr;  // pixels
  const float* windowHeight = nullptr; // pixels
  const int32_t* mapWidth = nullptr;   // tiles
  const int32_t* mapHeight = nullptr;  // tiles
  const bool* debugLock = nullptr;     // the debug camera lock; null = never locked
};

class Camera {
 public:
  // A weakly held entity with the function that reads it.
  class Handle {
   public:
    Handle() = default;
    template <class T>
    explicit Handle(const std::weak_ptr<T>& entity)
        : object_(entity), read_(&ReadAs<T>) {}
    // Reads the entity when it still exists.
    bool Read(CameraSubject& out) const;
    // Same object (two empty or expired handles are the same).
    bool SameAs(const Handle& other) const;
    bool Expired() const { return object_.expired(); }

   private:
    template <class T>
    static void ReadAs(void* object, CameraSubject& out) {
      ReadCameraSubject(*static_cast<T*>(object), out);
    }
    std::weak_ptr<void> object_;
    void (*read_)(void*, CameraSubject&) = nullptr;
  };

  static constexpr float kDefaultDivisor = 16.0f;

  void SetLinks(const CameraLinks& links) { links_ = links; }

  // Followed entity := entity; a divisor above 0 becomes the follow divisor.
  void SetTarget(const Handle& entity, float divisor);
  template <class T>
  void SetTarget(const std::weak_ptr<T>& entity, float divisor) {
    SetTarget(Handle(entity), divisor);
  }
  // The second player's character (set when players are set up).
  void SetSecondTarget(const Handle& entity) { second_ = entity; }
  template <class T>
  void SetSecondTarget(const std::weak_ptr<T>& entity) {
    SetSecondTarget(Handle(entity));
  }

  // One world step.
  void Update();
  // Moves onto the goal at once (steps with divisor 1 until a step moves both axes by less than
  // 0.1); returns the final x. Stops as well when the position is no longer a finite number.
  float Snap();
  // One step of shake.
  void ApplyQuake();
  // The focus step; true when a focus entity was followed.
  bool UpdateFocus();

  // Service slot 93: strong quake := frames when strong, else weak quake := frames.
  void SetQuake(int frames, bool strong);
  // Service slot 94: focus entity := entity; the speed is stored (the focus follow uses the
  // follow divisor).
  void SetFocus(const Handle& entity, float speed);
  template <class T>
  void SetFocus(const std::weak_ptr<T>& entity, float speed) {
    SetFocus(Handle(entity), speed);
  }
  // Service slot 95: clears the focus when it is that entity.
  void ReleaseFocus(const Handle& entity);
  template <class T>
  void ReleaseFocus(const std::weak_ptr<T>& entity) {
    ReleaseFocus(Handle(entity));
  }

  float X() const { return x_; }
  float Y() const { return y_; }
  float PreviousX() const { return previousX_; }
  float PreviousY() const { return previousY_; }
  float Divisor() const { return divisor_; }
  float FocusSpeed() const { return focusSpeed_; }
  int WeakQuake() const { return weakQuake_; }
  int StrongQuake() const { return strongQuake_; }
  // Sets the position, its previous and its base (stage start, tests).
  void SetPosition(float x, float y);
  void SetLookAhead(bool on) { lookAhead_ = on; }
  bool LookAhead() const { return lookAhead_; }
  const Handle& Target() const { return followed_; }
  const Handle& SecondTarget() const { return second_; }

 private:
  struct Offsets {
    float x = 0, y = 0;
  };
  float ViewWidth() const;   // map pixels
  float ViewHeight() const;  // map pixels
  bool Locked() const { return links_.debugLock != nullptr && *links_.debugLock; }
  void Limit();
  void AdjustLookAhead(const CameraSubject& s, Offsets& o) const;

  CameraLinks links_;
  float x_ = 0, y_ = 0;
  float previousX_ = 0, previousY_ = 0;
  Handle followed_;
  Handle second_;
  float divisor_ = kDefaultDivisor;
  Handle focus_;
  float focusSpeed_ = kDefaultDivisor;
  bool lookAhead_ = true;
  Offsets followedOffsets_;
  Offsets secondOffsets_;
  float baseX_ = 0, baseY_ = 0;
  int weakQuake_ = 0;
  int strongQuake_ = 0;
};
