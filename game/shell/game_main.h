// The game program's whole run: start-up, the selected mode, shutdown. Returns the exit code
// (0 after the normal game; the map test and fatal errors end the process themselves).
// `watch`, when set, is called at the start of every event pump, after the scripted input of
// that pump: a measuring program's view of a real run.
#pragma once

#include <functional>

namespace shell {

class GameShell;

int GameMain(int argc, char** argv, std::function<void(GameShell&)> watch = {});

}  // namespace shell
