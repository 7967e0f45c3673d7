/*
 * Ties each script command name to its C++ body through one static table and runs every call along
 * the same path. The library opener walks the table and makes one closure per distinct name,
 * holding nothing but the entry's index; a call turns that index back into its entry, then checks
 * the arguments, picks the context, runs the body and returns or yields. Since closures, the
 * published name list and the lookup all rest on the table's order, the table is built once and
 * handed out only as const. Errors leave by the Lua library's jump, so the order of steps and the
 * absence of owning locals around them matter.
 */
#include "game/script/tsc_library.h"

#include <lua.hpp>

#include <cstdio>
#include <exception>
#include <new>

#include "engine/script/event_runner.h"
#include "engine/script/event_script_state.h"
#include "engine/script/script_args.h"
#include "engine/script/script_context.h"

namespace {

// Bit n stands for a call with exactly n arguments, so C(4) | C(6) is 16 + 64 = 80 and accepts
// four or six but not five. C(0) is 1, not 0, which keeps "no arguments accepted" distinct from
// kNoCountCheck.
constexpr uint32_t C(int n) { return 1u << n; }
constexpr uint32_t A(int n) { return 1u << n; }         // argument n (from 1) is a name
// All bits but bit 0, as arguments count from 1.
constexpr uint32_t kEveryArg = ~uint32_t{1};            // every argument given is a name

// One native function per entry; its upvalue is the entry's index.
int Dispatch(lua_State* L) {
  // The upvalue is a position in the table, so the entry is found without comparing names. The
  // reference stays valid through a yield or an error because the table is static.
  return RunTscEntry(L, TscEntries()[size_t(lua_tointeger(L, lua_upvalueindex(1)))]);
}

}  // namespace

// Checks come first, so a refused call has changed nothing. The count is checked before the names,
// since the name rules of some entries depend on how many arguments were given.
int RunTscEntry(lua_State* L, const TscEntry& e) {
  // A mask of 0 has no accepted count at all, so it must skip the check rather than be passed to
  // it.
  if (e.counts != kNoCountCheck) CheckScriptArgCountMask(L, e.name, e.signature, e.counts);
  CheckTscNameArgs(L, e);
  ScriptContext* context = nullptr;
  // Entries that need no context, such as DBG, INI and ESC, get null here and are never
  // redirected.
  if (e.needsContext) {
    context = OwnScriptContext(L);
    // Without a main context the redirect has no target, and the command acts on the state's own
    // context.
    if (context != nullptr && context->redirectToMain && MainScriptContext != nullptr) {
      context = MainScriptContext;
    }
  }
  // Stays 0 when the body is skipped for want of a context, so the script then gets no result.
  int results = 0;
  // A C++ exception must not cross the script library's frames (it is C and would end the
  // process): it becomes the event's script error. The text is kept in a buffer of this frame,
  // since the Lua error leaves the function without running destructors.
  char failure[256] = {};
  // The script library is entered for the error or the yield only after this block, when the
  // body's locals and the caught exception are already destroyed.
  try {
    // A command that needs a context is skipped silently when the state has none; the others run
    // with null.
    if (context != nullptr || !e.needsContext) results = e.command(L, context);
  } catch (const std::bad_alloc&) {
    // Caught ahead of std::exception, its base class, which would otherwise take it. The fixed
    // text goes into the stack buffer, so reporting a lack of memory needs no allocation here.
    std::snprintf(failure, sizeof failure, "%s: not enough memory", e.name);
  } catch (const std::exception& ex) {
    // snprintf cuts a long text to 255 characters and the closing zero.
    std::snprintf(failure, sizeof failure, "%s: %s", e.name, ex.what());
  } catch (...) {
    std::snprintf(failure, sizeof failure, "%s: unknown failure", e.name);
  }
  // Every message starts with the entry's name, so a first character other than zero means a
  // failure. The text goes through "%s" because a percent sign in what() would otherwise be read
  // as a format. This comes before the yield: a failed command must not suspend the event.
  if (failure[0] != '\0') return luaL_error(L, "%s", failure);
  // Yields zero values, so whatever the body pushed is dropped. On resume the script goes on after
  // the call; the body is not run a second time.
  if (e.suspends) return lua_yield(L, 0);
  return results;
}

