// The service slots whose context word is a member of a running game: the players (37-40, with
// the entity manager as context), the game's own slots (83-100, with the game as context), and
// the slots of the world, event runner, HUD and damage numbers whose bodies live with those
// members. InstallGameServices points the table's slots at them; other slots are left as they
// are. Thread: game thread only.
#pragma once

struct EngineServiceTable;

void InstallGameServices(EngineServiceTable& table);
