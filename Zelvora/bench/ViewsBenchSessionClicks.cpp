// The session's way by click: the panels and the calculator's cards opened as a person opens them,
// by XTEST clicks on the canvas's buttons, the catalogue's cards, Back and the close controls,
// through the same morphs and transitions the program runs for them, with what reaches the screen
// read from outside (ViewsBenchScreenWatch).

#include "ViewsBenchSession.hpp"

#include <QApplication>
#include <QLineEdit>
#include <QScrollArea>

#include <algorithm>
#include <cmath>

#include "Canvas/CanvasInteractionView.hpp"
#include "ChainPanels/MarkovChainMatrixPanel.hpp"
#include "ChainWorkspace/ChainCanvasHost.hpp"
#include "ChainWorkspace/NativeChainCanvasArea.hpp"
#include "ChainWorkspace/NativeChainCanvasToolbar.hpp"
#include "ChainWorkspace/NativeChainWorkspaceModel.hpp"
#include "ChainWorkspace/NativeChainWorkspaceView.hpp"
#include "CardTransitions/WorkspaceCardMorphController.hpp"
#include "Controls/WorkspaceBackButton.hpp"
#include "Controls/WorkspaceExpandingCanvasMenu.hpp"
#include "Controls/WorkspaceModalCloseButton.hpp"
#include "Dynamics/ChainDynamicsController.hpp"
#include "Dynamics/NativeChainDynamicsCatalogCard.hpp"
#include "Dynamics/NativeChainDynamicsPanel.hpp"
#include "Dynamics/NativeChainDynamicsSurface.hpp"
#include "Kit/ZelvoraWorkspaceCanvasButton.hpp"
#include "Kit/ZelvoraWorkspaceButton.hpp"
#include "View/CanvasSceneView.hpp"
#include "ViewsBenchKeyboard.hpp"
#include "ViewsBenchPointer.hpp"
#include "ViewsBenchScreenWatch.hpp"
#include "ViewsBenchStallWatch.hpp"
#include "ViewsBenchStatistics.hpp"

using Phase = WorkspaceCardMorphController::Phase;

namespace {

NativeChainDynamicsSurface* surfaceOf(QWidget* window) {
  // The views have no meta-objects of their own: found by their types.
  for (QWidget* widget : window->findChildren<QWidget*>())
    if (auto* surface = dynamic_cast<NativeChainDynamicsSurface*>(widget); surface != nullptr && surface->isVisible()) return surface;
  return nullptr;
}

QWidget* namedWidget(QWidget* window, const QString& name) {
  for (QWidget* widget : window->findChildren<QWidget*>())
    if (widget->isVisible() && widget->accessibleName() == name) return widget;
  return nullptr;
}

}  // namespace

ViewsBenchSession::Clicked ViewsBenchSession::clickTransition(const std::string& name, const std::function<void()>& act,
                                                              const std::function<bool()>& settled) {
  runFor(150);
  screen_->start(QRect(window_->mapToGlobal(QPoint(0, 0)), window_->size()));
  // The watch's first reading, which the changes are told from.
  runFor(30);
  application_.clearFrames();
  stalls_->reset();
  const double started = ViewsBenchApplication::now();
  act();
  const auto quiet = [&] {
    const auto& frames = application_.frames();
    const double last = frames.empty() ? started : frames.back().endMs;
    return ViewsBenchApplication::now() - std::max(last, started) >= 150;
  };
  const bool ended = runUntil([&] { return settled() && quiet(); }, 30000);
  const std::vector<ViewsBenchScreenWatch::Sample> samples = screen_->stop();
  const std::vector<double> changes = ViewsBenchScreenWatch::changes(samples, started);
  Clicked clicked;
  clicked.startedMs = started;
  clicked.firstMs = changes.empty() ? -1 : changes.front() - started;
  clicked.stillMs = ViewsBenchScreenWatch::longestStill(samples, started, changes.empty() ? started : changes.back());
  clicked.stallMs = stalls_->longestMs();
  const auto& frames = application_.frames();
  report(name + ".ms", ended ? (frames.empty() ? started : frames.back().endMs) - started : -1);
  report(name + ".first.ms", clicked.firstMs);
  report(name + ".still.ms", clicked.stillMs);
  report(name + ".stall", clicked.stallMs);
  return clicked;
}

