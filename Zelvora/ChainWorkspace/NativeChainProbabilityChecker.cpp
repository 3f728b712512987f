/*
 * Keeps a copy of the rows it is given and makes its widgets anew when the rows, the probability
 * display, the zero-edge count or the filter changes. update() and setDisplay() compare with the
 * stored state and then call rebuild(), which fills the grid through makeCell(). Hover and press
 * events of the cells come back through eventFilter(), which looks the cell up in hoverable_ and
 * calls the owner's callbacks. Until the first update() or setDisplay() the title is all there is.
 */
#include "ChainWorkspace/NativeChainProbabilityChecker.hpp"

#include "Chain/ChainCheckerFormatting.hpp"
#include "ChainPanels/MarkovChainProbabilityGrid.hpp"
#include "Controls/WorkspaceOptionRow.hpp"
#include "Controls/WorkspacePlainButtonStyle.hpp"
#include "Kit/ZelvoraPalette.hpp"
#include "Kit/ZelvoraWorkspaceSectionLabel.hpp"
#include "Kit/ZelvoraWorkspaceTextLine.hpp"
#include "Shell/WorkspaceModalFocusRegistry.hpp"
#include "Shell/WorkspaceSwitchLiveInk.hpp"

#include <QBoxLayout>
#include <QEvent>
#include <QMouseEvent>

#include <algorithm>
#include <cmath>
#include <set>

using zelvora::ChainWorkspaceProbabilityRow;

namespace {

// 14.4-point bold Helvetica on a 16.5-point box standing on its bottom edge.
ZelvoraWorkspaceTextLine* boldLine(const QString& text, const ZelvoraAppearanceColor& color) {
  auto* line = new ZelvoraWorkspaceTextLine(text, {14.4, QFont::Bold});
  line->setColor(color);
  return line;
}

// The stretch on either side centres the line, and the bottom alignment stands it on the box's
// lower edge. Widget heights are whole numbers, so 16.5 is rounded up to 17 rather than cut to 16.
QWidget* cellBox(QWidget* owner, ZelvoraWorkspaceTextLine* line) {
  QBoxLayout* row = new QHBoxLayout(owner);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(0);
  row->addStretch(1);
  row->addWidget(line, 0, Qt::AlignBottom);
  row->addStretch(1);
  owner->setFixedHeight(int(std::ceil(16.5)));
  return owner;
}

}  // namespace

NativeChainProbabilityChecker::NativeChainProbabilityChecker(Callbacks callbacks, QWidget* parent)
    : QWidget(parent), callbacks_(std::move(callbacks)) {
  column_ = new QVBoxLayout(this);
  column_->setContentsMargins(0, 0, 0, 0);
  column_->setSpacing(8);
  header_ = new QWidget;
  auto* header = new QHBoxLayout(header_);
  header->setContentsMargins(0, 0, 0, 0);
  header->setSpacing(10);
  auto* title = new ZelvoraWorkspaceSectionLabel("Probability Checker");
  workspaceSwitchItem(title, "analysis-title", WorkspaceSwitchInk::content);
  header->addWidget(title, 0, Qt::AlignVCenter);
  header->addStretch(1);
  column_->addWidget(header_);
}

NativeChainProbabilityChecker::~NativeChainProbabilityChecker() {
  // The highlights of the checker end with it.
  if (callbacks_.onCheckerHighlightEnd) {
    // Members are still alive in the destructor's body, so cells_ and callbacks_ can be used here.
    // The final call without an id ends whatever highlight is left.
    for (const auto& [id, cell] : cells_) callbacks_.onCheckerHighlightEnd(id);
    callbacks_.onCheckerHighlightEnd(std::nullopt);
  }
}

QString NativeChainProbabilityChecker::cellText(const ChainWorkspaceProbabilityRow& row, const std::string& probabilityDisplay) {
  return QString::fromStdString(row.name + ChainCheckerFormatting::probabilityLabel(probabilityDisplay, row.decimal, row.numerator,
                                                                                    row.denominator));
}

// The ids are joined in the order given, so the same states in another order make another modal
// id.
QString NativeChainProbabilityChecker::repairModalID(bool isBatch, const std::vector<std::string>& ids) {
  QStringList joined;
  for (const std::string& id : ids) joined.append(QString::fromStdString(id));
  return QStringLiteral("repair:") + (isBatch ? "true" : "false") + ":" + joined.join(',');
}

