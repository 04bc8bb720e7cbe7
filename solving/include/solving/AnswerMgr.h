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

 private:
  MainScreen& main_;
  MainBoard& board() const;
  const BoardControls& controls() const;
  // The promotion prompt is up: no piece can be picked or placed meanwhile.
  bool promptShown() const;
  void refuseMove();
};

}  // namespace velmora
