// The top menu's main button: the next work in order.

#include "ShellArtKit.h"

namespace vqt {
using namespace shellart;

VQT_ART("BtnAnswerMc") { menuButton(p, clip, Tone::Primary, u8("王"), u8("問題を解く"), u8("次の一問へ")); }

}  // namespace vqt
