#include "ChainPanels/MarkovChainAnalysisPanel.hpp"

#include "ChainPanels/ChainPanelText.hpp"
#include "ChainPanels/MarkovChainAnalysisInlineLayout.hpp"
#include "ChainPanels/MarkovChainAnalysisStateGroup.hpp"
#include "ChainPanels/MarkovChainAnalysisUnavailableNote.hpp"
#include "ChainPanels/MarkovChainAnalysisUnavailableSections.hpp"
#include "Kit/ZelvoraClearScrollArea.hpp"
#include "Kit/ZelvoraLayoutOrder.hpp"
#include "Kit/ZelvoraWorkspaceTextLine.hpp"
#include "Kit/ZelvoraWorkspaceToolPanel.hpp"

#include <QBoxLayout>
#include <QElapsedTimer>
#include <QEvent>
#include <QFontMetricsF>
#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QScopedValueRollback>
#include <QScrollArea>
#include <QTimer>

#include <algorithm>
#include <cmath>

using zelvora::ChainAnalysisData;
using Target = ChainAnalysisController::Target;

namespace {

constexpr int sidePadding = 25;
constexpr double stackBottomPadding = 25;

QString qt(const std::string& text) { return QString::fromStdString(text); }

// One piece of a flowing sentence. A trailing space is kept as a margin, since a label's ideal
// width leaves trailing spaces out; the property keeps the whole piece for reading it back.
QLabel* word(const QString& text, bool bold) {
  const QFont font = ZelvoraPalette::font(16, bold ? QFont::Bold : QFont::Normal);
  const bool spaced = text.endsWith(' ');
  QLabel* label = ChainPanelText::label(spaced ? text.chopped(1) : text, font, ZelvoraPalette::secondaryInk());
  if (spaced) label->setContentsMargins(0, 0, int(std::lround(QFontMetricsF(font).horizontalAdvance(' '))), 0);
  label->setProperty("zelvoraText", text);
  label->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  return label;
}

// The font of the panel's rows. Each widget of the sections takes it when it is made: a widget
// told of a new font once it is in place measures itself and its row again, and the panel's
// sections would be told so widget by widget as they join it.
QFont sectionFont() { return ZelvoraPalette::font(16); }

QWidget* sectionWidget() {
  auto* widget = new QWidget;
  widget->setFont(sectionFont());
  return widget;
}

}  // namespace

// The analysis area: the scroll area filling it, and over it the unavailable note centred at
// 40 % of its height.
class MarkovChainAnalysisPanel::AnalysisArea : public QWidget {
 public:
  explicit AnalysisArea(MarkovChainAnalysisPanel& panel) : panel_(panel) {}

 protected:
  void resizeEvent(QResizeEvent* event) override {
    QWidget::resizeEvent(event);
    if (panel_.scroll_ != nullptr) panel_.scroll_->setGeometry(rect());
    placeNote();
  }

 public:
  void placeNote() {
    MarkovChainAnalysisUnavailableNote* note = panel_.note_;
    if (note == nullptr) return;
    const double w = width();
    const double h = height();
    const int noteWidth = int(std::lround(std::min(std::max(w - 32, 0.0), 360.0)));
    const int haloWidth = noteWidth + 2 * MarkovChainAnalysisUnavailableNote::haloHorizontal;
    const int haloHeight = note->heightForWidth(haloWidth) > 0 ? note->heightForWidth(haloWidth) : note->sizeHint().height();
    note->setGeometry(int(std::lround(0.5 * w - haloWidth / 2.0)), int(std::lround(0.4 * h - haloHeight / 2.0)), haloWidth,
                      haloHeight);
    note->raise();
  }

 private:
  MarkovChainAnalysisPanel& panel_;
};