// Each row follows the field order of TscEntry: name, signature, counts, suspends, body,
// needsContext, names, lastNamed. MOV shows the last two: A(1) checks its first argument in every
// form, while C(3) | C(5) also checks the third of three or the fifth of five, so MOV(1,2,nil) is
// an error. A new row needs its count in kTscEntryCount too.
const std::vector<TscEntry>& TscEntries() {
  // Built at the first call and kept until the program ends, so references and indexes into it
  // remain good.
  static const std::vector<TscEntry> entries = {
      {"TRA", "TRA(mapName,eventName,x,y)", C(4) | C(6), false, tsc::TRA, true, A(1) | A(2)},
      {"DBG", "DBG(message)", C(1), false, tsc::DBG, false},
      {"WAI", "WAI(times)", C(1), true, tsc::WAI, true},
      {"WAS", "", kNoCountCheck, true, tsc::WAS, true},
      {"STY", "STY(style)", C(0) | C(1), false, tsc::STY, true},
      {"MSG", "MSG(text,mode=0)", C(1) | C(2), true, tsc::MSG, true},
      {"MS2", "MS2(text,mode=0)", C(1) | C(2), true, tsc::MS2, true},
      {"MS3", "MS3(text,mode=0)", C(1) | C(2), true, tsc::MS3, true},
      {"MS4", "MS4(text,mode=0)", C(1) | C(2), true, tsc::MS4, true},
      {"MSS", "MSS(num=5)", C(0) | C(1), false, tsc::MSS, true},
      {"TUR", "TUR(true)", C(0) | C(1), false, tsc::TUR, true},
      {"NOD", "", kNoCountCheck, true, tsc::NOD, true},
      {"CAT", "CAT(text,mode=0)", C(1) | C(2), true, tsc::CAT, true},
      {"CLR", "", kNoCountCheck, false, tsc::CLR, true},
      {"CLO", "", kNoCountCheck, false, tsc::CLO, true},
      {"FCL", "FCL(colorID)\nFCL(colorID,a)\nFCL(r,g,b)\nFCL(r,g,b,a)", C(0) | C(1) | C(2) | C(3) | C(4), false, tsc::FCL, true},
      {"FNT", "FNT(fontName)", C(0) | C(1), false, tsc::FNT, true},
      {"FSZ", "FSZ(fontSize=default)", C(0) | C(1), false, tsc::FSZ, true},
      {"FAC", "FAC(faceID)", C(0) | C(1), false, tsc::FAC, true},
      {"CMU", "CMU(musicName,fadeInSecond=0)", C(0) | C(1) | C(2), false, tsc::CMU, true},
      {"PMU", "PMU(fadeOutSecond=0)", C(0) | C(1), false, tsc::PMU, true},
      {"RMU", "RMU(fadeInSecond=0)", C(0) | C(1), false, tsc::RMU, true},
      {"SOU", "SOU(soundName)", C(1), false, tsc::SOU, true},
      {"CMU2", "CMU2(musicName,fadeInSecond=0)", C(0) | C(1) | C(2), false, tsc::CMU2, true},
      {"PMU2", "PMU2(fadeOutSecond=0)", C(0) | C(1), false, tsc::PMU2, true},
      {"RMU2", "RMU2(fadeInSecond=0)", C(0) | C(1), false, tsc::RMU2, true},
      {"PRI", "", kNoCountCheck, false, tsc::PRI, true},
      {"KEY", "KEY(bKey = true)", C(0) | C(1), false, tsc::KEY, true},
      {"MM0", "MM0(playerIndex = all)", C(0) | C(1), false, tsc::MM0, true},
      {"MV0", "MV0(playerIndex = all)", C(0) | C(1), false, tsc::MV0, true},
      {"MOV", "MOV(x,y,playerIndex = all)", C(1) | C(2) | C(3) | C(4) | C(5), false, tsc::MOV, true, A(1), C(3) | C(5)},
      {"SLR", "SLR(lr,playerIndex = all)", C(1) | C(2), false, tsc::SLR, true, A(1)},
      {"GLR", "GLR(playerIndex)", C(1), false, tsc::GLR, true},
      {"MYB", "MYB(lr,playerIndex = all)", C(1) | C(2), false, tsc::MYB, true},
      {"FON", "FON(eventName,focusTimes=16)", C(1) | C(2), false, tsc::FON, true, A(1)},
      {"FOM", "FOM(focusTimes=16,playerIndex = all)", C(0) | C(1) | C(2), false, tsc::FOM, true},
      {"MNA", "", kNoCountCheck, false, tsc::MNA, true},
      {"FAI", "FAI(direction=5)", C(0) | C(1), true, tsc::FAI, true},
      {"FAO", "FAO(direction=5)", C(0) | C(1), true, tsc::FAO, true},
      {"HMC", "HMC(playerIndex = all)", C(0) | C(1), false, tsc::HMC, true, A(1)},
      {"SMC", "SMC(playerIndex = all)", C(0) | C(1), false, tsc::SMC, true, A(1)},
      {"ANP", "ANP(eventName,stateID,lr)", C(1) | C(2) | C(3), false, tsc::ANP, true, A(1) | A(2)},
      {"AMC", "AMC(stateID,lr,playerIndex = all)", C(1) | C(2) | C(3), false, tsc::AMC, true, A(1), C(2) | C(3)},
      {"ATP", "ATP(npcName,stateName)", C(2), false, tsc::ATP, true, A(1) | A(2)},
      {"TMC", "TMC(enable,playerIndex = all)", C(1) | C(2), false, tsc::TMC, true},
      {"TNP", "TNP(eventName,enable)", C(2), false, tsc::TNP, true, A(1)},
      {"CNP", "CNP(eventName,npcName,stateID,lr)", C(2) | C(3) | C(4), false, tsc::CNP, true, A(1) | A(2)},
      {"MNP", "MNP(eventName,x,y,lr)", C(2) | C(4), false, tsc::MNP, true, A(1), C(2)},
      {"BSL", "BSL(eventName,LineSize=hp)", C(1) | C(2), false, tsc::BSL, true, A(1)},
      {"SAV", "", kNoCountCheck, false, tsc::SAV, true},
      {"LAY", "LAY(layerName,bVisible)", C(2), false, tsc::LAY, true, A(1)},
      {"FLP", "FLP(flagName)", C(1), false, tsc::FLP, true},
      {"FLS", "FLS(flagName)", C(1), false, tsc::FLS, true},
      {"FLJ", "FLJ(flagName)", C(1), false, tsc::FLJ, true},
      {"YNJ", "", kNoCountCheck, true, tsc::YNJ, true},
      {"YES", "", kNoCountCheck, false, tsc::YES, true},
      {"INI", "", kNoCountCheck, false, tsc::INI, false},
      {"ESC", "", kNoCountCheck, false, tsc::ESC, false},
      {"W99", "", kNoCountCheck, false, tsc::W99, true},
      {"MAP", "", kNoCountCheck, false, tsc::MAP, true},
      {"PLY", "", kNoCountCheck, false, tsc::PLY, true},
      {"SNP", "SNP(npcName,x,y,lr,layerName=default,eventName=default)", C(4) | C(5) | C(6), false, tsc::SNP, true, A(1)},
      {"DNP", "DNP(eventName)", C(0) | C(1), false, tsc::DNP, true, A(1)},
      {"MLP", "MLP(val,playerIndex = all)", C(1) | C(2), false, tsc::MLP, true},
      {"ECJ", "ECJ(eventName)", C(1), false, tsc::ECJ, true, A(1)},
      {"LIP", "LIP(val,playerIndex = all)", C(1) | C(2), false, tsc::LIP, true},
      {"MIP", "MIP(val,playerIndex = all)", C(1) | C(2), false, tsc::MIP, true},
      {"TGR", "", kNoCountCheck, false, tsc::TGR, true},
      {"ELT", "ELT([npcName[,eventName[,triggerType]]])", C(0) | C(1) | C(2) | C(3), false, tsc::ELT, true, A(1) | A(2)},
      {"SPL", "SPL(playerIndex,globalEntityID)", C(2), false, tsc::SPL, true, A(2)},
      {"SGP", "SGP(npcName,x,y,lr,globalEntityID)", C(5), false, tsc::SGP, true, A(1) | A(5)},
      {"CGP", "CGP(srcGlobalEntityID,dstGlobalEntityID)", C(2), false, tsc::CGP, true, A(1) | A(2)},
      {"DGP", "DGP(globalEntityID)", C(1), false, tsc::DGP, true, A(1)},
      {"AGP", "AGP(globalEntityID,enableAI[,followID])", C(2) | C(3), false, tsc::AGP, true, A(1) | A(3)},
      {"P2A", "P2A(enable=true)", C(0) | C(1), false, tsc::P2A, true},
      {"WET", "", kNoCountCheck, false, tsc::WET, true},
      {"EID", "", kNoCountCheck, false, tsc::EID, true},
      {"RGI", "RGI(regID,iconEntityName,\nfunctionName,checkFunctionName,stackable)", C(5), false, tsc::RGI, true},
      {"ITP", "ITP(regID,num=1)", C(1) | C(2), false, tsc::ITP, true},
      {"ITS", "ITS(regID,num=-1)", C(0) | C(1) | C(2), false, tsc::ITS, true},
      {"ITJ", "ITJ(regID,num=1)", C(1) | C(2), false, tsc::ITJ, true},
      {"ITC", "ITC(regID)", C(1), false, tsc::ITC, true},
      {"RGM", "RGM(regID,iconEntityName,missionName,functionName,checkFunctionName)", C(5), false, tsc::RGM, true},
      {"MSA", "MSA(regID)", C(1), false, tsc::MSA, true},
      {"MSD", "MSD(regID)", C(0) | C(1), false, tsc::MSD, true},
      {"MSR", "MSR(regID_src,regID_dst)", C(2), false, tsc::MSR, true},
      {"MSJ", "MSJ(regID)", C(1), false, tsc::MSJ, true},
      {"SUB", "SUB(bSub=false)", C(0) | C(1), false, tsc::SUB, true},
      {"LOC", "LOC(bLock)", C(0) | C(1), false, tsc::LOC, true},
      {"GIT", "GIT(regID,num=1)", C(0) | C(1) | C(2), false, tsc::GIT, true},
      {"DBG", "DBG(message)", C(1), false, tsc::DBG, false},
      {"IMM", "", kNoCountCheck, false, tsc::IMM, true},
      {"SKP", "SKP(flagName)", C(1), false, tsc::SKP, true},
      {"SKS", "SKS(flagName)", C(1), false, tsc::SKS, true},
      {"SKJ", "SKJ(flagName)", C(1), false, tsc::SKJ, true},
      {"POS", "POS(bSave=false)", C(0) | C(1), false, tsc::POS, true},
      {"CMP", "CMP(layerNameCopyFrom,layerNameCopyTo[,smokeNpcName])", C(2) | C(3), false, tsc::CMP, true, A(1) | A(2) | A(3)},
      {"QUA", "QUA(times,mode=0)", C(1) | C(2), false, tsc::QUA, true},
      {"SWC", "SWC(playerIndex,npcName,globalEntityID,extendHpMax=false)", C(3) | C(4), false, tsc::SWC, true, A(2) | A(3)},
      {"SWP", "", kNoCountCheck, false, tsc::SWP, true},
      {"MCN", "MCN(playerIndex)", C(1), false, tsc::MCN, true},
      {"MCI", "MCI(mycharName)", C(1), false, tsc::MCI, true, A(1)},
      {"GOP", "", kNoCountCheck, false, tsc::GOP, true},
      {"FLA", "FLA(times=20)", C(0) | C(1), false, tsc::FLA, true},
      {"KIL", "KIL(npcName,damage=9999)", C(1) | C(2), false, tsc::KIL, true, A(1)},
      {"STA", "STA(smokeNpcName,num,soundName)", C(3), false, tsc::STA, true, A(1)},
      {"ZAM", "ZAM(playerIndex)", C(0) | C(1), false, tsc::ZAM, true},
      {"RST", "", kNoCountCheck, false, tsc::RST, true, kEveryArg},
      {"CRE", "CRE(creditName)", C(0) | C(1), false, tsc::CRE, true, A(1)},
      {"KEN", "KEN(playerIndex,keyIndex)", C(2), false, tsc::KEN, true},
      {"DIF", "", kNoCountCheck, false, tsc::DIF, true},
      {"TIM", "TIM(visiable,start)", C(2), false, tsc::TIM, true},
      {"STC", "", kNoCountCheck, false, tsc::STC, true},
      {"LTC", "", kNoCountCheck, false, tsc::LTC, true},
  };
  return entries;
}

