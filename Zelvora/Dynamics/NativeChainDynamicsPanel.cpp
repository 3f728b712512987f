/*
 * Builds the calculator's widget tree once per column width and then pours the controller's state
 * into it. build() creates the blocks under content_, and refresh() fills them; changes announced
 * by the controller or the document schedule redraw_, which runs refresh() again. Layout requests
 * from content_ and values_ pass through eventFilter() to contentHeightTurn_, which tells the
 * owner when the needed height differs from the one last reported. A new width deletes content_
 * with its blocks, so build() must reset the pointers and remembered state that the refresh
 * methods rely on. The veil is a child of the panel itself and survives such a rebuild.
 */
#include "Dynamics/NativeChainDynamicsPanel.hpp"

#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

#include "ChainDynamicsContent.hpp"
#include "Controls/WorkspaceBackButton.hpp"
#include "Controls/WorkspaceButtonStyle.hpp"
#include "Dynamics/NativeChainDynamicsActionButtons.hpp"
#include "Dynamics/NativeChainDynamicsInputs.hpp"
#include "Dynamics/NativeDynamicsVectorView.hpp"
#include "DynamicsViews/ChainDynamicsCalculatorDefinitions.hpp"
#include "DynamicsViews/ChainDynamicsCalculatorResults.hpp"
#include "DynamicsViews/ChainDynamicsCommuteDisclosure.hpp"
#include "DynamicsViews/ChainDynamicsExplanationView.hpp"
#include "Dynamics/NativeChainDynamicsCatalogStyle.hpp"
#include "Kit/ZelvoraClearScrollArea.hpp"
#include "Kit/ZelvoraPalette.hpp"
#include "Kit/ZelvoraReducedMotion.hpp"
#include "Kit/ZelvoraWorkspaceButton.hpp"
#include "Kit/ZelvoraWorkspaceTextLine.hpp"

using zelvora::ChainDynamicsController;

namespace {

// The margins are zeroed because a fresh layout takes the style's own, which would add to the
// spacings chosen by the callers.
QVBoxLayout* column(QWidget* owner, int spacing) {
  auto* stack = new QVBoxLayout(owner);
  stack->setContentsMargins(0, 0, 0, 0);
  stack->setSpacing(spacing);
  return stack;
}

QLabel* paragraph(const QString& text, const ZelvoraAppearanceColor& color) {
  auto* label = new QLabel(text);
  // Messages and errors arrive as data, so plain text keeps a "<" in them from being read as
  // markup.
  label->setTextFormat(Qt::PlainText);
  label->setFont(ZelvoraPalette::font(13));
  label->setWordWrap(true);
  label->setAlignment(Qt::AlignHCenter);
  zelvoraSetInk(label, color);
  return label;
}

// The values' scroll area: as tall as its content when there is room, so the panel's height
// follows the values; squeezed when the panel cannot grow, it shows their middle.
class ValuesScroll : public QScrollArea {
 public:
  ValuesScroll() {
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setWidgetResizable(true);
    viewport()->setAutoFillBackground(false);
    // Centres the content whenever the range changes: content 300 tall in a viewport of 200 gives
    // a range of 0 to 100 and a value of 50, which cuts 50 off at the top and at the bottom.
    connect(verticalScrollBar(), &QScrollBar::rangeChanged, this,
            [this](int minimum, int maximum) { verticalScrollBar()->setValue((minimum + maximum) / 2); });
  }
  bool hasHeightForWidth() const override { return widget() != nullptr && widget()->hasHeightForWidth(); }
  // Relies on hasHeightForWidth() having returned true, which requires a content widget.
  int heightForWidth(int width) const override { return widget()->heightForWidth(width); }
  QSize sizeHint() const override { return widget() != nullptr ? widget()->sizeHint() : QSize(); }
  // A zero minimum lets the layout squeeze this area below its content's height; a minimum taken
  // from the content would stop the panel from shrinking.
  QSize minimumSizeHint() const override { return {0, 0}; }
};

// The content's fade: the panel's own colour laid over the content inside the frame, more opaque
// as the content fades out. An opacity effect over the content would hold the values' and the
// formulas' scroll areas, whose viewports Qt does not draw through an effect on an ancestor.
class Veil : public QWidget {
 public:
  Veil(QColor colour, QWidget* parent) : QWidget(parent), colour_(colour) {
    // Clicks go through the veil to the content beneath it.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    hide();
  }
  void setContentOpacity(double opacity) {
    // The veil is the inverse of the content's opacity: 0.25 gives an alpha of 0.75, while 1 or
    // more gives 0 and hides the veil altogether.
    const double alpha = std::clamp(1 - opacity, 0.0, 1.0);
    if (alpha != alpha_) {
      alpha_ = alpha;
      update();
    }
    setVisible(alpha > 0);
    // A content_ built after the veil stacks above it, so a visible veil is raised again on each
    // call.
    if (alpha > 0) raise();
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath inside;
    // The inset of 1 keeps the veil off the panel's border, which stays at full strength while the
    // content fades.
    inside.addRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 11, 11);
    QColor veil = colour_;
    // Scales the colour's own alpha instead of replacing it: a background at 0.8 under a veil of
    // 0.5 is painted at 0.4.
    veil.setAlphaF(static_cast<float>(veil.alphaF() * alpha_));
    painter.fillPath(inside, veil);
  }

