/*
 * Builds the written-out vector once, in the constructor, as a row of formula widgets and
 * clickable entry cells; there is no update, so changed entries need a new row. The layout helper
 * folds the zero entries into runs, and each resulting part becomes one child widget. Cells report
 * clicks through their own action, while hover comes through an event filter that looks the button
 * up in stateOf_.
 */
#include "ChainWorkspace/NativeChainStartingVectorRow.hpp"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>

#include "ChainPanels/ZelvoraStartingDistributionLayout.hpp"
#include "Controls/WorkspacePlainButtonStyle.hpp"
#include "Kit/ZelvoraPalette.hpp"
#include "Math/ZelvoraMathDisplay.hpp"

NativeChainStartingVectorRow::NativeChainStartingVectorRow(const std::vector<Entry>& entries,
                                                           std::function<void(const std::string&)> onSelect,
                                                           std::function<void(const std::string&, bool)> onHover, QWidget* parent)
    : QWidget(parent), onSelect_(std::move(onSelect)), onHover_(std::move(onHover)) {
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(8);
  // Shows a formula and records it in pieces_ together, so calls must be made in reading order.
  const auto addFormula = [&](QBoxLayout* into, const std::string& latex) {
    QWidget* shown = formula(latex);
    into->addWidget(shown, 0, Qt::AlignBottom);
    pieces_.push_back(latex);
    return shown;
  };
  addFormula(row, "\\mu_0 = [");
  const std::vector<ZelvoraStartingDistributionVectorPart> parts = ZelvoraStartingDistributionLayout::vectorParts(entries);
  for (std::size_t number = 0; number < parts.size(); ++number) {
    auto* part = new QWidget;
    auto* partRow = new QHBoxLayout(part);
    partRow->setContentsMargins(0, 0, 0, 0);
    partRow->setSpacing(8);
    // The comma sits inside the part it precedes. A vector of one mass, two zeros and one mass
    // gives the pieces opening, id, comma, dots, comma, id, closing.
    if (number >= 1) addFormula(partRow, ",");
    if (const auto& entry = parts[number].entry) {
      partRow->addWidget(entryCell(*entry), 0, Qt::AlignBottom);
      pieces_.push_back(entry->stateId);
    } else {
      QWidget* run = addFormula(partRow, "\\cdots");
      run->setToolTip(zeroRunText(parts[number].zeros));
      zeroRuns_.push_back(run);
    }
    row->addWidget(part, 0, Qt::AlignBottom);
  }
  addFormula(row, "]");
}

// The widget is returned without a parent; the caller must add it to a layout or a button, or
// delete it.
QWidget* NativeChainStartingVectorRow::formula(const std::string& latex) {
  ZelvoraMathDisplay::Configuration configuration;
  configuration.latex = latex;
  configuration.fontSize = 16;
  configuration.katexScale = 1.21;
  return new ZelvoraMathDisplay(std::move(configuration));
}

QString NativeChainStartingVectorRow::zeroRunText(long long length) {
  return QString::number(length) + QStringLiteral(" zero ") + (length == 1 ? QStringLiteral("entry") : QStringLiteral("entries"));
}

QWidget* NativeChainStartingVectorRow::entryCell(const Entry& entry) {
  // The action holds its own copy of the id, because the entry does not outlive the constructor.
  WorkspacePrimitiveButton* button =
      WorkspacePlainButtonStyle{}.makeBody(
      [this, id = entry.stateId] {
        if (onSelect_) onSelect_(id);
      },
      std::nullopt, QBoxLayout::TopToBottom);
  button->labelLayout().setSpacing(4);
  auto* name = new QLabel(QString::fromStdString(entry.stateName));
  // Keeps QLabel from reading a state name that contains tags as rich text.
  name->setTextFormat(Qt::PlainText);
  name->setFont(ZelvoraPalette::font(11.2, QFont::DemiBold));
  button->addLabel(name, Qt::AlignHCenter);
  button->addLabel(formula(entry.valid ? entry.latex : entry.fractionLatex), Qt::AlignHCenter);
  // The visible name is in a child label, so the button is given it separately for assistive
  // tools.
  button->setAccessibleName(QString::fromStdString(entry.stateName));
  button->installEventFilter(this);
  stateOf_[button] = entry.stateId;
  return button;
}

// Null when the state has no button, as for an entry folded into a zero run.
QWidget* NativeChainStartingVectorRow::entryButton(const std::string& stateID) const {
  for (const auto& [object, id] : stateOf_)
    if (id == stateID) return static_cast<QWidget*>(object);
  return nullptr;
}

bool NativeChainStartingVectorRow::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::Enter || event->type() == QEvent::Leave) {
    if (const auto found = stateOf_.find(watched); found != stateOf_.end() && onHover_)
      onHover_(found->second, event->type() == QEvent::Enter);
  }
  // The event is only observed; the button still receives it.
  return QWidget::eventFilter(watched, event);
}
