// The commentary viewer's ground: the pages, the small board and the texts
// are drawn by its children.

#include "ShellArtKit.h"

namespace vqt {
using namespace shellart;

VQT_ART("DescriptionMc") {
  if (frame != 2) return;
  lacquerGround(p, QRectF(0, 0, 480, 710));
  paperPanel(p, QRectF(12, 12, 456, 660), u8("解説"));
}

}  // namespace vqt

namespace vqt {
using namespace shellart;

VQT_ART("DescriptionCloseMc") { pillButton(p, boxOf(clip), Tone::Plain, u8("閉じる"), 18); }

}  // namespace vqt
