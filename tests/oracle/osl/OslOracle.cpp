/*
 * Translates a position into OSL's own state and runs either its df-pn mate search or its move
 * generator on it. Both entry points share one builder and differ in who gets the unplaced pieces:
 * the search gives them to White, the move count keeps both hands as they are. Each search makes
 * its own table, so nothing learned in one call reaches the next.
 */
#include "OslOracle.h"

#include <chrono>
#include <vector>  // OSL's dfpn.h uses std::vector without including it

#include <osl/checkmate/dfpn.h>
#include <osl/csa.h>
#include <osl/hashKey.h>
#include <osl/numEffectState.h>

namespace tsume::osl_oracle {

namespace {

// Maps by name, so the two enums need not agree in order or value.
osl::Ptype toOsl(PieceType t) {
  switch (t) {
    case Pawn:
      return osl::PAWN;
    case Lance:
      return osl::LANCE;
    case Knight:
      return osl::KNIGHT;
    case Silver:
      return osl::SILVER;
    case Gold:
      return osl::GOLD;
    case Bishop:
      return osl::BISHOP;
    case Rook:
      return osl::ROOK;
    case King:
      return osl::KING;
    case ProPawn:
      return osl::PPAWN;
    case ProLance:
      return osl::PLANCE;
    case ProKnight:
      return osl::PKNIGHT;
    case ProSilver:
      return osl::PSILVER;
    case Horse:
      return osl::PBISHOP;
    case Dragon:
      return osl::PROOK;
    default:
      return osl::PTYPE_EMPTY;
  }
}

osl::NumEffectState build(const Position& pos, bool restToWhite) {
  osl::SimpleState st;
  for (int r = 1; r <= 9; ++r)
    for (int f = 1; f <= 9; ++f) {
      Piece p = pos.pieceAt({f, r});
      if (p.empty()) continue;
      st.setPiece(p.color == Black ? osl::BLACK : osl::WHITE, osl::Square(f, r), toOsl(p.type));
    }
  for (int c = 0; c < 2; ++c) {
    // White's hand needs no reading here, as setPieceAll below gives White whatever is still
    // unplaced. Black's hand must therefore be set first, and leaving the loop here relies on
    // Black's value being the lower one.
    if (c == White && restToWhite) break;
    for (int k = Pawn; k <= Rook; ++k)
      for (int n = 0; n < pos.handCount(Color(c), PieceType(k)); ++n)
        st.setPiece(c == Black ? osl::BLACK : osl::WHITE, osl::Square::STAND(), toOsl(PieceType(k)));
  }
  if (restToWhite) st.setPieceAll(osl::WHITE);
  st.setTurn(pos.sideToMove() == Black ? osl::BLACK : osl::WHITE);
  // The pawn mask is derived from the pawns on the board, so it comes after all placing and before
  // the effect state is built.
  st.initPawnMask();
  return osl::NumEffectState(st);
}

}  // namespace

OslResult solve(const Position& pos, uint64_t nodeLimit) {
  auto t0 = std::chrono::steady_clock::now();
  OslResult out;
  osl::NumEffectState state = build(pos, true);
  osl::HashKey key(state);
  osl::PathEncoding path(osl::BLACK);
  osl::checkmate::DfpnTable table(osl::BLACK);
  osl::checkmate::Dfpn dfpn;
  dfpn.setTable(&table);
  osl::Move best;
  std::vector<osl::Move> pv;
  osl::checkmate::ProofDisproof pd =
      dfpn.hasCheckmateMove(state, key, path, size_t(nodeLimit), best, osl::Move::INVALID(), &pv);
  // A search that runs out of nodes is neither a success nor a fail, and the status then keeps its
  // default, Unknown.
  if (pd.isCheckmateSuccess()) {
    out.status = Status::Mate;
    out.length = int(pv.size());
    for (const osl::Move& m : pv) out.pv.push_back(osl::csa::show(m));
  } else if (pd.isCheckmateFail()) {
    out.status = Status::NoMate;
  }
  out.nodes = dfpn.nodeCount();
  out.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  return out;
}

int legalMoveCount(const Position& pos) {
  osl::NumEffectState state = build(pos, false);
  osl::MoveVector moves;
  // Also yields the non-promoting moves that OSL's usual generator leaves out as pointless;
  // without them the count would fall short of the full rules.
  state.generateWithFullUnpromotions(moves);
  return int(moves.size());
}

}  // namespace tsume::osl_oracle
