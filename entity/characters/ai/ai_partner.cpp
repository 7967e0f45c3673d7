/*
 * Links a partner AI entity to the character it drives and keeps the AI and its marker icon above
 * that character. Binding searches the global entity map for the character that names this AI as
 * its controller and stores it as the AI's owner; placing and removal then work from that link.
 * The links are weak, so the functions that follow one go through LiveEntity first and skip an
 * entity that is gone or no longer alive. The character's own link back to the AI is cleared on
 * removal.
 */
#include "entity/characters/ai/ai_partner.h"

#include "entity/framework/engine_service_table.h"
#include "entity/framework/entity_blocks.h"
#include "entity/framework/my_char_entity.h"

BF_MyCharAi_Icon::BF_MyCharAi_Icon() {
  sheet = L"sys_obj";
  animation = L"ai";
  x = -16.0f;
  y = -16.0f;
}

void BF_MyCharAi_Icon::Update() {}

std::shared_ptr<BF_MyCharAi_Icon> BF_MyCharAi_Icon::Create() {
  return MakeEntity<BF_MyCharAi_Icon>();
}

std::shared_ptr<Entity> LiveEntity(const std::weak_ptr<Entity>& ref) {
  std::shared_ptr<Entity> e = ref.lock();
  return e && e->alive ? e : nullptr;
}

std::shared_ptr<MyCharEntity> BindAiToCharacter(Entity& ai) {
  const EngineServiceTable* s = ai.services;
  std::shared_ptr<MyCharEntity> bound;
  if (s != nullptr && s->GetGlobalEntityMap != nullptr) {
    if (const GlobalEntityMap* globals = s->GetGlobalEntityMap(s->GameContext)) {
      for (const auto& [id, ref] : *globals) {
        auto character = std::dynamic_pointer_cast<MyCharEntity>(LiveEntity(ref));
        if (!character) continue;
        const std::shared_ptr<Entity> controller = LiveEntity(character->aiController);
        // The link is searched from the character's side. A character without a live controller
        // yields null here, which cannot equal the address of `ai`, so it is passed over.
        if (controller.get() != &ai) continue;
        bound = character;
        ai.owner = character;
        // Where its first update will put it: the touching list of that update, collected before
        // the AI moves, then already holds the markers under the character.
        PlaceAiAbove(ai, *character);
        if (!character->aiFollowTarget.empty()) {
          for (const auto& [otherId, otherRef] : *globals) {
            const std::shared_ptr<Entity> other = LiveEntity(otherRef);
            // The map's key is the registered id; an entity placed by the game may not carry it.
            if (other && (otherId == character->aiFollowTarget ||
                          other->globalId == character->aiFollowTarget)) {
              character->owner = other;
              break;
            }
          }
        }
        break;
      }
    }
  }
  // Remove is virtual and may clear the alive flag, so a caller has to check `alive` before it
  // goes on, as BF_ActionCopyAi::OnAdded does before it makes the icon.
  if (!bound) ai.Remove();
  return bound;
}

void SpawnAiIcon(Entity& ai, std::weak_ptr<Entity>& icon, uint32_t tint) {
  const std::shared_ptr<BF_MyCharAi_Icon> made = BF_MyCharAi_Icon::Create();
  made->tintColor = tint;
  // Only a weak link is kept. Until the spawn service takes the icon, the local `made` is what
  // this function holds it by.
  icon = made;
  if (ai.services != nullptr && ai.services->SpawnEntity != nullptr) {
    ai.services->SpawnEntity(ai.shared_from_this(), made);
  }
}

void RemoveAi(Entity& ai, std::weak_ptr<Entity>& icon) {
  if (const std::shared_ptr<Entity> character = LiveEntity(ai.owner)) {
    character->aiController.reset();
  }
  if (const std::shared_ptr<Entity> shown = LiveEntity(icon)) shown->Remove();
  // The flag is cleared directly because the AIs' Remove overrides lead here; calling ai.Remove()
  // instead would recurse without end.
  ai.alive = 0;
}

void PlaceAiAbove(Entity& ai, const Entity& character) {
  ai.x = character.x;
  ai.y = character.y - kAiLift;
  // The previous position is lifted by the same amount, so the AI's step from previous to current
  // position equals the character's.
  ai.prevX = character.prevX;
  ai.prevY = character.prevY - kAiLift;
}

void UpdateAiIcon(const std::weak_ptr<Entity>& iconRef, const Entity& character, bool shown) {
  const std::shared_ptr<Entity> entity = LiveEntity(iconRef);
  if (!entity) return;
  auto* icon = dynamic_cast<BF_MyCharAi_Icon*>(entity.get());
  const float offsetX = icon != nullptr ? float(icon->offsetX) : 0.0f;
  const float offsetY = icon != nullptr ? float(icon->offsetY) : 0.0f;
  // With the character at y 100 and offsetY -4, the icon stands at 100 - 16 - 4 = 80.
  entity->x = character.x + offsetX;
  entity->y = character.y - kAiLift + offsetY;
  entity->prevX = character.prevX + offsetX;
  entity->prevY = character.prevY - kAiLift + offsetY;
  const EngineServiceTable* s = character.services;
  if (s != nullptr && s->HasQueuedEvents != nullptr) {
    entity->animation = s->HasQueuedEvents(s->EventRunnerContext) ? L"" : L"ai";
  }
  // This comes last so that a hidden character or `shown` = false wins over the "ai" chosen above.
  if (character.hidden || !shown) entity->animation.clear();
}
