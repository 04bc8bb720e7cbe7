#pragma once
// The stage as the window paints it, into an image of stage size (the
// offscreen screen is too short for a full-size window), also saved as
// SHOTS_DIR/<name>.png so a failure can be looked at. SHOTS_DIR is the
// including test binary's own folder.

#include <QDir>
#include <QImage>
#include <QPainter>
#include <QString>

#include "rt/Clip.h"
#include "vqt/Art.h"

#ifndef SHOTS_DIR
#error "a test binary that saves stage shots defines SHOTS_DIR"
#endif

namespace velmora::testing {

inline QImage stageShot(const rt::Clip& root, const QString& name) {
  QImage img(480, 810, QImage::Format_ARGB32_Premultiplied);
  img.fill(Qt::black);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::TextAntialiasing);
  vqt::paintStage(p, root, QRectF(0, 0, 480, 810));
  p.end();
  QDir().mkpath(SHOTS_DIR);
  img.save(QStringLiteral(SHOTS_DIR "/") + name + QStringLiteral(".png"));
  return img;
}

}  // namespace velmora::testing
