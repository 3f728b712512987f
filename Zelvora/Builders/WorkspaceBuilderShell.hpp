/*
 * Draws a navigation model as widgets and keeps them in step with it. apply() is the one full
 * pass: it sets animation targets, makes or deletes the detail page, panel and gliding title,
 * places the rows, moves everything and reports title frames to the model. Model changes,
 * refresh(), scrolling and showing only schedule that pass, while a resize runs it at once.
 * Between passes a frame link calls applyMotion() until nothing moves. User input leaves through
 * the host's actions and comes back as a change of the model or of the preview binding.
 */
#pragma once
// The frame of a builder screen: a floating card with the catalogue of kinds (a live picture and a
// title per row) and, once a kind is chosen, its detail page, a back and a close button, the title
// gliding from the chosen row into the header and back, and on wide windows a preview panel that
// slides out beside the card. The shell keeps no navigation state: it draws the navigation model,
// reports the measured title frames back to it, and hands every user action to the host.

#include <QAbstractScrollArea>
#include <QCoreApplication>
#include <QEvent>
#include <QGridLayout>
#include <QKeyEvent>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QWidget>

#include <cmath>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "Builders/WorkspaceBuilderFade.hpp"
#include "Builders/WorkspaceBuilderNavigation.hpp"
#include "Builders/WorkspaceBuilderPreviewPanel.hpp"
#include "Builders/WorkspaceBuilderPreviewSwitch.hpp"
#include "Builders/WorkspaceBuilderShadowPlate.hpp"
#include "Builders/WorkspaceBuilderShellMetrics.hpp"
#include "Builders/WorkspaceBuilderTitleAnchors.hpp"
#include "Calculate/WorkspaceFeatureCatalogCardSize.hpp"
#include "Controls/WorkspaceBackButton.hpp"
#include "Controls/WorkspaceBuilderCatalogRowStyle.hpp"
#include "Controls/WorkspaceModalCloseButton.hpp"
#include "Controls/WorkspaceMovingTitle.hpp"
#include "Controls/WorkspaceScrollPaintModifier.hpp"
#include "Kit/ZelvoraBinding.hpp"
#include "Kit/ZelvoraCoalescedTurn.hpp"
#include "Kit/ZelvoraPalette.hpp"
#include "Kit/ZelvoraReducedMotion.hpp"
#include "Kit/ZelvoraWorkspaceModalPresenceClock.hpp"
#include "Kit/ZelvoraWorkspaceTextLine.hpp"
#include "Kit/ZelvoraWorkspaceToolPanel.hpp"
#include "Shell/WorkspaceModalEscapeRegistry.hpp"

// Kind must be copyable and comparable with ==: it is stored in optionals, captured by the row
// buttons and matched against the running transition.
template <class Kind>
class WorkspaceBuilderShell : public QWidget {
 public:
  using Navigation = WorkspaceBuilderNavigation<Kind>;
  using Slot = WorkspaceBuilderTitleSlot<Kind>;
  using Anchors = WorkspaceBuilderTitleAnchors<Kind>;

  // The kinds must differ from one another, since title frames and the hidden row title are
  // matched by kind. Their order is the row order and is fixed at construction. The two picture
  // functions run again on later passes of apply(), so they must accept a holder that is already
  // filled.
  struct Content {
    std::vector<Kind> kinds;
    std::function<QString(const Kind&)> title;
    // Fills or refreshes a row's picture in `holder`; `idle` is true while the catalogue is at rest.
    std::function<void(QWidget& holder, const Kind&, bool idle)> catalogPreview;
    // The body of a kind's detail page, made when the page enters; the host keeps it current.
    std::function<QWidget*(const Kind&)> detail;
    // Fills or refreshes the preview panel's content in `holder`.
    std::function<void(QWidget& holder)> preview;
  };
  // The first four are called with no check for an empty function, which would throw
  // std::bad_function_call, so the host must set them.
  struct Actions {
    std::function<void(const Kind&)> onSelect;
    std::function<void()> onBack;
    std::function<void()> onClose;
    std::function<void()> onEscape;
    typename Navigation::TransitionChanged onTransitionChanged;
    typename Navigation::DetailLanded onDetailLanded;
  };

