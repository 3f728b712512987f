#include "ChainPanels/MarkovChainMatrixPanel.hpp"

#include "Kit/ZelvoraAppearanceRoles.hpp"
#include "ChainPanels/ChainPanelText.hpp"
#include "ChainPanels/MarkovChainMatrixControls.hpp"
#include "ChainPanels/ZelvoraWorkspaceToolChoice.hpp"
#include "Kit/ZelvoraFocusRing.hpp"
#include "Kit/ZelvoraFreedMemory.hpp"
#include "Kit/ZelvoraPalette.hpp"
#include "Kit/ZelvoraWorkspaceTextLine.hpp"
#include "Kit/ZelvoraWorkspaceToolPanel.hpp"
#include "Math/ZelvoraMathPreparedBatch.hpp"
#include "Concurrency/PoolWork.hpp"
#include "ExactValues/ChainMathFormatting.hpp"
#include "Tools/ChainToolPresentation.hpp"
#include "Tools/RationalEngineJSON.hpp"

#include <QApplication>
#include <QBoxLayout>
#include <QEvent>
#include <QFutureWatcher>
#include <QHideEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QProgressBar>
#include <QScrollArea>
#include <QCoreApplication>
#include <QScrollBar>
#include <QShowEvent>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

using zelvora::ChainMatrixPresentation;

namespace {

// The states in the order the matrix's rows and columns take.
QStringList stateNames(const ChainCanvasSnapshot& graph, const std::string& order) {
  std::vector<std::string> names;
  for (const auto& node : graph.nodes) names.push_back(node.name);
  if (order == "az")
    std::stable_sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
      return ChainMathFormatting::compareStateNames(a, b) < 0;
    });
  QStringList listed;
  for (const std::string& name : names) listed << QString::fromStdString(name);
  return listed;
}

}  // namespace

namespace {

QString qt(const std::string& text) { return QString::fromStdString(text); }

// What the footer says when the matrix cannot be presented: the failure's own sentence, cut short
// when it quotes a long state name.
QString presentationFailure(const std::exception& error) {
  constexpr qsizetype longest = 300;
  QString sentence = QString::fromUtf8(error.what()).trimmed();
  if (sentence.isEmpty()) return QStringLiteral("The matrix cannot be shown.");
  if (sentence.size() > longest) sentence = sentence.left(longest - 1) + QChar(0x2026);
  return sentence;
}

// The matrix area's frame: the surface with a 1-point inside stroke in the border colour.
class MatrixArea : public QScrollArea {
 public:
  MatrixArea() {
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setAlignment(Qt::AlignCenter);
    viewport()->setAutoFillBackground(false);
  }

 protected:
  void paintEvent(QPaintEvent* event) override {
    {
      QPainter painter(viewport());
      painter.fillRect(viewport()->rect(), ZelvoraPalette::surface().resolve(this));
    }
    QScrollArea::paintEvent(event);
  }
  bool viewportEvent(QEvent* event) override {
    const bool handled = QScrollArea::viewportEvent(event);
    if (event->type() == QEvent::Paint) {
      QPainter painter(viewport());
      painter.setPen(QPen(ZelvoraPalette::border().resolve(this), 1));
      painter.drawRect(QRectF(viewport()->rect()).adjusted(0.5, 0.5, -0.5, -0.5));
    }
    return handled;
  }
};

// The sheet's chrome: padded by the tool-panel padding on the surface colour.
class SheetSurface : public QWidget {
 public:
  explicit SheetSurface(QWidget* content) {
    auto* layout = new QVBoxLayout(this);
    const int padding = int(ZelvoraWorkspaceToolPanelMetrics::padding);
    layout->setContentsMargins(padding, padding, padding, padding);
    layout->addWidget(content);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.fillRect(rect(), ZelvoraPalette::surface().resolve(this));
  }
};

// A rule of one point in a colour that can change.
class Rule : public QWidget {
 public:
  Rule() { setFixedHeight(1); }
  void setColor(const ZelvoraAppearanceColor& color) {
    color_ = color;
    update();
  }
  const ZelvoraAppearanceColor& color() const { return color_; }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.fillRect(rect(), color_.resolve(this));
  }

 private:
  ZelvoraAppearanceColor color_ = ZelvoraPalette::border();
};

// The choice rows under `root`, in their order (the rows declare no meta-object of their own).
std::vector<ZelvoraWorkspaceOptionRow*> optionRows(const QWidget& root) {
  std::vector<ZelvoraWorkspaceOptionRow*> rows;
  for (QWidget* widget : root.findChildren<QWidget*>())
    if (auto* row = dynamic_cast<ZelvoraWorkspaceOptionRow*>(widget)) rows.push_back(row);
  return rows;
}

void clear(QLayout* layout) {
  while (QLayoutItem* item = layout->takeAt(0)) {
    delete item->widget();
    delete item;
  }
}

}  // namespace

