// The game program's whole run: start-up, the selected mode, shutdown. Returns the exit code
// (0 after the normal game; the map test and fatal errors end the process themselves).
#pragma once

namespace shell {

int GameMain(int argc, char** argv);

}  // namespace shell