  // The widgets must stand before the model can ask for a redraw, and the closing apply() gives
  // them a first state. No title frames go out yet, because the shell is not visible.
  WorkspaceBuilderShell(Content content, std::shared_ptr<Navigation> route, ZelvoraBinding<bool> showPreview,
                        Actions actions, std::shared_ptr<ZelvoraFrameClock> clock = ZelvoraFrameClock::standard(),
                        QWidget* parent = nullptr)
      : QWidget(parent),
        content_(std::move(content)),
        route_(std::move(route)),
        showPreview_(std::move(showPreview)),
        actions_(std::move(actions)),
        clock_(std::move(clock)),
        redraw_(this, [this] { apply(); }) {
    build();
    // Only schedules, so that the back button, which apply() may delete, is not torn down inside
    // its own click.
    changes_ = route_->objectWillChange.add([this] { redraw_.schedule(); });
    apply();
  }

  // Runs while route_ and actions_ still exist; the model is told nothing if an earlier hide has
  // already done so.
  ~WorkspaceBuilderShell() override { disappear(); }

  // The host's state changed: pictures, preview and detail are refreshed on a later turn.
  void refresh() { redraw_.schedule(); }
  // Runs a pending refresh now.
  void flush() { redraw_.runNow(); }

  const Navigation& route() const { return *route_; }
  WorkspaceBuilderShellMetrics metrics() const { return {double(width()), double(height())}; }
  QWidget& card() const { return *card_; }
  QScrollArea& catalogPage() const { return *catalogPage_; }
  // Null while no detail is displayed. The switch and the panel are also null on narrow windows,
  // and the moving title outside a transition. A later apply() may delete these widgets, so fetch
  // them anew instead of keeping the pointer.
  QWidget* detailPage() const { return detailPage_; }
  QWidget* detailBody() const { return detailBody_; }
  const std::vector<WorkspacePrimitiveButton*>& rows() const { return rows_; }
  QWidget& rowPicture(std::size_t index) const { return *pictures_.at(index); }
  ZelvoraWorkspaceTextLine& rowTitle(std::size_t index) const { return *rowTitles_.at(index); }
  ZelvoraWorkspaceTextLine& catalogTitle() const { return *catalogTitle_; }
  ZelvoraWorkspaceTextLine* detailTitle() const { return detailTitle_; }
  WorkspaceBackButton* backButton() const { return back_; }
  WorkspaceModalCloseButton& closeButton() const { return *close_; }
  WorkspaceBuilderPreviewSwitch* previewSwitch() const { return switch_; }
  WorkspaceBuilderPreviewPanel* previewPanel() const { return panel_; }
  WorkspaceMovingTitle* movingTitle() const { return moving_; }
  // The title frames last reported to the model.
  const typename Navigation::Frames& reportedFrames() const { return reported_; }

 protected:
  void resizeEvent(QResizeEvent* event) override {
    QWidget::resizeEvent(event);
    apply();
  }
  void showEvent(QShowEvent* event) override {
    QWidget::showEvent(event);
    shown_ = true;
    redraw_.schedule();
  }
  void hideEvent(QHideEvent* event) override {
    QWidget::hideEvent(event);
    // A minimised window hides its widgets too; the shell has not gone.
    if (!event->spontaneous()) disappear();
  }
  // A key press that a child ignores travels up to the card, where this filter sees it; a child
  // that accepts Escape keeps it. With a modifier such as Shift the key passes on, and a handled
  // Escape ends here.
  bool eventFilter(QObject* watched, QEvent* event) override {
    // The exit command: Escape given to the card or anything in it.
    if (watched == card_ && event->type() == QEvent::KeyPress) {
      const auto* key = static_cast<QKeyEvent*>(event);
      if (key->key() == Qt::Key_Escape && key->modifiers() == Qt::NoModifier) {
        actions_.onEscape();
        return true;
      }
    }
    return QWidget::eventFilter(watched, event);
  }

