#pragma once
// A workspace's library over its window: a dimming backdrop that absorbs clicks and, above it, the
// browser, the save form and the delete confirmation, each shown while the library coordinator
// publishes the state that calls for it. Each layer fades and grows in under its own presence and
// keeps its last content while it fades out. The save and delete layers are keyboard modals
// ("library-save", "library-delete") whose Escape runs the caller's cancel action and which hand
// focus back to the control that opened them; while either is up, the browser beneath is blurred
// and takes no input. The overlay reads the coordinator and never acts on it: the layer views do.

#include <QEvent>
#include <QPainter>
#include <QPointer>
#include <QWidget>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>

#include "ChainPanels/ZelvoraScaleFadeEffect.hpp"
#include "Kit/ZelvoraAnimatedValue.hpp"
#include "Kit/ZelvoraAnimationTicker.hpp"
#include "Kit/ZelvoraCoalescedTurn.hpp"
#include "Kit/ZelvoraReducedMotion.hpp"
#include "Kit/ZelvoraWorkspaceModalPresence.hpp"
#include "Kit/ZelvoraWorkspaceModalPresenceClock.hpp"
#include "Kit/ZelvoraWorkspaceRetainedModal.hpp"
#include "Library/WorkspaceLibraryCoordinator.hpp"
#include "Library/WorkspaceLibraryOverlayLayout.hpp"
#include "Shell/WorkspaceModalFocusRegistry.hpp"
#include "Shell/WorkspaceModalHost.hpp"

// The parts of the overlay that do not depend on the library's types.
class WorkspaceLibraryOverlayBase : public QWidget {
 public:
  static inline const QString saveModalID = "library-save";
  static inline const QString deleteModalID = "library-delete";

  // The presences of the three layers.
  const std::shared_ptr<ZelvoraWorkspaceModalPresence>& browserPresence() const { return browserPresence_; }
  const std::shared_ptr<ZelvoraWorkspaceModalPresence>& savePresence() const { return savePresence_; }
  const std::shared_ptr<ZelvoraWorkspaceModalPresence>& deletePresence() const { return deletePresence_; }
  // The three layers, bottom to top; and the wrapper that blurs and disables the browser.
  QWidget* browserLayer() const { return browserLayer_.modal; }
  QWidget* saveLayer() const { return saveLayer_.modal; }
  QWidget* deleteLayer() const { return deleteLayer_.modal; }
  QWidget* browserHolder() const { return browserHolder_; }
  // The browser's blur and a layer's scale now, part way while they ease.
  double browserBlur() const;
  double layerScale(int layer) const;

 protected:
  WorkspaceLibraryOverlayBase(WorkspaceModalFocusRegistry* focusRegistry, std::shared_ptr<ZelvoraFrameClock> clock, QWidget* parent);
  ~WorkspaceLibraryOverlayBase() override;

  // The browser layer's content: the browser sized to the browser size, scaled with its presence,
  // blurred and made inert while a form is up.
  QWidget* makeBrowserLayer(QWidget* browser);
  // A form layer's content: the form in a modal host under `modalID`.
  QWidget* makeFormLayer(const QString& modalID, std::function<void()> onCancel, QWidget* form);
  void replaceForm(QWidget& layer, const QString& modalID, std::function<void()> onCancel, QWidget* form);
  // The three retained modals, bottom to top, each with the opacity its content is drawn at now.
  struct Layer {
    QWidget* modal = nullptr;
    std::function<double()> contentOpacity;
  };
  void setLayers(Layer browser, Layer save, Layer remove);
  // Applies whether a form is up, then the eased blur and scales and the layers' places.
  void setFormShown(bool shown);
  void applyMotion();
  void place();

  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

  std::shared_ptr<ZelvoraFrameClock> clock_;
  std::shared_ptr<ZelvoraWorkspaceModalPresence> browserPresence_;
  std::shared_ptr<ZelvoraWorkspaceModalPresence> savePresence_;
  std::shared_ptr<ZelvoraWorkspaceModalPresence> deletePresence_;

 private:
  void markMounted(const QString& modalID, bool mounted);
  void followPresence(const std::shared_ptr<ZelvoraWorkspaceModalPresence>& presence);

  Layer browserLayer_;
  Layer saveLayer_;
  Layer deleteLayer_;
  QPointer<QWidget> browserHolder_;
  // The widgets that scale each layer's content: browser, save, delete.
  QPointer<QWidget> scalers_[3];
  QPointer<WorkspaceModalFocusRegistry> registry_;
  bool formShown_ = false;
  ZelvoraAnimatedValue saveBlur_;
  ZelvoraAnimatedValue deleteBlur_;
  ZelvoraAnimationTicker ticker_;
  std::vector<zelvora::Subscription> subscriptions_;
  ZelvoraCoalescedTurn placeTurn_{this, [this] { place(); }};
};