 private:
  QColor colour_;
  double alpha_ = 0;
};

// The header: the title and subtitle centred on the panel's axis, Back over its leading edge and
// Simulate over its trailing edge, whatever their widths.
class Header : public QWidget {
 public:
  Header(QWidget* stack, QWidget* leading, QWidget* trailing) : stack_(stack), leading_(leading), trailing_(trailing) {
    // Either button may be null, as Simulate is for a card without a simulation condition; the
    // title stack is used unchecked and must exist.
    for (QWidget* child : {stack, leading, trailing})
      if (child != nullptr) child->setParent(this);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  }
  bool hasHeightForWidth() const override { return true; }
  // The titles are measured at the full width because the buttons lie over them and take no width
  // away. The taller of the wrapped titles and the shown buttons decides.
  int heightForWidth(int width) const override {
    return std::max(stack_->hasHeightForWidth() ? stack_->heightForWidth(width) : stack_->sizeHint().height(), buttonsHeight());
  }
  // A header without a width yet is measured at 300, since wrapped text has no useful height at
  // width 0.
  QSize sizeHint() const override { return {stack_->sizeHint().width(), heightForWidth(width() > 0 ? width() : 300)}; }

 protected:
  void resizeEvent(QResizeEvent*) override {
    // Centres the titles vertically: a stack 40 tall in a header of 60 starts at y 10.
    stack_->setGeometry(0, (height() - heightForWidthOf(stack_)) / 2, width(), heightForWidthOf(stack_));
    for (QWidget* button : {leading_, trailing_}) {
      if (button == nullptr || button->isHidden()) continue;
      const QSize size = button->sizeHint();
      const int x = button == leading_ ? 0 : width() - size.width();
      button->setGeometry(x, (height() - size.height()) / 2, size.width(), size.height());
      button->raise();
    }
  }

 private:
  int heightForWidthOf(QWidget* widget) const {
    return widget->hasHeightForWidth() ? widget->heightForWidth(width()) : widget->sizeHint().height();
  }
  int buttonsHeight() const {
    int tallest = 0;
    for (QWidget* button : {leading_, trailing_})
      if (button != nullptr && !button->isHidden()) tallest = std::max(tallest, button->sizeHint().height());
    return tallest;
  }
  QWidget* stack_;
  QWidget* leading_;
  QWidget* trailing_;
};

}  // namespace

