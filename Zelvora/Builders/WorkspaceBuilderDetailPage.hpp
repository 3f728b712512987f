#pragma once
// The body of a builder's detail page: a scrolling column, centred in the page when it is shorter,
// of the family's form rows, the error line, the "Generate" button and the family's summary in
// muted ink. The page knows its slider rows by parameter key and brings every control in line with
// the form at each update; controls of a family's own are updated through the updaters it adds.

#include <QPointer>
#include <QString>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Builders/WorkspaceBuilderDimensionInput.hpp"
#include "Builders/WorkspaceBuilderMathInput.hpp"
#include "Builders/WorkspaceBuilderNumericSlider.hpp"
#include "Kit/ZelvoraFrameClock.hpp"

class QLabel;
class QVBoxLayout;
class QWidget;

class WorkspaceBuilderDetailPage {
 public:
  using SliderFields = std::function<WorkspaceBuilderNumericSlider::Fields()>;
  using MathFields = std::function<WorkspaceBuilderMathInput::Fields()>;

  // `reader` gives the appearance the texts are drawn in.
  explicit WorkspaceBuilderDetailPage(const QWidget* reader);

  // The page's widget (a scroll area), owned by whoever shows it; the page is closed once it goes.
  QWidget* root() const { return root_; }
  bool isOpen() const { return !root_.isNull(); }
  // The form's rows go here, top to bottom, before `finish`.
  QVBoxLayout& form() const { return *form_; }
  // Adds the error line, the button and (when there is one) the summary below the rows.
  void finish(const QString& summary, std::function<void()> generate, std::shared_ptr<ZelvoraFrameClock> clock);

  // A caption in Times New Roman 16 over the integer slider and a small field; the field's title
  // is "title (variable)", or the title alone.
  QWidget* dimensionRow(const QString& title, const std::optional<QString>& variable, std::string key,
                        SliderFields slider, WorkspaceBuilderDimensionInput::Fields input);
  // A caption in Helvetica 13.76 over the probability slider and a typeset field titled
  // "title (variable)".
  QWidget* probabilityRow(const QString& title, const QString& variable, std::string key, SliderFields slider,
                          MathFields input);
  // Runs at every update, after the rows.
  void addUpdater(std::function<void()> updater) { updaters_.push_back(std::move(updater)); }

  // Brings the controls in line with the form and shows the message, if any.
  void update(const std::optional<std::string>& message);

  WorkspaceBuilderNumericSlider* slider(std::string_view key) const;
  WorkspaceBuilderDimensionInput* dimensionInput(std::string_view key) const;
  WorkspaceBuilderMathInput* mathInput(std::string_view key) const;
  QLabel* messageLine() const { return message_; }
  // The summary, its lines 6.56 points further apart than the font's (its accessible name is the
  // text).
  QLabel* summaryLine() const { return summary_; }
  QWidget* generateButton() const { return generate_; }

  // "Add live p slider", the p in the builder's math italic face.
  static QWidget* liveLabel();
  // A column spaced by 7 points under `caption`, placed at `alignment`; its rows go in the
  // block's layout.
  static QWidget* captionedColumn(QWidget* caption, Qt::Alignment alignment);
  static QVBoxLayout& column(QWidget& block);

 private:
  struct SliderRow {
    WorkspaceBuilderNumericSlider* slider;
    SliderFields fields;
  };
  struct MathRow {
    WorkspaceBuilderMathInput* input;
    MathFields fields;
  };

  static QWidget* captioned(QWidget* caption, QWidget* slider, QWidget* input);

  const QWidget* reader_;
  QPointer<QWidget> root_;
  QVBoxLayout* form_ = nullptr;
  QVBoxLayout* stack_ = nullptr;
  std::map<std::string, SliderRow, std::less<>> sliders_;
  std::map<std::string, WorkspaceBuilderDimensionInput*, std::less<>> dimensions_;
  std::map<std::string, MathRow, std::less<>> math_;
  std::vector<std::function<void()>> updaters_;
  QLabel* message_ = nullptr;
  QLabel* summary_ = nullptr;
  QWidget* generate_ = nullptr;
};
