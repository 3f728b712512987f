#pragma once
// The card under a builder text field: the surface inside a 6-point rounded rectangle outlined in
// the border colour.

#include <QWidget>

class WorkspaceBuilderFieldCard : public QWidget {
 public:
  // Wraps `field` (reparented) with `horizontalPadding` points at its sides.
  WorkspaceBuilderFieldCard(QWidget* field, int horizontalPadding, QWidget* parent = nullptr);
  QWidget& field() const { return *field_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QWidget* field_;
};
