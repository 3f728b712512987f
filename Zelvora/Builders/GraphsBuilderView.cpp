#include "Builders/GraphsBuilderView.hpp"

#include "Builders/WorkspaceBuilderDimensionInput.hpp"
#include "Builders/WorkspaceBuilderLiveToggle.hpp"
#include "Builders/WorkspaceBuilderMathInput.hpp"
#include "Builders/WorkspaceBuilderNumericSlider.hpp"
#include "Builders/WorkspaceBuilderRandomPreview.hpp"
#include "ChainDrawing/NativeChainCanvasStyle.hpp"
#include "ChainPanels/ZelvoraBuilderMathFont.hpp"
#include "ChainPanels/ZelvoraBuilderParameterLabel.hpp"
#include "ChainWorkspace/NativeChainToolMinigraph.hpp"
#include "ChainWorkspace/NativeChainToolMinigraphView.hpp"
#include "Controls/WorkspaceButtonStyle.hpp"
#include "Kit/ZelvoraPalette.hpp"
#include "Kit/ZelvoraReducedMotion.hpp"
#include "Kit/ZelvoraWorkspaceHeading.hpp"
#include "Tools/SystemRandomUnit.hpp"

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>

using zelvora::GraphsPreparedBuilder;

// The controls of the open page, kept current with the form.
struct GraphsBuilderView::Page {
  QPointer<QWidget> root;
  GraphsBuilderKind kind = GraphsBuilderKind::complete;
  std::map<std::string, WorkspaceBuilderNumericSlider*, std::less<>> sliders;
  std::map<std::string, WorkspaceBuilderDimensionInput*, std::less<>> dimensions;
  WorkspaceBuilderMathInput* probability = nullptr;
  QWidget* probabilityBlock = nullptr;
  WorkspaceBuilderLiveToggle* live = nullptr;
  WorkspaceBuilderLiveToggle* includeAllEdges = nullptr;
  QLabel* message = nullptr;
  QLabel* summary = nullptr;
  QWidget* generate = nullptr;
};

namespace {

QString text(std::string_view view) { return QString::fromUtf8(view.data(), qsizetype(view.size())); }

QLabel* paragraph(double size, const ZelvoraAppearanceColor& colour, QWidget* reader) {
  auto* label = new QLabel;
  label->setTextFormat(Qt::PlainText);
  label->setWordWrap(true);
  label->setFont(ZelvoraPalette::font(size));
  QPalette colours = label->palette();
  colours.setColor(QPalette::WindowText, colour.resolve(zelvoraIsDarkAppearance(reader)));
  label->setPalette(colours);
  label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  return label;
}

// "Add live p slider", the p in the math italic face.
QWidget* liveLabel() {
  auto* label = new QWidget;
  auto* row = new QHBoxLayout(label);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(0);
  row->addWidget(new QLabel(QStringLiteral("Add live ")));
  auto* p = new QLabel(QStringLiteral("p"));
  p->setFont(ZelvoraBuilderMathFont::mathItalic(16));
  row->addWidget(p);
  row->addWidget(new QLabel(QStringLiteral(" slider")));
  return label;
}

void fillHolder(QWidget& holder, QWidget* content) {
  auto* layout = holder.layout();
  if (layout == nullptr) {
    layout = new QVBoxLayout(&holder);
    layout->setContentsMargins(0, 0, 0, 0);
  }
  while (auto* item = layout->takeAt(0)) {
    delete item->widget();
    delete item;
  }
  if (content != nullptr) layout->addWidget(content);
}

template <class View>
View* heldView(QWidget& holder) {
  if (holder.layout() == nullptr || holder.layout()->count() != 1) return nullptr;
  return dynamic_cast<View*>(holder.layout()->itemAt(0)->widget());
}

NativeChainToolMinigraph staticMinigraph(const GraphsPreparedBuilder& graph, bool dark) {
  NativeChainToolMinigraph drawing;
  drawing.graph = graph.snapshot;
  drawing.graphBounds = graph.snapshot.bounds;
  drawing.style = NativeChainCanvasStyle::builderPreview(dark);
  return drawing;
}

void showStaticMinigraph(QWidget& holder, const GraphsPreparedBuilder& graph, bool dark) {
  const auto drawing = staticMinigraph(graph, dark);
  if (auto* view = heldView<NativeChainToolMinigraphView>(holder)) {
    drawing.updateView(*view);
    return;
  }
  fillHolder(holder, drawing.makeView());
}

}  // namespace

