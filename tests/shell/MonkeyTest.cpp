// The monkey: seeded random taps, presses, releases, touches, keys and ticks
// on the whole app in a headless stage, with now and then the right move of
// the work on the board so that solves, commentaries and later works are
// reached too. After every event the position must still be a position:
// forty pieces with well-formed codes, no two on one square, hand counts and
// labels equal to the pieces in hand, and a selection only of one attacker
// piece under the cursor. Run under the sanitizers (debug preset), a crash or
// a report fails it as well.
//
// VELMORA_MONKEY_SEED=<n> replays one run of the monkey from that seed, with
// launch n % 4 of the list below (VELMORA_MONKEY_EVENTS sets its length).

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <memory>
#include <optional>
#include <random>
#include <set>
#include <sstream>
#include <string>

#include "commentary/DescriptionMc.h"
#include "model/Codes.h"
#include "model/KomaMc.h"
#include "model/MainBoard.h"
#include "model/VelmoraConst.h"
#include "progress/WorklistMc.h"
#include "rt/testing/Doubles.h"
#include "shell/Screens.h"
#include "shell/TopMenu.h"
#include "shell/Velmora.h"
#include "solving/Controls.h"
#include "solving/Explanation.h"
#include "solving/Layout.h"
#include "solving/ShogibanMc.h"

