/*
 * Joins a chain canvas and an analysis panel under one controller. Changes in the controller or
 * the hand-off queue refresh(), which gives the canvas a new configuration, fades the panel and
 * ends in place(). A resize or a new content height of the panel goes to place() directly, which
 * runs the static layout() and sets the children's geometry. Clicks end in clearTargets(), and
 * Escape and the close button in leave().
 */
#include "ChainWorkspace/NativeChainAnalysisView.hpp"

#include <QKeyEvent>
#include <QMouseEvent>

#include <algorithm>

#include "Kit/ZelvoraAppearanceRoles.hpp"
#include "ChainPanels/ChainAnalysisController.hpp"
#include "Controls/WorkspaceModalCloseButton.hpp"
#include "Controls/WorkspacePlainButtonStyle.hpp"
#include "Environment/WorkspaceFadePictureEffect.hpp"
#include "Kit/ZelvoraGraphHandoff.hpp"
#include "Kit/ZelvoraHandoffEffects.hpp"
#include "Kit/ZelvoraPalette.hpp"
#include "Math/ZelvoraMathDisplay.hpp"
#include "Shell/WorkspaceModalEscapeRegistry.hpp"
#include "Workspace/ChainWorkspaceDocument.hpp"

// overhang_ is built from fitBounds_ by its member initializer, so fitBounds_ must stay declared
// before it. The canvas's first configuration already uses both.
NativeChainAnalysisView::NativeChainAnalysisView(std::shared_ptr<ChainAnalysisController> controller,
                                                 std::shared_ptr<zelvora::ChainWorkspaceDocument> document, NativeChainCanvasStyle style,
                                                 CanvasInteractionView::FitBounds fitBounds,
                                                 std::shared_ptr<NativePerformanceRecorder> performance, ZelvoraGraphHandoff* handoff,
                                                 bool graphHiddenForHandoff, std::function<void(QWidget*)> onGraphReady,
                                                 std::function<void()> onClose, std::function<void()> onOpenSampleLibrary,
                                                 QWidget* parent)
    : QWidget(parent),
      controller_(std::move(controller)),
      document_(std::move(document)),
      style_(std::move(style)),
      fitBounds_(std::move(fitBounds)),
      performance_(std::move(performance)),
      handoff_(handoff),
      graphHiddenForHandoff_(graphHiddenForHandoff),
      onGraphReady_(std::move(onGraphReady)),
      onClose_(std::move(onClose)),
      onOpenSampleLibrary_(std::move(onOpenSampleLibrary)) {
  ZelvoraAppearanceRoles::set(*this, QPalette::WindowText, ZelvoraPalette::ink());
  setFocusPolicy(Qt::ClickFocus);
  // Made first, so that the canvas's ready callbacks can hand it on.
  graphFrame_ = new QWidget(this);
  graphFrame_->setAttribute(Qt::WA_TransparentForMouseEvents);
  canvas_ = new ChainCanvasHost(document_, canvasConfiguration(), this);
  // The panel reports its content height through this callback. Dropping an unchanged height
  // matters because place() resizes the panel, and a report of the same height in answer could
  // otherwise start the layout over again.
  panel_ = new MarkovChainAnalysisPanel(controller_, platform(), std::nullopt, onOpenSampleLibrary_,
                                        [this](double height) {
                                          if (height == analysisContentHeight_) return;
                                          analysisContentHeight_ = height;
                                          place();
                                        },
                                        this);
  subscriptions_.push_back(controller_->objectWillChange().add([this] { refresh_.schedule(); }));
  if (handoff_ != nullptr) subscriptions_.push_back(handoff_->presentation.subscribe([this](const auto&) { refresh_.schedule(); }));
  // The enclosing modal's Escape leaves the analysis too.
  workspaceModalEscape(this, [this] { leave(); });
  refresh();
}

