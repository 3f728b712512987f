#pragma once
// One formula typeset ahead of display: its math list, the size a view gives it, its baseline,
// its parse error, and the rendered label typeset for it, which goes to the first view that asks
// (every later view gets an empty label that copies the math list). It is typeset on any thread;
// its labels are made on the main thread.

#include <memory>
#include <optional>
#include <string>

#include <QColor>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include "Math/ZelvoraMathDisplayRequest.hpp"
#include "MathList/MTMathList.hpp"
#include "Widgets/MTMathUILabel.hpp"

class ZelvoraMathRenderedLabel;

class ZelvoraMathPreparedFormula final {
 public:
  // Typesets at once: in the math typography at fontSize × katexScale, with the presentation's
  // row stretch, at least 1.2 × that size tall.
  explicit ZelvoraMathPreparedFormula(ZelvoraMathDisplayMetrics::Request request);
  ~ZelvoraMathPreparedFormula();
  ZelvoraMathPreparedFormula(const ZelvoraMathPreparedFormula&) = delete;
  ZelvoraMathPreparedFormula& operator=(const ZelvoraMathPreparedFormula&) = delete;

  const ZelvoraMathDisplayMetrics::Request& request() const { return request_; }
  const MTMathListPtr& mathList() const { return mathList_; }
  QSizeF size() const { return size_; }
  // From the top edge down to the baseline.
  double baselineFromTop() const { return baselineFromTop_; }
  // The parse error's message.
  const std::optional<std::string>& error() const { return error_; }

  // The prepared label the first time (never for a formula with an error), else a new empty one.
  std::unique_ptr<ZelvoraMathRenderedLabel> makeLabel();
  // The prepared label, taken out whatever the error; null once taken.
  std::unique_ptr<ZelvoraMathRenderedLabel> takePreparedLabel();
  bool hasPreparedLabel() const { return !labelTaken_; }

  // Spaces the rows of the list's own tables, and of tables inside its inner lists and groups,
  // (stretch − 1) × 1.2 font sizes further apart.
  static void applyRowStretch(const MTMathList& list, double stretch);
  // The fixed ink of the key's foreground and theme.
  QColor ink() const;

  // The formula in words with its matrix's rows and columns named so (ZelvoraMathSpeech::spoken),
  // made on any thread before the formula is shown: kept, they serve a label that names them alike.
  void keepSpoken(QStringList rows, QStringList columns, QString words);
  QString spoken(const QStringList& rows, const QStringList& columns) const;

 private:
  ZelvoraMathDisplayMetrics::Request request_;
  MTMathListPtr mathList_;
  QSizeF size_;
  double baselineFromTop_ = 0;
  std::optional<std::string> error_;
  // What the prepared label takes over, until it is made.
  MTMathUILabel::TypesetLayout layout_;
  bool labelTaken_ = false;
  struct Spoken {
    QStringList rows, columns;
    QString words;
  };
  std::optional<Spoken> spoken_;
};