// Members are initialised in the order of their declaration, so context_ must stay declared ahead
// of cardKey_, which reads the controller through it. The key is taken once, empty if no card is
// selected, and is not changed afterwards: the blocks chosen in build() belong to that card for
// the panel's whole life.
NativeChainDynamicsPanel::NativeChainDynamicsPanel(Context context, double columnWidth, QWidget* parent)
    : QWidget(parent),
      context_(std::move(context)),
      cardKey_(context_.controller->selectedCardKey().value().value_or("")),
      columnWidth_(columnWidth),
      redraw_(this, [this] { refresh(); }),
      contentHeightTurn_(this, [this] { followContentHeight(); }) {
  changes_ = context_.controller->objectWillChange().add([this] { redraw_.schedule(); });
  // The n-step blanks count the document's states.
  if (context_.document) documentChanges_ = context_.document->objectWillChange().add([this] { redraw_.schedule(); });
  build();
  refresh();
}

NativeChainDynamicsPanel::~NativeChainDynamicsPanel() = default;

// The size of 13.12 must match the one refreshExplanation() gives the text, or the limit no longer
// means 66 digits.
double NativeChainDynamicsPanel::explanationMaximumWidth() {
  return 66 * QFontMetricsF(ZelvoraPalette::font(13.12)).horizontalAdvance(QStringLiteral("0"));
}

// Deleting content_ destroys every block in it, so pointers taken from the accessors earlier are
// dead after a change of width. build() leaves the title and the error blank, which is why
// refresh() has to follow. The same width returns early and keeps the widgets.
void NativeChainDynamicsPanel::setColumnWidth(double columnWidth) {
  if (columnWidth == columnWidth_) return;
  columnWidth_ = columnWidth;
  delete content_;
  build();
  refresh();
}

// Measures for the column's width and not for the current geometry, so the answer holds before the
// panel has been resized. The frame's margins of 25 are included.
int NativeChainDynamicsPanel::contentHeight() const {
  QLayout* frame = content_->layout();
  const int width = static_cast<int>(columnWidth_);
  return frame->hasHeightForWidth() ? frame->totalHeightForWidth(width) : frame->totalSizeHint().height();
}

// The request is only noted, never swallowed: the layouts still have to receive it. Measuring
// waits for contentHeightTurn_.
bool NativeChainDynamicsPanel::eventFilter(QObject* watched, QEvent* event) {
  // A block asks to be laid out again: its size may have changed, and so the content's height.
  if (event->type() == QEvent::LayoutRequest && (watched == content_ || watched == values_)) {
    if (watched == values_) valuesChanged_ = true;
    contentHeightTurn_.schedule();
  }
  return QWidget::eventFilter(watched, event);
}

// The scroll area's geometry must be updated before contentHeight() is read, or the layout would
// answer from the size it had cached. An unchanged height is not reported again, which keeps the
// owner from laying out for nothing.
void NativeChainDynamicsPanel::followContentHeight() {
  // The scroll area hears nothing of its content's new size by itself.
  if (std::exchange(valuesChanged_, false)) valuesScroll_->updateGeometry();
  const int height = contentHeight();
  if (reportedContentHeight_ == height) return;
  reportedContentHeight_ = height;
  if (context_.onContentHeightChange) context_.onContentHeightChange();
}

// The veil is made at the first call and needs its geometry set at once, because resizeEvent()
// reaches it only at a later resize. The cast holds since veil_ is assigned nothing but a Veil.
void NativeChainDynamicsPanel::setContentOpacity(double opacity) {
  if (veil_ == nullptr) veil_ = new Veil(NativeChainDynamicsCatalogStyle::displayColor(context_.background), this);
  veil_->setGeometry(rect());
  static_cast<Veil*>(veil_)->setContentOpacity(opacity);
}