namespace {

using velmora::KomaMc;
using velmora::MainBoard;
using velmora::Velmora;

// Four runs of this many make the 100,000 events: about 1 s in release and
// 15 to 20 s under the sanitizers on one core, so the debug preset runs them all.
constexpr int kEventsPerRun = 25000;

bool promotable(int kind) { return kind != 5 && kind != 8 && kind != 9; }

// "" when the app's state holds together, else the first thing that does not.
std::string brokenInvariant(Velmora& v) {
  const MainBoard& b = v.mainBoard();
  bool anyCode = false;
  for (int n = 1; n <= 39; ++n) anyCode |= b.koma(n) && !b.koma(n)->xybn.empty();
  std::set<std::string> squares;
  std::array<int, 8> inHand[2] = {};
  for (int n = 1; n <= MainBoard::kKomaCount; ++n) {
    const KomaMc* k = b.koma(n);
    if (!k) return "km" + std::to_string(n) + " is missing";
    if (v.child("km" + std::to_string(n)) != k) return "km" + std::to_string(n) + " is not the main screen's child";
    const std::string& c = k->xybn;
    const std::string who = "km" + std::to_string(n) + " '" + c + "'";
    if (n == 40) {
      if (!c.empty()) return who + ": km40 is never placed";
      continue;
    }
    if (c.empty()) {
      if (anyCode) return who + ": a piece lost its code";
      continue;
    }
    if (c.size() != 4 || c.find_first_not_of("0123456789") != std::string::npos) return who + ": not four digits";
    const int file = velmora::code::fileOf(c), rank = velmora::code::rankOf(c);
    const int side = velmora::code::sideOf(c), promo = velmora::code::promotionOf(c);
    if (side > 1) return who + ": side digit";
    if (promo < 1 || promo > 2) return who + ": promotion digit";
    if (promo == 2 && !promotable(k->komaKindNumber)) return who + ": a kind that never promotes is promoted";
    if (file == 0) {
      if (promo == 2) return who + ": promoted in hand";
      if (k->komaKindNumber > 7) return who + ": a king in hand";
      ++inHand[side][static_cast<std::size_t>(k->komaKindNumber)];
    } else {
      if (rank < 1) return who + ": rank 0 on the board";
      if (!squares.insert(c.substr(0, 2)).second) return who + ": two pieces on one square";
    }
  }

  velmora::ShogibanMc& board = *v.shogibanMc();
  const velmora::AnswerMgr& a = board.answerMgr;
  const bool open = board.currentFrame() >= 2 && board.komaLocationFlg;
  using C = velmora::VelmoraConst;
  for (int n = 1; n <= 39; ++n) {
    const KomaMc* k = b.koma(n);
    const std::string who = "km" + std::to_string(n) + " '" + k->xybn + "'";
    if (!open) {
      // No work on the board: every piece out of view.
      if (k->x() < C::KOMA_PARK_X) return who + " shows with no work open, at x " + std::to_string(k->x());
      continue;
    }
    // A work open: every piece where its code puts it.
    const std::string& c = k->xybn;
    const int file = velmora::code::fileOf(c), rank = velmora::code::rankOf(c);
    const int slot = velmora::code::komadaiSlot(k->komaKindNumber);
    const double x = C::KOMAX_START - ((file == 0 ? slot : file) - 1) * C::KOMADX;
    const double y = file != 0 ? C::KOMAY_START + (rank - 1) * C::KOMADY
                               : (velmora::code::isSente(c) ? C::KOMADAI_SENTE : C::KOMADAI_GOTE);
    if (std::abs(k->x() - x) > 1e-6 || std::abs(k->y() - y) > 1e-6)
      return who + " stands at " + std::to_string(k->x()) + "," + std::to_string(k->y()) + ", its code says " +
             std::to_string(x) + "," + std::to_string(y);
  }
  if (open) {
    const std::string& king = b.koma(39)->xybn;
    if (velmora::code::isInHand(king) || !velmora::code::isGote(king))
      return "the defender's king is off the board: " + king;
    for (int kind = 1; kind <= MainBoard::kKindCount; ++kind) {
      const auto k = static_cast<std::size_t>(kind);
      if (b.sentePos[k] != inHand[0][k])
        return "attacker's hand count of kind " + std::to_string(kind) + " is " + std::to_string(b.sentePos[k]) +
               ", pieces in hand " + std::to_string(inHand[0][k]);
      if (b.gotePos[k] != inHand[1][k])
        return "defender's hand count of kind " + std::to_string(kind) + " is " + std::to_string(b.gotePos[k]) +
               ", pieces in hand " + std::to_string(inHand[1][k]);
      const std::string want = inHand[0][k] > 0 ? std::to_string(inHand[0][k]) : "";
      if (b.kcTxt(kind)->text() != want)
        return "hand label of kind " + std::to_string(kind) + " reads '" + b.kcTxt(kind)->text() + "'";
    }
  }
  // Squares lit for a move only while a piece is selected (or its move waits on the prompt).
  if (open && !a.komaSelectionFlg && !v.nariAlertMc()->displayFlg) {
    for (int x = 1; x <= 9; ++x)
      for (int y = 1; y <= 9; ++y)
        if (board.ms(x, y)->currentFrame() != 1)
          return "square " + std::to_string(x) + std::to_string(y) + " is lit with nothing selected";
  }
  for (int kind = 1; kind <= MainBoard::kKindCount; ++kind)
    if ((b.koTxt(kind)->text() == "x") != !b.kcTxt(kind)->text().empty())
      return "hand label pair " + std::to_string(kind) + " is half drawn";
  if (v.nariAlertMc()->displayFlg && !(open && a.komaSelectionFlg)) return "the prompt asks with no move waiting";
  if (v.btnAnswerMc()->x() < rt::kStageWidth) {
    // The top menu: every screen hidden.
    for (const rt::Clip* screen : {static_cast<const rt::Clip*>(&board), static_cast<const rt::Clip*>(v.worklistMc()),
                                   static_cast<const rt::Clip*>(v.ruleMc()), static_cast<const rt::Clip*>(v.authorMc()),
                                   static_cast<const rt::Clip*>(v.descriptionMc())})
      if (screen->currentFrame() != 1) return screen->name() + " shows over the top menu";
    if (v.unCollectDesMc()->currentFrame() != 1) return "the explanation shows over the top menu";
  }
  // A selection left behind when the board closed is cleared by the next
  // attempt's reset; only an open work's selection is shown.
  if (board.currentFrame() >= 2 && board.komaLocationFlg && a.komaSelectionFlg) {
    if (!a.selectionKoma) return "a selection without a piece";
    if (!velmora::code::isSente(a.selectionKoma->xybn)) return "a defender's piece is selected";
    if (!a.tebanFlg) return "a piece is selected while the attacker is not to move";
    // While the prompt asks, the piece already stands on its target square.
    const std::string target = std::to_string(a.selectionX) + std::to_string(a.selectionY);
    if (v.nariAlertMc()->displayFlg ? a.selectionKoma->xybn.substr(0, 2) != target
                                    : a.selectionKoma->xybn != a.selectionXybn)
      return "the selected piece moved: " + a.selectionKoma->xybn + ", selected as " + a.selectionXybn;
    if (v.selectionMc()->x() >= velmora::SelectionMc::kHiddenX) return "a selection without the cursor";
  }
  return "";
}

class Monkey {
 public:
  struct Start {
    int solvedCount;
    bool graduated;
    bool touch;
  };

