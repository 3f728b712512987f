#pragma once
// A label followed by slash-separated choices, the selected one in bold and marked selected for
// accessibility. The caller builds each choice's widget (selecting it is the caller's business).
// An empty label is left out.

#include "Kit/ZelvoraPalette.hpp"

#include <QString>
#include <QWidget>

#include <functional>
#include <optional>
#include <utility>
#include <vector>

class QLabel;

class ZelvoraWorkspaceOptionRow : public QWidget {
 public:
  using Options = std::vector<std::pair<QString, QString>>;
  using Choice = std::function<QWidget*(const QString& key, const QString& title)>;

  // `labelSize`, `choiceSize`, `spacing` (between choices), `labelSpacing` (after the label),
  // `height` and `alignment` give the look: 16 / 14.4 / 4 / 4 / 18.5 on the bottom for the
  // workspace option row, 15.2 / 15.2 / 5 / 8 / 17.5 centred for the settings choice row.
  struct Look {
    double labelSize = 16;
    bool boldLabel = false;
    double choiceSize = 14.4;
    int spacing = 4;
    double height = 18.5;
    bool selectedInInk = false;
    int labelSpacing = 4;
    Qt::Alignment alignment = Qt::AlignBottom;
    // Inks that replace the row's own: label, slashes, every choice.
    std::optional<ZelvoraAppearanceColor> labelInk;
    std::optional<ZelvoraAppearanceColor> separatorInk;
    std::optional<ZelvoraAppearanceColor> choiceInk;
    // The label keeps the font it inherits instead of `labelSize`.
    bool inheritsLabelFont = false;
    // Without a fixed height the row takes its natural height.
    bool fixedHeight = true;
  };
  // The settings panels' choice row: bold 15.2 label, 15.2 choices, the selected one in ink.
  static Look settingsChoice() { return {15.2, true, 15.2, 5, 17.5, true, 8, Qt::AlignVCenter}; }

  ZelvoraWorkspaceOptionRow(const QString& label, const Options& options, const QString& selected, const Choice& choice,
                            Look look, QWidget* parent = nullptr);

  QLabel* label() const { return label_; }
  const std::vector<QWidget*>& choices() const { return choices_; }
  int separatorCount() const { return separators_; }
  // Whether a choice widget carries the selected mark.
  static bool isMarkedSelected(const QWidget* choice);

 private:
  QLabel* label_;
  std::vector<QWidget*> choices_;
  int separators_ = 0;
};
