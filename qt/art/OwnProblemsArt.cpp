// The work list's way into the player's own problems.

#include "ShellArtKit.h"

namespace vqt {
using namespace shellart;

VQT_ART("BtnOwnProblemsMc") { pillButton(p, boxOf(clip), Tone::Primary, u8("自分の問題"), 17); }

}  // namespace vqt
