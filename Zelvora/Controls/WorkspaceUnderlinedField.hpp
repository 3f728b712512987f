#pragma once
// A one-line field over a 1-point underline at its bottom edge: the accent red while the field
// has the keyboard focus, the border colour otherwise.

#include <QWidget>

class WorkspaceUnderlinedField : public QWidget {
 public:
  // Wraps `field` (reparented) with `bottomPadding` points between it and the underline's edge.
  WorkspaceUnderlinedField(QWidget* field, int bottomPadding, QWidget* parent = nullptr);
  QWidget* field() const { return field_; }
  void setFocused(bool focused);
  bool focused() const { return focused_; }
  QColor underlineColor() const;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QWidget* field_;
  bool focused_ = false;
};