MarkovChainMatrixPanel::MarkovChainMatrixPanel(ChainCanvasSnapshot graph, std::shared_ptr<zelvora::ChainWorkspaceTools> tools,
                                               zelvora::OstrelClient engine, std::shared_ptr<zelvora::ChainMatrixController> calculation,
                                               ChainMatrixPanelPlatform platform, std::optional<QSizeF> maximumSheetSize,
                                               std::function<void()> onClose, QWidget* parent)
    : QWidget(parent),
      graph_(std::move(graph)),
      tools_(std::move(tools)),
      engine_(std::move(engine)),
      calculation_(std::move(calculation)),
      platform_(std::move(platform)),
      maximumSheetSize_(maximumSheetSize),
      onClose_(std::move(onClose)) {
  content_ = new QWidget;
  auto* stack = new QVBoxLayout(content_);
  stack->setContentsMargins(0, 0, 0, 0);
  stack->setSpacing(12);
  stack->setAlignment(Qt::AlignTop);

  head_ = new QWidget;
  QBoxLayout* head = ChainPanelText::column(head_, 12);
  ZelvoraWorkspaceTextLine* title = ChainPanelText::panelTitle("Transition Matrix");
  title->setContentsMargins(0, 0, 50, 0);
  head->addWidget(title);
  settingsHolder_ = new QWidget;
  ChainPanelText::row(settingsHolder_, 0);
  calculateGroup_ = new QWidget;
  QBoxLayout* calculate = ChainPanelText::row(calculateGroup_, 9);
  QLabel* calculateLabel = ChainPanelText::label("Calculate", ZelvoraPalette::font(14.4, QFont::Bold), ZelvoraPalette::accent());
  calculateButton_ = platform_.button(calculateLabel, [this] { calculation_->calculate(engine_); });
  calculate->addWidget(calculateButton_, 0, Qt::AlignVCenter);
  indicator_ = new QProgressBar;
  indicator_->setRange(0, 0);
  indicator_->setTextVisible(false);
  indicator_->setFixedSize(16, 16);
  indicator_->setAccessibleName("Calculating");
  indicator_->hide();
  calculate->addWidget(indicator_, 0, Qt::AlignVCenter);
  head->addWidget(new MarkovChainMatrixControls([this] { return settingsHolder_; }, [this] { return calculateGroup_; }));
  stack->addWidget(head_);

  matrixArea_ = new MatrixArea;
  // A click on the matrix gives the area the keyboard; a listener hears what it shows.
  matrixArea_->setAccessibleName(QStringLiteral("Transition Matrix"));
  stack->addWidget(matrixArea_, 0, Qt::AlignHCenter);

  footer_ = new QWidget;
  ChainPanelText::column(footer_, 12);
  footer_->hide();
  stack->addWidget(footer_);

  // The exponent: a superscript field of P, its underline telling whether a calculation is due.
  exponentGroup_ = new QWidget;
  exponentGroup_->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  QBoxLayout* exponent = ChainPanelText::column(exponentGroup_, 0);
  exponentField_ = new QLineEdit;
  exponentField_->setFrame(false);
  exponentField_->setFont(ZelvoraPalette::timesFont(17));
  exponentField_->setAlignment(Qt::AlignCenter);
  exponentField_->setAccessibleName("Matrix exponent");
  QPalette fieldPalette = exponentField_->palette();
  fieldPalette.setColor(QPalette::Base, Qt::transparent);
  exponentField_->setPalette(fieldPalette);
  QObject::connect(exponentField_, &QLineEdit::textEdited, this, [this](const QString& text) {
    calculation_->setExponentText(text.toStdString());
    // A refused text leaves the previous one.
    if (qt(*calculation_->exponentText()) != text) exponentField_->setText(qt(*calculation_->exponentText()));
    updateExponent();
  });
  QObject::connect(exponentField_, &QLineEdit::returnPressed, this, [this] { calculation_->calculate(engine_); });
  exponent->addWidget(exponentField_);
  underline_ = new Rule;
  exponent->addWidget(underline_);
  // Until there is a matrix to show it beside, the field waits hidden in the panel.
  exponentGroup_->hide();
  exponentGroup_->setParent(this);

  if (platform_.presentation == ChainMatrixPanelPlatform::Presentation::floatingPanel) {
    card_ = new ZelvoraWorkspaceToolPanel(content_);
  } else {
    card_ = new SheetSurface(content_);
  }
  closeControl_ = platform_.closeButton([this] { close(); });
  closeControl_->setParent(card_);
  card_->installEventFilter(this);
  escapeWrapper_ = platform_.escape ? platform_.escape(card_, [this] { close(); }) : card_;
  escapeWrapper_->setParent(this);

  placeholderWait_ = new QTimer(this);
  placeholderWait_->setSingleShot(true);
  placeholderWait_->setInterval(placeholderDelayMs);
  connect(placeholderWait_, &QTimer::timeout, this, [this] {
    placeholderWaited_ = true;
    redraw_.schedule();
  });
  willChange_ = calculation_->objectWillChange().add([this] { redraw_.schedule(); });
  redraw_.runNow();
}

MarkovChainMatrixPanel::~MarkovChainMatrixPanel() {
  willChange_.cancel();
  stopPreparing();
  if (tools_) tools_->forgetMatrixPresentation();
  // A large chain's matrix is tens of megabytes in hundreds of thousands of small blocks.
  ZelvoraFreedMemory::returnSoon();
}

