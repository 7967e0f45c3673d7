// Message box commands: style, position, text, typing, colour, font, size, face and the key wait.
#include <lua.hpp>

#include "engine/script/script_args.h"
#include "engine/script/script_context.h"
#include "game/script/tsc_library.h"
#include "game/ui/game_msgbox.h"

namespace {

// The optional second argument of the text commands, 0 when left out.
int ModeArg(lua_State* L) { return lua_gettop(L) >= 2 ? ScriptArgInt(L, 2) : 0; }

// The box (the main game's under "SUB") types for the runner of the calling event.
void Write(lua_State* L, ScriptContext* c) { c->msgbox->SetWriter(CallingRunner(L, c)); }

// Shared by MSG, MS2 and MS3, which differ only in layoutMode. The writer, layout and visibility
// are in place before the text is added. ClearText is not called here; CLR and CLO do that.
void ShowText(lua_State* L, ScriptContext* c, int layoutMode) {
  const std::wstring text = ScriptArgText(L, 1);
  Write(L, c);
  c->msgbox->layoutMode = layoutMode;
  c->msgbox->visible = true;
  c->msgbox->AddText(text, ModeArg(L));
}

struct Rgb {
  uint8_t r, g, b;
};

// The colours of FCL(colorID); any other number is white.
constexpr Rgb kColors[] = {{217, 82, 73},   {217, 146, 73}, {255, 246, 90}, {57, 192, 32},
                           {54, 211, 217},  {54, 85, 214},  {164, 127, 168}, {255, 255, 255},
                           {150, 150, 150}, {0, 0, 0}};

// Ids 0 to 9 index the table, so 3 gives 57, 192, 32, while -1 and 10 both fall back to white.
Rgb ColorById(int32_t id) {
  return id >= 0 && id < int32_t(std::size(kColors)) ? kColors[id] : Rgb{255, 255, 255};
}

// Keeps the low eight bits instead of clamping: 256 becomes 0 and -1 becomes 255.
uint8_t Byte(lua_State* L, int index) { return uint8_t(ScriptArgInt(L, index)); }

}  // namespace

namespace tsc {

int STY(lua_State* L, ScriptContext* c) {
  c->msgbox->skinName = lua_gettop(L) == 0 ? std::wstring() : ScriptArgText(L, 1);
  return 0;
}

int MSG(lua_State* L, ScriptContext* c) {
  ShowText(L, c, 0);
  return 0;
}

// The layout numbers do not follow the command names: MS2 uses layout 2, but MS3 uses layout 1.
int MS2(lua_State* L, ScriptContext* c) {
  ShowText(L, c, 2);
  return 0;
}

int MS3(lua_State* L, ScriptContext* c) {
  ShowText(L, c, 1);
  return 0;
}

// Sets the writer only; layout and visibility are left to ShowMessageNearPlayer.
int MS4(lua_State* L, ScriptContext* c) {
  Write(L, c);
  c->ShowMessageNearPlayer(ScriptArgText(L, 1), ModeArg(L));
  return 0;
}

// Unlike MSG, this leaves layoutMode and visible untouched, so the text joins the box in its
// present state.
int CAT(lua_State* L, ScriptContext* c) {
  Write(L, c);
  c->msgbox->AddText(ScriptArgText(L, 1), ModeArg(L));
  return 0;
}

int MSS(lua_State* L, ScriptContext* c) {
  c->msgbox->typeDelay = lua_gettop(L) == 0 ? 5 : ScriptArgInt(L, 1);
  return 0;
}

// No argument means on. CLO switches it off again, so it has to be repeated after the box is
// closed.
int TUR(lua_State* L, ScriptContext* c) {
  c->msgbox->instantText = lua_gettop(L) == 0 || ScriptArgBool(L, 1);
  return 0;
}

// The writer is set first, so the box has the calling event's runner when the key wait begins.
int NOD(lua_State* L, ScriptContext* c) {
  Write(L, c);
  c->msgbox->WaitForKey();
  return 0;
}

int CLR(lua_State*, ScriptContext* c) {
  c->msgbox->ClearText();
  return 0;
}

// Besides hiding the box, this resets the choice to yes and drops the face, instant text and
// skipping, so the next message does not inherit them. Skin name and typing delay are not reset
// here.
int CLO(lua_State*, ScriptContext* c) {
  GameMsgbox& box = *c->msgbox;
  box.visible = false;
  box.choiceShown = false;
  box.faceId.clear();
  box.yesSelected = true;
  box.instantText = false;
  box.skipText = false;
  box.ClearText();
  return 0;
}

// The argument count picks the form: id, id with alpha, RGB, or RGB with alpha. FCL(3, 128) gives
// 57, 192, 32 at alpha 128. No arguments, or more than four, give opaque white.
int FCL(lua_State* L, ScriptContext* c) {
  Rgb rgb{255, 255, 255};
  uint8_t alpha = 255;
  switch (lua_gettop(L)) {
    case 1:
      rgb = ColorById(ScriptArgInt(L, 1));
      break;
    case 2:
      rgb = ColorById(ScriptArgInt(L, 1));
      alpha = Byte(L, 2);
      break;
    case 3:
      rgb = {Byte(L, 1), Byte(L, 2), Byte(L, 3)};
      break;
    case 4:
      rgb = {Byte(L, 1), Byte(L, 2), Byte(L, 3)};
      alpha = Byte(L, 4);
      break;
    default:
      break;
  }
  c->msgbox->SetColor(rgb.r, rgb.g, rgb.b, alpha);
  return 0;
}

int FNT(lua_State* L, ScriptContext* c) {
  c->msgbox->SetFont(lua_gettop(L) == 0 ? std::wstring() : ScriptArgText(L, 1));
  return 0;
}

int FSZ(lua_State* L, ScriptContext* c) {
  if (lua_gettop(L) == 0) {
    c->msgbox->ResetFontSize();
  } else {
    c->msgbox->SetFontSize(ScriptArgInt(L, 1));
  }
  return 0;
}

int FAC(lua_State* L, ScriptContext* c) {
  c->msgbox->SetFace(lua_gettop(L) == 0 ? std::wstring() : ScriptArgText(L, 1));
  return 0;
}

}  // namespace tsc
