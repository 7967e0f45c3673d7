#include "game/ui/screen_fade.h"
