/*
 * These doubles stand in for the app's services by keeping state in memory and recording calls, so
 * a test can inspect them afterwards. Web views do nothing on their own: the test fires their
 * events, which reach whatever handlers the code under test installed. A view and its factory
 * point at each other, and whichever dies first clears the other's pointer. The free functions at
 * the end feed input and frames to a stage through its public entry points.
 */
#include "rt/testing/Doubles.h"

#include <algorithm>
#include <sstream>

namespace rt::testing {

// ---- MemoryStores ----

std::optional<std::string> MemoryStores::read(const std::string& store, const std::string& property) {
  // Counted before the failure check, so a failed read still shows up in the count.
  ++reads;
  if (failReads) return std::nullopt;
  return value(store, property);
}

void MemoryStores::write(const std::string& store, const std::string& property, const std::string& v) {
  writes.push_back({store, property, v});
  values[{store, property}] = v;
}

void MemoryStores::preload(const std::string& store, const std::string& property, const std::string& v) {
  values[{store, property}] = v;
}

std::optional<std::string> MemoryStores::value(const std::string& store, const std::string& property) const {
  auto it = values.find({store, property});
  if (it == values.end()) return std::nullopt;
  return it->second;
}

// ---- HTTP ----

std::string HttpRequest::field(const std::string& name) const {
  for (const auto& [k, v] : fields)
    if (k == name) return v;
  return "";
}

void RecordingHttp::postForm(const std::string& url, const FormFields& fields) { requests.push_back({url, fields}); }

// ---- web views ----

ScriptedWebView::ScriptedWebView(ScriptedWebViewFactory* factory) : factory_(factory) {}

// The slot is nulled rather than erased, so created() still counts this view while last() and
// alive() skip it.
ScriptedWebView::~ScriptedWebView() {
  if (!factory_) return;
  for (auto& v : factory_->views)
    if (v == this) v = nullptr;
}

void ScriptedWebView::setViewport(double x, double y, double w, double h) {
  std::ostringstream s;
  // Default stream formatting prints whole numbers without decimals, so 760.0 is recorded as
  // "760".
  s << "setViewport " << x << ',' << y << ',' << w << ',' << h;
  calls.push_back(s.str());
  viewport = {x, y, w, h};
}

void ScriptedWebView::loadUrl(const std::string& url) {
  calls.push_back("loadUrl " + url);
  loadedUrls.push_back(url);
  location_ = url;
}

void ScriptedWebView::attach() {
  calls.push_back("attach");
  attached = true;
}

void ScriptedWebView::dispose() {
  calls.push_back("dispose");
  attached = false;
  disposed = true;
}

void ScriptedWebView::fireLoadComplete() {
  if (disposed || !onLoadComplete) return;
  // Runs a copy, because the handler may replace or clear onLoadComplete while it is running.
  auto fn = onLoadComplete;
  fn();
}

bool ScriptedWebView::fireLocationChanging(const std::string& url, bool tap) {
  // With no handler the navigation counts as refused, as the WebView contract says. Neither
  // outcome moves location(); only loadUrl and fireLocationChanged do.
  if (disposed || !onLocationChanging) return true;
  bool cancel = false;
  auto fn = onLocationChanging;
  tap_ = tap;
  fn(url, &cancel);
  tap_ = false;
  return cancel;
}

void ScriptedWebView::fireLocationChanged(const std::string& url, bool tap) {
  if (disposed) return;
  // Set before the handler runs, so a handler that asks for location() already sees the new
  // address. It moves even when nobody listens.
  location_ = url;
  if (!onLocationChanged) return;
  auto fn = onLocationChanged;
  tap_ = tap;
  fn(url);
  tap_ = false;
}

ScriptedWebViewFactory::~ScriptedWebViewFactory() {
  for (auto* v : views)
    if (v) v->factory_ = nullptr;
}

std::unique_ptr<WebView> ScriptedWebViewFactory::create() {
  auto v = std::make_unique<ScriptedWebView>(this);
  views.push_back(v.get());
  return v;
}

ScriptedWebView* ScriptedWebViewFactory::last() const {
  for (auto it = views.rbegin(); it != views.rend(); ++it)
    if (*it) return *it;
  return nullptr;
}

int ScriptedWebViewFactory::alive() const {
  return static_cast<int>(std::count_if(views.begin(), views.end(), [](auto* v) { return v != nullptr; }));
}

// ---- native extensions ----

namespace {

class FakeContext : public ExtensionContext {
 public:
  FakeContext(std::string id, std::shared_ptr<std::vector<ExtensionCall>> log, std::string ret)
      : id_(std::move(id)), log_(std::move(log)), ret_(std::move(ret)) {}
  std::string call(const std::string& function, const std::vector<std::string>& args) override {
    // The log is shared with the FakeExtensions that made this context, so calls() there shows
    // this entry at once.
    log_->push_back({id_, function, args});
    return ret_;
  }

