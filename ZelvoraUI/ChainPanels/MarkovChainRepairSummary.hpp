#pragma once
// The top of the probability-repair panel: for a batch, "Current red nodes" above every node name
// joined by two spaces in bold accent; otherwise only the caller's formula.

#include <QStringList>
#include <QWidget>

#include <functional>

class MarkovChainRepairSummary : public QWidget {
 public:
  MarkovChainRepairSummary(const QStringList& nodeNames, bool isBatch, const std::function<QWidget*()>& formula,
                           QWidget* parent = nullptr);
};