void NativeChainProbabilityChecker::update(const std::vector<ChainWorkspaceProbabilityRow>& rows, const std::string& probabilityDisplay,
                                           std::int64_t zeroEdgeCount) {
  // built_ lets the first call through even when its values equal the defaults: no rows,
  // "fraction" and 0 would otherwise leave the checker without its filter and grid. Later calls
  // with equal values keep the present widgets.
  if (built_ && rows == rows_ && probabilityDisplay == probabilityDisplay_ && zeroEdgeCount == zeroEdgeCount_) return;
  rows_ = rows;
  probabilityDisplay_ = probabilityDisplay;
  zeroEdgeCount_ = zeroEdgeCount;
  rebuild();
}

void NativeChainProbabilityChecker::setDisplay(const QString& display) {
  if (display == display_ && built_) return;
  display_ = display;
  rebuild();
}

void NativeChainProbabilityChecker::beginSession(const QString& modalID, const QString& openerID) {
  // Without a registry no session begins, and the callers go on to their repair callback all the
  // same.
  if (auto* registry = WorkspaceModalFocusRegistry::environmentValue(this)) registry->beginSession(modalID, openerID);
}

// The cell is a button when the row is invalid and a repair callback exists, else a plain box. An
// invalid row without onFixProbability thus keeps the accent colour but offers no repair.
QWidget* NativeChainProbabilityChecker::makeCell(const ChainWorkspaceProbabilityRow& row) {
  ZelvoraWorkspaceTextLine* line =
      boldLine(cellText(row, probabilityDisplay_), row.valid ? ZelvoraPalette::success() : ZelvoraPalette::accent());
  // Copied because the button's action outlives the row reference, whose storage the next update()
  // replaces.
  const std::string id = row.id;
  QWidget* cell = nullptr;
  if (!row.valid && callbacks_.onFixProbability) {
    // One string, e.g. "checker-B" for state B, goes to both the focus session and the launcher
    // below; the two must stay equal for the session to name this button.
    const QString opener = "checker-" + QString::fromStdString(id);
    WorkspacePrimitiveButton* button = WorkspacePlainButtonStyle{}.makeBody([this, id, opener] {
      beginSession(repairModalID(false, {id}), opener);
      if (callbacks_.onFixProbability) callbacks_.onFixProbability(id);
    });
    button->labelLayout().addWidget(line, 1, Qt::AlignHCenter | Qt::AlignBottom);
    button->setFixedHeight(int(std::ceil(16.5)));
    button->setAccessibleName("Fix probability for " + QString::fromStdString(row.name));
    workspaceModalLauncher(button, opener);
    cell = button;
  } else {
    cell = cellBox(new QWidget, line);
    cell->setAccessibleName(line->text());
  }
  // From here the cell's events pass through eventFilter() first. The map entry gives it the
  // state's id and validity, which it could not read from the widget.
  cell->installEventFilter(this);
  hoverable_[cell] = {id, row.valid};
  return cell;
}

