#include "entity/bosses/bf_boss_controlcore.h"

BF_Boss_ControlCore::BF_Boss_ControlCore() {
  life = 400;
  maxLife = 400;
  uncatchable = 1;
}

std::shared_ptr<Entity> BF_Boss_ControlCore::Create() {
  return std::make_shared<BF_Boss_ControlCore>();
}