// Only arguments really passed are looked at: HMC() goes through, while HMC(nil) has a count of 1
// and raises the error.
void CheckTscNameArgs(lua_State* L, const TscEntry& entry) {
  const int count = lua_gettop(L);
  // The masks have 32 bits, and a shift by 32 or more is undefined. Entries without a count check,
  // such as RST, can be given more arguments; those from the 32nd on are not checked.
  for (int i = 1; i <= count && i < 32; ++i) {
    // The test i == count comes before the shift by count, which keeps that shift below 32 as
    // well. For AMC with two arguments, bit 2 of lastNamed is set, so the second is checked; with
    // three, bit 3 picks the third and the second is left alone.
    const bool named = ((entry.names >> i) & 1u) != 0 ||
                       (i == count && ((entry.lastNamed >> count) & 1u) != 0);
    if (!named) continue;
    const int type = lua_type(L, i);
    // The type is compared without converting the value, so a number stays a number for the body,
    // which may choose its form by it.
    if (type == LUA_TSTRING || type == LUA_TNUMBER) continue;
    // Nothing here owns memory: the error leaves this frame by the library's long jump.
    luaL_error(L, "%s的第%d个参数须为名称（文本或数字），不能是%s", entry.name, i,
               luaL_typename(L, i));
  }
}

