// A tool panel placed at its own size, as the sheets and dialogs place it: its rounded corners show
// what lies behind them, with no shadow filling the square corners.
#include "Environment/WorkspaceFadePictureEffect.hpp"
#include "Kit/ZelvoraWorkspaceToolPanel.hpp"
#include "Kit/ZelvoraWorkspaceToolPanelShadow.hpp"

#include <QGraphicsOpacityEffect>
#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <optional>
#include <span>
#include <utility>
#include <vector>

namespace zelvora_workspace_tool_panel_tests {
namespace {

void fill(QWidget& widget, QColor colour) {
  QPalette colours = widget.palette();
  colours.setColor(QPalette::Window, colour);
  widget.setPalette(colours);
  widget.setAutoFillBackground(true);
}

TEST(ZelvoraWorkspaceToolPanel, ItsRoundedCornersShowWhatLiesBehind) {
  QWidget behind;
  fill(behind, QColor(40, 160, 90));
  auto* layout = new QVBoxLayout(&behind);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(new ZelvoraWorkspaceToolPanel(new QLabel(QStringLiteral("Delete chain?"))));
  behind.resize(300, 160);
  behind.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&behind));
  const QImage shot = behind.grab().toImage();
  const double scale = shot.devicePixelRatio();
  for (const QPoint corner : {QPoint(1, 1), QPoint(298, 1), QPoint(1, 158), QPoint(298, 158)})
    EXPECT_EQ(shot.pixelColor(corner * scale), QColor(40, 160, 90)) << corner.x() << "," << corner.y();
  // The card itself is drawn.
  EXPECT_NE(shot.pixelColor(QPoint(150, 80) * scale), QColor(40, 160, 90));
}


// The shadow as the panel cast it anew at every drawing: Qt's drop shadow of the whole panel,
// drawn outside its frame only.
class CastAnew : public QGraphicsDropShadowEffect {
 public:
  using QGraphicsDropShadowEffect::QGraphicsDropShadowEffect;

 protected:
  void draw(QPainter* painter) override {
    QPainterPath ring;
    ring.setFillRule(Qt::OddEvenFill);
    ring.addRect(boundingRect().adjusted(-1, -1, 1, 1));
    ring.addRect(sourceBoundingRect(Qt::LogicalCoordinates));
    painter->save();
    painter->setClipPath(ring, Qt::IntersectClip);
    QGraphicsDropShadowEffect::draw(painter);
    painter->restore();
    drawSource(painter);
  }
};

// Gives `other` the shadow cast anew, alike to the kept one of `panel`, which it answers.
ZelvoraWorkspaceToolPanelShadow* castAnewBeside(ZelvoraWorkspaceToolPanel& panel, ZelvoraWorkspaceToolPanel& other) {
  auto* kept = dynamic_cast<ZelvoraWorkspaceToolPanelShadow*>(panel.graphicsEffect());
  if (kept == nullptr) return nullptr;
  auto* anew = new CastAnew(&other);
  anew->setColor(kept->color());
  anew->setBlurRadius(kept->blurRadius());
  anew->setOffset(kept->offset());
  other.setGraphicsEffect(anew);
  return kept;
}

// Counts the paint events of a stage and of every widget in it.
class StagePaints : public QObject {
 public:
  explicit StagePaints(QWidget& stage) : stage_(stage) { QCoreApplication::instance()->installEventFilter(this); }
  ~StagePaints() override { QCoreApplication::instance()->removeEventFilter(this); }
  StagePaints(const StagePaints&) = delete;
  StagePaints& operator=(const StagePaints&) = delete;

  int count() const { return count_; }

 protected:
  bool eventFilter(QObject* object, QEvent* event) override {
    if (event->type() == QEvent::Paint && object->isWidgetType()) {
      auto* widget = static_cast<QWidget*>(object);
      if (widget == &stage_ || stage_.isAncestorOf(widget)) ++count_;
    }
    return false;
  }

 private:
  QWidget& stage_;
  int count_ = 0;
};

