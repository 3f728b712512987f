#pragma once
// The contents of a workspace's library overlay: the browser, the save form and the delete
// confirmation over the workspace's library controller, each filling one of the application's
// library adapters with the workspace's wording and turning its callbacks into controller
// actions. `Twin` names the controller, the wording and the few operations whose names differ
// between the workspaces. The views redraw on a queued turn after the controller announces a
// change. The save and delete views prefer the controller's live session and fall back to the one
// the overlay's fading layer hands them, so a closing form keeps its contents until it has faded.

#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>
#include <QWidget>

#include <memory>
#include <optional>
#include <string>

#include <qcoro/qcorotask.h>

#include "ChainDrawing/NativeChainCanvasStyle.hpp"
#include "ChainWorkspace/NativeChainToolMinigraph.hpp"
#include "ChainWorkspace/NativeChainToolMinigraphView.hpp"
#include "Kit/ZelvoraCoalescedTurn.hpp"
#include "Kit/ZelvoraPalette.hpp"
#include "Library/WorkspaceLibraryBrowser.hpp"
#include "Library/WorkspaceLibraryCard.hpp"
#include "Library/WorkspaceLibraryDelete.hpp"
#include "Library/WorkspaceLibrarySave.hpp"
#include "Observation/Subscription.hpp"
#include "Shell/WorkspaceModalFocusRegistry.hpp"

namespace WorkspaceLibraryViewParts {

inline QString qt(const std::string& text) { return QString::fromStdString(text); }

// The minigraph of a saved drawing, framing the whole of it, with nothing selected or hovered.
inline QWidget* minigraph(const ChainCanvasSnapshot& snapshot, const NativeChainCanvasStyle& style) {
  NativeChainToolMinigraph drawing;
  drawing.graph = snapshot;
  drawing.graphBounds = snapshot.bounds;
  drawing.style = style;
  return drawing.makeView();
}

// A card's preview: the minigraph 6 points inside, deaf to the pointer; or, for an entry whose
// preview could not be prepared, `invalidText` and the entry's name in the muted ink.
QWidget* cardPreview(const ChainCanvasSnapshot* snapshot, const NativeChainCanvasStyle& style, const QString& invalidText,
                     const QString& name);

// The message of a delete confirmation: its error alone, else the sentence naming the entry, after
// the changed-entry notice when the entry changed in another window.
QString deleteMessage(const std::string& error, bool changed, const std::string& name);

// A widget holding at most one view, which it replaces.
class Slot : public QWidget {
 public:
  explicit Slot(QWidget* parent = nullptr);
  QWidget* view() const { return view_; }
  void setView(QWidget* view);

 private:
  QPointer<QWidget> view_;
};

}  // namespace WorkspaceLibraryViewParts

template <class Twin>
class WorkspaceLibraryBrowserView : public QWidget {
 public:
  using Controller = typename Twin::Controller;
  using Entry = typename Twin::Entry;

