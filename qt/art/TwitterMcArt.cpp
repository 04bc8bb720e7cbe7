// Top menu after graduation: share the graduation.

#include "ShellArtKit.h"

namespace vqt {
using namespace shellart;

VQT_ART("TwitterMc") { pillButton(p, boxOf(clip), Tone::Soft, u8("卒業をシェア"), 16); }

}  // namespace vqt