ViewsBenchSession::Clicked ViewsBenchSession::clickOn(const std::string& name, QWidget* target, const std::function<bool()>& settled) {
  if (target == nullptr) {
    report(name + ".missing", 1);
    return {};
  }
  return clickTransition(name, [&] { pointer_->click(target, target->rect().center()); }, settled);
}

void ViewsBenchSession::pressEscape(const std::string& name, const std::function<bool()>& closed) {
  window_->activateWindow();
  clickTransition(name, [&] { keyboard_->type(QChar(0x1b)); }, closed);
}

void ViewsBenchSession::measureByClick(bool everything) {
  if (!screen_->available()) return;
  if (!keyboard_) keyboard_ = std::make_unique<ViewsBenchKeyboard>();
  window_->activateWindow();
  runFor(300);
  reportMemory("click.start");
  NativeChainCanvasToolbar& toolbar = view_->canvasArea()->toolbar();
  const auto noTool = [&] { return !model_->tool()->has_value() && !*model_->canvasPullAnimating(); };

  if (!everything) measureDenseDragByClick();

  if (everything) {
    measureMatrixByClick();

    clickOn("click.analysis.open", toolbar.analyzeButton(), [&] { return model_->tool()->has_value() && !*model_->canvasPullAnimating(); });
    reportMemory("click.panel.analysis");
    pressEscape("click.analysis.close", noTool);

    clickOn("click.starting.open", namedWidget(window_, "Starting distribution"), [&] { return model_->tool()->has_value(); });
    reportMemory("click.panel.starting-distribution");
    pressEscape("click.starting.close", noTool);

    for (const auto& [name, menu] : {std::pair{std::string("settings"), toolbar.settingsMenu()},
                                     std::pair{std::string("colors"), toolbar.colorsMenu()},
                                     std::pair{std::string("interactions"), toolbar.rapidEdgeMenu()}}) {
      clickOn("click." + name + ".open", menu, [] { return true; });
      reportMemory("click.panel." + name);
      pressEscape("click." + name + ".close", [] { return true; });
    }

    clickOn("click.export.open", toolbar.exportButton(), [&] { return model_->tool()->has_value(); });
    reportMemory("click.panel.export");
    pressEscape("click.export.close", noTool);

    clickOn("click.simulator.open", toolbar.simulateButton(),
            [&] { return *model_->simulatorVisible() && !*model_->simulatorAnimating(); });
    reportMemory("click.simulator");
    pressEscape("click.simulator.close", [&] { return !*model_->simulatorVisible() && !*model_->simulatorAnimating(); });
  }
  // Whatever a close by key left open goes, so that the calculator opens over the workspace alone.
  if (*model_->simulatorVisible()) model_->closeSimulator();
  if (model_->tool()->has_value()) model_->setTool(std::nullopt);
  runFor(500);

  measureCardsByClick(everything);
  report("memory.peak", ViewsBenchStatistics::peakResidentMB());
}