 private:
  struct Visible {
    bool idle;
    bool onDetail;
    bool wide;
    bool previewShown;
  };

  void build() {
    // Made first, so that it stacks below the shadow plate and the card, and the panel comes out
    // from behind them. It covers the whole shell, hence it must let the mouse through.
    panelHost_ = new QWidget(this);
    panelHost_->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    column->addWidget(buildHeader());
    column->addWidget(buildPages(), 1);
    cardShadow_ = new WorkspaceBuilderShadowPlate(12, this);
    card_ = new ZelvoraWorkspaceToolPanel(body, this);
    // The card's shadow is drawn by a plate beside it: its pages fade with effects of their own.
    card_->setGraphicsEffect(nullptr);
    const int padding = int(ZelvoraWorkspaceToolPanelMetrics::padding);
    card_->layout()->setContentsMargins(padding, padding, padding, 0);
    card_->installEventFilter(this);
    card_->setFocusPolicy(Qt::ClickFocus);
    workspaceModalEscape(card_, [this] { actions_.onEscape(); });
    // Lies over the whole card to carry the gliding title, outside the card's layout.
    // applyMotion() sizes it, and without the mouse attribute it would take the card's clicks.
    overlay_ = new QWidget(card_);
    overlay_->setAttribute(Qt::WA_TransparentForMouseEvents);
    overlay_->raise();
  }

  QWidget* buildHeader() {
    auto* header = new QWidget;
    header->setFixedHeight(34);
    header_ = new QGridLayout(header);
    header_->setContentsMargins(0, 0, 0, 0);
    catalogTitle_ = headerTitle("Builder");
    header_->addWidget(catalogTitle_, 0, 0, Qt::AlignCenter);
    auto* controls = new QWidget;
    controls_ = new QHBoxLayout(controls);
    controls_->setContentsMargins(0, 0, 0, 0);
    controls_->setSpacing(12);
    controls_->addStretch(1);
    close_ = new WorkspaceModalCloseButton("Close Builder", std::nullopt, [this] { actions_.onClose(); });
    controls_->addWidget(close_, 0, Qt::AlignVCenter);
    header_->addWidget(controls, 0, 0);
    return header;
  }

  static ZelvoraWorkspaceTextLine* headerTitle(const QString& text) {
    auto* title = new ZelvoraWorkspaceTextLine(
        text, {.size = 20.8, .weight = QFont::Bold, .lineHeight = 22.464, .minimumHeight = 22.464});
    title->setTracking(-0.52);
    title->setFixedHeight(int(std::ceil(22.464)));
    // The detail title joins the header after the buttons, in the same grid cell, and so lies
    // above them; it must let clicks through.
    title->setAttribute(Qt::WA_TransparentForMouseEvents);
    return title;
  }

  QWidget* buildPages() {
    auto* area = new QWidget;
    // One cell holds both the catalogue and the detail page, so they overlap and can cross-fade
    // without moving.
    pages_ = new QGridLayout(area);
    pages_->setContentsMargins(0, 0, 0, 0);
    catalogPage_ = new QScrollArea;
    catalogPage_->setFrameShape(QFrame::NoFrame);
    catalogPage_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    catalogPage_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    catalogPage_->setWidgetResizable(true);
    catalogPage_->viewport()->setAutoFillBackground(false);
    WorkspaceScrollPaintModifier::workspaceScrollTracking(*catalogPage_);
    auto* grid = new QWidget;
    grid_ = new QGridLayout(grid);
    grid_->setContentsMargins(0, 1, 0, int(ZelvoraWorkspaceToolPanelMetrics::padding));
    grid_->setHorizontalSpacing(int(WorkspaceBuilderShellMetrics::columnGap));
    grid_->setVerticalSpacing(10);
    grid_->setAlignment(Qt::AlignTop);
    // rows_, pictures_ and rowTitles_ all grow here in the order of the kinds, so one index serves
    // all four lists.
    for (const Kind& kind : content_.kinds) rows_.push_back(buildRow(kind));
    catalogPage_->setWidget(grid);
    // The scroll area gives its content a background of its own; the card's shows through.
    grid->setAutoFillBackground(false);
    // Scrolling moves the row titles, so the frames held by the model must be measured again.
    QObject::connect(catalogPage_->verticalScrollBar(), &QScrollBar::valueChanged, this,
                     [this] { redraw_.schedule(); });
    pages_->addWidget(catalogPage_, 0, 0);
    return area;
  }

