#include "Drawing/CanvasGaussianBlur.hpp"
#include "Kit/ZelvoraHandoffEffects.hpp"
#include "Kit/ZelvoraReducedMotion.hpp"
#include "Kit/ZelvoraWorkspaceBackdrop.hpp"
#include "Kit/ZelvoraWorkspaceModalPresenceClock.hpp"
#include "Kit/ZelvoraWorkspaceToastStack.hpp"
#include "support/AccessibleEventLog.hpp"
#include "support/ManualFrameClock.hpp"

#include <QAccessible>
#include <QApplication>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <utility>

namespace zelvora_workspace_overlay_view_tests {
namespace {

using Phase = ZelvoraWorkspaceModalPresence::Phase;

TEST(ZelvoraWorkspaceModalPresenceClock, AnchorsWhileItsWindowIsShown) {
  auto clock = std::make_shared<ManualFrameClock>();
  auto presence = ZelvoraWorkspaceModalPresence::create(clock);
  QWidget window;
  auto* anchor = new ZelvoraWorkspaceModalPresenceClock(presence, &window);
  presence->present(true, false);
  EXPECT_EQ(clock->linksStarted, 0);
  window.show();
  EXPECT_NE(presence->anchor(), nullptr);
  clock->frame();
  EXPECT_EQ(*presence->phase, Phase::entering);
  clock->finishAnimation();
  presence->dismiss(false);
  clock->finishAnimation();
  EXPECT_EQ(*presence->phase, Phase::settling);
  delete anchor;  // leaving while settling unmounts
  EXPECT_EQ(*presence->phase, Phase::hidden);
  EXPECT_EQ(presence->anchor(), nullptr);
}

// A workspace of a white field with a black bar, a text editor and a faded child, as the real
// workspace has them; what the window shows on the screen is read back.
class BackdropFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    window.resize(400, 300);
    workspace = new QWidget(&window);
    workspace->setGeometry(20, 10, 360, 280);
    workspace->setAutoFillBackground(true);
    QPalette white = workspace->palette();
    white.setColor(QPalette::Window, Qt::white);
    workspace->setPalette(white);
    bar = new QWidget(workspace);
    bar->setGeometry(100, 100, 40, 80);
    bar->setAutoFillBackground(true);
    QPalette black = bar->palette();
    black.setColor(QPalette::Window, Qt::black);
    bar->setPalette(black);
    auto* editor = new QPlainTextEdit(QStringLiteral("node A 0 0"), workspace);
    editor->setGeometry(200, 20, 140, 80);
    auto* faded = new QLabel(QStringLiteral("faded"), workspace);
    faded->setGeometry(200, 200, 100, 30);
    faded->setGraphicsEffect(new QGraphicsOpacityEffect);
    above = new QWidget(&window);
    above->setGeometry(0, 0, 10, 10);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  }

  QImage screen() {
    QApplication::processEvents();
    QTest::qWait(50);
    return window.screen()->grabWindow(window.winId()).toImage();
  }
  // The luminance of a point of the window, in points.
  int luminance(const QImage& image, QPoint point) {
    const QRgb pixel = image.pixel((QPointF(point) * image.devicePixelRatio()).toPoint());
    return qGray(pixel);
  }

  // What the backdrop shows when its picture is blurred afresh at its radius.
  static QImage expected(const ZelvoraWorkspaceBackdrop& backdrop) {
    const double scale = backdrop.picture().devicePixelRatio();
    QPixmap pixmap((QSizeF(backdrop.size()) * scale).toSize());
    pixmap.setDevicePixelRatio(scale);
    QPainter painter(&pixmap);
    painter.fillRect(backdrop.rect(), backdrop.palette().color(QPalette::Window));
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRectF(backdrop.rect()), CanvasGaussianBlur::reducedBlur(backdrop.picture(), backdrop.radius() * scale));
    painter.end();
    return pixmap.toImage();
  }

  QWidget window;
  QWidget* workspace = nullptr;
  QWidget* bar = nullptr;
  QWidget* above = nullptr;
};

