#pragma once
// What a native extension plugin provides, and what the app offers it. Header
// only: a plugin builds against this and Qt, never against the app.
//
// A plugin lives in the app's extensions folder, in a file named after its
// extension id, and carries the same id in its metadata ({"id": "<id>"}).

#include <QRectF>
#include <QWidget>
#include <QtPlugin>
#include <memory>
#include <string>

#include "rt/Services.h"

namespace vqt {

// The window onto the stage, for extensions that show something over it.
class ExtensionHost {
 public:
  virtual ~ExtensionHost() = default;
  // The widget that shows the stage; an extension's widgets go inside it.
  virtual QWidget* widget() = 0;
  // Keeps `child` over a rectangle of the stage (480 x 810 units), through
  // every resize, until forget() or its deletion.
  virtual void place(QWidget* child, const QRectF& stageRect) = 0;
  virtual void forget(QWidget* child) = 0;
};

class ExtensionPlugin {
 public:
  virtual ~ExtensionPlugin() = default;
  // Null for a context type the extension does not know. `host` outlives the
  // context's calls but may go away before the context does.
  virtual std::unique_ptr<rt::ExtensionContext> createContext(const std::string& contextType, ExtensionHost* host) = 0;
};

}  // namespace vqt

#define VelmoraExtensionPlugin_iid "app.velmora.ExtensionPlugin/2.0"
Q_DECLARE_INTERFACE(vqt::ExtensionPlugin, VelmoraExtensionPlugin_iid)
