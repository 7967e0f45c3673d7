/*
 * Keeps two kinds of HUD entities up to date. A key prompt reads the binding of its action for its
 * player through the service table, asks for the input's name and builds an animation name from
 * it; it remembers which binding that name came from and returns early while the binding stays the
 * same. A bubble draws its look and speed once, when it is made, and from then on only its
 * position decides when it ends.
 */
#include "game/ui/hud_entities.h"

#include "entity/framework/engine_service_table.h"
#include "platform/win32/crt_rand.h"

namespace {

// The binding records' fixed layout (the host hands them out by pointer).
struct HudControllerBinding {
  int32_t kind;
  int32_t index;
  int32_t spare;
};
static_assert(sizeof(HudControllerBinding) == 12);

}  // namespace

UiGameKey::UiGameKey() {
  sheet = L"menu_key";
  x = y = prevX = prevY = -100.0f;
  hiddenLayers.insert(1);
}

UiGameKey::~UiGameKey() = default;

void UiGameKey::Update() {
  if (services == nullptr) return;
  const bool second = playerIndex != 0;
  bool controller = false;
  if (auto usesController = second ? services->IsPlayer2UsingController : services->IsPlayer1UsingController) {
    controller = usesController();
  }
  const bool known = keyIndex >= 0 && keyIndex < kHudKeyActions;
  // The HUD updates every prompt every frame while the bindings rarely change: the name and the
  // animation are remade only for another binding, so a steady frame allocates nothing here.
  auto unchanged = [&](int32_t a, int32_t b) {
    return madeValid_ && madeController_ == controller && madeIndex_ == keyIndex &&
           madeKey_[0] == a && madeKey_[1] == b;
  };
  auto remember = [&](int32_t a, int32_t b) {
    madeValid_ = true;
    madeController_ = controller;
    madeIndex_ = keyIndex;
    madeKey_[0] = a;
    madeKey_[1] = b;
  };
  if (controller) {
    auto bindings = second ? services->GetPlayer2ControllerBindings
                           : services->GetPlayer1ControllerBindings;
    ControllerBindings* record = bindings != nullptr ? bindings() : nullptr;
    if (known && record != nullptr && services->GetControllerInputName != nullptr) {
      // The records begin one pointer past the front, after the handle; action 14 then lies 14 ×
      // 12 = 168 bytes further on.
      const auto* first = reinterpret_cast<const HudControllerBinding*>(
          reinterpret_cast<const char*>(record) + sizeof(void*));
      const HudControllerBinding& binding = first[keyIndex];
      if (unchanged(binding.kind, binding.index)) return;
      services->GetControllerInputName(&keyName,
                                       reinterpret_cast<const ControllerBinding*>(&binding));
      remember(binding.kind, binding.index);
    } else {
      // Without a readable binding the old keyName is joined to the current device's prefix, and
      // the next binding that can be read is named afresh even if it equals the old one.
      madeValid_ = false;
    }
    animation = L"joystick_" + keyName;
  } else {
    auto bindings = second ? services->GetPlayer2KeyboardBindings
                           : services->GetPlayer1KeyboardBindings;
    KeyboardBindings* record = bindings != nullptr ? bindings() : nullptr;
    if (known && record != nullptr && services->GetKeyName != nullptr) {
      const int32_t scancode = reinterpret_cast<const int32_t*>(record)[keyIndex];
      if (unchanged(scancode, 0)) return;
      services->GetKeyName(&keyName, scancode);
      remember(scancode, 0);
    } else {
      madeValid_ = false;
    }
    animation = L"keyboard_" + keyName;
  }
}

UiBubble::UiBubble() {
  sheet = L"ui";
  animation = L"bubble_size" + std::to_wstring(win32::CrtRand() % 4);
  // The remainder 0..3 plus 2 gives 2..5, so vy runs from -0.2 to -0.5; negative is upward.
  vy = -0.1f * static_cast<float>(win32::CrtRand() % 4 + 2);
}

UiBubble::~UiBubble() = default;

void UiBubble::Update() {
  // This tests the position the last step left; Entity::Update still runs on the update that
  // clears the flag.
  if (x < -16.0f || y < -16.0f) alive = 0;
  Entity::Update();
}
