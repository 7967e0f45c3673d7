// The two menus the game's stage loops need: the title menu (new game, continue, quit) and the
// pause menu (resume, quit to title). Both read player 1's input: its keyboard entity and its
// character (which carries a controller's buttons when player 1 plays on one), else their own
// input word; they mark the chosen line with a small arrow, and end their
// loop only through the host's services.
#pragma once

#include <memory>
#include <vector>

#include "entity/framework/entity.h"

class MenuEntity : public Entity {
 public:
  explicit MenuEntity(int lineCount);
  void Update() override;
  void Interpolate(float t) override;

  int selection = 0;
  const int lines;

 protected:
  // Runs the chosen line (ok or jump pressed).
  virtual void Choose(int line) = 0;
  // Cancel or menu pressed.
  virtual void Back() {}
  void PlaySound(const wchar_t* name);

 private:
  // The entities whose input words the menu reads (and whose held bits it sets): player 1's
  // keyboard entity and character, or the menu itself when the host has neither.
  std::vector<std::shared_ptr<Entity>> InputSources();
};

// "sys_title_menu". New game: starts the stage named by the placement's arg ("NewGameStage" when
// empty) for one player at difficulty 0 and selects the save slot named by arg2 ("save1" when
// empty). Continue: selects that slot without a new game (the host passes a slot holding no save
// by). Quit: quits the game.
class TitleMenuEntity : public MenuEntity {
 public:
  TitleMenuEntity() : MenuEntity(3) {}

 protected:
  void Choose(int line) override;
};

// "sys_pause_menu". Resume (also on cancel or the menu key) or quit to the title.
class PauseMenuEntity : public MenuEntity {
 public:
  PauseMenuEntity() : MenuEntity(2) {}

 protected:
  void Choose(int line) override;
  void Back() override;
};

std::shared_ptr<Entity> CreateTitleMenuEntity();
std::shared_ptr<Entity> CreatePauseMenuEntity();
