#pragma once
// The library sheets over a workspace's library controller: the browser, the save form and the
// delete confirmation, each filling one of the library views with the workspace's wording and
// turning its callbacks into controller actions. `Twin` names the controller, the wording and the
// few operations whose names differ between the workspaces; `Host` makes the views in its own
// presentation, draws the previews and keeps the modal focus bookkeeping where there is any. The
// views redraw on a queued turn after the controller announces a change. The save and delete
// views prefer the controller's live session and fall back to a retained one (the session a
// fading layer keeps), so a closing form keeps its contents until it has faded.

#include <QLabel>
#include <QVBoxLayout>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <qcoro/qcorotask.h>

#include "Canvas/ChainCanvasSnapshot.hpp"
#include "ChainDrawing/NativeChainCanvasStyle.hpp"
#include "Kit/ZelvoraCoalescedTurn.hpp"
#include "Library/ZelvoraLibraryBrowser.hpp"
#include "Library/ZelvoraLibraryCard.hpp"
#include "Library/ZelvoraLibraryDelete.hpp"
#include "Library/ZelvoraLibrarySave.hpp"
#include "Observation/Subscription.hpp"

namespace ZelvoraLibrarySheetParts {

inline QString qt(const std::string& text) { return QString::fromStdString(text); }

// A card's preview: the drawing 6 points inside, deaf to the pointer; or, for an entry whose
// preview could not be prepared (no drawing), `invalidText` and the entry's name in the muted ink.
QWidget* cardPreview(QWidget* drawing, const QString& invalidText, const QString& name);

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
  QWidget* view_ = nullptr;
};

}  // namespace ZelvoraLibrarySheetParts

template <class Twin, class Host>
class ZelvoraLibrarySheetBrowser : public QWidget {
 public:
  using Controller = typename Twin::Controller;
  using Entry = typename Twin::Entry;

  ZelvoraLibrarySheetBrowser(std::shared_ptr<Controller> controller, NativeChainCanvasStyle style, bool showsSearchAndSort,
                             ZelvoraLibraryGridColumns columns = {}, QWidget* parent = nullptr)
      : QWidget(parent),
        controller_(std::move(controller)),
        style_(std::move(style)),
        showsSearchAndSort_(showsSearchAndSort),
        columns_(columns) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    browser_ = Host::makeBrowser(fields());
    layout->addWidget(browser_);
    willChange_ = controller_->objectWillChange().add([this] { redraw_.schedule(); });
  }
  ~ZelvoraLibrarySheetBrowser() override { willChange_ = {}; }

  ZelvoraLibraryBrowser* browser() const { return browser_; }
  void refreshNow() { redraw_.runNow(); }

 private:
  ZelvoraLibraryBrowser::Fields fields() {
    using namespace ZelvoraLibrarySheetParts;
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
    f.columns = columns_;
    CardInputs inputs{samples, c.visibleEntries(), {}};
    ZelvoraLibraryBrowser::setEntries<Entry>(f, inputs.entries, [this, samples](const Entry& entry) -> QWidget* {
      return card(entry, samples);
    });
    for (const Entry& entry : inputs.entries) {
      const auto found = c.previews()->find(entry.id);
      inputs.previews.push_back(found == c.previews()->end() ? std::nullopt : std::optional(found->second));
    }
    f.cardsUnchanged = inputs == shownCards_;
    shownCards_ = std::move(inputs);
    return f;
  }

  // What the cards show: the same inputs make the same cards.
  struct CardInputs {
    bool samples = false;
    std::vector<Entry> entries;
    std::vector<std::optional<ChainCanvasSnapshot>> previews;
    friend bool operator==(const CardInputs&, const CardInputs&) = default;
  };

  QWidget* card(const Entry& entry, bool samples) {
    using namespace ZelvoraLibrarySheetParts;
    const auto& previews = *controller_->previews();
    const auto found = previews.find(entry.id);
    const ChainCanvasSnapshot* snapshot = found == previews.end() ? nullptr : &found->second;
    const QString name = qt(entry.name);
    QWidget* preview =
        cardPreview(snapshot == nullptr ? nullptr : Host::minigraph(*snapshot, style_, Twin::previewLog), Twin::invalidPreviewText, name);
    return Host::makeCard({qt(entry.id), name, samples ? Twin::openTitle : Twin::editTitle, (samples ? "Open " : "Edit ") + name,
                           samples, [preview] { return preview; }, [this, entry] { edit(entry); }, [this, entry] { remove(entry); }});
  }

  // The host may begin a focus session that hands focus back to this card once a save form the
  // open brings up closes; an open that brings up no save form leaves no session behind.
  void edit(const Entry& entry) {
    std::function<void()> dropUnused = Host::beginSession(this, "library-save", "library-edit-" + ZelvoraLibrarySheetParts::qt(entry.id));
    opened(controller_, entry, std::move(dropUnused));
  }
  static QCoro::Task<void> opened(std::shared_ptr<Controller> controller, Entry entry, std::function<void()> dropUnused) {
    QCoro::Task<void> opening = Twin::open(*controller, std::move(entry));
    co_await std::move(opening);
    if (!controller->saveSession()->has_value() && dropUnused) dropUnused();
  }

  void remove(const Entry& entry) {
    Host::beginSession(this, "library-delete", "library-delete-" + ZelvoraLibrarySheetParts::qt(entry.id));
    Twin::beginDelete(*controller_, entry);
  }

  std::shared_ptr<Controller> controller_;
  NativeChainCanvasStyle style_;
  bool showsSearchAndSort_;
  ZelvoraLibraryGridColumns columns_;
  CardInputs shownCards_;
  ZelvoraLibraryBrowser* browser_ = nullptr;
  zelvora::Subscription willChange_;
  ZelvoraCoalescedTurn redraw_{this, [this] { browser_->setFields(fields()); }};
};