// The left and right halves of a 760x420 stage as the screen shows them, once the stage has been
// painted since `since` paints and that paint has reached the X server.
std::pair<QImage, QImage> halvesOnScreen(QWidget& stage, const StagePaints& paints, int since) {
  EXPECT_TRUE(QTest::qWaitFor([&] { return paints.count() > since; }, 5000)) << "no paint reached the stage";
  QCoreApplication::processEvents();
  QGuiApplication::sync();
  const QImage shot = stage.screen()->grabWindow(stage.winId()).toImage().convertToFormat(QImage::Format_RGB32);
  const double scale = shot.devicePixelRatio();
  const QSize half = QSize(380, 420) * scale;
  return std::pair{shot.copy(QRect(QPoint(0, 0), half)), shot.copy(QRect(QPoint(half.width(), 0), half))};
}

// A change made to each half of the stage (0 is the kept shadow's, 1 the one cast anew), and
// whether it draws the kept panel anew.
struct Step {
  const char* step;
  std::function<void(int)> change;
  bool drawnAnew;
};

// Through each step both halves show the same, the change is on screen, and the kept panel is
// drawn anew only where the step says so.
void expectAlikeThrough(QWidget& stage, const StagePaints& paints, const ZelvoraWorkspaceToolPanelShadow& kept, QImage before,
                        std::span<const Step> steps) {
  for (const Step& step : steps) {
    const int made = kept.drawingsMade();
    const int painted = paints.count();
    for (int i = 0; i < 2; ++i) step.change(i);
    const auto [left, right] = halvesOnScreen(stage, paints, painted);
    EXPECT_EQ(left, right) << step.step;
    EXPECT_NE(left, before) << step.step << ": the change is on screen";
    if (step.drawnAnew)
      EXPECT_GT(kept.drawingsMade(), made) << step.step;
    else
      EXPECT_EQ(kept.drawingsMade(), made) << step.step;
    before = left;
  }
}

// Two panels side by side over a coloured stage, each in a faded group: one with its kept shadow,
// one casting it anew. Both draw the same pixels through a content change and a move (the shadow
// kept), a resize and a child over the panel's edge (each cast anew).
TEST(ZelvoraWorkspaceToolPanel, ItsKeptShadowIsTheShadowCastAnew) {
  QWidget stage;
  fill(stage, QColor(200, 210, 230));
  stage.resize(760, 420);
  std::array<QWidget*, 2> groups{};
  std::array<ZelvoraWorkspaceToolPanel*, 2> panels{};
  std::array<QLabel*, 2> labels{};
  for (int i = 0; i < 2; ++i) {
    groups[i] = new QWidget(&stage);
    groups[i]->setGeometry(380 * i, 0, 380, 420);
    labels[i] = new QLabel(QStringLiteral("Chain analysis"));
    panels[i] = new ZelvoraWorkspaceToolPanel(labels[i], groups[i]);
    panels[i]->setGeometry(60, 60, 240, 200);
    auto* fade = new QGraphicsOpacityEffect(groups[i]);
    fade->setOpacity(0.6);
    groups[i]->setGraphicsEffect(fade);
  }
  auto* kept = castAnewBeside(*panels[0], *panels[1]);
  ASSERT_NE(kept, nullptr);
  stage.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&stage));

  const auto same = [&](const char* step) {
    const QImage shot = stage.grab().toImage();
    const double scale = shot.devicePixelRatio();
    const QImage left = shot.copy(QRect(QPoint(0, 0), QSize(380, 420) * scale));
    const QImage right = shot.copy(QRect(QPoint(380 * scale, 0), QSize(380, 420) * scale));
    int differing = 0;
    for (int y = 0; y < left.height(); ++y)
      for (int x = 0; x < left.width(); ++x) differing += left.pixel(x, y) != right.pixel(x, y);
    EXPECT_EQ(differing, 0) << step;

  };
  // The first drawing may take the shadow cast ahead as the panel was laid out.
  const auto casts = [&] { return kept->castCount() + kept->castsTakenAhead(); };
  same("first drawing");
  const int cast = casts();
  EXPECT_EQ(cast, 1);
  // Drawn again, with other content, the panel keeps its shadow.
  for (QLabel* label : labels) label->setText(QStringLiteral("Stationary distribution"));
  same("new content");
  EXPECT_EQ(casts(), cast);
  for (ZelvoraWorkspaceToolPanel* panel : panels) panel->move(70, 75);
  same("moved");
  EXPECT_EQ(casts(), cast);
  for (ZelvoraWorkspaceToolPanel* panel : panels) panel->resize(260, 180);
  same("resized");
  EXPECT_EQ(casts(), cast + 1);
  for (ZelvoraWorkspaceToolPanel* panel : panels) {
    auto* corner = new QLabel(QStringLiteral("x"), panel);
    corner->setGeometry(0, 0, 20, 20);
    corner->show();
  }
  same("a child over the edge");
  EXPECT_EQ(casts(), cast + 2);
}


