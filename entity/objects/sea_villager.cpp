#include "entity/objects/sea_villager.h"

#include <memory>
#include <stdexcept>
#include <string>

#include "entity/framework/host_services.h"

namespace {

void HideLooks(Entity& e) {
  for (int layer = 0; layer < BF_SeaVillageAni::kLookCount; ++layer) e.hiddenLayers.insert(layer);
}

// The look the argument names, as the standard conversion reads it ("3a" is 3); 0 when it
// reads no number at all or one too large for an int.
int LookOf(const std::wstring& argument) {
  try {
    return std::stoi(argument);
  } catch (const std::invalid_argument&) {
    return 0;
  } catch (const std::out_of_range&) {
    return 0;
  }
}

}  // namespace

BF_SeaVillageAni::BF_SeaVillageAni() {
  sheet = L"BF_BrackenfellMod";
  HideLooks(*this);
}

void BF_SeaVillageAni::SetAction(int, int newDirection) {
  animation = newDirection == 0 ? L"mc_seavillager_l" : L"mc_seavillager_r";
  HideLooks(*this);
  const int look = LookOf(load.arg);
  if (look >= 0 && look < kLookCount) hiddenLayers.erase(look);
}

void BF_SeaVillageAni::Update() {
  if (const std::shared_ptr<Entity> near = HostNearestVisibleGlobal(*this, x, y)) {
    direction = near->x > x ? 1 : 0;
  }
  animation = direction == 0 ? L"mc_seavillager_l" : L"mc_seavillager_r";
}
