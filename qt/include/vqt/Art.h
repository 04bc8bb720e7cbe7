#pragma once
// Artwork registry. A clip holds no pixels; what a clip of a given class looks
// like on each frame is a painter registered here under the class name. Files
// in qt/art/ register themselves with VQT_ART, so a screen's artwork lives next
// to the others without a central list.

#include <QPainter>
#include <QRectF>
#include <functional>
#include <string>

#include "rt/Clip.h"
#include "rt/Stage.h"  // stage size, used by most artwork

namespace vqt {

// Paints one clip (not its children). The painter is already transformed into
// the clip's own coordinates, its opacity already includes the clip's alpha.
// `frame` is the clip's current frame (1-based). Must not change the clip.
using ArtPainter = std::function<void(QPainter& p, const rt::Clip& clip, int frame)>;

// Registers `painter` for `className`; a later registration of the same name
// replaces the earlier one. Returns true so it can initialise a static.
bool registerArt(const std::string& className, ArtPainter painter);
// The painter for a class, or null when none is registered.
const ArtPainter* findArt(const std::string& className);

// Paints `clip` and its subtree: transform (x, y, rotation, scale), alpha and
// visibility of each clip, then its class painter, its text when it is a text
// field, then its children in drawing order. The painter's state is restored.
void paintTree(QPainter& p, const rt::Clip& clip);

// Paints the whole stage (background, then the tree of `root`) into `target`,
// a rectangle of the device scaled uniformly from the 480 x 810 stage.
void paintStage(QPainter& p, const rt::Clip& root, const QRectF& target);
// The same drawn straight onto `p` under a clip rectangle, without the layer:
// an artwork that replaces the clip can paint past the stage.
void paintStageClipped(QPainter& p, const rt::Clip& root, const QRectF& target);
// The stage background alone, in stage units.
void paintStageBackground(QPainter& p);

// Draws a text field's text in its box with its size, colour, alignment and
// weight; "\r" (and "\n") break lines.
void paintTextField(QPainter& p, const rt::TextField& field);

// Fonts. Family names found through fontconfig, named explicitly so the choice
// never depends on the locale: a gothic (IPAGothic, else Noto Sans CJK JP) for
// the interface and a serif for piece kanji (falls back to the gothic).
QString gothicFamily();
QString pieceFamily();
QFont gothicFont(double pixelSize, bool bold = false);
QFont pieceFont(double pixelSize);

// Draws what `draw` paints inside `rect` (current painter units) through an
// image cache: rendered once per key and device scale, then blitted. For
// pictures that depend only on the key: static boards, piece faces. Falls
// back to drawing directly when the painter is rotated or sheared.
void cachedPaint(QPainter& p, const QString& key, const QRectF& rect, const std::function<void(QPainter&)>& draw);

// True when VELMORA_ART_DEBUG is set: clips of classes with no painter show
// their box as a thin outline.
bool artDebug();

}  // namespace vqt

#define VQT_ART_CAT2(a, b) a##b
#define VQT_ART_CAT(a, b) VQT_ART_CAT2(a, b)
// Registers the block that follows as the painter of `className`:
//   VQT_ART("BanMc") { p.drawRect(...); }
// Inside the block: `QPainter& p`, `const rt::Clip& clip`, `int frame`.
#define VQT_ART(className)                                                                                           \
  static void VQT_ART_CAT(vqtArtFn_, __LINE__)(QPainter & p, const rt::Clip& clip, int frame);                       \
  [[maybe_unused]] static const bool VQT_ART_CAT(vqtArtReg_, __LINE__) =                                             \
      ::vqt::registerArt(className, &VQT_ART_CAT(vqtArtFn_, __LINE__));                                              \
  static void VQT_ART_CAT(vqtArtFn_, __LINE__)([[maybe_unused]] QPainter & p, [[maybe_unused]] const rt::Clip& clip, \
                                               [[maybe_unused]] int frame)

namespace vqt {
// One piece picture (frame numbering of KomaMc) fitted into `box`; other
// artwork (arrows, the commentary board) may reuse it.
void paintKoma(QPainter& p, const QRectF& box, int frame);
// A piece clip's picture in its `box` at code `xybn`: in hand the count label
// stands at the lower right of the slot, so the piece is drawn smaller toward
// the upper left and the label never covers its kanji.
void paintKomaClip(QPainter& p, const rt::Rect& box, const std::string& xybn, int frame);
}  // namespace vqt