  Monkey(std::uint64_t seed, Start start) : rng_(seed), seed_(seed) {
    t_.random.reseed(seed);
    if (start.solvedCount > 0)
      t_.stores.preload("trevallo_velmora4_answer_count", "answer_count", std::to_string(start.solvedCount));
    if (start.graduated) t_.stores.preload("trevallo_velmora4_graduation_flg", "graduation_flg", "1");
    // Every host set, so reports, the banner and the links all have somewhere to go.
    for (const char* key : {"collection_host", "banner_host", "maker_host", "tweet_host", "intro_host"})
      t_.settings.set(key, "monkey.example.test");
    t_.settings.set("link_vantrel", "https://monkey.example.test/blog");
    s_ = t_.services();
    v_ = std::make_unique<Velmora>(s_);
    stage_ = std::make_unique<rt::Stage>(v_.get());
    stage_->setSupportsTouch(start.touch);
    stage_->setDefaultBackAction([] {});
    v_->start(*stage_);
  }
  ~Monkey() {
    stage_.reset();
    v_.reset();
  }

  // Runs `events` events; "" when every invariant held after each of them.
  std::string run(int events) {
    if (std::string e = brokenInvariant(*v_); !e.empty()) return report(-1, e);
    for (int i = 0; i < events; ++i) {
      step();
      if (std::string e = brokenInvariant(*v_); !e.empty()) return report(i, e);
    }
    return "";
  }

  int solves() const { return solves_; }
  std::set<std::string>& screensSeen() { return seen_; }

