#include "game/ui/map_system.h"
