#pragma once
// A clip holds display state, never pixels: the front end paints the tree from
// the class name, the current frame, the transform and the text of text fields.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace rt {

class Stage;
class Clip;

struct Point {
  double x = 0;
  double y = 0;
};

struct Rect {
  double x = 0;
  double y = 0;
  double w = 0;
  double h = 0;
  bool contains(Point p) const { return p.x >= x && p.x < x + w && p.y >= y && p.y < y + h; }
};

// A press (touch-begin or mouse-down, by the stage's input mode) or a click.
// `target` is the deepest clip hit (null once a handler has deleted it); `current` the
// clip whose handler runs now.
struct PointerEvent {
  Point stage;  // stage coordinates
  Clip* target = nullptr;
  Clip* current = nullptr;
  bool stopped = false;
  Point localTo(const Clip& c) const;  // the point in c's own coordinates
  void stopPropagation() { stopped = true; }
};

using PointerHandler = std::function<void(PointerEvent&)>;

// How a clip's frames advance while it plays.
enum class PlayMode {
  Once,      // play to the last frame, then stop there
  OnceRest,  // play to the last frame, then rest on frame 1 (stopped)
  Loop,      // after the last frame of the loop range, go back to its first
};

class Clip {
 public:
  Clip(std::string name, std::string className, int totalFrames = 1);
  virtual ~Clip();
  Clip(const Clip&) = delete;
  Clip& operator=(const Clip&) = delete;

  const std::string& name() const { return name_; }
  const std::string& className() const { return className_; }
  void setClassName(std::string c);

  // Frames, numbered from 1.
  int totalFrames() const { return totalFrames_; }
  void setTotalFrames(int n);
  int currentFrame() const { return frame_; }
  bool isPlaying() const { return playing_; }
  void gotoAndStop(int frame);  // clamped to 1..totalFrames
  void gotoAndPlay(int frame);
  void play();
  void stop();
  void setPlayMode(PlayMode m) { playMode_ = m; }
  PlayMode playMode() const { return playMode_; }
  // Loop range for PlayMode::Loop (the arrow clip loops 2 to 25).
  void setLoopRange(int first, int last);
  // Runs when the clip arrives on `frame` (by play or goto), like a frame script. A goto
  // to the frame the clip already shows is no arrival. One action per frame; a new one replaces it.
  void setFrameAction(int frame, std::function<void()> action);
  // Advances a playing clip by one frame; called by the stage on every tick.
  // While its box and all its descendants' boxes lie more than 100 units
  // outside the stage, the new frame leaves the revision as it was.
  virtual void advanceFrame();

  // Transform, in the parent's coordinates. Rotation in degrees, clockwise.
  double x() const { return x_; }
  double y() const { return y_; }
  void setX(double v);
  void setY(double v);
  void setPos(double px, double py);
  double rotation() const { return rotation_; }
  void setRotation(double deg);
  double scaleX() const { return scaleX_; }
  double scaleY() const { return scaleY_; }
  void setScale(double sx, double sy);
  bool visible() const { return visible_; }
  void setVisible(bool v);
  double alpha() const { return alpha_; }
  void setAlpha(double a);

  // The clip's box in its own coordinates (used for hit testing and painting).
  const Rect& box() const { return box_; }
  void setBox(Rect r);
  void setSize(double w, double h) { setBox({box_.x, box_.y, w, h}); }
  double width() const { return box_.w * scaleX_; }
  double height() const { return box_.h * scaleY_; }

  // Input. A clip takes input when it or an ancestor has a handler and
  // mouseEnabled is on; the hit shape defaults to the box.
  bool mouseEnabled() const { return mouseEnabled_; }
  void setMouseEnabled(bool on) { mouseEnabled_ = on; }
  // Children can be excluded from hit testing as a group (Flash's mouseChildren).
  bool mouseChildren() const { return mouseChildren_; }
  void setMouseChildren(bool on) { mouseChildren_ = on; }
  // Whether a point in own coordinates hits this clip itself (not its children).
  virtual bool hitsLocal(Point local) const;
  // Replace the hit shape: e.g. a ring whose centre lets taps through.
  void setHitShape(std::function<bool(Point)> shape) { hitShape_ = std::move(shape); }
  // A control the keyboard can move its focus to and press (every button is one).
  bool takesFocus() const { return takesFocus_; }
  void setTakesFocus(bool on) { takesFocus_ = on; }
  void setPressHandler(PointerHandler h) { onPress_ = std::move(h); }
  void setClickHandler(PointerHandler h) { onClick_ = std::move(h); }
  const PointerHandler& pressHandler() const { return onPress_; }
  const PointerHandler& clickHandler() const { return onClick_; }

