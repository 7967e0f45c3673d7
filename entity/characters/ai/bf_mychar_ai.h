// BF_MyCharAi ("BF_mychar_ai"): the base partner AI. Every frame it clears its character's input
// word (keeping the switch bit), then either lets the fighting of a derived AI act (FightStep) or
// thinks: key markers, a hold on a marker, replay of recorded words, or the way to a goal (a heart
// when hurt, an exp crystal when the meter is not full, the follow target, else player 1) along
// the route stations of the map layer named "ai_record". It never fights itself. Ok and cancel
// never reach the character.
//
// Route stations carry addresses in a tree of corridors: the stations of one corridor are P+[0],
// P+[1], P+[2] ..., and that corridor starts next to the station P it branches from. Markers are
// found in the AI's own touching list (its box reaches 24 pixels above to 20 below the character)
// or in the character's.
// Thread: game thread only.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "entity/framework/entity.h"

class EntityLayer;
class MyCharEntity;

class BF_MyCharAi : public Entity {
 public:
  BF_MyCharAi();
  ~BF_MyCharAi() override;

  void OnAdded(std::weak_ptr<Entity> self) override;  // binds, finds "ai_record", makes the icon
  void Update() override;
  void Remove() override;
  // One fighting decision per frame; whether it fought. The base never fights.
  virtual bool FightStep();

  // Binding to the character (without the marker-layer search).
  void BindToCharacter();
  // Keeps the icon on the character.
  void UpdateIcon();

  void Think();
  bool ApplyKeyMarkers();
  void Walk(const std::weak_ptr<Entity>& station, bool towardRight);
  void GoUp(const std::weak_ptr<Entity>& station, bool towardRight);
  void GoDown(const std::weak_ptr<Entity>& station, bool towardRight);
  static bool MarkerMatches(const std::weak_ptr<Entity>& station,
                            const std::weak_ptr<Entity>& marker, const wchar_t* typeName);
  std::weak_ptr<Entity> FindHeart(float px, float py);
  std::weak_ptr<Entity> FindExp(float px, float py);
  std::weak_ptr<Entity> NearestStation(float px, float py);
  std::weak_ptr<Entity> RouteStep(const std::weak_ptr<Entity>& from,
                                  const std::weak_ptr<Entity>& to);
  std::weak_ptr<Entity> FindStationByAddress(const std::vector<int>& address);

  // The address of the next station on the way from address `from` to address `to`; nothing when
  // either is empty.
  static std::optional<std::vector<int>> NextAddress(const std::vector<int>& from,
                                                     const std::vector<int>& to);

  std::weak_ptr<Entity> icon;
  std::deque<uint32_t> inputQueue;   // recorded words still to replay, front first
  EntityLayer* markerLayer = nullptr;  // the entity layer of the map layer "ai_record"
  std::weak_ptr<Entity> holdMarker;  // the marker being settled on before its words replay
  int holdTimer = 0;                 // runs of Think left before holdMarker is given up
  int holdTime = 120;
  bool seekPickups = true;           // hearts and exp crystals may become the goal

 protected:
  // The driven character when it is live, else null.
  std::shared_ptr<MyCharEntity> Character() const;
  // Starts a hold on `marker`: the queue is replaced by its words.
  void Hold(const std::shared_ptr<Entity>& marker);
};
