#pragma once
// The probability checker of the chain sidebar: every state with the sum of its outgoing
// probabilities, green when it is exactly one and red otherwise, three to a row, optionally only
// the invalid ones. Hovering a state highlights it on the canvas; an invalid state is a button
// that repairs it, "Fix all" repairs every invalid state and the zero-edge button removes the
// transitions of probability zero. It only presents: the rows come from the workspace, repairs
// and highlights are the owner's callbacks, each repair beginning the focus session of the panel
// it opens first. Main thread only.

#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "Workspace/ChainWorkspaceProbabilityRow.hpp"

class QVBoxLayout;
class ZelvoraWorkspaceTextLine;

class NativeChainProbabilityChecker : public QWidget {
 public:
  struct Callbacks {
    std::function<void(const std::string& id)> onFixProbability;
    std::function<void(const std::string& id, bool valid)> onCheckerHighlight;
    // A state's highlight, or any (nothing), ends.
    std::function<void(const std::optional<std::string>& id)> onCheckerHighlightEnd;
    std::function<void()> onFixAll;
    std::function<void()> onRemoveZeroEdges;
  };

  explicit NativeChainProbabilityChecker(Callbacks callbacks, QWidget* parent = nullptr);
  ~NativeChainProbabilityChecker() override;

  // What the checker shows: the rows in display order, the document's probability display and
  // the number of removable zero-probability transitions.
  void update(const std::vector<zelvora::ChainWorkspaceProbabilityRow>& rows, const std::string& probabilityDisplay,
              std::int64_t zeroEdgeCount);

  // "all" or "invalid" (any other value shows every row).
  const QString& display() const { return display_; }
  void setDisplay(const QString& display);

  // The text of a state's cell, e.g. "B: 3/4".
  static QString cellText(const zelvora::ChainWorkspaceProbabilityRow& row, const std::string& probabilityDisplay);
  // The modal of the repair of `ids`: "repair:true:A,C" for all invalid states, "repair:false:B" for one.
  static QString repairModalID(bool isBatch, const std::vector<std::string>& ids);

  // The cells now shown, by state id, and the two repair buttons (null when absent).
  const std::map<std::string, QPointer<QWidget>>& cells() const { return cells_; }
  QWidget* fixAllButton() const { return fixAll_; }
  QWidget* zeroEdgesButton() const { return zeroEdges_; }
  ZelvoraWorkspaceTextLine* zeroEdgesTitle() const { return zeroEdgesTitle_; }
  QWidget* filterRow() const { return filter_; }
  QWidget* grid() const { return grid_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  bool event(QEvent* event) override;

 private:
  void rebuild();
  QWidget* makeCell(const zelvora::ChainWorkspaceProbabilityRow& row);
  void beginSession(const QString& modalID, const QString& openerID);

  Callbacks callbacks_;
  std::vector<zelvora::ChainWorkspaceProbabilityRow> rows_;
  std::string probabilityDisplay_ = "fraction";
  std::int64_t zeroEdgeCount_ = 0;
  QString display_ = QStringLiteral("all");
  bool built_ = false;
  QVBoxLayout* column_;
  QWidget* header_;
  QPointer<QWidget> filter_;
  QPointer<QWidget> grid_;
  QPointer<QWidget> fixAll_;
  QPointer<QWidget> zeroEdges_;
  QPointer<ZelvoraWorkspaceTextLine> zeroEdgesTitle_;
  std::map<std::string, QPointer<QWidget>> cells_;
  std::map<QObject*, std::pair<std::string, bool>> hoverable_;
};
