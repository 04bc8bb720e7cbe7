// Top menu: the rules screen.

#include "ShellArtKit.h"

namespace vqt {
using namespace shellart;

VQT_ART("BtnRuleMc") { menuButton(p, clip, Tone::Plain, u8("歩"), u8("ルール"), u8("将棋と詰将棋の決まり")); }

}  // namespace vqt
