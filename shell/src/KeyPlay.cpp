/*
 * Lets the app be played from the keyboard. The stage hands a key to onKey(), which asks context()
 * what is in front and sends the key either to the focused control or to onBoardKey(). Enter and
 * Space mostly end as a stage tap at the centre of a control, square or piece, while a typed move
 * is checked first and then calls the board's own click handlers. refresh() runs around each key
 * and on each frame; it brings cursor, focus and typed text in line with the screen and places the
 * three overlays. build() must therefore run before start().
 */
#include "shell/KeyPlay.h"

#include <algorithm>

#include "commentary/DescriptionMc.h"
#include "model/AnswerRules.h"
#include "model/Codes.h"
#include "model/KomaMc.h"
#include "model/MainBoard.h"
#include "model/TypedMove.h"
#include "model/VelmoraUtil.h"
#include "progress/WorklistMc.h"
#include "screens/KeyFocus.h"
#include "shell/SoundSwitch.h"
#include "shell/TopMenu.h"
#include "shell/Velmora.h"
#include "solving/Controls.h"
#include "solving/Explanation.h"
#include "solving/Layout.h"
#include "solving/ShogibanMc.h"

namespace velmora {

namespace {

// A clip drawn over everything that never takes a tap.
class OverlayMc : public rt::Clip {
 public:
  // press() and tapCursor() tap the very point that the ring or the cursor covers, so an overlay
  // that could be hit would swallow the key's own tap. Hidden until refresh() shows it.
  OverlayMc(std::string name, std::string className) : rt::Clip(std::move(name), std::move(className)) {
    setMouseEnabled(false);
    setMouseChildren(false);
    setVisible(false);
  }
};

constexpr double kEntryY = 62;
constexpr rt::Rect kEntryBox{0, 0, 464, 44};

// File digit, then rank numeral: (7, 6) gives 七 files across as "７六". A square off the board gives
// "", which also keeps the array indexes in range.
std::string squareName(int x, int y) {
  static const char* const files[] = {"１", "２", "３", "４", "５", "６", "７", "８", "９"};
  static const char* const ranks[] = {"一", "二", "三", "四", "五", "六", "七", "八", "九"};
  if (x < 1 || x > 9 || y < 1 || y > 9) return "";
  return std::string(files[x - 1]) + ranks[y - 1];
}

std::string kindName(int kind) {
  static const char* const names[] = {"歩", "香", "桂", "銀", "金", "飛", "角"};
  return kind >= 1 && kind <= 7 ? names[kind - 1] : "";
}

// The characters of UTF-8 text, one string each.
std::vector<std::string> characters(const std::string& text) {
  // The lead byte tells the length: 0xE6 starts a three-byte character. A stray continuation byte
  // counts as one character, and a sequence cut off at the end is taken as far as it goes, since
  // substr() stops at the end of the text.
  std::vector<std::string> out;
  for (std::size_t i = 0; i < text.size();) {
    std::size_t n = 1;
    // Where char is signed, bytes from 0x80 up are negative and would fail each comparison below,
    // splitting Japanese text into single bytes.
    const auto c = static_cast<unsigned char>(text[i]);
    if (c >= 0xf0)
      n = 4;
    else if (c >= 0xe0)
      n = 3;
    else if (c >= 0xc0)
      n = 2;
    out.push_back(text.substr(i, n));
    i += n;
  }
  return out;
}

bool isTextKey(const rt::KeyEvent& e) { return e.key == rt::Key::Other && !e.text.empty(); }

}  // namespace

KeyPlay::KeyPlay(Velmora& main) : main_(main) {}

// The stage may already be gone (it is made after the main screen and so goes
// first); like the screens' own listeners, this one is not taken back.
KeyPlay::~KeyPlay() = default;

void KeyPlay::build() {
  focusMc_ = main_.add<OverlayMc>("key_focus_mc", "KeyFocusMc");
  cursorMc_ = main_.add<OverlayMc>("key_cursor_mc", "KeyCursorMc");
  cursorMc_->setBox({0, 0, layout::kSquareW, layout::kSquareH});
  entryMc_ = main_.add<OverlayMc>("key_entry_mc", "KeyEntryMc");
  entryMc_->setPos((rt::kStageWidth - kEntryBox.w) / 2, kEntryY);
  entryMc_->setBox(kEntryBox);
  // The two texts share the strip without overlapping: this one ends at 12 + 124 = 136, the note
  // starts at 138 and ends at 458, inside the 464 wide box.
  entryTxt_ = entryMc_->add<rt::TextField>("entryTxt", rt::Rect{0, 0, 124, 40}, 22, 0xfffdf6e3, rt::TextAlign::Left);
  entryTxt_->setPos(12, 4);
  entryTxt_->setBold(true);
  noteTxt_ = entryMc_->add<rt::TextField>("noteTxt", rt::Rect{0, 0, 320, 40}, 15, 0xffffd27a, rt::TextAlign::Left);
  noteTxt_->setPos(138, 10);
}

void KeyPlay::start(rt::Stage& stage) {
  stage_ = &stage;
  stage.setKeyNavigator([this](rt::KeyEvent& e) { onKey(e); });
  stage.addEnterFrame(this, [this] { tick(); });
  // A pointer only hides the ring and the cursor. Their places are kept, so the next key goes on
  // from where the keys left off.
  stage.setInputObserver([this](bool pointer) {
    if (pointer) inUse_ = false;
    refresh();
  });
  refresh();
}

// --- What the keys act on ---------------------------------------------------------

bool KeyPlay::boardOpen() const {
  // Stricter than Context::Board, which needs the frame alone: a typed move also waits for
  // komaLocationFlg.
  const ShogibanMc* board = main_.shogibanMc();
  return board->currentFrame() >= 2 && board->komaLocationFlg;
}

// The first match wins, so the order runs from the front to the back. The promotion prompt comes
// up while the board is still on its shown frame; were the board asked first, the prompt would
// never get the keys.
KeyPlay::Context KeyPlay::context() const {
  if (main_.nariAlertMc()->displayFlg) return Context::Prompt;
  if (main_.unCollectDesMc()->currentFrame() >= 2) return Context::Panel;
  if (main_.descriptionMc()->isShown()) return Context::Commentary;
  if (main_.shogibanMc()->currentFrame() >= 2) return Context::Board;
  return Context::Screen;
}

// For the prompt and the panel only their own controls are listed, so the focus cannot wander to a
// button beneath them. Empty before start().
std::vector<rt::Clip*> KeyPlay::controlsNow() const {
  if (!stage_) return {};
  switch (context()) {
    case Context::Prompt:
      return keyfocus::controls(*stage_, main_.nariAlertMc());
    case Context::Panel:
      return keyfocus::controls(*stage_, main_.unCollectDesMc());
    default:
      return keyfocus::controls(*stage_);
  }
}

rt::Clip* KeyPlay::defaultFocus(const std::vector<rt::Clip*>& items) const {
  // Where the next step most likely is: the next work on the top menu, promotion
  // on the prompt, the next page in the commentary.
  const rt::Clip* preferred = nullptr;
  switch (context()) {
    case Context::Prompt:
      preferred = main_.nariAlertMc()->btnNari();
      break;
    case Context::Commentary:
      preferred = main_.descriptionMc()->pageNextMc();
      break;
    case Context::Screen:
      preferred = main_.btnAnswerMc();
      break;
    default:
      break;
  }
  // The preferred control counts only if it can be reached now. Where it is not listed, or the
  // context prefers none, the first control is taken; with no controls the result is null, which
  // press() ignores.
  for (rt::Clip* c : items)
    if (c == preferred) return c;
  return items.empty() ? nullptr : items.front();
}

// Going through the stage gives a key the same hit test and handlers as a finger.
void KeyPlay::press(rt::Clip* control) {
  if (control && stage_) stage_->tap(keyfocus::centreOf(*control));
}

bool KeyPlay::moveFocus(rt::Key key) {
  const std::vector<rt::Clip*> items = controlsNow();
  if (items.empty()) return false;
  if (std::find(items.begin(), items.end(), focus_) == items.end()) {
    focus_ = defaultFocus(items);
    return true;
  }
  focus_ = keyfocus::step(items, focus_, key);
  return true;
}

// --- Keys --------------------------------------------------------------------------

void KeyPlay::onKey(rt::KeyEvent& event) {
  // The old note goes before the key is handled, so that a refusal caused by this key is still
  // there for the last refresh(). The refresh() here comes first because the screen may have
  // changed since the last frame: a board just opened must have its cursor in place before the key
  // acts on it.
  inUse_ = true;
  note_.clear();
  refresh();
  const Context ctx = context();
  if (ctx == Context::Board) {
    onBoardKey(event);
    refresh();
    return;
  }
  if (!typed_.empty()) typed_.clear();
  const std::vector<rt::Clip*> items = controlsNow();
  if (std::find(items.begin(), items.end(), focus_) == items.end()) focus_ = defaultFocus(items);
  switch (event.key) {
    case rt::Key::Enter:
    case rt::Key::Space:
      press(focus_);
      break;
    case rt::Key::Tab:
    case rt::Key::BackTab:
    case rt::Key::Up:
    case rt::Key::Down:
      moveFocus(event.key);
      break;
    case rt::Key::Left:
    case rt::Key::Right:
      // In the commentary the side arrows turn pages instead of moving the focus. The cast gives
      // both arms of the conditional the common type rt::Clip*.
      if (ctx == Context::Commentary)
        press(event.key == rt::Key::Left ? static_cast<rt::Clip*>(main_.descriptionMc()->pageBackMc())
                                         : main_.descriptionMc()->pageNextMc());
      else
        moveFocus(event.key);
      break;
    case rt::Key::PageUp:
    case rt::Key::PageDown:
      // Acts in the commentary and the work list only; elsewhere the key does nothing.
      if (ctx == Context::Commentary)
        press(event.key == rt::Key::PageUp ? static_cast<rt::Clip*>(main_.descriptionMc()->pageBackMc())
                                           : main_.descriptionMc()->pageNextMc());
      else if (main_.worklistMc()->isShown())
        press(event.key == rt::Key::PageUp ? main_.worklistMc()->child("btn_list_back_mc")
                                           : main_.worklistMc()->child("btn_list_next_mc"));
      break;
    case rt::Key::Home:
    case rt::Key::End:
      if (ctx == Context::Commentary) {
        DescriptionMc* viewer = main_.descriptionMc();
        viewer->turnTo(event.key == rt::Key::Home ? 1 : viewer->pageCount());
      }
      break;
    default:
      if (ctx == Context::Prompt && isTextKey(event)) {
        // The whole text of the event is compared, so 不成 matches only when both characters arrive
        // in one event.
        if (event.text == "y" || event.text == "Y" || event.text == "成" || event.text == "+")
          press(main_.nariAlertMc()->btnNari());
        else if (event.text == "n" || event.text == "N" || event.text == "不成" || event.text == "=")
          press(main_.nariAlertMc()->btnFuNari());
      }
      break;
  }
  refresh();
}

void KeyPlay::onBoardKey(rt::KeyEvent& event) {
  const std::vector<rt::Clip*> items = controlsNow();
  // After this line either the cursor has the keys or focus_ is one of items. The steps below rely
  // on it, for instance when the focused control has just disappeared.
  if (!cursorActive_ && std::find(items.begin(), items.end(), focus_) == items.end()) cursorActive_ = true;
  switch (event.key) {
    case rt::Key::Backspace:
      if (!typed_.empty()) typed_.pop_back();
      return;
    case rt::Key::Enter:
    case rt::Key::Space:
      // Typed text comes before the cursor, so Enter on a half-typed move is refused with a note
      // and never taps a square by surprise.
      if (!typed_.empty())
        submit();
      else if (cursorActive_)
        tapCursor();
      else
        press(focus_);
      return;
    case rt::Key::Tab:
    case rt::Key::BackTab: {
      // The board is one stop of the Tab cycle, between the last control and the first.
      if (items.empty()) return;
      // With two controls A and B, Tab goes board, A, B, board, and BackTab the other way round.
      if (cursorActive_) {
        cursorActive_ = false;
        focus_ = event.key == rt::Key::Tab ? items.front() : items.back();
      } else if ((event.key == rt::Key::Tab && focus_ == items.back()) ||
                 (event.key == rt::Key::BackTab && focus_ == items.front())) {
        cursorActive_ = true;
        focus_ = nullptr;
      } else {
        focus_ = keyfocus::step(items, focus_, event.key);
      }
      return;
    }
    case rt::Key::Left:
    case rt::Key::Right:
    case rt::Key::Up:
    case rt::Key::Down:
      // The arrows stay with whichever side has them: on the board they never lead to a control,
      // Tab does that.
      if (cursorActive_)
        moveCursor(event.key);
      else
        focus_ = keyfocus::step(items, focus_, event.key);
      return;
    default:
      if (isTextKey(event)) type(event.text);
      return;
  }
}

// --- The board cursor ----------------------------------------------------------------

std::vector<rt::Clip*> KeyPlay::handSpots() const {
  // Hand pieces with the same x form one spot: two pieces at x 100 and one at x 150 make two
  // spots. Sorting from left to right lets cx_ number them from 1.
  std::vector<rt::Clip*> spots;
  for (KomaMc* k : main_.mainBoard().pieces()) {
    // The length is tested first, so the code helpers are asked only about full four-character
    // codes.
    if (!k || !k->visible() || k->xybn.size() != 4 || !code::isInHand(k->xybn) || !code::isSente(k->xybn)) continue;
    const bool taken = std::any_of(spots.begin(), spots.end(), [&](rt::Clip* s) { return s->x() == k->x(); });
    if (!taken) spots.push_back(k);
  }
  std::sort(spots.begin(), spots.end(), [](rt::Clip* a, rt::Clip* b) { return a->x() < b->x(); });
  return spots;
}

void KeyPlay::moveCursor(rt::Key key) {
  // On the hand row cx_ is the number of a spot, counted from 1 at the left, and not a file. Here
  // Right therefore raises it, while on the board Right lowers the file.
  if (cy_ == kHandRow) {
    const std::vector<rt::Clip*> spots = handSpots();
    const int n = static_cast<int>(spots.size());
    if (key == rt::Key::Left && cx_ > 1) --cx_;
    if (key == rt::Key::Right && cx_ < n) ++cx_;
    // With no piece left in hand, any key leads back to the board, from the middle of the stage.
    // The clamp to 1..n is evaluated only when n is not 0, as std::clamp needs its lower bound not
    // above the upper.
    if (key == rt::Key::Up || n == 0) {
      // Back onto rank 9, at the file under the spot.
      const double x = n ? keyfocus::centreOf(*spots[std::clamp(cx_, 1, n) - 1]).x : rt::kStageWidth / 2;
      cx_ = std::clamp(AnswerMgr::getClickX(x), 1, 9);
      cy_ = 9;
    }
    return;
  }
  // File 9 stands at the left of the board, file 1 at the right.
  if (key == rt::Key::Left && cx_ < 9) ++cx_;
  if (key == rt::Key::Right && cx_ > 1) --cx_;
  if (key == rt::Key::Up && cy_ > 1) --cy_;
  if (key == rt::Key::Down) {
    if (cy_ < 9) {
      ++cy_;
    } else if (const std::vector<rt::Clip*> spots = handSpots(); !spots.empty()) {
      // Onto the hand spot nearest the file left.
      const double x = layout::squareOrigin(cx_, 9).x + layout::kSquareW / 2;
      // Only a strictly nearer spot replaces the best one, so on a tie the left one stays: from x
      // 200, spots at 150 and 250 give the first.
      int best = 1;
      for (int i = 1; i <= static_cast<int>(spots.size()); ++i)
        if (std::abs(keyfocus::centreOf(*spots[i - 1]).x - x) < std::abs(keyfocus::centreOf(*spots[best - 1]).x - x))
          best = i;
      cx_ = best;
      cy_ = kHandRow;
    }
  }
}

void KeyPlay::tapCursor() {
  if (!stage_) return;
  if (cy_ == kHandRow) {
    const std::vector<rt::Clip*> spots = handSpots();
    if (cx_ >= 1 && cx_ <= static_cast<int>(spots.size())) stage_->tap(keyfocus::centreOf(*spots[cx_ - 1]));
    return;
  }
  const rt::Point o = layout::squareOrigin(cx_, cy_);
  // squareOrigin() is a corner in the main clip's coordinates; half a square is added to reach the
  // middle, and the tap wants stage coordinates.
  stage_->tap(main_.localToStage({o.x + layout::kSquareW / 2, o.y + layout::kSquareH / 2}));
}

// --- Typed moves -------------------------------------------------------------------------

void KeyPlay::type(const std::string& text) {
  // Each character is kept only if the longer text can still be read as a move. When one is
  // refused, those before it stay and the rest of the event is dropped.
  for (const std::string& c : characters(text)) {
    const std::string next = typed_ + c;
    if (typed::read(next).status == typed::Status::Malformed) {
      refuse("「" + next + "」は指し手の形ではありません");
      return;
    }
    typed_ = next;
  }
}

void KeyPlay::refuse(std::string why) {
  // tick() counts noteTicks_ down and then removes the note; a further refusal starts the count
  // again.
  note_ = std::move(why);
  noteTicks_ = kNoteTicks;
}

void KeyPlay::submit() {
  const std::string text = typed_;
  const typed::Reading r = typed::read(text);
  // Every check that can refuse stands before typed_ is cleared and before the first click, so a
  // refused move leaves the board as it was and the text ready to be corrected.
  if (r.status != typed::Status::Complete) {
    refuse("「" + text + "」はまだ指し手になっていません");
    return;
  }
  ShogibanMc* board = main_.shogibanMc();
  AnswerMgr& am = board->answerMgr;
  if (!boardOpen() || !am.tebanFlg || main_.nariAlertMc()->displayFlg) {
    refuse("いまは指せません");
    return;
  }
  MainBoard& b = main_.mainBoard();
  const typed::TypedMove& m = r.move;
  KomaMc* koma = nullptr;
  if (m.drop) {
    for (KomaMc* k : b.pieces())
      if (k && k->xybn.size() == 4 && code::isInHand(k->xybn) && code::isSente(k->xybn) &&
          VelmoraUtil::getKomaKindFromKomaNumber(k->komaNumber) == m.kind) {
        koma = k;
        break;
      }
    if (!koma) {
      refuse("持ち駒に" + kindName(m.kind) + "がありません");
      return;
    }
    // The pieces of one kind share a spot: take the one a tap there reaches.
    if (stage_)
      if (auto* top = dynamic_cast<KomaMc*>(stage_->hitTest(keyfocus::centreOf(*koma)));
          top && top->xybn.size() == 4 && code::isInHand(top->xybn) && code::isSente(top->xybn) &&
          VelmoraUtil::getKomaKindFromKomaNumber(top->komaNumber) == m.kind)
        koma = top;
    if (!AnswerRules::isPlaceKoma(b, koma->xybn, koma, m.toX, m.toY)) {
      refuse(kindName(m.kind) + "は" + squareName(m.toX, m.toY) + "に打てません");
      return;
    }
  } else {
    koma = b.getKoma(m.fromX, m.fromY);
    if (!koma || !code::isSente(koma->xybn)) {
      refuse(squareName(m.fromX, m.fromY) + "に攻め方の駒がありません");
      return;
    }
    if (!AnswerRules::isPlaceKoma(b, koma->xybn, koma, m.toX, m.toY)) {
      refuse("その駒は" + squareName(m.toX, m.toY) + "へ動けません");
      return;
    }
    // Whether promotion is forced is asked of the target square: a pawn reaching the last rank
    // could never move again, so there it may not stay unpromoted.
    const bool may = AnswerRules::isKomanari(koma->xybn, koma->komaKindNumber, m.toY);
    const bool forced = may && koma->isNotProgress(code::square(m.toX, m.toY) + "00");
    if (m.promotion == typed::Promotion::Promote && !may) {
      refuse("この手は成れません");
      return;
    }
    if (m.promotion == typed::Promotion::Stay && forced) {
      refuse("この手は成らずには指せません");
      return;
    }
  }
  typed_.clear();
  // The same two taps a player makes: the piece, then the square.
  if (am.komaSelectionFlg) am.backKoma();
  board->onKomaClick(koma->xybn, koma->komaNumber, koma->komaKindNumber);
  // On a capture a tap would hit the piece standing on the square, so that piece's click is the
  // second tap; an empty square gets the square's click.
  if (KomaMc* there = b.getKoma(m.toX, m.toY); there && !m.drop)
    board->onKomaClick(there->xybn, there->komaNumber, there->komaKindNumber);
  else
    am.onShogibanXYClick(m.toX, m.toY);
  // The prompt is answered only if the typed move made the choice. Otherwise it stays up for the
  // player.
  if (main_.nariAlertMc()->displayFlg) {
    if (m.promotion == typed::Promotion::Promote) board->onBtnNari();
    if (m.promotion == typed::Promotion::Stay) board->onBtnFuNari();
  }
  cx_ = m.toX;
  cy_ = m.toY;
}

// --- Drawing -----------------------------------------------------------------------------

void KeyPlay::tick() {
  // The count is lowered only while above 0, so the note is cleared once, on the frame that
  // reaches 0: from 3, on the third frame.
  if (noteTicks_ > 0 && --noteTicks_ == 0) note_.clear();
  refresh();
}

void KeyPlay::refresh() {
  main_.soundSwitchMc()->syncShown();
  const Context ctx = context();
  const bool open = boardOpen();
  // Only the change from closed to open counts. Without boardWasOpen_ every frame would pull the
  // cursor back to the middle.
  if (open && !boardWasOpen_) {
    // A work has just been opened: the cursor takes the keys, in the middle.
    cursorActive_ = true;
    cx_ = cy_ = 5;
  }
  boardWasOpen_ = open;
  // A half-typed move does not outlast the board: a prompt, a panel or another screen in front
  // drops it.
  if (ctx != Context::Board) typed_.clear();
  // A piece picked by the mouse brings the cursor along.
  const std::string& sel = main_.shogibanMc()->answerMgr.selectionXybn;
  // Acting only on a change leaves the arrows free while a piece stays picked; otherwise each
  // frame would carry the cursor back to it. Picking a hand piece leaves the cursor alone.
  if (sel != lastSelection_) {
    lastSelection_ = sel;
    if (sel.size() == 4 && !code::isInHand(sel)) {
      cx_ = code::fileOf(sel);
      cy_ = code::rankOf(sel);
    }
  }
  // Hand spots vanish as pieces are dropped. With the cursor on spot 3 and two left, it moves to
  // spot 2; with none left it returns to rank 9. This must come before the drawing below, which
  // indexes the spots by cx_ - 1.
  if (cy_ == kHandRow) {
    const int n = static_cast<int>(handSpots().size());
    if (n == 0) {
      cy_ = 9;
      cx_ = std::clamp(cx_, 1, 9);
    } else {
      cx_ = std::clamp(cx_, 1, n);
    }
  }

  const bool showCursor = inUse_ && ctx == Context::Board && cursorActive_;
  cursorMc_->setVisible(showCursor);
  if (showCursor) {
    if (cy_ == kHandRow) {
      const rt::Rect r = keyfocus::stageBoxOf(*handSpots()[static_cast<std::size_t>(cx_ - 1)]);
      cursorMc_->setPos(r.x, r.y);
      cursorMc_->setBox({0, 0, r.w, r.h});
    } else {
      const rt::Point o = main_.localToStage(layout::squareOrigin(cx_, cy_));
      cursorMc_->setPos(o.x, o.y);
      cursorMc_->setBox({0, 0, layout::kSquareW, layout::kSquareH});
    }
  }

  const std::vector<rt::Clip*> items = controlsNow();
  const bool focusShown = !(ctx == Context::Board && cursorActive_) && focus_ &&
                          std::find(items.begin(), items.end(), focus_) != items.end();
  if (!focusShown && !(ctx == Context::Board && cursorActive_)) {
    // The screen changed under the focus (a tap, a route): start from its default.
    focus_ = defaultFocus(items);
  }
  // Tested anew because focus_ may just have been replaced, and may be null when there is no
  // control to take.
  const bool ringShown = focus_ && !(ctx == Context::Board && cursorActive_) &&
                         std::find(items.begin(), items.end(), focus_) != items.end();
  focusMc_->setVisible(inUse_ && ringShown);
  if (ringShown) {
    const rt::Rect r = keyfocus::stageBoxOf(*focus_);
    // A margin of 3 on each side: a 44 by 44 control at (10, 10) gets a 50 by 50 ring at (7, 7).
    focusMc_->setPos(r.x - 3, r.y - 3);
    focusMc_->setBox({0, 0, r.w + 6, r.h + 6});
  }

  const bool entryShown = ctx == Context::Board && (!typed_.empty() || !note_.empty());
  entryMc_->setVisible(entryShown);
  entryTxt_->setText(typed_.empty() ? "" : "▶ " + typed_);
  noteTxt_->setText(note_);
  // Away from the board the note is dropped at once, so an old refusal does not show up again when
  // the board returns.
  if (!entryShown && ctx != Context::Board) note_.clear();
}

}  // namespace velmora
