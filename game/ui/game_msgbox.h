// GameMsgbox: the message box of one running game: its style, position, text with its style
// runs, typing, face and yes/no display, as the script commands set them.
//
// Smallest form: what the script commands and the event runner need. The text is typed one
// character per `typingInterval` updates (all at once with `instantText`, or when OK or cancel
// cuts the typing short); while text is still being typed, Update holds the event runner with
// `waitFrames` = 1, so the event that showed the text goes on only once it is complete. Nothing
// is drawn yet. The full message box keeps this interface. Thread: game thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class Entity;
class EventRunner;
class MyDX11Renderer;
struct EntityView;

// A style run: the style that applies from `start` (a position in the text) on.
struct MsgboxStyleRun {
  size_t start = 0;
  int mode = 0;  // alignment of the text added here: 0 left, 1 right, 2 centred
  uint8_t red = 255, green = 255, blue = 255, alpha = 255;
  std::wstring font;  // empty: the box's font
  int fontSize = -1;  // -1: the default size
};

class GameMsgbox {
 public:
  void Init(MyDX11Renderer* renderer, const EntityView* view, EventRunner* events,
            std::weak_ptr<Entity>* player1, std::weak_ptr<Entity>* player2);
  // Types the text and holds the runner while typing (see above).
  void Update();
  void Draw(float) { ++draws; }
  // Finishes pending typing (the text targets are rebuilt for the new scale).
  void RebuildTextures() { typed = text.size(); }
  void Hide() { visible = false; }

  // The text operations of the commands. `mode`: 0 appends as it is, 1 right-aligns, 2 centres.
  void AddText(const std::wstring& added, int mode);
  void ClearText();
  void SetColor(uint8_t red, uint8_t green, uint8_t blue, uint8_t alpha);
  void SetFont(const std::wstring& name);
  void SetFontSize(int size);
  void ResetFontSize();
  void SetFace(const std::wstring& id) { faceId = id; }
  // "NOD": the runner's key wait, typing-finished cleared, OK and jump held on both players.
  void WaitForKey();
  // Hidden, no yes/no display, cursor on yes, no face, instant text and typing-finished off, no
  // text, default font size and colour. Style name, typing interval and position style stay.
  void Reset();
  bool TypingDone() const { return typed >= text.size(); }
  // The style that text added now gets.
  const MsgboxStyleRun& CurrentStyle() const { return current_; }

  std::wstring soundName = L"MSGNormal";  // sound-table name of the typing sound
  bool visible = false;                   // shown
  uint8_t yesNoShown = 0;
  uint8_t cursorYes = 1;
  int positionStyle = 0;  // 0 bottom, 1 top, 2 top without the frame
  std::wstring styleName;  // empty: "default"
  int typingInterval = 5;  // updates per typed character
  uint8_t instantText = 0;
  uint8_t typingFinished = 0;  // the typing was cut short by a key
  std::wstring faceId;
  std::wstring text;
  size_t typed = 0;  // characters of `text` typed so far
  std::vector<MsgboxStyleRun> runs;
  int updates = 0, draws = 0;

 private:
  void StartRun();
  MyDX11Renderer* renderer_ = nullptr;
  const EntityView* view_ = nullptr;
  EventRunner* events_ = nullptr;
  std::weak_ptr<Entity>* player1_ = nullptr;
  std::weak_ptr<Entity>* player2_ = nullptr;
  MsgboxStyleRun current_;
  int tick_ = 0;
};
