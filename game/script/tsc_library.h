// The command library "tsc" of the event script states: 114 entries in a fixed order (the name
// "DBG" stands twice, at 1 and 90, with the same function), each with the signature its
// wrong-count box shows, the argument counts it accepts and whether it suspends the event.
//
// Every entry is one native function that takes its ScriptContext from the state (the main
// game's while the context's `redirectToMain` is set), checks the count (a wrong one shows the
// box of CheckScriptArgCountMask and ends the process), checks its name arguments, runs its
// command and, for the suspending ones, yields the event's thread with no values.
//
// Name arguments: an argument that names an entity (event name, type name, global entity id),
// an event, a map, a layer or a stage must be a string or a number. nil, a boolean or a table
// there (an undefined variable, a typo) is a script error of the calling event, raised before
// the command acts: read as the empty text it would name every unnamed entity. Texts shown to
// the player keep the rule that anything else is the empty text.
// Thread: the game thread, inside EventRunner::Step.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

class EventRunner;
struct lua_State;
struct ScriptContext;

// A command body: reads its arguments from L, acts on `context` and returns the number of
// results it pushed (0 or 1). `context` is null only for the commands that need none.
using TscCommand = int (*)(lua_State* L, ScriptContext* context);

inline constexpr uint32_t kNoCountCheck = 0;  // commands "with no check" ignore their arguments

struct TscEntry {
  const char* name;
  const char* signature;  // shown in the wrong-count box
  uint32_t counts;        // accepted argument counts as bits (bit n: n arguments), or no check
  bool suspends;
  TscCommand command;
  bool needsContext;  // false: runs without a ScriptContext (and never redirects)
  uint32_t names = 0;  // name arguments, when given (bit n: argument n, from 1)
  // Counts at which the last argument is a name too (bit n: n arguments), for the commands
  // whose forms put a name last ("MOV(x, y, globalEntityID)").
  uint32_t lastNamed = 0;
};

// Raises the script error of a name argument of `entry` that is nil, a boolean or a table, as
// the command's function does before it acts; returns when every name argument is a string or
// a number.
void CheckTscNameArgs(lua_State* L, const TscEntry& entry);

inline constexpr int kTscEntryCount = 114;

const std::vector<TscEntry>& TscEntries();
// The entry names in table order, for the chunk that publishes them as globals.
const std::vector<const char*>& TscEntryNames();

// The native function of an entry, as called from a script: checks the count, takes the context,
// runs the body and yields for the suspending ones. A C++ exception thrown by the body becomes a
// Lua error "<name>: <what>" ("<name>: not enough memory" for std::bad_alloc), that is the
// calling event's script error.
int RunTscEntry(lua_State* L, const TscEntry& entry);

// The library opener: checks the Lua version, returns the table of the 114 entries.
int OpenTscLibrary(lua_State* L);
// Makes every event script state made from now on open "tsc" (the program's start-up).
void InstallTscLibrary();

// The runner of the calling state's own game: the one that runs the calling event. Waits, the
// choice and its answer are always this runner's, also under "SUB", where what is shown and
// moved is the main game's (`c`). Null only when neither context has a runner.
EventRunner* CallingRunner(lua_State* L, ScriptContext* c);

// What SAV, INI and ESC ask of the program's shell: the running game holds no shell, so the
// program's start-up sets these. Unset ones do nothing (SAV then saves nothing but still moves
// the global entities and puts them back). SAV returns to the script whether the slot was
// written: saveGame's answer, false without it.
struct ShellRequests {
  std::function<bool()> saveGame;     // writes the main game into the selected slot
  std::function<void()> restart;      // the game loop starts the game again
  std::function<void()> backToTitle;  // the game loop ends; the title follows
};
void SetShellRequests(ShellRequests requests);