// Holds "DBG" twice, like the table. The pointers are those of the table's string literals, so
// they never dangle.
const std::vector<const char*>& TscEntryNames() {
  static const std::vector<const char*> names = [] {
    std::vector<const char*> out;
    for (const TscEntry& e : TscEntries()) out.push_back(e.name);
    return out;
  }();
  return names;
}

EventRunner* CallingRunner(lua_State* L, ScriptContext* c) {
  ScriptContext* own = OwnScriptContext(L);
  // The state's own context is asked first because `c` may already be the main game's after a
  // redirect, and its runner is not the one running this event.
  if (own != nullptr && own->runner != nullptr) return own->runner;
  return c != nullptr ? c->runner : nullptr;
}

int OpenTscLibrary(lua_State* L) {
  luaL_checkversion(L);
  const std::vector<TscEntry>& entries = TscEntries();
  // The size is only a hint for the hash part; 113 keys are stored, one fewer than the entries.
  lua_createtable(L, 0, kTscEntryCount);
  for (size_t i = 0; i < entries.size(); ++i) {
    // "DBG" stands twice: its first function serves both places, so both are one function.
    lua_getfield(L, -1, entries[i].name);
    const bool known = !lua_isnil(L, -1);
    // Popped before the test, so the library table is back on top of the stack on both paths.
    lua_pop(L, 1);
    if (known) continue;
    // The closure takes this integer off the stack as its upvalue, and the assignment then takes
    // the closure. For TIM the index is 111.
    lua_pushinteger(L, lua_Integer(i));
    lua_pushcclosure(L, Dispatch, 1);
    lua_setfield(L, -2, entries[i].name);
  }
  return 1;
}

// Passes the address of the name list, which is valid for the whole run since the list is a
// static.
void InstallTscLibrary() { SetEventScriptLibrary(OpenTscLibrary, &TscEntryNames()); }
