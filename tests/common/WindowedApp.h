#pragma once
// The app in its window as main() builds it: the stage widget, the Qt
// services, the main screen on a stage shown in the widget with its clock
// running; taken down in the reverse order.

#include <QSize>
#include <functional>
#include <memory>

#include "rt/Stage.h"
#include "shell/Velmora.h"
#include "vqt/Services.h"
#include "vqt/StageWidget.h"

namespace velmora::testing {

struct WindowedApp {
  vqt::StageWidget widget;
  vqt::QtServices qt{&widget};
  rt::Services services = qt.services();
  std::unique_ptr<velmora::Velmora> v;
  std::unique_ptr<rt::Stage> stage;

  // `prepare` sees the stage before the widget shows it and the app starts on it.
  void open(QSize size, const std::function<void(rt::Stage&)>& prepare = {}) {
    v = std::make_unique<velmora::Velmora>(services);
    stage = std::make_unique<rt::Stage>(v.get());
    if (prepare) prepare(*stage);
    widget.setStage(stage.get());
    v->start(*stage);
    widget.resize(size);
    widget.show();
    widget.startClock();
  }
  ~WindowedApp() {
    widget.stopClock();
    widget.setStage(nullptr);
    stage.reset();
    v.reset();
  }
};

}  // namespace velmora::testing