// Sorts by the position on screen and not by the order of insertion, so the result means something
// only after the blocks have been laid out. Blocks this card lacks are left out.
std::vector<QWidget*> NativeChainDynamicsPanel::bodyOrder() const {
  std::vector<QWidget*> order;
  for (QWidget* block : {definitions_, static_cast<QWidget*>(inputs_), results_, static_cast<QWidget*>(actions_), commute_,
                         static_cast<QWidget*>(explanation_)})
    if (block != nullptr) order.push_back(block);
  std::sort(order.begin(), order.end(), [](QWidget* a, QWidget* b) { return a->mapTo(a->window(), QPoint()).y() < b->mapTo(b->window(), QPoint()).y(); });
  return order;
}

// Creates the blocks for cardKey_ without filling them; refresh() must run afterwards. Pointers to
// optional blocks are set to null first, since after a rebuild they would still point into the
// deleted content_.
void NativeChainDynamicsPanel::build() {
  const double w = innerWidth(columnWidth_);
  const std::shared_ptr<ChainDynamicsController>& controller = context_.controller;
  const std::weak_ptr<ChainDynamicsController> weak = controller;
  content_ = new QWidget(this);
  auto* frame = new QVBoxLayout(content_);
  frame->setContentsMargins(25, 25, 25, 25);
  frame->setSpacing(22);

  // Header.
  auto* titleStack = new QWidget;
  auto* titles = column(titleStack, 5);
  title_ = new QLabel;
  QFont titleFont = ZelvoraPalette::font(20.8, QFont::Bold);
  titleFont.setLetterSpacing(QFont::AbsoluteSpacing, -0.52);
  title_->setFont(titleFont);
  title_->setWordWrap(true);
  title_->setAlignment(Qt::AlignHCenter);
  zelvoraSetInk(title_, ZelvoraPalette::ink());
  titles->addWidget(title_);
  if (const auto subtitle = zelvora::ChainDynamicsContent::subtitleNodes(cardKey_))
    titles->addWidget(new ChainDynamicsExplanationView(*subtitle, true, 13.12, 1.3));
  const ZelvoraWorkspaceTextLineModifier backStyle{16, QFont::Normal, std::nullopt, std::nullopt};
  back_ = new WorkspaceBackButton(ZelvoraPalette::nsSecondaryInk().resolve(this), ZelvoraPalette::ink().resolve(this), QStringLiteral("arrow"), 180,
                                  std::nullopt, context_.onBack, new ZelvoraWorkspaceTextLine(QStringLiteral("Back"), backStyle));
  back_->setFont(ZelvoraPalette::font(16));
  back_->setAccessibleName(QStringLiteral("Back to Dynamics"));
  simulate_ = nullptr;
  if (const auto condition = controller->selectedSimulationCondition()) {
    // The condition is fixed here, but the inputs are read at the click, so edits made in between
    // reach the simulation. The weak pointer keeps the button from prolonging the controller's
    // life; once that is gone, a click does nothing.
    simulate_ = WorkspaceButtonStyle{false, true}.makeBody(
        QStringLiteral("Simulate"), [weak, condition = *condition, onSimulate = context_.onSimulate] {
          const auto live = weak.lock();
          if (live && onSimulate) onSimulate(condition, live->displayedInputs());
        });
  }
  header_ = new Header(titleStack, back_, simulate_);
  header_->setFixedWidth(static_cast<int>(w));
  frame->addWidget(header_, 0, Qt::AlignHCenter);

  // Body.
  auto* body = new QWidget;
  auto* blocks = column(body, 18);
  blocks->setContentsMargins(0, 8, 0, 0);
  // The splitting card shows its definitions below the inputs, the others above them, hence one
  // lambda called from two places.
  const auto definitions = [&] {
    definitions_ = new ChainDynamicsCalculatorDefinitions(controller, w);
    blocks->addWidget(definitions_, 0, Qt::AlignHCenter);
  };
  definitions_ = nullptr;
  inputs_ = nullptr;
  if (cardKey_ != "splitting") definitions();
  if (NativeChainDynamicsInputs::hasSections(cardKey_)) {
    inputs_ = new NativeChainDynamicsInputs(controller, context_.style, context_.containerBounds);
    inputs_->setFixedWidth(static_cast<int>(w));
    blocks->addWidget(inputs_, 0, Qt::AlignHCenter);
  }
  if (cardKey_ == "splitting") definitions();

  auto* block = new QWidget;
  // This column holds the values, the buttons and the commute disclosure from top to bottom.
  // refreshExplanation() appends to it later, so the explanation ends up last.
  blockColumn_ = column(block, 16);
  auto* scroll = new ValuesScroll;
  scroll->setFixedWidth(static_cast<int>(w));
  valuesScroll_ = scroll;
  auto* values = new QWidget;
  values->setAutoFillBackground(false);
  values_ = values;
  valuesColumn_ = column(values, cardKey_ == "n-step" ? 16 : 22);
  // Together with the stretch after the error, this centres the values when the area is taller
  // than they are.
  valuesColumn_->addStretch(1);
  vector_ = nullptr;
  if (cardKey_ == "n-step") {
    // For the n-step card vector_ and results_ are the same widget; for other cards vector_ stays
    // null and refresh() skips it.
    vector_ = new NativeDynamicsVectorView(controller, context_.document);
    results_ = vector_;
  } else {
    results_ = new ChainDynamicsCalculatorResults(
        controller, w,
        {ChainDynamicsCalculatorResults::Region::progress, ChainDynamicsCalculatorResults::Region::display,
         ChainDynamicsCalculatorResults::Region::values},
        true, context_.clock);
  }
  valuesColumn_->addWidget(results_, 0, Qt::AlignHCenter);
  // The previous message died with the old content_. Without this reset refreshMessage() would
  // delete it a second time.
  message_ = nullptr;
  shownMessage_.clear();
  shownInlines_.reset();
  error_ = paragraph(QString(), ZelvoraPalette::accent());
  valuesColumn_->addWidget(error_);
  valuesColumn_->addStretch(1);
  ZelvoraClearScrollArea::setContent(*scroll, values);
  blockColumn_->addWidget(scroll, 1, Qt::AlignHCenter);

  actions_ = new NativeChainDynamicsActionButtons(controller);
  actions_->setFixedWidth(static_cast<int>(w));
  blockColumn_->addWidget(actions_, 0, Qt::AlignHCenter);
  commute_ = nullptr;
  if (cardKey_ == "hitting-time") {
    commute_ = new ChainDynamicsCommuteDisclosure(controller, w, ZelvoraReducedMotion::enabled());
    commute_->setFixedWidth(static_cast<int>(w));
    blockColumn_->addWidget(commute_, 0, Qt::AlignHCenter);
  }
  explanation_ = nullptr;
  // Forgetting the last choice makes the next refreshExplanation() build the text anew; otherwise
  // it would see no change and leave the rebuilt panel without an explanation.
  explainedWithDistribution_.reset();
  blocks->addWidget(block, 1);
  frame->addWidget(body, 1);
  // Every block but the values keeps its height; the values give way when the panel cannot grow.
  for (QWidget* fixed : {definitions_, static_cast<QWidget*>(inputs_), static_cast<QWidget*>(actions_)})
    if (fixed != nullptr) fixed->setSizePolicy(fixed->sizePolicy().horizontalPolicy(), QSizePolicy::Fixed);
  content_->installEventFilter(this);
  values->installEventFilter(this);
  // With no height remembered, the first measurement after a build is reported even if it equals
  // the old one.
  reportedContentHeight_.reset();
  content_->setGeometry(rect());
  // A child added to a parent that is already visible stays hidden until it is shown, as happens
  // on a rebuild.
  content_->show();
}

