#include "ChainWorkspace/NativeChainSidebar.hpp"

#include "ChainWorkspace/NativeChainProbabilityChecker.hpp"
#include "ChainWorkspace/NativeChainSourceSection.hpp"
#include "Controls/WorkspaceBackButton.hpp"
#include "Controls/WorkspaceOptionRow.hpp"
#include "Controls/WorkspacePlainButtonStyle.hpp"
#include "Environment/WorkspaceEnvironment.hpp"
#include "Kit/ZelvoraPalette.hpp"
#include "Kit/ZelvoraWorkspaceTextLine.hpp"
#include "Shell/WorkspaceHeading.hpp"
#include "Shell/WorkspaceModalFocusRegistry.hpp"
#include "Shell/WorkspaceSwitchLiveInk.hpp"
#include "Shell/WorkspaceSwitchPresentation.hpp"

#include <QBoxLayout>
#include <QEvent>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>

#include <cmath>

using zelvora::ChainWorkspaceDocument;

namespace {

// A 1-point line in the border colour.
QWidget* rule(Qt::Orientation orientation) {
  auto* line = new QWidget;
  if (orientation == Qt::Horizontal) {
    line->setFixedHeight(1);
  } else {
    line->setFixedWidth(1);
  }
  line->setAutoFillBackground(true);
  QPalette colours = line->palette();
  colours.setColor(QPalette::Window, ZelvoraPalette::border().resolve(line));
  line->setPalette(colours);
  return line;
}

const ZelvoraWorkspaceOptionRow::Options typeOptions{{"directed", "Directed"}, {"undirected", "Undirected"}};
const ZelvoraWorkspaceOptionRow::Options coordinateOptions{{"cartesian", "Cartesian"}, {"polar", "Polar"}};
const ZelvoraWorkspaceOptionRow::Options probabilityOptions{{"fraction", "Fraction"}, {"decimal", "Decimal"}, {"hide", "Hide"}};

// The Controls button's label: muted, in ink while the pointer is over the button.
class ControlsButton : public WorkspacePrimitiveButton {
 public:
  explicit ControlsButton(std::function<void()> action) : WorkspacePrimitiveButton(std::nullopt, std::move(action)) {
    title_ = new ZelvoraWorkspaceTextLine("Controls", {12.8, QFont::Normal, 17.28, 17.28});
    addLabel(title_, Qt::AlignVCenter);
    setFixedHeight(int(std::ceil(29.4)));
    setAttribute(Qt::WA_Hover);
    follow();
  }
  bool hovered() const { return hovered_; }

 protected:
  void enterEvent(QEnterEvent* event) override {
    hovered_ = true;
    follow();
    WorkspacePrimitiveButton::enterEvent(event);
  }
  void leaveEvent(QEvent* event) override {
    hovered_ = false;
    follow();
    WorkspacePrimitiveButton::leaveEvent(event);
  }

 private:
  void follow() { title_->setColor(hovered_ ? ZelvoraPalette::ink() : ZelvoraPalette::muted()); }

  ZelvoraWorkspaceTextLine* title_;
  bool hovered_ = false;
};

}  // namespace