  WorkspacePrimitiveButton* buildRow(const Kind& kind) {
    // makeBody() must run this once per row: it also records the picture and the title, and a
    // second run would shift the later indexes. The reference to kind stays good because
    // content_.kinds is not changed after construction.
    auto content = [this, &kind] {
      auto* label = new QWidget;
      label->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
      auto* stack = new QVBoxLayout(label);
      stack->setContentsMargins(0, 0, 0, 0);
      stack->setSpacing(12);
      auto* picture = new QWidget;
      picture->setFixedHeight(int(WorkspaceBuilderShellMetrics::rowPictureHeight));
      picture->setAttribute(Qt::WA_TransparentForMouseEvents);
      stack->addWidget(picture);
      auto* title = new ZelvoraWorkspaceTextLine(content_.title(kind), {.minimumHeight = 26.4});
      title->setAttribute(Qt::WA_TransparentForMouseEvents);
      stack->addWidget(title, 0, Qt::AlignLeft);
      pictures_.push_back(picture);
      rowTitles_.push_back(title);
      return label;
    };
    return WorkspaceBuilderCatalogRowStyle{}.makeBody(content, [this, kind] { actions_.onSelect(kind); });
  }

  // During a transition idle and onDetail are both false: with a kind selected and a transition
  // running the pair is false, false, and once it ends false, true. previewShown takes the
  // selection as it is, without waiting for that end.
  Visible visible(const WorkspaceBuilderShellMetrics& metrics) const {
    const bool selected = route_->selected->has_value();
    const bool moving = route_->transition->has_value();
    return {!selected && !moving, selected && !moving, metrics.wide(),
            metrics.previewShown(showPreview_.get(), selected)};
  }

