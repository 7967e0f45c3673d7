// EntityAliveFlag: an entity's alive byte, which also counts deaths.
//
// It reads and writes as the byte it stands for (0 = dead): it converts to uint8_t, takes
// integers and bools (stored as uint8_t, so 256 reads 0), and copies as a value. Besides the
// value it holds a death counter, which only the host sets: every write that turns a non-zero
// value into 0 adds 1 to the counter. Entity code kills by plain assignment (`alive = 0`), so the
// host learns of every death during a step by comparing the counter before and after, without
// looking at each entity.
//
// The counter is never copied from another flag: copy construction starts without one, and
// assignment (of a value or of another flag) changes the value only. A flag without a counter
// counts nothing.
//
// Thread: the thread that steps the entity; the counter it points at is shared by every flag
// that points at it, so all of them belong to that thread.
#pragma once

#include <concepts>
#include <cstdint>
#include <cstring>

class EntityAliveFlag {
 public:
  EntityAliveFlag() { CountDeathsIn(nullptr); }
  explicit EntityAliveFlag(uint8_t value) : value_(value) { CountDeathsIn(nullptr); }
  // The value only: a copy is counted by no one until the host sets its counter.
  EntityAliveFlag(const EntityAliveFlag& other) : value_(other.value_) { CountDeathsIn(nullptr); }

  EntityAliveFlag& operator=(const EntityAliveFlag& other) { return Set(other.value_); }
  template <std::integral T>
  EntityAliveFlag& operator=(T value) {
    return Set(static_cast<uint8_t>(value));
  }

  operator uint8_t() const { return value_; }

  // The counter of deaths (null: none). The host's only.
  void CountDeathsIn(uint32_t* deaths) { std::memcpy(deaths_, &deaths, sizeof deaths); }
  uint32_t* DeathCounter() const {
    uint32_t* deaths;
    std::memcpy(&deaths, deaths_, sizeof deaths);
    return deaths;
  }

 private:
  EntityAliveFlag& Set(uint8_t value) {
    if (value == 0 && value_ != 0) {
      if (uint32_t* deaths = DeathCounter()) ++*deaths;
    }
    value_ = value;
    return *this;
  }

  // The byte first, so that the flag's address is the byte's. The pointer is kept as bytes: the
  // flag then needs no alignment, takes the byte's place among the entity's leading bytes and
  // makes the entity longer by the pointer only (the lines that a step reads of every entity
  // stay as few).
  uint8_t value_ = 1;
  unsigned char deaths_[sizeof(uint32_t*)];
};

static_assert(sizeof(EntityAliveFlag) == 1 + sizeof(uint32_t*) && alignof(EntityAliveFlag) == 1);