template <class Entry, class Preview, class Copy>
class WorkspaceLibraryOverlay : public WorkspaceLibraryOverlayBase {
 public:
  using Coordinator = zelvora::WorkspaceLibraryCoordinator<Entry, Preview, Copy>;
  using SaveSession = typename Coordinator::SaveSession;
  using DeleteSession = typename Coordinator::DeleteSession;
  using BrowserView = std::function<QWidget*()>;
  using SaveView = std::function<QWidget*(const SaveSession&)>;
  using DeleteView = std::function<QWidget*(const DeleteSession&)>;

  WorkspaceLibraryOverlay(std::shared_ptr<Coordinator> controller, WorkspaceModalFocusRegistry* focusRegistry,
                          std::function<void()> onCancelSave, std::function<void()> onCancelDelete, BrowserView browser,
                          SaveView save, DeleteView remove, QWidget* parent = nullptr,
                          std::shared_ptr<ZelvoraFrameClock> clock = ZelvoraFrameClock::standard())
      : WorkspaceLibraryOverlayBase(focusRegistry, std::move(clock), parent),
        controller_(std::move(controller)),
        onCancelSave_(std::move(onCancelSave)),
        onCancelDelete_(std::move(onCancelDelete)),
        browser_(std::move(browser)),
        save_(std::move(save)),
        delete_(std::move(remove)) {
    browserModal_ = new ZelvoraWorkspaceRetainedModal<bool>(
        browserPresence_, true, [this](bool) { return makeBrowserLayer(browser_()); }, [](QWidget&, bool) {}, this, clock_);
    saveModal_ = new ZelvoraWorkspaceRetainedModal<SaveSession>(
        savePresence_, true, [this](const SaveSession& session) { return makeFormLayer(saveModalID, onCancelSave_, save_(session)); },
        [this](QWidget& layer, const SaveSession& session) { replaceForm(layer, saveModalID, onCancelSave_, save_(session)); },
        this, clock_);
    deleteModal_ = new ZelvoraWorkspaceRetainedModal<DeleteSession>(
        deletePresence_, true,
        [this](const DeleteSession& session) { return makeFormLayer(deleteModalID, onCancelDelete_, delete_(session)); },
        [this](QWidget& layer, const DeleteSession& session) {
          replaceForm(layer, deleteModalID, onCancelDelete_, delete_(session));
        },
        this, clock_);
    setLayers({browserModal_, [this] { return browserModal_->contentOpacity(); }},
              {saveModal_, [this] { return saveModal_->contentOpacity(); }},
              {deleteModal_, [this] { return deleteModal_->contentOpacity(); }});
    willChange_ = controller_->objectWillChange().add([this] { follow_.schedule(); });
    follow();
  }

  ~WorkspaceLibraryOverlay() override { willChange_ = {}; }

  // Follows the coordinator now, as the queued turn would.
  void followNow() { follow_.runNow(); }

 private:
  void follow() {
    const Coordinator& c = *controller_;
    const bool visible = *c.isLibraryVisible();
    browserModal_->setModal(visible ? std::optional<bool>(true) : std::nullopt,
                            visible ? std::optional<QString>("browser") : std::nullopt);
    const std::optional<SaveSession>& save = *c.saveSession();
    saveModal_->setModal(save, save ? std::optional<QString>(QString::fromStdString(save->id)) : std::nullopt);
    const std::optional<DeleteSession>& remove = *c.deleteSession();
    deleteModal_->setModal(remove, remove ? std::optional<QString>(QString::fromStdString(remove->id())) : std::nullopt);
    setFormShown(save.has_value() || remove.has_value());
  }

  std::shared_ptr<Coordinator> controller_;
  std::function<void()> onCancelSave_;
  std::function<void()> onCancelDelete_;
  BrowserView browser_;
  SaveView save_;
  DeleteView delete_;
  ZelvoraWorkspaceRetainedModal<bool>* browserModal_ = nullptr;
  ZelvoraWorkspaceRetainedModal<SaveSession>* saveModal_ = nullptr;
  ZelvoraWorkspaceRetainedModal<DeleteSession>* deleteModal_ = nullptr;
  zelvora::Subscription willChange_;
  ZelvoraCoalescedTurn follow_{this, [this] { follow(); }};
};