double MarkovChainMatrixPanel::sheetWidth(std::optional<double> largestWidth, double stateOrderWidth, double equationWidth,
                                          double settingsWidth, double calculateWidth) {
  const double upper = std::max(stateOrderWidth, equationWidth) + 42;
  const double lower = settingsWidth + 24 + calculateWidth + 40;
  const double content = std::max(upper, lower) + 2 * ZelvoraWorkspaceToolPanelMetrics::padding;
  return largestWidth && *largestWidth < content ? *largestWidth : content;
}

namespace {

double fixedHeight(const MarkovChainMatrixPanel::Measured& measured) {
  return measured.chromeHeight + 12 + 50 + (measured.footerShown ? measured.footerHeight + 12 : 0);
}

double contentHeight(const MarkovChainMatrixPanel::Measured& measured) {
  return measured.hasPresentation ? measured.stateOrder.height() + 20 + measured.equation.height() + 42 : 42;
}

}  // namespace

QSizeF MarkovChainMatrixPanel::sheetSize(const Measured& measured, std::optional<QSizeF> maximumSheetSize) {
  const double stateOrder = measured.hasPresentation ? measured.stateOrder.width() : 0;
  const double equation = measured.hasPresentation ? measured.equation.width() : 0;
  const double width = sheetWidth(maximumSheetSize ? std::optional<double>(maximumSheetSize->width()) : std::nullopt, stateOrder,
                                  equation, measured.settings.width(), measured.calculate.width());
  double height = contentHeight(measured) + fixedHeight(measured);
  if (maximumSheetSize) height = std::min(height, maximumSheetSize->height());
  return {width, height};
}

MarkovChainMatrixPanel::Frame MarkovChainMatrixPanel::frame(ChainMatrixPanelPlatform::Presentation presentation, QSizeF offered,
                                                            std::size_t nodeCount, const Measured& measured,
                                                            std::optional<QSizeF> maximumSheetSize) {
  const bool floating = presentation == ChainMatrixPanelPlatform::Presentation::floatingPanel;
  const double inset = floating ? 36 : 0;
  const QSizeF available(std::max(offered.width() - inset, 0.0), std::max(offered.height() - inset, 0.0));
  const bool small = nodeCount <= 6;
  const double contentWidth =
      measured.hasPresentation ? std::max(measured.stateOrder.width(), measured.equation.width()) + 42 : 42;
  const double controlsWidth = measured.settings.width() + 24 + measured.calculate.width() + 40;
  const double fixed = fixedHeight(measured);
  Frame frame;
  if (floating) {
    frame.panel.setWidth(std::min(available.width(), std::max(small ? 650.0 : 0.0, std::max(contentWidth, controlsWidth) + 50)));
    frame.panel.setHeight(std::min(available.height(), std::max(small ? 414.0 : 0.0, std::max(contentHeight(measured), small ? 274.0 : 0.0) + fixed)));
  } else {
    frame.panel = QSizeF(available.width(), std::min(available.height(), sheetSize(measured, maximumSheetSize).height()));
  }
  frame.matrixHeight = std::max(frame.panel.height() - fixed, 0.0);
  return frame;
}

void MarkovChainMatrixPanel::setGraph(ChainCanvasSnapshot graph) {
  const bool changed = graph.graphJSON != graph_.graphJSON;
  graph_ = std::move(graph);
  if (changed && isVisible()) load();
  redraw_.schedule();
}

QSize MarkovChainMatrixPanel::sizeHint() const {
  if (platform_.presentation == ChainMatrixPanelPlatform::Presentation::sheet)
    return sheetSize(measured_, maximumSheetSize_).toSize();
  return QWidget::sizeHint();
}

void MarkovChainMatrixPanel::close() {
  calculation_->cancel();
  if (onClose_) onClose_();
}

void MarkovChainMatrixPanel::load() {
  loadedGraph_ = graph_.graphJSON;
  // The controller applies only its newest load, so a changed chain supersedes a running one.
  calculation_->loadTransitionMatrix(graph_, engine_);
}

void MarkovChainMatrixPanel::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // A window restored from the dock brings back a panel that never left.
  if (event->spontaneous()) return;
  // A panel always opens in one of the two offered displays.
  calculation_->probabilityDisplay() = *calculation_->probabilityDisplay() == "fraction" ? "fraction" : "decimal";
  load();
  // A matrix whose typesetting stopped as the panel hid is typeset again.
  redraw_.schedule();
}

void MarkovChainMatrixPanel::hideEvent(QHideEvent* event) {
  QWidget::hideEvent(event);
  // A minimised window keeps its panel and the calculation running in it.
  if (event->spontaneous()) return;
  calculation_->cancel();
  stopPreparing();
  // What the tools keep of the matrix goes with the panel; the controller keeps the matrix itself.
  tools_->forgetMatrixPresentation();
}

void MarkovChainMatrixPanel::refreshNow() { redraw_.runNow(); }