GraphsBuilderView::GraphsBuilderView(Host host, std::shared_ptr<ZelvoraFrameClock> clock,
                                     WorkspaceBuilderRandomPreviewCycle::Random random, QWidget* parent)
    : QWidget(parent),
      host_(std::move(host)),
      clock_(std::move(clock)),
      random_(random ? std::move(random) : WorkspaceBuilderRandomPreviewCycle::Random(&zelvora::systemRandomUnit)),
      route_(std::make_shared<Navigation>(clock_)) {
  Shell::Content content;
  for (const auto kind : GraphsBuilderKind::allCases()) content.kinds.push_back(kind);
  content.title = [](const GraphsBuilderKind& kind) { return text(kind.title()); };
  content.catalogPreview = [this](QWidget& holder, const GraphsBuilderKind& kind, bool idle) {
    catalogPreview(holder, kind, idle);
  };
  content.detail = [this](const GraphsBuilderKind& kind) { return detail(kind); };
  content.preview = [this](QWidget& holder) { previewContent(holder); };
  Shell::Actions actions;
  actions.onSelect = [this](const GraphsBuilderKind& kind) { select(kind); };
  actions.onBack = [this] { back(); };
  actions.onClose = [this] { close(); };
  actions.onEscape = [this] { escape(); };
  actions.onTransitionChanged = transitionChanged();
  actions.onDetailLanded = detailLanded();
  ZelvoraBinding<bool> showPreview{[this] { return form_.showPreview; },
                                   [this](const bool& on) {
                                     if (form_.showPreview == on) return;
                                     form_.showPreview = on;
                                     formChanged();
                                   }};
  shell_ = new Shell(std::move(content), route_, std::move(showPreview), std::move(actions), clock_, this);
}

GraphsBuilderView::~GraphsBuilderView() {
  // The shell tells the model it goes while both still stand.
  delete shell_;
}

GraphsBuilderView::Navigation::TransitionChanged GraphsBuilderView::transitionChanged() const {
  return [onTransitionChanged = host_.onTransitionChanged](bool running) {
    if (onTransitionChanged) onTransitionChanged(running);
  };
}

GraphsBuilderView::Navigation::DetailLanded GraphsBuilderView::detailLanded() {
  return [this](const GraphsBuilderKind& kind) { focusFirstField(kind); };
}

void GraphsBuilderView::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  catalogGraphs_ = host_.catalogGraphs ? host_.catalogGraphs() : CatalogGraphs{};
  shell_->refresh();
}

void GraphsBuilderView::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  shell_->setGeometry(rect());
}

void GraphsBuilderView::select(GraphsBuilderKind kind) {
  if (transitioning()) return;
  focusedDimension_.reset();
  form_.resetForSelection();
  formChanged();
  route_->showDetail(kind, ZelvoraReducedMotion::enabled(), transitionChanged(), detailLanded());
}

void GraphsBuilderView::back() {
  if (transitioning() || !*route_->selected) return;
  focusedDimension_.reset();
  form_.resetForBack();
  formChanged();
  route_->showCatalog(ZelvoraReducedMotion::enabled(), transitionChanged(), detailLanded());
}

void GraphsBuilderView::close() {
  if (!transitioning() && host_.onClose) host_.onClose();
}

void GraphsBuilderView::escape() {
  if (transitioning()) return;
  if (*route_->selected) {
    back();
  } else {
    close();
  }
}

void GraphsBuilderView::generate(GraphsBuilderKind kind) {
  if (transitioning()) return;
  const bool done = form_.generate(kind, host_.onPrepare, host_.onGenerate);
  updatePage();
  if (done && host_.onClose) host_.onClose();
}

