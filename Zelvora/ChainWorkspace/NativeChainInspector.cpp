/*
 * Shows the editable details of one selected node or edge and turns the user's edits into named
 * operations for onMutation_; it does not write to the document itself. Typed text goes into the
 * drafts in fields_, which commit compares with the current graph when Return is pressed or the
 * focus leaves a field, while buttons, the check box and menus send their operation at once.
 * rebuild deletes the whole frame and makes it again from the document, carrying focus and caret
 * across. The flag rebuilding_ keeps the focus events this causes from being taken for the user's,
 * and discardFocusCommit_ lets Escape leave a field without committing.
 */
#include "ChainWorkspace/NativeChainInspector.hpp"

#include "ChainPanels/ChainPanelText.hpp"
#include "ChainPanels/MarkovChainNodeInspectorContent.hpp"
#include "ChainPanels/MarkovChainOutgoingEdgeRow.hpp"
#include "Controls/InspectorFieldFrame.hpp"
#include "Controls/WorkspaceAssetIcon.hpp"
#include "Controls/WorkspaceButtonStyle.hpp"
#include "Controls/WorkspaceInspectorControls.hpp"
#include "Controls/WorkspacePlainButtonStyle.hpp"
#include "Kit/ZelvoraAccessibleComboBox.hpp"
#include "Kit/ZelvoraCheckBoxOutline.hpp"
#include "Kit/ZelvoraPalette.hpp"
#include "Kit/ZelvoraWorkspaceAssetIcon.hpp"
#include "Kit/ZelvoraWorkspaceSectionLabel.hpp"
#include "Workspace/ChainWorkspaceDocument.hpp"

#include <QBoxLayout>
#include <QScrollArea>
#include <QScrollBar>
#include <QCheckBox>
#include <QComboBox>

#include "Kit/ZelvoraSelectField.hpp"
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>

#include <algorithm>

using zelvora::ChainWorkspaceDocument;
using zelvora::EngineJSON;
namespace Presentation = zelvora::ChainInspectorPresentation;

// A borderless one-line field over a 1-point strong border line along its bottom edge. It tells
// the inspector when the user moves the keyboard focus into or out of it; the window going to the
// background or a menu opening over it is no change of focus.
class NativeChainInspector::TextField : public QLineEdit {
 public:
  TextField(Field field, std::function<void(const Field&, bool)> onFocus) : field_(std::move(field)), onFocus_(std::move(onFocus)) {
    setFrame(false);
    setAttribute(Qt::WA_MacShowFocusRect, false);
    setPlaceholderText(QString());
  }
  const Field& identity() const { return field_; }

 protected:
  void focusInEvent(QFocusEvent* event) override {
    QLineEdit::focusInEvent(event);
    if (event->reason() != Qt::ActiveWindowFocusReason && event->reason() != Qt::PopupFocusReason) onFocus_(field_, true);
  }
  // A field skipped here because its window went to the background stays recorded in the
  // inspector's focusedField_, although the widget no longer has the focus. Its draft is not
  // committed at that moment, and escape has a step for this case.
  void focusOutEvent(QFocusEvent* event) override {
    QLineEdit::focusOutEvent(event);
    if (event->reason() != Qt::ActiveWindowFocusReason && event->reason() != Qt::PopupFocusReason) onFocus_(field_, false);
  }
  void paintEvent(QPaintEvent* event) override {
    QLineEdit::paintEvent(event);
    QPainter painter(this);
    // Drawn after the base class has painted, or the field's own painting would cover it. In a
    // field 24 points high the line fills the row from 23 to 24.
    painter.fillRect(QRectF(0, height() - 1, width(), 1), ZelvoraPalette::strongBorder().resolve(this));
  }

 private:
  Field field_;
  std::function<void(const Field&, bool)> onFocus_;
};

