/*
 * Shows a card for the selected node or edge and passes edits to editing_, which holds the drafts,
 * the focused field and the commits. Typing changes only a draft; Return commits it, and losing
 * focus is reported to editing_. When the graph's JSON changes, a later turn lets editing_ catch
 * up and then rebuild() makes the whole card again. fields_ links each line edit to the value it
 * edits and is refilled with every card, while rebuilding_ mutes the focus events that replacing
 * widgets causes.
 */
#include "GraphsWorkspace/GraphsInspector.hpp"

#include <QBoxLayout>
#include <QComboBox>

#include "Kit/ZelvoraSelectField.hpp"
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

#include "Controls/InspectorFieldFrame.hpp"
#include "Controls/WorkspaceAssetIcon.hpp"
#include "Controls/WorkspaceButtonStyle.hpp"
#include "Controls/WorkspaceInspectorControls.hpp"
#include "Controls/WorkspacePlainButtonStyle.hpp"
#include "GraphsWorkspace/GraphsInspectorPresentation.hpp"
#include "GraphsWorkspace/GraphsInteractionController.hpp"
#include "Kit/ZelvoraAccessibleComboBox.hpp"
#include "Kit/ZelvoraPalette.hpp"
#include "Kit/ZelvoraWorkspaceButton.hpp"
#include "Kit/ZelvoraWorkspaceSectionLabel.hpp"

using Field = GraphsInspectorEditingState::Field;
namespace presentation = GraphsInspectorPresentation;

namespace {

QLabel* textLabel(const QString& text, double size, QFont::Weight weight) {
  auto* label = new QLabel(text);
  // Node names are shown as typed: a name such as "<b>x</b>" would otherwise be taken for rich
  // text by QLabel.
  label->setTextFormat(Qt::PlainText);
  label->setFont(ZelvoraPalette::font(size, weight));
  return label;
}

QWidget* section(const QString& caption, QWidget* control) {
  auto* block = new QWidget;
  auto* column = new QVBoxLayout(block);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(5);
  column->addWidget(new ZelvoraWorkspaceSectionLabel(caption), 0, Qt::AlignLeft);
  column->addWidget(control);
  return block;
}

WorkspacePrimitiveButton* iconButton(const QString& icon, double size, std::optional<QColor> tint, const QString& name,
                                     std::function<void()> action) {
  WorkspacePrimitiveButton* button = WorkspacePlainButtonStyle{}.makeBody(std::move(action));
  auto* glyph = new WorkspaceAssetIcon(icon);
  glyph->setFixedSize(static_cast<int>(size), static_cast<int>(size));
  glyph->setForeground(tint);
  button->addLabel(glyph);
  // The button has no text, so the name serves both as accessible name and as tooltip.
  button->setAccessibleName(name);
  button->setToolTip(name);
  WorkspaceInspectorControls::mark(*button);
  return button;
}

}  // namespace

// The controller parameter is moved into controller_, so editing_ is made from the member. This
// relies on controller_ being declared before editing_, since members are initialised in
// declaration order.
GraphsInspector::GraphsInspector(std::shared_ptr<GraphsInteractionController> controller, GraphsInspectorSelection selection,
                                 QWidget* parent)
    : QWidget(parent), controller_(std::move(controller)), editing_(controller_, std::move(selection)), redraw_(this, [this] {
        // The drafts have to be brought up to date first, because rebuild() fills the fields from
        // them.
        editing_.documentChanged();
        rebuild();
      }) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  shownGraphJSON_ = controller_->document().state()->graph.graphJSON;
  changes_ = controller_->document().state().subscribe([this](const zelvora::GraphsDocument::State& state) {
    // The state also changes for reasons other than the graph; comparing the JSON keeps those from
    // replacing the card under the user's hands.
    if (state.graph.graphJSON == shownGraphJSON_) return;
    shownGraphJSON_ = state.graph.graphJSON;
    // The change can start with a press on a button of this very card. Rebuilding right here would
    // delete that button while its handler is still running, so it waits for a later turn.
    redraw_.schedule();
  });
  // The drafts must exist before the first card is built, as the name field takes its text from
  // them.
  editing_.syncDrafts(std::nullopt);
  rebuild();
}

GraphsInspector::~GraphsInspector() {
  changes_.cancel();
  rebuilding_ = true;  // the fields going away commit nothing
}