TEST_F(BackdropFixture, BlursTheWorkspaceInPlaceAtItsScaleAndLiftsIt) {
  ZelvoraWorkspaceModalEffects::applyBackdropBlur(*workspace, 4);
  ZelvoraWorkspaceBackdrop* backdrop = ZelvoraWorkspaceBackdrop::of(*workspace);
  ASSERT_NE(backdrop, nullptr);
  EXPECT_EQ(backdrop->geometry(), workspace->geometry());
  EXPECT_EQ(backdrop->focusPolicy(), Qt::NoFocus);
  EXPECT_TRUE(backdrop->testAttribute(Qt::WA_TransparentForMouseEvents));
  // Above the workspace, beneath what was above it.
  const QObjectList& order = window.children();
  EXPECT_LT(order.indexOf(workspace), order.indexOf(backdrop));
  EXPECT_LT(order.indexOf(backdrop), order.indexOf(above));
  EXPECT_EQ(workspace->graphicsEffect(), nullptr);

  const QImage blurred = screen();
  // The bar is where it was, dark at its middle; its edges are soft, not magnified or moved.
  const QPoint middle = workspace->mapTo(&window, QPoint(120, 140));
  EXPECT_LT(luminance(blurred, middle), 80);
  const QPoint edge = workspace->mapTo(&window, QPoint(100, 140));
  EXPECT_GT(luminance(blurred, edge), 60);
  EXPECT_LT(luminance(blurred, edge), 200);
  // Far from the bar the field stays white, and the editor is not black.
  EXPECT_GT(luminance(blurred, workspace->mapTo(&window, QPoint(40, 40))), 240);
  EXPECT_GT(luminance(blurred, workspace->mapTo(&window, QPoint(300, 60))), 180);

  ZelvoraWorkspaceModalEffects::applyBackdropBlur(*workspace, 0);
  EXPECT_EQ(ZelvoraWorkspaceBackdrop::of(*workspace), nullptr);
  const QImage sharp = screen();
  EXPECT_LT(luminance(sharp, workspace->mapTo(&window, QPoint(101, 140))), 20);
}

// A blur about to rise has its backdrop at once, showing the workspace sharp from a picture
// taken then, which its first steps blur; given up before it rises, it goes.
TEST_F(BackdropFixture, ABlurAboutToRiseShowsTheWorkspaceSharpFromThePictureItRisesFrom) {
  const QImage before = screen();
  ZelvoraWorkspaceModalEffects::applyBackdropBlur(*workspace, 0, true);
  ZelvoraWorkspaceBackdrop* backdrop = ZelvoraWorkspaceBackdrop::of(*workspace);
  ASSERT_NE(backdrop, nullptr);
  EXPECT_EQ(backdrop->picturesTaken(), 1);
  EXPECT_EQ(backdrop->blursMade(), 0);
  EXPECT_EQ(screen(), before);

  ZelvoraWorkspaceModalEffects::applyBackdropBlur(*workspace, 0.5);
  ZelvoraWorkspaceModalEffects::applyBackdropBlur(*workspace, 2);
  ASSERT_EQ(ZelvoraWorkspaceBackdrop::of(*workspace), backdrop);
  EXPECT_EQ(backdrop->grab().toImage(), expected(*backdrop));
  EXPECT_EQ(backdrop->picturesTaken(), 1);

  ZelvoraWorkspaceModalEffects::applyBackdropBlur(*workspace, 0);
  EXPECT_EQ(ZelvoraWorkspaceBackdrop::of(*workspace), nullptr);
  ZelvoraWorkspaceModalEffects::applyBackdropBlur(*workspace, 0, true);
  ASSERT_NE(ZelvoraWorkspaceBackdrop::of(*workspace), nullptr);
  ZelvoraWorkspaceModalEffects::applyBackdropBlur(*workspace, 0);
  EXPECT_EQ(ZelvoraWorkspaceBackdrop::of(*workspace), nullptr);
  EXPECT_EQ(screen(), before);
}