void GraphsBuilderView::focusFirstField(GraphsBuilderKind kind) {
  // After the landing update, so that the page's fields stand.
  QTimer::singleShot(0, this, [this, kind] {
    if (*route_->selected != kind || transitioning()) return;
    focusedDimension_ = QString::fromStdString(GraphsBuilderForm::formKey(kind, kind.parameterKeys().front()));
    updatePage();
  });
}

void GraphsBuilderView::formChanged() {
  form_.refreshPreview(*route_->selected, host_.onPrepare);
  updatePage();
  shell_->refresh();
}

QWidget* GraphsBuilderView::detail(GraphsBuilderKind kind) {
  page_ = std::make_unique<Page>();
  page_->kind = kind;
  auto* scroll = new QScrollArea;
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidgetResizable(true);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll->viewport()->setAutoFillBackground(false);
  auto* content = new QWidget;
  content->setFont(ZelvoraPalette::font(16));
  auto* stack = new QVBoxLayout(content);
  stack->setContentsMargins(5, 0, 5, 0);
  stack->setSpacing(16);
  auto* form = new QVBoxLayout;
  form->setSpacing(14);
  form->addStretch(1);
  fields(kind, *form);
  page_->message = paragraph(13.76, ZelvoraPalette::accent(), this);
  form->addWidget(page_->message);
  auto* button = WorkspaceButtonStyle{.primary = true, .typography = true}.makeBody(
      QStringLiteral("Generate"), [this, kind] { generate(kind); }, nullptr, clock_);
  page_->generate = button;
  form->addWidget(button, 0, Qt::AlignHCenter);
  form->addStretch(1);
  stack->addLayout(form, 1);
  if (!kind.summary().empty()) {
    page_->summary = paragraph(13.12, ZelvoraPalette::muted(), this);
    page_->summary->setText(text(kind.summary()));
    stack->addWidget(page_->summary);
  }
  scroll->setWidget(content);
  content->setAutoFillBackground(false);
  page_->root = scroll;
  updatePage();
  return scroll;
}

void GraphsBuilderView::fields(GraphsBuilderKind kind, QLayout& form) {
  switch (kind.kind()) {
    case GraphsBuilderKind::complete:
      form.addWidget(integerField(kind, "n", "Nodes", "n"));
      break;
    case GraphsBuilderKind::grid:
      form.addWidget(integerField(kind, "rows", "Rows", std::nullopt));
      form.addWidget(integerField(kind, "columns", "Columns", std::nullopt));
      page_->live = toggle(&GraphsBuilderForm::gridLive, liveLabel());
      form.addWidget(page_->live);
      break;
    case GraphsBuilderKind::random:
      form.addWidget(integerField(kind, "n", "Nodes", "n"));
      form.addWidget(probabilityField(kind));
      page_->live = toggle(&GraphsBuilderForm::randomLive, liveLabel());
      form.addWidget(page_->live);
      break;
    case GraphsBuilderKind::bipartite: {
      auto* sides = new QWidget;
      auto* row = new QHBoxLayout(sides);
      row->setContentsMargins(0, 0, 0, 0);
      row->setSpacing(22);
      row->addWidget(integerField(kind, "left", "Left side", "m"));
      row->addWidget(integerField(kind, "right", "Right side", "n"));
      form.addWidget(sides);
      page_->includeAllEdges = toggle(&GraphsBuilderForm::includeAllEdges, new QLabel(QStringLiteral("Include all edges")));
      form.addWidget(page_->includeAllEdges);
      form.addWidget(probabilityField(kind));
      page_->live = toggle(&GraphsBuilderForm::bipartiteLive, liveLabel());
      form.addWidget(page_->live);
      break;
    }
    case GraphsBuilderKind::hypercube:
      form.addWidget(integerField(kind, "dimension", "Dimension", "n"));
      break;
  }
}