namespace {

// Key for textFields_. The flag keeps a node's name field and an edge's weight field apart even
// when both ids are the same string: a node "a" gives (false, "a"), an edge "a" gives (true, "a").
std::pair<bool, std::string> fieldKey(const NativeChainInspector::Field& field) {
  return {field.kind == NativeChainInspector::Field::Kind::weight, field.id};
}

// The pointer leads into graph.nodes and holds only as long as that vector is unchanged. It is
// null when no node has the id.
const ChainCanvasSnapshot::Node* findNode(const ChainCanvasSnapshot& graph, const std::string& id) {
  const auto found = std::find_if(graph.nodes.begin(), graph.nodes.end(), [&](const auto& node) { return node.id == id; });
  return found == graph.nodes.end() ? nullptr : &*found;
}

// An edge whose endpoint is not among the nodes still gets a readable label, with "?" for the
// name.
QString nodeName(const ChainCanvasSnapshot& graph, const std::string& id) {
  const ChainCanvasSnapshot::Node* node = findNode(graph, id);
  return node == nullptr ? QStringLiteral("?") : QString::fromStdString(node->name);
}

// The icon of a plain button, `size` points square and centred in the button.
WorkspacePrimitiveButton* iconButton(const QString& icon, int size, std::optional<QColor> color, std::function<void()> action) {
  WorkspacePrimitiveButton* button = WorkspacePlainButtonStyle{}.makeBody(std::move(action));
  auto* glyph = new WorkspaceAssetIcon(icon);
  glyph->setFixedSize(size, size);
  glyph->setForeground(color);
  button->addLabel(glyph, Qt::AlignCenter);
  WorkspaceInspectorControls::mark(*button);
  return button;
}

QWidget* captioned(const QString& caption, QWidget* control) {
  auto* box = new QWidget;
  QBoxLayout* column = ChainPanelText::column(box, 5);
  column->addWidget(new ZelvoraWorkspaceSectionLabel(caption), 0, Qt::AlignLeft);
  column->addWidget(control);
  return box;
}

}  // namespace

NativeChainInspector::NativeChainInspector(std::weak_ptr<ChainWorkspaceDocument> document, Selection selection,
                                           MutationHandler onMutation, std::function<void(const std::string&)> onBeginEdge,
                                           std::function<void()> onClose, QWidget* parent)
    : QWidget(parent),
      document_(std::move(document)),
      selection_(std::move(selection)),
      onMutation_(std::move(onMutation)),
      onBeginEdge_(std::move(onBeginEdge)),
      onClose_(std::move(onClose)) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  // The panel takes exactly the size its content asks for, so it grows and shrinks with each
  // rebuild and with the row box sized in fitRows.
  layout->setSizeConstraint(QLayout::SetFixedSize);
  if (const auto owner = document_.lock()) {
    // The callback holds a bare this, which is why the subscription is kept in changes_ and
    // cancelled first in the destructor.
    changes_ = owner->objectWillChange().add([this] { redraw_.schedule(); });
    // Remembered so that rebuild can tell a changed graph from a redraw for another reason.
    // Without it the first rebuild would load the fields a second time.
    graphJSON_ = owner->state()->graph->graphJSON;
  }
  reloadFields(std::nullopt);
  redraw_.runNow();
}

NativeChainInspector::~NativeChainInspector() {
  changes_.cancel();
  // Deleting the fields must not commit them.
  rebuilding_ = true;
}

void NativeChainInspector::setSelection(Selection selection) {
  // Selecting the same item again must not reload the fields, as the user may have typed text
  // there that is not committed yet.
  if (selection == selection_) return;
  selection_ = std::move(selection);
  reloadFields(std::nullopt);
  redraw_.runNow();
}

void NativeChainInspector::refresh() { redraw_.runNow(); }

// Brings the drafts in line with the document's graph. An edge selection passes no node id. keep
// names the field being typed into when rebuild calls this; a new selection passes none. With the
// document gone the drafts stay as they are.
void NativeChainInspector::reloadFields(const std::optional<Field>& keep) {
  const auto owner = document_.lock();
  if (!owner) return;
  const std::optional<std::string> nodeID =
      selection_.kind == Selection::Kind::node ? std::optional<std::string>(selection_.id) : std::nullopt;
  fields_.synchronize(owner->state()->graph, nodeID, keep);
}

// Sends a field's draft if fields_ makes a mutation of it for the current graph, and otherwise
// sends nothing. Return and loss of focus both come through here. Without a document or a handler
// it does nothing.
void NativeChainInspector::commit(const Field& field) {
  const auto owner = document_.lock();
  if (!owner || !onMutation_) return;
  if (const auto mutation = fields_.mutation(field, owner->state()->graph)) onMutation_(mutation->operation, mutation->arguments);
}