// The bodies, by family.
namespace tsc {
// Flow.
int TRA(lua_State*, ScriptContext*);
int WAI(lua_State*, ScriptContext*);
int WAS(lua_State*, ScriptContext*);
int YNJ(lua_State*, ScriptContext*);
int YES(lua_State*, ScriptContext*);
int W99(lua_State*, ScriptContext*);
int FAI(lua_State*, ScriptContext*);
int FAO(lua_State*, ScriptContext*);
int PRI(lua_State*, ScriptContext*);
int KEY(lua_State*, ScriptContext*);
// Message box.
int STY(lua_State*, ScriptContext*);
int MSG(lua_State*, ScriptContext*);
int MS2(lua_State*, ScriptContext*);
int MS3(lua_State*, ScriptContext*);
int MS4(lua_State*, ScriptContext*);
int CAT(lua_State*, ScriptContext*);
int MSS(lua_State*, ScriptContext*);
int TUR(lua_State*, ScriptContext*);
int NOD(lua_State*, ScriptContext*);
int CLR(lua_State*, ScriptContext*);
int CLO(lua_State*, ScriptContext*);
int FCL(lua_State*, ScriptContext*);
int FNT(lua_State*, ScriptContext*);
int FSZ(lua_State*, ScriptContext*);
int FAC(lua_State*, ScriptContext*);
// Flags, items and missions.
int FLP(lua_State*, ScriptContext*);
int FLS(lua_State*, ScriptContext*);
int FLJ(lua_State*, ScriptContext*);
int SKP(lua_State*, ScriptContext*);
int SKS(lua_State*, ScriptContext*);
int SKJ(lua_State*, ScriptContext*);
int RGI(lua_State*, ScriptContext*);
int ITP(lua_State*, ScriptContext*);
int ITS(lua_State*, ScriptContext*);
int ITJ(lua_State*, ScriptContext*);
int ITC(lua_State*, ScriptContext*);
int RGM(lua_State*, ScriptContext*);
int MSA(lua_State*, ScriptContext*);
int MSD(lua_State*, ScriptContext*);
int MSR(lua_State*, ScriptContext*);
int MSJ(lua_State*, ScriptContext*);
int LOC(lua_State*, ScriptContext*);
int GIT(lua_State*, ScriptContext*);
int IMM(lua_State*, ScriptContext*);
// Debugging and redirection.
int DBG(lua_State*, ScriptContext*);
int SUB(lua_State*, ScriptContext*);
// Player characters.
int MM0(lua_State*, ScriptContext*);
int MV0(lua_State*, ScriptContext*);
int MOV(lua_State*, ScriptContext*);
int SLR(lua_State*, ScriptContext*);
int GLR(lua_State*, ScriptContext*);
int MYB(lua_State*, ScriptContext*);
int HMC(lua_State*, ScriptContext*);
int SMC(lua_State*, ScriptContext*);
int TMC(lua_State*, ScriptContext*);
int AMC(lua_State*, ScriptContext*);
int MLP(lua_State*, ScriptContext*);
int LIP(lua_State*, ScriptContext*);
int MIP(lua_State*, ScriptContext*);
int MCN(lua_State*, ScriptContext*);
int MCI(lua_State*, ScriptContext*);
// Event entities.
int ANP(lua_State*, ScriptContext*);
int ATP(lua_State*, ScriptContext*);
int TNP(lua_State*, ScriptContext*);
int MNP(lua_State*, ScriptContext*);
int ECJ(lua_State*, ScriptContext*);
int BSL(lua_State*, ScriptContext*);
int EID(lua_State*, ScriptContext*);
int WET(lua_State*, ScriptContext*);
int TGR(lua_State*, ScriptContext*);
// Entity creation, replacement and templates.
int SNP(lua_State*, ScriptContext*);
int CNP(lua_State*, ScriptContext*);
int DNP(lua_State*, ScriptContext*);
int ELT(lua_State*, ScriptContext*);
// Global entities and the party.
int SGP(lua_State*, ScriptContext*);
int CGP(lua_State*, ScriptContext*);
int DGP(lua_State*, ScriptContext*);
int AGP(lua_State*, ScriptContext*);
int SPL(lua_State*, ScriptContext*);
int SWC(lua_State*, ScriptContext*);
int SWP(lua_State*, ScriptContext*);
int P2A(lua_State*, ScriptContext*);
int POS(lua_State*, ScriptContext*);
// The play timer and its best-time record.
int TIM(lua_State*, ScriptContext*);
int STC(lua_State*, ScriptContext*);
int LTC(lua_State*, ScriptContext*);
// Music and sound.
int CMU(lua_State*, ScriptContext*);
int PMU(lua_State*, ScriptContext*);
int RMU(lua_State*, ScriptContext*);
int CMU2(lua_State*, ScriptContext*);
int PMU2(lua_State*, ScriptContext*);
int RMU2(lua_State*, ScriptContext*);
int SOU(lua_State*, ScriptContext*);
// Camera, banner and map layers.
int FON(lua_State*, ScriptContext*);
int FOM(lua_State*, ScriptContext*);
int MNA(lua_State*, ScriptContext*);
int LAY(lua_State*, ScriptContext*);
int CMP(lua_State*, ScriptContext*);
// Game state.
int PLY(lua_State*, ScriptContext*);
int GOP(lua_State*, ScriptContext*);
int DIF(lua_State*, ScriptContext*);
int QUA(lua_State*, ScriptContext*);
int FLA(lua_State*, ScriptContext*);
int KIL(lua_State*, ScriptContext*);
int STA(lua_State*, ScriptContext*);
int ZAM(lua_State*, ScriptContext*);
int RST(lua_State*, ScriptContext*);
int MAP(lua_State*, ScriptContext*);
int KEN(lua_State*, ScriptContext*);
int CRE(lua_State*, ScriptContext*);
int SAV(lua_State*, ScriptContext*);
int INI(lua_State*, ScriptContext*);
int ESC(lua_State*, ScriptContext*);
}  // namespace tsc