  WorkspaceLibraryBrowserView(std::shared_ptr<Controller> controller, NativeChainCanvasStyle style, bool showsSearchAndSort,
                              QWidget* parent = nullptr)
      : QWidget(parent), controller_(std::move(controller)), style_(std::move(style)), showsSearchAndSort_(showsSearchAndSort) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    browser_ = new WorkspaceLibraryBrowser(fields());
    layout->addWidget(browser_);
    willChange_ = controller_->objectWillChange().add([this] { redraw_.schedule(); });
  }
  ~WorkspaceLibraryBrowserView() override { willChange_ = {}; }

  WorkspaceLibraryBrowser* browser() const { return browser_; }
  void refreshNow() { redraw_.runNow(); }

 private:
  ZelvoraLibraryBrowser::Fields fields() {
    using namespace WorkspaceLibraryViewParts;
    Controller& c = *controller_;
    const bool samples = *c.selectedSource() == "samples";
    ZelvoraLibraryBrowser::Fields f;
    f.title = Twin::browserTitle;
    f.sources = {{"samples", "Samples"}, {"local", "Local"}};
    f.selectedSource = qt(*c.selectedSource());
    f.showsContent = true;
    f.showsSearchAndSort = showsSearchAndSort_;
    f.isRefreshing = *c.isRefreshing();
    f.isBusy = *c.isBusy();
    f.entryCount = std::int64_t(c.entries()->size());
    f.emptyMessage = samples ? Twin::emptySamplesMessage : Twin::emptyLocalMessage;
    f.noMatchesMessage = Twin::noMatchesMessage;
    f.searchLabel = Twin::searchLabel;
    f.sortLabel = Twin::sortLabel;
    f.searchQuery = {[this] { return qt(*controller_->searchQuery()); },
                     [this](const QString& text) { controller_->searchQuery() = text.toStdString(); }};
    f.sortDirection = {[this] { return qt(*controller_->sortDirection()); },
                       [this](const QString& key) { controller_->sortDirection() = key.toStdString(); }};
    f.message = qt(*c.message());
    f.messageIsError = *c.messageIsError();
    f.onSelectSource = [controller = controller_](const QString& key) {
      QCoro::Task<void> selecting = controller->selectSource(key.toStdString());
    };
    f.onClose = [controller = controller_] { controller->closeLibrary(); };
    ZelvoraLibraryBrowser::setEntries<Entry>(f, c.visibleEntries(), [this, samples](const Entry& entry) -> QWidget* {
      return card(entry, samples);
    });
    return f;
  }

  QWidget* card(const Entry& entry, bool samples) {
    using namespace WorkspaceLibraryViewParts;
    const auto& previews = *controller_->previews();
    const auto found = previews.find(entry.id);
    const ChainCanvasSnapshot* snapshot = found == previews.end() ? nullptr : &found->second;
    const QString name = qt(entry.name);
    QWidget* preview = cardPreview(snapshot, style_, Twin::invalidPreviewText, name);
    return new WorkspaceLibraryCard({qt(entry.id), name, samples ? Twin::openTitle : Twin::editTitle,
                                     (samples ? "Open " : "Edit ") + name, samples, [preview] { return preview; },
                                     [this, entry] { edit(entry); }, [this, entry] { remove(entry); }});
  }

  // Begins the focus session that hands focus back to this card once a save form it brings up
  // closes, then opens the entry; an open that brings up no save form leaves no session behind.
  void edit(const Entry& entry) {
    QPointer<WorkspaceModalFocusRegistry> registry = WorkspaceModalFocusRegistry::environmentValue(this);
    if (registry != nullptr) registry->beginSession("library-save", "library-edit-" + WorkspaceLibraryViewParts::qt(entry.id));
    opened(controller_, entry, registry);
  }
  static QCoro::Task<void> opened(std::shared_ptr<Controller> controller, Entry entry,
                                  QPointer<WorkspaceModalFocusRegistry> registry) {
    QCoro::Task<void> opening = Twin::open(*controller, std::move(entry));
    co_await std::move(opening);
    if (controller->saveSession()->has_value() || registry == nullptr) co_return;
    registry->mounted.erase("library-save");
    registry->sessions.erase("library-save");
  }

  void remove(const Entry& entry) {
    if (auto* registry = WorkspaceModalFocusRegistry::environmentValue(this))
      registry->beginSession("library-delete", "library-delete-" + WorkspaceLibraryViewParts::qt(entry.id));
    Twin::beginDelete(*controller_, entry);
  }

  std::shared_ptr<Controller> controller_;
  NativeChainCanvasStyle style_;
  bool showsSearchAndSort_;
  WorkspaceLibraryBrowser* browser_ = nullptr;
  zelvora::Subscription willChange_;
  ZelvoraCoalescedTurn redraw_{this, [this] { browser_->setFields(fields()); }};
};

template <class Twin>
class WorkspaceLibrarySaveView : public WorkspaceLibraryViewParts::Slot {
 public:
  using Controller = typename Twin::Controller;
  using SaveSession = typename Controller::SaveSession;

