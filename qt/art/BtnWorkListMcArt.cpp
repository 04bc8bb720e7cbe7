// Top menu: the work list.

#include "ShellArtKit.h"

namespace vqt {
using namespace shellart;

VQT_ART("BtnWorkListMc") { menuButton(p, clip, Tone::Plain, u8("飛"), u8("問題一覧"), u8("解いた問題をもう一度")); }

}  // namespace vqt