// A child that counts how often it is drawn.
class PaintCounter : public QWidget {
 public:
  using QWidget::QWidget;
  int paints = 0;

 protected:
  void paintEvent(QPaintEvent*) override {
    ++paints;
    QPainter(this).fillRect(rect(), QColor(230, 120, 40));
  }
};

// The sizes the tool panels and sheets take, odd and even (Qt's blur halves the picture first, so
// the parity of a size shows in the shadow's pixels).
struct CardSize {
  const char* card;
  QSize size;
};
constexpr CardSize cardSizes[] = {
    {"a sheet", QSize(300, 160)},
    {"an analysis card", QSize(560, 690)},
    {"a matrix card", QSize(721, 483)},
    {"a simulator card", QSize(417, 262)},
};

// Two cards of one size side by side over a coloured stage, each in a group faded to an opacity:
// the left one with its kept shadow, the right one casting it anew. Each holds a label and a child
// that counts its paints, and, when asked, a swatch in the cut-out of its top-left corner.
struct FadedPair {
  FadedPair(const CardSize& card, double opacity, bool swatchInACorner = false) : room(card.size + QSize(160, 180)) {
    fill(stage, QColor(200, 210, 230));
    stage.resize(room.width() * 2, room.height());
    for (int i = 0; i < 2; ++i) {
      auto* group = new QWidget(&stage);
      group->setGeometry(room.width() * i, 0, room.width(), room.height());
      auto* content = new QWidget;
      auto* column = new QVBoxLayout(content);
      column->addWidget(new QLabel(QString::fromLatin1(card.card)));
      counters[i] = new PaintCounter;
      counters[i]->setFixedSize(60, 30);
      column->addWidget(counters[i]);
      column->addStretch();
      panels[i] = new ZelvoraWorkspaceToolPanel(content, group);
      panels[i]->setGeometry(QRect(QPoint(80, 60), card.size));
      if (swatchInACorner) {
        auto* swatch = new QWidget(panels[i]);
        fill(*swatch, QColor(230, 120, 40));
        swatch->setGeometry(0, 0, 8, 8);
      }
      fades[i] = new QGraphicsOpacityEffect(group);
      fades[i]->setOpacity(opacity);
      group->setGraphicsEffect(fades[i]);
    }
    kept = castAnewBeside(*panels[0], *panels[1]);
  }

  // The two halves of a drawing of the whole stage.
  std::pair<QImage, QImage> halves() {
    const QImage shot = stage.grab().toImage();
    const QSize half = room * shot.devicePixelRatio();
    return {shot.copy(QRect(QPoint(0, 0), half)), shot.copy(QRect(QPoint(half.width(), 0), half))};
  }

  QSize room;
  QWidget stage;
  std::array<ZelvoraWorkspaceToolPanel*, 2> panels{};
  std::array<PaintCounter*, 2> counters{};
  std::array<QGraphicsOpacityEffect*, 2> fades{};
  ZelvoraWorkspaceToolPanelShadow* kept = nullptr;
};

// Cards at each size, drawn at once at opacity 0.6 as mid-fade: each casts the shadow Qt casts
// anew, and its first frame draws what is in it once. The drawing of the stage lays the cards out
// and draws them in one go, with no turn of the event loop for a shadow cast ahead to arrive in.
TEST(ZelvoraWorkspaceToolPanel, ItsFirstFrameDrawsItOnceAndCastsQtsShadow) {
  for (const CardSize& card : cardSizes) {
    FadedPair pair(card, 0.6);
    ASSERT_NE(pair.kept, nullptr);
    const auto [kept, anew] = pair.halves();
    EXPECT_EQ(kept, anew) << card.card;
    EXPECT_EQ(pair.kept->castCount(), 1) << card.card;
    EXPECT_EQ(pair.kept->drawingsMade(), 1) << card.card;
    EXPECT_EQ(pair.counters[0]->paints, 1) << card.card;
  }
}

