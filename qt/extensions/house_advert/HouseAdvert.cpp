// The house advert: a panel over the whole stage that speaks of the app's own
// screens, shown for five seconds or until tapped. While it shows it takes
// every tap, so nothing reaches the screen beneath.

#include <QElapsedTimer>
#include <QFontDatabase>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QObject>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QTimer>
#include <QTouchEvent>
#include <QWidget>
#include <algorithm>

#include "vqt/ExtensionPlugin.h"

namespace {

// Answers a named call from the app by laying a self-closing panel over the stage. The plugin
// object hands out a context, the context picks the next text from a fixed table and creates a
// panel inside the host's widget, and the host keeps that panel aligned with the stage. From then
// on the panel runs itself: its own timers redraw and close it, and closing deletes it. The only
// state shared between calls is the rotation counter and the panel's object name, which marks that
// one is already up.
constexpr double kStageW = 480, kStageH = 810;
constexpr int kShowMs = 5000;

const QColor kGold(232, 193, 112);
const QColor kGoldDeep(176, 128, 52);
const QColor kCream(250, 240, 218);
const QColor kInk(44, 28, 18);
const QColor kVermilion(196, 58, 38);

// The parentheses matter: u8(...) calls this function, while u8 directly before a quote would be a
// C++ literal prefix.
QString u8(const char* s) { return QString::fromUtf8(s); }

// Takes the first family in the list that is installed, so order is preference. With none
// installed the family stays unset and Qt's default font is used.
QFont font(const QStringList& families, double px, bool bold) {
  QFont f;
  const QStringList installed = QFontDatabase::families();
  for (const QString& fam : families)
    if (installed.contains(fam)) {
      f.setFamilies({fam});
      break;
    }
  // Rounds to the nearest pixel, so 17.6 gives 18, and stays at 1 or more because Qt rejects a
  // pixel size of zero.
  f.setPixelSize(std::max(1, static_cast<int>(px + 0.5)));
  f.setBold(bold);
  f.setHintingPreference(QFont::PreferNoHinting);
  return f;
}
QFont gothic(double px, bool bold = false) { return font({"IPAGothic", "Noto Sans CJK JP", "IPAPGothic"}, px, bold); }
QFont serif(double px) { return font({"Noto Serif CJK JP", "IPAMincho", "IPAGothic"}, px, true); }

// Holds bare pointers to UTF-8 string literals, which live as long as the plugin is loaded; the
// panel decodes them each time it paints.
struct Advert {
  const char* icon;
  const char* title;
  const char* lead;
  const char* body;
};

// Our own words about our own screens.
const Advert kAdverts[] = {
    {"歩", "はじめての方へ", "詰将棋の決まりは「ルール」の画面に",
     "攻める側は毎手王手をかけ、守る側の玉を詰ませます。駒の動き、成り、持ち駒の打ち方まで、"
     "トップメニューの「ルール」で絵を見ながら確かめられます。"},
    {"金", "作者の作品", "五十問、すべて一人の作家の手で",
     "自然な配置から鮮やかな捨て駒で詰み上がる作品を集めました。解いた問題は「問題一覧」から"
     "何度でも並べ直せ、一手ずつの解説も読めます。作者の紹介はトップメニューの「作者」から。"},
};

class Panel : public QWidget {
 public:
  Panel(QWidget* parent, const Advert& ad) : QWidget(parent), ad_(ad) {
    // Context::call looks for this exact name to see whether a panel is already up, so the two
    // strings must stay equal.
    setObjectName(QStringLiteral("house_advert"));
    setAttribute(Qt::WA_AcceptTouchEvents, true);
    // close() also deletes the widget, which ends its timers. The deletion is deferred, so a
    // handler can call close() and still return normally.
    setAttribute(Qt::WA_DeleteOnClose, true);
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::PointingHandCursor);
    shown_.start();
    // Passing this as the context cancels the shot if a tap has already closed and deleted the
    // panel.
    QTimer::singleShot(kShowMs, this, [this] { close(); });
    // The countdown on the panel.
    auto* tick = new QTimer(this);
    QObject::connect(tick, &QTimer::timeout, this, [this] { update(); });
    // Four repaints a second keep the displayed second at most about a quarter second late.
    tick->start(250);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    // Fits the 480 x 810 stage into the widget at one scale and centres it. At 960 x 1000 the
    // scale is min(2, 1.23) = 1.23, leaving about 184 pixels free on each side. All later
    // coordinates are stage units.
    const double s = std::min(width() / kStageW, height() / kStageH);
    p.translate((width() - kStageW * s) / 2, (height() - kStageH * s) / 2);
    p.scale(s, s);
    p.fillRect(QRectF(0, 0, kStageW, kStageH), QColor(12, 8, 6, 200));