  WorkspaceLibrarySaveView(std::shared_ptr<Controller> controller, NativeChainCanvasStyle style,
                           std::optional<SaveSession> retainedSession, QWidget* parent = nullptr)
      : Slot(parent), controller_(std::move(controller)), style_(std::move(style)), retained_(std::move(retainedSession)) {
    willChange_ = controller_->objectWillChange().add([this] { redraw_.schedule(); });
    redraw_.runNow();
  }
  ~WorkspaceLibrarySaveView() override { willChange_ = {}; }

  WorkspaceLibrarySave* form() const { return static_cast<WorkspaceLibrarySave*>(view()); }
  void refreshNow() { redraw_.runNow(); }

 private:
  void refresh() {
    using namespace WorkspaceLibraryViewParts;
    const Controller& c = *controller_;
    const std::optional<SaveSession>& live = *c.saveSession();
    const std::optional<SaveSession>& session = live ? live : retained_;
    if (!session) {
      setView(nullptr);
      return;
    }
    const std::shared_ptr<Controller> controller = controller_;
    ZelvoraLibrarySave::Fields f{qt(session->title),
                                 qt(session->copy.basedOnName),
                                 Twin::nameAccessibility,
                                 {[controller] { return qt(*controller->saveName()); },
                                  [controller](const QString& name) { controller->updateSaveName(name.toStdString()); }},
                                 qt(*c.saveMessage()),
                                 *c.saveMessageIsError(),
                                 *c.isBusy(),
                                 session->allowsDiscard,
                                 [controller] { controller->cancelSave(); },
                                 [controller] { QCoro::Task<void> discarding = controller->discardSave(); },
                                 [controller] { QCoro::Task<void> saving = Twin::confirmSave(*controller); },
                                 [preview = session->preview, style = style_] { return minigraph(preview, style); }};
    if (form() != nullptr) form()->setFields(std::move(f));
    else setView(new WorkspaceLibrarySave(std::move(f)));
  }

  std::shared_ptr<Controller> controller_;
  NativeChainCanvasStyle style_;
  std::optional<SaveSession> retained_;
  zelvora::Subscription willChange_;
  ZelvoraCoalescedTurn redraw_{this, [this] { refresh(); }};
};

template <class Twin>
class WorkspaceLibraryDeleteView : public WorkspaceLibraryViewParts::Slot {
 public:
  using Controller = typename Twin::Controller;
  using DeleteSession = typename Controller::DeleteSession;

  WorkspaceLibraryDeleteView(std::shared_ptr<Controller> controller, std::optional<DeleteSession> retainedSession,
                             QWidget* parent = nullptr)
      : Slot(parent), controller_(std::move(controller)), retained_(std::move(retainedSession)) {
    willChange_ = controller_->objectWillChange().add([this] { redraw_.schedule(); });
    redraw_.runNow();
  }
  ~WorkspaceLibraryDeleteView() override { willChange_ = {}; }

  WorkspaceLibraryDelete* form() const { return static_cast<WorkspaceLibraryDelete*>(view()); }
  void refreshNow() { redraw_.runNow(); }

 private:
  void refresh() {
    using namespace WorkspaceLibraryViewParts;
    const Controller& c = *controller_;
    const std::optional<DeleteSession>& live = *c.deleteSession();
    const std::optional<DeleteSession>& session = live ? live : retained_;
    if (!session) {
      setView(nullptr);
      return;
    }
    const std::shared_ptr<Controller> controller = controller_;
    ZelvoraLibraryDelete::Fields f{Twin::deleteTitle,
                                   deleteMessage(session->error, session->changed, session->entry.name),
                                   *c.isBusy(),
                                   session->canConfirm,
                                   [controller] { QCoro::Task<void> deleting = controller->confirmDelete(); },
                                   [controller] { controller->cancelDelete(); }};
    if (form() != nullptr) form()->setFields(std::move(f));
    else setView(new WorkspaceLibraryDelete(std::move(f)));
  }

  std::shared_ptr<Controller> controller_;
  std::optional<DeleteSession> retained_;
  zelvora::Subscription willChange_;
  ZelvoraCoalescedTurn redraw_{this, [this] { refresh(); }};
};