  // Brings every widget in line with the model and the offered size, then reports the titles.
  void apply() {
    const auto metrics = this->metrics();
    // A narrow width switches the preview off, but only when the width has changed, and widening
    // does not switch it back on. This precedes visible(), so the flag read there is the new one.
    if (!measuredWidth_ || *measuredWidth_ != metrics.width) {
      measuredWidth_ = metrics.width;
      if (!metrics.wide()) showPreview_.set(false);
    }
    const Visible state = visible(metrics);
    const bool reduceMotion = ZelvoraReducedMotion::enabled();
    const double now = clock_->mediaTime();
    const auto& standard = ZelvoraBuilderTiming::standard();
    const auto& ease = ZelvoraBuilderTiming::ease();
    const double shift = state.previewShown ? WorkspaceBuilderShellMetrics::cardShift : 0;
    const double panelShift = state.previewShown ? WorkspaceBuilderShellMetrics::panelShift : 0;
    const double panelOpacity = state.previewShown ? 1 : 0;
    if (reduceMotion) {
      cardOffset_.jumpTo(shift);
      panelOffset_.jumpTo(panelShift);
      panelOpacity_.jumpTo(panelOpacity);
    } else {
      cardOffset_.animateTo(shift, now, standard.duration, standard.curve);
      panelOffset_.animateTo(panelShift, now, standard.duration, standard.curve);
      panelOpacity_.animateTo(panelOpacity, now, ease.duration, ease.curve);
    }

    const auto& displayed = *route_->displayedDetail;
    applyDetail(displayed, metrics, state);
    // The panel stays while a detail is displayed on a wide window, even with the preview off,
    // when its opacity heads for 0. So it is there to slide and fade in both directions.
    applyPanel(displayed.has_value() && state.wide);

    const auto& transition = *route_->transition;
    card_->setAttribute(Qt::WA_TransparentForMouseEvents, transition.has_value());
    catalogPage_->setAttribute(Qt::WA_TransparentForMouseEvents, !state.idle);
    catalogPage_->verticalScrollBar()->setEnabled(state.idle);
    const double columnWidth = metrics.columnWidth();
    for (std::size_t index = 0; index < content_.kinds.size(); ++index) {
      const Kind& kind = content_.kinds[index];
      const int columns = metrics.columns();
      // A row is placed the first time or when the column count changes; with 3 columns, index 7
      // goes to row 2, column 1.
      if (grid_->indexOf(rows_[index]) < 0 || placedColumns_ != columns) {
        grid_->removeWidget(rows_[index]);
        grid_->addWidget(rows_[index], int(index) / columns, int(index) % columns);
      }
      // The gliding copy stands in for this title. Fading it to 0 instead of hiding it keeps its
      // place in the layout for measuring.
      const bool moving = transition && transition->kind == kind;
      workspaceBuilderFade(*rowTitles_[index], moving ? 0 : 1);
      WorkspaceFeatureCatalogCardSize::set(pictures_[index],
                                           QSizeF(columnWidth, WorkspaceBuilderShellMetrics::rowPictureHeight));
      content_.catalogPreview(*pictures_[index], kind, state.idle);
    }
    // Stored after the loop; set inside it, only the first row would see the new count and move.
    placedColumns_ = metrics.columns();
    if (panel_ != nullptr) content_.preview(panel_->holder());
    if (switch_ != nullptr) switch_->setOn(showPreview_.get());

    // The order matters: the gliding title must exist before applyMotion() sets its progress,
    // frames are measured once the card is in place, and followMotion() comes last to catch motion
    // that the report may start.
    applyMovingTitle();
    applyMotion();
    reportTitleFrames();
    followMotion();
  }

  void applyDetail(const std::optional<Kind>& displayed, const WorkspaceBuilderShellMetrics& metrics,
                   const Visible& state) {
    // The page is rebuilt only when the displayed kind changes, so an ordinary refresh leaves the
    // form and its fields in place.
    if (displayed != detailKind_) {
      delete detailTitle_;
      detailTitle_ = nullptr;
      delete back_;
      back_ = nullptr;
      // Takes the body and the switch with it, as both are its children, so their pointers are
      // only cleared. The title and the back button live in the header and need their own delete.
      delete detailPage_;
      detailPage_ = nullptr;
      detailBody_ = nullptr;
      switch_ = nullptr;
      detailKind_ = displayed;
      if (displayed) {
        detailTitle_ = headerTitle(content_.title(*displayed));
        header_->addWidget(detailTitle_, 0, 0, Qt::AlignCenter);
        auto* label = new ZelvoraWorkspaceTextLine("Back", {});
        back_ = new WorkspaceBackButton(ZelvoraPalette::nsSecondaryInk().resolve(this),
                                        ZelvoraPalette::ink().resolve(this), "arrow", 180, 26.4,
                                        [this] { actions_.onBack(); }, label, nullptr, clock_);
        back_->setAccessibleName("Back to Builder");
        controls_->insertWidget(0, back_, 0, Qt::AlignVCenter);
        detailPage_ = new QWidget;
        detailColumn_ = new QVBoxLayout(detailPage_);
        detailColumn_->setContentsMargins(0, 0, 0, 0);
        detailColumn_->setSpacing(12);
        // The page holds the card's bottom padding itself, inside its scrolling.
        detailBody_ = content_.detail(*displayed);
        detailColumn_->addWidget(detailBody_, 1);
        pages_->addWidget(detailPage_, 0, 0);
        header_->parentWidget()->updateGeometry();
      }
    }
    if (detailPage_ == nullptr) return;
    // The switch is offered only on wide windows.
    if (state.wide && switch_ == nullptr) {
      switch_ = new WorkspaceBuilderPreviewSwitch(showPreview_.get(), [this] { showPreview_.set(!showPreview_.get()); });
      detailColumn_->insertWidget(0, switch_);
    } else if (!state.wide && switch_ != nullptr) {
      delete switch_;
      switch_ = nullptr;
    }
    detailPage_->setAttribute(Qt::WA_TransparentForMouseEvents, !state.onDetail);
    back_->setAttribute(Qt::WA_TransparentForMouseEvents, !state.onDetail);
    (void)metrics;
  }

