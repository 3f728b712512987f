#include "ChainPanels/MarkovChainNodeInspectorContent.hpp"

#include "ChainPanels/ChainPanelText.hpp"
#include "ChainPanels/MarkovChainInspectorActionRow.hpp"
#include "Kit/ZelvoraWorkspaceSectionLabel.hpp"

#include <QBoxLayout>
#include <QLabel>

MarkovChainNodeInspectorContent::MarkovChainNodeInspectorContent(const QString& title, bool equalWidthActions, bool showsTitle,
                                                                 const std::function<QWidget*()>& nameField,
                                                                 const std::function<QWidget*()>& uniform,
                                                                 const std::function<QWidget*()>& rows,
                                                                 const std::function<std::vector<QWidget*>()>& actions,
                                                                 QWidget* parent)
    : QWidget(parent) {
  QBoxLayout* column = ChainPanelText::column(this, 10);
  if (showsTitle) column->addWidget(ChainPanelText::label(title, ZelvoraPalette::font(16, QFont::Bold), ZelvoraPalette::ink()));
  auto* name = new QWidget;
  QBoxLayout* nameColumn = ChainPanelText::column(name, 5);
  nameColumn->addWidget(new ZelvoraWorkspaceSectionLabel("Name"), 0, Qt::AlignLeft);
  nameColumn->addWidget(nameField());
  column->addWidget(name);
  column->addWidget(uniform());
  column->addWidget(rows());
  actions_ = new QWidget;
  QLayout* layout = nullptr;
  if (equalWidthActions) {
    layout = new MarkovChainInspectorActionRow(10, actions_);
  } else {
    layout = ChainPanelText::row(actions_, 10, Qt::AlignLeft | Qt::AlignVCenter);
  }
  for (QWidget* action : actions()) layout->addWidget(action);
  column->addWidget(actions_);
}
