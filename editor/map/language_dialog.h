// The language chooser belongs to the texture-id editor; the map editor opens it too.
#pragma once

#include "editor/assets/language_dialog.h"