void GraphsInspector::setSelection(GraphsInspectorSelection selection) {
  // Selecting the same thing again keeps the card, with its focus and drafts.
  if (selection == editing_.selection()) return;
  // While the selection is being switched, events from the old fields must not reach editing_,
  // which would take them for edits of the user.
  rebuilding_ = true;
  editing_.setSelection(std::move(selection));
  rebuilding_ = false;
  // rebuilding_ is a plain flag, not a counter, and rebuild() lowers it when done. It therefore
  // must not be called inside a stretch that still needs the flag raised.
  rebuild();
}

// Gives null for a field the present card lacks. A returned pointer holds only until the next
// rebuild().
QLineEdit* GraphsInspector::field(const Field& field) const {
  for (const auto& [shown, edit] : fields_)
    if (shown == field) return edit;
  return nullptr;
}

QLineEdit* GraphsInspector::makeField(const Field& field, const QString& text, const QString& accessibleName, double fontSize,
                                      int minimumHeight) {
  auto* edit = new QLineEdit(text);
  edit->setFrame(false);
  edit->setPlaceholderText(QString());
  edit->setFont(ZelvoraPalette::font(fontSize));
  edit->setMinimumHeight(minimumHeight);
  edit->setAccessibleName(accessibleName);
  edit->setStyleSheet(QStringLiteral("QLineEdit { background: transparent; border: none; border-bottom: 1px solid %1; }")
                          .arg(ZelvoraPalette::strongBorder().resolve(this).name(QColor::HexArgb)));
  WorkspaceInspectorControls::mark(*edit);
  edit->installEventFilter(this);
  // textEdited fires for the user's typing but not for setText(), so filling a field by code
  // writes no draft. A weight is kept as raw text, which lets a half-typed "0." stand.
  connect(edit, &QLineEdit::textEdited, this, [this, field](const QString& typed) {
    if (field.kind == Field::Kind::name)
      editing_.name = typed.toStdString();
    else
      editing_.weights[field.id] = typed.toStdString();
  });
  // The handler captures the field's identity, not the line edit, so it depends on no widget that
  // a rebuild may replace.
  connect(edit, &QLineEdit::returnPressed, this, [this, field] { editing_.commit(field); });
  fields_.emplace_back(field, edit);
  return edit;
}

bool GraphsInspector::eventFilter(QObject* watched, QEvent* event) {
  const auto shown = std::find_if(fields_.begin(), fields_.end(), [watched](const auto& entry) { return entry.second == watched; });
  // Widgets not listed in fields_, and all events during a rebuild, go straight to the default
  // handling.
  if (shown == fields_.end() || rebuilding_) return QWidget::eventFilter(watched, event);
  // A copy, so that it stays valid should a call into editing_ lead to fields_ being changed.
  const Field field = shown->first;
  switch (event->type()) {
    case QEvent::FocusIn:
      editing_.setFocus(field);
      break;
    case QEvent::FocusOut: {
      // The window going to the background or a menu opening over the field keeps the edit.
      const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
      // The last condition covers a focus that has already moved on in editing_: a late FocusOut
      // from the old field must not clear the new one.
      if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason && editing_.focus() == field)
        editing_.setFocus(std::nullopt);
      break;
    }
    case QEvent::KeyPress:
      if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        editing_.discardAndClose();
        // Swallowing the key stops it from travelling up to keyPressEvent() and discarding a
        // second time.
        return true;
      }
      break;
    default:
      break;
  }
  return QWidget::eventFilter(watched, event);
}

void GraphsInspector::keyPressEvent(QKeyEvent* event) {
  // Catches Escape when a button or the inspector itself has the focus; the line edits handle it
  // in the event filter.
  if (event->key() == Qt::Key_Escape) {
    editing_.discardAndClose();
    event->accept();
    return;
  }
  QWidget::keyPressEvent(event);
}

