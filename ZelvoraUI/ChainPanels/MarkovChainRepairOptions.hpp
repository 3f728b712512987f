#pragma once
// The two choices of the probability-repair panel, centred one above the other: "Set outgoing
// edges uniform" (key "uniform"), then "Put remaining mass into self-loop" (key "self-loop").

#include <QString>
#include <QWidget>

#include <functional>

class MarkovChainRepairOptions : public QWidget {
 public:
  // Takes the title first and the key second.
  using Choice = std::function<QWidget*(const QString& title, const QString& key)>;
  explicit MarkovChainRepairOptions(const Choice& choice, QWidget* parent = nullptr);
};