 private:
  double uniform(double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(rng_); }
  int below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); }

  void log(std::string what) {
    recent_.push_back(std::move(what));
    if (recent_.size() > 24) recent_.pop_front();
  }

  std::string report(int event, const std::string& what) const {
    std::ostringstream o;
    o << "seed " << seed_ << ", after event " << event << ": " << what << "\nlast events:";
    for (const auto& e : recent_) o << "\n  " << e;
    return o.str();
  }

  rt::Point anywhere() {
    // Mostly on the stage, sometimes just off its edges.
    return {uniform(-20, rt::kStageWidth + 20), uniform(-20, rt::kStageHeight + 20)};
  }

  // The centre of a clip that takes input and stands on the stage now.
  std::optional<rt::Point> someTarget() {
    std::vector<const rt::Clip*> targets;
    collect(*v_, targets);
    if (targets.empty()) return std::nullopt;
    const rt::Clip* c = targets[static_cast<std::size_t>(below(static_cast<int>(targets.size())))];
    return rt::testing::centreOnStage(*c);
  }
  void collect(const rt::Clip& c, std::vector<const rt::Clip*>& out) {
    for (const auto& ch : c.children()) {
      if (!ch->visible()) continue;
      const rt::Point p = rt::testing::centreOnStage(*ch);
      const bool handler = static_cast<bool>(ch->pressHandler()) || static_cast<bool>(ch->clickHandler());
      // The sound switch moves nothing the invariants watch; aimed taps on it
      // would only thin out the ones that move the game on (random taps still reach it).
      const bool sound = ch->name() == "sound_switch_mc";
      if (handler && !sound && ch->mouseEnabled() && p.x >= 0 && p.x < rt::kStageWidth && p.y >= 0 &&
          p.y < rt::kStageHeight)
        out.push_back(ch.get());
      collect(*ch, out);
    }
  }

  void tapAt(rt::Point p, const char* why) {
    log(std::string(why) + " tap " + std::to_string(p.x) + "," + std::to_string(p.y));
    rt::testing::tap(*stage_, p.x, p.y);
  }

  // The next attacker move of the line the board follows, by taps.
  void rightMove() {
    velmora::ShogibanMc& board = *v_->shogibanMc();
    velmora::AnswerMgr& a = board.answerMgr;
    if (board.currentFrame() < 2 || !board.komaLocationFlg || !a.tebanFlg || a.answerHand.empty()) return;
    const std::size_t line = a.nowAnsKind > 0 ? static_cast<std::size_t>(a.nowAnsKind - 1) : 0;
    if (line >= a.answerHand.size() || static_cast<std::size_t>(a.progress) >= a.answerHand[line].size()) return;
    const std::string move = a.answerHand[line][static_cast<std::size_t>(a.progress)];
    if (move.size() != 5) return;
    MainBoard& b = v_->mainBoard();
    const KomaMc* piece = nullptr;
    if (move[0] == '0') {
      for (int n = 1; n <= 40 && !piece; ++n) {
        const KomaMc* k = b.koma(n);
        if (velmora::code::isInHand(k->xybn) && velmora::code::isSente(k->xybn) && k->komaKindNumber == move[1] - '0')
          piece = k;
      }
    } else {
      piece = b.getKoma(move[0] - '0', move[1] - '0');
    }
    if (!piece) return;
    log("right move " + move);
    if (!(a.komaSelectionFlg && a.selectionKoma == piece)) rt::testing::tapClip(*stage_, *piece);
    const rt::Point o = velmora::layout::squareOrigin(move[2] - '0', move[3] - '0');
    rt::testing::tap(*stage_, o.x + velmora::layout::kSquareW / 2, o.y + velmora::layout::kSquareH / 2);
    velmora::NariAlertMc& prompt = *v_->nariAlertMc();
    if (prompt.displayFlg) rt::testing::tapClip(*stage_, move[4] == '1' ? *prompt.btnNari() : *prompt.btnFuNari());
  }

  void step() {
    // The question before quitting mid-work holds back every tap: a player
    // answers it, one way or the other, before doing anything else.
    if (velmora::QuitConfirmMc* q = v_->quitConfirmMc(); q->shown()) {
      const bool quit = below(2) == 0;
      log(quit ? "answers quit" : "answers stay");
      rt::testing::tapClip(*stage_, quit ? *q->btnQuit() : *q->btnStay());
      return;
    }
    const int r = below(1000);
    if (r < 300) {
      tapAt(anywhere(), "random");
    } else if (r < 560) {
      if (auto p = someTarget()) tapAt(*p, "target");
    } else if (r < 640) {
      const rt::Point p = anywhere();
      log("press " + std::to_string(p.x) + "," + std::to_string(p.y));
      rt::testing::press(*stage_, p.x, p.y);
    } else if (r < 720) {
      const rt::Point p = anywhere();
      log("release " + std::to_string(p.x) + "," + std::to_string(p.y));
      rt::testing::release(*stage_, p.x, p.y);
    } else if (r < 750) {
      // Raw touches with several fingers, whatever the input mode.
      const int id = below(3);
      const rt::Point p = anywhere();
      const bool begin = below(2) == 0;
      log(std::string(begin ? "touch begin " : "touch end ") + std::to_string(id));
      if (begin)
        stage_->touchBegin(id, p);
      else
        stage_->touchEnd(id, p);
    } else if (r < 780) {
      const bool back = below(4) != 0;
      log(back ? "back key" : "other key");
      stage_->keyDown(back ? rt::Key::Back : rt::Key::Other);
    } else if (r < 790) {
      // The banner's page loads, or a link in it is followed.
      if (rt::testing::ScriptedWebView* view = t_.webViews.last()) {
        const int what = below(3);
        const std::string url = below(2) ? "http://monkey.example.test/trelkan/advertises/display_sorvik1"
                                         : "https://elsewhere.example.test/page";
        log(what == 0 ? "banner loaded" : "banner navigates to " + url);
        if (what == 0)
          view->fireLoadComplete();
        else if (what == 1)
          view->fireLocationChanging(url);
        else
          view->fireLocationChanged(url);
      }
    } else if (r < 880) {
      const int n = below(4) == 0 ? 1 + below(30) : 1;
      log("ticks " + std::to_string(n));
      rt::testing::ticks(*stage_, n);
    } else {
      rightMove();
    }
    seen();
  }

  void seen() {
    const Velmora& v = *v_;
    if (v.shogibanMc()->currentFrame() >= 2) seen_.insert("board");
    if (v.workBtnMc()->currentFrame() >= 3) {
      if (seen_.insert("solved " + std::to_string(v.shogibanMc()->workId)).second) ++solves_;
      seen_.insert("solved");
    }
    if (v.unCollectDesMc()->currentFrame() >= 2) seen_.insert("explanation");
    if (v.unCollectMc()->currentFrame() >= 2) seen_.insert("wrong animation");
    if (v.nariAlertMc()->displayFlg) seen_.insert("promotion prompt");
    if (v.descriptionMc()->currentFrame() >= 2) seen_.insert("commentary");
    if (v.worklistMc()->currentFrame() >= 2) seen_.insert("list");
    if (v.ruleMc()->currentFrame() >= 2) seen_.insert("rules");
    if (v.authorMc()->currentFrame() >= 2) seen_.insert("author");
    if (v.btnAnswerMc()->x() < rt::kStageWidth) seen_.insert("top menu");
  }

  rt::testing::TestServices t_;
  rt::Services s_;
  std::unique_ptr<Velmora> v_;
  std::unique_ptr<rt::Stage> stage_;
  std::mt19937_64 rng_;
  std::uint64_t seed_;
  std::deque<std::string> recent_;
  std::set<std::string> seen_;
  int solves_ = 0;
};