NativeChainSidebar::NativeChainSidebar(std::shared_ptr<Content> content, std::vector<zelvora::ChainWorkspaceProbabilityRow> probabilityRows,
                                       Callbacks callbacks, std::int64_t zeroEdgeCount, QWidget* liveParameters,
                                       std::function<bool(const zelvora::ChainLibraryEntry&)> isLibraryEntryDirty,
                                       LibraryControlsFactory libraryControls, QWidget* parent)
    : QWidget(parent),
      content_(std::move(content)),
      probabilityRows_(std::move(probabilityRows)),
      callbacks_(std::move(callbacks)),
      zeroEdgeCount_(zeroEdgeCount),
      isLibraryEntryDirty_(std::move(isLibraryEntryDirty)),
      libraryControlsFactory_(std::move(libraryControls)) {
  setFixedWidth(fixedWidth);
  setFont(ZelvoraPalette::font(16));
  zelvoraSetInk(this, ZelvoraPalette::ink());

  auto* frame = new QHBoxLayout(this);
  frame->setContentsMargins(0, 0, 0, 0);
  frame->setSpacing(0);
  scroll_ = new QScrollArea;
  scroll_->setFrameShape(QFrame::NoFrame);
  scroll_->setWidgetResizable(true);
  scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  scroll_->viewport()->setAutoFillBackground(false);
  frame->addWidget(scroll_, 1);
  rule_ = rule(Qt::Vertical);
  workspaceSwitchItem(rule_, "sidebar-rule", WorkspaceSwitchInk::rule);
  frame->addWidget(rule_);

  auto* body = new QWidget;
  body->setAutoFillBackground(false);
  auto* column = new QVBoxLayout(body);
  column->setContentsMargins(24, 24, 25 - 1, 24);
  column->setSpacing(0);
  buildHeader(column);

  // The selectors sit 5 points higher than the column's spacing would put them.
  column->addSpacing(20 - 5);
  selectors_ = new QWidget;
  auto* selectors = new QVBoxLayout(selectors_);
  selectors->setContentsMargins(0, 0, 0, 0);
  selectors->setSpacing(15);
  QWidget* selectorsRule = rule(Qt::Horizontal);
  workspaceSwitchItem(selectorsRule, "selectors-rule", WorkspaceSwitchInk::rule);
  selectors->addWidget(selectorsRule);
  selectorRows_ = new QVBoxLayout;
  selectorRows_->setSpacing(7);
  selectors->addLayout(selectorRows_);
  column->addWidget(selectors_);

  column->addSpacing(20);
  libraryHost_ = new QVBoxLayout;
  libraryHost_->setSpacing(0);
  column->addLayout(libraryHost_);

  // The checker sits 6 points higher than the column's spacing would put it.
  column->addSpacing(20 - 6);
  checker_ = new NativeChainProbabilityChecker(
      {callbacks_.onFixProbability, callbacks_.onCheckerHighlight, callbacks_.onCheckerHighlightEnd, callbacks_.onFixAll,
       callbacks_.onRemoveZeroEdges});
  column->addWidget(checker_);

  liveHost_ = new QVBoxLayout;
  liveHost_->setContentsMargins(0, 20, 0, 0);
  column->addLayout(liveHost_);

  column->addSpacing(20);
  source_ = new NativeChainSourceSection(content_->documentPointer(), {callbacks_.onOpenDSLDocumentation, callbacks_.onApply});
  column->addWidget(source_);
  column->addStretch(1);
  scroll_->setWidget(body);
  // The column's own surface shows through (the scroll area would fill the body with the window colour).
  body->setAutoFillBackground(false);

  setLiveParameters(liveParameters);
  changes_ = content_->objectWillChange().add([this] { redraw_.schedule(); });
  redraw_.runNow();
}

NativeChainSidebar::~NativeChainSidebar() { changes_.cancel(); }