void ViewsBenchSession::measureCardsByClick(bool everything) {
  NativeChainCanvasToolbar& toolbar = view_->canvasArea()->toolbar();
  const auto atRest = [&](Phase phase) {
    NativeChainDynamicsSurface* surface = surfaceOf(window_);
    return surface != nullptr && surface->morph().phase().value() == phase;
  };
  clickOn("click.dynamics.open", toolbar.dynamicsButton(), [&] { return *model_->dynamicsVisible() && atRest(Phase::menu); });
  const double catalogue = ViewsBenchStatistics::residentMB();
  reportMemory("click.dynamics");
  NativeChainDynamicsSurface* surface = surfaceOf(window_);
  const std::shared_ptr<zelvora::ChainDynamicsController> dynamics = *model_->dynamics();
  if (surface == nullptr || !dynamics) {
    report("click.dynamics.missing", 1);
    return;
  }
  const std::vector<std::pair<std::string, std::string>> sections = dynamics->sections();
  // The cards in catalogue order, each with its section; the first page's first card alone when
  // not every card is opened.
  std::vector<std::pair<std::string, std::size_t>> cards;
  for (const auto& card : *dynamics->catalog()) {
    if (!card.isLive()) continue;
    const auto section = std::find_if(sections.begin(), sections.end(), [&](const auto& s) { return s.first == card.sectionKey; });
    if (section == sections.end()) continue;
    const std::size_t s = std::size_t(section - sections.begin());
    if (!everything && (s != 0 && *dynamics->sectionKey() != card.sectionKey)) continue;
    cards.emplace_back(card.cardKey, s);
  }
  if (!everything && !cards.empty()) {
    const auto current = std::find_if(cards.begin(), cards.end(), [&](const auto& c) { return sections[c.second].first == *dynamics->sectionKey(); });
    cards = {current != cards.end() ? *current : cards.front()};
  }

  double openStill = 0, openStall = 0, backStill = 0, backStall = 0, over = 0;
  std::optional<double> firstOver;
  const auto openAndBack = [&](const std::string& key, std::size_t s, const std::string& name, bool record) {
    if (*dynamics->sectionKey() != sections[s].first && s < surface->railRows().size()) {
      clickOn(name + ".section", surface->railRows()[s], [&] { return *dynamics->sectionKey() == sections[s].first; });
      runFor(500);
    }
    NativeChainDynamicsCatalogCard* card = surface->card(key);
    const Clicked open = clickOn(name + ".open", card, [&] { return atRest(Phase::selected); });
    if (record) {
      const double above = ViewsBenchStatistics::residentMB() - catalogue;
      if (!firstOver) firstOver = above;
      over = std::max(over, above);
      reportMemory("click.card." + key);
    }
    NativeChainDynamicsPanel* panel = surface->panel();
    const Clicked back =
        clickOn(name + ".back", panel != nullptr ? static_cast<QWidget*>(panel->backButton()) : nullptr, [&] { return atRest(Phase::menu); });
    openStill = std::max(openStill, open.stillMs);
    openStall = std::max(openStall, open.stallMs);
    backStill = std::max(backStill, back.stillMs);
    backStall = std::max(backStall, back.stallMs);
  };
  for (const auto& [key, s] : cards) openAndBack(key, s, "click.card." + key, true);
  report("click.card.open.still.max", openStill);
  report("click.card.open.stall.max", openStall);
  report("click.card.back.still.max", backStill);
  report("click.card.back.stall.max", backStall);
  // The first card opened, and the most of any card, each card keeping its own results.
  report("click.card.memory.over", firstOver.value_or(0));
  report("click.card.memory.over.max", over);
  reportMemory("click.cards");
  if (everything && !cards.empty()) {
    // Kemeny's constant where the catalogue has it, as a person comes back to one card.
    auto chosen = std::find_if(cards.begin(), cards.end(), [](const auto& c) { return c.first == "kemeny"; });
    if (chosen == cards.end()) chosen = cards.begin();
    double first = 0;
    for (int round = 1; round <= 20; ++round) {
      openAndBack(chosen->first, chosen->second, "click.round", false);
      if (round == 1) first = ViewsBenchStatistics::residentMB();
      if (round == 1 || round == 20) reportMemory("click.round" + std::to_string(round));
    }
    report("click.rounds.growth", ViewsBenchStatistics::residentMB() - first);
    measureCardRoundsByKeyboard(chosen->first);
  }
  clickOn("click.dynamics.close", surface->closeButton(), [&] { return !*model_->dynamicsVisible(); });
  reportMemory("click.end");
}

void ViewsBenchSession::measureCardRoundsByKeyboard(const std::string& key) {
  NativeChainDynamicsSurface* surface = surfaceOf(window_);
  if (surface == nullptr) return;
  const auto atRest = [&](Phase phase) { return surface->morph().phase().value() == phase; };
  const auto focused = [&] { return surface->focusedCatalogCard() == key; };
  window_->activateWindow();
  runFor(300);
  double first = 0;
  for (int round = 1; round <= 20; ++round) {
    // Tab on from the card (the way back by Escape gave it the keyboard) round the calculator's
    // controls to the card again, as a person goes without the pointer.
    if (focused()) {
      keyboard_->type(u'\t');
      runUntil([&] { return !focused(); }, 150);
    }
    for (int press = 0; press < 40 && !focused(); ++press) {
      keyboard_->type(u'\t');
      runUntil(focused, 150);
    }
    if (!focused()) {
      report("key.round.missing", 1);
      return;
    }
    clickTransition("key.round.open", [&] { keyboard_->type(u' '); }, [&] { return atRest(Phase::selected); });
    clickTransition("key.round.back", [&] { keyboard_->type(QChar(0x1b)); }, [&] { return atRest(Phase::menu) && focused(); });
    if (round == 1) first = ViewsBenchStatistics::residentMB();
    if (round == 1 || round == 20) reportMemory("key.round" + std::to_string(round));
  }
  report("key.rounds.growth", ViewsBenchStatistics::residentMB() - first);
}