// Cards laid out while faded out, then fading in at 0.6: each takes the shadow cast ahead for its
// frame, showing what Qt casts anew, and blurs none as it is drawn; one resized again while its
// first shadow is cast takes the one of its last size; a card with something in the cut-out of a
// rounded corner covers more than its frame and casts its own.
TEST(ZelvoraWorkspaceToolPanel, ItsFirstFrameTakesTheShadowCastAheadWhereItsFrameCoversTheSame) {
  struct Card {
    CardSize card;
    bool swatchInACorner = false;
    std::optional<QSize> resizedTo;
  };
  std::vector<Card> cards;
  for (const CardSize& card : cardSizes) cards.push_back({card});
  cards.push_back({{"a card with a swatch in a corner", QSize(417, 262)}, true});
  cards.push_back({{"a card resized as its shadow is cast", QSize(300, 160)}, false, QSize(417, 262)});
  for (const Card& card : cards) {
    const char* name = card.card.card;
    FadedPair pair(card.card, 0, card.swatchInACorner);
    ASSERT_NE(pair.kept, nullptr);
    pair.stage.show();
    if (card.resizedTo)
      for (ZelvoraWorkspaceToolPanel* panel : pair.panels) panel->resize(*card.resizedTo);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&pair.stage));
    ASSERT_TRUE(QTest::qWaitFor([&] { return pair.kept->hasCastAhead(); }, 5000)) << name;
    for (QGraphicsOpacityEffect* fade : pair.fades) fade->setOpacity(0.6);
    const auto [kept, anew] = pair.halves();
    EXPECT_EQ(kept, anew) << name;
    EXPECT_EQ(pair.kept->castsTakenAhead(), card.swatchInACorner ? 0 : 1) << name;
    EXPECT_EQ(pair.kept->castCount(), card.swatchInACorner ? 1 : 0) << name;
  }
}

// Panels deleted just as their shadows are cast ahead (shown, which lays them out, then deleted)
// go quietly, and the panels after them still take theirs.
TEST(ZelvoraWorkspaceToolPanel, APanelDeletedAsItsShadowIsCastAheadGoesQuietly) {
  for (int i = 0; i < 4; ++i) {
    auto* panel = new ZelvoraWorkspaceToolPanel(new QLabel(QStringLiteral("Transition matrix")));
    panel->resize(721 + i, 483);
    panel->show();
    delete panel;
  }
  FadedPair pair(cardSizes[2], 0);
  ASSERT_NE(pair.kept, nullptr);
  pair.stage.show();
  ASSERT_TRUE(QTest::qWaitFor([&] { return pair.kept->hasCastAhead(); }, 5000));
  for (QGraphicsOpacityEffect* fade : pair.fades) fade->setOpacity(0.6);
  const auto [kept, anew] = pair.halves();
  EXPECT_EQ(kept, anew);
  EXPECT_EQ(pair.kept->castsTakenAhead(), 1);
}

// A plain widget of one colour, repainted when the colour is set: with no event to the widget, as
// a view redraws itself when its model changed.
class Swatch : public QWidget {
 public:
  using QWidget::QWidget;
  void paint(QColor colour) {
    colour_ = colour;
    update();
  }

 protected:
  void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), colour_); }

 private:
  QColor colour_ = QColor(230, 120, 40);
};

