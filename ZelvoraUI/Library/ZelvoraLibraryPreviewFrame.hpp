#pragma once
// Where the save form and the continuation offer show a saved drawing: the preview 12 points
// inside, between 220 and 320 points high, taking no pointer input.

#include <QWidget>

class ZelvoraLibraryPreviewFrame : public QWidget {
 public:
  static constexpr int padding = 12;
  static constexpr int minimumHeight = 220;
  static constexpr int maximumHeight = 320;

  explicit ZelvoraLibraryPreviewFrame(QWidget* parent = nullptr);
  // Replaces the preview (none: an empty frame).
  void setPreview(QWidget* preview);
  QWidget* preview() const { return preview_; }
  QSize sizeHint() const override { return {0, minimumHeight}; }

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  QWidget* preview_ = nullptr;
};