// A blur rising again while the last one still lifts rises from the workspace as it is now; a
// backdrop goes with its workspace.
TEST_F(BackdropFixture, ABlurRisingAgainTakesANewPictureAndABackdropGoesWithItsWorkspace) {
  ZelvoraWorkspaceModalEffects::applyBackdropBlur(*workspace, 4);
  ZelvoraWorkspaceModalEffects::applyBackdropBlur(*workspace, 2);
  QPointer<ZelvoraWorkspaceBackdrop> lifting = ZelvoraWorkspaceBackdrop::of(*workspace);
  ASSERT_NE(lifting, nullptr);
  bar->hide();
  ZelvoraWorkspaceModalEffects::applyBackdropBlur(*workspace, 0, true);
  ZelvoraWorkspaceBackdrop* rising = ZelvoraWorkspaceBackdrop::of(*workspace);
  ASSERT_NE(rising, nullptr);
  EXPECT_TRUE(lifting.isNull());
  EXPECT_EQ(rising->picturesTaken(), 1);
  EXPECT_GT(luminance(rising->grab().toImage(), QPoint(120, 140)), 240) << "the bar hidden since";

  const QPointer<ZelvoraWorkspaceBackdrop> kept(rising);
  delete std::exchange(workspace, nullptr);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(kept.isNull());
}

TEST_F(BackdropFixture, TheLiftingBlurShowsWhatChangedBehindIt) {
  ZelvoraWorkspaceModalEffects::applyBackdropBlur(*workspace, 4);
  const QPoint middle = workspace->mapTo(&window, QPoint(120, 140));
  ASSERT_LT(luminance(screen(), middle), 80);
  // Hidden behind the modal, the bar goes; the picture follows as the blur lifts, from its step
  // after its first frame on (that frame blurs the picture the blur rose from).
  bar->hide();
  EXPECT_LT(luminance(screen(), middle), 80);
  ZelvoraWorkspaceModalEffects::applyBackdropBlur(*workspace, 3.5);
  const QPoint inBackdrop(120, 140);
  EXPECT_LT(luminance(ZelvoraWorkspaceBackdrop::of(*workspace)->grab().toImage(), inBackdrop), 80) << "the lift's first frame";
  ZelvoraWorkspaceModalEffects::applyBackdropBlur(*workspace, 3);
  EXPECT_GT(luminance(screen(), middle), 240);
  // A resized workspace is pictured anew and followed.
  bar->show();
  workspace->resize(300, 250);
  EXPECT_EQ(ZelvoraWorkspaceBackdrop::of(*workspace)->geometry(), workspace->geometry());
  EXPECT_LT(luminance(screen(), middle), 80);
  workspace->resize(400, 300);
  ZelvoraWorkspaceModalEffects::applyBackdropBlur(*workspace, 4);

  // A lift held at a radius (asked for again there) and going on after a change behind shows the
  // change; so does one whose picture was taken, after the change, as its transition set out.
  struct Step {
    const char* name;
    std::function<void()> beforeChange;
    std::function<void()> afterChange;
  };
  const auto nothing = [] {};
  const Step steps[] = {
      {"a lift held, then going on",
       [&] {
         ZelvoraWorkspaceModalEffects::applyBackdropBlur(*workspace, 3.5);
         screen();
         ZelvoraWorkspaceModalEffects::applyBackdropBlur(*workspace, 3.5);
       },
       nothing},
      {"a lift pictured as it set out", nothing, [&] { ZelvoraWorkspaceBackdrop::beginLifting(*workspace); }},
  };
  bool barShown = true;
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    ZelvoraWorkspaceModalEffects::applyBackdropBlur(*workspace, 4);
    step.beforeChange();
    barShown = !barShown;
    bar->setVisible(barShown);
    step.afterChange();
    ZelvoraWorkspaceModalEffects::applyBackdropBlur(*workspace, 3);
    EXPECT_EQ(luminance(screen(), middle) < 80, barShown);
  }
  // Taken as the transition set out, the picture serves the lift's first step: it is not taken again.
  ZelvoraWorkspaceModalEffects::applyBackdropBlur(*workspace, 4);
  ZelvoraWorkspaceBackdrop* backdrop = ZelvoraWorkspaceBackdrop::of(*workspace);
  ZelvoraWorkspaceBackdrop::beginLifting(*workspace);
  const int pictures = backdrop->picturesTaken();
  ZelvoraWorkspaceModalEffects::applyBackdropBlur(*workspace, 4);
  ZelvoraWorkspaceModalEffects::applyBackdropBlur(*workspace, 3);
  EXPECT_EQ(backdrop->picturesTaken(), pictures);

  // A lift held at the radius of its first frame shows what changed a frame later all the same.
  ZelvoraWorkspaceModalEffects::applyBackdropBlur(*workspace, 4);
  barShown = !barShown;
  bar->setVisible(barShown);
  ZelvoraWorkspaceModalEffects::applyBackdropBlur(*workspace, 3.5);
  EXPECT_EQ(luminance(backdrop->grab().toImage(), inBackdrop) < 80, !barShown) << "the lift's first frame";
  ZelvoraWorkspaceModalEffects::applyBackdropBlur(*workspace, 3.5);
  QTest::qWait(100);
  EXPECT_EQ(luminance(screen(), middle) < 80, barShown) << "the lift held";
}

