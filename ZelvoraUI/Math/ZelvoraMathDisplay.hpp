#pragma once
// The one view through which every panel shows a typeset formula. From its inputs it forms the
// formula's key, keeps the prepared formula it already has for that key, or takes one from the
// prepared batch set on an ancestor widget, or typesets the formula at once. It shows the formula
// in a rendered label, takes its size from the prepared formula, shrinks it uniformly (never
// enlarges it) to a fitted width, and reports where the baseline lies below its top edge.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <QStringList>
#include <QWidget>

#include "Math/ZelvoraMathDisplayRequest.hpp"
#include "Math/ZelvoraMathForeground.hpp"
#include "Math/ZelvoraMathRenderedLabel.hpp"
#include "Tools/NativeMathPresentation.hpp"

class ZelvoraMathPreparedFormula;

class ZelvoraMathDisplay : public QWidget {
  Q_OBJECT

 public:
  struct Configuration {
    // Typeset unless a native presentation is given.
    std::string latex;
    bool displayMode = false;
    double fontSize = 0;
    // The math font's point size is fontSize × katexScale.
    double katexScale = 1;
    ZelvoraMathForeground foreground = ZelvoraMathForeground::primary;
    // With a callback, exact values become copy buttons that hand it their exact text.
    ZelvoraMathRenderedLabel::OnExactCopy onExactCopy;
    // Its LaTeX is shown instead, its row stretch spaces table rows, its cells or value say where
    // the exact values are. Shared, not copied: a large matrix's is tens of megabytes.
    std::shared_ptr<const zelvora::NativeMathPresentation> nativePresentation;
    // The message of a formula that could not be typeset; by default written to the log as
    // "[Native math] <message>".
    ZelvoraMathRenderedLabel::OnError onError = logError;
    // The width available: the formula is scaled down to fit it.
    std::optional<double> fittedWidth;
    // A matrix's rows and columns by name, in order: a listener hears each entry after them
    // rather than after their numbers.
    QStringList rowNames;
    QStringList columnNames;
  };

  explicit ZelvoraMathDisplay(Configuration configuration, QWidget* parent = nullptr);
  ~ZelvoraMathDisplay() override;

  // New inputs: the formula is chosen again.
  void setConfiguration(Configuration configuration);
  const Configuration& configuration() const { return configuration_; }

  // The key of the formula shown for the inputs in the theme.
  static ZelvoraMathDisplayMetrics::Request key(const Configuration& configuration, bool dark);

  // Chooses the formula for the current inputs, theme and batch, and shows it (done before the
  // view is first shown or measured, and after every change of inputs, palette or parent).
  void evaluate();

  // The prepared formula shown, its scale, and the baseline's distance below the top edge
  // (baselineFromTop × scale); the two measures choose the formula first when its inputs changed.
  const std::shared_ptr<ZelvoraMathPreparedFormula>& current() const { return current_; }
  double scale() const { return scale_; }
  double baselineFromTop() const;
  // The scaled prepared size.
  QSizeF presentedSize() const;
  ZelvoraMathRenderedLabel* surface() const { return surface_; }

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override { return sizeHint(); }

  static void logError(const std::string& message);

 protected:
  void changeEvent(QEvent* event) override;
  bool event(QEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  void setNeedsEvaluation();
  void evaluateIfNeeded() const;

  Configuration configuration_;
  std::shared_ptr<ZelvoraMathPreparedFormula> current_;
  ZelvoraMathRenderedLabel* surface_ = nullptr;
  double scale_ = 1;
  bool needsEvaluation_ = true;
};
