#pragma once
// A builder screen over a set of preset families: the builder shell with a picture and title per
// family, the detail page of the chosen family with its form, error line, "Generate" and summary,
// and the preview panel's drawing of what the form would generate. Selecting a family starts its
// page without a message, preview or recorded draws; going back keeps the draws and the graph;
// Generate builds through the session, hands the graph to the host and closes, or shows the error
// and stays. A family's form is the subclass's; so are its build and its random family's edges.
//
// Kind has allCases(), title(), summary() and a `random` case; Result has a `snapshot`.

#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "Builders/WorkspaceBuilderDetailPage.hpp"
#include "Builders/WorkspaceBuilderLiveToggle.hpp"
#include "Builders/WorkspaceBuilderPageState.hpp"
#include "Builders/WorkspaceBuilderPicture.hpp"
#include "Builders/WorkspaceBuilderShell.hpp"
#include "Kit/ZelvoraPalette.hpp"
#include "Kit/ZelvoraReducedMotion.hpp"
#include "Tools/SystemRandomUnit.hpp"

template <class Kind, class Result>
class WorkspaceBuilderScreen : public QWidget {
 public:
  using Shell = WorkspaceBuilderShell<Kind>;
  using Navigation = typename Shell::Navigation;
  using State = WorkspaceBuilderPageState<Result>;
  // (family key, parameters, random source) -> the built graph; throws on invalid parameters.
  using Prepare = typename State::Session::BuildFunction;
  // Takes the built graph; throws when it cannot.
  using Generate = std::function<void(const Result&)>;
  // The host's catalogue pictures as they stand (the values of its catalogue cache).
  using CatalogGraphs = std::unordered_map<Kind, Result>;

  struct Host {
    std::function<CatalogGraphs()> catalogGraphs;
    Prepare onPrepare;
    Generate onGenerate;
    std::function<void()> onClose;
    std::function<void(bool)> onTransitionChanged;
  };

  ~WorkspaceBuilderScreen() override {
    // The shell tells the navigation it goes while both still stand.
    delete shell_;
  }

  // The shell's actions.
  void select(Kind kind) {
    if (transitioning()) return;
    focusedDimension_.reset();
    state().resetForSelection();
    formChanged();
    route_->showDetail(kind, ZelvoraReducedMotion::enabled(), transitionChanged(), detailLanded());
  }
  void back() {
    if (transitioning() || !*route_->selected) return;
    focusedDimension_.reset();
    state().resetForBack();
    formChanged();
    route_->showCatalog(ZelvoraReducedMotion::enabled(), transitionChanged(), detailLanded());
  }
  void close() {
    if (!transitioning() && host_.onClose) host_.onClose();
  }
  void escape() {
    if (transitioning()) return;
    if (*route_->selected) {
      back();
    } else {
      close();
    }
  }
  // Also every field's submit.
  void generate(Kind kind) {
    if (transitioning()) return;
    const bool done = state().generate([this, kind] { return build(kind); },
                                       [this](const Result& graph) {
                                         if (host_.onGenerate) host_.onGenerate(graph);
                                       });
    updatePage();
    if (done && host_.onClose) host_.onClose();
  }

  const Navigation& route() const { return *route_; }
  Shell& shell() const { return *shell_; }
  const std::optional<QString>& focusedDimension() const { return focusedDimension_; }
  const CatalogGraphs& catalogGraphs() const { return catalogGraphs_; }

  // The open page's controls (null while no page is open or its form has no such control).
  WorkspaceBuilderNumericSlider* slider(std::string_view key) const { return page() ? page()->slider(key) : nullptr; }
  WorkspaceBuilderDimensionInput* dimensionInput(std::string_view key) const {
    return page() ? page()->dimensionInput(key) : nullptr;
  }
  WorkspaceBuilderMathInput* mathInput(std::string_view key) const { return page() ? page()->mathInput(key) : nullptr; }
  QLabel* messageLine() const { return page() ? page()->messageLine() : nullptr; }
  QLabel* summaryLine() const { return page() ? page()->summaryLine() : nullptr; }
  QWidget* generateButton() const { return page() ? page()->generateButton() : nullptr; }

 protected:
  WorkspaceBuilderScreen(Host host, std::shared_ptr<ZelvoraFrameClock> clock,
                         WorkspaceBuilderRandomPreviewCycle::Random random, QWidget* parent)
      : QWidget(parent),
        host_(std::move(host)),
        clock_(std::move(clock)),
        random_(random ? std::move(random) : WorkspaceBuilderRandomPreviewCycle::Random(&zelvora::systemRandomUnit)),
        route_(std::make_shared<Navigation>(clock_)) {}

  // Makes the shell over every family: the last step of the subclass's constructor, since the
  // shell asks for its pictures at once.
  void install() {
    typename Shell::Content content;
    for (const auto kind : Kind::allCases()) content.kinds.push_back(kind);
    content.title = [](const Kind& kind) { return text(kind.title()); };
    content.catalogPreview = [this](QWidget& holder, const Kind& kind, bool idle) { catalogPreview(holder, kind, idle); };
    content.detail = [this](const Kind& kind) { return detail(kind); };
    content.preview = [this](QWidget& holder) { previewContent(holder); };
    typename Shell::Actions actions;
    actions.onSelect = [this](const Kind& kind) { select(kind); };
    actions.onBack = [this] { back(); };
    actions.onClose = [this] { close(); };
    actions.onEscape = [this] { escape(); };
    actions.onTransitionChanged = transitionChanged();
    actions.onDetailLanded = detailLanded();
    ZelvoraBinding<bool> showPreview{[this] { return state().showPreview; },
                                     [this](const bool& on) {
                                       if (state().showPreview == on) return;
                                       state().showPreview = on;
                                       formChanged();
                                     }};
    shell_ = new Shell(std::move(content), route_, std::move(showPreview), std::move(actions), clock_, this);
  }