  // Tree.
  Clip* parent() const { return parent_; }
  template <class T, class... A>
  T* add(A&&... args) {
    auto c = std::make_unique<T>(std::forward<A>(args)...);
    T* raw = c.get();
    addChild(std::move(c));
    return raw;
  }
  Clip* addChild(std::unique_ptr<Clip> c);
  std::unique_ptr<Clip> removeChild(Clip* c);
  Clip* child(const std::string& name) const;  // direct child by name, or null
  Clip* find(const std::string& path) const;   // "a/b/c" through named children
  template <class T>
  T* childAs(const std::string& n) const {
    return dynamic_cast<T*>(child(n));
  }
  const std::vector<std::unique_ptr<Clip>>& children() const { return children_; }
  void raiseToTop(Clip* c);  // drawn last among its siblings
  Clip* root();
  const Clip* root() const;

  // Coordinates.
  Point localToParent(Point p) const;
  Point parentToLocal(Point p) const;
  Point localToStage(Point p) const;
  Point stageToLocal(Point p) const;

  // Change tracking: any change anywhere bumps the root's revision, so the
  // front end repaints only when the tree changed (a frame advance far out of
  // view excepted, see advanceFrame).
  std::uint64_t revision() const { return revision_; }
  void markChanged();

  // Liveness: the token expires when the clip is destroyed, so dispatch code can hold
  // a clip across handlers that may delete it.
  std::weak_ptr<const void> lifeToken() const { return life_; }
  // True when `ancestor` is this clip or one of its ancestors.
  bool isInside(const Clip* ancestor) const;

 private:
  friend class Stage;
  std::string name_;
  std::string className_;
  int totalFrames_ = 1;
  int frame_ = 1;
  bool playing_ = false;
  PlayMode playMode_ = PlayMode::Once;
  int loopFirst_ = 1;
  int loopLast_ = 0;  // 0: the last frame
  std::vector<std::pair<int, std::function<void()>>> frameActions_;
  double x_ = 0, y_ = 0, rotation_ = 0, scaleX_ = 1, scaleY_ = 1, alpha_ = 1;
  bool visible_ = true;
  Rect box_;
  bool mouseEnabled_ = true;
  bool mouseChildren_ = true;
  bool takesFocus_ = false;
  std::function<bool(Point)> hitShape_;
  PointerHandler onPress_;
  PointerHandler onClick_;
  Clip* parent_ = nullptr;
  std::vector<std::unique_ptr<Clip>> children_;
  std::uint64_t revision_ = 0;  // meaningful on the root
  std::shared_ptr<const void> life_ = std::make_shared<char>(0);

  void arriveOnFrame();
};

enum class TextAlign { Left, Center, Right };

// A text field. Its text may hold "\r" (a line break).
class TextField : public Clip {
 public:
  explicit TextField(std::string name, Rect box = {0, 0, 100, 20}, double fontSize = 16,
                     std::uint32_t argb = 0xff000000, TextAlign align = TextAlign::Left);
  const std::string& text() const { return text_; }
  void setText(std::string t);
  double fontSize() const { return fontSize_; }
  void setFontSize(double s);
  std::uint32_t color() const { return color_; }
  void setColor(std::uint32_t argb);
  TextAlign align() const { return align_; }
  void setAlign(TextAlign a);
  bool bold() const { return bold_; }
  void setBold(bool b);
  // A thin outline of this colour around the glyphs (alpha 0: none), for text
  // that stands over pictures of mixed tone.
  std::uint32_t haloColor() const { return halo_; }
  void setHaloColor(std::uint32_t argb);
  bool hitsLocal(Point) const override { return false; }  // text lets taps through

 private:
  std::string text_;
  double fontSize_;
  std::uint32_t color_;
  TextAlign align_;
  bool bold_ = false;
  std::uint32_t halo_ = 0;
};

}  // namespace rt
