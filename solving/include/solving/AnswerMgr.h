#pragma once
// The answer state of the attempt in progress, and the operations that take
// the user's moves, judge them against the answer lines, play the defender's
// replies and handle solved and wrong lines. One AnswerMgr lives with the board
// screen for the whole run; every attempt starts with valueFormat().

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace velmora {

struct BoardControls;
class KomaMc;
class MainBoard;
class MainScreen;
class ShogibanMc;

class AnswerMgr {
 public:
  explicit AnswerMgr(MainScreen& main);

  // --- Copies of the work on the board (copyInfo) ---------------------------
  int workId = 0;
  std::string csv;
  std::string answerCsv;
  int progressCnt = 0;
  std::string title;
  std::string level;
  std::optional<int> arrayFlg;
  ShogibanMc* shogibanMc = nullptr;
  // The main screen's hand counts and split position (the same objects).
  std::array<int, 8>* sentePos = nullptr;
  std::array<int, 8>* gotePos = nullptr;
  std::vector<std::string>* komas = nullptr;

  // --- Answer lines ----------------------------------------------------------
  std::vector<std::string> answerUnitCsv;
  std::vector<std::vector<std::string>> answerHand;  // each line ends with ""
  int answerKindCnt = 0;

  // --- Attempt -----------------------------------------------------------------
  bool tebanFlg = true;
  bool komaSelectionFlg = false;
  std::string selectionXybn;
  int selectionKomaNumber = 0;
  int selectionKomaKindNumber = 0;
  KomaMc* selectionKoma = nullptr;
  KomaMc* oldSelectionKoma = nullptr;
  int selectionX = 0;
  int selectionY = 0;
  bool naruFlg = false;
  std::string tmpCsv;
  int progress = 0;
  std::string ansInfo;
  std::string oldAnsInfo;
  std::vector<std::string> ansproHands;
  std::vector<std::string> oldAnsproHands;
  int nowAnsKind = 0;
  // The three 20-tick delays, 0 when idle (served by the board's doNormal).
  int collectCounter = 0;
  int uncollectCounter = 0;
  int gyokukataCounter = 0;

  // --- Start, reset, input attachment, delays --------------------------------
  void copyInfo(ShogibanMc& board);
  void startAnswer();
  void valueFormat();
  void devideAnswerCsv();
  void addAnswerListener();
  void removeAnswerListener();
  void setCollectCounter();
  void setUncollectCounter();
  void setGyokukataCounter();

  // --- Move input ----------------------------------------------------------------
  void onKomaClick(const std::string& xybn, int komaNumber, int komaKindNumber);
  void onShogibanClick(double mx, double my);
  static int getClickX(double mx);
  static int getClickY(double my);
  void onShogibanXYClick(int clickX, int clickY);
  bool isSelection(const std::string& xybn) const;
  static bool isSentekoma(const std::string& xybn);
  bool isPlaceKoma(int x, int y) const;
  static bool isBanjo(int x, int y);
  bool isFromKomadai() const;
  void placeKoma(int x, int y);
  void saveSelection(int x, int y);
  void takeUpKoma(int x, int y);
  bool isKomanari(int x, int y) const;
  void nari();
  void funari();
  void placeKomaAfter();
  std::string getAnsInfo(int x, int y) const;
  void backKoma();

  // --- Board queries and recount (kept by the main board) ----------------------
  KomaMc* getKoma(int x, int y) const;
  KomaMc* getKomaGyokukata(int x, int y) const;
  KomaMc* getKomaByKomaNumber(int komaNumber) const;
  bool isExistSenteKoma(int x, int y) const;
  bool isExistGoteKoma(int x, int y) const;
  void tellMochigoma();
  std::string getNowCsv() const;

  // --- Judging and replies -----------------------------------------------------------
  void judgeAnswer();
  int getHandCollect() const;
  bool isFinish() const;
  void doGyokukata();
  void doCollect();
  void doGyokukataAfter();
  void moveGyokukataKoma();
  void doSenteKomatori(const std::string& gyokukataAnsHand);
  void doCollectAfter();
  bool isOute() const;
  bool isOuteByKomaNumber(int komaNumber) const;
  bool isOuteByKoma(const KomaMc& koma) const;
  std::string getAnsProHandString() const;
  void writeSenteCsv();
  void writeGoteCsv();

  // --- Wrong answers -----------------------------------------------------------------
  void doUnCollect();
  int getMissDescriptionKey() const;
  void doUnCollectDes(int descriptionKey);
  void unCollectAfter();

  // --- Record of the attempt: take-back, retry from a miss, hint, notation --------
  // The state just before one attacker move: what taking it back restores.
  struct Ply {
    std::string csv;
    std::vector<std::string> played;
    std::string ansInfo;
    std::string lastMove;
    int nowAnsKind = 0;
    std::vector<std::string> kifu;
    std::vector<std::string> solverLine;
  };
  // One entry per accepted attacker move of this attempt, oldest first.
  std::vector<Ply> history;
  // Book notation of the moves on the board in this attempt (▲２三銀成 ...).
  std::vector<std::string> kifu;
  // The move code last played by either side ("" for none): the last-move marks.
  std::string lastMove;
  // How much of the hint is shown: 0 none, 1 the piece, 2 the piece and its square.
  int hintStage = 0;
  // The attempt's position before its last wrong check, and the accepted moves
  // that led there; kept across the restart until the work is left or solved.
  struct RetryPoint {
    Ply before;
    std::vector<Ply> history;
  };
  std::optional<RetryPoint> missRetry;
  // Since the work was opened: misses and whether a hint was shown (the record
  // saved when it is solved).
  int workMisses = 0;
  bool workHinted = false;
  // Once a check off the answer lines was proven to mate (checkJudge()), the attempt goes on
  // along the solver's line: the moves from the start, then "" as a table line ends. Empty while
  // the attempt follows the tables. nowAnsKind is then answerKindCnt + 1.
  std::vector<std::string> solverLine;
  // A check no line holds is being judged: input is held until the answer.
  bool judging = false;
  // Said in the strip, phrase by phrase, after a check the judge could not decide (empty for none).
  std::vector<std::string> judgeNote;
  // The judge's answer, on the frame tick while judging.
  void pollJudge();

  // The attacker is to move, no prompt is up and the work is not solved.
  bool isAttackerToMove() const;
  // A wrong check is being explained or animated.
  bool isShowingMiss() const;
  // Takes back the last attacker move and the defender's reply (after a wrong
  // check, the wrong move). False when there is nothing to take back.
  bool takeBack();
  // Back to the position before the last wrong check. False when there is none.
  bool retryFromBeforeMiss();
  // The main line's next move from here: the first answer line whose moves so
  // far equal the played ones; "" when the attacker is not to move or no line
  // goes on.
  std::string hintMove() const;
  // One more stage of the hint; false when there is no hint to give.
  bool requestHint();
  // The strip's text: the notations joined by spaces.
  std::string kifuText() const;

 private:
  MainScreen& main_;
  MainBoard& board() const;
  const BoardControls& controls() const;
  // The promotion prompt is up: no piece can be picked or placed meanwhile.
  bool promptShown() const;
  // Takes the move back at once; `warn`: the check warning plays.
  void refuseMove(bool warn);
  // A move no line holds: counted, then refused or (a check) wrong.
  void miss();
  // The line the last judgement chose: the solver's or a table line.
  const std::vector<std::string>& chosenLine() const;
  // Lays `ply`'s position out and resumes the attempt there, attacker to move,
  // with `earlier` the accepted moves before it.
  void resumeAt(const Ply& ply, std::vector<Ply> earlier);
  void clearRecord();
  Ply pendingPly_;
  // The attacker move being made, written before it is placed: unpromoted, promoted.
  std::string pendingNotation_[2];
};

}  // namespace velmora
