// The test plug-in's kinds for the world harness's character runs: see test_world_kinds.cpp.
#pragma once

#include <memory>

class Entity;

// A new "test_shooter".
std::shared_ptr<Entity> MakeTestShooter();
// A new "test_command".
std::shared_ptr<Entity> MakeTestCommand();