void NativeChainDynamicsPanel::refresh() {
  const std::shared_ptr<ChainDynamicsController>& controller = context_.controller;
  const auto card = controller->selectedCard();
  title_->setText(card ? QString::fromStdString(card->name) : QStringLiteral("Dynamics"));
  // A click among the values gives their area the keyboard; a listener hears the card's name.
  if (valuesScroll_ != nullptr) valuesScroll_->setAccessibleName(title_->text());
  if (simulate_ != nullptr) simulate_->setVisible(controller->selectedSimulationCondition().has_value());
  const auto& error = controller->error().value();
  error_->setText(error ? QString::fromStdString(*error) : QString());
  // A hidden error takes no room but keeps its place in the column, where refreshMessage() uses it
  // as an anchor.
  error_->setVisible(error.has_value());
  if (inputs_ != nullptr) inputs_->refresh();
  if (vector_ != nullptr) vector_->refresh();
  actions_->refresh();
  refreshMessage();
  refreshExplanation();
}

// Picks one text by precedence: the result's inline nodes, then the state's message, then the
// readiness message. A successful conductance result suppresses the plain text but not the inline
// nodes.
void NativeChainDynamicsPanel::refreshMessage() {
  const ChainDynamicsController::CardState state = context_.controller->selectedCardState();
  const std::string text = !state.message.empty() ? state.message : context_.controller->selectedCardReadiness().message;
  std::optional<std::vector<zelvora::ReferenceContentNode>> inlines;
  if (state.result && state.result->messageInlines) inlines = state.result->messageInlines;
  const bool conductanceSuccess = cardKey_ == "conductance" && state.result && state.result->status == "success";
  const std::string shown = inlines || text.empty() || conductanceSuccess ? std::string() : text;
  // Keeps the existing widget when nothing changed, which avoids a new layout on each refresh.
  // With nothing to show, message_ is null and the code below runs harmlessly: deleting null does
  // nothing.
  if (message_ != nullptr && inlines == shownInlines_ && shown == shownMessage_) return;
  delete message_;
  message_ = nullptr;
  shownInlines_ = inlines;
  shownMessage_ = shown;
  if (inlines) message_ = new ChainDynamicsExplanationView(*inlines, true, 13.12, 1.5);
  else if (!shown.empty()) message_ = paragraph(QString::fromStdString(shown), ZelvoraPalette::ink());
  // The index is looked up after the old message has left the layout, so the new one lands
  // directly above the error.
  if (message_ != nullptr) valuesColumn_->insertWidget(valuesColumn_->indexOf(error_), message_);
}

