#pragma once
// A typeset expression of a builder form: the application's math field at 20 points, 56 high and
// as wide as asked. Committing it (Return or Enter) submits; a typesetting error is only logged.

#include "Math/ZelvoraMathInput.hpp"

#include <QWidget>

#include <functional>
#include <string>

class ZelvoraMathEditorView;

class WorkspaceBuilderMathInput : public QWidget {
 public:
  struct Fields {
    QString title;
    ZelvoraBinding<std::u16string> text;
    double width = 64;
    std::function<void()> submit;
    ZelvoraMathForeground foreground = ZelvoraMathForeground::primary;
  };

  explicit WorkspaceBuilderMathInput(Fields fields, QWidget* parent = nullptr);
  ~WorkspaceBuilderMathInput() override;

  void update(Fields fields);
  ZelvoraMathEditorView& editor() const { return *editor_; }
  // The field as placed, for the owner's checks.
  ZelvoraMathInput input() const;

 protected:
  void changeEvent(QEvent* event) override;

 private:
  Fields fields_;
  ZelvoraMathEditorView* editor_;
};
