#pragma once
// The dimmed skeleton of the analysis sections shown while a chain cannot be analysed: the five
// section titles with their row labels, each row ending in an em dash, at opacity 0.24 and hidden
// from accessibility.

#include <QWidget>

class MarkovChainAnalysisUnavailableSections : public QWidget {
 public:
  static constexpr double opacity = 0.24;
  explicit MarkovChainAnalysisUnavailableSections(QWidget* parent = nullptr);

  // A skeleton row: "<b>label</b> —", or a lone "—" for an empty label.
  static QString rowText(const QString& label);
};
