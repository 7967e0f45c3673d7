// The interactive box of the game: SDL's message box, owned by the game window once it exists.
#include <SDL.h>

#include "platform/win32/message_box.h"
#include "platform/win32/text.h"

namespace win32 {

// Builds the button row for the request, shows the box and blocks until it is answered. On false
// the caller's answer is left untouched.
bool ShowSdlMessageBox(void* owner, const MessageBoxRequest& request, MsgAnswer* answer) {
  struct Button {
    MsgAnswer answer;
    const char* label;
  };
  Button buttons[3];
  int count = 0;
  switch (request.buttons) {
    case MsgButtons::Ok:
      buttons[count++] = {MsgAnswer::Ok, "OK"};
      break;
    case MsgButtons::OkCancel:
      buttons[count++] = {MsgAnswer::Ok, "OK"};
      buttons[count++] = {MsgAnswer::Cancel, "Cancel"};
      break;
    case MsgButtons::YesNo:
      buttons[count++] = {MsgAnswer::Yes, "Yes"};
      buttons[count++] = {MsgAnswer::No, "No"};
      break;
    case MsgButtons::YesNoCancel:
      buttons[count++] = {MsgAnswer::Yes, "Yes"};
      buttons[count++] = {MsgAnswer::No, "No"};
      buttons[count++] = {MsgAnswer::Cancel, "Cancel"};
      break;
  }
  SDL_MessageBoxButtonData data[3] = {};
  for (int i = 0; i < count; ++i) {
    // The id is the button's index, so the id SDL hands back looks up the answer in buttons
    // directly.
    data[i].buttonid = i;
    data[i].text = buttons[i].label;
    // Return picks the first button and Escape the last. With Yes, No and Cancel, count is 3:
    // index 0 takes Return and index 2 takes Escape. A lone OK takes both.
    if (i == 0) data[i].flags |= SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT;
    if (i == count - 1) data[i].flags |= SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT;
  }
  Uint32 flags = SDL_MESSAGEBOX_INFORMATION;
  if (request.icon == MsgIcon::Error) flags = SDL_MESSAGEBOX_ERROR;
  if (request.icon == MsgIcon::Warning) flags = SDL_MESSAGEBOX_WARNING;
  // Named strings, because the box keeps only pointers to their characters until it is shown.
  const std::string title = WideToUtf8(request.caption);
  const std::string text = WideToUtf8(request.text);
  SDL_MessageBoxData box = {};
  box.flags = flags;
  box.window = static_cast<SDL_Window*>(owner);
  box.title = title.c_str();
  box.message = text.c_str();
  box.numbuttons = count;
  box.buttons = data;
  // Stays negative when the box closes without a button being chosen, which the check below
  // reports as no answer.
  int chosen = -1;
  if (SDL_ShowMessageBox(&box, &chosen) != 0 || chosen < 0 || chosen >= count) return false;
  *answer = buttons[chosen].answer;
  return true;
}

}  // namespace win32