MarkovChainAnalysisPanel::MarkovChainAnalysisPanel(std::shared_ptr<ChainAnalysisController> controller,
                                                   ChainAnalysisPanelPlatform platform, std::optional<QString> renderingError,
                                                   std::function<void()> onOpenSampleLibrary,
                                                   std::function<void(double)> onContentHeight, QWidget* parent)
    : QWidget(parent),
      controller_(std::move(controller)),
      platform_(std::move(platform)),
      renderingError_(std::move(renderingError)),
      onOpenSampleLibrary_(std::move(onOpenSampleLibrary)),
      onContentHeight_(std::move(onContentHeight)) {
  auto* content = new QWidget;
  auto* stack = new QVBoxLayout(content);
  stack->setContentsMargins(0, 0, 0, 0);
  stack->setSpacing(12);

  // Header: the title and the host's close control, 34 high.
  auto* header = new QWidget;
  header->setFixedHeight(34);
  QBoxLayout* headerRow = ChainPanelText::row(header, 16);
  headerRow->addWidget(ChainPanelText::panelTitle("Chain Analysis"), 0, Qt::AlignTop);
  headerRow->addStretch(1);
  headerRow->addWidget(platform_.closeButton(), 0, Qt::AlignTop);
  stack->addWidget(header);

  auto* orderHolder = new QWidget;
  stateOrderLayout_ = new QVBoxLayout(orderHolder);
  stateOrderLayout_->setContentsMargins(0, 0, 0, 12);
  stack->addWidget(orderHolder);

  if (renderingError_) {
    QLabel* error = ChainPanelText::label(*renderingError_, std::nullopt, ZelvoraPalette::accent(), true);
    stack->addWidget(error, 0, Qt::AlignTop);
    stack->addStretch(1);
  } else {
    area_ = new AnalysisArea(*this);
    scroll_ = new QScrollArea(area_);
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setWidgetResizable(true);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll_->viewport()->setAutoFillBackground(false);
    stack->addWidget(area_, 1);
  }

  auto* card = new ZelvoraWorkspaceToolPanel(content);
  card->layout()->setContentsMargins(sidePadding, sidePadding, sidePadding, 0);
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->addWidget(card);

  willChange_ = controller_->objectWillChange().add([this] { redraw_.schedule(); });
  redraw_.runNow();
}

MarkovChainAnalysisPanel::~MarkovChainAnalysisPanel() { willChange_.cancel(); }

double MarkovChainAnalysisPanel::panelHeight(double availableHeight, double contentHeight) {
  const double lower = std::min(std::max(availableHeight - 48, 0.0), 580.0);
  const double upper = std::min(availableHeight * 0.86, 760.0);
  const double preferred = std::min(upper, contentHeight + 138.5);
  return std::max(lower, preferred);
}

QString MarkovChainAnalysisPanel::classLabel(const ChainAnalysisData::Class& chainClass) {
  return "C" + QString::number(chainClass.index + 1) + " — " + (chainClass.closed ? "Closed" : "Not closed") + ", " +
         (chainClass.recurrent ? "recurrent" : "transient") + ", " +
         (chainClass.period ? "period " + QString::number(*chainClass.period) : QString("no return cycle")) + ":";
}

QString MarkovChainAnalysisPanel::periodText(std::optional<std::int64_t> period) {
  if (!period) return "No single chain-wide period; see class periods above";
  if (*period == 1) return "Aperiodic (period 1)";
  return "Periodic (period " + QString::number(*period) + ")";
}

MarkovChainAnalysisPanel::Shown MarkovChainAnalysisPanel::shown() const {
  Shown shown;
  shown.analysis = *controller_->analysis();
  if (*controller_->graph()) {
    shown.hasGraph = true;
    shown.nodes = (*controller_->graph())->nodes;
  }
  shown.available = *controller_->available();
  shown.stateOrder = *controller_->stateOrder();
  shown.error = *controller_->error();
  return shown;
}

void MarkovChainAnalysisPanel::rebuildNow() { redraw_.runNow(); }

void MarkovChainAnalysisPanel::rebuild() {
  // A piece being made holds widgets of the sections that a build would delete under it: the build
  // waits for the next turn.
  if (makingPiece_) return redraw_.schedule();
  const Shown now = shown();
  // Pins, hovers and focus only change the targets' marks; the sections stay, and so does the
  // widget under the pointer or holding focus.
  if (built_ && *built_ == now) return markPins();
  built_ = now;
  buildStateOrderRow();
  if (area_ != nullptr) buildSections();
  markPins();
}