  virtual State& state() = 0;
  // The family's graph from the form, through the state's session. Throws what the host throws.
  virtual Result build(Kind kind) = 0;
  // The family's rows, added to the page's form.
  virtual void fields(Kind kind, WorkspaceBuilderDetailPage& page) = 0;
  // The focus identifier of the field focused when the family's page lands; none for no field.
  virtual std::optional<QString> firstField(Kind kind) const = 0;
  // The edges of a random family's picture that come and go together, with their thresholds.
  virtual std::vector<WorkspaceBuilderPreviewCandidate> candidates(const Result& graph) const = 0;

  // A text, toggle or switch changed: the preview follows, the page and the shell redraw.
  void formChanged() {
    state().refreshPreview(route_->selected->has_value(), [this] { return build(**route_->selected); });
    updatePage();
    shell_->refresh();
  }
  void updatePage() {
    if (page_) page_->update(state().message);
  }

  // A checkbox over a switch of the form; a change is a change of the form.
  template <class Form>
  WorkspaceBuilderLiveToggle* toggle(WorkspaceBuilderDetailPage& page, Form& form, bool Form::* flag, QWidget* label) {
    auto* made = new WorkspaceBuilderLiveToggle({[&form, flag] { return form.*flag; },
                                                 [this, &form, flag](const bool& on) {
                                                   if (form.*flag == on) return;
                                                   form.*flag = on;
                                                   formChanged();
                                                 }},
                                                label);
    page.addUpdater([made] { made->update(); });
    return made;
  }

  const Host& host() const { return host_; }
  const std::shared_ptr<ZelvoraFrameClock>& clock() const { return clock_; }
  // The page on screen, or null.
  WorkspaceBuilderDetailPage* page() const { return page_ && page_->isOpen() ? page_.get() : nullptr; }
  // The binding every dimension field shares.
  ZelvoraBinding<std::optional<QString>> focusBinding() {
    return {[this] { return focusedDimension_; },
            [this](const std::optional<QString>& focus) { focusedDimension_ = focus; }};
  }

  static QString text(std::string_view view) { return QString::fromUtf8(view.data(), qsizetype(view.size())); }

  void showEvent(QShowEvent* event) override {
    QWidget::showEvent(event);
    catalogGraphs_ = host_.catalogGraphs ? host_.catalogGraphs() : CatalogGraphs{};
    shell_->refresh();
  }
  void resizeEvent(QResizeEvent* event) override {
    QWidget::resizeEvent(event);
    shell_->setGeometry(rect());
  }

 private:
  bool transitioning() const { return route_->transition->has_value(); }

  typename Navigation::TransitionChanged transitionChanged() const {
    return [onTransitionChanged = host_.onTransitionChanged](bool running) {
      if (onTransitionChanged) onTransitionChanged(running);
    };
  }
  typename Navigation::DetailLanded detailLanded() {
    return [this](const Kind& kind) { focusFirstField(kind); };
  }

  void focusFirstField(Kind kind) {
    const std::optional<QString> field = firstField(kind);
    if (!field) return;
    // After the landing update, so that the page's fields stand.
    QTimer::singleShot(0, this, [this, kind, field] {
      if (*route_->selected != kind || transitioning()) return;
      focusedDimension_ = field;
      updatePage();
    });
  }

  QWidget* detail(Kind kind) {
    page_ = std::make_unique<WorkspaceBuilderDetailPage>(this);
    fields(kind, *page_);
    page_->finish(text(kind.summary()), [this, kind] { generate(kind); }, clock_);
    updatePage();
    return page_->root();
  }

  void catalogPreview(QWidget& holder, Kind kind, bool idle) {
    const auto found = catalogGraphs_.find(kind);
    if (found == catalogGraphs_.end()) {
      WorkspaceBuilderPicture::clear(holder);
      return;
    }
    const Result& graph = found->second;
    const bool dark = zelvoraIsDarkAppearance(this);
    if (kind != Kind::random) {
      WorkspaceBuilderPicture::showStill(holder, graph.snapshot, dark);
      return;
    }
    WorkspaceBuilderRandomPreview::Fields fields;
    fields.snapshot = graph.snapshot;
    fields.candidates = candidates(graph);
    fields.active = idle;
    fields.reducedMotion = ZelvoraReducedMotion::enabled();
    fields.dark = dark;
    WorkspaceBuilderPicture::showRandom(holder, std::move(fields), clock_, random_);
  }

  void previewContent(QWidget& holder) {
    const auto& graph = state().previewGraph;
    if (!graph) {
      WorkspaceBuilderPicture::clear(holder);
      return;
    }
    WorkspaceBuilderPicture::showStill(holder, graph->snapshot, zelvoraIsDarkAppearance(this));
  }

  Host host_;
  std::shared_ptr<ZelvoraFrameClock> clock_;
  WorkspaceBuilderRandomPreviewCycle::Random random_;
  std::shared_ptr<Navigation> route_;
  CatalogGraphs catalogGraphs_;
  std::optional<QString> focusedDimension_;
  std::unique_ptr<WorkspaceBuilderDetailPage> page_;
  Shell* shell_ = nullptr;
};
