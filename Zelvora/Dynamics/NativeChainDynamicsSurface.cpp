/*
 * Shows a catalogue of calculator cards in sections the user pages through, and flies a chosen
 * card open into a page with a live graph beside or above a panel of values, then back again. The
 * controller holds what is selected, the morph holds how far the flight has come, and both only
 * schedule a redraw when they change. refresh() then brings the widgets in line with that state:
 * it builds what is lacking, hands the keyboard on and starts the easing. frame() places what
 * stands and is repeated by the ticker while something moves. Opening and returning run through
 * callbacks given to the morph, which sets or clears the selection at its own time, so the page is
 * built or deleted by the refresh that follows.
 */
#include "Dynamics/NativeChainDynamicsSurface.hpp"
#include "Kit/ZelvoraFreedMemory.hpp"

#include <QApplication>
#include <QGraphicsOpacityEffect>
#include <QKeyEvent>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <utility>

#include "Canvas/CanvasGeometryError.hpp"
#include "CardTransitions/WorkspaceCardMorphAnchorView.hpp"
#include "CardTransitions/WorkspaceCardMorphEnvironment.hpp"
#include "CardTransitions/WorkspaceCardMorphTiming.hpp"
#include "CardTransitions/WorkspaceCardPanelTransform.hpp"
#include "Environment/WorkspaceFadePictureEffect.hpp"
#include "Builders/WorkspacePageWheelBridge.hpp"
#include "Controls/WorkspaceButtonCursorModifier.hpp"
#include "Controls/WorkspaceCardMorphOverlay.hpp"
#include "Controls/WorkspaceModalCloseButton.hpp"
#include "Dynamics/NativeChainDynamicsCatalogCard.hpp"
#include "Dynamics/NativeChainDynamicsCatalogStyle.hpp"
#include "Dynamics/NativeChainDynamicsFade.hpp"
#include "Dynamics/NativeChainDynamicsMorphDestination.hpp"
#include "Dynamics/NativeChainDynamicsNavigation.hpp"
#include "Dynamics/NativeChainDynamicsPageGeometry.hpp"
#include "Dynamics/NativeChainDynamicsPanel.hpp"
#include "DynamicsViews/ZelvoraDynamicsCatalogPagingLayout.hpp"
#include "Environment/WorkspaceCanvasOpacity.hpp"
#include "Kit/ZelvoraClearScrollArea.hpp"
#include "Kit/ZelvoraPalette.hpp"
#include "Kit/ZelvoraReducedMotion.hpp"
#include "Kit/ZelvoraWorkspaceKeyboardEvent.hpp"
#include "Math/ZelvoraMathPreparedBatch.hpp"
#include "Shell/WorkspaceCurrentEvent.hpp"
#include "Shell/WorkspaceKeyboardBridge.hpp"
#include "Shell/WorkspaceModalContainer.hpp"
#include "Shell/WorkspaceModalEscapeRegistry.hpp"

using zelvora::ChainDynamicsController;
using Phase = WorkspaceCardMorphController::Phase;
using Animation = WorkspaceCardMorphController::Animation;

namespace {

constexpr double railShiftSeconds = 0.14;
// The critically damped spring (mass 1, stiffness 324, damping 36) from rest: the share of the way
// covered after t seconds.
double spring(double t) { return t <= 0 ? 0 : 1 - (1 + 18 * t) * std::exp(-18 * t); }
// By 0.8 s the part of the way still left is 15.4 * exp(-14.4), less than a hundred-thousandth, so
// ending the spring there makes no visible jump.
constexpr double springSeconds = 0.8;

// The morph's value eased as its last change says.
void follow(ZelvoraAnimatedValue& shown, const WorkspaceCardMorphController& morph, const zelvora::Published<double>& value,
            double now, bool reducedMotion) {
  // Runs at every refresh, so a target already being followed is left alone: starting it again
  // with a new time would hold the value back at each redraw in mid-flight.
  const double target = value.value();
  if (shown.target() == target) return;
  switch (reducedMotion ? Animation::none : morph.lastAnimation(value)) {
    case Animation::none:
      shown.jumpTo(target);
      break;
    case Animation::curve:
      shown.animateTo(target, now, WorkspaceCardMorphTiming::flightDuration, WorkspaceCardMorphTiming::curve());
      break;
    case Animation::fade:
      shown.animateTo(target, now, WorkspaceCardMorphTiming::fadeDuration, WorkspaceCardMorphTiming::curve());
      break;
  }
}

}  // namespace

// The controller, the document and the clock must not be null, as they are used from here on;
// onClose may be empty and is tested before each call. refresh() comes last because it places the
// overlay, the close button and the wheel bridge, which are null until the body has made them.
NativeChainDynamicsSurface::NativeChainDynamicsSurface(std::shared_ptr<ChainDynamicsController> controller,
                                                       std::shared_ptr<zelvora::ChainWorkspaceDocument> document,
                                                       NativeChainCanvasStyle style, NativeChainDynamicsGraphCanvas::FitBounds fitBounds,
                                                       QPointer<NativePerformanceRecorder> performance,
                                                       std::shared_ptr<ZelvoraMathPreparedBatch> mathBatch, std::function<void()> onClose,
                                                       OnSimulate onSimulate, NativeChainDynamicsGraphCanvas canvas, QWidget* parent,
                                                       std::shared_ptr<ZelvoraFrameClock> clock,
                                                       std::shared_ptr<WorkspaceCardMorphScheduler> scheduler,
                                                       HiddenPages hiddenPages)
    : QWidget(parent),
      controller_(std::move(controller)),
      document_(std::move(document)),
      style_(std::move(style)),
      fitBounds_(std::move(fitBounds)),
      performance_(std::move(performance)),
      mathBatch_(std::move(mathBatch)),
      onClose_(std::move(onClose)),
      onSimulate_(std::move(onSimulate)),
      canvas_(std::move(canvas)),
      clock_(std::move(clock)),
      morph_(std::make_unique<WorkspaceCardMorphController>(std::move(scheduler))),
      catalogue_(new QWidget(this)),
      everyPageWanted_(hiddenPages == HiddenPages::builtAtOnce),
      overlay_(nullptr),
      closeButton_(nullptr),
      keyboard_(nullptr),
      wheel_(nullptr),
      ticker_(clock_, [this] { frame(); }, [this](double now) { return animating(now); }),
      redraw_(this, [this] { refresh(); }) {
  // openCard() asks the current event whether a mouse button opened the card, so the recording has
  // to be in place before any input arrives.
  WorkspaceCurrentEvent::install();
  setFocusPolicy(Qt::ClickFocus);
  // A click on the calculator's background gives it the keyboard: a listener hears what it is.
  setAccessibleName(QStringLiteral("Dynamics calculator"));
  // The batch and the registry are attached to this widget before any child is made, so that what
  // is built below can already find them.
  ZelvoraMathPreparedBatch::setEnvironmentValue(*this, mathBatch_);
  WorkspaceCardMorphEnvironment::setRegistry(this, &morph_->registry());
  zelvoraSetInk(this, ZelvoraPalette::ink());

  overlay_ = new zelvora::WorkspaceCardMorphOverlay(*morph_, catalogStyle().background, this);
  closeButton_ = new WorkspaceModalCloseButton(QStringLiteral("Close Dynamics"), QColor(Qt::white), [this] { closeSurface(); }, this,
                                               clock_);
  keyboard_ = new WorkspaceKeyboardBridge([this](const QKeyEvent& event) { return handleKey(event); },
                                          [](const QKeyEvent&) { return false; }, this);
  // Without size it covers nothing and takes no clicks: it is here for the keys alone.
  keyboard_->setFixedSize(0, 0);
  wheel_ = new WorkspacePageWheelBridge({}, this);
  workspaceModalEscape(this, [this] { escape(); });

  // These callbacks hold a bare this, which is why the destructor drops the subscriptions before
  // anything else. They schedule and do not refresh on the spot, so that widgets are not deleted
  // in the middle of a change the controller is still announcing.
  subscriptions_.push_back(controller_->objectWillChange().add([this] { redraw_.schedule(); }));
  subscriptions_.push_back(document_->objectWillChange().add([this] { redraw_.schedule(); }));
  for (const zelvora::Published<double>* value : {&morph_->panelProgress(), &morph_->panelContentOpacity(), &morph_->graphOpacity(),
                                                  &morph_->catalogOpacity(), &morph_->siblingOpacity()})
    subscriptions_.push_back(value->subscribe([this](double) { redraw_.schedule(); }));
  // The flag lives in the lambda and remembers the phase before this one: memory is given back
  // only on the step from revealing to selected, not when selected is reached from another phase.
  subscriptions_.push_back(morph_->phase().subscribe([this, revealing = false](Phase phase) mutable {
    // The morph's pictures of a dense chain, made and let go of on the pool's threads, leave their
    // pages with those threads' heaps: given back once the card stands open.
    if (revealing && phase == Phase::selected) ZelvoraFreedMemory::returnSoon();
    revealing = phase == Phase::revealing;
    redraw_.schedule();
  }));
  subscriptions_.push_back(morph_->waitingForGraphPaint().subscribe([this](bool) { redraw_.schedule(); }));
  refresh();
}