template <class Twin, class Host>
class ZelvoraLibrarySheetSave : public ZelvoraLibrarySheetParts::Slot {
 public:
  using Controller = typename Twin::Controller;
  using SaveSession = typename Controller::SaveSession;

  ZelvoraLibrarySheetSave(std::shared_ptr<Controller> controller, NativeChainCanvasStyle style,
                          std::optional<SaveSession> retainedSession = std::nullopt, QWidget* parent = nullptr)
      : Slot(parent), controller_(std::move(controller)), style_(std::move(style)), retained_(std::move(retainedSession)) {
    willChange_ = controller_->objectWillChange().add([this] { redraw_.schedule(); });
    redraw_.runNow();
  }
  ~ZelvoraLibrarySheetSave() override { willChange_ = {}; }

  ZelvoraLibrarySave* form() const { return static_cast<ZelvoraLibrarySave*>(view()); }
  void refreshNow() { redraw_.runNow(); }

 private:
  void refresh() {
    using namespace ZelvoraLibrarySheetParts;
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
                                 [preview = session->preview, style = style_] { return Host::minigraph(preview, style, Twin::previewLog); }};
    if (form() != nullptr) form()->setFields(std::move(f));
    else setView(Host::makeSave(std::move(f)));
  }

  std::shared_ptr<Controller> controller_;
  NativeChainCanvasStyle style_;
  std::optional<SaveSession> retained_;
  zelvora::Subscription willChange_;
  ZelvoraCoalescedTurn redraw_{this, [this] { refresh(); }};
};

template <class Twin, class Host>
class ZelvoraLibrarySheetDelete : public ZelvoraLibrarySheetParts::Slot {
 public:
  using Controller = typename Twin::Controller;
  using DeleteSession = typename Controller::DeleteSession;

  explicit ZelvoraLibrarySheetDelete(std::shared_ptr<Controller> controller, std::optional<DeleteSession> retainedSession = std::nullopt,
                                     QWidget* parent = nullptr)
      : Slot(parent), controller_(std::move(controller)), retained_(std::move(retainedSession)) {
    willChange_ = controller_->objectWillChange().add([this] { redraw_.schedule(); });
    redraw_.runNow();
  }
  ~ZelvoraLibrarySheetDelete() override { willChange_ = {}; }

  ZelvoraLibraryDelete* form() const { return static_cast<ZelvoraLibraryDelete*>(view()); }
  void refreshNow() { redraw_.runNow(); }

 private:
  void refresh() {
    using namespace ZelvoraLibrarySheetParts;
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
    else setView(Host::makeDelete(std::move(f)));
  }

  std::shared_ptr<Controller> controller_;
  std::optional<DeleteSession> retained_;
  zelvora::Subscription willChange_;
  ZelvoraCoalescedTurn redraw_{this, [this] { refresh(); }};
};
