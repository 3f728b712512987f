/*
 * Builds the sidebar's widgets once in the constructor, then refills them from current state. A
 * change notice from the document content or a controller schedules a redraw, which runs refresh()
 * and its follow steps. User input goes the other way: closures hold the document weakly and
 * change it directly, or pass the value to a callback of the owner. Because refresh() uses the
 * widgets without null checks, they must all exist before the first redraw at the end of the
 * constructor.
 */
#include "GraphsWorkspace/GraphsSidebar.hpp"

#include <QBoxLayout>
#include <QDesktopServices>

#include "ChainWorkspace/NativeChainLiveParametersView.hpp"
#include "Graphs/GraphsDocument.hpp"
#include "Graphs/GraphsPropertiesController.hpp"
#include "Kit/ZelvoraPalette.hpp"
#include "Kit/ZelvoraWorkspaceSectionLabel.hpp"
#include "Kit/ZelvoraWorkspaceTextLine.hpp"
#include "Library/GraphsLibraryController.hpp"
#include "Library/WorkspaceLibraryControls.hpp"
#include "Shell/WorkspaceSwitchLiveInk.hpp"
#include "Web/WebServiceAddress.hpp"

using zelvora::GraphsDocument;

namespace {

// In each pair the first text is the value that followOptions() compares and receives, the second
// the wording for the user. The option rows are given the addresses of these tables, so the tables
// must outlive them; at namespace scope they do.
const ZelvoraWorkspaceOptionRow::Options edgeOptions{{"unweighted", "Unweighted"}, {"weighted", "Weighted"}};
const ZelvoraWorkspaceOptionRow::Options labelOptions{{"show", "Show"}, {"hide", "Hide"}};
const ZelvoraWorkspaceOptionRow::Options typeOptions{{"directed", "Directed"}, {"undirected", "Undirected"}};
const ZelvoraWorkspaceOptionRow::Options coordinateOptions{{"cartesian", "Cartesian"}, {"polar", "Polar"}};

// Does nothing when the path does not resolve to an address.
void openSitePath(const QString& path) {
  if (const std::optional<QUrl> address = zelvora::WebServiceAddress::resolve(zelvora::WebServiceAddress::baseURL(), path))
    QDesktopServices::openUrl(*address);
}

// One property: the label, a flexible space and the value, on their first baseline.
QWidget* propertyRow(const zelvora::GraphsPropertiesData::Row& row) {
  // Made without a parent; the row belongs to nobody until followProperties() adds it to the
  // layout of body_.
  auto* view = new QWidget;
  auto* line = new QHBoxLayout(view);
  line->setContentsMargins(0, 0, 0, 0);
  line->setSpacing(16);
  auto* label = new ZelvoraWorkspaceTextLine(QString::fromStdString(row.label), {14.4});
  label->setColor(row.unavailable ? ZelvoraPalette::muted() : ZelvoraPalette::nsSecondaryInk());
  // An unavailable row loses both its bold weight and its ink colour, so it reads as a gap and not
  // as a computed value.
  auto* value = new ZelvoraWorkspaceTextLine(QString::fromStdString(row.value), {14.4, row.unavailable ? QFont::Normal : QFont::Bold});
  value->setColor(row.unavailable ? ZelvoraPalette::muted() : ZelvoraPalette::ink());
  // Both texts have the same size and sit at the top, so their first lines stay level when one of
  // them is taller than the other.
  line->addWidget(label, 0, Qt::AlignTop);
  line->addStretch(1);
  line->addWidget(value, 0, Qt::AlignTop);
  return view;
}

}  // namespace

void GraphsSidebar::openSite() { openSitePath(QStringLiteral("/")); }

void GraphsSidebar::openDSLDocumentation() { openSitePath(QStringLiteral("/docs/graphs-dsl")); }

// The section reads, copies and applies text through these three document methods, and is given
// only a weak pointer to the document.
NativeChainSourceSection::Source GraphsSidebar::source(std::weak_ptr<GraphsDocument> document) {
  return NativeChainSourceSection::sourceOf(std::move(document), &GraphsDocument::editText, &GraphsDocument::canonicalTextForCopy,
                                            &GraphsDocument::applyText, QStringLiteral("Graphs DSL documentation"));
}