void MarkovChainMatrixPanel::refresh() {
  zelvora::ChainWorkspaceTools::MatrixKey wanted{graph_.graphJSON, calculation_->visibleMatrix(), *calculation_->probabilityDisplay(),
                                               *calculation_->stateOrder(), *calculation_->displayedExponent()};
  std::shared_ptr<const ChainMatrixPresentation> presentation;
  QString failure;
  if (platform_.prepare) {
    presentation = tools_->keptMatrixPresentation(wanted);
    keptExtent_ = tools_->keptMatrixExtent(wanted);
  } else {
    try {
      presentation = tools_->matrixPresentation(graph_, wanted.matrix, wanted.display, wanted.order, wanted.steps);
    } catch (const std::exception& error) {
      // No presentation: the matrix area stays empty, and the footer says why.
      if (wanted.matrix) failure = presentationFailure(error);
    }
  }
  const auto equal = [](const std::shared_ptr<const ChainMatrixPresentation>& a, const std::shared_ptr<const ChainMatrixPresentation>& b) {
    return a == b || (a && b && *a == *b);
  };
  if (presentationBuilt_ && presentation && equal(presentation, presentation_)) {
    // What is wanted is shown already: an older one still being made is not.
    stopPreparing();
  } else if (platform_.prepare) {
    // A hidden panel makes nothing; it asks again as it comes on screen.
    if (!isVisible()) {
      stopPreparing();
    } else if (!wanted.matrix && !presentationBuilt_ && !placeholderWaited_) {
      // A panel opening on a chain whose matrix is still loading shows its placeholder only if the
      // load takes a while: made at once, it took the threads that read and typeset the answer.
      if (!placeholderWait_->isActive()) placeholderWait_->start();
    } else if (!preparing_ || !preparing_->sameRequest(wanted)) {
      prepare(std::move(wanted), std::move(presentation));
    }
  } else if (!presentationBuilt_ || !equal(presentation, presentation_) || failure != presentationFailure_) {
    std::vector<ChainMatrixFormula> formula =
        presentation ? formulas(presentation, copyAction(), stateNames(graph_, wanted.order)) : std::vector<ChainMatrixFormula>();
    present(std::move(presentation), std::move(formula), nullptr, std::move(failure));
  }
  const std::string settingsKey = *calculation_->probabilityDisplay() + "/" + *calculation_->stateOrder();
  if (settings_ == nullptr || settingsKey != settingsKey_) {
    settingsKey_ = settingsKey;
    buildSettings();
  }
  const bool canCalculate = calculation_->canCalculate();
  // Calculate disabling itself under the keyboard hands it to the exponent, the control after it,
  // rather than to wherever Qt's focus chain leads.
  if (!canCalculate && calculateButton_->hasFocus() && exponentField_->isVisibleTo(this)) exponentField_->setFocus(Qt::OtherFocusReason);
  calculateButton_->setEnabled(canCalculate);
  indicator_->setVisible(*calculation_->isCalculating());
  updateExponent();
  buildFooter();
  measure();
  place();
}

void MarkovChainMatrixPanel::buildSettings() {
  // The rows are made anew for the choice just made: the keyboard on a choice goes to the same
  // choice of the new rows, with its ring as it was, rather than to the panel.
  std::optional<std::pair<std::size_t, std::size_t>> focused;
  QWidget* focusedChoice = nullptr;
  const QWidget* focus = QApplication::focusWidget();
  if (settings_ != nullptr && focus != nullptr && settings_->isAncestorOf(focus)) {
    const std::vector<ZelvoraWorkspaceOptionRow*> rows = optionRows(*settings_);
    for (std::size_t row = 0; row < rows.size(); ++row)
      for (std::size_t index = 0; index < rows[row]->choices().size(); ++index) {
        QWidget* choice = rows[row]->choices()[index];
        if (choice != focus && !choice->isAncestorOf(focus)) continue;
        focused = std::pair{row, index};
        focusedChoice = choice;
      }
  }
  std::optional<bool> ring;
  if (focusedChoice != nullptr) ring = ZelvoraFocusRing::showsRing(focusedChoice);
  clear(settingsHolder_->layout());
  settings_ = new QWidget;
  QBoxLayout* row = ChainPanelText::row(settings_, 24);
  const auto choice = [this](const QString& label, const ZelvoraWorkspaceOptionRow::Options& options, const std::string& selected,
                             bool display) {
    return new ZelvoraWorkspaceToolChoice(
        label, options, qt(selected), ZelvoraPalette::secondaryInk(), [this, display](const QString& key, const QString& title) {
          return platform_.button(new QLabel(title), [this, display, key] {
            (display ? calculation_->probabilityDisplay() : calculation_->stateOrder()) = key.toStdString();
          });
        });
  };
  row->addWidget(choice("Display:", {{"fraction", "Fraction"}, {"decimal", "Decimal"}}, *calculation_->probabilityDisplay(), true),
                 0, Qt::AlignVCenter);
  row->addWidget(choice("State Order:", {{"default", "Default"}, {"az", "A-Z"}}, *calculation_->stateOrder(), false), 0,
                 Qt::AlignVCenter);
  settingsHolder_->layout()->addWidget(settings_);
  if (!focused) return;
  const std::vector<ZelvoraWorkspaceOptionRow*> rows = optionRows(*settings_);
  if (focused->first >= rows.size() || focused->second >= rows[focused->first]->choices().size()) return;
  QWidget* again = rows[focused->first]->choices()[focused->second];
  // On screen now, as the rows would be on the next turn: a hidden control takes no focus.
  if (isVisible()) settings_->show();
  ZelvoraFocusRing::setShowsRing(again, *ring);
  again->setFocus(Qt::OtherFocusReason);
}