void MarkovChainAnalysisPanel::buildStateOrderRow() {
  delete stateOrderRow_;
  stateOrderRow_ = new QWidget;
  stateOrderRow_->setFixedHeight(int(std::ceil(18.5)));
  stateOrderRow_->setFont(ZelvoraPalette::font(16));
  auto* row = new MarkovChainAnalysisInlineLayout(18.5, false, stateOrderRow_);
  const auto text = [](const QString& text, const ZelvoraAppearanceColor& ink) {
    QLabel* label = ChainPanelText::label(text, ZelvoraPalette::font(16), ink);
    label->setContentsMargins(0, 0, 4, 0);  // the row's 3.6-point spacing
    return label;
  };
  const auto choice = [this, &text](const QString& caption, const std::string& value) {
    const bool selected = *controller_->stateOrder() == value;
    QLabel* label = ChainPanelText::label(caption, ZelvoraPalette::font(16, selected ? QFont::Bold : QFont::Normal),
                                          selected ? ZelvoraPalette::ink() : ZelvoraPalette::muted());
    QWidget* button = platform_.button(label, [weak = std::weak_ptr<ChainAnalysisController>(controller_), value] {
      const auto controller = weak.lock();
      if (!controller) return;
      controller->setStateOrder(value);
      // Whatever the controller decides about the order, the targets go.
      controller->clearTargets();
    });
    button->setFont(sectionFont());
    button->setContentsMargins(0, 0, 4, 0);
    return button;
  };
  row->addWidget(text("State Order:", ZelvoraPalette::ink()));
  row->addWidget(choice("Default", "default"));
  row->addWidget(text("/", ZelvoraPalette::muted()));
  row->addWidget(choice("A-Z", "az"));
  const bool available = *controller_->available();
  stateOrderRow_->setEnabled(available);
  if (!available) {
    auto* dim = new QGraphicsOpacityEffect(stateOrderRow_);
    dim->setOpacity(MarkovChainAnalysisUnavailableSections::opacity);
    stateOrderRow_->setGraphicsEffect(dim);
  }
  stateOrderLayout_->addWidget(stateOrderRow_, 0, Qt::AlignLeft | Qt::AlignTop);
}

QWidget* MarkovChainAnalysisPanel::target(const Target& target, QWidget* label) {
  const QString key = qt(target.key);
  QWidget* button = platform_.button(label, [weak = std::weak_ptr<ChainAnalysisController>(controller_), target] {
    if (const auto controller = weak.lock()) controller->togglePin(target);
  });
  button->setFont(sectionFont());
  button->setAttribute(Qt::WA_Hover);
  button->installEventFilter(this);
  if (button->focusPolicy() == Qt::NoFocus) button->setFocusPolicy(Qt::StrongFocus);
  targets_[key] = button;
  targetOf_[button] = target;
  return button;
}

QBoxLayout* MarkovChainAnalysisPanel::addSection(const QString& title, bool pinHint) {
  auto* section = sectionWidget();
  QBoxLayout* stack = ChainPanelText::column(section, 8);
  auto* header = sectionWidget();
  QBoxLayout* headerRow = ChainPanelText::row(header, 6);
  headerRow->addWidget(ChainPanelText::sectionTitle(title), 0, Qt::AlignVCenter);
  if (pinHint) {
    ZelvoraWorkspaceTextLineModifier hintStyle;
    hintStyle.size = 10.88;
    hintStyle.lineHeight = 10.88;
    auto* hint = new ZelvoraWorkspaceTextLine("(click to pin)", hintStyle);
    hint->setColor(ZelvoraPalette::muted());
    headerRow->addWidget(hint, 0, Qt::AlignVCenter);
  }
  headerRow->addStretch(1);
  stack->addWidget(header);
  // Before the stretch that keeps the spare height below the sections.
  auto* sections = static_cast<QBoxLayout*>(sections_->layout());
  sections->insertWidget(sections->count() - 1, section);
  return stack;
}

void MarkovChainAnalysisPanel::addRow(QBoxLayout& section, QWidget* row, double rowHeight) {
  row->setFont(sectionFont());
  zelvoraSetInk(row, ZelvoraPalette::secondaryInk());
  row->setMinimumHeight(int(std::ceil(rowHeight)));
  auto* indented = sectionWidget();
  QBoxLayout* indent = ChainPanelText::row(indented, 0);
  indent->setContentsMargins(10, 0, 0, 0);
  indent->addWidget(row, 1);
  section.addWidget(indented);
  // Asked for its ideal sizes as it is made, a sentence parses and lays out its text in the piece
  // that makes it, a slice at a time while the panel is unseen. Asked first by the layout that
  // shows the panel, it did so in the frame the panel lands in (a sixth of it at 196 states).
  row->sizeHint();
  row->minimumSizeHint();
}