// The base class is initialised before the members, so it copies its three callbacks out of the
// parameter before callbacks_ takes the rest by move. Reading the parameter in the constructor's
// body would find moved-from functions; the body uses callbacks_ instead.
GraphsSidebar::GraphsSidebar(Content& content, std::shared_ptr<zelvora::GraphsPropertiesController> properties,
                             std::shared_ptr<zelvora::GraphsLibraryController> library, std::int64_t liveExpandRequest,
                             Callbacks callbacks, QWidget* parent, std::shared_ptr<ZelvoraFrameClock> clock)
    : WorkspaceSidebar({"Graphs", "", callbacks.onSwitchWorkspace, callbacks.onOpenSite, callbacks.onOpenInteractions}, parent),
      content_(content),
      document_(content.documentPointer()),
      properties_(std::move(properties)),
      library_(std::move(library)),
      liveExpandRequest_(liveExpandRequest),
      callbacks_(std::move(callbacks)) {
  QVBoxLayout* column = this->column();

  column->addSpacing(20);
  // Starts with empty fields; followLibrary() fills them before the constructor returns.
  libraryControls_ = new WorkspaceLibraryControls({});
  column->addWidget(libraryControls_);

  column->addSpacing(20);
  auto* analysis = new QVBoxLayout;
  analysis->setSpacing(9);
  QWidget* line = rule(Qt::Horizontal);
  workspaceSwitchItem(line, "analysis-rule", WorkspaceSwitchInk::rule);
  analysis->addWidget(line);
  auto* title = new ZelvoraWorkspaceSectionLabel("Graph Properties");
  workspaceSwitchItem(title, "analysis-title", WorkspaceSwitchInk::content);
  analysis->addWidget(title, 0, Qt::AlignLeft);
  status_ = new ZelvoraWorkspaceTextLine("", {13.76});
  status_->setWordWrap(true);
  workspaceSwitchItem(status_, "properties-status", WorkspaceSwitchInk::content);
  analysis->addWidget(status_);
  body_ = new QWidget;
  bodyRows_ = new QVBoxLayout(body_);
  bodyRows_->setContentsMargins(0, 0, 0, 0);
  bodyRows_->setSpacing(6);
  workspaceSwitchItem(body_, "analysis-body", WorkspaceSwitchInk::content);
  analysis->addWidget(body_);
  column->addLayout(analysis);

  liveHost_ = new QVBoxLayout;
  column->addLayout(liveHost_);
  // The closures below get a weak pointer, so the live parameters view does not extend the
  // document's life; once the document is gone, their input is dropped.
  const std::weak_ptr<GraphsDocument> weak = document_;
  liveParameters_ = new NativeChainLiveParametersView(
      *document_->liveParameters(),
      [weak](const QString& name, const QString& text) {
        if (const auto document = weak.lock()) document->setLiveValue(name.toStdString(), text.toStdString());
      },
      [weak](const QString& name) {
        if (const auto document = weak.lock()) document->resetLiveValue(name.toStdString());
      },
      [weak](bool active) {
        const auto document = weak.lock();
        if (!document) return;
        // Activity is reported to the document as a pair: true opens a live interaction and false
        // ends it.
        if (active) {
          document->beginLiveInteraction();
        } else {
          document->endLiveInteraction();
        }
      },
      document_->state()->graphCoupling().has_value(), liveExpandRequest_);
  workspaceSwitchItem(liveParameters_, "live-parameters", WorkspaceSwitchInk::content);
  liveHost_->addWidget(liveParameters_);

  column->addSpacing(20);
  // The answer to the section's own Copy or Apply is one to read: brought into view when the
  // sidebar's end is below the window's (the default window's is, once the graph's properties are
  // in). A message from elsewhere (a builder's Generate, an edit on the canvas) leaves the sidebar
  // where the user had it, and ends what an earlier answer kept in view.
  NativeChainSourceSection::Callbacks sourceCallbacks{callbacks_.onOpenDSLDocumentation, {}, [this](bool answersSection) {
    // source_ is assigned only after the section's constructor has returned, so a call during that
    // construction would find it null and is ignored.
    if (source_ != nullptr) reveal(answersSection ? source_->statusLine() : nullptr);
  }};
  source_ = new NativeChainSourceSection(source(document_), std::move(sourceCallbacks), nullptr, std::move(clock));
  column->addWidget(source_);
  column->addStretch(1);

  // Several changes before the queued turn lead to one refresh. The properties and library
  // controllers may be null; they then have no subscription.
  const auto schedule = [this] { redraw_.schedule(); };
  changes_.push_back(content_.objectWillChange().add(schedule));
  if (properties_) changes_.push_back(properties_->objectWillChange().add(schedule));
  if (library_) changes_.push_back(library_->objectWillChange().add(schedule));
  // Fills the widgets before the constructor returns. Without it the sidebar would stay unfilled
  // until the first change. It has to come after source_ is set, since refresh() ends there.
  redraw_.runNow();
}

// The subscriptions call into redraw_, which is declared after changes_ and so is destroyed before
// it. Cancelling here, while all members still exist, keeps a late notice from reaching a
// destroyed redraw_.
GraphsSidebar::~GraphsSidebar() {
  for (zelvora::Subscription& change : changes_) change.cancel();
}

// Only a difference counts, not the size of the number. A sidebar made with request 3 ignores
// another 3 and passes on a 4.
void GraphsSidebar::setLiveExpandRequest(std::int64_t request) {
  if (request == liveExpandRequest_) return;
  liveExpandRequest_ = request;
  liveParameters_->setExpandRequest(request);
}

