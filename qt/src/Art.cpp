#include "vqt/Art.h"

#include <QFontDatabase>
#include <QStringList>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <numbers>
#include <unordered_map>

#include "rt/Stage.h"

namespace vqt {
namespace {

std::unordered_map<std::string, ArtPainter>& registry() {
  // Function-local so registrations from other translation units' statics
  // never run before the map exists.
  static std::unordered_map<std::string, ArtPainter> r;
  return r;
}

QString firstInstalled(const QStringList& wanted) {
  const QStringList have = QFontDatabase::families();
  for (const QString& w : wanted)
    for (const QString& h : have)
      if (h.compare(w, Qt::CaseInsensitive) == 0) return h;
  return {};
}

bool finite(double v) { return std::isfinite(v); }

}  // namespace

void cachedPaint(QPainter& p, const QString& key, const QRectF& rect, const std::function<void(QPainter&)>& draw) {
  const QTransform t = p.deviceTransform();  // includes a HiDPI device pixel ratio
  const bool axisAligned = t.type() <= QTransform::TxScale && t.m11() > 0 && t.m22() > 0;
  if (!axisAligned || rect.isEmpty() || p.device() == nullptr) {
    draw(p);
    return;
  }
  const double sx = t.m11(), sy = t.m22();
  const QRectF dev = t.mapRect(rect);
  const QSize size(static_cast<int>(std::ceil(dev.width())) + 1, static_cast<int>(std::ceil(dev.height())) + 1);
  if (size.width() > 4096 || size.height() > 4096) {
    draw(p);
    return;
  }
  const QString full = key + QStringLiteral("@%1x%2").arg(sx, 0, 'f', 4).arg(sy, 0, 'f', 4);
  static std::unordered_map<QString, QImage> cache;
  static qsizetype cacheBytes = 0;
  auto it = cache.find(full);
  if (it == cache.end()) {
    // A window resized many times leaves pictures of old scales behind.
    if (cacheBytes > (96 << 20)) {
      cache.clear();
      cacheBytes = 0;
    }
    QImage img(size, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    {
      QPainter ip(&img);
      ip.setRenderHints(p.renderHints());
      ip.scale(sx, sy);
      ip.translate(-rect.x(), -rect.y());
      draw(ip);
    }
    cacheBytes += img.sizeInBytes();
    it = cache.emplace(full, std::move(img)).first;
  }
  // A whole-pixel blit: fast, and at most half a pixel from the exact spot.
  const qreal dpr = p.device()->devicePixelRatioF();
  QImage& img = it->second;
  img.setDevicePixelRatio(dpr);
  p.save();
  p.setWorldTransform(QTransform());
  p.drawImage(QPointF(std::round(dev.x()) / dpr, std::round(dev.y()) / dpr), img);
  p.restore();
}

bool registerArt(const std::string& className, ArtPainter painter) {
  registry()[className] = std::move(painter);
  return true;
}

const ArtPainter* findArt(const std::string& className) {
  auto& r = registry();
  auto it = r.find(className);
  return it == r.end() ? nullptr : &it->second;
}

bool artDebug() {
  static const bool on = [] {
    const char* v = std::getenv("VELMORA_ART_DEBUG");
    return v && *v && std::string(v) != "0";
  }();
  return on;
}

QString gothicFamily() {
  static const QString f = [] {
    QString s = firstInstalled({"IPAGothic", "Noto Sans CJK JP", "IPAPGothic"});
    return s.isEmpty() ? QStringLiteral("IPAGothic") : s;
  }();
  return f;
}

QString pieceFamily() {
  static const QString f = [] {
    QString s = firstInstalled({"Noto Serif CJK JP", "IPAMincho", "IPAPMincho"});
    return s.isEmpty() ? gothicFamily() : s;
  }();
  return f;
}

static QFont makeFont(const QString& family, double pixelSize, bool bold) {
  QFont f(family);
  f.setFamilies({family});
  f.setPixelSize(std::max(1, static_cast<int>(std::lround(pixelSize))));
  f.setBold(bold);
  f.setStyleStrategy(QFont::PreferAntialias);
  f.setHintingPreference(QFont::PreferNoHinting);  // the stage is scaled freely
  return f;
}

QFont gothicFont(double pixelSize, bool bold) { return makeFont(gothicFamily(), pixelSize, bold); }
QFont pieceFont(double pixelSize) { return makeFont(pieceFamily(), pixelSize, true); }

void paintTextField(QPainter& p, const rt::TextField& field) {
  const std::string& t = field.text();
  if (t.empty()) return;
  QString text = QString::fromUtf8(t.data(), static_cast<qsizetype>(t.size()));
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  text.replace(QChar('\r'), QChar('\n'));
  const rt::Rect& b = field.box();
  // A small inner margin like a classic text field's gutter.
  const double gutter = 2;
  QRectF r(b.x + gutter, b.y + gutter, std::max(0.0, b.w - 2 * gutter), std::max(0.0, b.h - 2 * gutter));
  int flags = Qt::TextWordWrap | Qt::AlignTop;
  switch (field.align()) {
    case rt::TextAlign::Left:
      flags |= Qt::AlignLeft;
      break;
    case rt::TextAlign::Center:
      flags |= Qt::AlignHCenter;
      break;
    case rt::TextAlign::Right:
      flags |= Qt::AlignRight;
      break;
  }
  const auto argb = [](std::uint32_t c) {
    return QColor((c >> 16) & 0xff, (c >> 8) & 0xff, c & 0xff, (c >> 24) & 0xff);
  };
  p.setFont(gothicFont(field.fontSize(), field.bold()));
  // Text may run past the bottom of its box rather than vanish.
  QRectF big(r.x(), r.y(), r.width(), std::max(r.height(), 4000.0));
  if (const std::uint32_t h = field.haloColor(); (h >> 24) != 0) {
    // The same layout drawn around the glyphs in eight directions.
    const double d = std::max(1.0, field.fontSize() / 11);
    p.setPen(argb(h));
    for (int i = 0; i < 8; ++i) {
      const double a = i * std::numbers::pi / 4;
      p.drawText(big.translated(d * std::cos(a), d * std::sin(a)), flags, text);
    }
  }
  p.setPen(argb(field.color()));
  p.drawText(big, flags, text);
}

void paintTree(QPainter& p, const rt::Clip& clip) {
  if (!clip.visible() || !(clip.alpha() > 0)) return;
  const double sx = clip.scaleX(), sy = clip.scaleY();
  if (!finite(clip.x()) || !finite(clip.y()) || !finite(clip.rotation()) || !finite(sx) || !finite(sy) || sx == 0 ||
      sy == 0)
    return;
  p.save();
  p.translate(clip.x(), clip.y());
  if (clip.rotation() != 0) p.rotate(clip.rotation());
  if (sx != 1 || sy != 1) p.scale(sx, sy);
  if (clip.alpha() < 1) p.setOpacity(p.opacity() * clip.alpha());

  if (const ArtPainter* art = findArt(clip.className())) {
    p.save();
    try {
      (*art)(p, clip, clip.currentFrame());
    } catch (const std::exception& e) {
      std::fprintf(stderr, "art %s: %s\n", clip.className().c_str(), e.what());
    }
    p.restore();
  } else if (artDebug()) {
    const rt::Rect& b = clip.box();
    p.save();
    p.setPen(QPen(QColor(255, 0, 255, 160), 0));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(b.x, b.y, b.w, b.h));
    p.restore();
  }
  if (auto* tf = dynamic_cast<const rt::TextField*>(&clip)) {
    p.save();
    paintTextField(p, *tf);
    p.restore();
  }
  for (const auto& c : clip.children()) paintTree(p, *c);
  p.restore();
}

// The stage drawn straight onto `p`, clipped to its rectangle. An artwork
// that replaces the clip (QPainter::setClipPath without IntersectClip) can
// paint past it, so paintStage() uses this into its own layer, or where the
// stage covers the whole device.
void paintStageClipped(QPainter& p, const rt::Clip& root, const QRectF& target) {
  p.save();
  p.setRenderHint(QPainter::Antialiasing, true);
  p.setRenderHint(QPainter::TextAntialiasing, true);
  p.setRenderHint(QPainter::SmoothPixmapTransform, true);
  p.translate(target.topLeft());
  p.scale(target.width() / rt::kStageWidth, target.height() / rt::kStageHeight);
  p.setClipRect(QRectF(0, 0, rt::kStageWidth, rt::kStageHeight), Qt::IntersectClip);
  paintStageBackground(p);
  paintTree(p, root);
  p.restore();
}

void paintStage(QPainter& p, const rt::Clip& root, const QRectF& target) {
  if (!(target.width() > 0 && target.height() > 0) || !finite(target.x()) || !finite(target.y())) return;
  // The tree is painted into an image exactly the stage's size in device
  // pixels, then blitted: whatever a clip's artwork does to its painter, no
  // pixel can land outside the stage.
  const QTransform t = p.deviceTransform();
  const bool axisAligned = t.type() <= QTransform::TxScale && t.m11() > 0 && t.m22() > 0;
  const QRectF dev = t.mapRect(target);
  const QRect px(
      QPoint(static_cast<int>(std::lround(dev.left())), static_cast<int>(std::lround(dev.top()))),
      QPoint(static_cast<int>(std::lround(dev.right())) - 1, static_cast<int>(std::lround(dev.bottom())) - 1));
  if (px.isEmpty()) return;
  if (!axisAligned || p.device() == nullptr || px.width() > 8192 || px.height() > 8192) {
    // A rotated target or one too big for a layer (never the window's): the
    // clip alone.
    paintStageClipped(p, root, target);
    return;
  }
  const qreal dpr = p.device()->devicePixelRatioF();
  if (dpr == 1 && px.contains(QRect(0, 0, p.device()->width(), p.device()->height()))) {
    // The stage fills the whole device (a window of the stage's shape, a
    // rendered picture): the device's own edge is the stage's.
    paintStageClipped(p, root, target);
    return;
  }
  // One layer kept for the next paint: the window repaints at one size.
  thread_local QImage layer;
  // Opaque: the stage background covers it all, and an opaque image blits
  // as a plain copy.
  if (layer.size() != px.size()) layer = QImage(px.size(), QImage::Format_RGB32);
  layer.setDevicePixelRatio(1);
  layer.fill(QColor(20, 15, 13));
  {
    QPainter lp(&layer);
    lp.setRenderHints(p.renderHints());
    // The exact target, shifted by whole pixels: the scale stays the caller's
    // (a scale that differs across and down would draw all text as paths).
    paintStageClipped(lp, root, dev.translated(-px.x(), -px.y()));
  }
  layer.setDevicePixelRatio(dpr);
  p.save();
  p.setWorldTransform(QTransform());
  p.setOpacity(1);
  p.drawImage(QPointF(px.x() / dpr, px.y() / dpr), layer);
  p.restore();
}

}  // namespace vqt
