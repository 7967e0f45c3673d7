// The disco room's lights, drawn by the light pass from the sheet "light": the disco ball with a
// centre light ("r5x5") 40 px below it and rings of spots ("r2x2") turning around that centre,
// and the spotlight with one light cone. A direction other than 0 switches the ball's lights off
// (hidden, still turning). Removing the ball or the spotlight removes its lights.
//
// The ball's rings come from the placement arg "count ringSpacing spotSpacing" (defaults 5, 48,
// 48). An arg that is not a list of numbers is ignored as a whole; a negative count gives no
// rings; at most 64 rings and 2,048 spots are made. A refused or capped arg writes one line on
// stderr naming the type key, event and cell. Thread: game thread only.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "entity/framework/entity.h"

inline constexpr int kDiscoMaxRings = 64;
inline constexpr int kDiscoMaxSpots = 2048;

// A light spot of the ball (group 3, not registered); the ball places it, it never moves itself.
class BF_DiscoBallLight : public Entity {
 public:
  BF_DiscoBallLight();
  void Update() override;

  float angleOffset = 0.0f;  // degrees
};

// "BF_discoball".
class BF_DiscoBall : public Entity {
 public:
  struct Ring {
    std::vector<std::weak_ptr<Entity>> spots;
    float radius = 0.0f;
  };

  BF_DiscoBall();
  ~BF_DiscoBall() override;  // removes the lights still alive
  void OnAdded(std::weak_ptr<Entity> self) override;  // builds the rings and the centre light
  void Update() override;
  // Reads the arg (once it holds three numbers), stores the direction, frame 1 when off.
  void SetAction(int action, int newDirection) override;
  void Remove() override;

  std::vector<Ring> rings;
  float spinSpeed = 0.2f;
  int spinTick = 0;
  std::vector<int> argValues;
  int ringCount = -1;
  float ringSpacing = -1.0f;
  float spotSpacing = -1.0f;
  float centreX = 0.0f;
  float centreY = 0.0f;
  std::weak_ptr<Entity> centreLight;
  bool argRefused = false;  // the arg was not a list of numbers: defaults used

 private:
  void ClearRings();
  // Returns a note for the log when the request was cut, else nullptr.
  const char* BuildRings(const std::shared_ptr<Entity>& self, int count, float spacing,
                         float spotSpacingPx);
};

// "BF_discospotlight": the lamp ("ls_disco_spotlight_l" / "_r" by direction) and its cone, whose
// facing is fixed when the spotlight is added. "hide_bulb" stops drawing the lamp, not the cone.
class BF_DiscoSpotlight : public Entity {
 public:
  BF_DiscoSpotlight();
  ~BF_DiscoSpotlight() override;  // removes the cone while alive
  void OnAdded(std::weak_ptr<Entity> self) override;
  void Command(const std::wstring& name, int value) override;
  void SetAction(int action, int newDirection) override;
  void Remove() override;

  std::weak_ptr<Entity> cone;
};
