// The dynamics surface over the real dynamics controller (the chain engine scripted), with a
// stand-in for the workspace canvas that reports its paints: the catalogue's pages, keys and
// wheel, opening a card through the morph to the graph's paint hand-off, Back and Escape in each
// situation, and where the keyboard focus goes when the page closes.

#include <QApplication>
#include <QImage>
#include <QScreen>
#include <QLabel>
#include <QScrollArea>
#include <QTest>
#include <QWheelEvent>

#include <cmath>
#include <deque>
#include <map>
#include <set>

#include <gtest/gtest.h>

#include "CardTransitions/WorkspaceCardMorphScheduler.hpp"
#include "ChainWorkspace/ChainCanvasHost.hpp"
#include "Controls/WorkspaceBackButton.hpp"
#include "Controls/WorkspacePrimitiveButton.hpp"
#include "Dynamics/ChainDynamicsCatalogPreparation.hpp"
#include "Dynamics/NativeChainDynamicsCatalogCard.hpp"
#include "Dynamics/NativeDynamicsCatalogIllustration.hpp"
#include "Dynamics/NativeDynamicsGraphPreview.hpp"
#include "DynamicsViews/ChainDynamicsCatalogMath.hpp"
#include "Math/ZelvoraMathDisplay.hpp"
#include "Math/ZelvoraMathPreparedBatch.hpp"
#include "Shell/WorkspaceModalContainer.hpp"
#include "Dynamics/NativeChainDynamicsActionButtons.hpp"
#include "Dynamics/NativeChainDynamicsPanel.hpp"
#include "DynamicsViews/ChainDynamicsExplanationView.hpp"
#include "Dynamics/NativeChainDynamicsSurface.hpp"
#include "Dynamics/tests/ChainDynamicsControllerFixture.hpp"
#include "Environment/WorkspaceCanvasOpacity.hpp"
#include "Environment/WorkspaceEnvironment.hpp"
#include "Kit/ZelvoraReducedMotion.hpp"
#include "Workspace/ChainWorkspaceSource.hpp"
#include "support/AccessibleEventLog.hpp"
#include "support/ChainWorkspaceTestSupport.hpp"
#include "support/DifferingPixels.hpp"

namespace native_chain_dynamics_surface_tests {
namespace {

using zelvora::ChainDynamicsController;
using Phase = WorkspaceCardMorphController::Phase;

// Pauses that run only when the test says so.
struct ManualScheduler : WorkspaceCardMorphScheduler {
  std::deque<std::function<void()>> jobs;
  void after(double, QObject*, std::function<void()> job) override { jobs.push_back(std::move(job)); }
  void runAll() {
    while (!jobs.empty()) {
      auto job = std::move(jobs.front());
      jobs.pop_front();
      job();
    }
  }
};

// The workspace canvas's stand-in: after every paint it reports the opacity it painted at.
class PaintingCanvas : public QWidget {
 public:
  PaintingCanvas(NativeChainDynamicsGraphCanvas::Fields fields, QWidget* parent) : QWidget(parent), fields(std::move(fields)) {}
  NativeChainDynamicsGraphCanvas::Fields fields;
  int paints = 0;

 protected:
  void paintEvent(QPaintEvent*) override {
    ++paints;
    if (fields.onPaintApplied) fields.onPaintApplied(fields.presentation.opacity * WorkspaceCanvasOpacity::canvasOpacity(this));
  }
  bool event(QEvent* event) override {
    if (event->type() == WorkspaceEnvironment::Change::type()) update();
    return QWidget::event(event);
  }
};

class NativeChainDynamicsSurfaceTest : public zelvora::testing::ChainDynamicsControllerFixture {
 protected:
  void SetUp() override {
    ChainDynamicsControllerFixture::SetUp();
    graph = zelvora::testing::snapshotOf(zelvora::testing::cardText("hitting-time"));
    controller->updateGraph(graph, std::nullopt);
    zelvora::ChainWorkspaceSource source{zelvora::testing::fixedWidth};
    const ::ChainCanvasDisplayOptions decimals{"decimal", "show", 0.55, false};
    document = zelvora::ChainWorkspaceDocument::make(source.parseSnapshot(zelvora::testing::cardText("hitting-time"), decimals),
                                                     source.editOperations(), 0.55);
  }
  void TearDown() override {
    surface.reset();
    window.reset();
    ZelvoraReducedMotion::setEnabled(false);
    ChainDynamicsControllerFixture::TearDown();
  }

  // With `workspaceCanvas`, the graph is the workspace's own canvas, as in the application.
  NativeChainDynamicsSurface& make(QSize size = {1200, 800}, bool workspaceCanvas = false,
                                   std::shared_ptr<ZelvoraMathPreparedBatch> mathBatch = nullptr,
                                   NativeChainDynamicsSurface::HiddenPages hiddenPages = NativeChainDynamicsSurface::HiddenPages::builtAtOnce) {
    NativeChainDynamicsGraphCanvas canvas = NativeChainDynamicsGraphCanvas::host(nullptr);
    if (!workspaceCanvas) {
      canvas.make = [this](const NativeChainDynamicsGraphCanvas::Fields& fields, QWidget* parent) {
        auto* made = new PaintingCanvas(fields, parent);
        canvases.push_back(made);
        return made;
      };
      canvas.update = [](QWidget* view, const NativeChainDynamicsGraphCanvas::Fields& fields) {
        auto* painting = static_cast<PaintingCanvas*>(view);
        painting->fields = fields;
        painting->update();
      };
    }
    window = std::make_unique<QWidget>();
    window->resize(size);
    surface = std::make_unique<NativeChainDynamicsSurface>(
        controller, document, NativeChainCanvasStyle::light(),
        [](const ChainCanvasSnapshot& snapshot, QSizeF) { return snapshot.bounds; }, nullptr, std::move(mathBatch), [this] { ++closes; },
        [](const std::string&, const zelvora::ChainDynamicsInputs&) {}, canvas, window.get(), clock, scheduler, hiddenPages);
    surface->setGeometry(QRect(QPoint(), size));
    window->show();
    window->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(window.get()));
    settle();
    return *surface;
  }

