#pragma once
// Play by keyboard. Keys reach this from the stage after the screens' own key
// listeners, so the back key keeps its routes; everything here works through
// the same operations a tap reaches (a key press on a control or a square is a
// tap there), and every decision is read afresh from the tree, so the mouse and
// the keyboard can take turns at any moment.
//
//   every screen   arrows / Tab / Shift+Tab move the focus, Enter or Space press
//   work list      Page Up / Page Down turn its pages
//   board          a cursor over the squares and the attacker's hand: arrows
//                  move it, Enter or Space tap there; Tab leaves it for the
//                  buttons, and Tab past the last button comes back to it;
//                  a move typed as its squares (model/TypedMove.h), Backspace
//                  to correct, Enter to play it
//   promotion      arrows and Enter, or Y / 成 to promote, N / 不成 not to
//   commentary     ← → or Page Up / Page Down turn pages, Home / End the first
//                  and the last

#include <string>
#include <vector>

#include "rt/Clip.h"
#include "rt/Stage.h"

namespace velmora {

class Velmora;

class KeyPlay {
 public:
  // Notes stay this many ticks (about 3 s) unless a key clears them first.
  static constexpr int kNoteTicks = 54;

  explicit KeyPlay(Velmora& main);
  ~KeyPlay();
  // Adds the focus ring, the board cursor and the typed-move line to the tree
  // (drawn over everything, taking no taps).
  void build();
  void start(rt::Stage& stage);

  void onKey(rt::KeyEvent& event);
  // Puts the focus ring, the cursor and the typed line where the tree says.
  void refresh();

  enum class Context { Screen, Board, Prompt, Panel, Commentary };
  Context context() const;
  // The control the focus is on, or null (on the board while the cursor has it).
  rt::Clip* focus() const { return focus_; }
  bool cursorActive() const { return cursorActive_; }
  // The keys are in use: set by a key, ended by a finger or the mouse. Only then
  // are the focus ring and the cursor drawn.
  bool keyboardInUse() const { return inUse_; }
  // The cursor's square: file 1..9 and rank 1..9, or rank 10 for the attacker's
  // hand with the file the hand slot's position (1 the leftmost spot).
  int cursorFile() const { return cx_; }
  int cursorRank() const { return cy_; }
  bool cursorInHand() const { return cy_ == kHandRow; }
  const std::string& typed() const { return typed_; }
  const std::string& note() const { return note_; }

  rt::Clip* focusMc() const { return focusMc_; }
  rt::Clip* cursorMc() const { return cursorMc_; }
  rt::Clip* entryMc() const { return entryMc_; }

 private:
  static constexpr int kHandRow = 10;
  Velmora& main_;
  rt::Stage* stage_ = nullptr;
  rt::Clip* focus_ = nullptr;
  bool cursorActive_ = true;
  bool inUse_ = false;
  bool boardWasOpen_ = false;
  std::string lastSelection_;
  int cx_ = 5, cy_ = 5;
  std::string typed_;
  std::string note_;
  int noteTicks_ = 0;
  rt::Clip* focusMc_ = nullptr;
  rt::Clip* cursorMc_ = nullptr;
  rt::Clip* entryMc_ = nullptr;
  rt::TextField* entryTxt_ = nullptr;
  rt::TextField* noteTxt_ = nullptr;

  bool boardOpen() const;
  std::vector<rt::Clip*> controlsNow() const;
  rt::Clip* defaultFocus(const std::vector<rt::Clip*>& items) const;
  void press(rt::Clip* control);
  bool moveFocus(rt::Key key);
  void onBoardKey(rt::KeyEvent& event);
  void moveCursor(rt::Key key);
  void tapCursor();
  // The attacker's hand spots from left to right: one piece clip per kind held.
  std::vector<rt::Clip*> handSpots() const;
  void type(const std::string& text);
  void submit();
  void refuse(std::string why);
  void tick();
};

}  // namespace velmora
