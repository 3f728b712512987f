/*
 * One state and a batch share the widgets but differ in when the tools run. For one state choose()
 * turns working() into a new draft_ and rebuilds the row, and save() hands working() over. For a
 * batch choose() stores selectedOption_, and save() computes the result from graph_. refresh()
 * brings the buttons, outlines and error line in step with that state, so it has to follow each
 * change of it.
 */
#include "ChainWorkspace/NativeChainProbabilityRepairView.hpp"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QStringList>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <exception>

#include "ChainPanels/MarkovChainRepairOptions.hpp"
#include "ChainPanels/MarkovChainRepairSummary.hpp"
#include "ChainPanels/MarkovChainToolActions.hpp"
#include "ChainWorkspace/NativeChainToolPanelFrame.hpp"
#include "Controls/WorkspaceToolError.hpp"
#include "Controls/WorkspaceToolHeader.hpp"
#include "Kit/ZelvoraClearScrollArea.hpp"
#include "Kit/ZelvoraPalette.hpp"
#include "Kit/ZelvoraSidewaysWheel.hpp"
#include "Kit/ZelvoraWorkspaceButton.hpp"
#include "Math/ZelvoraMathDisplay.hpp"
#include "Workspace/ChainWorkspaceTools.hpp"

namespace {

// The outline over a batch option that is the chosen one: a 1-point accent line on a rounded
// rectangle with 6-point corners. It takes no pointer input.
class OptionOutline : public QWidget {
 public:
  // The outline lies over its button and would otherwise take the clicks meant for it.
  OptionOutline() { setAttribute(Qt::WA_TransparentForMouseEvents); }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(ZelvoraPalette::accent().resolve(this), 1));
    painter.setBrush(Qt::NoBrush);
    // A 1-point pen is centred on its path, so the path is moved in by half a point: on a width of
    // 100 it runs from 0.5 to 99.5 and the stroke fills 0 to 100 without being clipped.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
  }
};

// The result points into `graph` and is good as long as its nodes are not changed; null when no
// node has the id.
const ChainCanvasSnapshot::Node* findNode(const ChainCanvasSnapshot& graph, const std::string& id) {
  const auto found = std::find_if(graph.nodes.begin(), graph.nodes.end(), [&](const auto& node) { return node.id == id; });
  return found == graph.nodes.end() ? nullptr : &*found;
}

}  // namespace

NativeChainProbabilityRepairView::NativeChainProbabilityRepairView(ChainCanvasSnapshot graph, std::vector<std::string> nodeIDs,
                                                                   bool isBatch, std::shared_ptr<zelvora::ChainWorkspaceTools> tools,
                                                                   std::function<void(const ChainCanvasSnapshot&)> onSave,
                                                                   std::function<void()> onCancel, QWidget* parent)
    : QWidget(parent),
      graph_(std::move(graph)),
      nodeIDs_(std::move(nodeIDs)),
      isBatch_(isBatch),
      tools_(std::move(tools)),
      onSave_(std::move(onSave)),
      onCancel_(std::move(onCancel)) {
  QVBoxLayout* column = NativeChainToolPanelFrame::install(this, 20, [this] { cancel(); });
  // The title is made from the members, as the parameters have been moved from by now.
  header_ = new WorkspaceToolHeader(title(graph_, nodeIDs_, isBatch_), [this] { cancel(); });
  column->addWidget(header_);
  summaryHolder_ = new QWidget;
  auto* summaryLayout = new QVBoxLayout(summaryHolder_);
  summaryLayout->setContentsMargins(0, 0, 0, 0);
  column->addWidget(summaryHolder_);
  column->addWidget(new MarkovChainRepairOptions(
      [this](const QString& optionTitle, const QString& option) { return makeOption(optionTitle, option.toStdString()); }));
  errorLine_ = new WorkspaceToolError(QString());
  column->addWidget(errorLine_);
  column->addWidget(new MarkovChainToolActions(
      [this] { return save_ = NativeChainToolPanelFrame::actionButton(QStringLiteral("Save"), true, [this] { save(); }); },
      [this] { return cancel_ = NativeChainToolPanelFrame::actionButton(QStringLiteral("Cancel"), false, [this] { cancel(); }); }));
  // Both calls come last: refresh() uses the option buttons, the error line and save_, which the
  // factories above have to have stored by then.
  rebuildSummary();
  refresh();
}

