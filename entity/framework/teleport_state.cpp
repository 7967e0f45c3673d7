#include "entity/framework/teleport_state.h"

#include <algorithm>
#include <memory>
#include <string_view>

#include "entity/framework/entity.h"

namespace {
constexpr std::wstring_view kTeleportShader = L"teleport";
}  // namespace

BF_QuoteTeleport::BF_QuoteTeleport() : EntityState(StateKind::kQuoteTeleport) {}

void BF_QuoteTeleport::Step() {
  const std::shared_ptr<Entity> e = owner.lock();
  if (!e) return;
  if (visibility < 1.0f) {
    e->customShader = 1;
    e->pixelShader = kTeleportShader;
    e->vertexShader = kTeleportShader;
    if (e->shaderConstants.empty()) e->shaderConstants.resize(1);
    e->shaderConstants[0] = visibility;
  } else if (e->pixelShader == kTeleportShader) {
    // Only the overlay this state put on comes off: a shader another state set this step (the
    // hit flash, stepped before it) stays for the draw.
    e->customShader = 0;
  }
  if (fadingOut) {
    if (visibility > 0.0f) visibility = std::max(visibility - fadeStep, 0.0f);
  } else if (visibility < 1.0f) {
    visibility = std::min(visibility + fadeStep, 1.0f);
  }
}
