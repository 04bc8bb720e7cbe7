#pragma once
// Native extensions on the desktop: a Qt plugin per extension id, loaded from
// the app's own extensions folder and from nowhere else.

#include <QPointer>
#include <QString>
#include <QStringList>
#include <memory>
#include <string>

#include "rt/Services.h"
#include "vqt/ExtensionPlugin.h"

namespace vqt {

class StageWidget;

class QtNativeExtensions : public rt::NativeExtensions {
 public:
  // `folder` empty: the app's extensions folder (extensionsFolder()).
  explicit QtNativeExtensions(StageWidget* host = nullptr, QString folder = {});
  ~QtNativeExtensions() override;
  void setHost(StageWidget* host);
  std::unique_ptr<rt::ExtensionContext> createContext(const std::string& extensionId,
                                                      const std::string& contextType) override;
  // The plugin file's path without its suffix, or empty for an id that is not
  // a plain name (no "/", "\\", "..", nothing but letters, digits, ".", "-", "_").
  QString pluginPathFor(const std::string& extensionId) const;
  const QString& folder() const { return folder_; }

  // <dir of the executable>/extensions in the build tree; once installed,
  // <prefix>/<libdir>/velmora/extensions beside <prefix>/bin.
  static QString extensionsFolder();

 private:
  class Host;
  std::unique_ptr<Host> host_;
  QString folder_;
};

}  // namespace vqt