// A window made narrow closes the workspace's sidebar a few turns after the resize itself, and
// made wide again opens it: the blurred picture shows the pieces where they end up.
TEST(ZelvoraWorkspaceBackdrop, ThePictureFollowsThePiecesOfTheWorkspaceToWhereTheyEndUp) {
  QWidget window;
  window.resize(400, 300);
  auto* workspace = new QWidget(&window);
  workspace->setGeometry(0, 0, 400, 300);
  auto* row = new QHBoxLayout(workspace);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(0);
  const auto filled = [&](QColor colour) {
    auto* piece = new QWidget(workspace);
    piece->setAutoFillBackground(true);
    QPalette palette = piece->palette();
    palette.setColor(QPalette::Window, colour);
    piece->setPalette(palette);
    return piece;
  };
  QWidget* sidebar = filled(Qt::black);
  sidebar->setFixedWidth(120);
  row->addWidget(sidebar);
  row->addWidget(filled(Qt::white), 1);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  ZelvoraWorkspaceModalEffects::applyBackdropBlur(*workspace, 2);
  ZelvoraWorkspaceBackdrop* backdrop = ZelvoraWorkspaceBackdrop::of(*workspace);
  ASSERT_NE(backdrop, nullptr);
  const auto shade = [&](QPoint point) {
    const QImage& picture = backdrop->picture();
    return qGray(picture.pixel((QPointF(point) * picture.devicePixelRatio()).toPoint()));
  };
  ASSERT_LT(shade(QPoint(60, 150)), 20);

  const struct {
    QSize window;
    int sidebar;
    const char* what;
  } steps[] = {{QSize(300, 240), 0, "made narrow"}, {QSize(400, 300), 120, "made wide again"}};
  for (const auto& step : steps) {
    SCOPED_TRACE(step.what);
    window.resize(step.window);
    workspace->resize(step.window);
    // The sidebar follows the size on a later turn, as the workspace's model reports it.
    QMetaObject::invokeMethod(sidebar, [sidebar, width = step.sidebar] { sidebar->setFixedWidth(width); }, Qt::QueuedConnection);
    ASSERT_TRUE(QTest::qWaitFor([&] { return sidebar->width() == step.sidebar; }));
    QApplication::processEvents();
    EXPECT_EQ(backdrop->picture().size(), step.window * backdrop->picture().devicePixelRatio());
    EXPECT_EQ(shade(QPoint(60, 150)) < 20, step.sidebar > 60) << "where the sidebar is";
    EXPECT_GT(shade(QPoint(step.window.width() - 40, 150)), 235) << "the field beside it";
  }
}

