#pragma once
// A line of text that is only shown: no frame, no background, not editable, not selectable. The
// math label shows its parse errors in one of these.

#include <QLabel>

class MTLabel : public QLabel {
 public:
  explicit MTLabel(QWidget* parent = nullptr);
};