NativeChainDynamicsSurface::~NativeChainDynamicsSurface() {
  // No change may schedule a redraw and no frame may update the graph while the widgets below are
  // being taken down.
  subscriptions_.clear();
  graphLink_.reset();
  // The cards are forgotten before they go: a card the pointer enters or leaves while the others are
  // deleted calls back here and must find none of them.
  cards_.clear();
  anchors_.clear();
  // The page's anchors and previews unregister while the registry still stands.
  delete page_;
  // Members are destroyed before the base class: left to QWidget's destructor, the catalogue's
  // anchors would outlive morph_ and the registry they were configured with.
  delete catalogue_;
}

bool NativeChainDynamicsSurface::reducedMotion() const { return ZelvoraReducedMotion::enabled(); }

// Made anew at each call from the present appearance, so a switch between light and dark needs no
// stored style to be renewed.
NativeChainCanvasStyle NativeChainDynamicsSurface::catalogStyle() const {
  return NativeChainDynamicsCatalogStyle::make(zelvoraIsDarkAppearance(this));
}

std::optional<std::string> NativeChainDynamicsSurface::focusedCatalogCard() const {
  for (const auto& [key, card] : cards_)
    if (card->hasFocus()) return key;
  return std::nullopt;
}

// Null for a key the catalogue does not hold, and also for a card whose page has not been built
// yet.
NativeChainDynamicsCatalogCard* NativeChainDynamicsSurface::card(const std::string& key) const {
  const auto found = cards_.find(key);
  return found == cards_.end() ? nullptr : found->second;
}

// ---- Actions -----------------------------------------------------------------------------------

void NativeChainDynamicsSurface::openCard(const std::string& key) {
  // A focus restore still queued from an earlier return would otherwise pull the keyboard back to
  // the old card during this opening.
  cancelFocusRestore();
  const bool mouse = WorkspaceCurrentEvent::current().kind == WorkspaceCurrentEvent::Kind::mouseButton;
  // The focus is read before the flight starts, because the refresh at the end may already move
  // it. The answer is kept with the opener and decides whether the focus ring is shown again on
  // return.
  const bool tabFocused = NativeChainDynamicsNavigation::openedFromKeyboard(mouse, focusedCatalogCard() == key, catalogFocusIsVisible_);
  catalogOpener_ = Opener{key, tabFocused};
  // Whatever is not a mouse button counts as the keyboard. refresh() reads this when the page
  // comes to rest, to choose between the page's first control and the calculator itself as the
  // next holder of the focus.
  openedFromKeyboard_ = !mouse;
  // The morph calls back later, so each callback tests this pointer before it touches the surface.
  const QPointer<NativeChainDynamicsSurface> self(this);
  morph_->open(
      key, reducedMotion(),
      [self, key] {
        // The selection is made by the morph, not by openCard(): the page is built only once this
        // has run, and measureDestination() then has its anchors to measure.
        if (self) self->controller_->setSelectedCard(key);
      },
      [self](WorkspaceCardMorphView*) -> std::optional<WorkspaceCardMorphController::Destination> {
        if (!self) return std::nullopt;
        return self->measureDestination(true);
      },
      [self](std::exception_ptr error) {
        if (self) self->reportFailure(error);
      });
  // Takes up the new phase within this event and not at the scheduled redraw, so that the
  // catalogue stops taking clicks as soon as a flight is under way.
  refresh();
}

// Goes back by one step, chosen from the phase, a running pick and the selection: it may end the
// pick, return to the catalogue or close the calculator. closeSurface() differs in that it closes
// from any state.
void NativeChainDynamicsSurface::back() {
  using NativeChainDynamicsNavigation::BackAction;
  const bool picking = controller_->activeSelection().value().has_value();
  const bool selected = controller_->selectedCardKey().value().has_value();
  switch (NativeChainDynamicsNavigation::backAction(morph_->phase().value(), picking, selected)) {
    case BackAction::stopAndClose:
      // The flight is stopped before the owner is told, since onClose_ may take the surface down.
      morph_->cancel();
      if (onClose_) onClose_();
      return;
    case BackAction::nothing:
      return;
    case BackAction::endPicking:
      // Only the pick ends here; the card's page stays open, and a further step back is needed to
      // leave it.
      controller_->clearActiveSelection();
      return;
    case BackAction::returnToCatalog: {
      // The calculations are reset before the flight back, while the selection stays until the
      // morph asks for it to be cleared: the page has to stand while its graph and panel are being
      // measured.
      controller_->resetCalculations();
      const QPointer<NativeChainDynamicsSurface> self(this);
      morph_->close(
          reducedMotion(),
          [self](WorkspaceCardMorphView*) -> std::optional<WorkspaceCardMorphController::Destination> {
            if (!self) return std::nullopt;
            // The way back is measured without edges, the way out with them.
            return self->measureDestination(false);
          },
          [self] {
            if (self) self->controller_->setSelectedCard(std::nullopt);
          },
          [self] {
            if (!self) return;
            // Called when the closing has finished. refresh() may ask for the same restore when it
            // sees the selection gone; the later request replaces the earlier one, so the focus is
            // moved once.
            self->restoreFocus();
            // The card's page, its graph and the morph's pictures have gone: a large chain's are
            // tens of megabytes of small blocks, which the allocator would keep.
            ZelvoraFreedMemory::returnSoon();
          },
          [self](std::exception_ptr error) {
            if (self) self->reportFailure(error);
          });
      refresh();
      return;
    }
    case BackAction::close:
      if (onClose_) onClose_();
      return;
  }
}

