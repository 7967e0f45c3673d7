// The host calls of the scene entities, each checked against a sparse service table (the
// editor's): finding the entity that an event script names, spawning a child, requesting a sound.
#pragma once

#include <memory>
#include <string>

class Entity;

// The entity named `name` as seen from `self`: the first main layer (LayerType 0) of the host's
// entity table (service slot 41, in the table's order) is searched, first the game's global
// entities (slot 87) for one whose type key is `name`, then that layer's objects for one whose
// event name is `name`. Only the first main layer is searched. Empty when nothing matches or the
// host lacks the services.
std::shared_ptr<Entity> FindSceneTarget(const Entity& self, const std::wstring& name);

// Hands `child` to the host with `parent` as parent (service slot 62); false (the child dropped)
// when the parent or its table lacks the service.
bool SpawnSceneChild(const std::shared_ptr<Entity>& parent, const std::shared_ptr<Entity>& child);

// Requests a sound of the sound table (service slot 0); nothing without the service.
void PlaySceneSound(const Entity& self, const wchar_t* name);