std::vector<ChainMatrixFormula> MarkovChainMatrixPanel::formulas(const std::shared_ptr<const ChainMatrixPresentation>& presentation,
                                                                 std::function<void(const QString&)> onExactCopy, QStringList stateNames) {
  // The matrix formula shares the presentation's structured form rather than copying it, and then
  // leaves out the marked-up text (tens of megabytes in UTF-16 for a large chain), which the
  // structured form takes the place of.
  std::shared_ptr<const zelvora::NativeMathPresentation> nativeMath;
  if (presentation->nativeMath)
    nativeMath = std::shared_ptr<const zelvora::NativeMathPresentation>(presentation, &*presentation->nativeMath);
  QString matrix = nativeMath ? QString() : qt(presentation->latex);
  return {
      {qt(presentation->stateOrderLatex), true, matrixFontSize, nullptr, {}},
      {"P", false, matrixFontSize * 1.65, nullptr, {}},
      {presentation->approximate ? "\\approx" : "=", false, matrixFontSize, nullptr, {}},
      {std::move(matrix), true, matrixFontSize, std::move(nativeMath), std::move(onExactCopy), std::move(stateNames)},
  };
}

std::function<void(const QString&)> MarkovChainMatrixPanel::copyAction() {
  // Handed to the pool's work and to the formulas it makes, which may outlive the panel.
  return [panel = QPointer<MarkovChainMatrixPanel>(this)](const QString& exact) {
    if (panel) panel->copied(exact);
  };
}

namespace {

// What the pool made for one request: the presentation (none when it cannot be made), its
// formulas, and their typesetting (none when it failed).
struct Prepared {
  std::shared_ptr<const ChainMatrixPresentation> presentation;
  QString failure;
  std::vector<ChainMatrixFormula> formulas;
  std::shared_ptr<ZelvoraMathPreparedBatch> batch;
};

}  // namespace

void MarkovChainMatrixPanel::prepare(zelvora::ChainWorkspaceTools::MatrixKey key,
                                     std::shared_ptr<const ChainMatrixPresentation> presentation) {
  stopPreparing();
  const std::uint64_t preparation = preparations_;
  // Made here, where the tools read the graph; run on the pool.
  std::function<std::shared_ptr<const ChainMatrixPresentation>()> make;
  if (!presentation) {
    try {
      make = tools_->matrixPresentationWork(key);
    } catch (const std::exception& error) {
      make = [failure = std::string(error.what())]() -> std::shared_ptr<const ChainMatrixPresentation> {
        throw std::runtime_error(failure);
      };
    }
  }
  preparing_ = std::make_shared<zelvora::ChainWorkspaceTools::MatrixKey>(std::move(key));
  // The window goes on drawing while the matrix is made and typeset; the panel shows what it
  // showed before until then.
  // The answer comes back through a watcher the panel owns: a panel gone before it goes with its
  // watcher, and the work, which cannot stop part way, ends unheard on the pool.
  auto* watcher = new QFutureWatcher<Prepared>(this);
  connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, preparation] {
    watcher->deleteLater();
    if (preparation != preparations_) return;
    Prepared prepared;
    try {
      prepared = watcher->future().takeResult();
    } catch (const std::exception& error) {
      // No presentation: the matrix area stays empty, and the footer says why.
      prepared.failure = presentationFailure(error);
    }
    shownKey_ = std::move(preparing_);
    if (prepared.presentation) tools_->keepMatrixPresentation(*shownKey_, prepared.presentation);
    if (!shownKey_ || !shownKey_->matrix) prepared.failure.clear();
    present(std::move(prepared.presentation), std::move(prepared.formulas), prepared.batch, std::move(prepared.failure));
    buildFooter();
    measure();
    place();
  });
  watcher->setFuture(zelvora::runOnPool(zelvora::ChainMatrixController::matrixWork(),
                     [presentation = std::move(presentation), make = std::move(make), prepare = platform_.prepare,
                      dark = zelvoraIsDarkAppearance(this), onExactCopy = copyAction(), names = stateNames(graph_, key.order),
                      stop = preparation_.get_token()]() mutable {
                       Prepared prepared;
                       // The matrix's threads are few: work superseded before it began, or
                       // while its presentation was made, gives way to the current work.
                       if (stop.stop_requested()) return prepared;
                       try {
                         prepared.presentation = presentation ? std::move(presentation) : make();
                       } catch (const std::exception& error) {
                         prepared.failure = presentationFailure(error);
                       }
                       // No presentation: the matrix area stays empty.
                       if (!prepared.presentation || stop.stop_requested()) return prepared;
                       prepared.formulas = formulas(prepared.presentation, std::move(onExactCopy), std::move(names));
                       try {
                         prepared.batch = prepare(prepared.formulas, dark, stop);
                       } catch (const std::exception&) {
                         // Typeset on the main thread instead, where a formula that cannot be
                         // typeset shows as it always does.
                       }
                       return prepared;
                     }));
}

