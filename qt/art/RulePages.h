#pragma once
// The pages of the rules screen and the author page as data: what each frame
// says and shows, and the layout that places it with the real fonts. The
// artwork draws this layout; the tests measure it, so a text that grows past
// its page is found before a player meets it.

#include <QFont>
#include <QPainter>
#include <QRectF>
#include <QString>
#include <vector>

namespace vqt::rulepages {

// The paper of every rules page, in stage units, and the part under its title
// band where the content stands. The page buttons are in one row below it.
inline const QRectF kPanel(14, 14, 452, 614);
inline constexpr double kBandHeight = 58;
inline const QRectF kBody(kPanel.left() + 22, kPanel.top() + kBandHeight + 14, kPanel.width() - 44,
                          kPanel.height() - kBandHeight - 14 - 14);

// Smallest text on these pages, in stage pixels: well above the board's hand labels.
inline constexpr double kMinTextPx = 15;

// A small board picture of one piece: the 5 x 5 squares around it, rows from
// the far side (the direction it faces) down, 25 characters:
//   'P' the piece, 'o' a square it reaches in one step, '*' a square on a line
//   it runs along up to the edge of the board, '.' a square it cannot reach.
struct PieceDiagram {
  int komaFrame;  // the piece's picture: KomaMc frame, 1..8 plain, 11..17 promoted
  const char* grid;
  const char* caption;
};

enum class ItemKind {
  Lead,     // opening sentence of a page
  Heading,  // a small heading with a marker
  Text,     // a paragraph ("\n" starts a new line)
  Piece,    // a heading, 1 or 2 piece pictures, the paragraph beside them
  Zone,     // a paragraph beside a picture of the board with the far three ranks marked
  Steps,    // numbered lines, one per "\n"
};

struct Item {
  ItemKind kind;
  const char* text;
  const char* heading = nullptr;            // Piece: the heading line
  std::vector<PieceDiagram> diagrams = {};  // Piece
};

struct Page {
  int frame;
  const char* title;
  std::vector<Item> items;
  int index = 0, count = 0;  // position in its section ("2 / 3"); 0 for none
};

// Every page from frame 2 (the menu) on, in frame order.
const std::vector<Page>& pages();
// The page shown on `frame`, or null.
const Page* pageFor(int frame);

// One laid-out run of text: its font, the box it fills and its lines.
struct TextRun {
  QString text;
  QFont font;
  QRectF box;         // where the lines stand; height is the laid-out height
  double widest = 0;  // widest line, to be no wider than box
};

struct PlacedItem {
  const Item* item;
  QRectF box;                    // everything of the item
  std::vector<TextRun> runs;     // its texts
  std::vector<QRectF> pictures;  // piece pictures (Piece) or the board (Zone)
};

struct PageLayout {
  std::vector<PlacedItem> items;
  double bottom = 0;  // lowest point of the content
};

// Places the items of `page` down its body with the fonts the artwork uses.
PageLayout layoutPage(const Page& page);

// Lays out `text` wrapped to `width` and returns the run at (x, y).
TextRun wrapText(const QString& text, const QFont& font, double x, double y, double width);

// Draws a run in `color`, line for line as it was laid out.
void drawRun(QPainter& p, const TextRun& run, const QColor& color);

// The author page's texts, laid out.
std::vector<TextRun> authorTexts();
// Where the author page's texts must stay: inside its paper, above the blog button.
QRectF authorBody();

}  // namespace vqt::rulepages
