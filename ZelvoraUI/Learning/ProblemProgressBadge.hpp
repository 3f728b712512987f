#pragma once
// A problem's progress word in a hairline capsule: Helvetica 13 in secondary ink, padded 10 by 6.

#include <QWidget>

#include <optional>
#include <string>

#include "Account/ProblemProgressRecord.hpp"

class ProblemProgressBadge : public QWidget {
 public:
  ProblemProgressBadge(std::optional<zelvora::ProblemProgressRecord> record, std::string answerType,
                       QWidget* parent = nullptr);

  // The word shown.
  QString text() const { return text_; }
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override { return sizeHint(); }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QString text_;
};