    const QRectF panel(36, 205, 408, 400);
    // Four translucent layers, largest first and shifted 3 down, overlap into a shadow that is
    // darkest near the panel.
    for (int i = 4; i >= 1; --i) {
      p.setPen(Qt::NoPen);
      p.setBrush(QColor(0, 0, 0, 28));
      p.drawRoundedRect(panel.adjusted(-i, -i + 3, i, i + 3), 16 + i, 16 + i);
    }
    QLinearGradient paper(panel.topLeft(), panel.bottomLeft());
    paper.setColorAt(0, QColor(252, 244, 226));
    paper.setColorAt(1, QColor(238, 224, 194));
    p.setBrush(paper);
    p.setPen(QPen(kGoldDeep, 2.5));
    p.drawRoundedRect(panel, 16, 16);

    QPainterPath clip;
    clip.addRoundedRect(panel, 16, 16);
    const QRectF band(panel.left(), panel.top(), panel.width(), 58);
    p.save();
    // The title band is a plain rectangle; without this clip its upper corners would stick out
    // past the panel's rounded ones.
    p.setClipPath(clip);
    QLinearGradient bg(band.topLeft(), band.bottomLeft());
    bg.setColorAt(0, QColor(150, 40, 28));
    bg.setColorAt(1, QColor(110, 26, 18));
    p.fillRect(band, bg);
    p.fillRect(QRectF(band.left(), band.bottom() - 2, band.width(), 2), kGold);
    p.restore();
    p.setFont(serif(26));
    p.setPen(kCream);
    p.drawText(band, Qt::AlignCenter, u8(ad_.title));

    // A piece with one character, as on the menu buttons.
    const QRectF koma(panel.left() + 28, band.bottom() + 26, 66, 76);
    QPainterPath shape;
    shape.moveTo(koma.left() + koma.width() * 0.5, koma.top());
    shape.lineTo(koma.left() + koma.width() * 0.86, koma.top() + koma.height() * 0.22);
    shape.lineTo(koma.left() + koma.width() * 0.97, koma.bottom());
    shape.lineTo(koma.left() + koma.width() * 0.03, koma.bottom());
    shape.lineTo(koma.left() + koma.width() * 0.14, koma.top() + koma.height() * 0.22);
    shape.closeSubpath();
    QLinearGradient wood(koma.topLeft(), koma.bottomRight());
    wood.setColorAt(0, QColor(252, 226, 168));
    wood.setColorAt(1, QColor(214, 166, 92));
    p.setBrush(wood);
    p.setPen(QPen(QColor(120, 76, 30), 1.2));
    p.drawPath(shape);
    p.setFont(serif(34));
    p.setPen(kInk);
    p.drawText(koma.adjusted(0, 12, 0, 0), Qt::AlignCenter, u8(ad_.icon));

    p.setFont(gothic(21, true));
    p.setPen(kVermilion);
    // The width leaves a margin at the right: 444 - 130 - 40 = 274, so the text runs from x 148 to
    // 422.
    p.drawText(QRectF(koma.right() + 18, koma.top(), panel.right() - koma.right() - 40, koma.height()),
               Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap, u8(ad_.lead));
    p.setFont(gothic(18));
    p.setPen(kInk);
    // The body starts at y 389 and the countdown's box at y 557, so text taller than 168 units
    // would run into it.
    p.drawText(QRectF(panel.left() + 30, koma.bottom() + 24, panel.width() - 60, 200),
               Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, u8(ad_.body));

