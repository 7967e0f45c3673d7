/*
 * Draws and reseeds act on one shared generator.
 */
#include "platform/win32/crt_rand.h"

namespace win32 {
namespace {
// From state 1, the first draw is 2745024 >> 16 = 41.
CrtRandom g_moduleRandom(1);
}

int CrtRand() { return g_moduleRandom.Next(); }
void CrtSrand(uint32_t seed) { g_moduleRandom.Seed(seed); }

}  // namespace win32