// Records which field has the focus and commits the one left behind. On moving from the name to a
// weight, Qt first reports the name's focus loss, which commits it and leaves no field recorded;
// the weight's gain then finds no previous field, so the name is committed once. A repeated report
// of the same field is ignored.
void NativeChainInspector::focusChanged(std::optional<Field> next) {
  if (rebuilding_) return;
  const std::optional<Field> previous = std::exchange(focusedField_, std::move(next));
  if (previous == focusedField_) return;
  // The flag set by escape covers one change of focus and is cleared with it, so later changes
  // commit again.
  if (discardFocusCommit_) {
    discardFocusCommit_ = false;
    return;
  }
  if (previous) commit(*previous);
}

// Closes the inspector without committing the field being edited. The flag has to be set before
// clearFocus, because that call delivers the focus loss, and with it focusChanged, before it
// returns. Without a close handler Escape changes nothing.
void NativeChainInspector::escape() {
  if (!onClose_) return;
  discardFocusCommit_ = true;
  if (focusedField_) {
    if (QLineEdit* focused = field(*focusedField_); focused != nullptr && focused->hasFocus()) {
      focused->clearFocus();
    }
    // The field may have lost its focus without telling (the window in the background).
    if (focusedField_) focusChanged(std::nullopt);
  } else {
    // With no field recorded there is no focus change to use up the flag. Left set, it would
    // swallow the next real commit.
    discardFocusCommit_ = false;
  }
  // Called last, when the focus state is settled; nothing of the inspector is used here after it.
  onClose_();
}

void NativeChainInspector::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
    escape();
    event->accept();
    return;
  }
  QWidget::keyPressEvent(event);
}

