/*
 * Finds native extension plugins by id in one folder and has them create contexts. createContext()
 * turns the id into a path, takes the first file with a known suffix, and compares its metadata
 * with the expected interface and id before instantiating it. The plugin receives a Host, through
 * which it places and removes widgets on the stage widget. setHost() swaps the target inside that
 * same Host, so a pointer already handed out follows the change.
 */
#include "vqt/Extensions.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QJsonObject>
#include <QPluginLoader>

#include "vqt/StageWidget.h"

#ifndef VELMORA_INSTALL_LIBDIR
#define VELMORA_INSTALL_LIBDIR "lib"
#endif

namespace vqt {

class QtNativeExtensions::Host : public ExtensionHost {
 public:
  explicit Host(StageWidget* w) : widget_(w) {}
  QWidget* widget() override { return widget_; }
  void place(QWidget* child, const QRectF& stageRect) override {
    if (widget_) widget_->placeChild(child, stageRect);
  }
  void forget(QWidget* child) override {
    if (widget_) widget_->forgetChild(child);
  }
  // Becomes null when the widget is destroyed, which turns place() and forget() into no-ops.
  QPointer<StageWidget> widget_;
};

QtNativeExtensions::QtNativeExtensions(StageWidget* host, QString folder)
    : host_(std::make_unique<Host>(host)), folder_(std::move(folder)) {
  if (folder_.isEmpty()) folder_ = extensionsFolder();
}

QtNativeExtensions::~QtNativeExtensions() = default;

void QtNativeExtensions::setHost(StageWidget* host) { host_->widget_ = host; }

QString QtNativeExtensions::extensionsFolder() {
  const QString appDir = QCoreApplication::applicationDirPath();
  const QString beside = appDir + QStringLiteral("/extensions");
  if (QFileInfo(beside).isDir()) return beside;
  // With the program in /opt/v/bin and the default macro this gives /opt/v/lib/velmora/extensions;
  // cleanPath() folds the "bin/.." away.
  return QDir::cleanPath(appDir + QStringLiteral("/../") + QStringLiteral(VELMORA_INSTALL_LIBDIR) +
                         QStringLiteral("/velmora/extensions"));
}

QString QtNativeExtensions::pluginPathFor(const std::string& id) const {
  // An id becomes a file name, so it may hold no separator and no leading dot: "ads.v2" passes,
  // while "a/b", ".x" and "a..b" give an empty path.
  if (id.empty() || id.front() == '.' || folder_.isEmpty()) return {};
  for (unsigned char c : id)
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '-' ||
          c == '_'))
      return {};
  if (id.find("..") != std::string::npos) return {};
  return folder_ + QStringLiteral("/") + QString::fromStdString(id);
}

std::unique_ptr<rt::ExtensionContext> QtNativeExtensions::createContext(const std::string& id,
                                                                        const std::string& contextType) {
  const QString base = pluginPathFor(id);
  if (base.isEmpty()) return nullptr;
  QString file;
  for (const QString& suffix : {QStringLiteral(".so"), QStringLiteral(".dll"), QStringLiteral(".dylib")})
    if (QFileInfo(base + suffix).isFile()) {
      file = base + suffix;
      break;
    }
  if (file.isEmpty()) return nullptr;
  QPluginLoader loader(file);
  // The file must say it is this extension before any of its code runs.
  const QJsonObject meta = loader.metaData();
  if (meta.value(QStringLiteral("IID")).toString() != QLatin1String(VelmoraExtensionPlugin_iid) ||
      meta.value(QStringLiteral("MetaData")).toObject().value(QStringLiteral("id")).toString() !=
          QString::fromStdString(id))
    return nullptr;
  // instance() loads the library and yields null on failure; the cast passes null through, so one
  // test covers both a failed load and a wrong type.
  auto* plugin = qobject_cast<ExtensionPlugin*>(loader.instance());
  if (!plugin) return nullptr;
  // The plugin stays loaded: its contexts and widgets may outlive this call.
  return plugin->createContext(contextType, host_.get());
}

}  // namespace vqt
