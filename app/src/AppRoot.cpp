#include "AppRoot.h"

#include <vector>

#include "vqt/BoardArt.h"

#include "model/MainBoard.h"
#include "shell/Velmora.h"

namespace velmora::app {
namespace {

// A bare position: the board art, then the pieces and labels of the model.
class PositionRoot : public rt::Clip {
 public:
  PositionRoot() : rt::Clip("root", "PositionRoot") {
    setBox({0, 0, rt::kStageWidth, rt::kStageHeight});
    auto* ban = add<rt::Clip>("ban_mc", "BanMc");
    ban->setBox({0, vqt::board::kBoardTop, 480, vqt::board::kBoardBottom - vqt::board::kBoardTop});
    auto* tray = add<rt::Clip>("komadai_mc", "KomadaiMc");
    tray->setBox({0, vqt::board::kTrayTop, 480, vqt::board::kTrayBottom - vqt::board::kTrayTop});
    board_ = std::make_unique<MainBoard>(*this);
    add<rt::Clip>("ban_rank_mc", "BanRankMc")->setMouseEnabled(false);
  }
  void layOut(const std::string& csv) { board_->setDefaultKoma(csv); }

 private:
  std::unique_ptr<MainBoard> board_;
};

}  // namespace

std::string samplePosition() {
  // km1..km39; pieces not used stand in the defender's hand, out of sight.
  std::vector<std::string> code(39, "0011");
  code[0] = "5301";   // km1  attacker's pawn 5c
  code[1] = "0001";   // km2  pawns in hand
  code[2] = "0001";   // km3
  code[3] = "1311";   // km4  defender's pawn 1c
  code[4] = "9311";   // km5  defender's pawn 9c
  code[5] = "3301";   // km6  attacker's pawn 3c
  code[6] = "7412";   // km7  defender's tokin 7d
  code[18] = "1111";  // km19 defender's lance 1a
  code[22] = "2111";  // km23 defender's knight 2a
  code[26] = "6111";  // km27 defender's silver 6a
  code[27] = "4302";  // km28 attacker's promoted silver 4c
  code[30] = "0001";  // km31 gold in hand
  code[31] = "4111";  // km32 defender's gold 4a
  code[34] = "2802";  // km35 attacker's dragon 2h
  code[36] = "0001";  // km37 bishop in hand
  code[37] = "8812";  // km38 defender's horse 8h
  code[38] = "5111";  // km39 defender's king 5a
  std::string csv;
  for (const auto& c : code) csv += c + "_";
  return csv;
}

std::unique_ptr<rt::Clip> createPositionRoot(const std::string& csv) {
  auto root = std::make_unique<PositionRoot>();
  root->layOut(csv);
  return root;
}

std::unique_ptr<rt::Clip> createRoot(rt::Services& services) { return std::make_unique<velmora::Velmora>(services); }

void startRoot(rt::Clip& root, rt::Stage& stage) {
  if (auto* main = dynamic_cast<velmora::Velmora*>(&root)) main->start(stage);
}

bool showsBanner(rt::Clip& root) {
  auto* main = dynamic_cast<velmora::Velmora*>(&root);
  return main && !main->advertising().url().empty();
}

}  // namespace velmora::app
