/*
 * Fills a column with titles and placeholder rows from a fixed table, once, in the constructor;
 * nothing in it changes later. Each row's text comes from rowText as rich text, and a single
 * effect on the whole widget does the dimming.
 */
#include "ChainPanels/MarkovChainAnalysisUnavailableSections.hpp"

#include "ChainPanels/ChainPanelText.hpp"
#include "Kit/ZelvoraWorkspaceTextLine.hpp"

#include <QBoxLayout>
#include <QGraphicsOpacityEffect>
#include <QLabel>

#include <utility>
#include <vector>

MarkovChainAnalysisUnavailableSections::MarkovChainAnalysisUnavailableSections(QWidget* parent) : QWidget(parent) {
  const std::vector<std::pair<QString, std::vector<QString>>> sections = {
      {"State Classification", {"Recurrent:", "Transient:"}},
      {"Communicating Classes", {""}},
      {"Irreducibility and Uniqueness", {"Irreducible:", "Unique stationary distribution:"}},
      {"Periodicity", {""}},
      {"Stationary Distribution", {""}},
  };
  QBoxLayout* layout = ChainPanelText::column(this, 18);
  // Each section is a widget of its own, so rows sit 8 apart within it while sections sit 18
  // apart.
  for (const auto& [title, rows] : sections) {
    auto* section = new QWidget;
    QBoxLayout* stack = ChainPanelText::column(section, 8);
    stack->addWidget(ChainPanelText::sectionTitle(title), 0, Qt::AlignLeft);
    for (const QString& label : rows) {
      QLabel* row = ChainPanelText::sentence(rowText(label), ZelvoraPalette::nsSecondaryInk());
      row->setContentsMargins(10, 0, 0, 0);
      stack->addWidget(row);
    }
    layout->addWidget(section);
  }
  // An effect on the parent covers its children too, so no row needs a dimmed colour. The widget
  // takes ownership of the effect.
  auto* dim = new QGraphicsOpacityEffect(this);
  dim->setOpacity(opacity);
  setGraphicsEffect(dim);
  setAccessibleName(QString());
  setAccessibleDescription(QString());
}

QString MarkovChainAnalysisUnavailableSections::rowText(const QString& label) {
  // The label is escaped before it is put into markup, so a character such as an ampersand shows
  // as itself.
  return label.isEmpty() ? QString("—") : "<b>" + ChainPanelText::escaped(label) + "</b> —";
}
