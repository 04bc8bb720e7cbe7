// The rules screen: a paper page per frame. Frame 2 is the menu (its three
// section buttons draw themselves), 3 the rules of shogi, 4 to 6 the moves of
// the pieces, 7 to 10 tsume-shogi and how to play it here.

#include <QTextLayout>
#include <QTextOption>
#include <cmath>
#include <cstring>

#include "RulePages.h"
#include "ShellArtKit.h"

namespace vqt {
namespace rulepages {
namespace {

using namespace shellart;

// The moves the pictures show; the rules tests hold each one against the
// app's own movement rules.
const char* const kGyoku =
    "....."
    ".ooo."
    ".oPo."
    ".ooo."
    ".....";
// Each picture is 25 characters joined from five rows and read as row * 5 + column, with the piece
// at index 12 and forward at the top. '*' marks squares reached by sliding, 'o' squares reached in
// one move. A row of another length would shift the rows after it.
const char* const kHisha =
    "..*.."
    "..*.."
    "**P**"
    "..*.."
    "..*..";
// Both marks meet here: drawPieceDiagram turns the '*' runs into four arrows and the 'o' squares
// into four dots.
const char* const kRyu =
    "..*.."
    ".o*o."
    "**P**"
    ".o*o."
    "..*..";
const char* const kKaku =
    "*...*"
    ".*.*."
    "..P.."
    ".*.*."
    "*...*";
const char* const kUma =
    "*...*"
    ".*o*."
    ".oPo."
    ".*o*."
    "*...*";
// Shared by the gold and by the four promoted pieces that move like it, on the pages of frames 5
// and 6.
const char* const kKin =
    "....."
    ".ooo."
    ".oPo."
    "..o.."
    ".....";
const char* const kGin =
    "....."
    ".ooo."
    "..P.."
    ".o.o."
    ".....";
// These marks don't touch the centre, so the search for lines finds nothing. The dots still appear
// because they come from a scan of the whole grid.
const char* const kKei =
    ".o.o."
    "....."
    "..P.."
    "....."
    ".....";
const char* const kKyo =
    "..*.."
    "..*.."
    "..P.."
    "....."
    ".....";
const char* const kFu =
    "....."
    "..o.."
    "..P.."
    "....."
    ".....";

// The two numbers after the items are the page's place in its section and the section's length:
// frames 4 to 6 carry 1 to 3 of 3, frames 7 to 11 carry 1 to 5 of 5. A diagram's number is a
// KomaMc frame, with 10 added for the promoted side: 6 is the rook, 16 the dragon. A Piece item
// needs at least one diagram, since layoutPage takes the last picture's height. In Steps, each
// '\n' starts a new numbered step.
const std::vector<Page> kPages = {
    {2, "ルール", {{ItemKind::Lead, "知りたい項目を選んでください。"}}},
    {3,
     "将棋のルール",
     {
         {ItemKind::Lead, "交互に指し、相手の玉を先に詰ませた方が勝ちです。"},
         {ItemKind::Heading, "盤と駒"},
         {ItemKind::Text,
          "盤は縦横9マス、駒は20枚ずつ。縦の列を「筋」（右から１〜９）、横の行を「段」（上から一〜九）と呼び、"
          "マスは「２三」のように表します。"},
         {ItemKind::Heading, "取る・打つ"},
         {ItemKind::Text,
          "相手の駒があるマスへ動くとその駒を取り（成った駒は元に戻ります）、自分の「持ち駒」にできます。"
          "持ち駒は自分の番に、空いたマスへ打てます。"},
         {ItemKind::Heading, "成り"},
         {ItemKind::Zone,
          "相手側の三段が「敵陣」です。敵陣に入る・中で動く・出る手では、駒を裏返して「成る」ことができます"
          "（成らなくてもかまいません）。金と玉は成りません。"},
         {ItemKind::Heading, "反則"},
         {ItemKind::Text,
          "二歩：自分の歩がある筋に、もう一枚歩を打つこと。\n"
          "打ち歩詰め：歩を打って玉を詰ませること。\n"
          "行き所のない駒：先へ動けなくなるマスに、成らずに進むことや打つこと。"},
         {ItemKind::Heading, "王手と詰み"},
         {ItemKind::Text,
          "玉を次に取れる状態が「王手」、どう指しても王手を防げない状態が「詰み」で、詰まされた方の負けです。"},
     },
     1,
     1},
    {4,
     "駒の動き",
     {
         {ItemKind::Piece,
          "周りの8マスへ1マスずつ動けます。取られたら負けになる、いちばん大切な駒です。成りません。",
          "玉将（王将）",
          {{8, kGyoku, "玉"}}},
         {ItemKind::Piece,
          "縦と横へ、駒に当たるまで何マスでも動けます。成ると龍王になり、斜めにも1マス動けます。",
          "飛車 → 龍王",
          {{6, kHisha, "飛"}, {16, kRyu, "龍"}}},
         {ItemKind::Piece,
          "斜めへ、駒に当たるまで何マスでも動けます。成ると龍馬になり、縦横にも1マス動けます。",
          "角行 → 龍馬",
          {{7, kKaku, "角"}, {17, kUma, "馬"}}},
         {ItemKind::Text, "赤い点へは1マス、線の向きへは駒に当たるまで進めます。相手の駒なら取れます。"},
     },
     1,
     3},
    {5,
     "駒の動き",
     {
         {ItemKind::Piece, "前、斜め前、横、真後ろの6方向へ1マスずつ動けます。成りません。", "金将", {{5, kKin, "金"}}},
         {ItemKind::Piece,
          "前と斜めの5方向へ1マスずつ。成ると成銀になり、金と同じ動きです。",
          "銀将 → 成銀",
          {{4, kGin, "銀"}, {14, kKin, "成銀"}}},
         {ItemKind::Piece,
          "2マス前の左右へ跳び、間の駒を飛び越えます。成ると成桂で、金と同じ動きです。",
          "桂馬 → 成桂",
          {{3, kKei, "桂"}, {13, kKin, "成桂"}}},
     },
     2,
     3},
    {6,
     "駒の動き",
     {
         {ItemKind::Piece,
          "前へ、駒に当たるまで何マスでも動けます。成ると成香で、金と同じ動きです。",
          "香車 → 成香",
          {{2, kKyo, "香"}, {12, kKin, "成香"}}},
         {ItemKind::Piece,
          "前へ1マスだけ動けます。成ると「と金」になり、金と同じ動きです。",
          "歩兵 → と金",
          {{1, kFu, "歩"}, {11, kKin, "と"}}},
         {ItemKind::Heading, "行き所のない駒"},
         {ItemKind::Text,
          "歩と香は一段目、桂は一段目と二段目へ行くと、もう動けません。そこへ動く手は必ず成り、そこへは打てません。"},
     },
     3,
     3},
    {7,
     "詰将棋のルール",
     {
         {ItemKind::Lead,
          "詰将棋は、決められた局面から王手の連続で玉を詰ませるパズルです。あなたは下側の攻め方を、アプリが上側の玉方を"
          "指します。"},
         {ItemKind::Text,
          "・攻め方の手は、すべて王手でなければなりません。\n"
          "・玉方は、いちばん長く逃れる応じ方をします。\n"
          "・攻め方は、いちばん短い手数で詰ませます。\n"
          "・盤上と攻め方の持ち駒にない駒は、すべて玉方の持ち駒です。\n"
          "・詰んだとき、攻め方の持ち駒が余ってはいけません。\n"
          "・取られるだけで詰みを延ばせない合駒（無駄合い）は、手数に数えません。"},
         {ItemKind::Heading, "手数"},
         {ItemKind::Text,
          "両方の手を数えます。「５手詰」なら攻め方が3回、玉方が2回指し、攻め方の3回目の手で詰みます。"
          "二歩や打ち歩詰めなどの反則は、詰将棋でも正解になりません。"},
     },
     1,
     5},
    {8,
     "指し方",
     {
         {ItemKind::Steps,
          "動かしたい自分の駒をタップします。動けるマスが明るくなります。\n"
          "行き先のマスをタップすると駒が動きます。相手の駒があれば取ります。\n"
          "盤の下の持ち駒は、タップしてから空いたマスをタップすると打てます。\n"
          "成れる手では「成りますか？」と聞かれます。「成る」か「成らない」を選ぶか、「指し直す」で手を取り消します。"},
         {ItemKind::Text,
          "選んだ駒をもう一度タップすると選択をやめられ、別の自分の駒をタップすればその駒を選び直せます。"
          "もう動けなくなるマスへ進む手は自動で成ります。"},
         {ItemKind::Text, "正しい手を指すと、少し間をおいて玉方が応じます。"},
     },
     2,
     5},
    {9,
     "間違えたとき",
     {
         {ItemKind::Heading, "王手になっていない手"},
         {ItemKind::Text,
          "「王手になっていません」と表示され、手は取り消されます。同じ駒が選ばれたままなので、そのまま別のマスを選べま"
          "す。"},
         {ItemKind::Heading, "正解でない王手"},
         {ItemKind::Text,
          "よくある間違いには「惜しい！ "
          "ここが違います」と説明が出て、盤に矢印や印で示されます。「もう一度」か「閉じる」で"
          "最初の局面からやり直します。\n"
          "説明のない間違いでは「不正解」と表示され、少しすると自動で最初からやり直しになります。"},
         {ItemKind::Text, "間違えても、それまでに解いた問題の記録は減りません。"},
     },
     3,
     5},
    {10,
     "解いたあとは",
     {
         {ItemKind::Heading, "解説"},
         {ItemKind::Text,
          "詰ませると「解説」と、第50問のほかは「次の問題」のボタンが現れます。解説では正解の手順を一手ずつ、小さな盤と"
          "文で"
          "たどれます。"},
         {ItemKind::Heading, "問題一覧"},
         {ItemKind::Text,
          "全50問が10問ずつ5ページに並びます。順に解き進めたところまでの問題は、タップすると何度でも解き直せ、"
          "「解説」も読めます。その先の問題はまだ選べません。"},
         {ItemKind::Heading, "卒業"},
         {ItemKind::Text,
          "第50問を解くと卒業です。トップメニューに、卒業をシェアするボタンと次の作品集へのボタンが現れます。"},
     },
     4,
     5},
    {11,
     "キーボードで指す",
     {
         {ItemKind::Text,
          "矢印キーかTabでボタンを選び（水色の枠）、EnterかSpaceで押します。Escは戻るボタンと同じです。盤では矢印キーで"
          "カーソルが盤と持ち駒の上を動き、Enterでタップと同じに駒を選び、置きます。Tabで盤の外のボタンへ移ります。"},
         {ItemKind::Heading, "手を打ち込む"},
         {ItemKind::Text,
          "元のマスと行き先を、筋・段の数字で打ってEnterを押します。Backspaceで一字消せます。\n"
          "8483　８四の駒を８三へ\n"
          "2823+　成る　　2823=　成らない\n"
          "G52　金を５二に打つ\n"
          "打つ駒はP歩 L香 N桂 S銀 G金 B角 R飛。+も=もないと「成りますか？」と聞かれ、YかNでも答えられます。"},
         {ItemKind::Heading, "解説"},
         {ItemKind::Text, "←→かPage Up・Page Downでめくり、Homeで最初、Endで最後のページです。"},
     },
     5,
     5},
};

// Shared by measuring and drawing, so boxes and text agree: a 16 px font steps 23.2 px, a 15 px
// font 21.75 px.
constexpr double kLineStep = 1.45;  // line distance of text, in font heights
constexpr double kGap = 6;          // between items
constexpr double kCell = 20;        // a square of a piece picture
constexpr double kZoneCell = 10;    // a square of the board picture
constexpr double kCaptionPx = 15;

// Gives the font of an item's main text. A Piece item's title is fetched separately, by asking for
// the Heading font.
QFont fontOf(ItemKind kind) {
  switch (kind) {
    case ItemKind::Lead:
      return gothicFont(16, true);
    case ItemKind::Heading:
      return gothicFont(16, true);
    default:
      return gothicFont(15);
  }
}

// Lines of one paragraph through `draw`, or just counted when `p` is null.
double layoutParagraph(const QString& text, const QFont& font, double x, double y, double width, double* widest,
                       QPainter* p) {
  QTextLayout tl(text, font);
  // Japanese text has few spaces, so a line may break anywhere when no word boundary fits.
  QTextOption opt;
  opt.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  tl.setTextOption(opt);
  // The font must be sized in pixels: QFont::pixelSize() gives -1 for one sized in points, and the
  // lines would then run upward.
  const double step = font.pixelSize() * kLineStep;
  double h = 0;
  tl.beginLayout();
  // createLine() returns an invalid line once the text is used up, which ends the loop.
  for (QTextLine line = tl.createLine(); line.isValid(); line = tl.createLine()) {
    // Setting the width is what breaks the line, so it must come before its height and natural
    // width are read and before the next line is created.
    line.setLineWidth(width);
    // Each line centred in its step.
    line.setPosition(QPointF(0, h + (step - line.height()) / 2));
    // The maximum builds up through the caller's variable, so it covers every paragraph of a run
    // and not just this one.
    if (widest) *widest = std::max(*widest, line.naturalTextWidth());
    h += step;
  }
  tl.endLayout();
  // Line positions are relative to the paragraph, and x and y are added only here. The returned
  // height is therefore the same with or without a painter.
  if (p) tl.draw(p, QPointF(x, y));
  return h;
}

// Stacks the paragraphs between '\n' marks without extra space. wrapText calls it to measure and
// drawRun to paint, so both break the lines at the same places. Three one-line paragraphs at 15 px
// give 3 * 21.75 = 65.25 px.
double runLines(const QString& text, const QFont& font, double x, double y, double width, double* widest, QPainter* p) {
  double h = 0;
  for (const QString& para : text.split(QChar('\n'))) h += layoutParagraph(para, font, x, y + h, width, widest, p);
  return h;
}

// Only the 100 px square at the top of the picture; the caption takes the rest of its height.
QRectF gridRect(const QRectF& picture) { return QRectF(picture.left(), picture.top(), kCell * 5, kCell * 5); }

void drawPieceDiagram(QPainter& p, const QRectF& picture, const PieceDiagram& d) {
  const QRectF g = gridRect(picture);
  p.save();
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(236, 202, 138));
  p.drawRect(g);
  p.setPen(QPen(QColor(120, 80, 36), 0.8));
  for (int i = 0; i <= 5; ++i) {
    p.drawLine(QPointF(g.left() + i * kCell, g.top()), QPointF(g.left() + i * kCell, g.bottom()));
    p.drawLine(QPointF(g.left(), g.top() + i * kCell), QPointF(g.right(), g.top() + i * kCell));
  }
  // Row and column to the middle of a square: (2, 2) lies 50 px right of and 50 px below the
  // grid's corner.
  const auto centre = [&](int r, int c) { return QPointF(g.left() + (c + 0.5) * kCell, g.top() + (r + 0.5) * kCell); };
  // Lines first, then the dots and the piece over them.
  p.setPen(QPen(kVermilion, 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  // Tries the eight directions around the piece. One counts as a sliding line only if the square
  // next to the piece is '*'; for straight up that is index 1 * 5 + 2 = 7.
  for (int dr = -1; dr <= 1; ++dr)
    for (int dc = -1; dc <= 1; ++dc) {
      if ((dr == 0 && dc == 0) || d.grid[(2 + dr) * 5 + 2 + dc] != '*') continue;
      int r = 2 + dr, c = 2 + dc;
      // Walks outward to the last '*' of the run. The bounds are tested before the grid is read,
      // so the walk stops at the border: going up, r passes from 1 to 0 and -1 ends it.
      while (r + dr >= 0 && r + dr < 5 && c + dc >= 0 && c + dc < 5 && d.grid[(r + dr) * 5 + c + dc] == '*') {
        r += dr;
        c += dc;
      }
      // To the picture's edge, with a head: the line goes on.
      const QPointF from = centre(2, 2);
      // Half a square beyond the last centre is that square's outer edge: with r = 0 and dr = -1
      // the height is (0 + 0.5 - 0.5) * 20 = 0, the top of the grid.
      const QPointF to(g.left() + (c + 0.5 + dc * 0.5) * kCell, g.top() + (r + 0.5 + dr * 0.5) * kCell);
      p.drawLine(from, to);
      const double len = std::hypot(to.x() - from.x(), to.y() - from.y());
      // u points along the line and n across it, so one polygon serves straight and diagonal
      // heads. The line is at least one and a half squares long, so len is never zero.
      const QPointF u((to.x() - from.x()) / len, (to.y() - from.y()) / len), n(-u.y(), u.x());
      p.setBrush(kVermilion);
      // The tip stands 2 px past the edge; the base lies 6 px inside it and reaches 4 px to each
      // side.
      p.drawPolygon(QPolygonF({to + u * 2, to - u * 6 + n * 4, to - u * 6 - n * 4}));
    }
  // The line pen must go, or its stroke would thicken the dots.
  p.setPen(Qt::NoPen);
  p.setBrush(kVermilion);
  for (int r = 0; r < 5; ++r)
    for (int c = 0; c < 5; ++c)
      if (d.grid[r * 5 + c] == 'o') p.drawEllipse(centre(r, c), 4.2, 4.2);
  // A little larger than its square, so its kanji can be read; the dots
  // around it stay clear.
  const QPointF mid = centre(2, 2);
  // The box is 24.8 by 26.4 px over a 20 px square. paintKoma draws nothing for a frame outside 1
  // to 40.
  paintKoma(p, QRectF(mid.x() - kCell * 0.62, mid.y() - kCell * 0.66, kCell * 1.24, kCell * 1.32), d.komaFrame);
  p.setFont(gothicFont(kCaptionPx, true));
  p.setPen(kInk);
  // The caption box reaches 10 px past the grid on both sides, leaving room for names of two
  // characters.
  p.drawText(QRectF(g.left() - 10, g.bottom() + 2, g.width() + 20, kCaptionPx * kLineStep), Qt::AlignCenter,
             u8(d.caption));
  p.restore();
}

// Draws a 90 px board with a 30 px band across the top three rows and another across the bottom
// three. The squares between them keep the plain wood colour.
void drawZone(QPainter& p, const QRectF& picture) {
  const QRectF g(picture.left(), picture.top(), kZoneCell * 9, kZoneCell * 9);
  p.save();
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(236, 202, 138));
  p.drawRect(g);
  p.setBrush(QColor(196, 58, 38, 110));
  p.drawRect(QRectF(g.left(), g.top(), g.width(), kZoneCell * 3));
  // The grid goes over the red band, so its squares stay countable.
  p.setPen(QPen(QColor(120, 80, 36), 0.7));
  for (int i = 0; i <= 9; ++i) {
    p.drawLine(QPointF(g.left() + i * kZoneCell, g.top()), QPointF(g.left() + i * kZoneCell, g.bottom()));
    p.drawLine(QPointF(g.left(), g.top() + i * kZoneCell), QPointF(g.right(), g.top() + i * kZoneCell));
  }
  p.setFont(gothicFont(kCaptionPx, true));
  embossedText(p, QRectF(g.left(), g.top(), g.width(), kZoneCell * 3), Qt::AlignCenter, u8("敵陣"), kCream,
               QColor(90, 20, 10, 160));
  p.setBrush(QColor(60, 90, 150, 60));
  p.setPen(Qt::NoPen);
  p.drawRect(QRectF(g.left(), g.top() + kZoneCell * 6, g.width(), kZoneCell * 3));
  // Text is drawn with the pen, which was switched off for the band just above.
  p.setPen(QColor(40, 50, 90));
  p.drawText(QRectF(g.left(), g.top() + kZoneCell * 6, g.width(), kZoneCell * 3), Qt::AlignCenter, u8("自陣"));
  p.restore();
}

}  // namespace

const std::vector<Page>& pages() { return kPages; }

// Returns null for a frame that has no page, such as 1, so callers must test it. The pointer leads
// into the constant table and stays valid after the call.
const Page* pageFor(int frame) {
  for (const Page& pg : kPages)
    if (pg.frame == frame) return &pg;
  return nullptr;
}

// Measures without painting. The box keeps the full width offered, because drawRun wraps to it
// again; the width the text really takes goes into widest.
TextRun wrapText(const QString& text, const QFont& font, double x, double y, double width) {
  TextRun run{text, font, QRectF(x, y, width, 0)};
  run.box.setHeight(runLines(text, font, x, y, width, &run.widest, nullptr));
  return run;
}

// Places a page's items from top to bottom without painting. The result points back at the page's
// items, so the page must outlive it. The bottom is the foot of the last item, without the gap
// that would follow, and nothing here cuts off text that runs lower than kBody.
PageLayout layoutPage(const Page& page) {
  PageLayout out;
  const QRectF& b = kBody;
  double y = b.top();
  for (const Item& item : page.items) {
    PlacedItem placed{&item, {}, {}, {}};
    const double top = y;
    const QFont font = fontOf(item.kind);
    switch (item.kind) {
      case ItemKind::Lead:
      case ItemKind::Heading:
      case ItemKind::Text: {
        // Leaves room for the red bar that RuleMc draws at the left edge of a heading.
        const double indent = item.kind == ItemKind::Heading ? 14 : 0;
        placed.runs.push_back(wrapText(u8(item.text), font, b.left() + indent, y, b.width() - indent));
        y += placed.runs.back().box.height();
        break;
      }
      case ItemKind::Steps: {
        const QStringList steps = u8(item.text).split(QChar('\n'));
        for (const QString& s : steps) {
          // One run per step, because RuleMc numbers the runs. The 30 px indent clears the
          // number's disc, which ends 21 px in.
          placed.runs.push_back(wrapText(s, font, b.left() + 30, y, b.width() - 30));
          y += placed.runs.back().box.height() + 4;
        }
        break;
      }
      case ItemKind::Piece: {
        // The title goes in first and the text last; RuleMc picks them out as the front and back
        // of the runs.
        placed.runs.push_back(wrapText(u8(item.heading), fontOf(ItemKind::Heading), b.left() + 14, y, b.width() - 14));
        y += placed.runs.back().box.height() + 2;
        double x = b.left() + 4;
        for (std::size_t i = 0; i < item.diagrams.size(); ++i) {
          // Pictures keep the order of the diagrams, since RuleMc pairs them by index. The height
          // is 100 for the grid, 2 of space and 21.75 for the caption.
          placed.pictures.push_back(QRectF(x, y, kCell * 5, kCell * 5 + 2 + kCaptionPx * kLineStep));
          x += kCell * 5 + 22;
        }
        // Takes back the gap added after the last picture and puts 16 px in its place. The text
        // starts 120 px in beside one picture and 242 px in beside two.
        const double textX = x - 22 + 16;
        placed.runs.push_back(wrapText(u8(item.text), font, textX, y, b.right() - textX));
        // Picture and text stand side by side, so the taller one sets the height.
        y += std::max(placed.pictures.back().height(), placed.runs.back().box.height());
        break;
      }
      case ItemKind::Zone: {
        placed.pictures.push_back(QRectF(b.right() - kZoneCell * 9, y + 2, kZoneCell * 9, kZoneCell * 9));
        // The text gives up 104 px, 90 for the board and 14 between them, over its whole height;
        // it doesn't flow under the picture.
        const double w = b.width() - kZoneCell * 9 - 14;
        placed.runs.push_back(wrapText(u8(item.text), font, b.left(), y, w));
        y += std::max(placed.pictures.back().height() + 4, placed.runs.back().box.height());
        break;
      }
    }
    placed.box = QRectF(b.left(), top, b.width(), y - top);
    out.bottom = y;
    out.items.push_back(std::move(placed));
    // A heading adds no gap, so it stays close to the text it introduces.
    y += item.kind == ItemKind::Heading ? 0 : kGap;
  }
  return out;
}

QRectF authorBody() { return QRectF(46, 214, 388, 292); }

// Stacks the paragraphs 10 px apart from the top of authorBody. Adjacent literals without a comma
// between them join into one paragraph.
std::vector<TextRun> authorTexts() {
  const QRectF b = authorBody();
  const char* const paras[] = {
      "実戦に現れそうな自然な配置から、鮮やかな捨て駒で詰み上がる作品を好んで作っています。",
      "この作品集の五十問は５手詰から始まり、番号が進むにつれて手数が伸びて、第50問は23手詰です。"
      "ほとんどの作品に捨て駒が出てきます。",
      "駒を動かしながら、一問ずつじっくり考えてみてください。全問を解き終えれば卒業です。",
  };
  std::vector<TextRun> out;
  double y = b.top();
  for (const char* t : paras) {
    out.push_back(wrapText(u8(t), gothicFont(16), b.left(), y, b.width()));
    y += out.back().box.height() + 10;
  }
  return out;
}

// Wraps the text again with the run's own font and width, so it fills the box that was measured.
// The pen keeps this colour afterwards.
void drawRun(QPainter& p, const TextRun& run, const QColor& color) {
  p.setPen(color);
  runLines(run.text, run.font, run.box.left(), run.box.top(), run.box.width(), nullptr, &p);
}

}  // namespace rulepages

using namespace shellart;
using namespace rulepages;

// Looks up the frame's page, paints ground and paper, then lays the items out and draws each at
// its place. The layout is worked out anew on each draw.
VQT_ART("RuleMc") {
  const Page* page = pageFor(frame);
  if (!page) return;
  lacquerGround(p, QRectF(0, 0, 480, 710));
  paperPanel(p, kPanel, u8(page->title));
  // The menu and the single page of shogi rules get no counter.
  if (page->count > 1) {
    p.setFont(gothicFont(15, true));
    p.setPen(QColor(250, 228, 190));
    p.drawText(QRectF(kPanel.right() - 90, kPanel.top(), 72, kBandHeight), Qt::AlignRight | Qt::AlignVCenter,
               QStringLiteral("%1 / %2").arg(page->index).arg(page->count));
  }
  const PageLayout layout = layoutPage(*page);
  for (const PlacedItem& it : layout.items) {
    switch (it.item->kind) {
      case ItemKind::Heading: {
        const QRectF& r = it.runs.front().box;
        p.setPen(Qt::NoPen);
        p.setBrush(kVermilion);
        // The bar covers the middle 60 percent of the heading's height, so it grows with a heading
        // that wraps.
        p.drawRoundedRect(QRectF(kBody.left(), r.top() + r.height() * 0.2, 5, r.height() * 0.6), 2, 2);
        drawRun(p, it.runs.front(), QColor(120, 30, 20));
        break;
      }
      case ItemKind::Lead:
        drawRun(p, it.runs.front(), kInk);
        break;
      case ItemKind::Text:
        drawRun(p, it.runs.front(), kInk);
        break;
      case ItemKind::Steps: {
        int n = 0;
        for (const TextRun& run : it.runs) {
          const double step = run.font.pixelSize() * kLineStep;
          // Half a line step below the top centres the disc on the step's first line, even when
          // the step wraps onto more.
          const QPointF c(kBody.left() + 11, run.box.top() + step / 2);
          // Needed on each pass, as the number and the text of the step before leave their own
          // pens set.
          p.setPen(Qt::NoPen);
          p.setBrush(kVermilion);
          p.drawEllipse(c, 10, 10);
          p.setFont(gothicFont(15, true));
          p.setPen(kCream);
          p.drawText(QRectF(c.x() - 10, c.y() - 10, 20, 20), Qt::AlignCenter, QString::number(++n));
          drawRun(p, run, kInk);
        }
        break;
      }
      case ItemKind::Piece: {
        const QRectF& h = it.runs.front().box;
        p.setPen(Qt::NoPen);
        p.setBrush(kVermilion);
        p.drawRoundedRect(QRectF(kBody.left(), h.top() + h.height() * 0.2, 5, h.height() * 0.6), 2, 2);
        drawRun(p, it.runs.front(), QColor(120, 30, 20));
        for (std::size_t i = 0; i < it.pictures.size(); ++i) {
          drawPieceDiagram(p, it.pictures[i], it.item->diagrams[i]);
          // An arrow goes only between two neighbouring pictures, so a piece with a single diagram
          // gets none.
          if (i + 1 < it.pictures.size()) {
            // "promotes to"
            const QRectF& a = it.pictures[i];
            // Two and a half squares down is the middle of the grid, leaving the caption out. The
            // 13 px arrow starts 4 px into the 22 px gap and ends 5 px before the next picture.
            const double ax = a.right() + 4, ay = a.top() + kCell * 2.5;
            p.setPen(QPen(kGoldDeep, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            p.drawLine(QPointF(ax, ay), QPointF(ax + 13, ay));
            p.drawPolyline(QPolygonF({QPointF(ax + 8, ay - 5), QPointF(ax + 13, ay), QPointF(ax + 8, ay + 5)}));
          }
        }
        drawRun(p, it.runs.back(), kInk);
        break;
      }
      case ItemKind::Zone:
        drawZone(p, it.pictures.front());
        drawRun(p, it.runs.front(), kInk);
        break;
    }
  }
}

VQT_ART("BtnRuleShogiMc") {
  menuButton(p, clip, Tone::Plain, u8("玉"), u8("将棋のルール"), u8("盤と駒、成り、反則、詰み"));
}
VQT_ART("BtnRuleKomaMc") { menuButton(p, clip, Tone::Plain, u8("飛"), u8("駒の動き"), u8("八種類の駒と成った駒")); }
// The Primary tone sets this section apart from the two Plain ones.
VQT_ART("BtnRuleTumeMc") {
  menuButton(p, clip, Tone::Primary, u8("詰"), u8("詰将棋と遊び方"), u8("王手の連続で詰ませる"));
}
VQT_ART("BtnRulePageBackMc") { pillButton(p, boxOf(clip), Tone::Plain, u8("‹ 前へ"), 17); }
VQT_ART("BtnRuleBackMc") { pillButton(p, boxOf(clip), Tone::Plain, u8("目次"), 17); }
VQT_ART("BtnRuleNext") { pillButton(p, boxOf(clip), Tone::Primary, u8("次へ ›"), 17); }

}  // namespace vqt
