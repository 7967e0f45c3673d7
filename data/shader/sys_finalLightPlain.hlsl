// The light composite of a lit stage layer whose hue, saturation and value shifts are all 0:
// "sys_finalLight" without its colour shift.
#define NO_COLOUR_SHIFT
#include "sys_finalLight.hlsl"
