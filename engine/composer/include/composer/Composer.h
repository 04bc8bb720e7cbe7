#pragma once
// Composing: random seeds improved by small changes and scored by the
// checker, and good works extended backward by a forcing first move.

#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "composer/Checker.h"
#include "composer/Diagram.h"

namespace velmora::composer {

struct ComposeOptions {
  std::uint64_t seed = 1;
  int targetLength = 0;  // 0: any length; else only works at least this long are kept
  int count = 50;        // stop after this many new works
  std::string outDir = "pool";
  int threads = 1;
  double seconds = 0;  // 0: no time limit
  bool verbose = false;
  std::string extendDir;  // when set, start from the works found here and extend them backward
  // A second opinion on every work before it is written (the df-pn solver): the
  // position, the checker's length and main line.
  std::function<bool(const Position&, int, const std::vector<Move>&)> confirm;
};

// Runs the composer; returns the number of works written to outDir.
int compose(const ComposeOptions& opt);

struct ArrangeOptions {
  std::string poolDir;
  std::string worksDir;
  int total = 50;
};
// One way to name a work: the text and the kind of idea it names (a sacrifice on a square,
// a non-promotion, the mate's shape...), so that the fifty titles can vary their ideas.
struct TitleIdea {
  std::string theme;
  std::string text;
};
// The ideas of a main line, the rarest first, then those of the starting position (the king's
// place, its guards, the attacker's material); every text is 3 to 15 characters.
std::vector<TitleIdea> titleIdeas(const Position& start, const std::vector<Move>& line);
// Those of them that give nothing away (titleGivesAway): the ones a work may be named by, in
// practice the starting position's.
std::vector<TitleIdea> fairTitleIdeas(const Position& start, const std::vector<Move>& line);

// A word no title may hold, and the kind of thing it names: a move of the solution ("move"),
// a tactic it plays ("tactic"), the picture it ends in ("mate").
struct RefusedTitleWord {
  const char* kind;
  const char* word;
};
const std::vector<RefusedTitleWord>& refusedTitleWords();

// Why a title would give the solution away, or empty. A title may name what the player sees at
// the start (where the king stands, its guards, the attacker's material), never a move, tactic,
// mating picture or piece role of the solution: it names no square, no word of
// refusedTitleWords, no length, no piece with what it does ("龍で", "馬を") nor a piece the start
// does not show, nor the piece of the first move, nor what the first move is.
std::string titleGivesAway(const Position& start, const std::vector<Move>& line, const std::string& title);

// The most times a pair of plies (attacker move and reply, relative to the king as in
// lineShape) is played in a row, a last mating move like the pair's first counting too; 1 when
// no pair repeats.
int repeatedSteps(const std::vector<std::string>& shape);

// Whether two main lines (as lineShape gives them) play the same idea: one ends the other, or
// they share five plies in a row, or their closings agree; seen either way round, a promoted
// minor piece counting as the gold it moves like.
bool samePlay(const std::vector<std::string>& a, const std::vector<std::string>& b);

// Picks the fifty works from a pool, orders them, names and grades them, and
// writes worksDir/wNN.work. Returns the number written.
int arrange(const ArrangeOptions& opt);

// One title for each work, from its ideas (as titleIdeas gives them): each its own, no kind of
// idea naming more than a few works while a work has another idea free.
std::vector<std::string> chooseTitles(const std::vector<std::vector<TitleIdea>>& ideas);

// Checks the works of worksDir (w01.work ...) again with today's checker and writes them back:
// the lines, wrong moves and themes of the new verdict, titles chosen afresh, id, level and seed
// kept. Nothing is written unless every work is accepted with its length and main line
// unchanged; returns the number written, or -1 with the reasons on stderr.
int refreshWorks(const std::string& worksDir, int threads);

// One random legal problem-like position around a king.
Position randomSeed(std::mt19937_64& rng);
// One small change (add, remove, move, promote a piece, change the hand).
bool mutate(Position& p, std::mt19937_64& rng);
// A position one attacker move and one defender reply before p.
bool retroExtend(const Position& p, std::mt19937_64& rng, Position& out);
// Every position one attacker check and one defender reply before p (a sacrifice taken
// on the reply's square, or a king step out of check), filtered to forcing ones.
std::vector<Position> retroCandidates(const Position& p);

}  // namespace velmora::composer
