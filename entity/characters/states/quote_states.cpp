#include "entity/characters/states/quote_states.h"

#include <algorithm>

#include "entity/framework/entity.h"

// ---- gravity ----------------------------------------------------------------------------------

BF_QuoteGravity::BF_QuoteGravity() : EntityState(StateKind::kQuoteGravity) {}

void BF_QuoteGravity::Step() {
  const std::shared_ptr<Entity> e = owner.lock();
  if (!e) return;
  if (e->vy > 0.0f) current = acceleration * scale;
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

// ---- booster and teleport ---------------------------------------------------------------------

BF_QuoteTeleport::BF_QuoteTeleport() : EntityState(StateKind::kQuoteTeleport) {}

void BF_QuoteTeleport::Step() {
  const std::shared_ptr<Entity> e = owner.lock();
  if (!e) return;
  if (visibility < 1.0f) {
    e->customShader = 1;
    e->pixelShader = L"teleport";
    e->vertexShader = L"teleport";
    if (e->shaderConstants.empty()) e->shaderConstants.resize(1);
    e->shaderConstants[0] = visibility;
  } else {
    e->customShader = 0;
  }
  if (fadingOut) {
    if (visibility > 0.0f) visibility = std::max(visibility - fadeStep, 0.0f);
  } else if (visibility < 1.0f) {
    visibility = std::min(visibility + fadeStep, 1.0f);
  }
}
