#pragma once
// Workspace screens for window tests: each painted in one colour, with its heading (whose word
// switches workspaces) and a text field named "field".

#include <QLineEdit>
#include <QVBoxLayout>

#include "Shell/WorkspaceHeading.hpp"
#include "Window/ContentView.hpp"

namespace zelvora::testing {

inline QWidget* standInScreen(const QString& word, const QString& suffix, QColor colour, std::function<void()> onSwitch) {
  auto* view = new QWidget;
  view->setAutoFillBackground(true);
  QPalette palette = view->palette();
  palette.setColor(QPalette::Window, colour);
  view->setPalette(palette);
  auto* layout = new QVBoxLayout(view);
  auto* heading = new WorkspaceHeading(word, suffix, std::move(onSwitch));
  heading->setObjectName("heading");
  layout->addWidget(heading);
  auto* field = new QLineEdit;
  field->setObjectName("field");
  layout->addWidget(field);
  layout->addStretch();
  return view;
}

inline ContentView::Screens standIns() {
  return {[](const auto&, std::function<void()> onSwitch) { return standInScreen("Chain", " Lab", Qt::red, std::move(onSwitch)); },
          [](const auto&, std::function<void()> onSwitch) { return standInScreen("Graphs", "", Qt::blue, std::move(onSwitch)); }};
}

} // namespace zelvora::testing