void GraphsInspector::rebuild() {
  // The field being edited is made again with its text, and keeps focus and cursor.
  const std::optional<Field> focused = editing_.focus();
  // Stays -1 when the focused field has no line edit in the old card, in which case the cursor is
  // left where Qt puts it.
  int cursor = -1;
  if (focused)
    if (QLineEdit* edit = field(*focused)) cursor = edit->cursorPosition();

  // Deleting a focused line edit sends it a FocusOut, which without the flag would end the edit in
  // editing_.
  rebuilding_ = true;
  // The list is emptied before the widgets go, so it never holds pointers to deleted line edits.
  fields_.clear();
  delete content_;
  content_ = nullptr;
  auto* card = new QWidget;
  auto* column = new QVBoxLayout(card);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(10);
  bool shown = false;
  // A local copy of the graph: node and edge below point into it and die with this call. That is
  // why the builders' callbacks capture IDs and not references.
  const std::optional<GraphsGraph> graph = controller_->document().graphValue();
  const GraphsInspectorSelection& selection = editing_.selection();
  if (graph) {
    // The kind is checked before the lookup, so an edge selection is never matched against a node
    // that has the same ID.
    if (const ChainNode* node = selection.isNode() ? graph->node(selection.id) : nullptr) {
      buildNodeCard(*card, *graph, *node);
      shown = true;
    } else if (const GraphsEdge* edge = selection.isEdge() ? graph->edge(selection.id) : nullptr) {
      buildEdgeCard(*card, *graph, *edge);
      shown = true;
    }
  }
  if (shown) {
    // The card is built without a parent and framed only when complete; if there is nothing to
    // show, content_ remains null.
    content_ = inspectorFieldFrame(card, this);
    layout()->addWidget(content_);
  } else {
    delete card;  // a selection the graph lacks leaves the card empty
    fields_.clear();
  }
  if (focused)
    if (QLineEdit* edit = field(*focused)) {
      // rebuilding_ is still raised, so this FocusIn is not reported; editing_ already has the
      // field as its focus. The reason given also matters, because focus by Tab would select the
      // whole text and lose the cursor's place.
      edit->setFocus(Qt::OtherFocusReason);
      if (cursor >= 0) edit->setCursorPosition(cursor);
    }
  rebuilding_ = false;
}

void GraphsInspector::buildNodeCard(QWidget& card, const GraphsGraph& graph, const ChainNode& node) {
  // The cast relies on rebuild() having given the card a QVBoxLayout.
  QBoxLayout& column = *static_cast<QBoxLayout*>(card.layout());
  const std::string nodeID = node.id;
  // The title shows the stored name and the field below it the draft, so the two differ while a
  // new name is being typed.
  column.addWidget(textLabel(QString::fromStdString(node.name + " (" + presentation::positionText(node, &graph) + ")"), 16, QFont::Bold));
  column.addWidget(section(QStringLiteral("Name"), makeField(Field::name(nodeID), QString::fromStdString(editing_.name),
                                                             QStringLiteral("Name"), 16, 34)));
  for (const GraphsEdge* edge : presentation::vertexEdges(&graph, nodeID)) column.addWidget(edgeRow(graph, *edge, nodeID));

  auto* actions = new QHBoxLayout;
  actions->setSpacing(10);
  ZelvoraWorkspaceButton* remove = WorkspaceButtonStyle{false, true}.makeBody(QStringLiteral("Delete"), [this, nodeID] {
    editing_.deleteNode(nodeID);
  });
  ZelvoraWorkspaceButton* addEdge = WorkspaceButtonStyle{true, true}.makeBody(QStringLiteral("Add Edge"), [this, nodeID] {
    editing_.addEdge(nodeID);
  });
  WorkspaceInspectorControls::mark(*remove);
  WorkspaceInspectorControls::mark(*addEdge);
  actions->addWidget(remove, 0, Qt::AlignVCenter);
  actions->addWidget(addEdge, 0, Qt::AlignVCenter);
  actions->addStretch(1);
  column.addLayout(actions);
}