void NativeChainDynamicsPanel::refreshExplanation() {
  const bool distribution = context_.controller->selectedCardState().inputs.useStartingDistribution;
  // An empty optional equals neither true nor false, so the first call after a build always goes
  // on. Later calls rebuild only when the flag flips, as the text depends on nothing else but the
  // fixed card key.
  if (explainedWithDistribution_ == distribution) return;
  explainedWithDistribution_ = distribution;
  delete explanation_;
  explanation_ = nullptr;
  const auto nodes = zelvora::ChainDynamicsContent::explanationNodes(cardKey_, distribution);
  if (!nodes) return;
  explanation_ = new ChainDynamicsExplanationView(*nodes, false, 13.12, 1.5);
  explanation_->setMaximumWidth(static_cast<int>(std::floor(explanationMaximumWidth())));
  QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  // A fresh policy has this flag off; without it the layout would not ask for the height of the
  // wrapped text at its actual width.
  policy.setHeightForWidth(true);
  explanation_->setSizePolicy(policy);
  blockColumn_->addWidget(explanation_, 0, Qt::AlignHCenter);
}

// The panel has no layout of its own, so the content and the veil are fitted to it by hand.
void NativeChainDynamicsPanel::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  content_->setGeometry(rect());
  if (veil_ != nullptr) veil_->setGeometry(rect());
}

void NativeChainDynamicsPanel::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  QPainterPath frame;
  // Half a point of inset puts the middle of the 1-wide pen at 0.5, so the line covers 0 to 1 and
  // is not cut off at the widget's edge.
  frame.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
  painter.fillPath(frame, NativeChainDynamicsCatalogStyle::displayColor(context_.background));
  painter.setPen(QPen(ZelvoraPalette::border().resolve(this), 1));
  painter.drawPath(frame);
}