NativeChainAnalysisView::~NativeChainAnalysisView() {
  // The subscriptions go first, so that a change announced during the cancelling does not queue a
  // refresh of a view being destroyed.
  subscriptions_.clear();
  controller_->cancelAnalysis();
}

NativeChainAnalysisView::Layout NativeChainAnalysisView::layout(QSizeF size, double contentHeight) {
  const double W = size.width();
  const double H = size.height();
  const double w = std::max(W - 48, 0.0);
  const double h = std::max(H - 48, 0.0);
  Layout layout;
  layout.wide = W >= 1200;
  if (layout.wide) {
    // From 1200 points on this comes to 560: (1200 - 48 - 32) / 2. More width only adds to the
    // sides. At 1200 the canvas spans 24 to 584 and the panel 616 to 1176.
    const double column = std::min(std::max((w - 32) * 0.5, 0.0), 560.0);
    const double panelHeight = MarkovChainAnalysisPanel::panelHeight(H, contentHeight);
    layout.stack = {2 * column + 32, std::max(h, panelHeight)};
    const double left = (W - layout.stack.width()) / 2;
    layout.canvas = {left, (H - h) / 2, column, h};
    layout.panel = {left + column + 32, (H - panelHeight) / 2, column, panelHeight};
    // The shift holds the drawn canvas's left edge at 24 while the window grows from 1200 to 1328.
    // At 1280 the frame starts at 64 and moves by -40. From 1328 on the shift stays at -64.
    layout.canvasShift = std::max(std::min(600 - W / 2, 0.0), -64.0);
  } else {
    // The gap is taken off first and the rest split two to three. In 800 by 900, h is 852 and x is
    // 820: the canvas gets 328 from y = 24, the panel 492 from y = 384, ending 24 above the
    // bottom. A very low view leaves both halves with no height.
    const double x = std::max(h - 32, 0.0);
    layout.stack = {std::min(w, 560.0), h};
    const double left = (W - layout.stack.width()) / 2;
    // The two halves and the gap between them, centred in the stack's frame.
    const double top = (H - (x + 32)) / 2;
    layout.canvas = {left, top, layout.stack.width(), 2 * x / 5};
    layout.panel = {left, top + 2 * x / 5 + 32, layout.stack.width(), 3 * x / 5};
  }
  return layout;
}

ChainAnalysisPanelPlatform NativeChainAnalysisView::platform() {
  ChainAnalysisPanelPlatform platform;
  platform.formula = [](const QString& latex, double size) -> QWidget* {
    ZelvoraMathDisplay::Configuration configuration;
    configuration.latex = latex.toStdString();
    configuration.fontSize = size;
    configuration.katexScale = 1.21;
    // Made without a parent, so whoever calls formula has to give the widget a place in a widget
    // tree.
    return new ZelvoraMathDisplay(std::move(configuration));
  };
  platform.button = [](QWidget* label, std::function<void()> action) -> QWidget* {
    WorkspacePrimitiveButton* button = WorkspacePlainButtonStyle{WorkspaceDisabledButtonCursor::pointer}.makeBody(std::move(action));
    button->addLabel(label);
    return button;
  };
  platform.closeButton = [this]() -> QWidget* {
    return new WorkspaceModalCloseButton(QString::fromLatin1(closeLabel), std::nullopt, [this] { leave(); });
  };
  return platform;
}

double NativeChainAnalysisView::canvasOpacity() const {
  // The hand-off is asked first, so a hidden graph stays at 0 even while an analysis is available.
  if (graphHiddenForHandoff_) return 0;
  return *controller_->available() ? 1 : 0.24;
}

