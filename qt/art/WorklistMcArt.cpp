// The work list's page: paper under the ten rows of the page shown.

#include "ShellArtKit.h"

namespace vqt {
using namespace shellart;

VQT_ART("WorklistMc") {
  if (frame != 2) return;
  lacquerGround(p, QRectF(0, 0, 480, 710));
  paperPanel(p, QRectF(20, 22, 440, 600), u8("問題一覧"));
}

}  // namespace vqt
