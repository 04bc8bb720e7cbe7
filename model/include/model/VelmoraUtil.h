#pragma once
// Static piece operations shared by the main board, the commentary board and
// the solving screens. Other layers add their own operations to this namespace
// (the saved-progress store lives in progress/).

#include <string>

namespace velmora::VelmoraUtil {

// Kind 1..9 of piece km<komaNumber>; 0 for a number outside 1..40.
int getKomaKindFromKomaNumber(int komaNumber);

// Image frame of a piece: its kind, +10 when promoted ("2"), +20 for the
// defender ("1"). The kind comes from the number, never from the code.
int getKomaFrameFromXybn(int komaNumber, const std::string& xybn);

// Kinds that can promote: pawn, lance, knight, silver, rook, bishop.
bool isNarikomaKind(int komaKindNumber);

}  // namespace velmora::VelmoraUtil
