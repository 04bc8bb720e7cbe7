// Back to the top menu from the information screens.

#include "ShellArtKit.h"

namespace vqt {
using namespace shellart;

VQT_ART("BtnBackForMenuMc") { pillButton(p, boxOf(clip), Tone::Plain, u8("メニューへ戻る"), 18); }

}  // namespace vqt
