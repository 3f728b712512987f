#pragma once
// A wrapping rich-text label that remembers its height at the widths it was asked about. A box
// layout asks a wrapping label for its height several times at each width while a panel is laid
// out (for its size hint, its minimum and its geometry), and QLabel lays the whole text out anew
// for every question; a long list of state names then costs a frame. The heights are kept only
// while everything they depend on stays: the text, the font and the contents margins (through
// change events), and the wrapping, alignment, margin, indent and minimum width.

#include <QLabel>

#include <map>

class ChainPanelSentence : public QLabel {
 public:
  using QLabel::QLabel;

  int heightForWidth(int width) const override;

 protected:
  void changeEvent(QEvent* event) override;

 private:
  struct Key {
    QString text;
    Qt::TextFormat format = Qt::AutoText;
    Qt::Alignment alignment;
    bool wraps = false;
    int margin = 0;
    int indent = 0;
    int minimumWidth = 0;
    friend bool operator==(const Key&, const Key&) = default;
  };

  mutable Key key_;
  mutable std::map<int, int> heights_;
};