void NativeChainDynamicsSurface::escape() {
  // Leaving by Escape hides the focus ring now, and the opener's mark is cleared as well:
  // otherwise restoreFocus() would bring the ring back with the card's focus.
  catalogFocusIsVisible_ = false;
  if (catalogOpener_) catalogOpener_->tabFocused = false;
  styleCards();
  back();
}

void NativeChainDynamicsSurface::closeSurface() {
  // Stops a flight in any phase first, so that the morph does not go on for a calculator its owner
  // is closing.
  morph_->cancel();
  if (onClose_) onClose_();
}

// The error is thrown again only to get at its type and text. A null pointer reports nothing, but
// the selection is cleared all the same, so a failed opening ends at the catalogue and not at a
// half-open page.
void NativeChainDynamicsSurface::reportFailure(const std::exception_ptr& error) {
  try {
    if (error) std::rethrow_exception(error);
  } catch (const std::exception& failure) {
    document_->reportError(failure);
  } catch (...) {
    document_->reportError(std::runtime_error("The calculator could not be opened."));
  }
  controller_->setSelectedCard(std::nullopt);
}

// pageLaidOut_ is false from the making of a page until layoutPage() has given its anchors a
// place, so a size read before then is not taken for a slot without room. With no page there is no
// anchor and the test is skipped.
std::optional<WorkspaceCardMorphController::Destination> NativeChainDynamicsSurface::measureDestination(bool withEdges) {
  // The registry knows no anchor without area, which would keep the morph waiting for good: a
  // graph slot laid out without room is a viewport that cannot be made.
  if (graphAnchor_ != nullptr && pageLaidOut_ && (graphAnchor_->width() <= 0 || graphAnchor_->height() <= 0))
    throw CanvasGeometryError::invalidViewport();
  return NativeChainDynamicsMorphDestination::measure(morph_->registry(), *document_, fitBounds_, style_,
                                                      controller_->graphPresentation(clock_->mediaTime()), withEdges);
}

// True means the key is taken, false that it goes on to whoever comes next. During a flight or
// with a card open the same key may mean something else, so both are part of the question.
bool NativeChainDynamicsSurface::handleKey(const QKeyEvent& event) {
  using NativeChainDynamicsNavigation::KeyAction;
  const std::uint16_t code = ZelvoraWorkspaceKeyboardEvent::from(event).keyCode;
  switch (NativeChainDynamicsNavigation::keyAction(code, morph_->isTransitioning(), controller_->selectedCardKey().value().has_value())) {
    case KeyAction::pass:
      return false;
    case KeyAction::consume:
      return true;
    case KeyAction::showFocusRing:
      showCatalogFocusRing();
      // The key is passed on although it was acted upon: the ring is only made visible here, and
      // moving the focus is left to the usual handling.
      return false;
    case KeyAction::previousSection:
      return controller_->selectAdjacentSection(-1);
    case KeyAction::nextSection:
      return controller_->selectAdjacentSection(1);
  }
  return false;
}

void NativeChainDynamicsSurface::showCatalogFocusRing() {
  // The user is moving the focus now, and a restore still in the queue must not take it back to
  // the opener.
  cancelFocusRestore();
  catalogFocusIsVisible_ = true;
  styleCards();
}

void NativeChainDynamicsSurface::keyPressEvent(QKeyEvent* event) {
  // Escape that no control inside took: the view's exit command.
  if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
    escape();
    event->accept();
    return;
  }
  QWidget::keyPressEvent(event);
}

// Disables a widget without losing the keyboard. If the focus lies inside it, the focus goes first
// to the first tab stop of next, or to the calculator when next is null or has no stop. next must
// be enabled by then, because Qt ignores setFocus() on a disabled widget.
void NativeChainDynamicsSurface::disableHandingOnTheKeyboard(QWidget* page, QWidget* next) {
  // Left to Qt, disabling the page would clear the focus: the keyboard would go nowhere, and a
  // listener would hear the control just left named as the focused one.
  if (page->isAncestorOf(QApplication::focusWidget())) {
    const std::vector<QWidget*> stops = next != nullptr ? WorkspaceModalContainer::tabStops(next) : std::vector<QWidget*>();
    if (!stops.empty()) stops.front()->setFocus(Qt::TabFocusReason);
    else setFocus(Qt::OtherFocusReason);
  }
  page->setEnabled(false);
}

void NativeChainDynamicsSurface::cancelFocusRestore() {
  // A queued restore carries the number it was given: if it was queued as 4 and this makes the
  // count 5, it finds the difference when it runs and does nothing.
  ++focusRestore_;
  focusRestorePending_ = false;
}

// Does nothing until a card has been opened once. Cancelling first makes sure that of several
// requests only the last one queued acts.
void NativeChainDynamicsSurface::restoreFocus() {
  if (!catalogOpener_) return;
  cancelFocusRestore();
  const int task = focusRestore_;
  focusRestorePending_ = true;
  // Copied, so that a later opening or Escape does not change what this restore was asked to do.
  const Opener opener = *catalogOpener_;
  // One turn later, once the page that held the focus has gone.
  QMetaObject::invokeMethod(
      this,
      [this, task, opener] {
        if (task != focusRestore_ || !focusRestorePending_) return;
        focusRestorePending_ = false;
        // Another card may have been opened in the turn between, and its page keeps the keyboard.
        if (controller_->selectedCardKey().value()) return;
        // Refreshed before the focus is set: the catalogue is disabled behind an open page, and a
        // card inside a disabled parent cannot take the focus.
        refresh();
        catalogFocusIsVisible_ = opener.tabFocused;
        // The card may be gone if the catalogue was built again in the meantime; then the focus
        // stays where it is.
        if (NativeChainDynamicsCatalogCard* target = card(opener.key)) target->setFocus(Qt::OtherFocusReason);
        styleCards();
      },
      Qt::QueuedConnection);
}

// ---- Appearing and disappearing ----------------------------------------------------------------

void NativeChainDynamicsSurface::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Spontaneous events come from the window system, as when a minimised window is restored, and
  // are no new appearance. appeared_ pairs this with hideEvent(), so that each is acted on once.
  if (event->spontaneous() || appeared_) return;
  appeared_ = true;
  // A card already selected when the calculator appears is shown standing open, with no flight
  // from the catalogue.
  if (const auto& key = controller_->selectedCardKey().value()) morph_->showSelectedImmediately(*key);
  refresh();
}