void NativeChainSidebar::buildHeader(QVBoxLayout* column) {
  auto* header = new QHBoxLayout;
  header->setSpacing(16);
  auto* titles = new QVBoxLayout;
  titles->setSpacing(18);
  auto* brandText = new ZelvoraWorkspaceTextLine("ZELVORA", {12.48, QFont::DemiBold});
  brandText->setTracking(1.1232);
  brandText->setColor(ZelvoraPalette::accent());
  brandText->setAccessibleName("Zelvora");
  if (callbacks_.onOpenSite) {
    const QColor accent = ZelvoraPalette::accent().resolve(this);
    auto* link = new WorkspaceBackButton(accent, accent, "external", -90, std::nullopt,
                                         [this] {
                                           if (callbacks_.onOpenSite) callbacks_.onOpenSite();
                                         },
                                         brandText);
    link->setFont(ZelvoraPalette::font(12.48, QFont::DemiBold));
    link->setAccessibleName("Zelvora");
    workspaceSwitchItem(link, "brand", WorkspaceSwitchInk::steady);
    brand_ = link;
  } else {
    brand_ = brandText;
  }
  titles->addWidget(brand_, 0, Qt::AlignLeft);
  titles->addWidget(new WorkspaceHeading("Chain", " Lab", callbacks_.onSwitchWorkspace), 0, Qt::AlignLeft);
  header->addLayout(titles);
  header->addStretch(1);
  if (callbacks_.onOpenInteractions) {
    auto* controls = new ControlsButton([this] {
      if (auto* registry = WorkspaceModalFocusRegistry::environmentValue(this)) registry->beginSession("interactions", "interactions");
      if (callbacks_.onOpenInteractions) callbacks_.onOpenInteractions();
    });
    controls->setToolTip("Controls (?)");
    controls->setAccessibleName("Open controls");
    workspaceModalLauncher(controls, "interactions");
    workspaceSwitchItem(controls, "controls", WorkspaceSwitchInk::steady);
    header->addWidget(controls, 0, Qt::AlignBottom);
    controls_ = controls;
  }
  column->addLayout(header);
}

void NativeChainSidebar::select(const QString& label, const QString& value, const std::function<void(const QString&)>& action) {
  if (label == "Coordinates:") {
    if (auto* registry = WorkspaceModalFocusRegistry::environmentValue(this)) {
      const QString opener = WorkspaceOptionRow::launcherID(label, value);
      registry->beginSession("coordinates", opener);
      registry->beginSession("library-save", opener);
    }
  }
  action(value);
}

WorkspaceOptionRow* NativeChainSidebar::selector(const QString& label) const {
  const auto found = selectorViews_.find(label);
  return found == selectorViews_.end() ? nullptr : found->second.data();
}

void NativeChainSidebar::rebuildSelectors() {
  const ChainCanvasSnapshot& graph = content_->document().state()->graph;
  struct Row {
    QString label;
    const ZelvoraWorkspaceOptionRow::Options* options;
    QString selected;
    QString key;
    std::function<void(const QString&)> action;
  };
  std::vector<Row> rows;
  const std::weak_ptr<ChainWorkspaceDocument> document = content_->documentPointer();
  if (callbacks_.onModeChange)
    rows.push_back({"Type:", &typeOptions, QString::fromStdString(graph.mode), "selector-type",
                    [this](const QString& value) { callbacks_.onModeChange(value.toStdString()); }});
  if (callbacks_.onCoordinateChange)
    rows.push_back({"Coordinates:", &coordinateOptions, QString::fromStdString(graph.grid), "selector-coordinates",
                    [this](const QString& value) { callbacks_.onCoordinateChange(value.toStdString()); }});
  rows.push_back({"Probabilities:", &probabilityOptions, QString::fromStdString(graph.probabilityDisplay), "selector-labels",
                  [document](const QString& value) {
                    if (const auto owner = document.lock()) owner->setProbabilityDisplay(value.toStdString());
                  }});

  std::vector<std::pair<QString, QString>> shown;
  for (const Row& row : rows) shown.emplace_back(row.label, row.selected);
  if (shown == shownSelections_) return;
  shownSelections_ = shown;
  for (auto& [label, view] : selectorViews_) delete view;
  selectorViews_.clear();
  for (const Row& row : rows) {
    const QString label = row.label;
    const auto action = row.action;
    auto* view = new WorkspaceOptionRow(label, *row.options, row.selected,
                                        [this, label, action](const QString& value) { select(label, value, action); });
    workspaceSwitchItem(view, row.key, WorkspaceSwitchInk::content);
    selectorRows_->addWidget(view, 0, Qt::AlignLeft);
    selectorViews_[label] = view;
  }
}

std::optional<bool> NativeChainSidebar::editingIsDirty(const ChainWorkspaceDocument& document,
                                                       const std::function<bool(const zelvora::ChainLibraryEntry&)>& isLibraryEntryDirty) {
  const ChainWorkspaceDocument::State& state = *document.state();
  if (!state.libraryEntry) return std::nullopt;
  if (isLibraryEntryDirty) return isLibraryEntryDirty(*state.libraryEntry);
  return state.libraryEntry->text != state.graph.text || document.hasUnappliedText();
}

