/*
 * Runs the motion, placing and focus bookkeeping of the library's three stacked layers. A change
 * in a presence's phase, opacity or blur starts the ticker, which calls applyMotion to set the
 * scales and the browser's blur from the values of that moment. Placing goes through place, at
 * once on a resize and on a queued turn when a layer asks for layout. Layers are numbered 0 for
 * the browser, 1 for the save form and 2 for the delete confirmation. The focus registry is told
 * when a form mounts and unmounts, so that no session outlives its form.
 */
#include "Library/WorkspaceLibraryOverlay.hpp"

#include <QMouseEvent>
#include <QVBoxLayout>

#include "Shell/WorkspaceModalContainer.hpp"

namespace {

using Phase = ZelvoraWorkspaceModalPresence::Phase;

// While a layer fades its scale follows; mounting and settling change nothing on screen.
bool moving(const ZelvoraWorkspaceModalPresence& presence) {
  const Phase phase = *presence.phase;
  return phase == Phase::entering || phase == Phase::exiting;
}

// A widget holding one child that fills it.
QWidget* holding(QWidget* child) {
  // The holder starts without a parent; addWidget makes it the child's parent, so deleting the
  // holder deletes the child too.
  auto* holder = new QWidget;
  auto* layout = new QVBoxLayout(holder);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(child);
  return holder;
}

ZelvoraScaleFadeEffect* scaleEffect(QWidget* scaler) {
  // The widget takes ownership of the effect, and applyMotion later fetches it back through
  // graphicsEffect().
  auto* effect = new ZelvoraScaleFadeEffect;
  scaler->setGraphicsEffect(effect);
  return effect;
}

}  // namespace

// The initialisers read clock_ because the clock parameter has already been moved from; this
// relies on clock_ being declared before the presences and the ticker.
WorkspaceLibraryOverlayBase::WorkspaceLibraryOverlayBase(WorkspaceModalFocusRegistry* focusRegistry,
                                                         std::shared_ptr<ZelvoraFrameClock> clock, QWidget* parent)
    : QWidget(parent),
      clock_(std::move(clock)),
      browserPresence_(ZelvoraWorkspaceModalPresence::create(clock_)),
      savePresence_(ZelvoraWorkspaceModalPresence::create(clock_)),
      deletePresence_(ZelvoraWorkspaceModalPresence::create(clock_)),
      registry_(focusRegistry),
      ticker_(
          clock_, [this] { applyMotion(); },
          [this](double now) {
            // A blur eases on its own timeline, so the layers' phases alone would not tell when
            // the motion is over.
            return moving(*browserPresence_) || moving(*savePresence_) || moving(*deletePresence_) || saveBlur_.isRunning(now) ||
                   deleteBlur_.isRunning(now);
          }) {
  for (const auto& presence : {browserPresence_, savePresence_, deletePresence_}) followPresence(presence);
  // The forms' marks in the registry follow their presences' mounting (not their first value).
  for (const auto& [presence, modalID] : {std::pair{savePresence_, saveModalID}, std::pair{deletePresence_, deleteModalID}}) {
    // The first call only flips this flag. Acting on it would, for a form not yet mounted, erase a
    // session already begun for that form. The flag is shared so that a const lambda can change it
    // and copies of the lambda agree on it.
    auto first = std::make_shared<bool>(true);
    subscriptions_.push_back(presence->isMounted.subscribe([this, first, modalID = modalID](bool mounted) {
      if (std::exchange(*first, false)) return;
      markMounted(modalID, mounted);
    }));
  }
}

WorkspaceLibraryOverlayBase::~WorkspaceLibraryOverlayBase() {
  // Goes first, so that no presence calls back into the overlay while the rest is taken down.
  subscriptions_.clear();
  // The forms go with the overlay: their marks and sessions go now, while the registry is known.
  for (int layer = 1; layer < 3; ++layer) {
    if (scalers_[layer] == nullptr) continue;
    // The child widgets are deleted later, in the QWidget destructor, when this class's members
    // are already gone. Still connected, the destroyed handler from makeFormLayer would then call
    // markMounted on them.
    QObject::disconnect(scalers_[layer], nullptr, this, nullptr);
    markMounted(layer == 1 ? saveModalID : deleteModalID, false);
  }
}

