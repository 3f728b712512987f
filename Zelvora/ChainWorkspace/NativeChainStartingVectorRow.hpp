#pragma once
// The starting vector of the starting-distribution footer written out: "\mu_0 = [", the entries
// separated by commas, "]". Every run of zero entries, even a single one, stands as one "\cdots"
// whose tooltip counts it ("3 zero entries"). An entry shows its state's name above its mass (as
// typed when valid, else as a fraction), selects its state when clicked and reports the pointer
// entering and leaving it. Main thread only.

#include <QString>
#include <QWidget>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "Tools/ChainStartingDraft.hpp"

class NativeChainStartingVectorRow : public QWidget {
 public:
  using Entry = zelvora::ChainStartingDraft::Entry;

  NativeChainStartingVectorRow(const std::vector<Entry>& entries, std::function<void(const std::string& stateID)> onSelect,
                               std::function<void(const std::string& stateID, bool hovering)> onHover, QWidget* parent = nullptr);

  // A formula of the footer: text style, 16 points, KaTeX scale 1.21, the primary colour.
  static QWidget* formula(const std::string& latex);
  // "1 zero entry", "3 zero entries".
  static QString zeroRunText(long long length);

  // The shown pieces, left to right: each formula's LaTeX, or the state id of an entry's button.
  const std::vector<std::string>& pieces() const { return pieces_; }
  // The button of an entry's state.
  QWidget* entryButton(const std::string& stateID) const;
  // The ellipses of the zero runs, left to right.
  const std::vector<QWidget*>& zeroRuns() const { return zeroRuns_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QWidget* entryCell(const Entry& entry);

  std::function<void(const std::string&)> onSelect_;
  std::function<void(const std::string&, bool)> onHover_;
  std::vector<std::string> pieces_;
  std::map<QObject*, std::string> stateOf_;
  std::vector<QWidget*> zeroRuns_;
};