  void applyPanel(bool present) {
    if (present && panel_ == nullptr) {
      panel_ = new WorkspaceBuilderPreviewPanel(panelHost_);
      panel_->show();
    } else if (!present && panel_ != nullptr) {
      delete panel_;
      panel_ = nullptr;
    }
  }

  void applyMovingTitle() {
    const auto& transition = *route_->transition;
    if (!transition) {
      delete moving_;
      moving_ = nullptr;
      movingFor_.reset();
      return;
    }
    // An unchanged transition keeps its title, which applyMotion() goes on moving; one that
    // differs gets a new title.
    if (moving_ != nullptr && movingFor_ == transition) return;
    delete moving_;
    movingFor_ = transition;
    // Until a destination is known the source stands in for it, so start and end are equal and the
    // title waits in place.
    moving_ = new WorkspaceMovingTitle(content_.title(transition->kind), transition->source,
                                       transition->destination.value_or(transition->source), route_->titleProgress(),
                                       overlay_);
    moving_->setGeometry(overlay_->rect());
    moving_->show();
  }

  // Positions and opacities that move with time.
  void applyMotion() {
    const double now = clock_->mediaTime();
    const auto metrics = this->metrics();
    const QSize cardSize(int(metrics.cardWidth()), int(metrics.cardHeight()));
    // The centre is kept as a fraction and rounding comes last: in a shell 1001 wide, a card 400
    // wide at offset 0 starts at 500.5 - 200 = 300.5, rounded to 301; an offset of 30 gives 331.
    const QPointF centre = QRectF(rect()).center();
    card_->setGeometry(QRect(QPoint(int(std::lround(centre.x() - cardSize.width() / 2.0 + cardOffset_.value(now))),
                                    int(std::lround(centre.y() - cardSize.height() / 2.0))),
                             cardSize));
    overlay_->setGeometry(card_->rect());
    overlay_->raise();
    cardShadow_->setGeometry(card_->geometry());
    panelHost_->setGeometry(rect());
    if (panel_ != nullptr) {
      const double side = WorkspaceBuilderShellMetrics::panelSide;
      panel_->move(int(std::lround(centre.x() - side / 2 + panelOffset_.value(now))),
                   int(std::lround(centre.y() - side / 2)));
      panel_->setOpacity(panelOpacity_.value(now));
    }
    const double catalog = route_->catalogOpacity();
    const double detail = route_->detailOpacity();
    const bool onDetail = route_->selected->has_value() && !route_->transition->has_value();
    workspaceBuilderFade(*catalogPage_, catalog);
    workspaceBuilderFade(*catalogTitle_, catalog);
    if (detailPage_ != nullptr) workspaceBuilderFade(*detailPage_, detail);
    if (back_ != nullptr) workspaceBuilderFade(*back_, detail);
    // The header title is either fully there or absent: during the glide the moving copy stands
    // for it, and both at once would show the name twice.
    if (detailTitle_ != nullptr) workspaceBuilderFade(*detailTitle_, onDetail ? 1 : 0);
    if (moving_ != nullptr) {
      moving_->setGeometry(overlay_->rect());
      moving_->setProgress(route_->titleProgress());
    }
  }

  bool moving() const {
    const double now = clock_->mediaTime();
    return route_->isAnimating() || cardOffset_.isRunning(now) || panelOffset_.isRunning(now) ||
           panelOpacity_.isRunning(now);
  }