ChainCanvasHost::Configuration NativeChainAnalysisView::canvasConfiguration() const {
  ChainCanvasHost::Configuration configuration;
  configuration.style = style_;
  configuration.presentation = controller_->canvasPresentation();
  // Multiplied and not assigned, to keep the controller's own fading: 0.5 from the controller on a
  // dimmed canvas gives 0.12.
  configuration.presentation.opacity *= canvasOpacity();
  // The canvas is the graph frame grown by the drawing's reach past it, with the frame's picture.
  configuration.fitBounds = overhang_.canvasFit();
  configuration.performance = performance_;
  const auto clear = [this](const std::string&) { clearTargets(); };
  configuration.onNodeClick = clear;
  configuration.onEdgeClick = clear;
  configuration.onBackgroundClick = [this] { clearTargets(); };
  // The hand-off lands in the graph frame, not in the larger canvas.
  const auto ready = [this](QWidget*) {
    if (onGraphReady_) onGraphReady_(graphFrame_);
  };
  configuration.onViewReady = ready;
  configuration.onGeometryReady = ready;
  // As onPlaceNode is not set either, ChainCanvasHost::configure() counts the canvas as not
  // editing and gives it the read-only label.
  configuration.allowsNodeDragging = false;
  configuration.interaction = {.allowsNodePlacement = false,
                               .hasInspectorSelection = false,
                               .pendingEdgeFromID = std::nullopt,
                               .rapidEdgeActive = false,
                               .exposesNodeButtons = false,
                               .allowsPanning = false,
                               .allowsZooming = false};
  configuration.allowsDrawingOverflow = true;
  return configuration;
}

void NativeChainAnalysisView::refresh() {
  canvas_->setConfiguration(canvasConfiguration());
  // While the hand-off keeps the panel transparent, an answer's sections are made over several
  // turns; they are all there before its first visible frame. The panel fades from a picture of it
  // kept while it fades, not its hundreds of widgets drawn again at every frame.
  const double opacity = ZelvoraHandoffEffects::opacity(handoff_, ZelvoraHandoffEffects::Channel::panel);
  panel_->setSeen(opacity > 0);
  WorkspaceFadePictureEffect::apply(*panel_, opacity);
  place();
}

void NativeChainAnalysisView::setGraphHiddenForHandoff(bool hidden) {
  // Hiding changes the opacity alone, so the canvas gets a new configuration but nothing is laid
  // out again.
  if (hidden == graphHiddenForHandoff_) return;
  graphHiddenForHandoff_ = hidden;
  canvas_->setConfiguration(canvasConfiguration());
}

void NativeChainAnalysisView::setStyle(NativeChainCanvasStyle style) {
  style_ = std::move(style);
  canvas_->setConfiguration(canvasConfiguration());
}

// A height reported from inside the panel's constructor arrives before panel_ is assigned. It is
// only stored then, and the refresh() that ends this view's constructor lays out with it.
void NativeChainAnalysisView::place() {
  // The panel reports its first content height while it is being made.
  if (panel_ == nullptr) return;
  layout_ = layout(QSizeF(size()), analysisContentHeight_);
  const QRect frame = layout_.drawnCanvas().toRect();
  // The graph frame takes the exact rectangle and the canvas the grown one: with a margin of 21, a
  // 560 by 400 frame gets a 602 by 442 canvas. Calling canvasFor() also updates the margin that
  // the canvas's fit reads, and measures again only for another frame or graph revision.
  graphFrame_->setGeometry(frame);
  canvas_->setGeometry(overhang_.canvasFor(frame, document_->state()->graph));
  panel_->setGeometry(layout_.panel.toRect());
}

void NativeChainAnalysisView::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  place();
}

void NativeChainAnalysisView::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) clearTargets();
  // The base class ignores the press, so it still travels on to the parent widget.
  QWidget::mousePressEvent(event);
}

void NativeChainAnalysisView::keyPressEvent(QKeyEvent* event) {
  // Escape with a modifier held is not taken and goes to the base class like other keys.
  if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
    leave();
    return;
  }
  QWidget::keyPressEvent(event);
}

void NativeChainAnalysisView::leave() {
  // Leaving only tells the owner. The view does not hide or delete itself here, and without a
  // callback nothing happens.
  if (onClose_) onClose_();
}

void NativeChainAnalysisView::clearTargets() const { controller_->clearTargets(); }