// Four launches: a fresh install, a player a few works in, the last work
// ahead, and a graduate; mouse and touch input in turn.
const Monkey::Start kStarts[] = {{0, false, false}, {9, false, true}, {49, false, false}, {50, true, true}};

TEST(Monkey, RandomInputOverEveryScreenKeepsThePositionWhole) {
  // Keep these seeds: the first run finds, within its first few thousand
  // events, squares left lit with nothing selected when the answer reset does
  // not clear them (select a piece, the back button, open the work again; also
  // BoardTest.ANewAttemptShowsNoSquaresLitByASelectionMadeBeforeLeaving).
  const auto& starts = kStarts;
  std::set<std::string> seen;
  int solves = 0, events = 0;
  const auto t0 = std::chrono::steady_clock::now();
  for (std::uint64_t run = 0; run < 4; ++run) {
    Monkey m(20261225 + run, starts[run]);
    const std::string fault = m.run(kEventsPerRun);
    ASSERT_TRUE(fault.empty()) << fault;
    events += kEventsPerRun;
    solves += m.solves();
    seen.insert(m.screensSeen().begin(), m.screensSeen().end());
  }
  const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  std::printf("monkey: %d events in %.2f s (%.0f events/s), %d works solved\n", events, s, events / s, solves);
  // The monkey went everywhere a player can go.
  for (const char* screen : {"top menu", "board", "promotion prompt", "explanation", "wrong animation", "solved",
                             "commentary", "list", "rules", "author"})
    EXPECT_TRUE(seen.count(screen)) << "the monkey never saw the " << screen;
  EXPECT_GE(solves, 2);
}

TEST(Monkey, ReplaysOneSeedFromTheEnvironment) {
  const char* seed = std::getenv("VELMORA_MONKEY_SEED");
  if (!seed) GTEST_SKIP() << "set VELMORA_MONKEY_SEED to replay a run";
  const char* n = std::getenv("VELMORA_MONKEY_EVENTS");
  const std::uint64_t n0 = std::strtoull(seed, nullptr, 10);
  Monkey m(n0, kStarts[n0 % 4]);
  const std::string fault = m.run(n ? std::atoi(n) : kEventsPerRun);
  EXPECT_TRUE(fault.empty()) << fault;
}

}  // namespace