QString NativeChainProbabilityRepairView::title(const ChainCanvasSnapshot& graph, const std::vector<std::string>& nodeIDs,
                                                bool isBatch) {
  if (isBatch) return QStringLiteral("Batch Fix");
  // An id that the graph does not hold is treated like an empty list and gives "Fix Probability".
  const ChainCanvasSnapshot::Node* node = nodeIDs.empty() ? nullptr : findNode(graph, nodeIDs.front());
  return QStringLiteral("Fix ") + (node ? QString::fromStdString(node->name) : QStringLiteral("Probability"));
}

QWidget* NativeChainProbabilityRepairView::makeOption(const QString& optionTitle, const std::string& option) {
  auto* holder = new QWidget;
  auto* stack = new QGridLayout(holder);
  stack->setContentsMargins(0, 0, 0, 0);
  ZelvoraWorkspaceButton* button = NativeChainToolPanelFrame::actionButton(optionTitle, false, [this, option] { choose(option); });
  // The chosen option of a batch is offered to accessibility as checked.
  button->setCheckable(true);
  // Button and outline share one grid cell, so they get the same rectangle, and the outline, added
  // later, is drawn on top. refresh() decides whether it is visible.
  auto* outline = new OptionOutline;
  stack->addWidget(button, 0, 0);
  stack->addWidget(outline, 0, 0);
  options_[option] = button;
  outlines_[option] = outline;
  return holder;
}

void NativeChainProbabilityRepairView::rebuildSummary() {
  // The position has to be read before the old summary, which holds the scroll area, is deleted.
  // Both raw pointers into it are reset and stay null when no new row can be made.
  const std::optional<int> kept = rowScroll_ ? std::optional(rowScroll_->horizontalScrollBar()->value()) : std::nullopt;
  rowScroll_ = nullptr;
  delete summary_;
  formula_ = nullptr;
  // Names follow the order of the graph, not of nodeIDs_: for the ids C, A in a graph A, B, C the
  // summary gets A, C.
  QStringList names;
  for (const ChainCanvasSnapshot::Node& node : graph_.nodes)
    if (std::find(nodeIDs_.begin(), nodeIDs_.end(), node.id) != nodeIDs_.end()) names.push_back(QString::fromStdString(node.name));
  summary_ = new MarkovChainRepairSummary(names, isBatch_, [this, kept]() -> QWidget* {
    std::optional<ChainRepairRow> row;
    if (!nodeIDs_.empty()) {
      try {
        row = tools_->probabilityRepairRow(working(), nodeIDs_.front());
      } catch (const std::exception&) {
        // A row that cannot be made is not shown.
      }
    }
    // The summary needs a widget in any case, so a missing row becomes one of height zero.
    if (!row) {
      auto* none = new QWidget;
      none->setFixedHeight(0);
      return none;
    }
    ZelvoraMathDisplay::Configuration configuration;
    configuration.latex = row->latex;
    configuration.displayMode = true;
    configuration.fontSize = 22;
    configuration.katexScale = 1.21;
    auto* scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setAttribute(Qt::WA_TranslucentBackground);
    scroll->viewport()->setAutoFillBackground(false);
    scroll->setWidgetResizable(true);
    // The row keeps its whole width, centred while it is narrower than the panel and scrolled
    // sideways, by the wheel too, while it is wider: given the panel's width, a long row showed
    // only its first entries.
    formula_ = new ZelvoraMathDisplay(std::move(configuration));
    // The scroll area resizes its content to the viewport; this minimum keeps a long formula from
    // being squeezed and makes the area scroll instead.
    formula_->setMinimumWidth(formula_->sizeHint().width());
    auto* content = new QWidget;
    auto* line = new QHBoxLayout(content);
    line->setContentsMargins(0, 0, 0, 0);
    line->addStretch(1);
    line->addWidget(formula_);
    line->addStretch(1);
    ZelvoraClearScrollArea::setContent(*scroll, content);
    ZelvoraSidewaysWheel::install(*scroll);
    // Room for the horizontal bar is added because there is no vertical bar to reach a covered
    // part: a formula of 60 with a bar of 15 gives 75, while 20 and 15 give the floor of 50.
    scroll->setMinimumHeight(std::max(50, formula_->sizeHint().height() + scroll->horizontalScrollBar()->sizeHint().height()));
    rowScroll_ = scroll;
    // Once laid out: where the row stood before this rebuild (a repair chosen), else at the state's
    // own entries.
    QScrollBar* bar = scroll->horizontalScrollBar();
    // Before layout the bar has no range and would clamp a position to 0, so the first range above
    // 0 is awaited. `placed` then stops later resizes from moving a row the user has scrolled.
    QObject::connect(bar, &QScrollBar::rangeChanged, bar, [this, bar, kept, placed = false](int, int maximum) mutable {
      if (placed || maximum <= 0) return;
      placed = true;
      bar->setValue(kept.value_or(entriesScroll(*bar)));
    });
    return scroll;
  });
  summaryHolder_->layout()->addWidget(summary_);
}