// The grid and both buttons are deleted and appended again, so the column keeps its order: header,
// grid, "Fix all", zero edges.
void NativeChainProbabilityChecker::rebuild() {
  built_ = true;
  // The old ids are noted before the map is cleared, to tell after the refill which cells went
  // away: with A and B shown before and just B now, A's highlight is ended.
  std::set<std::string> before;
  for (const auto& [id, cell] : cells_) before.insert(id);
  cells_.clear();
  // These are QPointers: deleting a null one does nothing, and one that is not made again below
  // reads as null afterwards.
  delete filter_;
  delete grid_;
  // The keys are raw addresses, so the entries must go with their cells: a later object at the
  // same address would be taken for an old cell.
  hoverable_.clear();
  delete fixAll_;
  delete zeroEdges_;

  auto* headerLayout = static_cast<QHBoxLayout*>(header_->layout());
  // The escape takes exactly four hex digits, so the second label is the not-equal sign followed
  // by 1.
  auto* filter = new WorkspaceOptionRow("Show:", {{"all", "all"}, {"invalid", "\u22601"}}, display_,
                                        [this](const QString& choice) { setDisplay(choice); });
  workspaceSwitchItem(filter, "checker-filter", WorkspaceSwitchInk::content);
  headerLayout->addWidget(filter, 0, Qt::AlignVCenter);
  filter_ = filter;

  // Pointers into rows_, which must not change during the rebuild. The grid's index counts in this
  // list, not in rows_: with A valid and B invalid under the "invalid" filter, index 0 is B.
  std::vector<const ChainWorkspaceProbabilityRow*> visible;
  for (const ChainWorkspaceProbabilityRow& row : rows_)
    if (display_ != "invalid" || !row.valid) visible.push_back(&row);
  auto* grid = new MarkovChainProbabilityGrid(int(visible.size()), [&](int index) {
    QWidget* cell = makeCell(*visible[std::size_t(index)]);
    cells_[visible[std::size_t(index)]->id] = cell;
    return cell;
  });
  workspaceSwitchItem(grid, "analysis-body", WorkspaceSwitchInk::content);
  column_->addWidget(grid);
  grid_ = grid;

  // A cell that is gone ends its highlight.
  if (callbacks_.onCheckerHighlightEnd)
    for (const std::string& id : before)
      if (!cells_.contains(id)) callbacks_.onCheckerHighlightEnd(id);

  // Counted over all rows, whatever the filter shows; with none invalid the button is left out.
  std::vector<std::string> invalid;
  for (const ChainWorkspaceProbabilityRow& row : rows_)
    if (!row.valid) invalid.push_back(row.id);
  if (!invalid.empty() && callbacks_.onFixAll) {
    WorkspacePrimitiveButton* button = WorkspacePlainButtonStyle{}.makeBody([this] {
      std::vector<std::string> ids;
      for (const ChainWorkspaceProbabilityRow& row : rows_)
        if (!row.valid) ids.push_back(row.id);
      beginSession(repairModalID(true, ids), "checker-all");
      if (callbacks_.onFixAll) callbacks_.onFixAll();
    });
    button->addLabel(boldLine("Fix all", ZelvoraPalette::accent()), Qt::AlignBottom);
    button->setFixedHeight(int(std::ceil(16.5)));
    button->setAccessibleName("Fix all");
    workspaceModalLauncher(button, "checker-all");
    workspaceSwitchItem(button, "checker-fix-all", WorkspaceSwitchInk::content);
    column_->addWidget(button, 0, Qt::AlignHCenter);
    fixAll_ = button;
  }

  // Unlike "Fix all", this button is there even with nothing to remove: at 0 its title is green
  // and has no number, at 3 it ends in " (3)" in the accent colour.
  if (callbacks_.onRemoveZeroEdges) {
    QString title = QStringLiteral("Remove zero probability edges");
    if (zeroEdgeCount_ >= 1) title += " (" + QString::number(zeroEdgeCount_) + ")";
    WorkspacePrimitiveButton* button = WorkspacePlainButtonStyle{}.makeBody([this] {
      beginSession("zero-edges", "checker-zero");
      if (callbacks_.onRemoveZeroEdges) callbacks_.onRemoveZeroEdges();
    });
    zeroEdgesTitle_ = boldLine(title, zeroEdgeCount_ < 1 ? ZelvoraPalette::success() : ZelvoraPalette::accent());
    button->addLabel(zeroEdgesTitle_, Qt::AlignBottom);
    button->setFixedHeight(int(std::ceil(16.5)));
    button->setAccessibleName(title);
    workspaceModalLauncher(button, "checker-zero");
    workspaceSwitchItem(button, "checker-zero", WorkspaceSwitchInk::content);
    column_->addWidget(button, 0, Qt::AlignHCenter);
    zeroEdges_ = button;
  }
}

bool NativeChainProbabilityChecker::eventFilter(QObject* watched, QEvent* event) {
  const auto found = hoverable_.find(watched);
  if (found != hoverable_.end()) {
    const auto& [id, valid] = found->second;
    switch (event->type()) {
      case QEvent::Enter:
        if (callbacks_.onCheckerHighlight) callbacks_.onCheckerHighlight(id, valid);
        break;
      case QEvent::Leave:
        if (callbacks_.onCheckerHighlightEnd) callbacks_.onCheckerHighlightEnd(id);
        break;
      case QEvent::MouseButtonPress:
        // A cell that repairs nothing highlights its state when tapped.
        if (!dynamic_cast<WorkspacePrimitiveButton*>(watched) && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
          if (callbacks_.onCheckerHighlight) callbacks_.onCheckerHighlight(id, valid);
          // The press of a plain cell ends here. A repair button's press goes on to the button,
          // whose own action needs it.
          return true;
        }
        break;
      default:
        break;
    }
  }
  return QWidget::eventFilter(watched, event);
}

// A cell's Leave ends the highlight of one state; this ends any highlight once the pointer leaves
// the whole checker or the checker is hidden.
bool NativeChainProbabilityChecker::event(QEvent* event) {
  if ((event->type() == QEvent::Leave || event->type() == QEvent::Hide) && callbacks_.onCheckerHighlightEnd)
    callbacks_.onCheckerHighlightEnd(std::nullopt);
  return QWidget::event(event);
}
