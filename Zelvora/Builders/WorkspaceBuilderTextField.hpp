#pragma once
// A free text of a builder form: its caption in Times New Roman over a plain 42-point field on a
// field card, the placeholder shown while it is empty; Return submits.

#include "Kit/ZelvoraTextBinding.hpp"

#include <QWidget>

#include <functional>

class WorkspaceBuilderTextFieldEditor;
class QLabel;

class WorkspaceBuilderTextField : public QWidget {
 public:
  struct Fields {
    QString title;
    QString placeholder;
    ZelvoraTextBinding text;
    std::function<void()> submit;
  };

  explicit WorkspaceBuilderTextField(Fields fields, QWidget* parent = nullptr);

  void update();
  QLabel& caption() const { return *caption_; }
  WorkspaceBuilderTextFieldEditor& field() const { return *field_; }

 private:
  Fields fields_;
  QLabel* caption_;
  WorkspaceBuilderTextFieldEditor* field_;
};
