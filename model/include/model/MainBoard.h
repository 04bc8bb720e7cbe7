#pragma once
// The main board: the forty pieces km1..km40, the fourteen hand labels
// koTxt1..7 / kcTxt1..7, and the hand counts. The pieces and labels are direct
// children of the clip given at construction (the main screen), which owns
// them; the board keeps non-owning pointers to them, and the pieces call back
// into the board, so the board lives exactly as long as the main screen.
//
// Two families of operations live here:
//  - the main screen's layout: setDefaultKoma, addMochigoma, tellMochigoma
//    (labels only), komaFormat, deleteMochigomaStr, isExistAnyKoma,
//    isKomaExistBetween;
//  - the answer state's queries and recount: getKoma, getKomaGyokukata,
//    getKomaByKomaNumber, isExistSenteKoma, isExistGoteKoma,
//    recountMochigoma (the answer state's tellMochigoma: komadaiFormat,
//    countKomadai, displayKomadai), getNowCsv.
// Board lookups scan km1..km40 in order and take the first match; a square is
// matched by comparing a piece's square key (first two characters of its
// code) with the square's two digits.

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "model/KomaMc.h"
#include "rt/Clip.h"

namespace velmora {

class MainBoard : public KomaBoard {
 public:
  static constexpr int kKomaCount = 40;
  static constexpr int kKindCount = 7;  // kinds that can be in hand

  // Creates km1..km40 (parked) and the hand labels (empty) under `parent`.
  explicit MainBoard(rt::Clip& parent);
  MainBoard(const MainBoard&) = delete;
  MainBoard& operator=(const MainBoard&) = delete;

  // Hand counts, indexed by kind 1..7 (index 0 unused). Reset in place, never
  // replaced, so a reference taken by the answer state stays valid.
  std::array<int, kKindCount + 1> sentePos{};
  std::array<int, kKindCount + 1> gotePos{};
  // The last position CSV laid out, split at "_" (40 elements).
  std::vector<std::string> komas;

  // First step of every layout: the board screen's format(). Defaults to
  // resetHandCounts; the board screen replaces it with its own format.
  std::function<void()> formatHook;
  void resetHandCounts();

  // Children.
  KomaMc* koma(int komaNumber) const;    // 1..40, else null
  rt::TextField* koTxt(int kind) const;  // 1..7, else null
  rt::TextField* kcTxt(int kind) const;  // 1..7, else null
  const std::array<KomaMc*, kKomaCount>& pieces() const { return komas_; }

  // --- Main screen layout ----------------------------------------------------
  void setDefaultKoma(const std::string& csv);
  void addMochigoma(int komaKindNumber, const std::string& xybn) override;
  void tellMochigoma();       // redraws the labels from sentePos; no recount
  void komaFormat();          // parks all forty pieces
  void deleteMochigomaStr();  // empties all fourteen labels
  bool isExistAnyKoma(int x, int y) const;
  bool isExistAnyKoma(const std::string& x, const std::string& y) const;
  bool isKomaExistBetween(const std::string& xybn, int toX, int toY) const override;

  // --- Answer state queries and recount ------------------------------------
  KomaMc* getKoma(int x, int y) const;
  KomaMc* getKoma(const std::string& x, const std::string& y) const;
  KomaMc* getKomaGyokukata(int x, int y) const;
  KomaMc* getKomaGyokukata(const std::string& x, const std::string& y) const;
  KomaMc* getKomaByKomaNumber(int komaNumber) const;
  KomaMc* getKomaByKomaNumber(const std::string& komaNumber) const;
  bool isExistSenteKoma(int x, int y) const;
  bool isExistSenteKoma(const std::string& x, const std::string& y) const;
  bool isExistGoteKoma(int x, int y) const;
  bool isExistGoteKoma(const std::string& x, const std::string& y) const;
  void recountMochigoma();  // komadaiFormat, countKomadai, displayKomadai
  void komadaiFormat();
  void countKomadai();
  void displayKomadai();  // same drawing as tellMochigoma
  std::string getNowCsv() const;

  // Label geometry (main screen units): at the lower right of the hand slot of
  // each kind; the "x" stands left of a count of `countDigits` digits.
  static rt::Point koTxtPos(int kind, int countDigits = 1);
  static rt::Point kcTxtPos(int kind);

 private:
  KomaMc* findBySquare(const std::string& key, int side) const;  // side -1: either
  std::array<KomaMc*, kKomaCount> komas_{};
  std::array<rt::TextField*, kKindCount + 1> koTxt_{};
  std::array<rt::TextField*, kKindCount + 1> kcTxt_{};
};

}  // namespace velmora
