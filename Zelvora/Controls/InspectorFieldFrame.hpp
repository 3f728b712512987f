#pragma once
// The card an inspector's fields sit on, shared by the chain and the graphs inspectors: 260 points
// wide, the content 12 points in from every edge, Helvetica 16 in ink as the content's default, a
// surface fill with continuous 6-point corners and a 1-point strong border along the same shape.

#include <QWidget>

class InspectorFieldFrame : public QWidget {
 public:
  static constexpr int fixedWidth = 260;
  static constexpr int inset = 12;
  static constexpr double cornerRadius = 6;

  // Wraps `content` (reparented).
  explicit InspectorFieldFrame(QWidget* content, QWidget* parent = nullptr);

  QWidget* content() const { return content_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QWidget* content_;
};

// The chain inspector's frame around `content`.
InspectorFieldFrame* inspectorFieldFrame(QWidget* content, QWidget* parent = nullptr);
