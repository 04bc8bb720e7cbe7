#pragma once
// One of the forty pieces km1..km40 of the main board. The piece code `xybn`
// is the model; the clip's frame and position are derived from it.

#include <functional>
#include <string>

#include "model/KomaLayout.h"

namespace velmora {

// What a piece needs from the board that owns all forty pieces.
class KomaBoard {
 public:
  virtual ~KomaBoard() = default;
  // A piece stands strictly between the square of `xybn` and (toX, toY).
  virtual bool isKomaExistBetween(const std::string& xybn, int toX, int toY) const = 0;
  // One more piece of this kind in the hand that the side digit of `xybn` names.
  virtual void addMochigoma(int komaKindNumber, const std::string& xybn) = 0;
};

class KomaMc : public KomaClip {
 public:
  static constexpr int kFrames = 40;
  // Piece box relative to the anchor: a 49 x 52 picture centred in the tap
  // square, which starts 3 units right of and 3 units above the anchor.
  static constexpr double kBoxX = 3 + (52.26 - 49) / 2;
  static constexpr double kBoxY = -3 + (54.33 * 1.01 - 52) / 2;
  static constexpr double kBoxW = 49;
  static constexpr double kBoxH = 52;

  // `name` is "km" followed by the piece number; any other name gives number 0
  // (kind 0), as for the picture-only piece inside an arrow.
  explicit KomaMc(std::string name, KomaBoard* board = nullptr);

  void setBoard(KomaBoard* board) { board_ = board; }
  KomaBoard* board() const { return board_; }

  // Code changes; each redraws the piece.
  void place(int x, int y);                            // attacker's move or drop to (x, y)
  void moveSenteKomadai();                             // into the attacker's hand, unpromoted
  void moveKomadai(bool tebanFlg);                     // into a hand: attacker's when tebanFlg
  void move(const std::string& xyxyn, bool tebanFlg);  // play a move code
  void naru();                                         // promote where it stands

  // Movement rules for this piece going to (x, y), files and ranks 1..9.
  // Deliberately narrow: the target square's occupant, the board edge, double
  // pawns, mate by pawn drop and self-check are the callers' business.
  bool isMovable(int x, int y) const;
  bool isMovableFu(int x, int y) const;
  bool isMovableKyo(int x, int y) const;
  bool isMovableKei(int x, int y) const;
  bool isMovableGin(int x, int y) const;
  bool isMovableKin(int x, int y) const;
  bool isMovableHisha(int x, int y) const;
  bool isMovableKaku(int x, int y) const;
  bool isMovableGyoku(int x, int y) const;
  // The rank digit of `xybn` is a dead end for this kind on this piece's side.
  bool isNotProgress(const std::string& xybn) const;

  // Tap input while a work is attached: the handler gets xybn, komaNumber and
  // komaKindNumber as they are at the tap.
  using KomaClickHandler = std::function<void(const std::string&, int, int)>;
  void addAnswerListener(KomaClickHandler onKomaClick);
  void removeAnswerListener();
  void onBtnClick(rt::PointerEvent& event);

 protected:
  void countInHand(int komaKindNumber, const std::string& xybn) override;

 private:
  int forward() const;  // rank step toward the opponent: -1 attacker, +1 defender
  bool isNeighbour(int x, int y) const;
  bool isBlocked(int x, int y) const;
  KomaBoard* board_ = nullptr;
  KomaClickHandler onKomaClick_;
};

}  // namespace velmora
