#include "game/stage/mini_script_system.h"

void MiniScriptSystem::Init(MyGame& ownerGame) {
  owner = &ownerGame;
  renderer = ownerGame.renderer;
  keyboard = ownerGame.keyboard;
  controllers = ownerGame.controllers;
  view = ownerGame.view;
  showDebug = ownerGame.showDebug;
  cameraLock = ownerGame.cameraLock;
  services = ownerGame.services;
  services.EntityResContext = &entities;
  services.LayerLookupContext = &map;
  services.DamageNumberContext = &damageNumbers;
  services.EventRunnerContext = &events;
  services.GameUiContext = &ui;
  services.FlagSetContext = &flags;
  services.GameContext = this;
  playerCount = services.PlayerCountPointer;
  WireMembers(false);
  // The stage matters only once an item screen opens, in the game loop: the normal game makes
  // sure at its start that setting.xml holds it, while a map test or a recording, which open no
  // item screen, run without the file.
  StartStage(L"SysNull", StageMap::Optional, false);
  FillInputBitTables();
}

void MiniScriptSystem::Draw(float fraction) { msgbox.Draw(fraction); }

// The view is the owner's: its scale and size may have changed since the last frame.
void MiniScriptSystem::Update() {
  ++counters.updates;
  SyncView();
  events.Step();
  msgbox.Update();
}

void MiniScriptSystem::Reset() { events.Clear(); }

void MiniScriptSystem::Resize(int, int) {
  SyncView();
  msgbox.RebuildTextures();
}
