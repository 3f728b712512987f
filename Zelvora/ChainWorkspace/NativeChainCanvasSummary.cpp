/*
 * Shows the chain's counts above a button for the starting distribution, and rebuilds the count
 * rows as a whole when what they show changes. The document's announcements schedule redraw_,
 * whose turn runs refresh(); that compares the new counts, mode and self-loop choice with the ones
 * on show before it touches a widget. While the summary is held, a refresh is only remembered, and
 * setHeld(false) makes it up. Width changes of the content are passed on from an event filter.
 */
#include "ChainWorkspace/NativeChainCanvasSummary.hpp"

#include <utility>

#include "Controls/WorkspaceCanvasButtonStyle.hpp"
#include "Controls/WorkspacePlainButtonStyle.hpp"
#include "Kit/ZelvoraPalette.hpp"
#include "Kit/ZelvoraWorkspaceTextLine.hpp"
#include "Math/ZelvoraMathDisplay.hpp"
#include "Shell/WorkspaceModalFocusRegistry.hpp"
#include "Shell/WorkspaceSwitchLiveInk.hpp"
#include "Workspace/ChainWorkspaceDocument.hpp"

#include <QAbstractButton>
#include <QBoxLayout>
#include <QEvent>
#include <QLabel>

#include <algorithm>
#include <cmath>

namespace {

constexpr double rowHeight = 19.024;

ZelvoraWorkspaceTextLineModifier rowStyle(QFont::Weight weight) { return {13.12, weight, rowHeight, rowHeight}; }

ZelvoraWorkspaceTextLine* boldRow(const QString& text) { return new ZelvoraWorkspaceTextLine(text, rowStyle(QFont::Bold)); }

}  // namespace

NativeChainCanvasSummary::NativeChainCanvasSummary(std::weak_ptr<zelvora::ChainWorkspaceDocument> document,
                                                   std::function<void()> onOpenStartingDistribution,
                                                   std::function<void(double)> onWidthChange, QWidget* parent)
    : QWidget(parent),
      document_(std::move(document)),
      onOpenStartingDistribution_(std::move(onOpenStartingDistribution)),
      onWidthChange_(std::move(onWidthChange)) {
  setFont(ZelvoraPalette::font(13.12));
  zelvoraSetInk(this, ZelvoraPalette::nsSecondaryInk());
  auto* padding = new QVBoxLayout(this);
  padding->setContentsMargins(12, 12, 12, 12);
  // Ties the widget's size to its layout, so it grows and shrinks with the rows without the parent
  // setting a size.
  padding->setSizeConstraint(QLayout::SetFixedSize);
  content_ = new QWidget;
  content_->installEventFilter(this);
  padding->addWidget(content_);
  column_ = new QVBoxLayout(content_);
  column_->setContentsMargins(0, 0, 0, 0);
  column_->setSpacing(0);

  ZelvoraMathDisplay::Configuration formula;
  formula.latex = "\\mu_0";
  formula.fontSize = 17.6;
  auto* label = new QWidget;
  label->setFixedSize(22, 22);
  auto* math = new ZelvoraMathDisplay(formula, label);
  // Sized first because the centring divides the space left over: a formula 10 wide and 12 high
  // goes to (7, 7), from 6 + 1 and 5 + 2.
  math->adjustSize();
  // Centred in its 22-point frame, one point right and two down.
  math->move(int(std::round((22 - math->width()) / 2.0 + 1)), int(std::round((22 - math->height()) / 2.0 + 2)));
  chip_ = WorkspaceCanvasButtonStyle{42, 42, false, false}.makeBody(QString(), [this] { openStartingDistribution(); }, label);
  chip_->setAccessibleName("Starting distribution");
  workspaceModalLauncher(chip_, "starting-distribution");
  workspaceSwitchItem(chip_, "canvas-initial", WorkspaceSwitchInk::content);
  auto* chipBox = new QVBoxLayout;
  chipBox->setContentsMargins(0, 12, 0, 0);
  chipBox->addWidget(chip_, 0, Qt::AlignLeft);
  column_->addLayout(chipBox);

  if (const auto owner = document_.lock()) changes_ = owner->objectWillChange().add([this] { redraw_.schedule(); });
  // Comes last because refresh() inserts the rows into column_, above the button already there.
  redraw_.runNow();
}

NativeChainCanvasSummary::Counts NativeChainCanvasSummary::counts(const ChainCanvasSnapshot& graph) {
  Counts counts;
  counts.states = std::int64_t(graph.nodes.size());
  counts.selfLoops = std::count_if(graph.edges.begin(), graph.edges.end(), [](const auto& edge) { return edge.from == edge.to; });
  // Loops leave the visible count only when they are hidden: 5 edges with 2 loops give 3 for
  // "hide", and 5 for "show" or "dim".
  counts.visibleEdges = std::int64_t(graph.edges.size()) - (graph.selfLoopDisplay == "hide" ? counts.selfLoops : 0);
  return counts;
}

void NativeChainCanvasSummary::openStartingDistribution() {
  // The session name matches the one the button was registered under as a launcher. Without a
  // registry the panel is still opened, just with no session.
  if (auto* registry = WorkspaceModalFocusRegistry::environmentValue(this))
    registry->beginSession("starting-distribution", "starting-distribution");
  if (onOpenStartingDistribution_) onOpenStartingDistribution_();
}