  // The link exists only while something moves, so a shell at rest asks for no frames. A running
  // link is kept, as it reads the current values on each frame.
  void followMotion() {
    if (!moving()) {
      link_.reset();
      return;
    }
    if (link_) return;
    link_ = clock_->startLink([this](double) {
      applyMotion();
      if (!moving()) {
        reportTitleFrames();
        link_.reset();
      }
    });
  }

  void reportTitleFrames() {
    // Pending layout passes first, so that a page inserted just now is measured where it stands.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    // Titles are measured whether they show or not: a transparent title keeps its place.
    if (!isVisible()) return;
    Anchors anchors;
    anchors.tag(*catalogTitle_, Slot::catalog());
    if (detailTitle_ != nullptr) anchors.tag(*detailTitle_, Slot::header(*detailKind_));
    for (std::size_t index = 0; index < content_.kinds.size(); ++index) {
      anchors.tag(*rowTitles_[index], Slot::rowOf(content_.kinds[index]));
    }
    auto frames = anchors.resolve(*card_);
    // Equal frames are not sent again, so a redraw that moves no title does not trouble the model.
    // The flag lets the first result through even when it equals the initial value of reported_.
    if (reportedOnce_ && frames == reported_) return;
    reportedOnce_ = true;
    reported_ = frames;
    route_->updateTitleFrames(std::move(frames), actions_.onTransitionChanged, actions_.onDetailLanded);
  }

  // Clearing the flag before the call makes a hide followed by destruction count as one departure.
  void disappear() {
    if (!shown_) return;
    shown_ = false;
    route_->shellDidDisappear(actions_.onTransitionChanged);
  }

  Content content_;
  std::shared_ptr<Navigation> route_;
  ZelvoraBinding<bool> showPreview_;
  Actions actions_;
  std::shared_ptr<ZelvoraFrameClock> clock_;
  ZelvoraCoalescedTurn redraw_;
  // Members are destroyed in reverse order: the link goes first, then this subscription, then the
  // redraw it schedules, all while route_ still stands.
  zelvora::Subscription changes_;
  std::unique_ptr<ZelvoraDisplayLink> link_;

  QWidget* panelHost_ = nullptr;
  WorkspaceBuilderShadowPlate* cardShadow_ = nullptr;
  ZelvoraWorkspaceToolPanel* card_ = nullptr;
  QWidget* overlay_ = nullptr;
  QGridLayout* header_ = nullptr;
  QHBoxLayout* controls_ = nullptr;
  QGridLayout* pages_ = nullptr;
  QGridLayout* grid_ = nullptr;
  QScrollArea* catalogPage_ = nullptr;
  ZelvoraWorkspaceTextLine* catalogTitle_ = nullptr;
  WorkspaceModalCloseButton* close_ = nullptr;
  std::vector<WorkspacePrimitiveButton*> rows_;
  std::vector<QWidget*> pictures_;
  std::vector<ZelvoraWorkspaceTextLine*> rowTitles_;
  int placedColumns_ = 0;

  // The kind the detail widgets below were built for; it may lag behind the model until the next
  // apply().
  std::optional<Kind> detailKind_;
  ZelvoraWorkspaceTextLine* detailTitle_ = nullptr;
  WorkspaceBackButton* back_ = nullptr;
  QWidget* detailPage_ = nullptr;
  QVBoxLayout* detailColumn_ = nullptr;
  QWidget* detailBody_ = nullptr;
  WorkspaceBuilderPreviewSwitch* switch_ = nullptr;
  WorkspaceBuilderPreviewPanel* panel_ = nullptr;
  WorkspaceMovingTitle* moving_ = nullptr;
  std::optional<typename Navigation::Transition> movingFor_;

  ZelvoraAnimatedValue cardOffset_{0};
  ZelvoraAnimatedValue panelOffset_{0};
  ZelvoraAnimatedValue panelOpacity_{0};
  std::optional<double> measuredWidth_;
  typename Navigation::Frames reported_;
  bool reportedOnce_ = false;
  bool shown_ = false;
};