NativeChainSidebar::LibraryControls NativeChainSidebar::libraryControls() const {
  const ChainWorkspaceDocument& document = content_->document();
  const ChainWorkspaceDocument::State& state = *document.state();
  LibraryControls controls;
  if (state.libraryEntry) controls.editingName = QString::fromStdString(state.libraryEntry->name);
  controls.editingIsDirty = editingIsDirty(document, isLibraryEntryDirty_);
  controls.basedOnName = QString::fromStdString(state.basedOnName);
  const std::weak_ptr<ChainWorkspaceDocument> weak = content_->documentPointer();
  controls.name = {[weak] {
                     const auto owner = weak.lock();
                     return owner ? QString::fromStdString(owner->state()->name) : QString();
                   },
                   [weak](const QString& text) {
                     if (const auto owner = weak.lock()) owner->setName(text.toStdString());
                   }};
  controls.onSave = callbacks_.onSave;
  controls.onLibrary = callbacks_.onLibrary;
  return controls;
}

void NativeChainSidebar::rebuildLibraryControls() {
  if (!libraryControlsFactory_) return;
  const LibraryControls controls = libraryControls();
  const auto shown = std::make_tuple(controls.editingName, controls.editingIsDirty, controls.basedOnName, controls.name.get());
  if (shownLibrary_ == shown && libraryView_) return;
  shownLibrary_ = shown;
  delete libraryView_;
  libraryView_ = libraryControlsFactory_(controls);
  if (libraryView_) libraryHost_->addWidget(libraryView_);
}

void NativeChainSidebar::setProbabilityRows(std::vector<zelvora::ChainWorkspaceProbabilityRow> rows) {
  probabilityRows_ = std::move(rows);
  redraw_.schedule();
}

void NativeChainSidebar::setZeroEdgeCount(std::int64_t count) {
  zeroEdgeCount_ = count;
  redraw_.schedule();
}

void NativeChainSidebar::setLiveParameters(QWidget* view) {
  if (view == liveParameters_) return;
  delete liveParameters_;
  liveParameters_ = view;
  if (view != nullptr) {
    workspaceSwitchItem(view, "live-parameters", WorkspaceSwitchInk::content);
    liveHost_->addWidget(view);
  }
  liveHost_->setContentsMargins(0, view != nullptr ? 20 : 0, 0, 0);
}

void NativeChainSidebar::refresh() {
  rebuildSelectors();
  rebuildLibraryControls();
  checker_->update(probabilityRows_, content_->document().state()->graph.probabilityDisplay, zeroEdgeCount_);
  source_->refresh();
}

bool NativeChainSidebar::drawsBackground() const {
  const WorkspaceSwitchPresentation* presentation = WorkspaceSwitchPresentation::owner(this);
  return presentation == nullptr || !*presentation->isRunning();
}

void NativeChainSidebar::followSwitch() {
  WorkspaceSwitchPresentation* presentation = WorkspaceSwitchPresentation::owner(this);
  if (presentation == switchOwner_) return;
  switchOwner_ = presentation;
  switchRunning_ = presentation == nullptr ? zelvora::Subscription()
                                           : presentation->isRunning().subscribe([this](bool) { QMetaObject::invokeMethod(this, [this] { update(); }, Qt::QueuedConnection); });
}

bool NativeChainSidebar::event(QEvent* event) {
  if (event->type() == QEvent::Show || event->type() == QEvent::ParentChange || event->type() == WorkspaceEnvironment::Change::type())
    followSwitch();
  return QWidget::event(event);
}

void NativeChainSidebar::paintEvent(QPaintEvent*) {
  if (!drawsBackground()) return;
  QPainter painter(this);
  painter.fillRect(rect(), ZelvoraPalette::surface().resolve(this));
}
