#pragma once
// The label of a circulant jump button: the distance in the builder's main face inside a 34-point
// circle of the surface colour, washed with the accent and ringed in it while the distance is
// selected, ringed in the border colour otherwise.

#include <QWidget>

#include <functional>

class WorkspacePrimitiveButton;

class NativeChainBuilderJumpFace : public QWidget {
 public:
  static constexpr int side = 34;

  NativeChainBuilderJumpFace(int distance, bool selected, QWidget* parent = nullptr);

  // A plain button with this face toggling `distance`; its accessible value says whether it is
  // selected.
  static WorkspacePrimitiveButton* makeButton(int distance, bool selected, std::function<void()> toggle);

  int distance() const { return distance_; }
  bool isSelected() const { return selected_; }
  QSize sizeHint() const override { return {side, side}; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  int distance_;
  bool selected_;
};