QWidget* GraphsInspector::edgeRow(const GraphsGraph& graph, const GraphsEdge& edge, const std::string& nodeID) {
  const std::string edgeID = edge.id;
  const QColor accent = ZelvoraPalette::accent().resolve(this);
  auto* row = new QWidget;
  auto* line = new QHBoxLayout(row);
  line->setContentsMargins(0, 0, 0, 0);
  line->setSpacing(8);

  auto* header = new QHBoxLayout;
  header->setSpacing(6);
  header->addWidget(textLabel(QString::fromStdString(presentation::edgeRowLabel(graph, edge, nodeID)), 14.4, QFont::Normal));
  header->addWidget(iconButton(QStringLiteral("cross2"), 14, accent, QStringLiteral("Delete edge"), [this, edgeID] {
    editing_.deleteEdge(edgeID);
  }));
  header->addStretch(1);
  line->addLayout(header, 1);

  const auto draft = editing_.weights.find(edgeID);
  // A draft wins over the stored weight: after 0.7 is typed over 0.5, a rebuild shows 0.7 again
  // while the draft exists. Without one, the edge's own weight is formatted.
  const std::string weight = draft != editing_.weights.end() ? draft->second : presentation::weightDisplayText(edge.weight);
  QLineEdit* field = makeField(Field::weight(edgeID), QString::fromStdString(weight),
                               QString::fromStdString("Weight to " + presentation::nodeName(&graph, edge.to)), 14.4, 24);
  field->setFixedWidth(68);
  line->addWidget(field);
  const bool selfLoop = edge.from == edge.to;
  // Self-loops get neither the obstruction warning nor a routing button.
  if (!selfLoop && presentation::isObstructed(edge, controller_->document().state()->graph)) {
    // Just before the field's leading edge, outside it.
    auto* warning = new WorkspaceAssetIcon(QStringLiteral("warning"));
    warning->setFixedSize(14, 14);
    warning->setForeground(accent);
    warning->setToolTip(QStringLiteral("Straight preference currently obstructed."));
    warning->setAccessibleName(QStringLiteral("Straight preference currently obstructed."));
    // Looked up by the field's position, the warning slips in at index 1 and moves the field to 2.
    // Its width comes out of the stretching header, so the weight fields stay in line from row to
    // row.
    line->insertWidget(line->indexOf(field), warning, 0, Qt::AlignVCenter);
  }

  // Each row gets this slot, even an empty one for a self-loop; otherwise that row's weight field
  // would sit further right than the others.
  auto* slot = new QWidget;
  slot->setFixedSize(20, 20);
  if (!selfLoop) {
    const bool straight = presentation::isStraight(edge);
    auto* slotLayout = new QHBoxLayout(slot);
    slotLayout->setContentsMargins(0, 0, 0, 0);
    // Icon and name tell the present routing, not the one a press leads to.
    slotLayout->addWidget(iconButton(straight ? QStringLiteral("routing-straight") : QStringLiteral("routing-auto"), 18, std::nullopt,
                                     straight ? QStringLiteral("Routing: Straight") : QStringLiteral("Routing: Auto"),
                                     [this, edgeID] { editing_.toggleRouting(edgeID); }),
                          0, Qt::AlignCenter);
  } else {
    // The empty slot lets presses through to what lies under it.
    slot->setAttribute(Qt::WA_TransparentForMouseEvents);
  }
  line->addWidget(slot);
  return row;
}

void GraphsInspector::buildEdgeCard(QWidget& card, const GraphsGraph& graph, const GraphsEdge& edge) {
  QBoxLayout& column = *static_cast<QBoxLayout*>(card.layout());
  const std::string edgeID = edge.id;
  column.addWidget(textLabel(QString::fromStdString(presentation::edgeTitle(&graph, edge)), 16, QFont::Bold));
  for (const bool from : {true, false}) {
    ZelvoraAccessibleComboBox::install();
    auto* picker = new ZelvoraSelectField;
    for (const ChainNode& node : graph.nodes) picker->addItem(QString::fromStdString(node.name), QString::fromStdString(node.id));
    // Matched by ID, so two nodes with the same name are still told apart. An ID that is not in
    // the list gives -1 and leaves the picker without a choice.
    picker->setCurrentIndex(picker->findData(QString::fromStdString(from ? edge.from : edge.to)));
    picker->setAccessibleName(from ? QStringLiteral("From") : QStringLiteral("To"));
    WorkspaceInspectorControls::mark(*picker);
    // activated fires only for a choice by the user, so setting the index above writes nothing. It
    // also fires when the current entry is picked again, and setEndpoint() then receives the ID
    // already in place.
    connect(picker, &QComboBox::activated, this, [this, picker, edgeID, from](int index) {
      editing_.setEndpoint(edgeID, from, picker->itemData(index).toString().toStdString());
    });
    column.addWidget(section(from ? QStringLiteral("From") : QStringLiteral("To"), picker));
  }
  const auto draft = editing_.weights.find(edgeID);
  const std::string weight = draft != editing_.weights.end() ? draft->second : presentation::weightDisplayText(edge.weight);
  // Uses the same field key as a row of the node card, so typing, Return and focus take the same
  // path; here, however, the field has no fixed width.
  column.addWidget(section(QStringLiteral("Weight"), makeField(Field::weight(edgeID), QString::fromStdString(weight),
                                                                QString::fromStdString("Weight to " + presentation::nodeName(&graph, edge.to)),
                                                                14.4, 24)));
  ZelvoraWorkspaceButton* remove = WorkspaceButtonStyle{false, true}.makeBody(QStringLiteral("Delete Edge"), [this, edgeID] {
    editing_.deleteEdge(edgeID);
  });
  WorkspaceInspectorControls::mark(*remove);
  column.addWidget(remove, 0, Qt::AlignLeft);
}