void MarkovChainAnalysisPanel::buildSections() {
  // The pieces of the sections made before go with them.
  paintAhead_.stop();
  pieces_.clear();
  nextPiece_ = 0;
  targets_.clear();
  targetOf_.clear();
  delete note_;
  note_ = nullptr;
  sections_ = sectionWidget();
  sections_->setAutoFillBackground(false);
  auto* stack = new QVBoxLayout(sections_);
  stack->setContentsMargins(0, 0, 0, int(stackBottomPadding));
  stack->setSpacing(18);
  stack->setAlignment(Qt::AlignTop);
  // Spare height stays below the sections.
  stack->addStretch(1);
  sections_->installEventFilter(this);

  const std::optional<ChainAnalysisData>& analysis = *controller_->analysis();
  const bool available = *controller_->available();
  // Unseen, the sections are made over the next turns; every piece holds what it shows, read
  // from the controller now.
  const bool inSlices = !seen_ && analysis.has_value();
  const auto piece = [&](std::function<void()> make) {
    if (inSlices) pieces_.push_back(std::move(make));
    else make();
  };
  const auto names = [this](const std::vector<std::string>& ids) { return qt(controller_->stateNames(ids)); };
  const auto sentence = [](const QString& html) { return static_cast<QWidget*>(ChainPanelText::sentence(html, ZelvoraPalette::secondaryInk())); };
  // A section whose rows are made one piece each.
  const auto section = [&](const QString& title, std::vector<std::function<QWidget*()>> rows, double rowHeight, bool pinHint) {
    auto layout = std::make_shared<QBoxLayout*>(nullptr);
    piece([this, layout, title, pinHint] { *layout = addSection(title, pinHint); });
    for (auto& row : rows) piece([layout, row = std::move(row), rowHeight] { addRow(**layout, row(), rowHeight); });
  };
  const auto sentenceRow = [&](const QString& html) { return std::function<QWidget*()>([html, sentence] { return sentence(html); }); };

  if (analysis) {
    // State classification.
    const std::size_t count = *controller_->graph() ? (*controller_->graph())->nodes.size() : 0;
    const QString recurrent = analysis->allRecurrent
                                  ? "All " + QString::number(count) + " " + (count == 1 ? "state is" : "states are") + " recurrent"
                                  : "{" + names(analysis->recurrentStateIDs) + "}";
    const QString transient = analysis->transientStateIDs.empty() ? QString("None") : "{" + names(analysis->transientStateIDs) + "}";
    section("State Classification",
            {sentenceRow(ChainPanelText::boldLead("Recurrent:", recurrent)), sentenceRow(ChainPanelText::boldLead("Transient:", transient))},
            24, false);

    // Communicating classes: one flowing sentence of state targets, or one target per class.
    if (analysis->classes.size() == 1) {
      const ChainAnalysisData::Class& only = analysis->classes.front();
      auto flow = std::make_shared<MarkovChainAnalysisInlineLayout*>(nullptr);
      section("Communicating Classes",
              {[this, flow, label = classLabel(only)] {
                auto* widget = sectionWidget();
                *flow = new MarkovChainAnalysisInlineLayout(24, true, widget);
                for (const QString& piece : label.split(' ', Qt::SkipEmptyParts)) (*flow)->addWidget(word(piece + " ", true));
                return widget;
              }},
              24, true);
      for (std::size_t i = 0; i < only.stateIDs.size(); ++i) {
        const std::string& id = only.stateIDs[i];
        piece([this, flow, first = i == 0, last = i + 1 == only.stateIDs.size(), id, name = qt(controller_->stateName(id))] {
          (*flow)->addWidget(new MarkovChainAnalysisStateGroup(sectionFont(), first ? "{" : "", target(Target::forState(id), word(name, false)),
                                                               last ? "}" : ", "));
        });
      }
    } else {
      std::vector<std::function<QWidget*()>> classRows;
      for (const ChainAnalysisData::Class& chainClass : analysis->classes) {
        classRows.push_back([this, chainClass, stateNames = names(chainClass.stateIDs)] {
          QLabel* label = ChainPanelText::sentence("<b>" + ChainPanelText::escaped(classLabel(chainClass)) + "</b> {" +
                                                       ChainPanelText::escaped(stateNames) + "}",
                                                   ZelvoraPalette::secondaryInk(), 21.445);
          label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
          return target(Target::forClass(chainClass), label);
        });
      }
      section("Communicating Classes", std::move(classRows), 21.445, true);
    }

    section("Irreducibility and Uniqueness",
            {sentenceRow(ChainPanelText::boldLead("Irreducible:", analysis->irreducible ? "Yes" : "No")),
             sentenceRow(ChainPanelText::boldLead("Unique stationary distribution:", analysis->uniqueStationary ? "Yes" : "No"))},
            24, false);
    section("Periodicity", {sentenceRow(ChainPanelText::escaped(periodText(analysis->period)))}, 24, false);

    std::vector<std::function<QWidget*()>> stationary;
    if (analysis->uniqueStationary) {
      for (const ChainAnalysisData::StationaryGroup& group : analysis->stationaryGroups) {
        const std::size_t n = group.stateIDs.size();
        const QString value = qt(group.valueText);
        stationary.push_back(analysis->uniformStationary
                                 ? sentenceRow(ChainPanelText::escaped("All " + QString::number(n) + " " + (n == 1 ? "state" : "states") +
                                                                       " in this chain have an equal stationary mass of " + value + "."))
                                 : sentenceRow("<b>" + ChainPanelText::escaped(value + ":") + "</b> {" +
                                               ChainPanelText::escaped(names(group.stateIDs)) + "}"));
      }
    } else {
      for (const ChainAnalysisData::StationaryClass& vector : analysis->stationaryClasses) {
        stationary.push_back([this, latex = qt(vector.latex)] {
          QWidget* formula = platform_.formula(latex, 14);
          formula->setToolTip("Coordinates follow the displayed state order. Each vector has zero mass outside its class.");
          return formula;
        });
      }
    }
    section(analysis->uniqueStationary ? "Stationary Distribution" : "Stationary Distributions", std::move(stationary), 24, false);
  } else if (!available) {
    auto* unavailable = new MarkovChainAnalysisUnavailableSections;
    stack->insertWidget(0, unavailable);
    ZelvoraLayoutOrder::follow(unavailable);
  } else if (const std::optional<std::string>& error = *controller_->error()) {
    // The analysis failed (the engine could not be run, or refused): the user reads why, in place
    // of the sections, instead of an empty card.
    QLabel* failure = ChainPanelText::label(qt(*error), ZelvoraPalette::font(16), ZelvoraPalette::accent(), true);
    failure->setObjectName("analysisError");
    failure->setTextInteractionFlags(Qt::TextSelectableByMouse);
    stack->insertWidget(0, failure);
    ZelvoraLayoutOrder::follow(failure);
  }
  ZelvoraClearScrollArea::setContent(*scroll_, sections_);
  sections_->setAutoFillBackground(false);

  if (!available) {
    auto* link = new QLabel("library");
    QFont underlined = ZelvoraPalette::font(12.48);
    underlined.setUnderline(true);
    link->setFont(underlined);
    zelvoraSetInk(link, ZelvoraPalette::muted());
    QWidget* button = platform_.button(link, [this] {
      if (onOpenSampleLibrary_) onOpenSampleLibrary_();
    });
    note_ = new MarkovChainAnalysisUnavailableNote(button, area_);
    note_->show();
    area_->placeNote();
  }
  // One slice of the sections a frame, in the turn of the refresh, so that the window draws it
  // with whatever else moves in that frame.
  if (!makingSections()) {
    slice_.reset();
    sectionsMade();
  } else if (!slice_) {
    slice_ = ZelvoraFrameClock::standard()->startLink([this](double) { makeSlice(); });
  }
}

