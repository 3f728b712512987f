/*
 * Checks the layout arithmetic of single lines and paragraphs on made-up measurements, then the
 * real widgets that use it. Widget tests read size hints, baselines, shown text and rendered ink.
 * Several work by comparison: a line that was measured or painted and then changed must match one
 * built afresh and given the same change. That catches sizes or drawings left over from before the
 * change without fixing font-dependent numbers in the tests.
 */
#include "Kit/ZelvoraWorkspaceParagraph.hpp"
#include "Kit/ZelvoraWorkspaceParagraphLayout.hpp"
#include "Kit/ZelvoraWorkspaceTextLine.hpp"

#include <QCoreApplication>
#include <QBoxLayout>
#include <QGridLayout>
#include <QImage>

#include <cmath>
#include <functional>
#include <memory>

#include <gtest/gtest.h>

namespace zelvora_workspace_text_line_tests {
namespace {

// A box 24 high with its baseline 18 below its top. The expected values in both layout tests are
// worked out from these two numbers.
const ZelvoraWorkspaceTextLineBox box{24, 18, 2};

TEST(ZelvoraWorkspaceTextLineLayout, SingleLinesTakeTheBoxAndWrappedTextItsOwnHeight) {
  // A child is given as its size, first baseline and last baseline. `topIn40` is where its top
  // lands in bounds 40 high.
  struct Case {
    const char* name;
    ZelvoraWorkspaceTextChild child;
    std::optional<double> minimumHeight;
    QSizeF size;
    double topIn40;
  };
  // In 40 the box has 16 to spare, 8 above it, so its baseline is at 26 and a child with its own
  // baseline at 15 starts at 11. The minimum of 30 alters the reported height but not that
  // position. Where the baselines differ or are absent the child itself is centred: (40 - 37) / 2
  // = 1.5 and (40 - 19) / 2 = 10.5.
  const Case cases[] = {
      // One line: the box height, the baseline on the box baseline centred in the bounds.
      {"one line", {{50, 19}, 15, 15}, std::nullopt, {50, 24}, 18 + 8 - 15},
      {"minimum wins", {{50, 19}, 15, 15}, 30, {50, 30}, 18 + 8 - 15},
      // Two lines: the text's own height, centred without snapping.
      {"two lines", {{50, 37}, 15, 33}, std::nullopt, {50, 37}, 1.5},
      {"no baselines", {{50, 19}, std::nullopt, std::nullopt}, std::nullopt, {50, 19}, 10.5},
  };
  for (const auto& test : cases) {
    const ZelvoraWorkspaceTextLineLayout layout{box, test.minimumHeight};
    EXPECT_EQ(layout.sizeThatFits(test.child), test.size) << test.name;
    EXPECT_DOUBLE_EQ(layout.childTop(40, test.child), test.topIn40) << test.name;
  }
  // With no child the answer is a default QSizeF, which is invalid (-1 by -1) and not zero, and
  // the minimum height is not applied.
  EXPECT_EQ((ZelvoraWorkspaceTextLineLayout{box, 30}.sizeThatFits(std::nullopt)), QSizeF());
  // An offset that is no sixty-fourth of a pixel snaps down.
  const ZelvoraWorkspaceTextLineLayout layout{box, std::nullopt};
  // The box would sit (24.01 - 24) / 2 = 0.005 down, less than a sixty-fourth (about 0.0156), so
  // it goes to 0 and the baseline stays at 18.
  EXPECT_DOUBLE_EQ(*layout.firstBaseline(24.01, {{50, 19}, 15, 15}), 18);
}

TEST(ZelvoraWorkspaceParagraphLayout, CountsLinesAtTheBoxPitch) {
  const ZelvoraWorkspaceParagraphLayout layout{box};
  // The baselines are 2.6 pitches apart, which rounds to 3 and so means 4 lines. That gives a
  // height of 4 * 24 = 96, a top of 18 - 14 = 4 and a last baseline of 90, whatever the child's
  // own height of 70.
  const ZelvoraWorkspaceTextChild child{{80, 70}, 14, 14 + 2.6 * 24};
  EXPECT_EQ(layout.lineCount(child), 4);
  EXPECT_EQ(layout.sizeThatFits(child), QSizeF(80, 96));
  EXPECT_DOUBLE_EQ(layout.childTop(child), 4);
  EXPECT_DOUBLE_EQ(layout.lastBaseline(child), 3 * 24 + 18);
  EXPECT_EQ(layout.sizeThatFits(std::nullopt), QSizeF());
}

// The lowest row with ink in a rendering of `widget`.
int lowestInkRow(QWidget& widget) {
  QImage image(widget.size(), QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  // Empty flags leave out the window background, which would otherwise count as ink on the
  // transparent image.
  widget.render(&image, QPoint(), QRegion(), QWidget::RenderFlags());
  for (int y = image.height() - 1; y >= 0; --y)
    for (int x = 0; x < image.width(); ++x)
      if (qAlpha(image.pixel(x, y)) > 128) return y;
  // Nothing was above half opacity. Fainter pixels are taken for antialiasing and do not count as
  // ink.
  return -1;
}

TEST(ZelvoraWorkspaceTextLine, DrawsOnTheSnappedBaseline) {
  ZelvoraWorkspaceTextLine line("HHH", {12.8, QFont::Normal, 17.28, 17.28});
  line.resize(line.sizeHint().width(), 30);
  // The line height of 17.28 is rounded up to a whole pixel.
  EXPECT_EQ(line.sizeHint().height(), 18);
  const double baseline = line.box().baselineOffset(30);
  // Rows count from 0, so with a baseline at 20 the last inked row is 19, and with one at 20.5 it
  // is 20; hence the ceil and the -1 below.
  EXPECT_DOUBLE_EQ(line.firstBaseline(), baseline);
  // Capitals without descenders end on the row just above the baseline.
  EXPECT_EQ(lowestInkRow(line), int(std::ceil(baseline)) - 1);

  // Text too wide for its width wraps and keeps its own height.
  ZelvoraWorkspaceTextLine wrapped("Open the library of chains", {16, QFont::Normal, 24, std::nullopt});
  wrapped.setWordWrap(true);
  EXPECT_GT(wrapped.heightForWidth(60), 24);
}

TEST(ZelvoraWorkspaceTextLine, ALineTooLongForItsColumnEndsInAnEllipsisInsteadOfWideningIt) {
  const QString name = QString("Q").repeated(150);
  QWidget column;
  column.setFixedWidth(200);
  auto* rows = new QVBoxLayout(&column);
  rows->setContentsMargins(0, 0, 0, 0);
  auto* line = new ZelvoraWorkspaceTextLine(name + ": 1", {14.4, QFont::Bold});
  auto* fitting = new ZelvoraWorkspaceTextLine("Q: 1", {14.4, QFont::Bold});
  rows->addWidget(line);
  // Aligned left, this line takes its own width instead of being stretched over the column, which
  // makes it the control case: text that fits must stay uncut.
  rows->addWidget(fitting, 0, Qt::AlignLeft);
  column.show();
  // Runs the pending layout, so the widths and the shortened text below are final.
  QCoreApplication::processEvents();

  // The line still asks for its whole width, but the column keeps its own.
  EXPECT_GT(line->sizeHint().width(), 200);
  // The layout builds its minimum from the lines' minimumSizeHint. If the long line reported its
  // full width there, it would push the column wider.
  EXPECT_LE(column.minimumSizeHint().width(), 200);
  EXPECT_EQ(line->width(), 200);
  const QString shown = line->shownText();
  EXPECT_TRUE(shown.endsWith(QChar(0x2026))) << shown.toStdString();
  // With the ellipsis taken off, the rest must be a prefix of the name, so the cut fell within the
  // Qs and the ": 1" is gone.
  EXPECT_TRUE(name.startsWith(shown.chopped(1)));
  // A bare ellipsis would pass both checks above, since an empty string is a prefix of everything.
  // This asks for at least five letters before it.
  EXPECT_GT(shown.size(), 5);
  EXPECT_EQ(fitting->shownText(), "Q: 1");

  // What it draws is the shortened text, set as a line of its own would set it.
  ZelvoraWorkspaceTextLine cut(shown, line->style());
  // The same size is needed for the same baseline, and images of different sizes never compare
  // equal.
  cut.resize(line->size());
  const auto image = [](QWidget& widget) {
    QImage picture(widget.size(), QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    widget.render(&picture, QPoint(), QRegion(), QWidget::RenderFlags());
    return picture;
  };
  EXPECT_EQ(image(*line), image(cut));

  // Narrowed to nothing, it keeps the ellipsis's width.
  EXPECT_LT(line->minimumSizeHint().width(), 30);
  EXPECT_EQ(line->minimumSizeHint().height(), line->sizeHint().height());
}

// A grid of numbers beside names, as the simulator's distribution table lays them out; the first
// line spaced out by `tracking`.
struct TextGrid {
  explicit TextGrid(const std::vector<QString>& texts, double tracking = 0) {
    auto* cells = new QGridLayout(&widget);
    cells->setContentsMargins(0, 0, 0, 0);
    for (std::size_t i = 0; i < texts.size(); ++i) {
      auto* line = new ZelvoraWorkspaceTextLine(texts[i], {11.52, QFont::Normal, std::nullopt, std::nullopt, "Menlo"});
      // Set before the line joins the layout, unlike the spacing the test sets on a line already
      // measured. Both ways must end in the same geometry.
      if (i == 0 && tracking != 0) line->setTracking(tracking);
      line->setColor(ZelvoraAppearanceColor{Qt::black, Qt::black});
      // Two cells to a row: index 2 lands in row 1, column 0. The even indexes are thus the
      // numbers and the odd ones the names.
      cells->addWidget(line, int(i / 2), int(i % 2));
      lines.push_back(line);
    }
    // Spare width goes to the names, so the first column is as wide as its widest number and a
    // wider one moves the names along.
    cells->setColumnStretch(1, 1);
    widget.resize(240, 80);
    widget.show();
    // Delivers the layout requests caused by building the grid, so that none is left over to be
    // counted later by a test.
    QCoreApplication::processEvents();
  }
  QImage picture() {
    QCoreApplication::processEvents();
    QImage image(widget.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    widget.render(&image, QPoint(), QRegion(), QWidget::RenderFlags());
    return image;
  }
  QWidget widget;
  std::vector<ZelvoraWorkspaceTextLine*> lines;
};

TEST(ZelvoraWorkspaceTextLine, ATextOfTheSameSizeLeavesTheLayoutAndDrawsAsALineMadeAnew) {
  struct Case {
    const char* name;
    QString text;
    double tracking;
    bool laysOut;
  };
  // The grid starts with "0.123". In a fixed-pitch font "0.456" is just as wide, so no new layout
  // is needed, while seven or three characters change the width. In the last case the spacing
  // alone changes it, so a layout is due although the text has the same length.
  for (const Case& c : {Case{"same width", "0.456", 0, false}, Case{"wider", "0.12345", 0, true},
                        Case{"narrower", "0.1", 0, true}, Case{"spaced out, then the same width", "0.456", 2, true}}) {
    SCOPED_TRACE(c.name);
    TextGrid walked({"0.123", "Alpha", "0.500", "Beta"});
    int requests = 0;
    struct Counter : QObject {
      int* count;
      explicit Counter(int* count) : count(count) {}
      bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::LayoutRequest) ++*count;
        // Letting the event through keeps the layout working; the filter merely counts.
        return false;
      }
    } counter(&requests);
    // Installed after the grid has been built and its events run, so what is counted comes from
    // the changes below.
    walked.widget.installEventFilter(&counter);
    // Spacing set on a line already measured.
    if (c.tracking != 0) walked.lines[0]->setTracking(c.tracking);
    walked.lines[0]->setText(c.text);
    // This has to come before the count is read: layout requests are posted, and picture() is what
    // runs the event loop that delivers them.
    const QImage shown = walked.picture();
    EXPECT_EQ(requests > 0, c.laysOut);
    TextGrid fresh({c.text, "Alpha", "0.500", "Beta"}, c.tracking);
    EXPECT_EQ(walked.lines[0]->geometry(), fresh.lines[0]->geometry());
    EXPECT_EQ(walked.lines[1]->geometry(), fresh.lines[1]->geometry());
    EXPECT_EQ(shown, fresh.picture());
  }
}

// A change made to a line, and whether the line is a paragraph.
struct LineChange {
  const char* name;
  bool paragraph;
  // Run once on the used line and once on the new one, so it must act on its argument alone and
  // give the same outcome both times.
  std::function<void(ZelvoraWorkspaceTextLine&)> change;
};

TEST(ZelvoraWorkspaceTextLine, ALinePaintedAgainAfterAChangeDrawsAsALineMadeAnew) {
  const auto picture = [](ZelvoraWorkspaceTextLine& line) {
    QImage image(line.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    line.render(&image, QPoint(), QRegion(), QWidget::RenderFlags());
    return image;
  };
  const auto make = [](bool paragraph) -> std::unique_ptr<ZelvoraWorkspaceTextLine> {
    const QString text = "Alpha 0.125 of the walk so far";
    std::unique_ptr<ZelvoraWorkspaceTextLine> line;
    if (paragraph) line = std::make_unique<ZelvoraWorkspaceParagraph>(text, ZelvoraWorkspaceParagraphModifier{14.72, QFont::Normal, 21.344});
    else line = std::make_unique<ZelvoraWorkspaceTextLine>(text, ZelvoraWorkspaceTextLineModifier{13.12, QFont::Normal});
    line->setColor(ZelvoraAppearanceColor{Qt::black, Qt::black});
    // A common starting size lets the resizing cases below be real changes: 300 to 90 forces a
    // cut, and 70 to 30 moves the baseline.
    line->resize(300, 70);
    return line;
  };
  const LineChange cases[] = {
      {"painted again", false, [](auto&) {}},
      {"new text", false, [](auto& line) { line.setText("Beta 0.250"); }},
      {"narrowed, cut short", false, [](auto& line) { line.resize(90, 70); }},
      {"lower", false, [](auto& line) { line.resize(300, 30); }},
      {"spaced out", false, [](auto& line) { line.setTracking(1.5); }},
      {"wrapping", false, [](auto& line) { line.setWordWrap(true); line.resize(90, 70); }},
      {"centred", false, [](auto& line) { line.setCentresLines(true); }},
      {"a paragraph narrowed", true, [](auto& line) { line.resize(100, 70); }},
  };
  for (const LineChange& c : cases) {
    SCOPED_TRACE(c.name);
    auto painted = make(c.paragraph);
    // The picture is thrown away. Painting once is the point, as whatever the line keeps from it
    // could then show up wrongly after the change.
    picture(*painted);
    c.change(*painted);
    auto fresh = make(c.paragraph);
    // The new line gets the change before its first painting, so nothing from an earlier state can
    // be in its picture.
    c.change(*fresh);
    EXPECT_EQ(picture(*painted), picture(*fresh));
  }
}

TEST(ZelvoraWorkspaceTextLine, SizesAskedForAgainAfterAChangeAreThoseOfALineMadeAnew) {
  const auto make = [](bool paragraph) -> std::unique_ptr<ZelvoraWorkspaceTextLine> {
    const QString text = "Alpha 0.125 of the walk so far";
    if (paragraph) return std::make_unique<ZelvoraWorkspaceParagraph>(text, ZelvoraWorkspaceParagraphModifier{14.72, QFont::Normal, 21.344});
    return std::make_unique<ZelvoraWorkspaceTextLine>(text, ZelvoraWorkspaceTextLineModifier{11.52, QFont::Normal, std::nullopt, std::nullopt, "Menlo"});
  };
  // Some cases make two changes in a row, where the second must not rest on what the first left
  // behind. Wrapping and back ends where it began, so the unwrapped sizes have to return.
  const LineChange cases[] = {
      {"asked again", false, [](auto&) {}},
      {"shorter text", false, [](auto& line) { line.setText("0.5"); }},
      {"no text", false, [](auto& line) { line.setText(""); }},
      {"spaced out", false, [](auto& line) { line.setTracking(3); }},
      {"wrapping", false, [](auto& line) { line.setWordWrap(true); }},
      {"wrapping, then a longer word", false, [](auto& line) { line.setWordWrap(true); line.setText("Alpha Betagammadelta"); }},
      {"wrapping and back", false, [](auto& line) { line.setWordWrap(true); line.setWordWrap(false); }},
      {"a paragraph with a longer word", true, [](auto& line) { line.setText("Alpha Betagammadelta"); }},
      {"a paragraph spaced out", true, [](auto& line) { line.setTracking(2); }},
  };
  for (const LineChange& c : cases) {
    SCOPED_TRACE(c.name);
    auto asked = make(c.paragraph);
    // Measured before the change, as a layout pass does.
    (void)asked->sizeHint();
    (void)asked->minimumSizeHint();
    c.change(*asked);
    auto fresh = make(c.paragraph);
    c.change(*fresh);
    // Compared against a new line and not against fixed numbers, because the sizes depend on the
    // fonts installed.
    EXPECT_EQ(asked->minimumSizeHint(), fresh->minimumSizeHint());
    EXPECT_EQ(asked->sizeHint(), fresh->sizeHint());
  }
}

TEST(ZelvoraWorkspaceParagraph, SetsItsLinesOneBoxApart) {
  ZelvoraWorkspaceParagraph paragraph("One two three four five six seven eight nine ten", {14.72, QFont::Normal, 21.344});
  const double pitch = paragraph.box().height;
  const int height = paragraph.heightForWidth(90);
  paragraph.resize(90, height);
  // With a single line the last check would compare 0 with 0 and prove nothing.
  ASSERT_GT(paragraph.lineCount(), 1);
  // The height is rounded up once for the whole paragraph, not per line: three lines at a pitch of
  // 21.344 take 64.032 and so 65, where rounding each would give 66.
  EXPECT_EQ(height, int(std::ceil(paragraph.lineCount() * pitch)));
  // The lines start at the top even though the height was rounded up; the spare fraction is not
  // shared out above them.
  EXPECT_DOUBLE_EQ(paragraph.firstBaseline(), paragraph.box().baseline);
  EXPECT_DOUBLE_EQ(paragraph.lastBaseline() - paragraph.firstBaseline(), (paragraph.lineCount() - 1) * pitch);
}

}  // namespace
}  // namespace zelvora_workspace_text_line_tests