void WorkspaceLibraryOverlayBase::followPresence(const std::shared_ptr<ZelvoraWorkspaceModalPresence>& presence) {
  ZelvoraWorkspaceModalPresence* watched = presence.get();
  subscriptions_.push_back(presence->phase.subscribe([this](Phase) { ticker_.run(); }));
  subscriptions_.push_back(presence->opacity.subscribe([this](double) { ticker_.run(); }));
  // The browser blurs nothing beneath it, so only the two forms have a blur to follow.
  if (watched == browserPresence_.get()) return;
  ZelvoraAnimatedValue& blur = watched == savePresence_.get() ? saveBlur_ : deleteBlur_;
  subscriptions_.push_back(presence->blurRadius.subscribe([this, watched, &blur](double radius) {
    const bool reduced = watched->reducedMotion() || ZelvoraReducedMotion::enabled();
    // A presence that does not fade, or reduced motion, takes the new radius at once; otherwise
    // the blur eases to it over fadeSeconds.
    if (!watched->usesFade() || reduced) blur.jumpTo(radius);
    else blur.animateTo(radius, ticker_.now(), ZelvoraWorkspaceModalPresence::fadeSeconds, ZelvoraReducedMotion::easeCurve());
    ticker_.run();
    // A jump leaves no easing to run, so the new blur is applied here directly.
    applyMotion();
  }));
}

void WorkspaceLibraryOverlayBase::markMounted(const QString& modalID, bool mounted) {
  if (registry_ == nullptr) return;
  if (mounted) {
    registry_->mounted.insert(modalID);
  } else {
    registry_->mounted.erase(modalID);
    // The session ends with the mark, so the next form under this ID does not inherit the old
    // opener.
    registry_->sessions.erase(modalID);
  }
}

// The forms' blurs do not add up: with the save form's at 6 and the delete confirmation's at 2,
// the browser gets 6. An unmounted form counts as 0, whatever its animated value still holds.
double WorkspaceLibraryOverlayBase::browserBlur() const {
  const double now = clock_->mediaTime();
  const double save = *savePresence_->isMounted ? saveBlur_.value(now) : 0;
  const double remove = *deletePresence_->isMounted ? deleteBlur_.value(now) : 0;
  return std::max(save, remove);
}

double WorkspaceLibraryOverlayBase::layerScale(int layer) const {
  const Layer& shown = layer == 0 ? browserLayer_ : layer == 1 ? saveLayer_ : deleteLayer_;
  const ZelvoraWorkspaceModalPresence& presence = layer == 0 ? *browserPresence_ : layer == 1 ? *savePresence_ : *deletePresence_;
  const bool reduced = presence.reducedMotion() || ZelvoraReducedMotion::enabled();
  // At opacity 0.5 the scale is 0.985 + 0.015 * 0.5 = 0.9925. Until setLayers has supplied
  // contentOpacity, the opacity is taken as 1.
  return WorkspaceLibraryOverlayLayout::entranceScale(shown.contentOpacity ? shown.contentOpacity() : 1, reduced);
}

// Two wrappers keep the jobs apart: the inner one carries the scale effect, the outer one is
// sized, blurred and disabled. A widget holds one graphics effect at a time, so the scale effect
// has a widget to itself.
QWidget* WorkspaceLibraryOverlayBase::makeBrowserLayer(QWidget* browser) {
  QWidget* scaler = holding(browser);
  scaleEffect(scaler);
  scalers_[0] = scaler;
  browserHolder_ = holding(scaler);
  browserHolder_->setFixedSize(WorkspaceLibraryOverlayLayout::browserSize(size()).toSize());
  // A form may have come up before the browser was made, when setFormShown had no holder to act
  // on; this applies the remembered state.
  setFormShown(formShown_);
  return browserHolder_;
}

QWidget* WorkspaceLibraryOverlayBase::makeFormLayer(const QString& modalID, std::function<void()> onCancel, QWidget* form) {
  // The session is null when none was begun for this modal or there is no registry.
  const auto session = registry_ != nullptr && registry_->sessions.count(modalID) != 0 ? registry_->sessions.at(modalID) : nullptr;
  // The host is made inside a holder that is already in the overlay's window: a host registers
  // with the window its parent is in and hears no later move of the widgets around it, so made
  // loose it would keep its Escape, Tab and focus return for a window it never shows in.
  auto* scaler = new QWidget(this);
  auto* layout = new QVBoxLayout(scaler);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(WorkspaceModalHost{modalID, session, std::move(onCancel), form}.makeView(scaler));
  scaleEffect(scaler);
  const double width = modalID == saveModalID ? WorkspaceLibraryOverlayLayout::saveWidth(size())
                                              : WorkspaceLibraryOverlayLayout::deleteWidth(size());
  scaler->setFixedWidth(int(width));
  scalers_[modalID == saveModalID ? 1 : 2] = scaler;
  markMounted(modalID, true);
  // Whoever deletes the layer's content, the form's mark and session go with it.
  QObject::connect(scaler, &QObject::destroyed, this, [this, modalID] { markMounted(modalID, false); });
  return scaler;
}

