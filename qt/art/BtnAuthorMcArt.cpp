// Top menu: the author screen.

#include "ShellArtKit.h"

namespace vqt {
using namespace shellart;

VQT_ART("BtnAuthorMc") { menuButton(p, clip, Tone::Plain, u8("金"), u8("作者"), u8("作品を作った人")); }

}  // namespace vqt
