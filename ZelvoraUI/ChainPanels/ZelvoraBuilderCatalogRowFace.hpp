#pragma once
// The face of one builder catalogue row: the content in Helvetica 16 and ink, padded 13 above and
// below and 15 at the sides, at least 52 high, centred (and as wide as the face when it expands
// sideways), on the surface inside a 6-point rounded rectangle outlined in the secondary ink while
// hovered and the border colour otherwise.

#include <QWidget>

#include <functional>

class ZelvoraBuilderCatalogRowFace : public QWidget {
 public:
  static constexpr int minimumHeight = 52;

  ZelvoraBuilderCatalogRowFace(bool hovered, const std::function<QWidget*()>& content, QWidget* parent = nullptr);

  bool hovered() const { return hovered_; }
  void setHovered(bool hovered);
  QWidget* content() const { return content_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  bool hovered_;
  QWidget* content_;
};