bool NativeChainInspector::eventFilter(QObject* watched, QEvent* event) {
  // The exit command reaches the inspector from whichever of its controls has the focus.
  if (event->type() == QEvent::KeyPress) {
    // Escape counts only without modifiers. Returning true stops the event before the control sees
    // it, so a field or menu does not act on the same key press. The controls take part by
    // installing this object as their event filter when they are built.
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Escape && key->modifiers() == Qt::NoModifier) {
      escape();
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}

// For controls whose change takes effect at once, with no draft in fields_. Without a handler the
// operation is dropped.
void NativeChainInspector::send(const std::string& operation, EngineJSON::Object arguments) const {
  if (onMutation_) onMutation_(operation, EngineJSON(std::move(arguments)));
}

// Finds a field by what it edits and not by widget, since rebuild replaces the widgets. Null when
// the panel has no such field now.
QLineEdit* NativeChainInspector::field(const Field& field) const {
  const auto found = textFields_.find(fieldKey(field));
  return found == textFields_.end() ? nullptr : found->second.data();
}

WorkspacePrimitiveButton* NativeChainInspector::routingButton(const std::string& edgeID) const {
  const auto found = routingButtons_.find(edgeID);
  return found == routingButtons_.end() ? nullptr : found->second.data();
}

WorkspacePrimitiveButton* NativeChainInspector::deleteEdgeButton(const std::string& edgeID) const {
  const auto found = deleteEdgeButtons_.find(edgeID);
  return found == deleteEdgeButtons_.end() ? nullptr : found->second.data();
}

// Zero or less means no limit: fitRows then gives the rows their full height.
void NativeChainInspector::setAvailableHeight(int height) {
  if (height == availableHeight_) return;
  availableHeight_ = height;
  fitRows();
}

// Sizes the scrolling box of outgoing edges to the room left in the panel. It needs a finished
// frame_, because it measures the frame, and does nothing when there is no rows box.
void NativeChainInspector::fitRows() {
  if (!rowsArea_ || frame_ == nullptr) return;
  QWidget* rows = rowsArea_->widget();
  const QSize wanted = rows->sizeHint();
  // The box shows every row when the panel has room for them all, and never fewer than three.
  rowsArea_->setFixedHeight(wanted.height());
  int height = wanted.height();
  if (availableHeight_ > 0) {
    // Right only because the box was just set to its full height: the frame's hint minus the rows
    // then leaves the height of everything else. With rows of 340 and a hint of 520, the others
    // take 180.
    const int others = frame_->sizeHint().height() - wanted.height();
    // Continuing with 340 and 180: an available height of 400 leaves 220 for the rows, while 200
    // would leave 20 and is raised to the floor of 102. Rows needing just 68 are not stretched to
    // that floor, because it is capped by the wanted height.
    const int room = std::max(availableHeight_ - others, std::min(wanted.height(), 3 * 34));
    height = std::min(wanted.height(), room);
  }
  const bool scrolls = height < wanted.height();
  rowsArea_->setFixedHeight(height);
  // The scroll bar takes its width from the viewport, and sideways scrolling is off, so the box is
  // widened by the bar or the rows would be cut.
  rowsArea_->setFixedWidth(wanted.width() + (scrolls ? rowsArea_->verticalScrollBar()->sizeHint().width() : 0));
  // The panel takes its new size now, so that it is placed at it.
  for (QWidget* up = rowsArea_->parentWidget(); up != nullptr && up != parentWidget(); up = up->parentWidget())
    if (up->layout() != nullptr) up->layout()->activate();
}

QWidget* NativeChainInspector::obstructionWarning(const std::string& edgeID) const {
  const auto found = warnings_.find(edgeID);
  return found == warnings_.end() ? nullptr : found->second.data();
}

// Replaces every widget of the panel. The order matters: reload the drafts, read the caret, delete
// the old frame, build the new one, fit the rows, and restore the focus last.
void NativeChainInspector::rebuild() {
  const auto owner = document_.lock();
  // Drafts are reloaded only when the graph's text differs, so a redraw for any other reason keeps
  // what the user has typed. The field with the focus is passed on as the one to keep.
  if (owner && owner->state()->graph->graphJSON != graphJSON_) {
    graphJSON_ = owner->state()->graph->graphJSON;
    reloadFields(focusedField_);
  }

  // The field being typed into comes back focused, its caret where it was.
  int cursor = -1;
  if (focusedField_) {
    if (QLineEdit* focused = field(*focusedField_)) cursor = focused->cursorPosition();
  }
  // Deleting a focused field can report a focus loss. Handled as the user's, it would commit a
  // half-typed draft and clear focusedField_, which is needed below to restore the focus.
  rebuilding_ = true;
  delete frame_;
  frame_ = nullptr;
  // The lookups describe the widgets just deleted and are filled again while the new content is
  // built.
  textFields_.clear();
  routingButtons_.clear();
  deleteEdgeButtons_.clear();
  warnings_.clear();

  QWidget* content = nullptr;
  // Without a document or a mutation handler the panel stays empty, since its controls would have
  // nothing to act on.
  if (owner && onMutation_) {
    const ChainCanvasSnapshot& graph = owner->state()->graph;
    const std::optional<EngineJSON> value = owner->currentGraphValue();
    const std::vector<Edge> edges = Presentation::edges(value ? &*value : nullptr);
    if (selection_.kind == Selection::Kind::node) {
      // An id no longer in the graph, such as that of a node just deleted, leaves content null and
      // the panel without a frame. The edge branch does the same.
      if (const ChainCanvasSnapshot::Node* node = findNode(graph, selection_.id)) content = nodeContent(graph, *node, edges);
    } else {
      const auto edge = std::find_if(edges.begin(), edges.end(), [&](const Edge& candidate) { return candidate.id == selection_.id; });
      if (edge != edges.end()) content = edgeContent(graph, *edge, edges);
    }
  }
  if (content != nullptr) {
    frame_ = inspectorFieldFrame(content, this);
    layout()->addWidget(frame_);
  }
  fitRows();
  rebuilding_ = false;

  if (focusedField_) {
    if (QLineEdit* focused = field(*focusedField_)) {
      rebuilding_ = true;
      // Guarded again, because giving the new widget the focus is the panel's doing and must not
      // count as a move by the user.
      focused->setFocus(Qt::OtherFocusReason);
      // The text may have become shorter: a caret at 7 in "0.25" goes to 4. A cursor of -1 means
      // the old field was not found, and the caret is left alone.
      if (cursor >= 0) focused->setCursorPosition(std::min(cursor, int(focused->text().size())));
      rebuilding_ = false;
    } else {
      // The field is gone from the new content, so focusedField_ must not go on naming it.
      focusChanged(std::nullopt);
    }
  }
}

// Makes a field, registers it under its key and connects focus and Return. The text is set once
// here; storing what the user types is left to the caller, which connects textEdited to its own
// draft.
NativeChainInspector::TextField* NativeChainInspector::textField(const Field& identity, const QString& text, double fontSize,
                                                                 int minimumHeight) {
  auto* field = new TextField(identity, [this](const Field& which, bool focused) {
    if (focused) {
      focusChanged(which);
    } else if (focusedField_ == which) {
      // Reached only if the field losing the focus is still the recorded one. A late report from
      // another field does not clear the newer entry.
      focusChanged(std::nullopt);
    }
  });
  field->setFont(ZelvoraPalette::font(fontSize));
  field->setText(text);
  field->setMinimumHeight(minimumHeight);
  field->installEventFilter(this);
  connect(field, &QLineEdit::returnPressed, this, [this, identity] { commit(identity); });
  WorkspaceInspectorControls::mark(*field);
  textFields_[fieldKey(identity)] = field;
  return field;
}

// The weight field for a row of the node panel (three digits) or for the edge panel (two). While
// the source node is uniform the field is disabled and cannot be typed into.
NativeChainInspector::TextField* NativeChainInspector::probabilityField(const ChainCanvasSnapshot& graph, const Edge& edge,
                                                                        bool uniform, int digits, const std::vector<Edge>& edges) {
  // Counts all edges with the same source, loops included, and this edge too, so the result is at
  // least 1 for an edge from the list.
  const auto outgoing = std::count_if(edges.begin(), edges.end(), [&](const Edge& other) { return other.from == edge.from; });
  // A draft is handed on when there is one, so text not yet committed is taken into account after
  // a rebuild.
  const auto draft = fields_.weights.find(edge.id);
  const std::string shown = Presentation::weightText(
      edge, uniform, outgoing, digits, draft == fields_.weights.end() ? std::nullopt : std::optional<std::string>(draft->second));
  TextField* field = textField(Field::weight(edge.id), QString::fromStdString(shown), 14.4, 24);
  field->setEnabled(!uniform);
  field->setAccessibleName("Probability to " + nodeName(graph, edge.to));
  // The handler needs a copy of its own: edge refers to a list that is local to rebuild and gone
  // by the time the user types.
  const std::string id = edge.id;
  // textEdited reports the user's typing and not setText, so filling the field in code does not
  // create a draft.
  connect(field, &QLineEdit::textEdited, this, [this, id](const QString& text) { fields_.weights[id] = text.toStdString(); });
  return field;
}

QWidget* NativeChainInspector::nodeContent(const ChainCanvasSnapshot& graph, const ChainCanvasSnapshot::Node& node,
                                           const std::vector<Edge>& edges) {
  const QString title = QString::fromStdString(node.name) + " (" +
                        QString::fromStdString(Presentation::positionText(node, graph.grid, graph.polarAxis)) + ")";
  const std::string id = node.id;
  // The builder lambdas below capture locals by reference and must have run by the time this
  // method returns. The handlers they connect run later, so those copy id.
  return new MarkovChainNodeInspectorContent(
      title, false, true,
      [&] {
        TextField* name = textField(Field::name(id), QString::fromStdString(fields_.name), 16, 34);
        name->setAccessibleName("Name");
        connect(name, &QLineEdit::textEdited, this, [this](const QString& text) { fields_.name = text.toStdString(); });
        return name;
      },
      [&] {
        auto* box = new QCheckBox("Uniform outgoing");
        zelvoraCheckBoxOutline(*box);
        box->setChecked(node.uniform);
        box->installEventFilter(this);
        // clicked is emitted for the user's action and not for setChecked above, so showing the
        // current value sends nothing. checked is the new value.
        connect(box, &QCheckBox::clicked, this, [this, id](bool checked) { send("uniform", {{"id", EngineJSON(id)}, {"uniform", EngineJSON(checked)}}); });
        WorkspaceInspectorControls::mark(*box);
        uniform_ = box;
        return box;
      },
      [&] {
        auto* rows = new QWidget;
        QBoxLayout* column = ChainPanelText::column(rows, 10);
        for (const Edge& edge : Presentation::outgoingEdges(edges, id)) column->addWidget(outgoingRow(graph, node, edge, edges));
        // A state of a dense chain has dozens of ways out: they scroll in a box the panel's height
        // leaves them (fitRows), the panel staying on the canvas.
        auto* area = new QScrollArea;
        // A click among the rows gives the area the keyboard; a listener hears what it shows.
        area->setAccessibleName(QStringLiteral("Outgoing edges"));
        area->setFrameShape(QFrame::NoFrame);
        area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        // Lets the rows widget follow the width of the box, which fitRows sets.
        area->setWidgetResizable(true);
        area->viewport()->setAutoFillBackground(false);
        rows->setAutoFillBackground(false);
        area->setWidget(rows);
        WorkspaceInspectorControls::mark(*area->verticalScrollBar());
        // Gives fitRows the box to size. The height is not decided here, as it depends on the
        // finished frame.
        rowsArea_ = area;
        return area;
      },
      [&] {
        std::vector<QWidget*> actions;
        ZelvoraWorkspaceButton* remove =
            WorkspaceButtonStyle{false, true}.makeBody("Delete", [this, id] { send("deleteNode", {{"id", EngineJSON(id)}}); });
        remove->installEventFilter(this);
        WorkspaceInspectorControls::mark(*remove);
        actions.push_back(remove);
        // Add Edge exists only when someone listens for it. Delete comes first in the list in both
        // cases.
        if (onBeginEdge_) {
          ZelvoraWorkspaceButton* add = WorkspaceButtonStyle{true, true}.makeBody("Add Edge", [this, id] {
            if (onBeginEdge_) onBeginEdge_(id);
          });
          add->installEventFilter(this);
          WorkspaceInspectorControls::mark(*add);
          actions.push_back(add);
        }
        return actions;
      });
}

// One line of the node panel: destination with delete button, weight and routing button. A loop
// reads "Self" and has no routing choice.
QWidget* NativeChainInspector::outgoingRow(const ChainCanvasSnapshot& graph, const ChainCanvasSnapshot::Node& node, const Edge& edge,
                                           const std::vector<Edge>& edges) {
  const bool isLoop = edge.from == edge.to;
  const std::string id = edge.id;
  // The warning stands just before the weight while a preferred straight line is blocked.
  const auto snapshotEdge = std::find_if(graph.edges.begin(), graph.edges.end(), [&](const auto& other) { return other.id == id; });
  // Routing comes from the edge list and the obstruction from the drawn snapshot, matched by id.
  // An edge missing from the snapshot, or one without an obstruction value, counts as clear. An
  // edge set to "auto" gets no warning even if its straight line is blocked.
  const bool obstructed = !isLoop && edge.routing == "straight" && snapshotEdge != graph.edges.end() &&
                          snapshotEdge->straightObstructed.value_or(false);
  auto* row = new MarkovChainOutgoingEdgeRow(
      obstructed,
      [&] {
        auto* destination = new QWidget;
        QBoxLayout* line = ChainPanelText::row(destination, 6, Qt::AlignVCenter);
        line->addWidget(ChainPanelText::label(isLoop ? QStringLiteral("Self") : "to " + nodeName(graph, edge.to),
                                              ZelvoraPalette::font(14.4), ZelvoraPalette::ink()));
        WorkspacePrimitiveButton* remove = iconButton("cross2", 14, ZelvoraPalette::accent().resolve(this),
                                                      [this, id] { send("deleteEdge", {{"id", EngineJSON(id)}}); });
        remove->setAccessibleName("Delete edge");
        remove->installEventFilter(this);
        deleteEdgeButtons_[id] = remove;
        line->addWidget(remove);
        line->addStretch(1);
        return destination;
      },
      [&] { return probabilityField(graph, edge, node.uniform, 3, edges); },
      [&]() -> QWidget* {
        // A loop still returns a widget for the routing place; it is blank and lets mouse events
        // through.
        if (isLoop) {
          auto* empty = new QWidget;
          empty->setAttribute(Qt::WA_TransparentForMouseEvents);
          empty->setAccessibleName(QString());
          return empty;
        }
        // Any value other than "straight" is shown as Auto. The icon and label give the present
        // setting, and a click asks for the opposite: "straight" sends "auto", anything else sends
        // "straight".
        const bool straight = edge.routing == "straight";
        const QString label = straight ? QStringLiteral("Routing: Straight") : QStringLiteral("Routing: Auto");
        WorkspacePrimitiveButton* routing =
            iconButton(straight ? "routing-straight" : "routing-auto", 18, std::nullopt,
                       [this, id, straight] { send("routing", {{"id", EngineJSON(id)}, {"routing", EngineJSON(straight ? "auto" : "straight")}}); });
        routing->setToolTip(label);
        routing->setAccessibleName(label);
        routing->installEventFilter(this);
        routingButtons_[id] = routing;
        return routing;
      });
  // The row has a warning icon only if it was built as obstructed, so the pointer may be null.
  if (ZelvoraWorkspaceAssetIcon* warning = row->warning()) {
    warning->setToolTip("Straight preference currently obstructed.");
    warnings_[id] = warning;
  }
  return row;
}

// The panel for a selected edge: its endpoints as a title, a menu for each end, the probability
// and a delete button. The arrow points one way only in "directed" mode; every other mode gets the
// double arrow.
QWidget* NativeChainInspector::edgeContent(const ChainCanvasSnapshot& graph, const Edge& edge, const std::vector<Edge>& edges) {
  auto* content = new QWidget;
  QBoxLayout* column = ChainPanelText::column(content, 10);
  const QString arrow = graph.mode == "directed" ? QStringLiteral(" \u2192 ") : QStringLiteral(" \u2194 ");
  column->addWidget(
      ChainPanelText::label(nodeName(graph, edge.from) + arrow + nodeName(graph, edge.to), ZelvoraPalette::font(16, QFont::Bold), ZelvoraPalette::ink()));
  const std::string id = edge.id;
  const auto endpointMenu = [&](const QString& title, const std::string& selected, bool isFrom) {
    ZelvoraAccessibleComboBox::install();
    auto* menu = new ZelvoraSelectField;
    menu->setAccessibleName(title);
    for (const ChainCanvasSnapshot::Node& node : graph.nodes) menu->addItem(QString::fromStdString(node.name), QString::fromStdString(node.id));
    // findData returns -1 if the endpoint is not among the nodes, and the menu then shows no
    // choice.
    menu->setCurrentIndex(menu->findData(QString::fromStdString(selected)));
    menu->installEventFilter(this);
    // The operation carries both ends, so each menu needs the other end's id as it was when the
    // panel was built. For an edge from A to B, picking C under "From" sends from C, to B.
    const std::string from = edge.from;
    const std::string to = edge.to;
    // activated comes from a choice by the user, not from setCurrentIndex above. Qt also emits it
    // when the present item is picked again, and the same endpoints are then sent.
    connect(menu, &QComboBox::activated, this, [this, menu, id, from, to, isFrom](int index) {
      const std::string chosen = menu->itemData(index).toString().toStdString();
      send("endpoints", {{"id", EngineJSON(id)}, {"from", EngineJSON(isFrom ? chosen : from)}, {"to", EngineJSON(isFrom ? to : chosen)}});
    });
    WorkspaceInspectorControls::mark(*menu);
    (isFrom ? fromMenu_ : toMenu_) = menu;
    return captioned(title, menu);
  };
  column->addWidget(endpointMenu("From", edge.from, true));
  column->addWidget(endpointMenu("To", edge.to, false));
  const ChainCanvasSnapshot::Node* source = findNode(graph, edge.from);
  // If the source node cannot be found it counts as not uniform, and the field stays editable.
  column->addWidget(captioned("Probability", probabilityField(graph, edge, source != nullptr && source->uniform, 2, edges)));
  // Sends the same "deleteEdge" operation as the cross in a row of the node panel.
  ZelvoraWorkspaceButton* remove =
      WorkspaceButtonStyle{false, true}.makeBody("Delete Edge", [this, id] { send("deleteEdge", {{"id", EngineJSON(id)}}); });
  remove->installEventFilter(this);
  WorkspaceInspectorControls::mark(*remove);
  column->addWidget(remove, 0, Qt::AlignLeft);
  return content;
}