void NativeChainDynamicsSurface::hideEvent(QHideEvent* event) {
  QWidget::hideEvent(event);
  if (event->spontaneous() || !appeared_) return;
  appeared_ = false;
  // Nothing may go on out of sight: neither a queued change of focus nor a flight nor the card's
  // calculations.
  cancelFocusRestore();
  morph_->cancel();
  controller_->resetCalculations();
}

void NativeChainDynamicsSurface::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // Refreshed at once and not by schedule, so that no picture is drawn with the new size and the
  // old layout.
  refresh();
}

void NativeChainDynamicsSurface::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  // A new palette may turn light into dark, which builds the catalogue again, and the wheel bridge
  // is told at each refresh whether the calculator is enabled.
  if (event->type() == QEvent::PaletteChange || event->type() == QEvent::EnabledChange) redraw_.schedule();
}

// ---- Redrawing -----------------------------------------------------------------------------------

void NativeChainDynamicsSurface::refresh() {
  // The order of the steps matters. The catalogue is built before the index is looked up in its
  // sections, followMorph() runs before rebuildPage() so that the page is laid out with the newest
  // eased values, and frame() comes after both, because it needs the widgets they leave standing.
  const double now = clock_->mediaTime();
  const bool reduced = reducedMotion();
  const auto& selected = controller_->selectedCardKey().value();

  // A selection cleared outside a flight gives the focus back to the opener.
  if (shownSelection_ && !selected && !morph_->isTransitioning() && catalogOpener_) restoreFocus();
  // Kept to recognise the step from a selected card to none at the next refresh; a flight back is
  // left out above, as its end restores the focus itself.
  shownSelection_ = selected;

  // The catalogue is built again only when what it shows changed.
  std::vector<std::string> previewKeys;
  for (const auto& [key, preview] : controller_->previewCards().value()) previewKeys.push_back(key);
  const bool dark = zelvoraIsDarkAppearance(this);
  const bool wide = width() >= NativeChainDynamicsCatalogGeometry::wideWidth;
  // A null rail stands for a catalogue never built. Without that test an empty catalogue would
  // equal the empty starting value and the rail would never be made.
  if (controller_->catalog().value() != builtCatalog_ || previewKeys != builtPreviewKeys_ || dark != builtDark_ || rail_ == nullptr) {
    builtCatalog_ = controller_->catalog().value();
    builtPreviewKeys_ = std::move(previewKeys);
    builtDark_ = dark;
    builtWide_ = wide;
    rebuildCatalogue();
  } else if (wide != builtWide_) {
    // The cards do not depend on the number of columns: they are only placed anew.
    builtWide_ = wide;
    placeCards();
  }

  // The page position springs to the current section.
  int index = 0;
  // A section key found nowhere leaves the index at 0, the same page rebuildCatalogue() builds in
  // that case.
  for (std::size_t i = 0; i < sections_.size(); ++i)
    if (sections_[i].first == controller_->sectionKey().value()) index = static_cast<int>(i);
  // Another page coming into view, or a card of a page not yet built opened, needs them all now.
  const auto selectedPlacement = selected ? placements_.find(*selected) : placements_.end();
  if ((!pageBuilt_.empty() && !pageBuilt_[static_cast<std::size_t>(index)]) ||
      (selectedPlacement != placements_.end() && !pageBuilt_[static_cast<std::size_t>(selectedPlacement->second.first)]))
    buildEveryPage();
  if (!positionKnown_) {
    positionKnown_ = true;
    // After a rebuild the position is taken as it is, without a spring, since the old pages have
    // gone. A negative start time marks it as being at rest.
    positionFrom_ = positionTo_ = index;
    positionStart_ = -1;
  } else if (positionTo_ != index) {
    // The spring sets out from what is on screen: if pages moving from 0 to 1 stand at 0.4 when
    // section 2 is chosen, they go from 0.4 to 2 without a jump. shownPosition() still needs the
    // old target, so positionTo_ is changed after it. With reduced motion both ends are equal and
    // the page is there at once.
    positionFrom_ = reduced ? index : shownPosition();
    positionTo_ = index;
    positionStart_ = now;
  }
  for (std::size_t row = 0; row < railRows_.size(); ++row) {
    // The current row moves 6 points to the right, exactly the room the rows keep free in their
    // margins.
    const double shift = static_cast<int>(row) == index ? 6 : 0;
    if (railShifts_[row].target() != shift) {
      if (reduced) railShifts_[row].jumpTo(shift);
      else railShifts_[row].animateTo(shift, now, railShiftSeconds, ZelvoraReducedMotion::easeCurve());
    }
    auto* label = railRows_[row]->findChild<QLabel*>();
    zelvoraSetInk(label, static_cast<int>(row) == index ? ZelvoraPalette::white()
                                                         : ZelvoraAppearanceColor{QColor(214, 214, 209), QColor(214, 214, 209)});
  }

  followMorph();
  rebuildPage();

  // Input goes to the catalogue only while it shows at rest; the page takes none during a flight.
  catalogue_->setAttribute(Qt::WA_TransparentForMouseEvents, selected.has_value() || morph_->isTransitioning());
  // The current section's page is enabled first, so that a card of another one with the keyboard
  // can hand it on to it.
  for (std::size_t i = 0; i < pages_.size(); ++i) {
    const bool current = static_cast<int>(i) == index;
    if (current) pages_[i]->setEnabled(true);
    pages_[i]->setAttribute(Qt::WA_TransparentForMouseEvents, !current);
  }
  QWidget* const currentPage = static_cast<std::size_t>(index) < pages_.size() ? pages_[static_cast<std::size_t>(index)] : nullptr;
  for (std::size_t i = 0; i < pages_.size(); ++i)
    if (pages_[i] != currentPage) disableHandingOnTheKeyboard(pages_[i], currentPage);
  if (page_ != nullptr) {
    // With no widget to hand it to, the keyboard goes to the calculator itself during a flight, so
    // that Escape still reaches keyPressEvent().
    if (morph_->isTransitioning()) disableHandingOnTheKeyboard(page_, nullptr);
    else page_->setEnabled(true);
    page_->setAttribute(Qt::WA_TransparentForMouseEvents, morph_->isTransitioning());
  }
  // Behind the page at rest the catalogue is out of sight and out of Tab's reach. The keyboard
  // that opened the page from a card goes on to the page's first control; a card clicked open
  // hands it to the calculator.
  const bool pageAtRest = selected && !morph_->isTransitioning() && page_ != nullptr;
  // The catalogue being still enabled tells that the page has only now come to rest. The focus is
  // therefore handed on once, and later refreshes leave it where the user has put it.
  if (pageAtRest && catalogue_->isEnabled()) {
    disableHandingOnTheKeyboard(catalogue_, openedFromKeyboard_ ? page_ : nullptr);
  } else if (!pageAtRest && !catalogue_->isEnabled()) {
    catalogue_->setEnabled(true);
  }

  overlay_->setBackground(catalogStyle().background);
  overlay_->setGeometry(rect());
  const QSize close = closeButton_->sizeHint();
  closeButton_->setGeometry(width() - 24 - close.width(), 24, close.width(), close.height());
  wheel_->setGeometry(rect());
  // The wheel turns pages only over the resting menu: with a card open or a flight under way it
  // must not change the section behind it.
  wheel_->update({isEnabled(), !selected && morph_->phase().value() == Phase::menu,
                  [self = QPointer<NativeChainDynamicsSurface>(this)](int step) {
                    if (self) self->controller_->selectAdjacentSection(step);
                  }});
  // Back to front: catalogue, page, morph overlay, close button.
  catalogue_->lower();
  if (page_ != nullptr) page_->raise();
  overlay_->raise();
  closeButton_->raise();

  styleCards();
  // Places everything for this moment; the ticker then repeats it for as long as animating() finds
  // something moving.
  frame();
  ticker_.run();
  // A redraw may change no geometry (a card's background, a preview's style): a fading picture of
  // the calculator is made again all the same.
  WorkspaceFadePictureEffect::changed(*this);
}

