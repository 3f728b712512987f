/*
 * Checks the simulator stage in numbers: how a container size becomes piece sizes and frames, how
 * the layout widget applies those frames to real children, and how the timeline and transport
 * glyphs draw. Static functions are tested with plain values, while the widget tests resize and
 * show a stage or timeline and read back its geometry or grabbed pixels. The pixel checks go
 * through litColumns, which needs a light foreground on a dark background. The 98 passed to the
 * frames and the layout is the height of the transport's frame.
 */
#include "Simulator/ZelvoraSimulationStageDimensions.hpp"
#include "Simulator/ZelvoraSimulationStageLayout.hpp"
#include "Simulator/ZelvoraSimulationTimeline.hpp"
#include "Simulator/ZelvoraSimulationTransportIcon.hpp"

#include <QImage>
#include <QPainter>
#include <QTransform>

#include <QCoreApplication>
#include <QVBoxLayout>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

namespace zelvora::zelvora_simulator_stage_tests {
namespace {

TEST(ZelvoraSimulationStageDimensions, FollowsTheContainer) {
  struct Case {
    QSizeF container;
    ZelvoraSimulationStageDimensions expected;
  };
  // Expected values are stage width, stage height, panel width and panel height. For 1424 by 888
  // the stage is 1424 - 64 = 1360 by 888 - 128 = 760, centred vertically with its top at 64, and
  // the panel runs from there to the bottom edge, 888 - 64 = 824. At 2000 by 1200 the stage stays
  // at 1360 by 760, its top is (1200 - 760) / 2 = 220 and the panel is 1200 - 220 = 980 high.
  const Case cases[] = {
      {{1424, 888}, {1360, 760, 432, 824}},
      {{2000, 1200}, {1360, 760, 432, 980}},  // clamped; the panel still reaches the bottom edge
      {{908, 600}, {844, 472, 260, 536}},     // both terms of the panel's width meet
      {{700, 500}, {636, 372, 260, 436}},
      {{64, 128}, {0, 0, 260, 64}},
      {{40, 100}, {0, 0, 260, 50}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.container.width());
    const auto d = ZelvoraSimulationStageDimensions::make(c.container);
    EXPECT_EQ(d, c.expected);
    const auto frames = ZelvoraSimulationStageFrames::make(c.container, 98);
    EXPECT_EQ(frames.closeCenter, QPointF(c.container.width() - 41, 41));
    EXPECT_DOUBLE_EQ(frames.panel.bottom(), c.container.height());
    // At a container width of 64 the stage is 0 wide while the panel keeps its 260, so a plain
    // subtraction would give the graph a negative width.
    EXPECT_GE(frames.graph.width(), 0);
  }
  // The steps run from 0 to 888, all below the 908 where the two terms meet, so the minimum panel
  // width has to hold even when the container is narrower than the panel.
  for (double w = 0; w <= 908; w += 37) EXPECT_EQ(ZelvoraSimulationStageDimensions::make({w, 800}).panelWidth, 260);
}

TEST(ZelvoraSimulationStageLayout, PlacesItsPiecesOnEveryResize) {
  auto* close = new QWidget;
  close->resize(30, 30);
  ZelvoraSimulationStageLayout stage(new QWidget, new QWidget, new QWidget, close, 98);
  stage.resize(1424, 888);
  stage.show();
  // The stage spans x 32 to 1392. The panel takes the last 432, a gap of 64 comes before it, and
  // the graph gets 1360 - 432 - 64 = 864. Vertically the graph's 638, a gap of 24 and the
  // transport's 98 add up to the stage height of 760.
  EXPECT_EQ(stage.graph()->geometry(), QRect(32, 64, 864, 638));
  EXPECT_EQ(stage.transport()->geometry(), QRect(32, 726, 864, 98));
  EXPECT_EQ(stage.panel()->geometry(), QRect(960, 64, 432, 824));
  // The close control keeps its own 30 by 30 size and is only centred, on x 1424 - 41 = 1383 and y
  // 41, which puts its corner at (1368, 26).
  EXPECT_EQ(stage.close()->geometry().center(), QRect(1368, 26, 30, 30).center());
  // Qt paints siblings in child order, so the last child lies on top and the other pieces cannot
  // cover the close control.
  EXPECT_EQ(stage.children().last(), close);

  stage.resize(800, 500);
  EXPECT_EQ(stage.panel()->geometry().width(), 260);
  // QRect::bottom() is the last row inside the rectangle, one less than the edge, hence the + 1.
  EXPECT_EQ(stage.panel()->geometry().bottom() + 1, 500);
  EXPECT_EQ(stage.close()->geometry().topLeft(), QPoint(800 - 41 - 15, 41 - 15));
}

TEST(ZelvoraSimulationStageLayout, ATransportTallerThanItsFrameOverflowsItEvenlyAndIsNotCut) {
  // A row that grows once its controls are in, over a 56-point timeline: 102 points in a 98-point frame.
  auto* transport = new QWidget;
  auto* column = new QVBoxLayout(transport);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(8);
  auto* row = new QWidget;
  row->setFixedHeight(0);
  column->addWidget(row);
  auto* timeline = new QWidget;
  timeline->setFixedHeight(56);
  column->addWidget(timeline);
  // The stretch takes up spare height, so the row and the timeline stay at the top while the
  // column needs less than the frame offers.
  column->addStretch(1);
  ZelvoraSimulationStageLayout stage(new QWidget, transport, new QWidget, new QWidget, 98);
  stage.resize(1424, 888);
  stage.show();
  QCoreApplication::processEvents();
  EXPECT_EQ(transport->geometry(), QRect(32, 726, 864, 98));
  row->setFixedHeight(38);
  // The row's layout request, then the transport's, each on a turn of its own.
  for (int turn = 0; turn < 3; ++turn) QCoreApplication::processEvents();
  // The column now needs 38 + 8 + 56 = 102 in a frame of 98. The 4 extra points are split evenly,
  // so the top moves up by 2, from 726 to 724.
  EXPECT_EQ(transport->geometry(), QRect(32, 724, 864, 102));
  EXPECT_EQ(timeline->geometry().bottom(), transport->height() - 1);
}

// The columns of an image holding a pixel brighter than half, between the rows.
std::vector<int> litColumns(const QImage& image, int top, int bottom) {
  // Rows run from top up to but not including bottom. Columns come out in ascending order, which
  // lets callers read the left and right ends from front() and back().
  std::vector<int> columns;
  for (int x = 0; x < image.width(); ++x)
    for (int y = top; y < bottom; ++y)
      if (qGray(image.pixel(x, y)) > 128) {
        columns.push_back(x);
        // One bright pixel is enough. Without the break a column would be listed once per bright
        // row and the count of mark columns would be wrong.
        break;
      }
  return columns;
}

TEST(ZelvoraSimulationTimeline, ToleratesAnyLengthAndPosition) {
  constexpr double inf = std::numeric_limits<double>::infinity(), nan = std::numeric_limits<double>::quiet_NaN();
  constexpr auto most = std::numeric_limits<std::int64_t>::max();
  // Lengths are cut toward zero, so 1.9 gives 1 and -3.7 gives -3. Values that are not finite give
  // 0, and 1e300 stops at the largest 64-bit value, because converting a double that does not fit
  // is undefined in C++.
  const std::pair<double, std::int64_t> lengths[] = {{12, 12}, {1.9, 1}, {0, 0},   {-3.7, -3},
                                                     {nan, 0}, {inf, 0}, {-inf, 0}, {1e300, most}};
  for (const auto& [maximum, length] : lengths) EXPECT_EQ(ZelvoraSimulationTimeline::railLength(maximum), length) << maximum;

  // The result stays within 0 to 1. The division uses the exact maximum and not the truncated rail
  // length: 0.95 of 1.9 is 0.5, where a length of 1 would give 0.95. A zero, negative or
  // non-finite maximum puts position 3 at the end, and a NaN position counts as the start.
  const std::tuple<double, double, double> fractions[] = {
      {5, 10, 0.5}, {-1, 10, 0}, {11, 10, 1}, {3, 0, 1}, {3, -2, 1}, {3, nan, 1}, {3, inf, 1}, {nan, 10, 0}, {0.95, 1.9, 0.5}};
  for (const auto& [position, maximum, f] : fractions)
    EXPECT_DOUBLE_EQ(ZelvoraSimulationTimeline::fraction(position, maximum), f) << position << " of " << maximum;

  // A rail far beyond any run still places its ticks inside the timeline.
  for (const auto& tick : NativeSimulationDisplay::timelineTicks(ZelvoraSimulationTimeline::railLength(1e300))) {
    const double x = ZelvoraSimulationTimeline::tickX(400, tick.step, 1e300);
    EXPECT_TRUE(x >= 8 && x <= 392) << x;
  }
}

TEST(ZelvoraSimulationTimeline, DrawsTicksAboveTheSliderAndALabelFollowingTheKnob) {
  double position = 0;
  auto* slider = new QWidget;
  // The first argument is a getter and setter pair that refers to the local position by reference,
  // so position has to be declared before the timeline and outlive it.
  ZelvoraSimulationTimeline timeline({[&] { return position; }, [&](const double& value) { position = value; }}, 12,
                                     QString("Step 0"), slider);
  timeline.resize(400, 56);
  timeline.show();
  QPalette palette;
  palette.setColor(QPalette::Window, Qt::black);
  palette.setColor(QPalette::WindowText, Qt::white);
  timeline.setPalette(palette);
  timeline.setAutoFillBackground(true);
  // The slider occupies y 18 to 34, over the rows sampled for tick marks, and grab() renders
  // visible children too.
  slider->hide();
  EXPECT_EQ(timeline.height(), 56);
  EXPECT_EQ(slider->geometry(), QRect(0, 18, 400, 16));
  EXPECT_EQ(slider->parent(), &timeline);

  std::vector<std::pair<std::int64_t, double>> expected;
  // Ticks lie on a track inset by 8 points at both sides, 400 - 16 = 384 wide. Step 2 of 12 lands
  // at 384 * 2 / 12 + 8 = 72 and step 10 at 328. The ends, 0 and 12, get no tick.
  for (std::int64_t step : {2, 4, 6, 8, 10}) expected.emplace_back(step, 384.0 * double(step) / 12 + 8);
  EXPECT_EQ(timeline.visibleTicks(), expected);

  // The tick marks, 1 point wide, run from y 16 to 27 (scale 2: device rows 32 to 54).
  QImage marks = timeline.grab().toImage();
  const double scale = marks.devicePixelRatio();
  std::vector<int> markColumns = litColumns(marks, int(22 * scale), int(26 * scale));
  ASSERT_FALSE(markColumns.empty());
  for (const auto& [step, x] : expected)
    EXPECT_TRUE(std::ranges::any_of(markColumns, [&](int column) { return std::abs(column / scale - x) < 1; })) << step;
  // Five marks of 1 point each cover 5 * scale device columns, 10 at scale 2, so an extra or a
  // blurred mark fails here even if the positions match.
  EXPECT_EQ(markColumns.size(), std::size_t(5 * scale));

  // The travelling label: its left edge at 8 points at the start, its right edge 8 points from
  // the right at the end.
  auto labelSpan = [&] {
    // Rows 42 to 56 lie below the slider and the marks, so they hold the label alone. front() and
    // back() need at least one lit column, so labelSpan may be called only while a label is
    // showing.
    const auto columns = litColumns(timeline.grab().toImage(), int(42 * scale), int(56 * scale));
    return std::pair{columns.front() / scale, (columns.back() + 1) / scale};
  };
  const auto start = labelSpan();
  EXPECT_NEAR(start.first, 8, 2);
  position = 12;
  // The position was changed directly in the variable, so the label has to pick it up through the
  // getter.
  timeline.setPositionLabel(QString("Step 12"));
  EXPECT_NEAR(labelSpan().second, 392, 2);
  // With a maximum of 0 the position 12 counts as the end of the rail, so the label stays at the
  // right while the ticks disappear.
  timeline.setMaximum(0);
  EXPECT_TRUE(timeline.visibleTicks().empty());
  EXPECT_NEAR(labelSpan().second, 392, 2);
  timeline.setPositionLabel(std::nullopt);
  EXPECT_TRUE(litColumns(timeline.grab().toImage(), int(42 * scale), int(56 * scale)).empty());
}

TEST(ZelvoraSimulationTransportIcon, DrawsFixedGlyphsFilledNonZero) {
  using enum ZelvoraSimulationTransportGlyph;
  for (auto glyph : {skipBack, previous, play, pause, next, skipForward}) {
    const auto path = ZelvoraSimulationTransportIcon::path(glyph);
    EXPECT_EQ(path.fillRule(), Qt::WindingFill);
    const QRectF bounds = path.boundingRect();
    EXPECT_GE(bounds.left(), 1);
    EXPECT_LE(bounds.right(), 25);
    EXPECT_EQ(bounds.top(), 2);
    EXPECT_EQ(bounds.bottom(), 18);
  }
  // The overlap of the skip glyphs' triangles is filled, not cut out.
  EXPECT_TRUE(ZelvoraSimulationTransportIcon::path(skipForward).contains(QPointF(11.5, 10)));
  EXPECT_TRUE(ZelvoraSimulationTransportIcon::path(skipBack).contains(QPointF(14.5, 10)));
  // Mirror images: skip back of skip forward about x = 13, previous of next about x = 10.
  const auto mirrored = [](ZelvoraSimulationTransportGlyph glyph, double axis) {
    // The matrix maps x to 2 * axis - x, so about 13 the left limit 1 becomes 25. Only the
    // bounding boxes are compared, not the outlines.
    return QTransform(-1, 0, 0, 1, 2 * axis, 0).map(ZelvoraSimulationTransportIcon::path(glyph)).boundingRect();
  };
  EXPECT_EQ(mirrored(skipForward, 13), ZelvoraSimulationTransportIcon::path(skipBack).boundingRect());
  EXPECT_EQ(mirrored(next, 10), ZelvoraSimulationTransportIcon::path(previous).boundingRect());
  // Pause is two bars with a gap between them.
  const auto bars = ZelvoraSimulationTransportIcon::path(pause);
  EXPECT_TRUE(bars.contains(QPointF(5, 10)) && bars.contains(QPointF(15, 10)) && !bars.contains(QPointF(10, 10)));
}

} // namespace
} // namespace zelvora::zelvora_simulator_stage_tests