    // Rounds up to whole seconds: at 0 ms 5999 / 1000 gives 5, at 1000 ms 4999 / 1000 gives 4. The
    // lower bound keeps 1 on show if the closing timer fires late.
    const int left = std::max(1, static_cast<int>((kShowMs - shown_.elapsed() + 999) / 1000));
    p.setFont(gothic(16));
    p.setPen(QColor(120, 84, 44));
    p.drawText(QRectF(panel.left(), panel.bottom() - 48, panel.width(), 30), Qt::AlignCenter,
               u8("タップで閉じる（あと%1秒）").arg(left));
  }
  // Every press, release and touch ends here; a tap closes the panel.
  void mousePressEvent(QMouseEvent* e) override { e->accept(); }
  void mouseReleaseEvent(QMouseEvent* e) override {
    e->accept();
    // Other buttons are swallowed without closing. Acting on the release rather than the press
    // keeps the whole click on the panel.
    if (e->button() == Qt::LeftButton) close();
  }
  void mouseDoubleClickEvent(QMouseEvent* e) override { e->accept(); }
  // Touches are handled here because QWidget has no separate touch handler. Accepting TouchBegin
  // is what makes Qt deliver the rest of the sequence, including the TouchEnd that closes the
  // panel.
  bool event(QEvent* e) override {
    switch (e->type()) {
      case QEvent::TouchBegin:
      case QEvent::TouchUpdate:
      case QEvent::TouchCancel:
        e->accept();
        return true;
      case QEvent::TouchEnd:
        e->accept();
        close();
        return true;
      default:
        return QWidget::event(e);
    }
  }

 private:
  // A reference, not a copy, so the advert must outlive the panel; the entries of kAdverts do.
  const Advert& ad_;
  QElapsedTimer shown_;
};

class Context : public rt::ExtensionContext {
 public:
  // A null host is accepted and leaves widget_ null, which turns every call into a no-op.
  explicit Context(vqt::ExtensionHost* host) : host_(host), widget_(host ? host->widget() : nullptr) {}
  std::string call(const std::string& function, const std::vector<std::string>&) override {
    // widget_ clears itself when the stage widget is destroyed, and host_ is used only past this
    // check. Every path returns an empty string, so the caller cannot tell a shown advert from a
    // refused one.
    if (function != "DisplayZucks" || !widget_) return "";
    // One advert at a time.
    if (widget_->findChild<QWidget*>(QStringLiteral("house_advert"), Qt::FindDirectChildrenOnly)) return "";
    // Shared by all contexts and advanced only when a panel is really created, so refused calls
    // skip no advert: with two entries the index goes 0, 1, 0.
    static int next = 0;
    auto* panel = new Panel(widget_, kAdverts[next++ % std::size(kAdverts)]);
    // The host follows resizes until the panel is deleted, so no forget() is needed. A child added
    // to a visible parent stays hidden until show(), and raise() puts it above its siblings.
    host_->place(panel, QRectF(0, 0, kStageW, kStageH));
    panel->show();
    panel->raise();
    return "";
  }

 private:
  vqt::ExtensionHost* host_;
  QPointer<QWidget> widget_;
};

}  // namespace

class HouseAdvertPlugin : public QObject, public vqt::ExtensionPlugin {
  Q_OBJECT
  Q_PLUGIN_METADATA(IID VelmoraExtensionPlugin_iid FILE "house_advert.json")
  Q_INTERFACES(vqt::ExtensionPlugin)
 public:
  std::unique_ptr<rt::ExtensionContext> createContext(const std::string& contextType,
                                                      vqt::ExtensionHost* host) override {
    // Only this one context type is known; for others null is the answer the plugin interface
    // prescribes.
    if (contextType != "type") return nullptr;
    return std::make_unique<Context>(host);
  }
};

#include "HouseAdvert.moc"
