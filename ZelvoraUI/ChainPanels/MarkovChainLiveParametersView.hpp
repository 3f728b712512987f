#pragma once
// The live parameters of a generated chain, one row each: the symbol typeset, a slider, a value
// field and Reset, under a header that expands and collapses the rows. Values go out as text
// (typed drafts unparsed, slider values printed with two decimals); the application parses and
// applies them and hands in the next list. The view keeps only whether it is expanded, the texts
// typed but not committed, and which field has focus.

#include "ChainPanels/ZelvoraLiveParameterControls.hpp"
#include "Math/ZelvoraMathForeground.hpp"
#include "Workspace/ChainWorkspaceLiveParameter.hpp"

#include <QString>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <vector>

class QAbstractButton;
class QLineEdit;
class QVBoxLayout;
class ZelvoraWorkspaceAssetIcon;

class MarkovChainLiveParametersView : public QWidget {
 public:
  using Parameter = zelvora::ChainWorkspaceLiveParameter;
  using Formula = std::function<QWidget*(const QString& latex, double size, ZelvoraMathForeground foreground)>;
  using Slider = std::function<QWidget*(double value, std::function<void(double)> onChange, std::function<void(bool)> onEditing)>;

  MarkovChainLiveParametersView(std::vector<Parameter> parameters, std::function<void(const QString&, const QString&)> onValue,
                                std::function<void(const QString&)> onReset, std::function<void(bool)> onInteraction,
                                bool initiallyExpanded, std::int64_t expandRequest, ZelvoraLiveParameterControls controls,
                                Formula formula, Slider slider, QWidget* parent = nullptr);

  // The next list from the application; rows keep their drafts and focus by name.
  void setParameters(std::vector<Parameter> parameters);
  // Every change of the counter expands the panel.
  void setExpandRequest(std::int64_t request);

  // A slider value as it is reported: two decimals, a point.
  static QString sliderText(double value);
  // "G(n = 12, p)" for the first random-graph presentation; none without one.
  static std::optional<QString> randomGraphFormula(const std::vector<Parameter>& parameters);

  bool expanded() const { return expanded_; }
  const std::map<QString, QString>& drafts() const { return drafts_; }
  const std::optional<QString>& focusedParameter() const { return focusedParameter_; }
  QAbstractButton* headerButton() const { return headerButton_; }
  ZelvoraWorkspaceAssetIcon* chevron() const { return chevron_; }
  QLineEdit* field(const QString& name) const;
  QAbstractButton* resetButton(const QString& name) const;
  QWidget* rowsView() const { return rows_; }
  // An empty list shows nothing, whoever shows the view.
  void setVisible(bool visible) override;

 protected:
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  struct Row {
    QWidget* view = nullptr;
    QWidget* sliderHolder = nullptr;
    QWidget* slider = nullptr;
    double sliderValue = 0;
    // The value the slider last reported, while it is the one on show.
    std::optional<double> reported;
    QLineEdit* field = nullptr;
    QAbstractButton* reset = nullptr;
    QWidget* resetLabel = nullptr;
  };

  void rebuildHeader();
  Row makeRow(const Parameter& parameter);
  void updateRow(Row& row, const Parameter& parameter);
  void setExpanded(bool expanded);
  // A row's slider began or ended a drag.
  void sliderEditing(const QString& name, bool editing);
  void commitDraft(const QString& name);
  void setFocusedParameter(std::optional<QString> name);
  const Parameter* parameter(const QString& name) const;

  std::vector<Parameter> parameters_;
  std::function<void(const QString&, const QString&)> onValue_;
  std::function<void(const QString&)> onReset_;
  std::function<void(bool)> onInteraction_;
  bool initiallyExpanded_;
  std::int64_t expandRequest_;
  ZelvoraLiveParameterControls controls_;
  Formula formula_;
  Slider slider_;

  // The random graph's formula the header was made for (none for the plain title); nothing before
  // the first header.
  std::optional<std::optional<QString>> headerFormula_;
  bool expanded_ = false;
  bool shownOnce_ = false;
  bool hiddenForEmpty_ = false;
  // Whether the owner wants the panel shown; it shows while it also has parameters.
  bool wantsVisible_ = true;
  std::map<QString, QString> drafts_;
  std::optional<QString> focusedParameter_;
  // Names whose slider is being dragged.
  std::set<QString> sliding_;

  QVBoxLayout* outer_ = nullptr;
  QWidget* header_ = nullptr;
  QAbstractButton* headerButton_ = nullptr;
  ZelvoraWorkspaceAssetIcon* chevron_ = nullptr;
  QWidget* rows_ = nullptr;
  QVBoxLayout* rowsLayout_ = nullptr;
  std::map<QString, Row> rowsByName_;
};
