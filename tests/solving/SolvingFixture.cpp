/*
 * Builds two shogi positions with their answer lines, and a main screen that tests can tap without
 * the app. The constructor hangs the controls under one root clip, gives the board a table of
 * works and puts a stage over the tree, where taps enter. Calls back from the board are counted or
 * kept in plain members that tests read.
 */
#include "SolvingFixture.h"

namespace velmora::testing {

WorkContent mateInThree() {
  WorkContent w;
  // km1 pawn, km31 / km32 golds, km39 the defender's king.
  w.record.title = "金の捨て場";
  // Codes read file, rank, side (0 attacker, 1 defender), then 1 for unpromoted or 2 for promoted;
  // 00 as file and rank means in hand.
  w.record.position = positionCsv({{1, "1401"}, {31, "3201"}, {32, "0001"}, {39, "1111"}});
  // '@' parts the lines and '_' ends a move: from-file, from-rank, to-file, to-rank, then 1 if it
  // promotes. A leading 0 is a drop with the piece kind second, so 05210 drops kind 5, a gold, on
  // 2-1.
  w.record.answer = "05210_11120_21220_@05210_11120_32220_";
  w.record.progressCnt = 3;
  w.record.level = 2;
  w.missAnswerCsv = {"05210_11120_14130", "xyxyn"};
  w.missHintCsv = {"歩で王手をしても玉は2三へ逃げます。", "(ミス解説)"};
  w.missArrowCsv = {"12231@25234", "xyxyn"};
  w.descriptionCsv = {w.record.position};
  w.descriptionData = {"金を捨てて玉を呼び出します。"};
  w.descriptionSelection = {"00", "00"};
  return w;
}

WorkContent promotionBoard() {
  WorkContent w;
  w.record.title = "成りの稽古";
  w.record.position = positionCsv({
      {1, "1201"},   // pawn 1-2: to 1-1 it must promote
      {19, "2501"},  // lance 2-5: to 2-2 it may, to 2-1 it must
      {23, "3401"},  // knight 3-4: to 4-2 it must
      {27, "5301"},  // silver 5-3: back to 4-4 it may (leaving the zone)
      {31, "6311"},  // defender gold 6-3, for the rook to take
      {32, "0001"},  // gold in hand
      {35, "6701"},  // rook 6-7
      {37, "8201"},  // bishop 8-2: to 4-6 it may (leaving the zone)
      {38, "0001"},  // bishop in hand, written like the gold
      {39, "9911"},  // defender king 9-9, out of every piece's reach
  });
  w.record.answer = "12111_@25211_@34421_@53441_@53440_@82461_@25221_@67630_";
  w.record.progressCnt = 1;
  w.record.level = 1;
  w.missAnswerCsv = {"xyxyn", "xyxyn"};
  w.missHintCsv = {"(ミス解説)", "(ミス解説)"};
  w.missArrowCsv = {"xyxyn", "xyxyn"};
  w.descriptionCsv = {w.record.position};
  w.descriptionData = {"成りの練習です。"};
  w.descriptionSelection = {"00", "00"};
  return w;
}

std::vector<WorkContent> fixtureWorks() {
  std::vector<WorkContent> works;
  for (int id = 1; id <= 50; ++id) works.push_back(id == 3 ? promotionBoard() : mateInThree());
  return works;
}

FakeMain::FakeMain() : services_(doubles.services()) {
  // Drawing order as in the app: the board below the pieces, the cursor and
  // the overlays above them.
  board = root.add<ShogibanMc>(*this);
  board_ = std::make_unique<MainBoard>(root);
  board_->formatHook = [this] { board->format(); };
  for (const char* name : {"last_move_from_mc", "last_move_to_mc"}) root.add<SquareMarkMc>(name, "LastMoveMc");
  for (const char* name : {"hint_from_mc", "hint_to_mc"}) root.add<SquareMarkMc>(name, "HintSignMc");
  cursor = root.add<SelectionMc>(*this);
  for (int i = 0; i < 3; ++i) arrows[i] = root.add<KomaArrowMc>(*this, "arrow_mc" + std::to_string(i + 1));
  alertCheck = root.addChild(makeAlertCheckMc());
  collect[0] = root.add<CollectMc>(*this);
  collect[1] = root.addChild(makeCollectMc2());
  collect[2] = root.addChild(makeCollectMc3());
  con = root.addChild(makeConMc());
  review = root.add<rt::Clip>("review_mc", "ReviewMc", 2);
  unCollect = root.add<UnCollectMc>(*this);
  panel = root.add<UnCollectDescriptionMc>(*this);
  prompt = root.add<NariAlertMc>(*this);
  bar = root.add<WorkBtnMc>(*this);
  sente = root.add<rt::TextField>("sente");
  gote = root.add<rt::TextField>("gote");
  sente->setX(600);
  gote->setX(600);
  // Filled by position, so the order must follow the fields of BoardControls, and the children
  // must exist by now.
  controls = BoardControls{cursor, prompt, bar,       alertCheck, {collect[0], collect[1], collect[2]},
                           con,    review, unCollect, panel,      {arrows[0], arrows[1], arrows[2]},
                           sente,  gote};
  board->setWorkSource(&works);
  // stage() returns null until here. Declared last, stage_ is destroyed first, while root is still
  // alive.
  stage_ = std::make_unique<rt::Stage>(&root);
}

FakeMain::~FakeMain() = default;

void FakeMain::onBtnTopBack() {
  ++calls["onBtnTopBack"];
  displayAneAd();
  cursor->unDisplay();
  con->setX(600);
  board_->komaFormat();
  board->unDisplay();
  board_->deleteMochigomaStr();
  for (rt::Clip* c : collect) c->gotoAndStop(1);
  review->gotoAndStop(1);
  root.setPos(0, 0);
  board_->komaFormat();
  prompt->unDisplay();
  panel->unDisplay();
  for (KomaArrowMc* a : arrows) a->format();
}

void FakeMain::onBtnNextWork() {
  ++calls["onBtnNextWork"];
  displayAd();
  board->answerMgr.valueFormat();
  board->displayWork();
}

// File 1 is the rightmost, with its left edge at 422: sx 1 gives 448.13, the middle of the square,
// and sx 2 gives 395.87.
double FakeMain::getArrowX(double sx) const { return 422 - (sx - 1) * 52.26 + 52.26 / 2; }
double FakeMain::getArrowY(double sy) const { return 127 + sy * (54.33 * 1.01) - (54.33 * 1.01) / 2 - 2; }

void FakeMain::workIdPlus() {
  ++calls["workIdPlus"];
  const int now = board->nowWorkId;
  // Replaying an older work from the list keeps the count: with 10 stored, work 4 leaves 10 and
  // work 12 stores 12. Outside the list the current number is stored even if it is lower.
  if (!fromListFlg || now >= std::stoi(answerCount)) answerCount = std::to_string(now);
  board->nowWorkId = now + 1;
}

void BoardTest::tapSquare(int x, int y) {
  const rt::Point o = layout::squareOrigin(x, y);
  rt::testing::tap(stage(), o.x + layout::kSquareW / 2, o.y + layout::kSquareH / 2);
}

void BoardTest::tapKoma(int n) { rt::testing::tapClip(stage(), km(n)); }

// Each match adds 1, so 81 means the whole board is on that frame.
int BoardTest::countMs(int frame) {
  int n = 0;
  for (int x = 1; x <= 9; ++x)
    for (int y = 1; y <= 9; ++y) n += msFrame(x, y) == frame;
  return n;
}

}  // namespace velmora::testing
