// The test plug-in's kinds for the world harness's character runs.
//
// "test_shooter": an enemy (group 2) of one tile that fires a shot every 30 updates (its 30th,
// 60th, ...), from its own position. The shot is a projectile (guarding characters judge it by
// its motion) of 10 damage that flies at 2 px an update along the placement's arg, in degrees
// (0 right, 90 down; empty 180: to the left), for 120 updates or until it hits. The words of
// arg2 change it: "unguardable" makes shots that no guard blocks, "rest" makes shots that stay
// where they are made. The shooter itself takes no damage.
//
// "test_command": stands in for the scripts. In its update number arg2 (1 when empty or
// unreadable) it gives the global entity "player1" the ';'-separated words of arg: "#N" is the
// numbered action N with the player's facing, "meter=N" and "life=N" set the meter and the life,
// any other word is a command with the facing as value; then it removes itself. Words it cannot
// read are skipped.
#include "test_world_kinds.h"

#include <cmath>
#include <exception>
#include <string>

#include "entity/framework/engine_service_table.h"
#include "entity/framework/entity.h"
#include "entity/framework/global_entity_map.h"

namespace {

constexpr int kPeriod = 30;
constexpr int kShotLife = 120;
constexpr int kShotDamage = 10;
constexpr float kShotSpeed = 2.0f;
constexpr float kRadiansPerDegree = 0.017453292f;

struct TestShot : Entity {
  TestShot() : Entity(kGroupEnemy) {
    isProjectile = 1;
    collision.boxLeft = collision.boxRight = collision.boxTop = collision.boxBottom = 4.0f;
  }
  void Update() override {
    Entity::Update();
    if (--lifeLeft <= 0) Remove();
  }
  void GetAttack(std::weak_ptr<Entity>, int& damage, float& angle, bool& flag, int& a, float& b,
                 float& c) override {
    damage = kShotDamage;
    angle = degrees;
    flag = false;
    a = 0;
    b = c = 0.0f;
  }
  void OnHit(std::weak_ptr<Entity>) override { Remove(); }

  float degrees = 180.0f;
  int lifeLeft = kShotLife;
};

struct TestShooter : Entity {
  TestShooter() : Entity(kGroupEnemy) {
    life = maxLife = 1000;
    collision.boxLeft = collision.boxRight = collision.boxTop = collision.boxBottom = 8.0f;
  }
  void Update() override {
    if (++counter % kPeriod != 0) return;
    if (services == nullptr || services->SpawnEntity == nullptr) return;
    const std::shared_ptr<Entity> self = weakSelf.lock();
    if (!self) return;
    auto shot = std::make_shared<TestShot>();
    shot->owner = self;
    try {
      shot->degrees = load.arg.empty() ? 180.0f : std::stof(load.arg);
    } catch (const std::exception&) {
      shot->degrees = 180.0f;  // an unreadable angle: the default
    }
    const bool rest = load.arg2.find(L"rest") != std::wstring::npos;
    const float speed = rest ? 0.0f : kShotSpeed;
    shot->vx = std::cos(shot->degrees * kRadiansPerDegree) * speed;
    shot->vy = std::sin(shot->degrees * kRadiansPerDegree) * speed;
    shot->ignoresGuard = load.arg2.find(L"unguardable") != std::wstring::npos ? 1 : 0;
    shot->x = shot->prevX = shot->drawX = x;
    shot->y = shot->prevY = shot->drawY = y;
    services->SpawnEntity(self, shot);
  }
  bool TakeDamage(std::weak_ptr<Entity>, int, float, bool, int, float, float, int& dealt) override {
    dealt = 0;
    return false;
  }

  int counter = 0;
};

// The number at the start of `text`, or `fallback` when there is none.
int ReadNumber(const std::wstring& text, int fallback) {
  try {
    return std::stoi(text);
  } catch (const std::exception&) {
    return fallback;
  }
}

struct TestCommand : Entity {
  void Update() override {
    ++updates;
    if (updates != ReadNumber(load.arg2, 1)) return;
    if (const std::shared_ptr<Entity> player = Player1()) {
      size_t start = 0;
      while (start <= load.arg.size()) {
        size_t end = load.arg.find(L';', start);
        if (end == std::wstring::npos) end = load.arg.size();
        Give(*player, load.arg.substr(start, end - start));
        start = end + 1;
      }
    }
    Remove();
  }

  std::shared_ptr<Entity> Player1() const {
    if (services == nullptr || services->GetGlobalEntityMap == nullptr) return nullptr;
    GlobalEntityMap* globals = services->GetGlobalEntityMap(services->GameContext);
    if (globals == nullptr) return nullptr;
    auto it = globals->find(L"player1");
    return it == globals->end() ? nullptr : it->second.lock();
  }

  static void Give(Entity& player, const std::wstring& word) {
    constexpr int kUnread = -2147483647;
    if (word.rfind(L"#", 0) == 0) {
      const int action = ReadNumber(word.substr(1), kUnread);
      if (action != kUnread) player.SetAction(action, player.direction);
    } else if (word.rfind(L"meter=", 0) == 0) {
      const int meter = ReadNumber(word.substr(6), kUnread);
      if (meter != kUnread) player.meter = meter;
    } else if (word.rfind(L"life=", 0) == 0) {
      const int life = ReadNumber(word.substr(5), kUnread);
      if (life != kUnread) player.life = life;
    } else if (!word.empty()) {
      player.Command(word, player.direction);
    }
  }

  int updates = 0;
};

}  // namespace

std::shared_ptr<Entity> MakeTestShooter() { return std::make_shared<TestShooter>(); }
std::shared_ptr<Entity> MakeTestCommand() { return std::make_shared<TestCommand>(); }
