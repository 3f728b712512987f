#pragma once
// The small editor in which the user picks a state by typing its label: a field that grows with
// its text, outlined in the error colour while the typed label names no eligible state, and a
// list of the states whose names begin with the text, opening below or above the field so that
// it stays inside `containerBounds` (window coordinates). It shows a state label entry and
// forwards typing, the arrows, Return, hovering and clicks; what a label means is the owner's:
// Return runs onSubmit, a clicked state onSelect. The list lies in the window, over its
// neighbours. The entry must outlive the editor. Main thread only.

#include <QPointer>
#include <QRectF>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "ChainDrawing/NativeChainCanvasStyle.hpp"
#include "Observation/Subscription.hpp"
#include "Tools/ChainStateLabelEntry.hpp"

class QLineEdit;
class QScrollArea;

class NativeChainStateLabelEntryView : public QWidget {
 public:
  NativeChainStateLabelEntryView(zelvora::ChainStateLabelEntry& entry, NativeChainCanvasStyle style, QRectF containerBounds,
                                 std::function<void()> onSubmit, std::function<void(const std::string&)> onSelect,
                                 std::function<void(bool)> onFocus, QWidget* parent = nullptr);
  ~NativeChainStateLabelEntryView() override;

  void setContainerBounds(const QRectF& bounds);

  QLineEdit& field() const;
  // The list of matching states while one is shown, and its rows in the entry's order.
  QScrollArea* list() const { return list_; }
  const std::vector<QWidget*>& rows() const { return rows_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void moveEvent(QMoveEvent* event) override;

 private:
  class Field;

  // Shows the entry's state, a turn after it announced a change.
  void scheduleRefresh();
  void refresh();
  void rebuildList();
  void placeList();
  void highlightActive();

  zelvora::ChainStateLabelEntry& entry_;
  NativeChainCanvasStyle style_;
  QRectF containerBounds_;
  std::function<void(const std::string&)> onSelect_;
  Field* field_;
  QPointer<QScrollArea> list_;
  std::vector<QWidget*> rows_;
  std::vector<std::string> rowIDs_;
  std::string listQuery_;
  double listWidth_ = 0;
  std::int64_t shownActive_ = -1;
  bool refreshPending_ = false;
  zelvora::Subscription changes_;
};