void ViewsBenchSession::measureMatrixByClick() {
  NativeChainCanvasToolbar& toolbar = view_->canvasArea()->toolbar();
  // The cells on screen: the first frame of the window once the panel shows the typeset matrix.
  std::optional<double> cellsAt;
  application_.onFrame = [&](const ViewsBenchApplication::Frame& frame) {
    if (!cellsAt && frame.window == window_ && matrixShown()) cellsAt = frame.endMs;
  };
  const Clicked open = clickOn("click.matrix.open", toolbar.matrixButton(), [&] { return cellsAt.has_value(); });
  application_.onFrame = nullptr;
  report("click.matrix.cells.ms", cellsAt ? *cellsAt - open.startedMs : -1);
  reportMemory("click.panel.matrix");

  const MarkovChainMatrixPanel* panel = matrixPanel();
  QLineEdit* field = panel != nullptr ? panel->exponentField() : nullptr;
  if (panel != nullptr && field != nullptr) {
    const std::shared_ptr<zelvora::ChainMatrixController> calculation = panel->calculation();
    const auto typeExponent = [&](const QString& text) {
      // The field rides beside P at the middle of a tall matrix: scrolled into sight, as a person
      // scrolls to it.
      for (QWidget* up = field->parentWidget(); up != nullptr; up = up->parentWidget()) {
        if (auto* area = qobject_cast<QScrollArea*>(up)) {
          area->ensureWidgetVisible(field);
          break;
        }
      }
      runFor(300);
      pointer_->click(field, field->rect().center());
      runUntil([&] { return field->hasFocus(); }, 3000);
      // Wherever the click left the caret, the text before and after it goes.
      for (qsizetype i = field->text().size(); i > 0; --i) {
        keyboard_->type(u'\b');
        keyboard_->type(QChar(0x7f));
      }
      for (const QChar c : text) keyboard_->type(c);
      runUntil([&] { return QString::fromStdString(*calculation->exponentText()) == text; }, 3000);
      runFor(300);
    };
    // An exponent out of range leaves the matrix and its field in sight.
    typeExponent("0");
    runUntil([&] { return matrixPanel() != nullptr && !matrixPanel()->isPreparing() && !matrixPanel()->refreshPending(); }, 10000);
    runFor(500);
    report("click.matrix.exponent.kept", field->isVisible() && matrixPanel() != nullptr ? 1 : 0);
    typeExponent("999");
    clickOn("click.matrix.refused", panel->calculateButton(), [&] { return !*calculation->isCalculating() && !calculation->error()->empty(); });
    report("click.matrix.refused.plain", calculation->error()->rfind("Chain rejected", 0) == 0 ? 0 : 1);
  }
  pressEscape("click.matrix.close", [&] { return matrixPanel() == nullptr; });
}

void ViewsBenchSession::measureDenseDragByClick() {
  ChainCanvasHost* host = view_->canvasArea()->canvasHost();
  if (host == nullptr || !host->view().graph() || !host->view().viewport()) return;
  CanvasInteractionView& canvas = host->view();
  const QPoint node = nodeNearMiddle(canvas);
  // The middle of the canvas, where the node moves and no control floats over it: a blank canvas
  // shows one colour there.
  const QRect middle(canvas.mapToGlobal(QPoint(canvas.width() / 4, canvas.height() / 4)), canvas.size() / 2);
  screen_->start(middle);
  runFor(100);
  // The rate is the drag's, from its press to its release, as a user makes it: the gesture's idle
  // lead-in before the press holds no drag.
  const GestureSpan drag = gesture("click.drag", &canvas, &canvas.canvas(), circle(node, 1.2));
  // A second and a half after the drop, as the canvas draws the chain where it now lies.
  runFor(1500);
  const std::vector<ViewsBenchScreenWatch::Sample> samples = screen_->stop();
  std::size_t during = 0;
  for (const double at : ViewsBenchScreenWatch::changes(samples, drag.firstMs))
    if (at <= drag.lastMs) ++during;
  report("click.drag.distinct.fps", double(during) / ((drag.lastMs - drag.firstMs) / 1000));
  report("click.drag.blank.ms", ViewsBenchScreenWatch::longestUniform(samples));
  reportMemory("click.drag");
}