// Example with 10 states, targets in columns 6 and 8, a maximum of 600 and a page of 400: the row
// is 1000 wide, the middle of the entries is (6 + 8 + 1) / 2 / 10 × 1000 = 750, and the result is
// 750 - 200 = 550. Near the edges the result may fall outside the range; setValue() clamps it.
int NativeChainProbabilityRepairView::entriesScroll(const QScrollBar& bar) const {
  const ChainCanvasSnapshot& shown = working();
  if (nodeIDs_.empty() || shown.nodes.empty()) return 0;
  const auto column = [&shown](const std::string& id) {
    const auto found = std::find_if(shown.nodes.begin(), shown.nodes.end(), [&](const auto& node) { return node.id == id; });
    return static_cast<double>(found - shown.nodes.begin());
  };
  // The columns of the state's targets (its own where it has none), taken as equally wide.
  double first = column(nodeIDs_.front()), last = first;
  // The first target replaces the state's own column instead of widening it: state 2 with targets
  // 6 and 8 spans 6 to 8, not 2 to 8.
  bool any = false;
  for (const ChainCanvasSnapshot::Edge& edge : shown.edges) {
    if (edge.from != nodeIDs_.front()) continue;
    const double target = column(edge.to);
    first = any ? std::min(first, target) : target;
    last = any ? std::max(last, target) : target;
    any = true;
  }
  // A scroll bar's maximum is the content's width less the visible page, so the sum is the full
  // width.
  const double width = bar.maximum() + bar.pageStep();
  const double centre = (first + last + 1) / 2 / static_cast<double>(shown.nodes.size()) * width;
  return static_cast<int>(std::lround(centre - bar.pageStep() / 2.0));
}

bool NativeChainProbabilityRepairView::selfLoopAvailable() const {
  if (isBatch_) return true;
  if (nodeIDs_.empty()) return false;
  try {
    // Asked of working(), so the answer can change with each repair in the draft; a row that
    // cannot be made counts as not available.
    return tools_->probabilityRepairRow(working(), nodeIDs_.front()).canAddSelfLoop;
  } catch (const std::exception&) {
    return false;
  }
}

void NativeChainProbabilityRepairView::refresh() {
  for (const auto& [option, button] : options_) {
    // For one state this is false whatever was pressed, so every option is unmarked again.
    const bool chosen = isBatch_ && selectedOption_ == option;
    button->setChecked(chosen);
    outlines_.at(option)->setVisible(chosen);
  }
  // at() throws on an unknown key, so an option named "self-loop" must have been made.
  options_.at("self-loop")->setEnabled(selfLoopAvailable());
  errorLine_->setText(QString::fromStdString(error_));
  errorLine_->setVisible(!error_.empty());
  save_->setEnabled(!isBatch_ || !selectedOption_.empty());
}

void NativeChainProbabilityRepairView::choose(const std::string& option) {
  if (isBatch_) {
    selectedOption_ = option;
  } else {
    try {
      // If the tools throw, the assignment does not happen: draft_ and the row stay as they were,
      // and just the message changes.
      draft_ = tools_->applyProbabilityRepair(working(), nodeIDs_, option, false);
      error_.clear();
      rebuildSummary();
    } catch (const std::exception& failure) {
      error_ = failure.what();
    }
  }
  refresh();
}

void NativeChainProbabilityRepairView::save() {
  if (!isBatch_) {
    if (onSave_) onSave_(working());
    return;
  }
  // The button is disabled in this case, but save() is public and can be called directly.
  if (selectedOption_.empty()) return;
  // The result goes into a local and graph_ stays untouched, so another option can be tried after
  // a failure.
  ChainCanvasSnapshot repaired;
  try {
    // Every listed state is repaired as a single fix would repair it: a state without outgoing
    // edges, which the checker lists as invalid too, is not skipped.
    repaired = tools_->applyProbabilityRepair(graph_, nodeIDs_, selectedOption_, false);
  } catch (const std::exception& failure) {
    error_ = failure.what();
    refresh();
    return;
  }
  // Outside the try block, so an exception from the caller's handler is not shown as a failed
  // repair.
  if (onSave_) onSave_(repaired);
}

void NativeChainProbabilityRepairView::cancel() const {
  if (onCancel_) onCancel_();
}