// Two panels side by side, each over a backdrop of its own: one drawn from its kept drawing, one
// drawn anew at every paint. What the screen shows of both stays the same while the backdrops are
// repainted under them (the panel's drawing kept) and after each change in a panel (drawn anew).
TEST(ZelvoraWorkspaceToolPanel, ItIsDrawnFromAKeptDrawingUntilSomethingInItChanges) {
  QWidget stage;
  stage.resize(760, 420);
  std::array<Swatch*, 2> backdrops{};
  std::array<ZelvoraWorkspaceToolPanel*, 2> panels{};
  std::array<QLabel*, 2> labels{};
  std::array<Swatch*, 2> probes{};
  for (int i = 0; i < 2; ++i) {
    backdrops[i] = new Swatch(&stage);
    backdrops[i]->setGeometry(380 * i, 0, 380, 420);
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    labels[i] = new QLabel(QStringLiteral("Chain analysis"));
    probes[i] = new Swatch;
    probes[i]->setFixedSize(60, 30);
    column->addWidget(labels[i]);
    column->addWidget(probes[i]);
    panels[i] = new ZelvoraWorkspaceToolPanel(content, &stage);
    panels[i]->setGeometry(380 * i + 60, 60, 240, 200);
  }
  auto* kept = castAnewBeside(*panels[0], *panels[1]);
  ASSERT_NE(kept, nullptr);
  const StagePaints paints(stage);
  stage.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&stage));

  // The first frames after showing settle the panel (its drawing may be made again once).
  const int shown = paints.count();
  for (Swatch* backdrop : backdrops) backdrop->paint(QColor(200, 210, 230));
  const auto [first, firstRight] = halvesOnScreen(stage, paints, shown);
  ASSERT_EQ(first, firstRight);
  const Step steps[] = {
      {"backdrop repainted under the panel", [&](int i) { backdrops[i]->paint(QColor(40, 90, 200)); }, false},
      {"backdrop repainted again", [&](int i) { backdrops[i]->paint(QColor(90, 200, 40)); }, false},
      {"a label's new text", [&](int i) { labels[i]->setText(QStringLiteral("Stationary distribution")); }, true},
      {"a child redrawn by itself", [&](int i) { probes[i]->paint(QColor(20, 20, 20)); }, true},
      {"a child hidden", [&](int i) { probes[i]->hide(); }, true},
      {"the panel moved", [&](int i) { panels[i]->move(380 * i + 70, 80); }, true},
  };
  expectAlikeThrough(stage, paints, *kept, first, steps);
}

// Two panels side by side, each in a layer of its own that fades in and out through its picture:
// one panel drawn from its kept drawing, one drawn anew at every paint. Drawn into the layer's
// picture, then live once the fade ends, then into a picture again, the panel lies a whole point
// away from where it was drawn before: its drawing is kept, and the screen shows the same on both
// sides. A change in the panel still draws it anew.
TEST(ZelvoraWorkspaceToolPanel, ItKeepsItsDrawingAsAFadeAroundItBeginsAndEnds) {
  QWidget stage;
  fill(stage, QColor(200, 210, 230));
  stage.resize(760, 420);
  std::array<QWidget*, 2> layers{};
  std::array<ZelvoraWorkspaceToolPanel*, 2> panels{};
  std::array<QLabel*, 2> labels{};
  for (int i = 0; i < 2; ++i) {
    layers[i] = new QWidget(&stage);
    layers[i]->setGeometry(380 * i + 20, 30, 340, 360);
    labels[i] = new QLabel(QStringLiteral("Chain analysis"));
    panels[i] = new ZelvoraWorkspaceToolPanel(labels[i], layers[i]);
    panels[i]->setGeometry(40, 30, 240, 200);
  }
  auto* kept = castAnewBeside(*panels[0], *panels[1]);
  ASSERT_NE(kept, nullptr);
  for (QWidget* layer : layers) WorkspaceFadePictureEffect::apply(*layer, 0.5);
  const StagePaints paints(stage);
  stage.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&stage));

  const auto [first, firstRight] = halvesOnScreen(stage, paints, 0);
  ASSERT_EQ(first, firstRight);
  ASSERT_NE(kept->drawingsMade(), 0);
  const Step steps[] = {
      {"the fade ends, the panel drawn live", [&](int i) { WorkspaceFadePictureEffect::apply(*layers[i], 1); }, false},
      {"a fade begins again", [&](int i) { WorkspaceFadePictureEffect::apply(*layers[i], 0.3); }, false},
      // Announced to the layer's picture, as the kit's text lines do.
      {"a label's new text while fading",
       [&](int i) {
         labels[i]->setText(QStringLiteral("Stationary distribution"));
         WorkspaceFadePictureEffect::changed(*labels[i]);
       },
       true},
      {"the fade ends after the change", [&](int i) { WorkspaceFadePictureEffect::apply(*layers[i], 1); }, false},
  };
  expectAlikeThrough(stage, paints, *kept, first, steps);
}

}  // namespace
}  // namespace zelvora_workspace_tool_panel_tests