void MarkovChainAnalysisPanel::setSeen(bool seen) {
  seen_ = seen;
  if (!seen) return;
  paintAhead_.stop();
  // Seen while a piece is being made: the remaining pieces would run inside it and drop the one
  // running; they are made on the next turn instead.
  if (makingPiece_) QTimer::singleShot(0, this, [this] { makeRemainingPieces(); });
  else makeRemainingPieces();
}

void MarkovChainAnalysisPanel::makeSlice() {
  // A few milliseconds of widgets: with their showing and layout, and what the window draws in the
  // same frame, they keep within it.
  constexpr qint64 sliceNanoseconds = 2'000'000;
  QElapsedTimer clock;
  clock.start();
  while (makingSections() && clock.nsecsElapsed() < sliceNanoseconds) makeNextPiece();
  if (!makingSections()) makeRemainingPieces();
}

void MarkovChainAnalysisPanel::makeNextPiece() {
  const QScopedValueRollback making(makingPiece_, true);
  pieces_[nextPiece_++]();
}

void MarkovChainAnalysisPanel::makeRemainingPieces() {
  slice_.reset();
  if (pieces_.empty()) return;
  while (makingSections()) makeNextPiece();
  pieces_.clear();
  nextPiece_ = 0;
  sectionsMade();
}

