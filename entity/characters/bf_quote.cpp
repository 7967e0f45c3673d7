/*
 * Fills the shared gunner body with Quote's names, states and skills. The constructor hands over
 * pointers to the states and starts with the spur as weapon, and OnAdded registers the states and
 * skills before the common entry step. The overrides answer the body's questions from
 * currentWeapon, lock and fishForm.
 */
#include "entity/characters/bf_quote.h"
#include "entity/framework/entity_blocks.h"

namespace {

constexpr int kSpurLayer = 10;
constexpr int kMissileLayer = 8;

const GunnerNames kQuoteNames = {
    L"mc_quote_stand_r",    L"mc_quote_stand_l",    L"mc_quote_stand_ru", L"mc_quote_stand_lu",
    L"mc_quote_back_r",     L"mc_quote_back_l",     L"mc_quotefish_swim_r",
    L"mc_quotefish_swim_l",
    {L"mc_quote_jump_r", L"mc_quote_jump_l", L"mc_quote_jump_ru", L"mc_quote_jump_lu",
     L"mc_quote_jump_rd", L"mc_quote_jump_ld"}};

}  // namespace

// GunnerCharacter is constructed before water, control and the other members, so its constructor
// may store these pointers but must not use what they point to.
BF_Quote::BF_Quote()
    : GunnerCharacter(Parts{&kQuoteNames, StateKind::kQuoteStand, StateKind::kQuoteHurt, &water,
                            &control, &jump, &stand, &move, &booster}) {
  life = maxLife = 55;
  meter = maxMeter = 200;
  uiName = L"quote";
  saveSection = L"BF_mychar_quote";
  currentWeapon = &spur;
  UpdateWeaponLayers();
}

BF_Quote::~BF_Quote() = default;

std::shared_ptr<Entity> BF_Quote::Create() {
  std::shared_ptr<BF_Quote> quote = MakeEntity<BF_Quote>();
  quote->weakSelf = quote;
  return quote;
}

void BF_Quote::OnAdded(std::weak_ptr<Entity> self) {
  AddStatesAndSkills({&water, &drown, &control, &resist, &jump, &stand, &move, &air, &faceToBack,
                      &hurt, &booster},
                     {&fire, &spur, &superMissile, &lock});
  Entity::OnAdded(std::move(self));
}

bool BF_Quote::AimLocked() const { return lock.on && !lock.unavailable && !fishForm; }

// Any other weapon, or none, gives layer 0.
int BF_Quote::WeaponLayer() const {
  if (currentWeapon == &spur) return kSpurLayer;
  if (currentWeapon == &superMissile) return kMissileLayer;
  return 0;
}

void BF_Quote::HandleCrush() { CheckCrushed(nullptr); }

bool BF_Quote::ExtraCommand(const std::wstring& name, int) {
  if (name != L"switch_supermissile") return false;
  SwitchState(StateKind::kQuoteSuperMissile);
  return true;
}