void NativeChainDynamicsSurface::followMorph() {
  const double now = clock_->mediaTime();
  const bool reduced = reducedMotion();
  follow(catalogOpacity_, *morph_, morph_->catalogOpacity(), now, reduced);
  follow(siblingOpacity_, *morph_, morph_->siblingOpacity(), now, reduced);
  follow(panelProgress_, *morph_, morph_->panelProgress(), now, reduced);
  follow(panelContentOpacity_, *morph_, morph_->panelContentOpacity(), now, reduced);
  // There is a canvas opacity only while a page stands. It runs its own easing and is no
  // ZelvoraAnimatedValue, so animating() does not ask about it.
  if (canvasOpacity_ != nullptr) {
    const double target = morph_->graphOpacity().value();
    if (canvasOpacity_->opacity() != target || canvasOpacity_->animation() != nullptr) {
      const Animation animation = reduced ? Animation::none : morph_->lastAnimation(morph_->graphOpacity());
      if (animation == Animation::none) canvasOpacity_->setOpacity(target);
      else
        canvasOpacity_->animateOpacity(target,
                                       animation == Animation::curve ? WorkspaceCardMorphTiming::flightDuration
                                                                     : WorkspaceCardMorphTiming::fadeDuration,
                                       WorkspaceCardMorphTiming::curve());
    }
  }
}

// The page position as a fraction between sections. On the way from 1 to 3, 0.1 s after the start,
// the spring has covered 1 - 2.8 * exp(-1.8), about 0.54, which gives 2.07. At rest or after
// springSeconds it is exactly the target.
double NativeChainDynamicsSurface::shownPosition() const {
  if (positionStart_ < 0) return positionTo_;
  const double t = clock_->mediaTime() - positionStart_;
  if (t >= springSeconds) return positionTo_;
  return positionFrom_ + (positionTo_ - positionFrom_) * spring(t);
}

bool NativeChainDynamicsSurface::animating(double now) const {
  // A spring with equal ends, as reduced motion leaves it, moves nothing and asks for no frames.
  if (positionStart_ >= 0 && now - positionStart_ < springSeconds && positionFrom_ != positionTo_) return true;
  for (const ZelvoraAnimatedValue* value : {&catalogOpacity_, &siblingOpacity_, &panelProgress_, &panelContentOpacity_})
    if (value->isRunning(now)) return true;
  for (const ZelvoraAnimatedValue& shift : railShifts_)
    if (shift.isRunning(now)) return true;
  return false;
}

// One step of movement: both layouts read the eased values at the present time, so this can be
// repeated freely without going through refresh().
void NativeChainDynamicsSurface::frame() {
  layoutCatalogue();
  layoutPage();
}

void NativeChainDynamicsSurface::rebuildCatalogue() {
  // The cards are forgotten before their pages go, as in the destructor.
  cards_.clear();
  anchors_.clear();
  placements_.clear();
  // The list is emptied before the first page is deleted, so that anything called during the
  // deletion finds no page that is already gone.
  for (QWidget* page : std::exchange(pages_, {})) delete page;
  delete rail_;
  delete marker_;
  railRows_.clear();
  railShifts_.clear();

  sections_ = controller_->sections();
  for (std::size_t s = 0; s < sections_.size(); ++s) {
    auto* page = new QWidget(catalogue_);
    page->show();
    pages_.push_back(page);
  }
  // sections_, pages_ and pageBuilt_ share one index: entry s in each belongs to the same section.
  pageBuilt_.assign(sections_.size(), false);
  // Once every page has been wanted the flag stays set, so a later rebuild, such as one after a
  // change of appearance, makes them all again at once.
  if (everyPageWanted_) {
    buildEveryPage();
  } else {
    // The page shown first; the others stand below it, out of sight, until they are built.
    for (std::size_t s = 0; s < sections_.size(); ++s)
      if (sections_[s].first == controller_->sectionKey().value()) buildPage(s);
    // If the current key names no section, nothing has been built above; the first page is built
    // then, to match the index 0 that refresh() falls back to.
    if (!sections_.empty() && std::find(pageBuilt_.begin(), pageBuilt_.end(), true) == pageBuilt_.end()) buildPage(0);
  }
  // Cards not yet built get their places too: layoutCatalogue() counts the placements to size the
  // pages.
  placeCards();

  rail_ = new QWidget(catalogue_);
  auto* railColumn = new QVBoxLayout(rail_);
  railColumn->setContentsMargins(0, 0, 0, 0);
  railColumn->setSpacing(14);
  QFont railFont = ZelvoraPalette::monoFont(11.52, QFont::Bold);
  railFont.setLetterSpacing(QFont::AbsoluteSpacing, 0.9216);
  for (const auto& [key, label] : sections_) {
    auto* row = new WorkspacePrimitiveButton(std::nullopt, [self = QPointer<NativeChainDynamicsSurface>(this), key] {
      if (self) self->controller_->selectSection(key);
    });
    WorkspaceButtonCursorModifier::apply(*row, WorkspaceDisabledButtonCursor::pointer);
    auto* text = new QLabel(QString::fromStdString(label).toUpper());
    text->setFont(railFont);
    text->setFixedHeight(14);
    text->setContentsMargins(0, 0, 18, 0);
    row->addLabel(text);
    // Room for the current row's shift, so that shifting never changes the rail's width.
    row->setContentsMargins(0, 0, 6, 0);
    row->setAccessibleName(QString::fromStdString(label));
    railColumn->addWidget(row, 0, Qt::AlignLeft);
    railRows_.push_back(row);
    railShifts_.emplace_back(0);
  }
  rail_->show();
  marker_ = new QLabel(QStringLiteral("→"), catalogue_);
  marker_->setFont(railFont);
  marker_->setFixedHeight(14);
  zelvoraSetInk(marker_, ZelvoraPalette::white());
  marker_->setAttribute(Qt::WA_TransparentForMouseEvents);
  marker_->show();
  // The sections may be others than before, so the next refresh sets the position without a
  // spring.
  positionKnown_ = false;
}