void MarkovChainMatrixPanel::stopPreparing() {
  preparation_.request_stop();
  preparation_ = std::stop_source();
  ++preparations_;
  preparing_.reset();
}

void MarkovChainMatrixPanel::present(std::shared_ptr<const ChainMatrixPresentation> presentation,
                                     std::vector<ChainMatrixFormula> formula, const std::shared_ptr<ZelvoraMathPreparedBatch>& batch,
                                     QString failure) {
  presentationFailure_ = presentation ? QString() : std::move(failure);
  presentation_ = std::move(presentation);
  presentationBuilt_ = true;
  buildMatrix(std::move(formula), batch);
}

void MarkovChainMatrixPanel::buildMatrix(std::vector<ChainMatrixFormula> formula, const std::shared_ptr<ZelvoraMathPreparedBatch>& batch) {
  // The exponent field outlives the formulas around it, so typing goes on while the matrix changes
  // under it: a matrix replacing another keeps the body and the field's row and replaces only the
  // formulas, since a field hidden or moved, even for a moment, hands the keyboard on. Without a
  // matrix it waits hidden in the panel, which owns it.
  const bool typing = exponentField_->hasFocus();
  QWidget* body = presentation_ ? matrixArea_->widget() : nullptr;
  if (body == nullptr) {
    exponentGroup_->hide();
    exponentGroup_->setParent(this);
    delete matrixArea_->takeWidget();
    stateOrderView_ = nullptr;
    equationView_ = nullptr;
    letterView_ = relationView_ = matrixView_ = nullptr;
  }
  if (!presentation_) return;
  const bool kept = body != nullptr;
  if (!kept) {
    body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(20, 20, 20, 20);
    column->setSpacing(20);
    equationView_ = new QWidget;
    QBoxLayout* equation = ChainPanelText::row(equationView_, 12);
    auto* power = new QWidget;
    power->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    ChainPanelText::row(power, 0, Qt::AlignTop);
    equation->addWidget(power, 0, Qt::AlignVCenter);
    // The equation's own pieces keep their sizes; spare width goes to both sides.
    equation->insertStretch(0, 1);
    equation->addStretch(1);
  }
  // The views below take their typesetting from the batch, when the formulas were typeset ahead.
  ZelvoraMathPreparedBatch::setEnvironmentValue(*body, batch);
  auto* column = static_cast<QBoxLayout*>(body->layout());
  QBoxLayout* equation = static_cast<QBoxLayout*>(equationView_->layout());
  QBoxLayout* powerRow = static_cast<QBoxLayout*>(equation->itemAt(1)->widget()->layout());
  // Each formula takes the place of the one it replaces, or its place in the new body.
  const auto put = [](QWidget*& view, QWidget* made, QLayout* layout, const std::function<void()>& add) {
    if (view == nullptr) {
      view = made;
      add();
      return;
    }
    delete layout->replaceWidget(view, made);
    delete view;
    view = made;
    // Shown now, not on the later turn a layout shows what it takes: measured and laid out
    // hidden, it would take no room.
    view->show();
  };
  put(stateOrderView_, platform_.formula(formula[0]), column,
      [&] { column->addWidget(stateOrderView_, 0, Qt::AlignCenter); });
  QWidget* letter = platform_.formula(formula[1]);
  // The field rides 7 points above P's top, as its superscript.
  letter->setContentsMargins(0, 7, 0, 0);
  put(letterView_, letter, powerRow, [&] {
    powerRow->addWidget(letterView_, 0, Qt::AlignTop);
    powerRow->addWidget(exponentGroup_, 0, Qt::AlignTop);
  });
  put(relationView_, platform_.formula(formula[2]), equation, [&] { equation->insertWidget(2, relationView_, 0, Qt::AlignVCenter); });
  put(matrixView_, platform_.formula(formula[3]), equation, [&] { equation->insertWidget(3, matrixView_, 0, Qt::AlignVCenter); });
  if (!kept) {
    column->addWidget(equationView_, 0, Qt::AlignCenter);
    matrixArea_->setWidget(body);
    body->setAutoFillBackground(false);
    exponentGroup_->show();
    revealMatrix_ = !typing;
  } else {
    // The formulas made anew keep the order they have to a listener and to Tab: the state order
    // before the equation, P before its exponent.
    stateOrderView_->stackUnder(equationView_);
    letterView_->stackUnder(exponentGroup_);
    // A new matrix opens scrolled to its start.
    if (!typing) {
      matrixArea_->horizontalScrollBar()->setValue(0);
      matrixArea_->verticalScrollBar()->setValue(0);
      revealMatrix_ = true;
    }
  }
  if (typing) {
    if (!exponentField_->hasFocus()) exponentField_->setFocus();
    // The field being typed in rides at the middle of a tall matrix, and is brought back into
    // sight once the matrix is laid out.
    revealExponent_ = true;
  }
  // Typesetting a large matrix passes through many times the memory the typeset matrix keeps.
  ZelvoraFreedMemory::returnSoon();
}

