#pragma once
// One number of a small set (the rows and columns of a grid, the two sides of a bipartite graph):
// a centred plain field on a field card with a soft shadow. Keyboard focus is shared by the set
// through one binding holding the focused field's identifier; Return submits.

#include "Kit/ZelvoraBinding.hpp"
#include "Kit/ZelvoraTextBinding.hpp"

#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class WorkspaceBuilderTextFieldEditor;

class WorkspaceBuilderDimensionInput : public QWidget {
 public:
  struct Fields {
    QString title;
    ZelvoraTextBinding text;
    double width = 64;
    ZelvoraBinding<std::optional<QString>> focus;
    QString focusID;
    std::function<void()> submit;
  };

  explicit WorkspaceBuilderDimensionInput(Fields fields, QWidget* parent = nullptr);

  // Shows the binding's text and takes the focus when the binding names this field.
  void update();
  WorkspaceBuilderTextFieldEditor& field() const { return *field_; }

 private:
  Fields fields_;
  WorkspaceBuilderTextFieldEditor* field_;
};