void MarkovChainAnalysisPanel::sectionsMade() {
  handFocusOn();
  markPins();
  if (!seen_) paintAhead_.start();
  QTimer::singleShot(0, this, [this] { reportContentHeight(); });
}

void MarkovChainAnalysisPanel::handFocusOn() {
  if (!focusedTargetKey_) return;
  // The target that held the focus went with the old sections: its successor of the same key takes
  // the focus over, and without one the focus is gone.
  const auto successor = targets_.find(*focusedTargetKey_);
  if (successor != targets_.end() && successor->second != nullptr && isActiveWindow()) successor->second->setFocus();
  else setFocusedTargetKey(std::nullopt);
}

void MarkovChainAnalysisPanel::markPins() {
  const std::optional<Target>& pinned = *controller_->pinned();
  for (const auto& [key, widget] : targets_)
    if (widget != nullptr)
      widget->setAccessibleDescription(pinned && qt(pinned->key) == key ? "Pinned" : "Not pinned");
}

void MarkovChainAnalysisPanel::setFocusedTargetKey(std::optional<QString> key) {
  if (key == focusedTargetKey_) return;
  const std::optional<QString> old = std::exchange(focusedTargetKey_, std::move(key));
  std::optional<Target> resolved;
  if (focusedTargetKey_) {
    const std::string newKey = focusedTargetKey_->toStdString();
    if (newKey.starts_with("state:")) {
      resolved = Target::forState(newKey.substr(6));
    } else if (const auto& analysis = *controller_->analysis()) {
      for (const ChainAnalysisData::Class& chainClass : analysis->classes)
        if ("class:" + std::to_string(chainClass.index) == newKey) resolved = Target::forClass(chainClass);
    }
  }
  controller_->focus(resolved, old ? std::optional<std::string>(old->toStdString()) : std::nullopt);
}

void MarkovChainAnalysisPanel::reportContentHeight() {
  // The height of sections still being made is of no use to anyone: the whole one follows.
  if (sections_ == nullptr || !onContentHeight_ || makingSections()) return;
  const int width = scroll_->viewport()->width();
  QLayout* layout = sections_->layout();
  const double height = (layout->hasHeightForWidth() ? layout->totalHeightForWidth(width) : layout->totalSizeHint().height()) -
                        stackBottomPadding;
  if (reportedHeight_ == height) return;
  reportedHeight_ = height;
  onContentHeight_(height);
}

bool MarkovChainAnalysisPanel::eventFilter(QObject* watched, QEvent* event) {
  if (watched == sections_ && (event->type() == QEvent::Resize || event->type() == QEvent::LayoutRequest)) reportContentHeight();
  const auto found = targetOf_.find(watched);
  if (found != targetOf_.end()) {
    const Target target = found->second;
    switch (event->type()) {
      case QEvent::Enter:
        controller_->hover(target, true);
        break;
      case QEvent::Leave:
        controller_->hover(target, false);
        break;
      case QEvent::FocusIn:
        setFocusedTargetKey(qt(target.key));
        break;
      case QEvent::FocusOut:
        if (focusedTargetKey_ == qt(target.key)) setFocusedTargetKey(std::nullopt);
        break;
      default:
        break;
    }
  }
  return QWidget::eventFilter(watched, event);
}
