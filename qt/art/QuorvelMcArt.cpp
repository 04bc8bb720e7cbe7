// Top menu after graduation: the sibling product.

#include "ShellArtKit.h"

namespace vqt {
using namespace shellart;

VQT_ART("QuorvelMc") { pillButton(p, boxOf(clip), Tone::Soft, u8("次の作品集へ"), 16); }

}  // namespace vqt
