#pragma once
// The top of the zero-probability edge removal panel: "Current zero probability edges" above every
// edge label joined by two spaces in bold accent.

#include <QStringList>
#include <QWidget>

class MarkovChainZeroEdgesSummary : public QWidget {
 public:
  explicit MarkovChainZeroEdgesSummary(const QStringList& labels, QWidget* parent = nullptr);
};