QWidget* GraphsBuilderView::integerField(GraphsBuilderKind kind, std::string_view key, const QString& title,
                                         std::optional<QString> variable) {
  auto* block = new QWidget;
  auto* stack = new QVBoxLayout(block);
  stack->setContentsMargins(0, 0, 0, 0);
  stack->setSpacing(7);
  stack->addWidget(new ZelvoraBuilderParameterLabel(title, variable, true, 16), 0, Qt::AlignLeft);
  auto* row = new QHBoxLayout;
  row->setSpacing(16);
  const std::string name(key);
  auto* slider = new WorkspaceBuilderNumericSlider(sliderFields(kind, key));
  row->addWidget(slider, 1);
  const QString fieldKey = QString::fromStdString(GraphsBuilderForm::formKey(kind, key));
  auto* input = new WorkspaceBuilderDimensionInput(
      {variable ? QStringLiteral("%1 (%2)").arg(title, *variable) : title,
       {[this, kind, name] { return QString::fromStdString(form_.text(kind, name)); },
        [this, kind, name](const QString& edited) {
          form_.setText(kind, name, edited.toStdString());
          formChanged();
        }},
       64,
       {[this] { return focusedDimension_; }, [this](const std::optional<QString>& focus) { focusedDimension_ = focus; }},
       fieldKey,
       [this, kind] { generate(kind); }});
  row->addWidget(input, 0, Qt::AlignVCenter);
  stack->addLayout(row);
  page_->sliders.emplace(name, slider);
  page_->dimensions.emplace(name, input);
  return block;
}

QWidget* GraphsBuilderView::probabilityField(GraphsBuilderKind kind) {
  auto* block = new QWidget;
  auto* stack = new QVBoxLayout(block);
  stack->setContentsMargins(0, 0, 0, 0);
  stack->setSpacing(7);
  stack->addWidget(new ZelvoraBuilderParameterLabel(QStringLiteral("Edge probability"), QStringLiteral("p"), false, 13.76),
                   0, Qt::AlignLeft);
  auto* row = new QHBoxLayout;
  row->setSpacing(16);
  auto* slider = new WorkspaceBuilderNumericSlider(sliderFields(kind, "p"));
  row->addWidget(slider, 1);
  auto* input = new WorkspaceBuilderMathInput(probabilityFields(kind));
  row->addWidget(input, 0, Qt::AlignVCenter);
  stack->addLayout(row);
  page_->sliders.emplace("p", slider);
  page_->probability = input;
  page_->probabilityBlock = block;
  return block;
}

WorkspaceBuilderNumericSlider::Fields GraphsBuilderView::sliderFields(GraphsBuilderKind kind, std::string_view key) {
  const bool probability = key == "p";
  return {form_.validValue(kind, key),
          probability ? 0.0 : 1.0,
          probability ? 1.0 : double(kind.maximum()),
          probability ? 0.01 : 1.0,
          probability ? 56.0 : 14.0,
          !probability,
          text(key),
          [this, kind, key = std::string(key)](double value) {
            form_.setSliderValue(kind, key, value);
            formChanged();
          }};
}

WorkspaceBuilderMathInput::Fields GraphsBuilderView::probabilityFields(GraphsBuilderKind kind) {
  // The bipartite probability reads muted until the user sets it.
  const bool muted = kind == GraphsBuilderKind::bipartite && form_.bipartiteProbabilityPristine;
  return {QStringLiteral("Edge probability (p)"),
          {[this, kind] { return QString::fromStdString(form_.text(kind, "p")).toStdU16String(); },
           [this, kind](const std::u16string& edited) {
             std::string latex = QString::fromStdU16String(edited).toStdString();
             if (latex == form_.text(kind, "p")) return;
             form_.setText(kind, "p", std::move(latex));
             formChanged();
           }},
          64,
          [this, kind] { generate(kind); },
          muted ? ZelvoraMathForeground::muted : ZelvoraMathForeground::primary};
}

WorkspaceBuilderLiveToggle* GraphsBuilderView::toggle(bool GraphsBuilderForm::* flag, QWidget* label) {
  return new WorkspaceBuilderLiveToggle({[this, flag] { return form_.*flag; },
                                         [this, flag](const bool& on) {
                                           if (form_.*flag == on) return;
                                           form_.*flag = on;
                                           formChanged();
                                         }},
                                        label);
}

