// A looped sound owned by an entity: the mixer channel it plays on (-1 for none), stopped when
// the holder is destroyed, so a humming object falls silent with it (room change, removal).
// Starting again stops the running loop first: a holder never leaves a loop that nothing can
// stop. The holder is a member of the entity that starts it (it stops the channel through that
// entity's host services while the entity is being destroyed). Without the looped-sound services,
// or for a sound the table does not know, the channel stays -1 and nothing is stopped later.
// Not copyable. Thread: game thread only.
#pragma once

class Entity;

class LoopedSound {
 public:
  LoopedSound() = default;
  ~LoopedSound();
  LoopedSound(const LoopedSound&) = delete;
  LoopedSound& operator=(const LoopedSound&) = delete;

  // Stops the running loop, then starts `name` through `owner`'s host services.
  void Start(const Entity& owner, const wchar_t* name);
  // Stops the running loop (nothing when none runs).
  void Stop();
  int channel() const { return channel_; }

 private:
  int channel_ = -1;
  const Entity* owner_ = nullptr;  // the entity that started the running loop
};
