/*
 * Adds a capped downward pull to the owner's vertical speed, using the pair of values SetInWater
 * chose last, and tests tile attributes for missing friction.
 */
#include "entity/characters/states/quote_states.h"

#include <algorithm>

#include "entity/framework/entity.h"

// ---- gravity ----------------------------------------------------------------------------------

BF_QuoteGravity::BF_QuoteGravity() : EntityState(StateKind::kQuoteGravity) {}

void BF_QuoteGravity::Step() {
  const std::shared_ptr<Entity> e = owner.lock();
  if (!e) return;
  // Falling restores the full pull, ending any weaker one the control set during the rise.
  if (e->vy > 0.0f) current = acceleration * scale;
  // At scale 1 a fall from rest settles at 2.34375: one more 0.15625 would make 2.5, past
  // terminal.
  if (terminal > current + e->vy) {
    e->vy = e->vy + current * scale;
    e->vy = std::min(e->vy, scale * terminal);
  }
}

void BF_QuoteGravity::SetInWater(uint8_t inWater) {
  acceleration = inWater ? waterAcceleration : airAcceleration;
  terminal = inWater ? waterTerminal : airTerminal;
}

// ---- drowning (none) --------------------------------------------------------------------------

BF_QuoteDrown::BF_QuoteDrown() : EntityState(StateKind::kNone) { enabled = 0; }

// ---- friction ---------------------------------------------------------------------------------

bool IsNoFrictionAttribute(int attribute) {
  return (attribute >= 34 && attribute <= 46) || (attribute >= 50 && attribute <= 62);
}
