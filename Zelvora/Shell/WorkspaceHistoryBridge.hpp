#pragma once
// Answers Undo and Redo of a workspace window with the canvas history: a zero-size widget the
// screen keeps in its background attaches a coordinator to its window, and to the next one when
// it or a view above it is placed in another window. The coordinator takes the Undo and Redo
// shortcuts of the window (a focused text field keeps its own; the source editor lets them
// through while it has no step of its own) and answers the Edit menu's validation. `history` is asked at every validation, undo and redo, so it always reflects the
// current document. One coordinator per window: the bridge attached last owns it, and when it
// leaves, the one attached before it that still wants the window has it again (the chain screen's
// after the graphs screen's goes). Main thread only.

#include <QPointer>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <optional>

#include "Canvas/CanvasHistory.hpp"

class QAction;

class WorkspaceHistoryBridge : public QWidget {
 public:
  using History = std::function<std::optional<CanvasHistory>()>;

  // The responder a window's Undo and Redo reach.
  class Coordinator : public QObject {
   public:
    enum class Command { undo, redo };

    explicit Coordinator(QObject* parent = nullptr);
    ~Coordinator() override;
    History history;

    // Attaches to `window`, taking over from another coordinator there; none detaches.
    void install(QWidget* window);
    // Detaches for good, handing the window back to the coordinator it took over from.
    void uninstall();
    void undo();
    void redo();
    // Whether the command is available now; false for a window without a history.
    bool validate(Command command) const;
    QWidget* root() const { return root_; }

   private:
    void attach(QWidget* window);
    void detach();

    QPointer<QWidget> root_;
    // The window this coordinator was installed on, kept while another owns it.
    QPointer<QWidget> wanted_;
    std::uint64_t attachedAt_ = 0;
    QAction* undoAction_;
    QAction* redoAction_;
  };

  explicit WorkspaceHistoryBridge(History history, QWidget* parent = nullptr);
  ~WorkspaceHistoryBridge() override;

  // An update: the screen's current closure.
  void update(History history);
  Coordinator& coordinator() { return *coordinator_; }

  // The coordinator attached to `window`, or null.
  static Coordinator* coordinator(const QWidget* window);

 private:
  Coordinator* coordinator_;
};