// Radius after radius, rising, falling and with the workspace resized between, the backdrop
// shows its picture blurred anew at that radius: nothing kept from one step to the next (the
// smaller picture, the working memory) shows through.
TEST_F(BackdropFixture, EachRadiusShowsItsPictureBlurredAnew) {
  // Quarter points, so that each is a step of its own; deviations on either side of a change of
  // the reduction.
  const struct {
    double radius;
    bool resize;
  } steps[] = {{0.5, false}, {2.5, false}, {3.25, false}, {4.5, false}, {4.75, true}, {2.25, false}, {4.5, false}};
  for (const auto& step : steps) {
    SCOPED_TRACE(testing::Message() << "radius " << step.radius);
    if (step.resize) workspace->resize(workspace->width() - 37, workspace->height() - 23);
    ZelvoraWorkspaceModalEffects::applyBackdropBlur(*workspace, step.radius);
    ZelvoraWorkspaceBackdrop* backdrop = ZelvoraWorkspaceBackdrop::of(*workspace);
    ASSERT_NE(backdrop, nullptr);
    const QImage want = expected(*backdrop);
    EXPECT_EQ(backdrop->grab().toImage(), want);
    // Drawn over anything at all (the backdrop is opaque), it shows the same.
    for (const QColor under : {QColor(Qt::magenta), QColor(Qt::black)}) {
      QImage drawn(want.size(), want.format());
      drawn.setDevicePixelRatio(want.devicePixelRatio());
      drawn.fill(under);
      backdrop->render(&drawn, QPoint(), QRegion(), QWidget::RenderFlags());
      EXPECT_EQ(drawn, want) << "over " << under.name().toStdString();
    }
  }
}

// A blur that lifts pictures the workspace again at its second step. Unchanged, it keeps the blurs
// made as it opened; changed in any way, even by a point, every radius is blurred from the new
// picture.
TEST_F(BackdropFixture, TheLiftingBlurKeepsItsBlursOnlyForTheSamePicture) {
  const struct {
    const char* what;
    std::function<void(QWidget& bar)> change;
    bool kept;
  } cases[] = {
      {"nothing changed", [](QWidget&) {}, true},
      {"the bar hidden", [](QWidget& bar) { bar.hide(); }, false},
      {"the bar moved by a point", [](QWidget& bar) { bar.move(bar.pos() + QPoint(1, 0)); }, false},
      {"the bar a shade lighter", [](QWidget& bar) {
         QPalette palette = bar.palette();
         palette.setColor(QPalette::Window, QColor(1, 0, 0));
         bar.setPalette(palette);
       }, false},
  };
  const QPalette barPalette = bar->palette();
  const QRect barGeometry = bar->geometry();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Opening through the radii the lift comes back to, each step drawn.
    ZelvoraWorkspaceModalEffects::applyBackdropBlur(*workspace, 3);
    ZelvoraWorkspaceBackdrop* backdrop = ZelvoraWorkspaceBackdrop::of(*workspace);
    ASSERT_NE(backdrop, nullptr);
    for (const double radius : {3.0, 3.5, 4.0}) {
      ZelvoraWorkspaceModalEffects::applyBackdropBlur(*workspace, radius);
      backdrop->grab();
    }
    const QImage before = backdrop->picture().copy();
    const int made = backdrop->blursMade();
    const int pictures = backdrop->picturesTaken();
    c.change(*bar);
    ZelvoraWorkspaceModalEffects::applyBackdropBlur(*workspace, 3.5);
    EXPECT_EQ(backdrop->picturesTaken(), pictures) << "a picture taken at the lift's first step";
    EXPECT_EQ(backdrop->grab().toImage(), expected(*backdrop));
    ZelvoraWorkspaceModalEffects::applyBackdropBlur(*workspace, 3);
    EXPECT_EQ(backdrop->picturesTaken(), pictures + 1);
    EXPECT_EQ(backdrop->picture() == before, c.kept);
    EXPECT_EQ(backdrop->grab().toImage(), expected(*backdrop));
    EXPECT_EQ(backdrop->blursMade() == made, c.kept);
    ZelvoraWorkspaceModalEffects::applyBackdropBlur(*workspace, 0);
    bar->setPalette(barPalette);
    bar->setGeometry(barGeometry);
    bar->show();
  }
}