// Ends because each call adds one card of the section to cards_ and marks the page as built when
// none is left. A section without cards takes one call, which makes nothing and sets the mark.
void NativeChainDynamicsSurface::buildPage(std::size_t s) {
  while (!pageBuilt_[s]) buildNextCard(s);
}

void NativeChainDynamicsSurface::buildNextCard(std::size_t s) {
  const std::string& section = sections_[s].first;
  const auto& catalog = controller_->catalog().value();
  // cards_ itself is the record of what has been built, so the work can stop after any card and be
  // taken up again in a later frame. Keys have to be unique, since a second card with the same key
  // would count as built.
  const auto unbuilt = [&](const zelvora::ChainDynamicsCard& card) { return card.sectionKey == section && !cards_.contains(card.cardKey); };
  const auto card = std::find_if(catalog.begin(), catalog.end(), unbuilt);
  if (card != catalog.end()) {
    QWidget* page = pages_[s];
    const auto& previews = controller_->previewCards().value();
    const auto preview = previews.find(card->cardKey);
    std::optional<zelvora::ChainDynamicsPreview> shown;
    // The nodes of all variants of the preview together: two variants with 5 and 7 nodes give 12.
    // Without a preview it stays 0.
    int expectedNodes = 0;
    if (preview != previews.end()) {
      shown = preview->second;
      for (const auto& variant : preview->second.variants) expectedNodes += static_cast<int>(variant.snapshot.nodes.size());
    }
    auto* anchor = new WorkspaceCardMorphAnchorView(page);
    anchor->configure(card->cardKey, &morph_->registry(), expectedNodes);
    // A copy for the callbacks, which are called long after this look at the catalogue.
    const std::string key = card->cardKey;
    const QPointer<NativeChainDynamicsSurface> self(this);
    auto* view = new NativeChainDynamicsCatalogCard(
        *card, shown, catalogStyle(), reducedMotion(),
        [self, key] {
          if (self) self->openCard(key);
        },
        [self, key](bool inside) {
          if (!self) return;
          // Leaving clears the key only if it is still this card's own: when the pointer enters a
          // neighbour before this card hears that it has left, the neighbour's hover stays.
          if (inside) self->hoveredPreviewKey_ = key;
          else if (self->hoveredPreviewKey_ == key) self->hoveredPreviewKey_.reset();
          self->styleCards();
        },
        page);
    // A modal around the calculator moves Tab's focus itself and takes the key before the
    // catalogue's handler sees it: a card reached by Tab is Tab on the catalogue all the same.
    connect(view, &NativeChainDynamicsCatalogCard::reachedByTab, this, [this] {
      if (!controller_->selectedCardKey().value()) showCatalogFocusRing();
    });
    cards_[key] = view;
    anchors_[key] = anchor;
    // Made on a page already shown, the card shows itself.
    anchor->show();
    view->show();
  }
  // Searched again, as the card just made may have been the last; the page is then marked in the
  // same call.
  pageBuilt_[s] = std::find_if(catalog.begin(), catalog.end(), unbuilt) == catalog.end();
}

// Used when waiting is no longer possible. Pages already built are passed over by buildPage(), so
// this may be called in any state.
void NativeChainDynamicsSurface::buildEveryPage() {
  everyPageWanted_ = true;
  for (std::size_t s = 0; s < pages_.size(); ++s) buildPage(s);
}

// Builds what is still lacking one card at a time. It may be called repeatedly: with nothing left,
// or with a link already waiting for its frame, it starts no other.
void NativeChainDynamicsSurface::buildHiddenPages() {
  if (std::find(pageBuilt_.begin(), pageBuilt_.end(), false) == pageBuilt_.end()) return;
  everyPageWanted_ = true;
  if (hiddenCardLink_) return;
  // One card a frame, from the frame after this one: a frame just shown (the calculator drawn live
  // for the first time as its fade ends) is not held up by them. Each is built in its frame's own
  // turn, ahead of its drawing: on a timer of its own it came at any point between two frames and
  // put off the next one.
  hiddenCardLink_ = clock_->startLink([this](double) {
    // Let go of first, because the call at the end starts the next link only when none is held.
    hiddenCardLink_.reset();
    // Looked up afresh in each frame: since the last one the catalogue may have been rebuilt or
    // the pages completed at once.
    const auto page = std::find(pageBuilt_.begin(), pageBuilt_.end(), false);
    if (page == pageBuilt_.end()) return;
    buildNextCard(static_cast<std::size_t>(page - pageBuilt_.begin()));
    styleCards();
    // The new card has no place until the layout has run, so it gets one before this frame is
    // drawn.
    frame();
    buildHiddenPages();
  });
}

void NativeChainDynamicsSurface::placeCards() {
  placements_.clear();
  const bool wide = width() >= NativeChainDynamicsCatalogGeometry::wideWidth;
  for (std::size_t s = 0; s < sections_.size(); ++s) {
    std::size_t count = 0;
    for (const auto& card : controller_->catalog().value())
      if (card.sectionKey == sections_[s].first) ++count;
    // The positions depend on how many cards the section has and on the columns, hence the count
    // beforehand. They are given out in catalogue order: the section's first card takes
    // positions[0], the next positions[1].
    const auto positions = zelvora::ChainDynamicsCatalogGeometry::positions(count, wide);
    std::size_t i = 0;
    for (const auto& card : controller_->catalog().value())
      if (card.sectionKey == sections_[s].first) placements_[card.cardKey] = {static_cast<int>(s), positions[i++]};
  }
}