void GraphsBuilderView::updatePage() {
  if (!page_ || page_->root.isNull()) return;
  const GraphsBuilderKind kind = page_->kind;
  for (const auto& [key, slider] : page_->sliders) slider->update(sliderFields(kind, key));
  for (const auto& [key, input] : page_->dimensions) input->update();
  if (page_->probability != nullptr) page_->probability->update(probabilityFields(kind));
  if (kind == GraphsBuilderKind::bipartite && page_->probabilityBlock != nullptr) {
    page_->probabilityBlock->setEnabled(!form_.includeAllEdges);
    workspaceDisabledAppearance(*page_->probabilityBlock, !form_.includeAllEdges, 0.5, 1);
  }
  if (page_->live != nullptr) page_->live->update();
  if (page_->includeAllEdges != nullptr) page_->includeAllEdges->update();
  const QString message = form_.message ? QString::fromStdString(*form_.message) : QString();
  page_->message->setText(message);
  page_->message->setMinimumHeight(int(std::ceil(form_.message ? 19.952 : 17.2)));
}

void GraphsBuilderView::catalogPreview(QWidget& holder, GraphsBuilderKind kind, bool idle) {
  const auto found = catalogGraphs_.find(kind);
  if (found == catalogGraphs_.end()) {
    fillHolder(holder, nullptr);
    return;
  }
  const GraphsPreparedBuilder& graph = found->second;
  const bool dark = zelvoraIsDarkAppearance(this);
  if (kind != GraphsBuilderKind::random) {
    showStaticMinigraph(holder, graph, dark);
    return;
  }
  WorkspaceBuilderRandomPreview::Fields fields;
  fields.snapshot = graph.snapshot;
  if (graph.coupling) {
    for (const auto& candidate : graph.coupling->candidates) {
      fields.candidates.push_back({candidate.threshold, {candidate.forwardID}});
    }
  }
  fields.active = idle;
  fields.reducedMotion = ZelvoraReducedMotion::enabled();
  fields.dark = dark;
  if (auto* view = heldView<WorkspaceBuilderRandomPreview>(holder)) {
    view->update(std::move(fields));
    return;
  }
  fillHolder(holder, new WorkspaceBuilderRandomPreview(std::move(fields), clock_, random_));
}

void GraphsBuilderView::previewContent(QWidget& holder) {
  if (!form_.previewGraph) {
    fillHolder(holder, nullptr);
    return;
  }
  showStaticMinigraph(holder, *form_.previewGraph, zelvoraIsDarkAppearance(this));
}

WorkspaceBuilderNumericSlider* GraphsBuilderView::slider(std::string_view key) const {
  if (!page_ || page_->root.isNull()) return nullptr;
  const auto found = page_->sliders.find(key);
  return found == page_->sliders.end() ? nullptr : found->second;
}

WorkspaceBuilderDimensionInput* GraphsBuilderView::dimensionInput(std::string_view key) const {
  if (!page_ || page_->root.isNull()) return nullptr;
  const auto found = page_->dimensions.find(key);
  return found == page_->dimensions.end() ? nullptr : found->second;
}

WorkspaceBuilderMathInput* GraphsBuilderView::probabilityInput() const {
  return page_ && !page_->root.isNull() ? page_->probability : nullptr;
}
QWidget* GraphsBuilderView::probabilityBlock() const {
  return page_ && !page_->root.isNull() ? page_->probabilityBlock : nullptr;
}
QLabel* GraphsBuilderView::messageLine() const { return page_ && !page_->root.isNull() ? page_->message : nullptr; }
QLabel* GraphsBuilderView::summaryLine() const { return page_ && !page_->root.isNull() ? page_->summary : nullptr; }
WorkspaceBuilderLiveToggle* GraphsBuilderView::liveToggle() const {
  return page_ && !page_->root.isNull() ? page_->live : nullptr;
}
WorkspaceBuilderLiveToggle* GraphsBuilderView::includeAllEdgesToggle() const {
  return page_ && !page_->root.isNull() ? page_->includeAllEdges : nullptr;
}
QWidget* GraphsBuilderView::generateButton() const {
  return page_ && !page_->root.isNull() ? page_->generate : nullptr;
}