 private:
  std::string id_;
  std::shared_ptr<std::vector<ExtensionCall>> log_;
  std::string ret_;
};

}  // namespace

FakeExtensions::FakeExtensions() : calls_(std::make_shared<std::vector<ExtensionCall>>()) {}

std::unique_ptr<ExtensionContext> FakeExtensions::createContext(const std::string& extensionId,
                                                                const std::string& contextType) {
  contexts.push_back({extensionId, contextType});
  if (missing.count(extensionId)) return nullptr;
  // returnValue is copied here; changing it later affects only contexts created afterwards.
  return std::make_unique<FakeContext>(extensionId, calls_, returnValue);
}

// ---- random ----

double SeededRandom::next() {
  ++draws;
  // Scripted values are returned as given, with no range check, and count as draws too.
  if (pos_ < scripted_.size()) return scripted_[pos_++];
  // 53 random bits give every double in [0, 1) on an even grid.
  return static_cast<double>(gen_() >> 11) * 0x1.0p-53;
}

void SeededRandom::script(std::vector<double> values) {
  // Replaces any values left from an earlier script.
  scripted_ = std::move(values);
  pos_ = 0;
}

// ---- log, settings ----

bool RecordingLog::contains(const std::string& part) const {
  return std::any_of(lines.begin(), lines.end(),
                     [&](const std::string& l) { return l.find(part) != std::string::npos; });
}

std::string MapSettings::value(const std::string& key) const {
  auto it = values.find(key);
  return it == values.end() ? std::string() : it->second;
}

// ---- driving a stage ----

void press(Stage& stage, double x, double y) {
  if (stage.inputMode() == InputMode::TouchPoint)
    stage.touchBegin(0, {x, y});
  else
    stage.mouseDown({x, y});
}

void release(Stage& stage, double x, double y) {
  if (stage.inputMode() == InputMode::TouchPoint)
    stage.touchEnd(0, {x, y});
  else
    stage.mouseUp({x, y});
}

void tap(Stage& stage, double x, double y) {
  press(stage, x, y);
  release(stage, x, y);
}

Point centreOnStage(const Clip& clip) {
  const Rect& b = clip.box();
  // The box need not start at the clip's origin: {10, 20, 100, 40} gives the local point (60, 40),
  // which is then converted to stage units.
  return clip.localToStage({b.x + b.w / 2, b.y + b.h / 2});
}

void tapClip(Stage& stage, const Clip& clip) {
  // Computed once before the press, so a press handler that moves the clip does not shift the
  // release point.
  const Point p = centreOnStage(clip);
  tap(stage, p.x, p.y);
}

// A 1000 ms timer set beforehand fires on the 18th tick; n of zero or less does nothing.
void ticks(Stage& stage, int n) {
  for (int i = 0; i < n; ++i) stage.tick();
}

}  // namespace rt::testing