void NativeChainDynamicsSurface::layoutCatalogue() {
  // The counts come from placements_ and not from cards_, so a page has its full size even while
  // some of its cards are still to be built.
  std::vector<std::size_t> counts(sections_.size(), 0);
  for (const auto& [key, placement] : placements_) ++counts[static_cast<std::size_t>(placement.first)];
  geometry_ = NativeChainDynamicsCatalogGeometry::make(size(), counts);
  catalogue_->setGeometry(rect());
  // The order is part of the agreement with the paging layout: first the pages, whose number it is
  // given, then the rail and the marker.
  std::vector<QWidget*> subviews = pages_;
  subviews.push_back(rail_);
  subviews.push_back(marker_);
  ZelvoraDynamicsCatalogPagingLayout paging{shownPosition(), QSizeF(size()), static_cast<int>(pages_.size()), geometry_.stride,
                                            geometry_.railLeft};
  paging.placeSubviews(QRectF(rect()), subviews);

  const double now = clock_->mediaTime();
  for (std::size_t row = 0; row < railRows_.size(); ++row) {
    // The shift moves the name within a row that keeps its width.
    const int shift = static_cast<int>(std::round(railShifts_[row].value(now)));
    railRows_[row]->setContentsMargins(shift, 0, 6 - shift, 0);
  }

  const bool wide = geometry_.wide;
  const Phase phase = morph_->phase().value();
  const std::optional<std::string>& morphing = morph_->cardID();
  for (const auto& [key, placement] : placements_) {
    const auto built = cards_.find(key);
    // Placed but not yet built: there is neither a view nor an anchor to move.
    if (built == cards_.end()) continue;
    NativeChainDynamicsCatalogCard* view = built->second;
    const int section = placement.first;
    const int rows = NativeChainDynamicsCatalogGeometry::rows(counts[static_cast<std::size_t>(section)], wide);
    const QSizeF pageSize = geometry_.pageSize(rows);
    const QPointF origin = geometry_.pageCentre() - QPointF(pageSize.width() / 2, pageSize.height() / 2);
    // Positions were made for the width the catalogue had when placed; a change of columns places again.
    const QPointF centre = origin + geometry_.cardCentre(placement.second);
    const QRectF slot(centre - QPointF(geometry_.cardSize.width() / 2, geometry_.cardSize.height() / 2), geometry_.cardSize);
    // The anchor takes the full slot, while the card below may be drawn smaller. The morph thus
    // measures the card's resting place whatever the easing is doing.
    anchors_.at(key)->setGeometry(slot.toRect());
    const bool isMorphing = morphing && *morphing == key;
    const double s = isMorphing ? catalogOpacity_.value(now) : siblingOpacity_.value(now);
    double opacity = 1;
    // In the menu and while preparing, cards are fully opaque whatever s says. After that the
    // siblings fade with s, and the card in flight is hidden in its slot until the restoring
    // phase, when it comes back with the catalogue's opacity.
    if (phase != Phase::menu && phase != Phase::preparing) opacity = isMorphing ? (phase == Phase::restoring ? s : 0) : s;
    // Fading cards also shrink a little about their centre: at s = 0 a card 200 points wide is 195
    // wide, at s = 1 it has its full size.
    const double scale = 0.975 + 0.025 * s;
    const QSizeF scaled = geometry_.cardSize * scale;
    view->setGeometry(QRectF(slot.center() - QPointF(scaled.width() / 2, scaled.height() / 2), scaled).toRect());
    view->setCardSize(geometry_.cardSize);
    view->setBackground(catalogStyle().background);
    nativeChainDynamicsFade(view, opacity);
  }
  nativeChainDynamicsFade(rail_, catalogOpacity_.value(now));
  nativeChainDynamicsFade(marker_, catalogOpacity_.value(now));
}

// Called after each change of ring or hover, and again after cards are built, since a new card
// knows neither.
void NativeChainDynamicsSurface::styleCards() {
  for (const auto& [key, view] : cards_) {
    view->setFocusRingVisible(catalogFocusIsVisible_);
    view->setHovered(hoveredPreviewKey_ == key, reducedMotion());
  }
}

void NativeChainDynamicsSurface::rebuildPage() {
  const auto& selected = controller_->selectedCardKey().value();
  if (!selected) {
    if (page_ != nullptr) {
      // Everything set to null here is a child of the page and goes with it. The link is dropped
      // first, so that no frame updates a graph that is being deleted.
      graphLink_.reset();
      delete page_;
      page_ = nullptr;
      graphSlot_ = graphCanvas_ = scroll_ = nullptr;
      canvasOpacity_ = nullptr;
      graphAnchor_ = panelAnchor_ = nullptr;
      panel_ = nullptr;
    }
    return;
  }
  const NativeChainDynamicsPageGeometry geometry = NativeChainDynamicsPageGeometry::make(size());
  // A page is kept as long as it shows the same card in the same arrangement. scroll_ exists only
  // in the narrow one, so having it while the geometry is wide, or lacking it while narrow, means
  // that the arrangement has changed.
  const bool rebuild = page_ == nullptr || panel_->cardKey() != *selected || (scroll_ != nullptr) == geometry.wide;
  if (!rebuild) {
    panel_->setColumnWidth(geometry.columnWidth);
    updateGraph();
    return;
  }
  graphLink_.reset();
  delete page_;
  // The new anchors have no meaningful size until layoutPage() has run, and measureDestination()
  // must not judge them before.
  pageLaidOut_ = false;
  page_ = new QWidget(this);
  QWidget* holder = page_;
  if (!geometry.wide) {
    auto* scroll = new QScrollArea(page_);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // layoutPage() sets the holder's size itself, from the heights of graph and panel; the scroll
    // area must not resize it.
    scroll->setWidgetResizable(false);
    scroll->viewport()->setAutoFillBackground(false);
    holder = new QWidget;
    ZelvoraClearScrollArea::setContent(*scroll, holder);
    // A click on the page gives it the keyboard; a listener hears the card's name.
    if (const auto card = controller_->selectedCard()) scroll->setAccessibleName(QString::fromStdString(card->name));
    scroll_ = scroll;
  } else {
    scroll_ = nullptr;
  }
  graphAnchor_ = new WorkspaceCardMorphAnchorView(holder);
  panelAnchor_ = new WorkspaceCardMorphAnchorView(holder);
  graphSlot_ = new QWidget(holder);
  // Starts at the morph's present opacity, so a page made in the middle of a flight neither
  // flashes up nor eases in from a wrong value.
  canvasOpacity_ = new WorkspaceCanvasOpacity(graphSlot_, morph_->graphOpacity().value());
  graphCanvas_ = nullptr;

  NativeChainDynamicsPanel::Context context;
  context.controller = controller_;
  context.document = document_;
  context.style = style_;
  context.background = catalogStyle().background;
  const QPointer<NativeChainDynamicsSurface> self(this);
  context.onBack = [self] {
    if (self) self->back();
  };
  context.onSimulate = onSimulate_;
  // Worked out at each call, in window coordinates, so that it stays right after the calculator
  // has been moved or resized.
  context.containerBounds = [self]() -> QRectF {
    if (!self) return {};
    return QRectF(self->mapTo(self->window(), QPoint(0, 0)), QSizeF(self->size()));
  };
  context.clock = clock_;
  // A panel that grows or shrinks moves the graph too, as both are centred together; so the whole
  // page is laid out again.
  context.onContentHeightChange = [self] {
    if (self) self->layoutPage();
  };
  panel_ = new NativeChainDynamicsPanel(std::move(context), geometry.columnWidth, holder);
  page_->show();
  // The canvas fits the graph to the size it is first given and keeps that scale when resized:
  // the slot has its place before the canvas is made in it.
  layoutPage();
  updateGraph();
  // The anchors are entered in the registry only now that they have their places, so that a flight
  // is not measured against a page without layout.
  graphAnchor_->configure(NativeChainDynamicsMorphDestination::graphAnchor, &morph_->registry(), std::nullopt);
  panelAnchor_->configure(NativeChainDynamicsMorphDestination::panelAnchor, &morph_->registry(), std::nullopt);
  // The graph moves with time and is updated in each frame. With reduced motion its time stands at
  // 0, and the updates made by refresh() are enough.
  if (!reducedMotion()) {
    graphLink_ = clock_->startLink([self](double) {
      if (self) self->updateGraph();
    });
  }
}

