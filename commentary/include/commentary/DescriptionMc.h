#pragma once
// The commentary viewer: pages through the commentary of one work over the
// board or the work list. Each page shows a text, the position at that point
// of the main line on a small board of the viewer's own, the attacker's pieces
// in hand with their counts, and a marker on the square the last move went to.
// Frame 1 hidden, 2 shown; while shown it listens for the back key, which
// closes it.

#include <array>
#include <string>
#include <vector>

#include "model/KomaLayout.h"

#include "commentary/CommentaryHost.h"
#include "rt/Clip.h"
#include "screens/Button.h"
#include "screens/ScreenMc.h"

namespace velmora {

class DescriptionMc;

// One of the forty pieces of the commentary board. Same numbering, kinds and
// image frames as the main board's pieces; placed by the commentary geometry.
class KomaForDesMc : public KomaClip {
 public:
  static constexpr int kFrames = 40;
  // The picture inside its square (the square starts at the anchor), at the
  // main board's proportions scaled to the smaller squares.
  static constexpr double kBoxX = 1.3;
  static constexpr double kBoxY = 0.8;
  static constexpr double kBoxW = 39.2;
  static constexpr double kBoxH = 41.6;

  // `name` is "km" and the piece number; `viewer` counts the hand pieces.
  KomaForDesMc(std::string name, DescriptionMc* viewer);

 protected:
  void countInHand(int komaKindNumber, const std::string& xybn) override;

 private:
  DescriptionMc* viewer_;
};

// The moved-to square marker; placed where a piece on that square lies.
class SelectionForDesMc : public rt::Clip {
 public:
  SelectionForDesMc();
  void setLocationXy(int x, int y);
  void unDisplay();
};

// The page buttons: frame 1 active, frame 2 at an end of the pages. Either
// frame takes the press.
class PageBackMc : public ButtonMc {
 public:
  explicit PageBackMc(DescriptionMc& viewer);

 protected:
  void onPress() override;

 private:
  DescriptionMc& viewer_;
};

class PageNextMc : public ButtonMc {
 public:
  explicit PageNextMc(DescriptionMc& viewer);

 protected:
  void onPress() override;

 private:
  DescriptionMc& viewer_;
};

class DescriptionCloseMc : public ButtonMc {
 public:
  explicit DescriptionCloseMc(DescriptionMc& viewer);

 protected:
  void onPress() override;

 private:
  DescriptionMc& viewer_;
};

class DescriptionMc : public ScreenOf<CommentaryHost> {
 public:
  static constexpr int kKomaCount = 40;
  static constexpr int kKindCount = 7;

  explicit DescriptionMc(CommentaryHost& main);

  // --- State ------------------------------------------------------------------
  int page = 1;
  std::vector<std::string> descriptionCsv;
  std::vector<std::string> descriptionData;
  std::vector<std::string> descriptionSelection;
  // Hand counts by kind 1..7 (index 0 unused).
  std::array<int, kKindCount + 1> sentePos{};
  std::array<int, kKindCount + 1> gotePos{};

  // --- Operations ---------------------------------------------------------------
  void display();
  void unDisplay();
  void onDescriptionClose();
  void onPageNext();
  void onPageBack();
  // Shows page p (clamped to 1..N): the first and last page by key.
  void turnTo(int p);
  void setBtnInfo();
  void setDefaultKoma(const std::string& csv);
  void addMochigoma(int komaKindNumber, const std::string& xybn);
  void tellMochigoma();
  void mochigomaFormat();
  void onKeyDownDescriptionMc(rt::KeyEvent& event);

  // Number of pages of the work shown (entries of descriptionCsv).
  int pageCount() const { return static_cast<int>(descriptionCsv.size()); }

  // --- Children -------------------------------------------------------------------
  rt::TextField* descriptionTxt() const { return descriptionTxt_; }
  KomaForDesMc* koma(int komaNumber) const;  // 1..40, else null
  rt::TextField* koTxt(int kind) const;      // 1..7, else null
  rt::TextField* kcTxt(int kind) const;      // 1..7, else null
  SelectionForDesMc* selectionMc() const { return selection_; }
  PageBackMc* pageBackMc() const { return pageBack_; }
  PageNextMc* pageNextMc() const { return pageNext_; }
  DescriptionCloseMc* closeMc() const { return close_; }

  // Places of the children (viewer units), shared with the artwork.
  static constexpr rt::Rect kTextBox{7, 479, 466, 210};
  static constexpr double kTextSize = 20;
  // The buttons share the hand row with the tray: paging left of it, closing
  // right of it, so the text below keeps the full width.
  static constexpr rt::Rect kPageBackBox{4, 433, 48, 40};
  static constexpr rt::Rect kPageNextBox{56, 433, 48, 40};
  static constexpr rt::Rect kCloseBox{408, 433, 68, 40};
  // Where the second king rests: never in view.
  static constexpr double kKoma40X = 600;
  static constexpr double kKoma40Y = 0;
  // Label pair k at the lower right of the hand spot of kind k.
  static rt::Point koTxtPos(int kind, int countDigits = 1);
  static rt::Point kcTxtPos(int kind);

 private:
  rt::TextField* descriptionTxt_ = nullptr;
  std::array<KomaForDesMc*, kKomaCount> komas_{};
  std::array<rt::TextField*, kKindCount + 1> koTxt_{};
  std::array<rt::TextField*, kKindCount + 1> kcTxt_{};
  SelectionForDesMc* selection_ = nullptr;
  PageBackMc* pageBack_ = nullptr;
  PageNextMc* pageNext_ = nullptr;
  DescriptionCloseMc* close_ = nullptr;
};

}  // namespace velmora
