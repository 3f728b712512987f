/*
 * Reads the document's current canvas snapshot, derives the counts from it and builds the three
 * lines as fresh widgets. The constructor builds them at once; a later change of the document
 * content only schedules redraw_, whose turn runs rebuild(), so nothing is updated in place. A
 * press on a self-loop option writes the preference and leaves the widgets here alone.
 */
#include "GraphsWorkspace/GraphsCanvasSummary.hpp"

#include <QBoxLayout>

#include <algorithm>
#include <cmath>
#include <array>

#include "Controls/WorkspacePlainButtonStyle.hpp"
#include "GraphsWorkspace/GraphsWorkspaceModel.hpp"
#include "Kit/ZelvoraPalette.hpp"
#include "Kit/ZelvoraWorkspaceTextLine.hpp"

namespace {

constexpr double lineHeight = 19.024;
constexpr std::array<const char*, 3> selfLoopOptions{"show", "dim", "hide"};

ZelvoraWorkspaceTextLine* line(const QString& text, QFont::Weight weight) {
  auto* label = new ZelvoraWorkspaceTextLine(text, ZelvoraWorkspaceTextLineModifier{13.12, weight, lineHeight, lineHeight, "Helvetica"});
  label->setColor(ZelvoraPalette::nsSecondaryInk());
  // Widget heights are whole pixels, so 19.024 is rounded up to 20; cutting it to 19 would make
  // the label shorter than its line.
  label->setFixedHeight(static_cast<int>(std::ceil(lineHeight)));
  return label;
}

}  // namespace

GraphsCanvasSummary::GraphsCanvasSummary(std::shared_ptr<GraphsWorkspaceModel> model, QWidget* parent)
    : QWidget(parent), model_(model) {
  // The model must not be null, as it is dereferenced below, but only a weak reference to it is
  // kept.
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  changes_ = model->documentContent().objectWillChange().add([this] { redraw_.schedule(); });
  redraw_.runNow();
}

// The change callback holds a bare this, so it must not outlive the summary.
GraphsCanvasSummary::~GraphsCanvasSummary() { changes_.cancel(); }

GraphsCanvasSummary::Counts GraphsCanvasSummary::counts(const ChainCanvasSnapshot& snapshot) {
  Counts counts;
  // With five edges, two of them from a node to itself, selfLoops is 2 in every mode, while
  // visibleEdges is 3 under "hide" and 5 otherwise.
  counts.selfLoops = std::count_if(snapshot.edges.begin(), snapshot.edges.end(),
                                   [](const ChainCanvasSnapshot::Edge& edge) { return edge.from == edge.to; });
  counts.visibleEdges = static_cast<std::int64_t>(snapshot.edges.size()) - (snapshot.selfLoopDisplay == "hide" ? counts.selfLoops : 0);
  counts.states = static_cast<std::int64_t>(snapshot.nodes.size());
  return counts;
}

void GraphsCanvasSummary::chooseSelfLoopDisplay(GraphsWorkspaceModel& model, const std::string& option) {
  zelvora::GraphsPreferences* preferences = model.preferences();
  if (preferences == nullptr) return;
  try {
    preferences->setSelfLoopDisplay(option);
  } catch (const std::exception& error) {
    // A failed write ends as a report on the document instead of an exception leaving the button's
    // press handler.
    model.document().report(error);
  }
}

void GraphsCanvasSummary::rebuild() {
  delete content_;
  const std::shared_ptr<GraphsWorkspaceModel> model = model_.lock();
  if (!model) return;
  const ChainCanvasSnapshot& snapshot = model->document().state()->graph;
  const Counts shown = counts(snapshot);

  content_ = new QWidget;
  auto* column = new QVBoxLayout(content_);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);

  auto* selfLoops = new QWidget;
  selfLoops->setFixedHeight(static_cast<int>(std::ceil(lineHeight)));
  auto* row = new QHBoxLayout(selfLoops);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(2);
  row->addWidget(line(QStringLiteral("Self Loops (%1):").arg(shown.selfLoops), QFont::Bold));
  const std::weak_ptr<GraphsWorkspaceModel> weak = model;
  for (const char* option : selfLoopOptions) {
    const std::string value = option;
    WorkspacePrimitiveButton* button = WorkspacePlainButtonStyle{}.makeBody([weak, value] {
      if (const auto model = weak.lock()) chooseSelfLoopDisplay(*model, value);
    });
    QString title = QString::fromLatin1(option);
    // Only the label is capitalised; value keeps the lower-case form that is compared with the
    // snapshot and stored.
    title[0] = title[0].toUpper();
    button->addLabel(line(title, value == snapshot.selfLoopDisplay ? QFont::Bold : QFont::Normal));
    button->setAccessibleName(title);
    row->addWidget(button);
    // The slash follows every option but the last, so "hide" has to stay last in selfLoopOptions.
    if (value != "hide") row->addWidget(line(QStringLiteral("/"), QFont::Normal));
  }
  row->addStretch(1);
  column->addWidget(selfLoops);
  column->addWidget(line(QStringLiteral("Visible Edges: %1 (%2)").arg(shown.visibleEdges).arg(QString::fromStdString(snapshot.mode)),
                         QFont::Bold));
  column->addWidget(line(QStringLiteral("Total States: %1").arg(shown.states), QFont::Bold));
  layout()->addWidget(content_);
}