void NativeChainDynamicsSurface::updateGraph() {
  // Without a page there is no slot, and without a maker the slot stays empty.
  if (graphSlot_ == nullptr || !canvas_.make) return;
  const double t = reducedMotion() ? 0 : clock_->mediaTime();
  NativeChainDynamicsGraphCanvas::Fields fields;
  fields.document = document_;
  fields.style = style_;
  fields.presentation = controller_->graphPresentation(t);
  fields.fitBounds = fitBounds_;
  fields.performance = performance_;
  // The canvas keeps these callbacks, and a weak pointer lets the controller go while they still
  // exist.
  const std::weak_ptr<ChainDynamicsController> weak = controller_;
  fields.onNodeClick = [weak](const std::string& id) {
    if (auto controller = weak.lock()) controller->selectState(id);
  };
  fields.onEdgeClick = [weak](const std::string&) {
    if (auto controller = weak.lock()) controller->dismissStateLabelEntry();
  };
  fields.onBackgroundClick = [weak] {
    if (auto controller = weak.lock()) controller->dismissStateLabelEntry();
  };
  fields.allowsNodeDragging = false;
  fields.allowsDrawingOverflow = true;
  fields.interaction = CanvasInteraction{false, false, std::nullopt, false, controller_->activeSelection().value().has_value(), false, false};
  fields.history = CanvasHistory{controller_->canUndo().value(), controller_->canRedo().value(),
                                 [weak] {
                                   if (auto controller = weak.lock()) controller->undo();
                                 },
                                 [weak] {
                                   if (auto controller = weak.lock()) controller->redo();
                                 }};
  // Only while the morph waits for the real graph does the canvas have to report its paint: the
  // morph's picture may leave only when the graph beneath it has been drawn.
  if (morph_->waitingForGraphPaint().value()) {
    const double kept = fields.presentation.opacity;
    // Taken now and handed back with the paint, so that a late report can be told from one for a
    // newer hand-off.
    const QUuid token = morph_->paintHandoffToken();
    const QPointer<WorkspaceCardMorphController> morph(morph_.get());
    fields.onPaintApplied = [kept, token, morph](double painted) {
      // A paint with another opacity belongs to a different presentation and does not count. The
      // comparison is exact because the value is expected back unchanged.
      if (painted != kept) return;
      // Never inside the paint: the hand-off ends the morph and changes the screen.
      QMetaObject::invokeMethod(
          qApp,
          [morph, token] {
            // The call is queued on the application and so is still made after the surface has
            // gone, and the morph with it.
            if (!morph) return;
            morph->graphPaintApplied(token);
            // The opening has landed: the morph's pictures of a large chain and what the card's
            // graph used on its way are tens of megabytes of small blocks, which the allocator
            // would keep.
            if (morph->phase().value() == Phase::selected) ZelvoraFreedMemory::returnSoon();
          },
          Qt::QueuedConnection);
    };
  }
  // One canvas serves the page for its whole life: the first call makes it in the slot, later ones
  // only pass it new fields, if the canvas has an update at all.
  if (graphCanvas_ == nullptr) {
    graphCanvas_ = canvas_.make(fields, graphSlot_);
    graphCanvas_->setGeometry(graphSlot_->rect());
    graphCanvas_->show();
  } else if (canvas_.update) {
    canvas_.update(graphCanvas_, fields);
  }
}

void NativeChainDynamicsSurface::layoutPage() {
  if (page_ == nullptr) return;
  const NativeChainDynamicsPageGeometry geometry = NativeChainDynamicsPageGeometry::make(size());
  page_->setGeometry(rect());
  // The panel is as tall as its content needs, never shorter than the page gives it; beside the
  // graph it stays 24 points clear of the surface's edges, and its values scroll beyond that.
  double panelHeight = std::max(geometry.panelHeight, static_cast<double>(panel_->contentHeight()));
  // With a surface 700 high, a given height of 500 and content of 900, the panel gets 652. On a
  // surface 500 high the limit would be 452, below the given 500, and the 500 stand.
  if (geometry.wide) panelHeight = std::min(panelHeight, std::max(geometry.panelHeight, height() - 48.0));
  QRectF graph;
  QRectF panel;
  if (geometry.wide) {
    const double x0 = (width() - geometry.contentWidth) / 2;
    // The taller of the two is centred in the surface and the other is centred against it: with a
    // height of 800, a graph of 400 and a panel of 600, the panel starts at 100 and the graph at
    // 200.
    const double tallest = std::max(geometry.graphHeight, panelHeight);
    const double y0 = (height() - tallest) / 2;
    graph = QRectF(x0, y0 + (tallest - geometry.graphHeight) / 2, geometry.columnWidth, geometry.graphHeight);
    panel = QRectF(x0 + geometry.columnWidth + 64, y0 + (tallest - panelHeight) / 2, geometry.columnWidth, panelHeight);
  } else {
    // Relies on rebuildPage() having made the scroll area for a narrow page, which is why
    // refresh() runs it before frame().
    auto* scroll = static_cast<QScrollArea*>(scroll_);
    scroll->setGeometry(rect());
    // With a graph of 300 and a panel of 500 this is 848. A surface 700 high scrolls it from the
    // top; in one 1000 high the holder fills the height and the content starts at 76.
    const double contentHeight = geometry.graphHeight + 48 + panelHeight;
    QWidget* holder = scroll->widget();
    holder->resize(width(), static_cast<int>(std::ceil(std::max(contentHeight, static_cast<double>(height())))));
    const double x0 = (width() - geometry.contentWidth) / 2;
    const double y0 = std::max(0.0, (height() - contentHeight) / 2);
    graph = QRectF(x0, y0, geometry.columnWidth, geometry.graphHeight);
    panel = QRectF(x0, y0 + geometry.graphHeight + 48, geometry.columnWidth, panelHeight);
  }
  pageLaidOut_ = true;
  graphSlot_->setGeometry(graph.toRect());
  graphAnchor_->setGeometry(graph.toRect());
  if (graphCanvas_ != nullptr) graphCanvas_->setGeometry(graphSlot_->rect());
  // The anchor marks where the panel will rest. Only the panel itself is moved by the flight
  // below, so the destination does not shift while the panel is on its way to it.
  panelAnchor_->setGeometry(panel.toRect());

  const double now = clock_->mediaTime();
  const WorkspaceCardPanelTransform flight{morph_->fromRect().value(), morph_->toRect().value(), panelProgress_.value(now)};
  const QRectF flown(panel.x() + flight.offsetX(), panel.y() + flight.offsetY(), panel.width() * flight.scaleX(),
                     panel.height() * flight.scaleY());
  panel_->setGeometry(flown.toRect());
  // Hidden while the flight is being prepared, so that it is not seen at rest before it sets out;
  // its anchor has its place all the same.
  panel_->setVisible(morph_->phase().value() != Phase::preparing);
  panel_->setContentOpacity(panelContentOpacity_.value(now));
}