TEST(ZelvoraHandoffEffects, BlurFallsBackToTheInterfaceOpacity) {
  using ZelvoraHandoffEffects::blurRadius;
  EXPECT_EQ(blurRadius({0, 0, std::nullopt}, std::nullopt), 0);
  EXPECT_EQ(blurRadius({1, 0, std::nullopt}, std::nullopt), 3);
  EXPECT_EQ(blurRadius({1, 0, 1.5}, std::nullopt), 1.5);
  EXPECT_EQ(blurRadius({1, 0, 1.5}, 7), 7);
  EXPECT_EQ(ZelvoraHandoffEffects::opacity({0.2, 0.7, std::nullopt}, ZelvoraHandoffEffects::Channel::panel), 0.7);
  EXPECT_EQ(ZelvoraHandoffEffects::opacity(nullptr, ZelvoraHandoffEffects::Channel::panel), 1);
}

TEST(ZelvoraWorkspaceToastStack, StacksCardsInTheCentredColumn) {
  ZelvoraWorkspaceToastCenter center;
  auto clock = std::make_shared<ManualFrameClock>();
  ZelvoraWorkspaceToastStack stack(center, nullptr, clock);
  stack.resize(1200, 400);
  stack.setControlsWidths(300, 200);
  stack.show();
  center.show("", ZelvoraWorkspaceToast::Kind::info);
  center.show("Saved", ZelvoraWorkspaceToast::Kind::success);
  center.show(QString("word ").repeated(40), ZelvoraWorkspaceToast::Kind::error, std::nullopt, true);
  clock->now += 1;  // entered
  const auto rects = stack.cardRects();
  ASSERT_EQ(rects.size(), 3u);
  EXPECT_EQ(rects[0].top(), 12);
  EXPECT_EQ(rects[0].width(), 220);
  EXPECT_EQ(rects[0].center().x(), 600);
  EXPECT_EQ(rects[1].top(), rects[0].bottom() + 10);
  EXPECT_EQ(rects[2].width(), 500);
  EXPECT_GT(rects[2].height(), rects[1].height());  // the long message wraps
  QImage image(1200, 400, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  stack.render(&image, QPoint(), QRegion(), QWidget::RenderFlags());
  EXPECT_EQ(qAlpha(image.pixel(600, 20)), 255);
  EXPECT_EQ(qAlpha(image.pixel(100, 20)), 0);
  // The shadow is blurred: it fades out below the card instead of ending in an edge.
  const int below = int(rects[2].bottom()) + 4;
  EXPECT_GT(qAlpha(image.pixel(600, below)), qAlpha(image.pixel(600, below + 20)));
  EXPECT_GT(qAlpha(image.pixel(600, below + 20)), 0);
  // The shadow's radius, 17, is its Gaussian deviation: one deviation below the edge of the shape
  // it blurs (14 points under the card), 0.2 × (1 − Φ(1)) of it is left.
  const double edge = rects[2].bottom() + 14;
  EXPECT_NEAR(qAlpha(image.pixel(600, int(edge + 17))), 0.2 * 255 * 0.158655, 1.5);
}

// A screen reader hears each toast as it is shown, the same toast shown again too, from a status
// element named by it; with no toast up the element does not show.
TEST(ZelvoraWorkspaceToastStack, EachToastShownIsAnnouncedByAStatusElement) {
  ZelvoraWorkspaceToastCenter center;
  center.show("Earlier", ZelvoraWorkspaceToast::Kind::info);
  auto clock = std::make_shared<ManualFrameClock>();
  ZelvoraWorkspaceToastStack stack(center, nullptr, clock);
  stack.resize(800, 300);
  stack.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&stack));
  zelvora::testing::AccessibleEventLog heard;
  QAccessibleInterface* element = QAccessible::queryAccessibleInterface(&stack);
  ASSERT_NE(element, nullptr);
  EXPECT_EQ(element->role(), QAccessible::StatusBar);
  EXPECT_EQ(element->text(QAccessible::Name), "Earlier");
  EXPECT_TRUE(heard.namesOf(&stack).empty()) << "a toast up before is no news";

  center.show("Applied", ZelvoraWorkspaceToast::Kind::success, QString("applied"));
  center.show("Applied", ZelvoraWorkspaceToast::Kind::success, QString("applied"));
  center.show("Copied.", ZelvoraWorkspaceToast::Kind::info);
  EXPECT_EQ(heard.namesOf(&stack), (std::vector<QString>{"Applied", "Applied", "Copied."}));
  EXPECT_FALSE(element->state().invisible);

  center.removeAll();
  EXPECT_TRUE(element->state().invisible);
  EXPECT_EQ(element->text(QAccessible::Name), "");
}