// Each step reads the present state and not a description of what changed, so changes merged into
// one turn lose nothing, and an extra call is allowed.
void GraphsSidebar::refresh() {
  followOptions();
  followLibrary();
  followProperties();
  followLiveParameters();
  source_->refresh();
}

// Rebuilds the four rows with their current values. Weighting and type change the document
// directly, while edge labels and coordinates go to the owner's callbacks, which may be unset.
void GraphsSidebar::followOptions() {
  const GraphsDocument::State& state = *document_->state();
  const std::weak_ptr<GraphsDocument> weak = document_;
  std::vector<OptionRow> rows;
  rows.push_back({"Edges:", &edgeOptions, state.weighted ? "weighted" : "unweighted", "selector-edges", [weak](const QString& value) {
                    // The row works with text but the document with a flag: "weighted" gives true,
                    // and other text gives false.
                    if (const auto document = weak.lock()) document->setWeighted(value == "weighted");
                  }});
  rows.push_back({"Edge labels:", &labelOptions, QString::fromStdString(document_->displayOptions()->edgeLabelDisplay), "selector-labels",
                  [this](const QString& value) {
                    if (callbacks_.onEdgeLabelDisplayChange) callbacks_.onEdgeLabelDisplayChange(value.toStdString());
                  }});
  rows.push_back({"Type:", &typeOptions, QString::fromStdString(state.graph.mode), "selector-type", [weak](const QString& value) {
                    if (const auto document = weak.lock()) document->mutate(GraphsMutation{GraphsMutation::Mode{value.toStdString()}});
                  }});
  rows.push_back({"Coordinates:", &coordinateOptions, QString::fromStdString(state.graph.grid), "selector-coordinates",
                  [this](const QString& value) {
                    if (callbacks_.onCoordinateChange) callbacks_.onCoordinateChange(value.toStdString());
                  }});
  showOptionRows(rows);
}

void GraphsSidebar::followLibrary() {
  const GraphsDocument::State& state = *document_->state();
  WorkspaceLibraryControls::Fields fields;
  // The editing name and the dirty mark are set only while the document is tied to a library
  // entry; otherwise both keep their defaults.
  if (state.libraryEntry) {
    fields.editingName = QString::fromStdString(state.libraryEntry->name);
    fields.editingIsDirty = document_->isEntryDirty(*state.libraryEntry);
  }
  fields.basedOnName = QString::fromStdString(state.basedOnName);
  const std::weak_ptr<GraphsDocument> weak = document_;
  // A reader and a writer, not a copy of the name: the reader fetches the document's name at the
  // moment it is called, and gives an empty text once the document is gone.
  fields.name = {[weak] {
                   const auto document = weak.lock();
                   return document ? QString::fromStdString(document->state()->name) : QString();
                 },
                 [weak](const QString& name) {
                   if (const auto document = weak.lock()) document->editName(name.toStdString());
                 }};
  fields.nameAccessibility = QStringLiteral("Graph name");
  fields.saveTitle = QStringLiteral("Save Graph");
  // Copied and not moved, because each refresh builds the fields anew from callbacks_.
  fields.onSave = callbacks_.onSave;
  fields.onLibrary = callbacks_.onLibrary;
  fields.showsSeparator = false;
  libraryControls_->setFields(std::move(fields));
}

void GraphsSidebar::followProperties() {
  // Without a properties controller the status is empty, which hides its line, and the list of
  // rows below is empty too.
  const std::string status = properties_ ? *properties_->status() : std::string();
  status_->setVisible(!status.empty());
  status_->setText(QString::fromStdString(status));
  status_->setColor(properties_ && *properties_->statusIsError() ? ZelvoraPalette::accent() : ZelvoraPalette::nsSecondaryInk());

  const std::vector<zelvora::GraphsPropertiesData::Row> rows =
      properties_ ? *properties_->rows() : std::vector<zelvora::GraphsPropertiesData::Row>();
  // The status above is updated on each call, but the row widgets are rebuilt only when the rows
  // differ. rowsShown_ lets the first call through: an empty first result would otherwise equal
  // the still empty shownRows_ and count as already shown.
  if (rowsShown_ && rows == shownRows_) return;
  rowsShown_ = true;
  shownRows_ = rows;
  // takeAt() hands over the layout item but deletes neither it nor its widget. The widget goes
  // first, because its pointer is read from the item.
  while (QLayoutItem* item = bodyRows_->takeAt(0)) {
    delete item->widget();
    delete item;
  }
  for (const auto& row : rows) bodyRows_->addWidget(propertyRow(row));
}

void GraphsSidebar::followLiveParameters() {
  const std::vector<zelvora::ChainWorkspaceLiveParameter>& parameters = *document_->liveParameters();
  liveParameters_->setParameters(parameters);
  // The gap above the live parameters belongs to this layout and exists only with parameters: an
  // empty list gives a top margin of 0, one or more give 20. The spacing before the source section
  // is separate and stays.
  liveHost_->setContentsMargins(0, parameters.empty() ? 0 : 20, 0, 0);
}
