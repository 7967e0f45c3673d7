// A looped sound owned by an entity: the mixer channel it plays on (-1 for none), stopped when
// the holder is destroyed, so a humming object falls silent with it (room change, removal).
// Starting again stops the running loop first: a holder never leaves a loop that nothing can
// stop. Uses the host's looped-sound services (slots 1 and 2); without them, or for a sound the
// table does not know, the channel stays -1 and nothing is stopped later.
// Not copyable. Thread: game thread only.
#pragma once

struct EngineServiceTable;
class Entity;

class LoopedSound {
 public:
  LoopedSound() = default;
  ~LoopedSound();
  LoopedSound(const LoopedSound&) = delete;
  LoopedSound& operator=(const LoopedSound&) = delete;

  // Stops the running loop, then starts `name` through `owner`'s service table.
  void Start(const Entity& owner, const wchar_t* name);
  // Stops the running loop (nothing when none runs).
  void Stop();
  int channel() const { return channel_; }

 private:
  int channel_ = -1;
  // The table that started the loop: the host's table outlives its entities.
  const EngineServiceTable* services_ = nullptr;
};
