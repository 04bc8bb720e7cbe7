#pragma once
// Plays a work's answer line through the real main screen the way a player
// does: a tap on the piece (or on the hand piece for a drop), a tap on the
// target square, the prompt's button when it asks, then the wait for the
// defender's reply. Whether the taps reach a headless stage or a window, and
// how the waiting is done, is the driver's business.

#include <functional>
#include <string>
#include <vector>

#include "rt/Clip.h"
#include "rt/Stage.h"

namespace velmora {
class Velmora;
class KomaMc;
}  // namespace velmora

namespace apptest {

class Driver {
 public:
  virtual ~Driver() = default;
  // A press and release at a point in stage units.
  virtual void tap(rt::Point stagePoint) = 0;
  // Lets the frame clock run until `done` holds or about `ticks` ticks have
  // passed; false when it never held.
  virtual bool runUntil(const std::function<bool()>& done, int ticks) = 0;
};

// Moments of one move worth a look (screenshots).
struct Hooks {
  std::function<void(const std::string& move)> selected;  // the piece is selected, squares lit
  std::function<void(const std::string& move)> prompt;    // the promotion prompt asks
};

// Centre of a clip's box on the stage.
rt::Point centre(const rt::Clip& c);
// Centre of square (file x, rank y) on the stage.
rt::Point squareCentre(int x, int y);

// The attacker's piece that a move code moves: on its square, or in hand
// with the drop's kind.
velmora::KomaMc* pieceFor(velmora::Velmora& v, const std::string& move);

// One attacker move by taps; "" when it was played and judged as `move`.
std::string tapMove(velmora::Velmora& v, Driver& d, const std::string& move, const Hooks& hooks = {});

// Line `line` (from 0) of the work on the board, from its initial position
// to the solve (the bar on frame 3 or 4); "" on success, else what went wrong.
std::string playLine(velmora::Velmora& v, Driver& d, int line, const Hooks& hooks = {});

// The moves of the work on the board's line `line`, as cut by the board.
std::vector<std::string> lineMoves(velmora::Velmora& v, int line);

// Headless driver: taps through rt::testing, ticks counted out one by one.
class StageDriver : public Driver {
 public:
  explicit StageDriver(rt::Stage& s) : stage_(s) {}
  void tap(rt::Point p) override;
  bool runUntil(const std::function<bool()>& done, int ticks) override;

 private:
  rt::Stage& stage_;
};

}  // namespace apptest
