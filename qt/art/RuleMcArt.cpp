// The rules screen: a paper page per frame. Frame 2 is the menu (its three
// section buttons draw themselves), 3 the rules of shogi, 4 to 6 the moves of
// the pieces, 7 to 9 tsume-shogi and how to play it here.

#include "ShellArtKit.h"

namespace vqt {
namespace {

using namespace shellart;

struct Page {
  const char* title;
  const char* body;
  int index, count;  // position within its section
};

const Page kPages[] = {
    {"ルール", "知りたい項目を選んでください。", 0, 0},
    {"将棋のルール",
     "将棋は二人が交互に駒を一つずつ動かし、相手の玉を先に詰ませた方が勝ちです。\n\n"
     "・盤は縦横9マスです。\n"
     "・相手の駒がいるマスへ動くと、その駒を取って自分の持ち駒にできます。\n"
     "・持ち駒は、自分の番に空いているマスへ打てます。\n"
     "・敵陣（相手側の三段）に入るとき、出るとき、その中で動くとき、駒を成ることができます。\n"
     "・同じ筋に自分の歩を二枚置く「二歩」と、歩を打って詰ませる「打ち歩詰め」は反則です。",
     1, 1},
    {"駒の動き",
     "玉（王）　周りの8マスへ1マスずつ。\n\n"
     "飛車　縦と横へ、駒に当たるまでどこまでも。成ると龍王になり、斜めにも1マス動けます。\n\n"
     "角行　斜めへ、駒に当たるまでどこまでも。成ると龍馬になり、縦と横にも1マス動けます。",
     1, 3},
    {"駒の動き",
     "金将　前、斜め前、横、後ろの6方向へ1マス。成りません。\n\n"
     "銀将　前と斜めの4方向の計5方向へ1マス。成ると金と同じ動きです。\n\n"
     "桂馬　2マス前の左右どちらかへ跳びます。間の駒は飛び越えます。成ると金と同じ動きです。",
     2, 3},
    {"駒の動き",
     "香車　前へ、駒に当たるまでどこまでも。成ると金と同じ動きです。\n\n"
     "歩兵　前へ1マス。成ると「と金」になり、金と同じ動きです。\n\n"
     "その先へ動けなくなるマス（歩と香は一段目、桂は一段目と二段目）へは打てません。"
     "そこへ動くときは必ず成ります。",
     3, 3},
    {"詰将棋のルール",
     "詰将棋は、攻め方（あなた）が王手の連続で相手の玉を詰ませるパズルです。\n\n"
     "・攻め方の手は、すべて王手でなければなりません。\n"
     "・玉方は、いちばん長く逃れる応手を選びます。\n"
     "・攻め方が使える持ち駒は、盤の下に示された駒だけです。"
     "玉方は盤にない残りの駒をすべて持っています。",
     1, 3},
    {"指し方",
     "1. 動かしたい自分の駒をタップします。持ち駒も選べます。\n"
     "2. 動けるマスが明るく示されます。\n"
     "3. 行き先のマスをタップすると駒が動きます。\n"
     "4. 成れるときは「成る」か「成らず」を選びます。\n\n"
     "正しい手なら、少しして玉方が応じます。もう一度同じ駒をタップすると選び直せます。",
     2, 3},
    {"間違えたとき",
     "王手にならない手は指せません。駒は元の場所に戻ります。\n\n"
     "王手でも正解の手順でない手は不正解です。解説が出たら読んでから、"
     "もう一度最初の局面から挑戦しましょう。\n\n"
     "最後まで詰ませれば正解です。解説ボタンで、正解の手順を一手ずつ確かめられます。",
     3, 3},
};

}  // namespace

VQT_ART("RuleMc") {
  if (frame < 2 || frame > 9) return;
  const Page& page = kPages[frame - 2];
  lacquerGround(p, QRectF(0, 0, 480, 710));
  const QRectF panel(20, 22, 440, 540);
  paperPanel(p, panel, u8(page.title));
  paperText(p, panel.adjusted(28, 82, -28, -50), u8(page.body), frame == 2 ? 19 : 18);
  if (page.count > 1) {
    // Dots for the pages of the section, the current one filled.
    const double y = panel.bottom() - 26, gap = 18;
    const double x0 = panel.center().x() - (page.count - 1) * gap / 2;
    for (int i = 1; i <= page.count; ++i) {
      p.setPen(QPen(kGoldDeep, 1.2));
      p.setBrush(i == page.index ? kVermilion : QColor(0, 0, 0, 0));
      p.drawEllipse(QPointF(x0 + (i - 1) * gap, y), 5, 5);
    }
  }
}

VQT_ART("BtnRuleShogiMc") { menuButton(p, clip, Tone::Plain, u8("玉"), u8("将棋のルール"), u8("勝ち負けと基本の決まり")); }
VQT_ART("BtnRuleKomaMc") { menuButton(p, clip, Tone::Plain, u8("飛"), u8("駒の動き"), u8("八種類の駒と成り")); }
VQT_ART("BtnRuleTumeMc") { menuButton(p, clip, Tone::Primary, u8("詰"), u8("詰将棋のルール"), u8("王手の連続で詰ませる")); }
VQT_ART("BtnRulePageBackMc") { pillButton(p, boxOf(clip), Tone::Plain, u8("‹ 前へ"), 17); }
VQT_ART("BtnRuleBackMc") { pillButton(p, boxOf(clip), Tone::Plain, u8("目次"), 17); }
VQT_ART("BtnRuleNext") { pillButton(p, boxOf(clip), Tone::Primary, u8("次へ ›"), 17); }

}  // namespace vqt