void MarkovChainMatrixPanel::updateExponent() {
  const QString text = qt(*calculation_->exponentText());
  if (exponentField_->text() != text) exponentField_->setText(text);
  const bool valid = calculation_->requestedExponent().has_value();
  zelvoraSetInk(exponentField_, valid ? ZelvoraPalette::ink() : ZelvoraPalette::accent());
  ZelvoraAppearanceRoles::set(*exponentField_, QPalette::Text, valid ? ZelvoraPalette::ink() : ZelvoraPalette::accent());
  const QFontMetricsF metrics(exponentField_->font());
  exponentField_->setFixedWidth(int(std::ceil(std::max(15.0, metrics.horizontalAdvance(text) + 4))));
  static_cast<Rule*>(underline_)->setColor(calculation_->needsCalculation() ? ZelvoraPalette::accent() : ZelvoraPalette::border());
  // Read-only rather than disabled while it is calculated: Calculate, disabling itself, hands the
  // keyboard to the field after it, which keeps it instead of passing it on to the close button.
  exponentField_->setReadOnly(*calculation_->isCalculating());
}

void MarkovChainMatrixPanel::buildFooter() {
  clear(footer_->layout());
  const QFont font = ZelvoraPalette::font(13.76);
  if (*calculation_->progressVisible()) {
    auto* progress = new QWidget;
    QBoxLayout* row = ChainPanelText::row(progress, 12);
    row->addWidget(ChainPanelText::label("Calculating", font, ZelvoraPalette::ink()), 0, Qt::AlignVCenter);
    auto* bar = new QProgressBar;
    bar->setRange(0, 1000);
    bar->setValue(int(std::lround(std::clamp(*calculation_->progress(), 0.0, 1.0) * 1000)));
    bar->setTextVisible(false);
    bar->setMaximumWidth(220);
    row->addWidget(bar, 1, Qt::AlignVCenter);
    footer_->layout()->addWidget(progress);
  }
  // A number the field keeps but the power cannot take (0, or over the largest exponent) says why;
  // an empty field says nothing while it is being typed into.
  if (!calculation_->exponentText()->empty() && !calculation_->requestedExponent())
    footer_->layout()->addWidget(
        ChainPanelText::label(QStringLiteral("The exponent must be a whole number from 1 to 999."), font, ZelvoraPalette::accent(), true));
  if (!presentationFailure_.isEmpty())
    footer_->layout()->addWidget(ChainPanelText::label(presentationFailure_, font, ZelvoraPalette::accent(), true));
  if (!calculation_->error()->empty())
    footer_->layout()->addWidget(ChainPanelText::label(qt(*calculation_->error()), font, ZelvoraPalette::accent(), true));
  if (!copyMessage_.isEmpty()) footer_->layout()->addWidget(ChainPanelText::label(copyMessage_, font, ZelvoraPalette::success()));
  // Shown now, not on the later turn a layout shows what it takes into a footer on screen: the
  // footer is measured next, and lines still hidden took no room in it.
  for (int line = 0; line < footer_->layout()->count(); ++line) footer_->layout()->itemAt(line)->widget()->show();
  footer_->setVisible(footer_->layout()->count() > 0);
}

void MarkovChainMatrixPanel::copied(const QString& exact) {
  const bool written = platform_.copyExact && platform_.copyExact(exact);
  copyMessage_ = written ? "Exact fraction copied." : "Could not copy exact fraction.";
  buildFooter();
  measure();
  place();
}

void MarkovChainMatrixPanel::measure() {
  Measured measured;
  measured.hasPresentation = presentation_ != nullptr && stateOrderView_ != nullptr;
  if (measured.hasPresentation) {
    // Measured as they will be drawn: a view not yet polished can be a point off.
    stateOrderView_->ensurePolished();
    equationView_->ensurePolished();
    measured.stateOrder = stateOrderView_->sizeHint();
    measured.equation = equationView_->sizeHint();
    if (shownKey_) tools_->keepMatrixExtent(*shownKey_, {measured.stateOrder, measured.equation});
  } else if (awaitingMatrix()) {
    // The card opens at the size the matrix will give it, rather than growing when it lands: the
    // size measured when this matrix was last shown, or else the least a matrix of the chain's
    // size takes, which already fills the space offered to a large chain.
    measured.hasPresentation = true;
    if (keptExtent_) {
      measured.stateOrder = keptExtent_->stateOrder;
      measured.equation = keptExtent_->equation;
    } else {
      measured.equation = leastMatrixSize();
    }
  }
  measured.settings = settings_ != nullptr ? QSizeF(settings_->sizeHint()) : QSizeF();
  measured.calculate = calculateGroup_->sizeHint();
  measured.chromeHeight = head_->sizeHint().height();
  measured.footerShown = !footer_->isHidden();
  measured.footerHeight = measured.footerShown ? footer_->sizeHint().height() : 0;
  measured_ = measured;
  updateGeometry();
}