QStringList NativeChainCanvasSummary::lines() const {
  QStringList lines;
  if (rows_ == nullptr) return lines;
  QString first;
  // Reads the pieces back in layout order, so with 2 loops the first line is "Self Loops
  // (2):Show/Dim/Hide". The trailing stretch has no widget, and both casts give null for it.
  for (int index = 0; index < loopRow_->layout()->count(); ++index) {
    QWidget* piece = loopRow_->layout()->itemAt(index)->widget();
    if (auto* line = dynamic_cast<ZelvoraWorkspaceTextLine*>(piece)) first += line->text();
    if (auto* button = qobject_cast<QAbstractButton*>(piece)) first += button->accessibleName();
  }
  lines << first;
  // Starts at 1 because item 0 is the loop row, already read above.
  for (int index = 1; index < rows_->layout()->count(); ++index)
    if (auto* line = dynamic_cast<ZelvoraWorkspaceTextLine*>(rows_->layout()->itemAt(index)->widget())) lines << line->text();
  return lines;
}

QList<QAbstractButton*> NativeChainCanvasSummary::displayButtons() const {
  return rows_ == nullptr ? QList<QAbstractButton*>() : rows_->findChildren<QAbstractButton*>();
}

void NativeChainCanvasSummary::setHeld(bool held) {
  held_ = held;
  // held_ is cleared before this, or refresh() would put itself off again. The exchange clears
  // missed_ too, so one missed change or several lead to a single rebuild.
  if (!held_ && std::exchange(missed_, false)) refresh();
}

void NativeChainCanvasSummary::refresh() {
  if (held_) {
    missed_ = true;
    return;
  }
  const auto owner = document_.lock();
  if (!owner) return;
  const ChainCanvasSnapshot& graph = owner->state()->graph;
  const Counts counts = NativeChainCanvasSummary::counts(graph);
  Shown shown{counts, graph.mode, graph.selfLoopDisplay};
  // Equal content keeps the existing widgets, so a button is not replaced while nothing it shows
  // has changed.
  if (rows_ != nullptr && shown_ == shown) return;
  shown_ = std::move(shown);

  // Takes the loop row and its buttons with it, so loopRow_ is set again below before lines() can
  // read it.
  delete rows_;
  rows_ = new QWidget;
  auto* rows = new QVBoxLayout(rows_);
  rows->setContentsMargins(0, 0, 0, 0);
  rows->setSpacing(0);

  auto* loopRow = new QWidget(rows_);
  loopRow_ = loopRow;
  auto* loops = new QHBoxLayout(loopRow);
  loops->setContentsMargins(0, 0, 0, 0);
  loops->setSpacing(2);
  loops->addWidget(boldRow(QStringLiteral("Self Loops (%1):").arg(counts.selfLoops)));
  const std::weak_ptr<zelvora::ChainWorkspaceDocument> weak = document_;
  for (const char* option : {"show", "dim", "hide"}) {
    const QString key = option;
    const QString title = key.left(1).toUpper() + key.mid(1);
    // A click only changes the document. The rows are rebuilt on the queued turn after that, so
    // the button is not deleted inside its own click.
    WorkspacePrimitiveButton* button = WorkspacePlainButtonStyle{}.makeBody([weak, key] {
      if (const auto document = weak.lock()) document->setSelfLoopDisplay(key.toStdString());
    });
    // The current choice is the bold one, which is why a change of selfLoopDisplay has to rebuild
    // the rows even when the counts stay equal.
    button->addLabel(new ZelvoraWorkspaceTextLine(title, rowStyle(key.toStdString() == graph.selfLoopDisplay ? QFont::Bold : QFont::Normal)));
    button->setAccessibleName(title);
    loops->addWidget(button);
    if (key != "hide") loops->addWidget(new ZelvoraWorkspaceTextLine("/", rowStyle(QFont::Normal)));
  }
  loops->addStretch(1);
  // Rounded up to whole units, 19.024 to 20, so the text line is not cut.
  loopRow->setFixedHeight(int(std::ceil(rowHeight)));
  rows->addWidget(loopRow);
  for (ZelvoraWorkspaceTextLine* line :
       {boldRow(QStringLiteral("Visible Edges: %1 (%2)").arg(counts.visibleEdges).arg(QString::fromStdString(graph.mode))),
        boldRow(QStringLiteral("Total States: %1").arg(counts.states))}) {
    line->setParent(rows_);
    line->setFixedHeight(int(std::ceil(rowHeight)));
    rows->addWidget(line);
  }
  workspaceSwitchItem(rows_, "canvas-summary", WorkspaceSwitchInk::content);
  // Index 0 puts the new rows above the button, which the constructor added to the same column.
  column_->insertWidget(0, rows_, 0, Qt::AlignLeft);
}

bool NativeChainCanvasSummary::eventFilter(QObject* watched, QEvent* event) {
  // Changes of height alone are not reported. reportedWidth_ starts at -1, which no real width
  // equals, so the first resize is reported.
  if (watched == content_ && event->type() == QEvent::Resize && onWidthChange_ && content_->width() != reportedWidth_) {
    reportedWidth_ = content_->width();
    onWidthChange_(reportedWidth_);
  }
  return QWidget::eventFilter(watched, event);
}
