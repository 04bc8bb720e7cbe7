/*
 * Checks a work's tables by replaying them, and returns the problems found as text. proveLines
 * tests the stored lines and the commentary against the solver, proveAppRoads follows the moves
 * the app accepts and the explained wrong sequences, and proveEveryMateAccepted searches the
 * checks the app refuses for mates. All three use the caller's Analyzer, which they first reset
 * through start. From there each successful play is paired with an undo, so the next line or
 * branch begins from the position it expects.
 */
#include "contentgen/Proof.h"

#include <functional>
#include <sstream>

#include "contentgen/AppBoard.h"

namespace velmora::contentgen {

namespace {

// Strips the closing empty entry a line may carry, so that in proveLines a line's size is its
// number of plies. The other two proofs pass the unstripped lines to the app lookups.
std::vector<std::vector<std::string>> movesOf(const WorkTables& w) {
  auto lines = appAnswerLines(w.work.answer, w.work.progressCnt);
  for (auto& l : lines)
    if (!l.empty() && l.back().empty()) l.pop_back();
  return lines;
}

std::string seqText(const std::vector<std::string>& seq) {
  std::string s;
  for (size_t i = 0; i < seq.size(); ++i) s += (i ? "_" : "") + seq[i];
  return s;
}

// Resets the analyzer to the work's start; false with a problem noted.
bool start(const WorkTables& w, Analyzer& analyzer, AppBoard& codes, std::vector<std::string>& problems) {
  std::string why;
  // The analyzer takes its position from codes, so the load has to succeed first; why then holds
  // the message of whichever step failed.
  if (!codes.load(w.work.position, &why) || !analyzer.reset(codes.position(), &why)) {
    problems.push_back("starting position: " + why);
    return false;
  }
  return true;
}

}  // namespace

std::vector<std::string> proveLines(const WorkTables& w, Analyzer& analyzer, ProofStats& stats) {
  std::vector<std::string> problems;
  AppBoard startCodes;
  if (!start(w, analyzer, startCodes, problems)) return problems;
  const auto lines = movesOf(w);

  // This must run before any line is played, because the solver works from the analyzer's current
  // position. With the tsume analyzer, a mate longer than 25 plies comes back as no mate.
  MateResult exact = analyzer.solve(25);
  stats.nodes += exact.nodes;
  stats.mateLength = exact.mate ? exact.plies : 0;
  if (exact.aborted)
    problems.push_back("the solver gave up on the starting position");
  else if (!exact.mate)
    problems.push_back("the solver finds no mate");
  else if (exact.plies != w.work.progressCnt)
    problems.push_back("the shortest mate is " + std::to_string(exact.plies) + " plies, progressCnt " +
                       std::to_string(w.work.progressCnt));

  for (size_t li = 0; li < lines.size(); ++li) {
    const auto& line = lines[li];
    const std::string name = "line " + std::to_string(li + 1);
    // A second position follows the line beside the analyzer, because the attacker's hand is
    // counted from it at the end.
    Position pos = startCodes.position();
    size_t played = 0;
    for (size_t i = 0; i < line.size(); ++i) {
      auto m = shogi::fromMoveCode(line[i]);
      const int side = i % 2 == 0 ? kAttacker : kDefender;
      if (!m || !analyzer.play(*m)) {
        problems.push_back(name + " ply " + std::to_string(i + 1) + " " + line[i] + " is not legal");
        break;
      }
      // Counts only the moves the analyzer took, so the undo loop below takes back exactly those
      // even after an early break.
      ++played;
      pos.apply(*m);
      if (side == kAttacker && !analyzer.defenderInCheck())
        problems.push_back(name + " ply " + std::to_string(i + 1) + " " + line[i] + " gives no check");
    }
    // Only a line played to its end is judged on how it finishes; after a break the analyzer
    // stands somewhere in the middle.
    if (played == line.size()) {
      if (line.size() % 2 == 0) problems.push_back(name + " does not end with an attacker move");
      if (!analyzer.isMateByConvention()) problems.push_back(name + " does not end in mate");
      // Other mating last moves may leave a piece in hand: still mate, so still answers.
      if (li == 0 && handTotal(pos, kAttacker) != 0) problems.push_back(name + " leaves pieces in the attacker's hand");
    }
    for (size_t i = 0; i < played; ++i) analyzer.undo();
  }

  // The commentary shows the real position of every ply of the main line,
  // with the square the move went to marked.
  if (!lines.empty() && w.descriptionCsv.size() == lines[0].size() + 1 &&
      w.descriptionSelection.size() == lines[0].size() + 2) {
    size_t played = 0;
    // Page 0 is the start and page n the position after ply n. A main line of three plies
    // therefore needs four pages and five selection entries, of which the first and the last are
    // not compared here.
    for (size_t page = 0; page < w.descriptionCsv.size(); ++page) {
      if (page > 0) {
        auto m = shogi::fromMoveCode(lines[0][page - 1]);
        if (!m || !analyzer.play(*m)) break;
        ++played;
        // Characters 2 and 3 of a move code, counted from zero, name the destination square.
        const std::string square = lines[0][page - 1].substr(2, 2);
        if (w.descriptionSelection[page] != square)
          problems.push_back("commentary page " + std::to_string(page + 1) + " marks " + w.descriptionSelection[page] +
                             ", the move went to " + square);
      }
      AppBoard shown;
      std::string why;
      if (!shown.load(w.descriptionCsv[page], &why)) {
        problems.push_back("commentary page " + std::to_string(page + 1) + ": " + why);
        // The ply of this page has already been played, so skipping an unreadable page leaves the
        // later pages in step.
        continue;
      }
      const Position p = shown.position();
      bool same = true;
      for (int f = 1; f <= 9; ++f)
        for (int r = 1; r <= 9; ++r) same = same && pieceAt(p, f, r) == analyzer.pieceAt(f, r);
      // The board is compared with the analyzer, the attacker's hand with this replay. The codes
      // can be dereferenced unchecked because each was read and played in this pass of the page
      // loop or an earlier one. The defender's hand is not compared.
      Position real = startCodes.position();
      for (size_t i = 0; i < page; ++i) real.apply(*shogi::fromMoveCode(lines[0][i]));
      for (int k = 1; k <= 7; ++k) same = same && handOf(p, kAttacker, k) == handOf(real, kAttacker, k);
      if (!same)
        problems.push_back("commentary page " + std::to_string(page + 1) +
                           " does not show the position of the main line");
    }
    for (size_t i = 0; i < played; ++i) analyzer.undo();
  } else {
    problems.push_back("the commentary does not have one page per ply of the main line");
  }

  // Lines branch only at attacker moves.
  for (size_t a = 0; a < lines.size(); ++a)
    for (size_t b = a + 1; b < lines.size(); ++b) {
      // Ends as the index of the first difference. Two lines that share ply 1 and part at ply 2
      // stop at i = 1, which is odd and so a defender ply. Identical lines run to the end of both
      // and are reported as prefixes.
      size_t i = 0;
      while (i < lines[a].size() && i < lines[b].size() && lines[a][i] == lines[b][i]) ++i;
      if (i % 2 == 1 && i < lines[a].size() && i < lines[b].size())
        problems.push_back("lines " + std::to_string(a + 1) + " and " + std::to_string(b + 1) +
                           " differ at defender ply " + std::to_string(i + 1));
      if (i == lines[a].size() || i == lines[b].size())
        problems.push_back("line " + std::to_string(a + 1) + " or " + std::to_string(b + 1) +
                           " is a prefix of the other");
    }
  return problems;
}

// Walks the tree of accepted moves depth first, then replays the explained wrong sequences.
// acceptedAt is given the ply but not the moves before it, so a road may cross from one stored
// line to another; every accepted move is therefore tested again on each road that reaches it.
std::vector<std::string> proveAppRoads(const WorkTables& w, Analyzer& analyzer, ProofStats& stats) {
  std::vector<std::string> problems;
  AppBoard startCodes;
  if (!start(w, analyzer, startCodes, problems)) return problems;
  const auto lines = appAnswerLines(w.work.answer, w.work.progressCnt);
  constexpr size_t kProblemCap = 20;

  std::vector<std::string> seq;
  // One board of the app, laid out afresh from the position text of each node.
  const std::string startCsv = startCodes.csv();
  AppBoard& next = startCodes;
  std::function<void(const std::string&, size_t)> walk = [&](const std::string& csv, size_t p) {
    // The cap is tested on entry to a node only, so the list can grow somewhat past 20 before the
    // walk stops.
    if (problems.size() >= kProblemCap) return;
    const auto accepted = acceptedAt(lines, p);
    if (accepted.empty()) {
      problems.push_back("after " + seqText(seq) + " the app accepts no move");
      return;
    }
    for (const auto& acc : accepted) {
      seq.push_back(acc.move);
      const std::string at = "after " +
                             (seq.size() > 1 ? seqText({seq.begin(), seq.end() - 1}) : std::string("the start")) +
                             ", accepted " + acc.move;
      std::string why;
      auto m = shogi::fromMoveCode(acc.move);
      // Siblings and deeper calls all change this one board, so it is laid out again before each
      // accepted move. That works because csv is a separate text and not a view of the board.
      next.load(csv);
      if (!appCanEnter(next, acc.move, &why)) {
        problems.push_back(at + " cannot be entered: " + why);
      } else if (!m || !analyzer.play(*m)) {
        problems.push_back(at + " is not legal");
      } else {
        next.play(acc.move, kAttacker);
        if (!analyzer.defenderInCheck()) problems.push_back(at + " gives no check");
        if (!appGivesCheck(next)) problems.push_back(at + " fails the app's check test");
        if (appIsFinish(lines, acc.line, p)) {
          ++stats.sequences;
          if (!analyzer.isMateByConvention()) problems.push_back(at + " is judged solving but does not mate");
        } else {
          // The app answers from the line that the accepted move matched, which is why the reply
          // is looked up under acc.line.
          const std::string& replyCode = lines[size_t(acc.line)][p + 1];
          auto reply = shogi::fromMoveCode(replyCode);
          if (!reply || !analyzer.play(*reply)) {
            problems.push_back(at + ": the reply " + replyCode + " is not legal");
          } else if (!next.play(replyCode, kDefender, &why)) {
            problems.push_back(at + ": the app cannot play the reply " + replyCode + ": " + why);
            // The analyzer has already played the reply that the app's board refused, so it is
            // taken back here; the undo further down then takes back the attacker's move.
            analyzer.undo();
          } else {
            seq.push_back(replyCode);
            // Stepping by two keeps p even, so each node of the walk has the attacker to move.
            walk(next.csv(), p + 2);
            seq.pop_back();
            analyzer.undo();
          }
        }
        analyzer.undo();
      }
      seq.pop_back();
    }
  };
  walk(startCsv, 0);

  // Explained wrong sequences: reachable through accepted moves, legal,
  // checking, and judged wrong at their last move.
  for (size_t slot = 0; slot < w.missAnswerCsv.size(); ++slot) {
    const std::string& text = w.missAnswerCsv[slot];
    if (text == kEmptyMissAnswer) continue;
    const std::string name = "explanation slot " + std::to_string(slot) + " (" + text + ")";
    std::vector<std::string> moves;
    std::stringstream ss(text);
    for (std::string m; std::getline(ss, m, '_');) moves.push_back(m);
    // The attacker plays the odd plies, so an even count ends on a defender move; an empty text
    // gives no moves and is caught here too.
    if (moves.size() % 2 == 0) {
      problems.push_back(name + " does not end with an attacker move");
      continue;
    }
    AppBoard& codes = startCodes;
    codes.load(startCsv);
    size_t played = 0;
    for (size_t i = 0; i < moves.size(); ++i) {
      const bool attacker = i % 2 == 0, last = i + 1 == moves.size();
      auto m = shogi::fromMoveCode(moves[i]);
      std::string why;
      if (attacker) {
        const int match = appMatch(lines, i, moves[i]);
        // The demand flips at the last move: earlier attacker moves must be accepted, the last one
        // refused. In a sequence of three, ply 1 has to match a line and ply 3 must not.
        if (last ? match >= 0 : match < 0) {
          problems.push_back(name + (last ? ": the app accepts its last move" : ": unreachable, the app refuses ply ") +
                             (last ? "" : std::to_string(i + 1)));
          break;
        }
        // The match found for this move also names the line the app replies from, so the defender
        // move in the text has to be that line's next entry.
        if (!last && lines[size_t(match)][i + 1] != moves[i + 1]) {
          problems.push_back(name + ": unreachable, the app answers ply " + std::to_string(i + 1) + " otherwise");
          break;
        }
        if (!appCanEnter(codes, moves[i], &why)) {
          problems.push_back(name + ": ply " + std::to_string(i + 1) + " cannot be entered: " + why);
          break;
        }
      }
      if (!m || !analyzer.play(*m)) {
        problems.push_back(name + ": ply " + std::to_string(i + 1) + " is not legal");
        break;
      }
      ++played;
      codes.play(moves[i], attacker ? kAttacker : kDefender);
      if (attacker && (!analyzer.defenderInCheck() || !appGivesCheck(codes))) {
        problems.push_back(name + ": ply " + std::to_string(i + 1) + " gives no check");
        break;
      }
      if (last && analyzer.isMateByConvention()) problems.push_back(name + ": the wrong move mates");
    }
    for (size_t i = 0; i < played; ++i) analyzer.undo();
  }
  return problems;
}

// Looks for correct answers the app would reject. At each attacker ply reached through accepted
// moves, every refused check is played and searched for a mate within the plies that remain.
std::vector<std::string> proveEveryMateAccepted(const WorkTables& w, Analyzer& analyzer, ProofStats& stats) {
  std::vector<std::string> problems;
  AppBoard startCodes;
  if (!start(w, analyzer, startCodes, problems)) return problems;
  const auto lines = appAnswerLines(w.work.answer, w.work.progressCnt);
  constexpr size_t kProblemCap = 20;

  std::vector<std::string> seq;
  // line: the line the app chose at the last accepted move (the main line at the start); its
  // length bounds the plies a correct mate may take from here.
  std::function<void(size_t, int)> walk = [&](size_t p, int line) {
    if (problems.size() >= kProblemCap) return;
    // One is taken off for the closing empty entry of an unstripped line. A line of three plies
    // held as four entries gives 3 at p = 0 and 1 at p = 2, the last attacker ply.
    const int left = int(lines[size_t(line)].size()) - 1 - int(p);
    if (left <= 0) return;
    const std::string at = seq.empty() ? std::string("at the start") : "after " + seqText(seq);
    for (const Move& c : analyzer.checks()) {
      const std::string code = shogi::moveCode(c);
      if (appMatch(lines, p, code) >= 0) continue;
      if (!analyzer.play(c)) continue;
      // The refused move has used one ply itself, hence left - 1. An Unknown verdict is reported
      // below as well, so a search that runs out of nodes does not pass for a proof that there is
      // no mate.
      const Analyzer::Within verdict = analyzer.mateWithin(left - 1);
      // At the last ply the plain rule, which needs no search, is asked too.
      const bool plainMate = left == 1 && analyzer.isMateByPlainRule();
      analyzer.undo();
      ++stats.refused;
      const std::string name = code + " (" + shogi::toUsi(c) + ")";
      if (verdict == Analyzer::Within::Mate || plainMate)
        problems.push_back(at + ", " + name +
                           (left == 1 ? " mates" : " mates within " + std::to_string(left) + " plies") +
                           " but the app judges it wrong");
      else if (verdict == Analyzer::Within::Unknown)
        problems.push_back(at + ", " + name + ": the analyzer cannot prove it does not mate within " +
                           std::to_string(left) + " plies");
    }
    for (const auto& acc : acceptedAt(lines, p)) {
      if (appIsFinish(lines, acc.line, p)) continue;
      auto m = shogi::fromMoveCode(acc.move);
      auto reply = shogi::fromMoveCode(lines[size_t(acc.line)][p + 1]);
      if (!m || !analyzer.play(*m)) continue;  // the road proof reports it
      if (reply && analyzer.play(*reply)) {
        seq.push_back(acc.move);
        seq.push_back(lines[size_t(acc.line)][p + 1]);
        // The line just matched replaces the current one, so the ply bound of the next node
        // follows the line the app is now on.
        walk(p + 2, acc.line);
        seq.resize(seq.size() - 2);
        analyzer.undo();
      }
      analyzer.undo();
    }
  };
  walk(0, 0);
  return problems;
}

}  // namespace velmora::contentgen