TEST(ZelvoraWorkspaceToastStack, RowsFadeInAndTheirSlotsCloseOnExit) {
  ZelvoraWorkspaceToastCenter center;
  auto clock = std::make_shared<ManualFrameClock>();
  ZelvoraWorkspaceToastStack stack(center, nullptr, clock);
  stack.resize(1200, 400);
  stack.show();
  center.show("First", ZelvoraWorkspaceToast::Kind::info, QString("a"));
  center.show("Second", ZelvoraWorkspaceToast::Kind::info, QString("b"));
  EXPECT_TRUE(stack.cards().empty());  // entering from clear
  EXPECT_TRUE(clock->linkRunning());
  clock->now += 0.11;
  auto cards = stack.cards();
  ASSERT_EQ(cards.size(), 2u);
  EXPECT_GT(cards[0].opacity, 0);
  EXPECT_LT(cards[0].opacity, 1);
  EXPECT_GT(cards[0].rect.top(), 12);  // still rising
  clock->now += 0.12;
  clock->frame();
  EXPECT_FALSE(clock->linkRunning());
  cards = stack.cards();
  EXPECT_EQ(cards[0].opacity, 1);
  EXPECT_EQ(cards[0].rect.top(), 12);
  const double secondTop = cards[1].rect.top();
  EXPECT_EQ(secondTop, cards[0].rect.bottom() + 10);

  // The first toast exits: it fades and its slot closes, so the second slides up.
  auto items = *center.items;
  items[0].exiting = true;
  center.items = items;
  clock->now += 0.09;
  cards = stack.cards();
  ASSERT_EQ(cards.size(), 2u);
  EXPECT_LT(cards[0].opacity, 1);
  EXPECT_LT(cards[1].rect.top(), secondTop);
  EXPECT_GT(cards[1].rect.top(), 12);
  clock->now += 0.1;
  cards = stack.cards();
  ASSERT_EQ(cards.size(), 1u);
  EXPECT_EQ(cards[0].id, "b");
  EXPECT_EQ(cards[0].rect.top(), 12 + 10);  // its own gap stays while a toast precedes it

  // Under reduced motion a toast shown again is back at once.
  ZelvoraReducedMotion::setEnabled(true);
  items[0].exiting = false;
  center.items = items;
  ZelvoraReducedMotion::setEnabled(false);
  cards = stack.cards();
  ASSERT_EQ(cards.size(), 2u);
  EXPECT_EQ(cards[0].opacity, 1);
  EXPECT_EQ(cards[1].rect.top(), secondTop);
}

}  // namespace
}  // namespace zelvora_workspace_overlay_view_tests