  // The controller of the application's catalogue, with its card previews.
  void useApplicationCatalogue() {
    const auto prepared = zelvora::ChainDynamicsCatalogPreparation::prepare();
    controller->shutdown();
    controller = ChainDynamicsController::make(
        domain, [this](zelvora::EngineJSON request) { return dispatch(std::move(request)); }, [](const std::string&) {},
        prepared.cards, prepared.previews, clock);
    controller->updateGraph(graph, std::nullopt);
  }

  // Presses a key in the window, as the user would.
  void press(Qt::Key key) {
    QTest::keyClick(window->windowHandle(), key);
    settle();
  }

  std::shared_ptr<ManualScheduler> scheduler = std::make_shared<ManualScheduler>();
  std::shared_ptr<zelvora::ChainWorkspaceDocument> document;
  std::unique_ptr<QWidget> window;
  std::unique_ptr<NativeChainDynamicsSurface> surface;
  std::vector<QPointer<PaintingCanvas>> canvases;
  int closes = 0;
};

TEST_F(NativeChainDynamicsSurfaceTest, CatalogueShowsEachLiveSectionAsAPageOfCards) {
  make();
  const auto sections = controller->sections();
  ASSERT_FALSE(sections.empty());
  EXPECT_EQ(surface->pages().size(), sections.size());
  EXPECT_EQ(surface->railRows().size(), sections.size());
  const auto& geometry = surface->catalogGeometry();
  EXPECT_TRUE(geometry.wide);
  for (const auto& card : controller->catalog().value()) {
    NativeChainDynamicsCatalogCard* view = surface->card(card.cardKey);
    if (!card.sectionIsLive) continue;
    ASSERT_NE(view, nullptr) << card.cardKey;
    EXPECT_NEAR(view->width(), geometry.cardSize.width(), 1);
    EXPECT_NEAR(view->height(), geometry.cardSize.height(), 1);
    const QString name = QString::fromStdString(card.name);
    EXPECT_EQ(view->accessibleName(), view->live() ? "Open " + name : name + ", coming soon");
    EXPECT_EQ(view->badge() != nullptr, !view->live());
    EXPECT_EQ(view->isEnabledTo(view->parentWidget()), view->live());
  }
  // Only the current page takes input and stands at the top; the rail names the sections in capitals.
  std::size_t current = 0;
  while (sections[current].first != controller->sectionKey().value()) ++current;
  for (std::size_t i = 0; i < surface->pages().size(); ++i) {
    EXPECT_EQ(surface->pages()[i]->isEnabled(), i == current);
    EXPECT_NEAR(surface->pages()[i]->y(), geometry.stride * (static_cast<double>(i) - static_cast<double>(current)), 1);
  }
  EXPECT_EQ(surface->railRows()[0]->findChild<QLabel*>()->text(), QString::fromStdString(sections[0].second).toUpper());
}

TEST_F(NativeChainDynamicsSurfaceTest, EveryCatalogueFormulaIsTakenFromTheBatchPreparedAhead) {
  // The batch the workspace prepares from the previews before the calculator first opens.
  useApplicationCatalogue();
  std::vector<zelvora::ChainDynamicsPreview> previews;
  for (const auto& [key, preview] : *controller->previewCards()) previews.push_back(preview);
  const auto batch = ZelvoraMathPreparedBatch::build(ChainDynamicsCatalogMath::formulaRequests(previews, "light"));
  make({1200, 800}, false, batch);
  int equations = 0, formulas = 0;
  for (const auto& shown : controller->catalog().value()) {
    NativeChainDynamicsCatalogCard* card = surface->card(shown.cardKey);
    if (card == nullptr) continue;
    for (QWidget* child : card->findChildren<QWidget*>()) {
      auto* formula = dynamic_cast<ZelvoraMathDisplay*>(child);
      if (formula == nullptr) continue;
      ASSERT_NE(formula->current(), nullptr);
      ++formulas;
      equations += formula == card->formula();
      // The very formula prepared ahead: none is typeset again as the catalogue is built.
      EXPECT_EQ(formula->current().get(), batch->entry(formula->current()->request()).get())
          << formula->configuration().latex << " at " << formula->configuration().fontSize;
    }
  }
  EXPECT_GT(equations, 3);
  EXPECT_GT(formulas, equations);
}

// A host that fades the calculator in has the sections not shown built after its opening. Those
// pages, built when asked or when the catalogue turns to them, are drawn and placed as the pages of
// a surface built whole.
TEST_F(NativeChainDynamicsSurfaceTest, PagesBuiltAfterTheSurfaceShowAsPagesBuiltWithIt) {
  useApplicationCatalogue();
  std::vector<zelvora::ChainDynamicsPreview> previews;
  for (const auto& [key, preview] : *controller->previewCards()) previews.push_back(preview);
  const auto batch = ZelvoraMathPreparedBatch::build(ChainDynamicsCatalogMath::formulaRequests(previews, "light"));
  const auto sections = controller->sections();
  ASSERT_GE(sections.size(), 3u);
  const std::string first = controller->sectionKey().value();
  const double start = clock->now;
  using HiddenPages = NativeChainDynamicsSurface::HiddenPages;
  // The sections whose cards are built.
  const auto built = [&] {
    std::set<std::string> keys;
    for (const auto& card : controller->catalog().value())
      if (surface->card(card.cardKey) != nullptr) keys.insert(card.sectionKey);
    return keys;
  };
  std::set<std::string> every;
  for (const auto& [key, label] : sections) every.insert(key);
  const auto remake = [&](HiddenPages hiddenPages) {
    surface.reset();
    window.reset();
    controller->selectSection(first);
    clock->now = start;
    make({1200, 800}, false, batch, hiddenPages);
  };
  // The surface at `seconds` from its start, the same moments for both builds, long after a slide
  // began at the moment before.
  const auto drawn = [&](double seconds) {
    clock->now = start + seconds;
    clock->frame();
    settle();
    return surface->grab().toImage();
  };

  struct Case {
    const char* name;
    std::function<void()> reach;
  };
  const std::vector<Case> cases{
      {"asked for, then paged to with Down",
       [&] {
         surface->buildHiddenPages();
         EXPECT_TRUE(zelvora::testing::spinUntil([&] {
           clock->frame();
           return built() == every;
         }));
         press(Qt::Key_Down);
       }},
      {"paged to with Down", [&] { press(Qt::Key_Down); }},
      {"its rail row clicked",
       [&] {
         WorkspacePrimitiveButton* row = surface->railRows().back();
         QTest::mouseClick(window->windowHandle(), Qt::LeftButton, Qt::NoModifier, row->mapTo(window.get(), row->rect().center()));
         settle();
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    remake(HiddenPages::builtWhenAsked);
    EXPECT_EQ(built(), (std::set<std::string>{first}));
    const QImage firstPage = drawn(1);
    c.reach();
    EXPECT_EQ(built(), every);
    EXPECT_NE(controller->sectionKey().value(), first);
    const QImage later = drawn(5);

    remake(HiddenPages::builtAtOnce);
    EXPECT_EQ(built(), every);
    EXPECT_EQ(differingPixels(drawn(1), firstPage), 0);
    c.reach();
    EXPECT_EQ(differingPixels(drawn(5), later), 0);
  }
}

TEST_F(NativeChainDynamicsSurfaceTest, RailNamesAreShownWholeWhereverTheirRowIsShifted) {
  make();
  ASSERT_FALSE(surface->railRows().empty());
  const auto namesFit = [&] {
    for (WorkspacePrimitiveButton* row : surface->railRows()) {
      const QLabel* name = row->findChild<QLabel*>();
      // The name and the room left for the current row's shift.
      EXPECT_GE(name->width(), name->sizeHint().width()) << name->text().toStdString();
      EXPECT_LE(name->geometry().right(), row->width() - 1) << name->text().toStdString();
    }
  };
  namesFit();
  controller->selectAdjacentSection(1);
  clock->now += 1;
  settle();
  surface->refresh();
  namesFit();
}

TEST_F(NativeChainDynamicsSurfaceTest, ArrowsAndWheelTurnSectionPagesWhichSlideThere) {
  make();
  const auto sections = controller->sections();
  ASSERT_GE(sections.size(), 2u);
  ZelvoraReducedMotion::setEnabled(true);
  controller->selectSection(sections[0].first);
  settle();
  ZelvoraReducedMotion::setEnabled(false);
  press(Qt::Key_Up);  // on the first section: consumed, nothing moves
  EXPECT_EQ(controller->sectionKey().value(), sections[0].first);
  press(Qt::Key_Down);
  EXPECT_EQ(controller->sectionKey().value(), sections[1].first);
  // The pages spring toward the new section.
  EXPECT_LT(surface->shownPosition(), 0.01);
  clock->now += 0.1;
  clock->frame();
  const double midway = surface->shownPosition();
  EXPECT_GT(midway, 0.5);
  EXPECT_LT(midway, 1);
  EXPECT_NEAR(surface->pages()[1]->y(), surface->catalogGeometry().stride * (1 - midway), 1);
  clock->now += 1;
  clock->frame();
  EXPECT_EQ(surface->shownPosition(), 1);
  EXPECT_EQ(surface->pages()[1]->y(), 0);

  // Under reduced motion the page changes at once.
  ZelvoraReducedMotion::setEnabled(true);
  press(Qt::Key_Up);
  EXPECT_EQ(controller->sectionKey().value(), sections[0].first);
  EXPECT_EQ(surface->shownPosition(), 0);

  // A wheel's page step moves on too.
  const QPointF centre(600, 400);
  QWheelEvent wheel(centre, window->mapToGlobal(centre), QPoint(0, -400), QPoint(0, -480), Qt::NoButton, Qt::NoModifier,
                    Qt::NoScrollPhase, false);
  QApplication::sendEvent(window->windowHandle(), &wheel);
  settle();
  EXPECT_EQ(controller->sectionKey().value(), sections[1].first);
}

TEST_F(NativeChainDynamicsSurfaceTest, OpeningFliesToThePageAndHandsOverOnTheGraphsFullPaint) {
  make();
  surface->openCard("hitting-time");
  settle();
  EXPECT_EQ(controller->selectedCardKey().value(), std::optional<std::string>("hitting-time"));
  ASSERT_NE(surface->calculatorPage(), nullptr);
  // The destination is measured once the page's anchors are laid out, and the flight begins with it.
  for (int turn = 0; turn < 10 && scheduler->jobs.empty(); ++turn) settle();
  ASSERT_FALSE(scheduler->jobs.empty()) << static_cast<int>(surface->morph().phase().value());
  EXPECT_EQ(surface->morph().phase().value(), Phase::opening);
  // The flight ends, then the panel's content shows: the graph still fades in, and its paints hand
  // nothing over.
  auto flight = std::move(scheduler->jobs.front());
  scheduler->jobs.pop_front();
  flight();
  settle();
  EXPECT_EQ(surface->morph().phase().value(), Phase::revealing);
  EXPECT_FALSE(surface->morph().waitingForGraphPaint().value());
  surface->graphCanvas()->repaint();
  settle();
  EXPECT_EQ(surface->morph().phase().value(), Phase::revealing);
  // The reveal ends: the graph paints at full opacity, and the hand-off ends the morph a turn later.
  const int paints = canvases.back()->paints;
  scheduler->runAll();
  settle();
  EXPECT_GT(canvases.back()->paints, paints);
  EXPECT_EQ(surface->morph().phase().value(), Phase::selected);
  // Once the panel's growth has run its time it stands in its place.
  clock->now += 1;
  surface->refresh();
  // The page's geometry: graph and panel side by side in the wide layout, centred on one line, the
  // panel as tall as its content needs and at least as tall as the graph.
  const QRect graph = surface->graphCanvas()->parentWidget()->geometry();
  const QRect panel = surface->panel()->geometry();
  EXPECT_EQ(graph, QRect(24, 120, 544, 560));
  EXPECT_EQ(panel.left(), 632);
  EXPECT_EQ(panel.width(), 544);
  EXPECT_EQ(panel.height(), std::max(560, surface->panel()->contentHeight()));
  EXPECT_NEAR(panel.center().y(), graph.center().y(), 1);
}

TEST_F(NativeChainDynamicsSurfaceTest, TheOpenedCardsGraphIsFittedToItsSlot) {
  // The workspace canvas keeps the scale of its first fit through later resizes: fitted before the
  // page was laid out, the graph came out a few points tall in the slot's corner.
  make({1200, 800}, true);
  surface->openCard("hitting-time");
  for (int turn = 0; turn < 10 && scheduler->jobs.empty(); ++turn) settle();
  scheduler->runAll();
  settle();
  auto* host = dynamic_cast<ChainCanvasHost*>(surface->graphCanvas());
  ASSERT_NE(host, nullptr);
  const QRect slot = host->parentWidget()->geometry();
  EXPECT_EQ(slot, QRect(24, 120, 544, 560));
  EXPECT_EQ(host->size(), slot.size());
  const auto& viewport = host->view().viewport();
  ASSERT_TRUE(viewport.has_value());
  const CanvasViewport fitted(document->canvasSnapshot().bounds, CanvasSize{544, 560});
  EXPECT_NEAR(viewport->scale(), fitted.scale(), 1e-9);
}

TEST_F(NativeChainDynamicsSurfaceTest, EveryCardsPanelShowsItsValuesAndExplanationWhole) {
  // In the default window the panel's blocks need more than the graph's height on some cards: the
  // values were cut to their top half and the explanations at the panel's bottom.
  ZelvoraReducedMotion::setEnabled(true);
  make();
  for (const auto& card : controller->catalog().value()) {
    if (card.status != "live" || !card.sectionIsLive) continue;
    SCOPED_TRACE(card.cardKey);
    surface->openCard(card.cardKey);
    settle();
    NativeChainDynamicsPanel* panel = surface->panel();
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(surface->rect().contains(panel->geometry()));
    const auto inside = [](QWidget* view, QWidget* frame) {
      return frame->rect().contains(QRect(view->mapTo(frame, QPoint()), view->size()));
    };
    // The values stand whole in the part of their scroll area that shows.
    QWidget* shown = panel->results()->parentWidget()->parentWidget();
    for (QWidget* child : panel->results()->findChildren<QWidget*>()) {
      if (auto* formula = dynamic_cast<ZelvoraMathDisplay*>(child); formula != nullptr && formula->isVisible()) {
        EXPECT_TRUE(inside(formula, shown)) << formula->configuration().latex;
      }
    }
    for (QWidget* block : std::initializer_list<QWidget*>{panel->actions(), panel->commute(), panel->explanation()}) {
      if (block != nullptr) {
        EXPECT_TRUE(inside(block, panel));
      }
    }
    // The explanation's lines all lie within its own height.
    if (ChainDynamicsExplanationView* explanation = panel->explanation()) {
      double bottom = 0;
      for (const auto& piece : explanation->pieces())
        bottom = std::max(bottom, piece.formula != nullptr ? piece.frame.bottom() : piece.baselineY + QFontMetricsF(piece.font).descent());
      EXPECT_LE(bottom, explanation->height() + 0.5) << explanation->width() << " wide";
    }
    surface->back();
    settle();
  }
}

TEST_F(NativeChainDynamicsSurfaceTest, AGraphWithoutRoomFailsTheOpeningAndReportsIt) {
  make({1200, 90});
  surface->openCard("hitting-time");
  for (int turn = 0; turn < 10 && controller->selectedCardKey().value(); ++turn) settle();
  EXPECT_FALSE(controller->selectedCardKey().value().has_value());
  EXPECT_TRUE(document->hasError().value());
  EXPECT_EQ(surface->morph().phase().value(), Phase::menu);
}

TEST_F(NativeChainDynamicsSurfaceTest, EscapeEndsPickingThenReturnsThenCloses) {
  ZelvoraReducedMotion::setEnabled(true);
  make();
  surface->openCard("hitting-time");
  settle();
  ASSERT_EQ(surface->morph().phase().value(), Phase::selected);
  controller->beginSelection(ChainDynamicsController::Selection::target);
  settle();
  surface->escape();
  settle();
  EXPECT_FALSE(controller->activeSelection().value().has_value());
  EXPECT_TRUE(controller->selectedCardKey().value().has_value());
  surface->escape();
  settle();
  EXPECT_FALSE(controller->selectedCardKey().value().has_value());
  EXPECT_EQ(surface->calculatorPage(), nullptr);
  EXPECT_EQ(closes, 0);
  // The Escape key itself, reaching the surface.
  press(Qt::Key_Escape);
  EXPECT_EQ(closes, 1);
}

TEST_F(NativeChainDynamicsSurfaceTest, BackDuringTheReturnFlightClosesAndBackDuringAnOpeningWaits) {
  make();
  surface->openCard("hitting-time");
  for (int turn = 0; turn < 10 && scheduler->jobs.empty(); ++turn) settle();
  surface->back();  // mid-opening: nothing
  EXPECT_NE(surface->morph().phase().value(), Phase::menu);
  EXPECT_EQ(closes, 0);
  scheduler->runAll();
  settle();
  surface->graphCanvas()->repaint();
  settle();
  ASSERT_EQ(surface->morph().phase().value(), Phase::selected);

  surface->back();
  EXPECT_EQ(surface->morph().phase().value(), Phase::preparingReturn);
  surface->back();
  EXPECT_EQ(closes, 1);
  EXPECT_EQ(surface->morph().phase().value(), Phase::menu);
}

TEST_F(NativeChainDynamicsSurfaceTest, FocusReturnsToTheOpenerWithTheRingOnlyAfterAKeyboardOpening) {
  ZelvoraReducedMotion::setEnabled(true);
  make();
  NativeChainDynamicsCatalogCard* card = surface->card("hitting-time");
  ASSERT_NE(card, nullptr);

  // By keyboard: Tab shows the ring, the focused card opens with Space, Back returns.
  press(Qt::Key_Tab);
  EXPECT_TRUE(surface->catalogFocusIsVisible());
  card->setFocus(Qt::TabFocusReason);
  press(Qt::Key_Space);
  ASSERT_EQ(controller->selectedCardKey().value(), std::optional<std::string>("hitting-time"));
  EXPECT_EQ(surface->catalogOpener(), (NativeChainDynamicsSurface::Opener{"hitting-time", true}));
  surface->panel()->backButton()->click();
  settle();
  EXPECT_TRUE(surface->card("hitting-time")->hasFocus());
  EXPECT_TRUE(surface->catalogFocusIsVisible());

  // By mouse: focus comes back, the ring does not.
  card = surface->card("hitting-time");
  QTest::mouseClick(window->windowHandle(), Qt::LeftButton, Qt::NoModifier, card->mapTo(window.get(), card->rect().center()));
  settle();
  ASSERT_EQ(controller->selectedCardKey().value(), std::optional<std::string>("hitting-time"));
  EXPECT_EQ(surface->catalogOpener(), (NativeChainDynamicsSurface::Opener{"hitting-time", false}));
  surface->back();
  settle();
  EXPECT_TRUE(surface->card("hitting-time")->hasFocus());
  EXPECT_FALSE(surface->catalogFocusIsVisible());
}

// A page opened from the keyboard takes the keyboard from its card, and behind it the catalogue,
// out of sight, is out of Tab's reach, in the modal's walk and in Qt's alike; back on the
// catalogue its cards are reached again.
TEST_F(NativeChainDynamicsSurfaceTest, APageOpenedFromTheKeyboardTakesItAndTabReachesNothingBehindIt) {
  ZelvoraReducedMotion::setEnabled(true);
  make();
  const auto inCatalogue = [&](const QWidget* widget) { return widget != nullptr && surface->catalogue()->isAncestorOf(widget); };
  // Clicked on its background, the calculator itself has the keyboard, and a name for a listener.
  EXPECT_EQ(surface->accessibleName(), "Dynamics calculator");
  surface->card("hitting-time")->setFocus(Qt::TabFocusReason);
  press(Qt::Key_Space);
  ASSERT_EQ(controller->selectedCardKey().value(), std::optional<std::string>("hitting-time"));
  EXPECT_EQ(QApplication::focusWidget(), surface->panel()->backButton()) << "the keyboard stayed on the card out of sight";
  const std::vector<QWidget*> stops = WorkspaceModalContainer::tabStops(surface.get());
  EXPECT_TRUE(std::none_of(stops.begin(), stops.end(), inCatalogue)) << "the modal's Tab walks the catalogue";
  for (int tab = 0; tab < 12; ++tab) {
    press(Qt::Key_Tab);
    EXPECT_FALSE(inCatalogue(QApplication::focusWidget())) << "Tab " << tab + 1 << " reached a card behind the page";
  }
  surface->back();
  settle();
  EXPECT_TRUE(surface->card("hitting-time")->hasFocus());
  const std::vector<QWidget*> again = WorkspaceModalContainer::tabStops(surface.get());
  EXPECT_TRUE(std::any_of(again.begin(), again.end(), inCatalogue));
}

// A page that holds the keyboard hands it on before it is disabled: a section turned from a card
// goes on to the new section's first card, a card's page flying back to the catalogue leaves it
// with the calculator until its opener takes it. Left to Qt, the keyboard went nowhere, and a
// listener heard the control just left named as the one focused.
TEST_F(NativeChainDynamicsSurfaceTest, APageDisabledWithTheKeyboardInItHandsTheKeyboardOnFirst) {
  ZelvoraReducedMotion::setEnabled(true);
  make();
  const auto sections = controller->sections();
  ASSERT_GE(sections.size(), 2u);
  // The cards and pages are looked up afresh each time: the catalogue may be built again.
  const auto pageOf = [&](const QWidget* widget) {
    const std::vector<QWidget*> pages = surface->pages();
    for (std::size_t page = 0; page < pages.size(); ++page)
      if (pages[page]->isAncestorOf(widget)) return int(page);
    return -1;
  };
  const int from = pageOf(surface->card("hitting-time"));
  ASSERT_GE(from, 0);
  const int to = from + 1 < int(sections.size()) ? from + 1 : from - 1;
  const auto focusOpener = [&] {
    controller->selectSection(sections[std::size_t(from)].first);
    settle();
    surface->card("hitting-time")->setFocus(Qt::TabFocusReason);
    settle();
    return surface->card("hitting-time")->accessibleName();
  };
  {
    const QString left = focusOpener();
    zelvora::testing::AccessibleEventLog heard;
    press(to > from ? Qt::Key_Down : Qt::Key_Up);
    ASSERT_EQ(controller->sectionKey().value(), sections[std::size_t(to)].first);
    QWidget* focused = QApplication::focusWidget();
    ASSERT_NE(focused, nullptr) << "the keyboard went nowhere";
    const std::vector<QWidget*> stops = WorkspaceModalContainer::tabStops(surface->pages()[std::size_t(to)]);
    EXPECT_EQ(focused, stops.empty() ? static_cast<QWidget*>(surface.get()) : stops.front());
    const std::vector<QString> named = heard.focused();
    EXPECT_EQ(std::count(named.begin(), named.end(), left), 0) << "a listener heard the card left as focused";
  }
  {
    focusOpener();
    press(Qt::Key_Space);
    ASSERT_EQ(controller->selectedCardKey().value(), std::optional<std::string>("hitting-time"));
    const QString back = surface->panel()->backButton()->accessibleName();
    ASSERT_EQ(QApplication::focusWidget(), surface->panel()->backButton());
    // The flight back, in motion: the page is disabled while it flies.
    ZelvoraReducedMotion::setEnabled(false);
    zelvora::testing::AccessibleEventLog heard;
    press(Qt::Key_Escape);
    for (int turn = 0; turn < 200 && (surface->morph().isTransitioning() || controller->selectedCardKey().value()); ++turn) {
      scheduler->runAll();
      clock->now += 0.05;
      clock->frame();
      settle();
    }
    ASSERT_FALSE(controller->selectedCardKey().value().has_value());
    EXPECT_TRUE(surface->card("hitting-time")->hasFocus());
    const std::vector<QString> named = heard.focused();
    EXPECT_EQ(std::count(named.begin(), named.end(), back), 0) << "a listener heard Back named as focused as it went";
  }
}

// A card opened by a click keeps the keyboard through its flight; as it lands the catalogue behind
// the page is disabled, and the keyboard goes to the calculator rather than nowhere: left to Qt, a
// listener heard the card named as focused a second time, then nothing had the focus.
TEST_F(NativeChainDynamicsSurfaceTest, ACardOpenedByAClickIsHeardFocusedOnceThroughItsFlight) {
  ZelvoraReducedMotion::setEnabled(false);
  make();
  NativeChainDynamicsCatalogCard* card = surface->card("hitting-time");
  ASSERT_NE(card, nullptr);
  const QString name = card->accessibleName();
  zelvora::testing::AccessibleEventLog heard;
  QTest::mouseClick(window->windowHandle(), Qt::LeftButton, Qt::NoModifier, card->mapTo(window.get(), card->rect().center()));
  settle();
  ASSERT_EQ(controller->selectedCardKey().value(), std::optional<std::string>("hitting-time"));
  for (int turn = 0; turn < 200 && (surface->morph().isTransitioning() || surface->catalogue()->isEnabled()); ++turn) {
    scheduler->runAll();
    clock->now += 0.05;
    clock->frame();
    settle();
  }
  ASSERT_FALSE(surface->catalogue()->isEnabled()) << "the page never came to rest";
  const std::vector<QString> named = heard.focused();
  EXPECT_LE(std::count(named.begin(), named.end(), name), 1) << "a listener heard the card focused again as it landed";
  QWidget* focused = QApplication::focusWidget();
  ASSERT_NE(focused, nullptr) << "the keyboard went nowhere";
  EXPECT_FALSE(surface->catalogue()->isAncestorOf(focused));
  EXPECT_FALSE(QAccessible::queryAccessibleInterface(focused)->text(QAccessible::Name).isEmpty());
}

TEST_F(NativeChainDynamicsSurfaceTest, ASurfaceGoneOrRebuiltUnderThePointerTouchesNoCardItDeleted) {
  make();
  NativeChainDynamicsCatalogCard* card = surface->card("hitting-time");
  ASSERT_NE(card, nullptr);
  // The pointer rests on a card: as the cards go, the window tells the ones left that the pointer
  // entered or left them, and their hover callbacks must not reach the cards already deleted.
  QTest::mouseMove(window->windowHandle(), card->mapTo(window.get(), card->rect().center()));
  settle();
  controller->updateGraph(zelvora::testing::snapshotOf(zelvora::testing::cardText("hitting-time")), std::nullopt);
  settle();
  ASSERT_NE(surface->card("hitting-time"), nullptr);
  card = surface->card("hitting-time");
  QTest::mouseMove(window->windowHandle(), card->mapTo(window.get(), card->rect().center()));
  settle();
  surface.reset();
  QCoreApplication::processEvents();
}

TEST_F(NativeChainDynamicsSurfaceTest, ShownWithACardSelectedItOpensOnItsPageAndComesBackThere) {
  controller->setSelectedCard(std::string("hitting-time"));
  make();
  EXPECT_EQ(surface->morph().phase().value(), Phase::selected);
  ASSERT_NE(surface->calculatorPage(), nullptr);
  EXPECT_TRUE(surface->panel()->isVisible());
  // Hidden: the morph and the calculations reset, the selected card stays.
  controller->beginSelection(ChainDynamicsController::Selection::target);
  surface->hide();
  settle();
  EXPECT_EQ(surface->morph().phase().value(), Phase::menu);
  EXPECT_FALSE(controller->activeSelection().value().has_value());
  EXPECT_EQ(controller->selectedCardKey().value(), std::optional<std::string>("hitting-time"));
  surface->show();
  settle();
  EXPECT_EQ(surface->morph().phase().value(), Phase::selected);
}

TEST_F(NativeChainDynamicsSurfaceTest, NarrowWindowsStackTheGraphAboveThePanelInAScrollingColumn) {
  ZelvoraReducedMotion::setEnabled(true);
  make({1199, 800});
  EXPECT_FALSE(surface->catalogGeometry().wide);
  EXPECT_EQ(surface->catalogGeometry().cardSize.height(), 240);
  surface->openCard("n-step");
  settle();
  ASSERT_NE(surface->calculatorPage(), nullptr);
  const auto* page = surface->calculatorPage()->findChild<QScrollArea*>();
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->accessibleName().toStdString(), controller->selectedCard()->name) << "a click gives the page the keyboard";
  const QRect graph = surface->graphCanvas()->parentWidget()->geometry();
  const QRect panel = surface->panel()->geometry();
  EXPECT_EQ(graph.width(), 560);
  EXPECT_EQ(panel.width(), 560);
  EXPECT_EQ(graph.height(), static_cast<int>(0.38 * 800));
  EXPECT_EQ(panel.top() - graph.bottom() - 1, 48);
  EXPECT_EQ(graph.left(), panel.left());
  // Beside the column the screen shows what lies behind the calculator, not a page of its own.
  auto* behind = new QWidget(window.get());
  QPalette colour = behind->palette();
  colour.setColor(QPalette::Window, QColor(40, 60, 80));
  behind->setPalette(colour);
  behind->setAutoFillBackground(true);
  behind->setGeometry(window->rect());
  behind->lower();
  behind->show();
  settle();
  QTest::qWait(50);
  const QImage screen = window->screen()->grabWindow(window->winId()).toImage();
  const QPoint beside = QPoint(graph.left() / 2, graph.center().y()) * screen.devicePixelRatio();
  EXPECT_EQ(QColor(screen.pixel(beside)), QColor(40, 60, 80));
}

TEST_F(NativeChainDynamicsSurfaceTest, ACatalogueResizedAcrossTheWideWidthKeepsItsCardsWhereAFreshOnePlacesThem) {
  useApplicationCatalogue();
  // Where a surface made at each size places every card, and whether it is wide there.
  using Placement = std::map<std::string, QRect>;
  const auto placement = [&] {
    Placement placed;
    for (const auto& card : controller->catalog().value())
      if (NativeChainDynamicsCatalogCard* view = surface->card(card.cardKey))
        placed[card.cardKey] = QRect(view->mapTo(surface.get(), QPoint()), view->size());
    return placed;
  };
  const std::vector<QSize> sizes{{1199, 800}, {1400, 900}, {900, 700}, {1200, 800}};
  std::vector<std::pair<bool, Placement>> fresh;
  const auto remake = [&](QSize size) {
    surface.reset();
    window.reset();
    make(size);
  };
  for (const QSize size : sizes) {
    remake(size);
    fresh.emplace_back(surface->catalogGeometry().wide, placement());
  }

  remake(sizes.front());
  std::map<std::string, NativeChainDynamicsCatalogCard*> cards;
  for (const auto& card : controller->catalog().value()) cards[card.cardKey] = surface->card(card.cardKey);
  for (std::size_t i = 0; i < sizes.size(); ++i) {
    SCOPED_TRACE(i);
    window->resize(sizes[i]);
    surface->setGeometry(QRect(QPoint(), sizes[i]));
    settle();
    EXPECT_EQ(surface->catalogGeometry().wide, fresh[i].first);
    EXPECT_EQ(placement(), fresh[i].second);
    // The same cards, only placed anew.
    for (const auto& [key, view] : cards) EXPECT_EQ(surface->card(key), view) << key;
  }
}

TEST_F(NativeChainDynamicsSurfaceTest, PreviewsSettleAndFlyTheirStatesIntoTheGraph) {
  useApplicationCatalogue();
  make();
  // Previews register on every configuration; nothing reconfigures them on the notifications that
  // follow, so the event loop comes to rest.
  for (int turn = 0; turn < 5; ++turn) settle();
  EXPECT_FALSE(surface->morph().registry().geometryNotificationScheduled());
  const auto source = surface->morph().registry().source("hitting-time");
  ASSERT_TRUE(source.has_value());
  std::size_t states = 0;
  for (const auto& variant : controller->previewCards()->at("hitting-time").variants) states += variant.snapshot.nodes.size();
  EXPECT_EQ(source->nodes.size(), states);

  surface->openCard("hitting-time");
  for (int turn = 0; turn < 10 && scheduler->jobs.empty(); ++turn) settle();
  ASSERT_FALSE(scheduler->jobs.empty());
  EXPECT_EQ(surface->morph().mapping().has_value(), true);
  scheduler->runAll();
  settle();
  EXPECT_EQ(surface->morph().phase().value(), Phase::selected);
  for (int turn = 0; turn < 5; ++turn) settle();
  EXPECT_FALSE(surface->morph().registry().geometryNotificationScheduled());
}

TEST(NativeChainDynamicsCatalogCardTest, PreviewsLayOutForTheCardAndTheFormulaNamesItsQuestion) {
  const auto catalog = zelvora::ChainDynamicsCatalogPreparation::prepare();
  const zelvora::ChainDynamicsCard* hitting = nullptr;
  for (const auto& card : catalog.cards)
    if (card.cardKey == "hitting-time") hitting = &card;
  ASSERT_NE(hitting, nullptr);
  const zelvora::ChainDynamicsPreview& preview = catalog.previews.at("hitting-time");
  int opened = 0;
  NativeChainDynamicsCatalogCard card(*hitting, preview, NativeChainCanvasStyle::light(), true, [&] { ++opened; }, [](bool) {});
  card.resize(300, 176);
  card.setCardSize({300, 176});
  card.show();
  QCoreApplication::processEvents();
  ASSERT_NE(card.illustration(), nullptr);
  ASSERT_FALSE(card.illustration()->graphs().empty());
  for (QWidget* graph : card.illustration()->graphs()) {
    auto* shown = dynamic_cast<NativeDynamicsGraphPreview*>(graph);
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->configuration().cardSize, QSizeF(300, 176));
  }
  // A new card size reaches the previews at once.
  card.setCardSize({320, 188});
  EXPECT_EQ(dynamic_cast<NativeDynamicsGraphPreview*>(card.illustration()->graphs()[0])->configuration().cardSize, QSizeF(320, 188));
  // Hovering reaches them too.
  card.setHovered(true, false);
  EXPECT_TRUE(dynamic_cast<NativeDynamicsGraphPreview*>(card.illustration()->graphs()[0])->configuration().hovered);
  ASSERT_TRUE(preview.equation.has_value());
  ASSERT_NE(card.formula(), nullptr);
  EXPECT_EQ(card.formula()->accessibleName().toStdString(), preview.question ? preview.question->label : *preview.equation);
  // The formula lies on the card's own colour: its clear label leaves no hole down to the window.
  QWidget backdrop;
  backdrop.setAutoFillBackground(true);
  QPalette grey = backdrop.palette();
  grey.setColor(QPalette::Window, QColor(90, 90, 90));
  backdrop.setPalette(grey);
  backdrop.resize(340, 220);
  card.setParent(&backdrop);
  card.move(20, 20);
  backdrop.show();
  QCoreApplication::processEvents();
  const QImage picture = backdrop.grab().toImage();
  const QPoint corner = card.formula()->mapTo(&backdrop, QPoint(1, 1)) * picture.devicePixelRatio();
  EXPECT_EQ(picture.pixelColor(corner), QColor(Qt::white));
  card.setParent(nullptr);
  card.click();
  EXPECT_EQ(opened, 1);
}


// Cards are placed by the page they lie on, as the catalogue places them: a top-level card would be
// held by its own layout's minimum size.
TEST(NativeChainDynamicsCatalogCardTest, ANameIsFittedToItsCardsWidthWhetherShownAtItOrResizedToIt) {
  const auto catalog = zelvora::ChainDynamicsCatalogPreparation::prepare();
  QWidget page;
  page.resize(600, 200);
  page.show();
  for (const auto& entry : catalog.cards) {
    for (const int width : {300, 160, 90}) {
      SCOPED_TRACE(entry.cardKey + " at " + std::to_string(width));
      const auto make = [&](int first) {
        auto* card = new NativeChainDynamicsCatalogCard(entry, std::nullopt, NativeChainCanvasStyle::light(), true, [] {}, [](bool) {});
        card->setParent(&page);
        card->setGeometry(0, 0, first, 176);
        card->show();
        QCoreApplication::processEvents();
        return std::unique_ptr<NativeChainDynamicsCatalogCard>(card);
      };
      const auto atOnce = make(width);
      const auto later = make(500);
      later->setGeometry(0, 0, width, 176);
      QCoreApplication::processEvents();
      EXPECT_EQ(atOnce->nameLabel()->font(), later->nameLabel()->font());
      EXPECT_EQ(atOnce->nameLabel()->text(), later->nameLabel()->text());
    }
  }
}

// A name shrinks before it is cut short: whenever it fits at the smallest size the card allows (six
// tenths of its own), the label shows it whole; only a longer one ends in an ellipsis. Either way the
// label's text fits the label, and the sizes shrunk to are whole quarter points or the smallest, so
// the cards share a few fonts.
TEST(NativeChainDynamicsCatalogCardTest, ANameThatFitsWhenShrunkIsShownWholeAtNarrowWidths) {
  const auto catalog = zelvora::ChainDynamicsCatalogPreparation::prepare();
  QWidget page;
  page.resize(600, 200);
  page.show();
  const auto cardAt = [&](const zelvora::ChainDynamicsCard& entry, int width) {
    auto card = std::make_unique<NativeChainDynamicsCatalogCard>(entry, std::nullopt, NativeChainCanvasStyle::light(), true, [] {},
                                                                 [](bool) {});
    card->setParent(&page);
    card->setGeometry(0, 0, width, 176);
    card->show();
    QCoreApplication::processEvents();
    return card;
  };
  for (const auto& entry : catalog.cards) {
    const QString name = QString::fromStdString(entry.name);
    QFont smallest = cardAt(entry, 500)->nameLabel()->font();
    const double fullSize = smallest.pointSizeF();
    smallest.setPointSizeF(smallest.pointSizeF() * 0.6);
    smallest.setLetterSpacing(QFont::AbsoluteSpacing, smallest.letterSpacing() * 0.6);
    for (int width = 70; width <= 260; width += 6) {
      SCOPED_TRACE(entry.name + " at " + std::to_string(width));
      const auto card = cardAt(entry, width);
      const QLabel& label = *card->nameLabel();
      const double room = label.contentsRect().width();
      if (QFontMetricsF(smallest).horizontalAdvance(name) <= room) {
        EXPECT_EQ(label.text(), name) << "at " << label.font().pointSizeF() << " pt";
      }
      EXPECT_LE(QFontMetricsF(label.font()).horizontalAdvance(label.text()), room);
      // Shrunk between the full and the smallest size: in the layout's points (a logical pixel each).
      const double size = label.font().pointSizeF();
      if (size < fullSize - 1e-9 && std::abs(size - smallest.pointSizeF()) > 1e-9) {
        const double points = size * QGuiApplication::primaryScreen()->logicalDotsPerInchY() / 72;
        EXPECT_NEAR(points * 4, std::round(points * 4), 1e-6) << points << " points";
      }
    }
  }
}

}  // namespace
}  // namespace native_chain_dynamics_surface_tests
