#pragma once
// Test doubles for the services, and small helpers that drive a stage.
// Each double records what the code under test did, in plain public fields.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "rt/Services.h"
#include "rt/Stage.h"

namespace rt::testing {

// ---- local stores ----

class MemoryStores : public LocalStores {
 public:
  struct Write {
    std::string store, property, value;
  };
  std::optional<std::string> read(const std::string& store, const std::string& property) override;
  void write(const std::string& store, const std::string& property, const std::string& value) override;
  // Sets a value without recording a write (a store left by an earlier run).
  void preload(const std::string& store, const std::string& property, const std::string& value);
  // The stored value, or nullopt; does not count as a read.
  std::optional<std::string> value(const std::string& store, const std::string& property) const;
  // Every read returns nullopt while on (a store that cannot be read).
  bool failReads = false;

  std::map<std::pair<std::string, std::string>, std::string> values;
  std::vector<Write> writes;
  int reads = 0;
};

// ---- HTTP ----

struct HttpRequest {
  std::string url;
  FormFields fields;
  // The first value of that field, or "" when absent.
  std::string field(const std::string& name) const;
};

class RecordingHttp : public HttpClient {
 public:
  void postForm(const std::string& url, const FormFields& fields) override;
  std::vector<HttpRequest> requests;
};

// ---- web views ----

class ScriptedWebViewFactory;

class ScriptedWebView : public WebView {
 public:
  explicit ScriptedWebView(ScriptedWebViewFactory* factory = nullptr);
  ~ScriptedWebView() override;
  void setViewport(double x, double y, double w, double h) override;
  void loadUrl(const std::string& url) override;
  std::string location() const override { return location_; }
  void attach() override;
  void dispose() override;

  // Events the test fires; none arrives after dispose().
  void fireLoadComplete();
  // Returns whether the navigation was refused: cancelled by the handler, or
  // heard by none. `tap`: it follows a real tap on the view (followsTap()).
  bool fireLocationChanging(const std::string& url, bool tap = false);
  // Also moves location() to url.
  void fireLocationChanged(const std::string& url, bool tap = false);
  bool followsTap() const override { return tap_; }

  // Every call, as "setViewport 0,760,480,50", "loadUrl <url>", "attach", "dispose".
  std::vector<std::string> calls;
  std::vector<std::string> loadedUrls;
  Rect viewport;
  bool attached = false;
  bool disposed = false;

 private:
  friend class ScriptedWebViewFactory;
  ScriptedWebViewFactory* factory_;
  std::string location_;
  bool tap_ = false;
};

class ScriptedWebViewFactory : public WebViewFactory {
 public:
  ~ScriptedWebViewFactory() override;
  std::unique_ptr<WebView> create() override;
  // Views in order of creation; an entry turns null when its view is destroyed.
  std::vector<ScriptedWebView*> views;
  // The newest view still alive, or null.
  ScriptedWebView* last() const;
  int created() const { return static_cast<int>(views.size()); }
  int alive() const;
};

// ---- links ----

class RecordingLinkOpener : public LinkOpener {
 public:
  void open(const std::string& url) override { opened.push_back(url); }
  std::vector<std::string> opened;
};

// ---- native extensions ----

struct ExtensionCall {
  std::string extensionId;
  std::string function;
  std::vector<std::string> args;
};

class FakeExtensions : public NativeExtensions {
 public:
  struct Context {
    std::string extensionId, contextType;
  };
  FakeExtensions();
  std::unique_ptr<ExtensionContext> createContext(const std::string& extensionId,
                                                  const std::string& contextType) override;
  // createContext for this id returns null from now on.
  void setMissing(const std::string& extensionId) { missing.insert(extensionId); }
  const std::vector<ExtensionCall>& calls() const { return *calls_; }
  // What every call of a context created from now on returns.
  std::string returnValue;

  std::set<std::string> missing;
  std::vector<Context> contexts;  // every createContext request, also refused ones

 private:
  // Shared with the contexts, which may outlive this object.
  std::shared_ptr<std::vector<ExtensionCall>> calls_;
};

// ---- random ----

// Deterministic: a seeded generator, or a scripted sequence of values that is returned
// first (then the seeded generator takes over again).
class SeededRandom : public Random {
 public:
  explicit SeededRandom(std::uint64_t seed = 1) : gen_(seed) {}
  double next() override;
  void reseed(std::uint64_t seed) { gen_.seed(seed); }
  void script(std::vector<double> values);
  bool scriptLeft() const { return pos_ < scripted_.size(); }
  int draws = 0;

 private:
  std::mt19937_64 gen_;
  std::vector<double> scripted_;
  std::size_t pos_ = 0;
};

// ---- log, quit, settings ----

class RecordingLog : public Log {
 public:
  void trace(const std::string& line) override { lines.push_back(line); }
  bool contains(const std::string& part) const;
  std::vector<std::string> lines;
};

class RecordingQuitter : public Quitter {
 public:
  void quit() override { ++quits; }
  int quits = 0;
};

class MapSettings : public Settings {
 public:
  MapSettings() = default;
  explicit MapSettings(std::map<std::string, std::string> v) : values(std::move(v)) {}
  std::string value(const std::string& key) const override;
  void set(const std::string& key, const std::string& v) { values[key] = v; }
  std::map<std::string, std::string> values;
};

// One of each, owned together. Declare it before what it serves, so it outlives it.
struct TestServices {
  MemoryStores stores;
  RecordingHttp http;
  ScriptedWebViewFactory webViews;
  RecordingLinkOpener links;
  FakeExtensions extensions;
  SeededRandom random;
  RecordingLog log;
  RecordingQuitter quitter;
  MapSettings settings;
  Services services() { return {&stores, &http, &webViews, &links, &extensions, &random, &log, &quitter, &settings}; }
};

// ---- driving a stage ----

// Press and release at one point, from the source the stage's input mode listens to
// (finger 0 in TouchPoint mode, the mouse otherwise).
void press(Stage& stage, double x, double y);
void release(Stage& stage, double x, double y);
void tap(Stage& stage, double x, double y);
// Taps the centre of a clip's box, wherever it is on the stage.
void tapClip(Stage& stage, const Clip& clip);
Point centreOnStage(const Clip& clip);
void ticks(Stage& stage, int n);

}  // namespace rt::testing
