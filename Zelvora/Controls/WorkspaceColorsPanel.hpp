#pragma once
// The "Colors" panel in which the user overrides the canvas's edge, node, fill and text colours by
// typing a colour name or a hexadecimal value. Each row shows the typed text over an underline,
// a cross that clears a stored colour, and a swatch of the colour in effect; "Reset" clears all
// four. WorkspaceColorsView connects it to a workspace's stored view preferences.

#include "Workspace/WorkspaceColorField.hpp"

#include <QWidget>

#include <array>
#include <exception>
#include <functional>
#include <optional>

class QLineEdit;
class WorkspaceCanvasMenuHeader;
class WorkspacePrimitiveButton;
class WorkspaceUnderlinedField;
class ZelvoraWorkspaceColorRow;

class WorkspaceColorsPanel : public QWidget {
 public:
  static constexpr int textLimit = 32;

  struct Row {
    zelvora::WorkspaceColorField field;
    ZelvoraWorkspaceColorRow* row = nullptr;
    WorkspaceUnderlinedField* underlined = nullptr;
    QLineEdit* text = nullptr;
    WorkspacePrimitiveButton* clear = nullptr;
  };

  const Row& row(zelvora::WorkspaceColorField field) const { return rows_[std::size_t(field)]; }
  WorkspaceCanvasMenuHeader& header() const { return *header_; }
  WorkspacePrimitiveButton& resetButton() const { return *reset_; }
  // The field with the keyboard focus, if any.
  std::optional<zelvora::WorkspaceColorField> focusedField() const { return focusedField_; }

 protected:
  WorkspaceColorsPanel(std::function<void()> onClose, std::function<void(std::exception_ptr)> onError, QWidget* parent);

  // What the preferences side does.
  virtual void type(zelvora::WorkspaceColorField field, const QString& text) = 0;
  virtual void clear(zelvora::WorkspaceColorField field) = 0;
  virtual void resetAll() = 0;
  // Reloads drafts (all but `except`) and swatches from the store.
  virtual void refresh(std::optional<zelvora::WorkspaceColorField> except) = 0;

  // Shows drafts, swatches and which fields hold a stored colour.
  void showField(zelvora::WorkspaceColorField field, const QString& draft, QColor swatch, bool stored);
  void reportError(std::exception_ptr error) const;
  // Refreshes on a later turn, leaving the focused field's text alone.
  void scheduleRefresh();

  void keyPressEvent(QKeyEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void leaveFields();

  std::function<void()> onClose_;
  std::function<void(std::exception_ptr)> onError_;
  WorkspaceCanvasMenuHeader* header_;
  WorkspacePrimitiveButton* reset_;
  std::array<Row, 4> rows_;
  std::optional<zelvora::WorkspaceColorField> focusedField_;
  bool refreshScheduled_ = false;
};
