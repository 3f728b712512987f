#pragma once
// The top-left corner of the chain canvas: how many self-loops the chain has with the Show, Dim
// and Hide choice of how they are drawn, how many transitions are visible and of which kind, how
// many states, and under them the 42-point μ₀ button that opens the starting distribution (its
// focus session begun first). Set in 13.12-point Helvetica in the secondary ink, 12 points in
// from the canvas's corner. Follows the chain document on a queued turn after each change.

#include <QWidget>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "Canvas/ChainCanvasSnapshot.hpp"
#include "Kit/ZelvoraCoalescedTurn.hpp"
#include "Observation/Subscription.hpp"

class QAbstractButton;
class QVBoxLayout;
class ZelvoraWorkspaceCanvasButton;
class ZelvoraWorkspaceTextLine;

namespace zelvora {
class ChainWorkspaceDocument;
}

class NativeChainCanvasSummary : public QWidget {
 public:
  struct Counts {
    std::int64_t states = 0;
    std::int64_t selfLoops = 0;
    std::int64_t visibleEdges = 0;
    friend bool operator==(const Counts&, const Counts&) = default;
  };

  // `onOpenStartingDistribution` opens the starting-distribution panel; `onWidthChange` hears the
  // width of the rows and chip (without the 12-point padding) whenever it changes.
  NativeChainCanvasSummary(std::weak_ptr<zelvora::ChainWorkspaceDocument> document, std::function<void()> onOpenStartingDistribution,
                           std::function<void(double)> onWidthChange = {}, QWidget* parent = nullptr);

  static Counts counts(const ::ChainCanvasSnapshot& graph);
  // The three lines' texts, top to bottom.
  QStringList lines() const;
  // The Show, Dim and Hide buttons.
  QList<QAbstractButton*> displayButtons() const;
  ZelvoraWorkspaceCanvasButton* chip() const { return chip_; }
  // The rows and the chip, inside the padding.
  QWidget* content() const { return content_; }

  void refresh();
  // While held, the rows keep what they show; let go, they catch up with the document.
  void setHeld(bool held);
  void openStartingDistribution();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  std::weak_ptr<zelvora::ChainWorkspaceDocument> document_;
  std::function<void()> onOpenStartingDistribution_;
  std::function<void(double)> onWidthChange_;
  zelvora::Subscription changes_;
  ZelvoraCoalescedTurn redraw_{this, [this] { refresh(); }};
  QWidget* content_;
  QWidget* rows_ = nullptr;
  QWidget* loopRow_ = nullptr;
  QVBoxLayout* column_;
  ZelvoraWorkspaceCanvasButton* chip_;
  double reportedWidth_ = -1;
  bool held_ = false;
  bool missed_ = false;
  // What the rows show: they are built again only when it changes, not at every step of a drag or
  // a pan that the document announces.
  struct Shown {
    Counts counts;
    std::string mode;
    std::string selfLoopDisplay;
    friend bool operator==(const Shown&, const Shown&) = default;
  };
  std::optional<Shown> shown_;
};