void WorkspaceLibraryOverlayBase::replaceForm(QWidget& layer, const QString& modalID, std::function<void()> onCancel,
                                              QWidget* form) {
  // Not a moc class: found by its dynamic type.
  WorkspaceModalContainer* host = nullptr;
  for (QWidget* child : layer.findChildren<QWidget*>())
    if (auto* container = dynamic_cast<WorkspaceModalContainer*>(child); container != nullptr && host == nullptr) host = container;
  if (host == nullptr) return;
  // Read before update puts the new form in, since the old one could not be found afterwards.
  QWidget* old = host->rootView();
  const auto session = registry_ != nullptr && registry_->sessions.count(modalID) != 0 ? registry_->sessions.at(modalID) : nullptr;
  host->update(modalID, session, std::move(onCancel), form);
  // Deleted only after the host has taken the new form, and kept if the caller passed the same
  // widget again.
  if (old != form) delete old;
}

void WorkspaceLibraryOverlayBase::setLayers(Layer browser, Layer save, Layer remove) {
  browserLayer_ = std::move(browser);
  saveLayer_ = std::move(save);
  deleteLayer_ = std::move(remove);
  // The three modals must not be null here. The filter lets the overlay see their layout requests,
  // as it places them by hand and has no layout to do so.
  for (const Layer* layer : {&browserLayer_, &saveLayer_, &deleteLayer_}) layer->modal->installEventFilter(this);
  place();
}

void WorkspaceLibraryOverlayBase::setFormShown(bool shown) {
  formShown_ = shown;
  if (browserHolder_ == nullptr) return;
  // Inert at once, not when the fade ends.
  browserHolder_->setEnabled(!shown);
  // Mouse events now skip the holder and everything inside it.
  browserHolder_->setAttribute(Qt::WA_TransparentForMouseEvents, shown);
  applyMotion();
}

void WorkspaceLibraryOverlayBase::applyMotion() {
  for (int index = 0; index < 3; ++index) {
    QWidget* scaler = scalers_[index];
    if (scaler == nullptr) continue;
    if (auto* effect = dynamic_cast<ZelvoraScaleFadeEffect*>(scaler->graphicsEffect())) {
      const double scale = layerScale(index);
      // The centre is taken from the current rectangle each time, as place may have resized the
      // layer since the last call.
      effect->set(scale, 1, QRectF(scaler->rect()).center());
      // At full size the layer draws as it is.
      effect->setEnabled(scale != 1);
    }
  }
  if (browserHolder_ != nullptr) ZelvoraWorkspaceModalEffects::applyBackdropBlur(*browserHolder_, browserBlur());
}

void WorkspaceLibraryOverlayBase::place() {
  const QSizeF overlay = size();
  // The fixed sizes are set before the size hints below are read, because the hints follow from
  // them.
  if (browserHolder_ != nullptr) browserHolder_->setFixedSize(WorkspaceLibraryOverlayLayout::browserSize(overlay).toSize());
  if (scalers_[1] != nullptr) scalers_[1]->setFixedWidth(int(WorkspaceLibraryOverlayLayout::saveWidth(overlay)));
  if (scalers_[2] != nullptr) scalers_[2]->setFixedWidth(int(WorkspaceLibraryOverlayLayout::deleteWidth(overlay)));
  for (const Layer* layer : {&browserLayer_, &saveLayer_, &deleteLayer_}) {
    QWidget* modal = layer->modal;
    if (modal == nullptr) continue;
    const QSize hint = modal->sizeHint();
    // Where the height depends on the width, as with wrapped text, it is asked for at the hinted
    // width.
    const int height = modal->hasHeightForWidth() ? modal->heightForWidth(hint.width()) : hint.height();
    // Cut to the overlay, then centred: in an 800 by 600 overlay a hint of 560 by 700 becomes 560
    // by 600 at (120, 0).
    const QSize shown(std::min(hint.width(), width()), std::min(height, this->height()));
    modal->setGeometry(QRect(QPoint((width() - shown.width()) / 2, (this->height() - shown.height()) / 2), shown));
  }
  // New sizes move the centres the layers scale about.
  applyMotion();
}

void WorkspaceLibraryOverlayBase::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  QColor backdrop(5, 5, 5);
  backdrop.setAlphaF(0.52);
  painter.fillRect(rect(), backdrop);
}

// An ignored press would travel on to the parent widget; accepting it ends it here.
void WorkspaceLibraryOverlayBase::mousePressEvent(QMouseEvent* event) { event->accept(); }

void WorkspaceLibraryOverlayBase::resizeEvent(QResizeEvent*) { place(); }

bool WorkspaceLibraryOverlayBase::eventFilter(QObject* watched, QEvent* event) {
  // Queued rather than run at once, because place resizes the very widgets that send these
  // requests; several requests in one turn share one placing. Returning false leaves the event to
  // the modal as well.
  if (event->type() == QEvent::LayoutRequest && watched->isWidgetType()) placeTurn_.schedule();
  return false;
}
