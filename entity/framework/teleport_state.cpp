#include "entity/framework/teleport_state.h"

#include <algorithm>
#include <memory>

#include "entity/framework/entity.h"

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