bool MarkovChainMatrixPanel::awaitingMatrix() const {
  return platform_.prepare && stateOrderView_ == nullptr && (preparing_ != nullptr || !presentationBuilt_);
}

QSizeF MarkovChainMatrixPanel::leastMatrixSize() {
  const std::size_t states = graph_.nodes.size();
  if (states < 2) return {};
  if (!leastMatrix_ || leastMatrix_->first != states) {
    // A matrix of zeros, the narrowest and shortest cells there are, typeset at two and at three
    // states, grows by one column and one row with each further state.
    const auto typeset = [this](std::size_t count) {
      ChainGraph graph;
      graph.nodes.resize(count);
      const zelvora::EngineJSON::Array row(count, zelvora::rationalEngineJSON("0", "1"));
      const auto zeros = std::make_shared<const ChainMatrixPresentation>(zelvora::ChainToolPresentation::matrixLatex(
          graph, zelvora::EngineJSON(zelvora::EngineJSON::Array(count, zelvora::EngineJSON(row))), "decimal", "default", 1));
      const std::unique_ptr<QWidget> view(platform_.formula(formulas(zeros, {})[3]));
      return QSizeF(view->sizeHint());
    };
    const QSizeF two = typeset(2);
    leastMatrix_ = {states, two + (typeset(3) - two) * double(states - 2)};
  }
  return leastMatrix_->second;
}

void MarkovChainMatrixPanel::place() {
  frame_ = frame(platform_.presentation, size(), graph_.nodes.size(), measured_, maximumSheetSize_);
  const QSizeF panel = frame_.panel;
  // Whole points, the wrapper and the card alike: a card between pixels was a point smaller than
  // the wrapper around it, and grew to it at the wrapper's next layout.
  const QRect card(QPointF((width() - panel.width()) / 2, (height() - panel.height()) / 2).toPoint(), panel.toSize());
  escapeWrapper_->setGeometry(card);
  if (escapeWrapper_ != card_) card_->setGeometry(QRect(QPoint(0, 0), card.size()));
  const double innerWidth = std::max(panel.width() - 50, 0.0);
  const QSize area = QSizeF(innerWidth, frame_.matrixHeight).toSize();
  // The field being typed in stays in sight as the area around it changes size: a line coming into
  // the footer (a refused power, an exponent out of range) takes its height from the area.
  if (area != matrixArea_->size() && exponentField_->hasFocus()) revealExponent_ = true;
  matrixArea_->setFixedSize(area);
  if (measured_.hasPresentation && stateOrderView_ != nullptr) {
    const double inner = std::max(std::max(measured_.stateOrder.width(), measured_.equation.width()), std::max(innerWidth - 42, 0.0));
    const double slack =
        std::max(frame_.matrixHeight - 42 - (measured_.stateOrder.height() + 20 + measured_.equation.height()), 0.0) / 2;
    stateOrderView_->setMinimumSize(QSizeF(inner, measured_.stateOrder.height() + slack).toSize());
    equationView_->setMinimumSize(QSizeF(inner, measured_.equation.height() + slack).toSize());
  }
  closeControl_->adjustSize();
  closeControl_->move(card_->width() - 23 - closeControl_->width(), 14);
  closeControl_->raise();
  // Laid out from the body down to the field's row, the body at the size the area gives it now: a
  // body kept for a new matrix is not shown again, which would have laid them out, and the area
  // resizes it only on a later turn. Measured before that, a narrower matrix left the field centred
  // in the old, wider body, and the area scrolled there, thousands of points past the field.
  const auto settle = [this] {
    const auto activate = [this] {
      for (QWidget* widget : {matrixArea_->widget(), equationView_, exponentGroup_->parentWidget()})
        if (widget != nullptr && widget->layout() != nullptr) widget->layout()->activate();
    };
    activate();
    for (QWidget* scrolled : {static_cast<QWidget*>(matrixArea_), matrixArea_->viewport()})
      QCoreApplication::sendPostedEvents(scrolled, QEvent::LayoutRequest);
    activate();
  };
  if (revealExponent_ && exponentGroup_->parentWidget() != this) {
    revealExponent_ = false;
    settle();
    matrixArea_->ensureWidgetVisible(exponentGroup_);
  }
  if (revealMatrix_ && matrixView_ != nullptr && isVisible()) {
    revealMatrix_ = false;
    // A state order many times wider than the equation centres the equation far from the area's
    // left edge: the area opens on the equation's start rather than on blank space.
    settle();
    const int letter = letterView_->mapTo(matrixArea_->widget(), QPoint()).x();
    if (letter + letterView_->width() + 20 > matrixArea_->viewport()->width()) matrixArea_->horizontalScrollBar()->setValue(letter - 20);
  }
}

void MarkovChainMatrixPanel::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  place();
}

bool MarkovChainMatrixPanel::eventFilter(QObject* watched, QEvent* event) {
  if (watched == card_ && event->type() == QEvent::Resize) {
    closeControl_->adjustSize();
    closeControl_->move(card_->width() - 23 - closeControl_->width(), 14);
  }
  return QWidget::eventFilter(watched, event);
}
