/*
 * Drives an inspector widget for the nodes and edges of a Markov chain with simulated keys, clicks
 * and focus changes, over a real document parsed from short text programs. The tests share
 * InspectorFixture, whose callbacks record what the inspector sends as an operation name plus
 * encoded JSON, and expectations are written against those records or against the widgets on show.
 * With `applies` set, a recorded mutation also runs through the source and comes back to the
 * document as a new snapshot. The redraw that follows is queued, so a test calls settle() before
 * looking at the result. Nodes get the ids n1, n2, n3 in the order the text declares them.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <memory>
#include <string>
#include <vector>

#include "ChainWorkspace/NativeChainInspector.hpp"
#include "Controls/InspectorFieldFrame.hpp"
#include "Controls/WorkspacePrimitiveButton.hpp"
#include "Kit/ZelvoraPalette.hpp"
#include "Workspace/ChainWorkspaceDocument.hpp"
#include "Workspace/ChainWorkspaceSource.hpp"
#include "support/ChainWorkspaceTestSupport.hpp"
#include "support/RenderWidget.hpp"

namespace native_chain_inspector_tests {
namespace {

using zelvora::ChainWorkspaceDocument;
using zelvora::ChainWorkspaceSource;
using Selection = NativeChainInspector::Selection;
using Field = NativeChainInspector::Field;

// One call of the mutation handler. The arguments are held as encoded text, so equality is exact
// down to the order of the keys, which the expected strings list alphabetically.
struct Sent {
  std::string operation;
  std::string arguments;
  friend bool operator==(const Sent&, const Sent&) = default;
};

// Lets a failed comparison print the operation and its JSON instead of raw bytes; GoogleTest finds
// it because it shares Sent's namespace.
std::ostream& operator<<(std::ostream& out, const Sent& sent) { return out << sent.operation << " " << sent.arguments; }

// An inspector in an active window over a real document; mutations are recorded and, when
// `applies` is set, applied to the document as the workspace applies them.
struct InspectorFixture {
  ChainWorkspaceSource source{zelvora::testing::fixedWidth};
  std::shared_ptr<ChainWorkspaceDocument> document;
  // Qt parent of `elsewhere` and `inspector`, and so their owner: both are deleted with it and
  // must not be deleted by hand.
  QWidget window;
  // A second widget that can take the focus. Focusing it is how the tests make an inspector field
  // lose the focus.
  QLineEdit* elsewhere = new QLineEdit(&window);
  NativeChainInspector* inspector = nullptr;
  std::vector<Sent> sent;
  std::vector<std::string> begun;
  int closes = 0;
  // When false, mutations are still recorded but the document keeps its graph, so a test can check
  // what was sent without the reaction to it.
  bool applies = true;

  // A false flag passes an empty callback, which is how the tests present an inspector with that
  // ability missing. An empty `grid` keeps the one from the parsed text, while `polarAxis` always
  // overwrites the snapshot's. Both are set before the document is made, so the inspector sees
  // them from its first build.
  explicit InspectorFixture(const std::string& text, Selection selection, bool withMutation = true, bool withClose = true,
                            bool withBeginEdge = true, const std::string& grid = "", const std::string& polarAxis = "right") {
    ::ChainCanvasSnapshot snapshot = source.parseSnapshot(text, options());
    // The drawing's grid as the coordinate controller would have set it.
    if (!grid.empty()) snapshot.grid = grid;
    snapshot.polarAxis = polarAxis;
    document = ChainWorkspaceDocument::make(snapshot, source.editOperations(), 0.55);
    // The callbacks capture `this`, so the fixture has to stay at one address while the inspector
    // lives; its QWidget member already rules out copying.
    inspector = new NativeChainInspector(
        document, std::move(selection),
        withMutation ? NativeChainInspector::MutationHandler([this](const std::string& operation, const zelvora::EngineJSON& arguments) {
          // Recorded before it is applied, so a mutation that the source rejects still shows up in
          // `sent`.
          sent.push_back({operation, arguments.encode()});
          if (applies) apply(operation, arguments);
        })
                     : nullptr,
        withBeginEdge ? std::function<void(const std::string&)>([this](const std::string& id) { begun.push_back(id); }) : nullptr,
        withClose ? std::function<void()>([this] { ++closes; }) : nullptr, &window);
    inspector->move(0, 40);
    window.resize(400, 700);
    window.show();
    // Widgets receive the keyboard focus only in the active window. Without this the focus changes
    // that commit a field would not take place.
    QApplication::setActiveWindow(&window);
  }

  ::ChainCanvasDisplayOptions options() const { return {"decimal", "show", 0.55, false}; }

  // Builds the next snapshot from the document's current graph and hands it back to the document.
  // A failure becomes a reported error, so no standard exception escapes into Qt's event handling.
  // Tests also call it directly to imitate a change made outside the inspector, which leaves
  // `sent` untouched.
  void apply(const std::string& operation, const zelvora::EngineJSON& arguments) {
    try {
      document->applySnapshot(source.applyMutation(document->state()->graph->graphJSON, operation, arguments, options()));
    } catch (const std::exception& error) {
      document->reportError(error);
    }
  }

  // Takes node ids such as "n1", not names, and returns the first match, or an empty string if no
  // edge joins the two in that direction.
  std::string edgeID(const std::string& from, const std::string& to) const {
    for (const auto& edge : document->state()->graph->edges)
      if (edge.from == from && edge.to == to) return edge.id;
    return "";
  }

  // Lets the queued redraw after a document change run.
  void settle() { QCoreApplication::processEvents(); }

  QLineEdit* field(const Field& field) const { return inspector->field(field); }

  // Focusing comes first, so a field that held the focus loses it here and may commit its text
  // before any key arrives. Selecting everything makes the typed text replace the old content.
  void type(QLineEdit* field, const QString& text) {
    field->setFocus(Qt::MouseFocusReason);
    field->selectAll();
    QTest::keyClicks(field, text);
  }

  // Looks the field up by the destination's name, or gives nullptr if there is none. A self-loop
  // is found under the selected node's own name.
  QLineEdit* weightTo(const QString& name) const {
    for (QLineEdit* field : inspector->findChildren<QLineEdit*>())
      if (field->accessibleName() == "Probability to " + name) return field;
    return nullptr;
  }

  std::vector<QString> labels() const {
    std::vector<QString> texts;
    for (const QLabel* label : inspector->findChildren<QLabel*>()) texts.push_back(label->text());
    return texts;
  }
};

// A is n1 and goes to B or stays put with 1/2 each; B is n2 and returns to A with probability 1.
const char* chainAB = "directed\ncartesian\nnode A 0 0\nnode B 2 0\nedge A B 1/2\nedge A A 1/2\nedge B A 1";

TEST(NativeChainInspector, ShowsNothingWithoutAMutationHandlerOrASelectedItem) {
  InspectorFixture noHandler(chainAB, Selection::node("n1"), false);
  EXPECT_EQ(noHandler.inspector->frame(), nullptr);
  InspectorFixture missing(chainAB, Selection::edge("nowhere"));
  EXPECT_EQ(missing.inspector->frame(), nullptr);
  EXPECT_EQ(missing.inspector->sizeHint().width(), 0);

  InspectorFixture shown(chainAB, Selection::node("n1"));
  ASSERT_NE(shown.inspector->frame(), nullptr);
  EXPECT_EQ(shown.inspector->frame()->width(), 260);
  // After deleting the node the inspector shows nothing until its owner removes it.
  shown.document->applySnapshot(shown.source.applyMutation(shown.document->state()->graph->graphJSON, "deleteNode",
                                                           zelvora::EngineJSON(zelvora::EngineJSON::Object{{"id", "n1"}}),
                                                           shown.options()));
  // The deletion went straight to the document, so the inspector learns of it only through the
  // queued redraw.
  shown.settle();
  EXPECT_EQ(shown.inspector->frame(), nullptr);
}

TEST(NativeChainInspector, TheNameIsSentTrimmedOnReturnAndOnlyWhenItChanged) {
  InspectorFixture fixture(chainAB, Selection::node("n1"));
  fixture.type(fixture.field(Field::name("n1")), " Alpha ");
  QTest::keyClick(fixture.field(Field::name("n1")), Qt::Key_Return);
  EXPECT_EQ(fixture.sent, (std::vector<Sent>{{"renameNode", R"({"id":"n1","name":"Alpha"})"}}));
  fixture.settle();
  // The field keeps the focus and its text through the redraw; leaving it sends nothing more.
  ASSERT_TRUE(fixture.field(Field::name("n1"))->hasFocus());
  // Return has already sent the name, so a second commit on leaving the field would raise the
  // count to 2.
  fixture.elsewhere->setFocus(Qt::MouseFocusReason);
  EXPECT_EQ(fixture.sent.size(), 1u);

  // Blank or unchanged names are never sent.
  for (const QString& text : {QString("   "), QString(""), QString("Alpha ")}) {
    fixture.type(fixture.field(Field::name("n1")), text);
    fixture.elsewhere->setFocus(Qt::MouseFocusReason);
  }
  // One check covers all the passes above: the count still stands at the single rename. "Alpha "
  // becomes "Alpha" once trimmed, which equals the stored name.
  EXPECT_EQ(fixture.sent.size(), 1u);
}

TEST(NativeChainInspector, EscapeDiscardsTheDraftAndClosesAndFocusLossCommitsItAsTyped) {
  {
    InspectorFixture fixture(chainAB, Selection::node("n1"));
    ASSERT_NE(fixture.weightTo("B"), nullptr);
    fixture.type(fixture.weightTo("B"), "0.25");
    QTest::keyClick(fixture.weightTo("B"), Qt::Key_Escape);
    EXPECT_TRUE(fixture.sent.empty());
    EXPECT_EQ(fixture.closes, 1);
  }
  {
    // Without a close action Escape changes nothing and the later focus loss still commits.
    InspectorFixture fixture(chainAB, Selection::node("n2"), true, false);
    QLineEdit* weight = fixture.weightTo("A");
    ASSERT_NE(weight, nullptr);
    EXPECT_EQ(weight->text(), "1");
    // The blanks are deliberate: a weight is sent exactly as typed, whereas a name is trimmed
    // first.
    fixture.type(weight, " 1/3 ");
    QTest::keyClick(weight, Qt::Key_Escape);
    fixture.elsewhere->setFocus(Qt::MouseFocusReason);
    ASSERT_EQ(fixture.sent.size(), 1u);
    EXPECT_EQ(fixture.sent[0].operation, "weight");
    // The closing and opening quotes are part of the pattern, so it matches only if the blanks
    // survive inside the value.
    EXPECT_NE(fixture.sent[0].arguments.find(R"("weight":" 1/3 ")"), std::string::npos);
  }
}

TEST(NativeChainInspector, AGraphChangeElsewhereKeepsTheFocusedDraftAndASelectionChangeReplacesAll) {
  InspectorFixture fixture("directed\ncartesian\nnode A 0 0\nnode B 2 0\nnode C 0 2\nedge A B 1/2\nedge A C 1/2\nedge B A 1\nedge C A 1",
                           Selection::node("n1"));
  QLineEdit* toB = fixture.weightTo("B");
  QLineEdit* toC = fixture.weightTo("C");
  ASSERT_TRUE(toB && toC);
  // The order matters. Moving from C's field to B's takes the focus from C and commits 1/3, while
  // 1/4 stays an unsent draft in B's field.
  fixture.type(toC, "1/3");
  fixture.type(toB, "1/4");
  // Another weight changes elsewhere while B's field is being typed into.
  fixture.apply("uniform", zelvora::EngineJSON(zelvora::EngineJSON::Object{{"id", "n2"}, {"uniform", true}}));
  fixture.settle();
  // Asking the application for the focused widget works whether the redraw kept the old field or
  // put a new one in its place.
  QLineEdit* focused = qobject_cast<QLineEdit*>(QApplication::focusWidget());
  ASSERT_NE(focused, nullptr);
  EXPECT_EQ(focused->accessibleName(), "Probability to B");
  EXPECT_EQ(focused->text(), "1/4");
  // C's field was left, so its typed text was sent and the document answered it.
  EXPECT_EQ(fixture.sent.front(), (Sent{"weight", R"({"id":")" + fixture.edgeID("n1", "n3") + R"(","weight":"1/3"})"}));

  // From here a commit caused by the selection change cannot reach the document. If 1/4 still
  // appeared after going to n2 and back, it would be a surviving draft and not a stored weight.
  fixture.applies = false;
  fixture.inspector->setSelection(Selection::node("n2"));
  fixture.inspector->setSelection(Selection::node("n1"));
  for (QLineEdit* field : fixture.inspector->findChildren<QLineEdit*>()) EXPECT_NE(field->text(), "1/4");
}

TEST(NativeChainInspector, PositionTitlesFollowTheGridAndAxis) {
  struct Case {
    const char* text;
    const char* grid;
    const char* axis;
    const char* title;
  };
  const char* at05 = "directed\ncartesian\nnode A 0 5\nnode B 5 0\nedge A B";
  // A at (0, 5) lies 5 from the origin, straight up. Measured from an upward axis its angle is 0°,
  // from a rightward one 90°. On the cartesian grid the axis plays no part, so "up" still gives
  // (0, 5).
  for (const Case& example : {Case{at05, "polar", "up", "A (5, 0\u00B0)"}, Case{at05, "polar", "right", "A (5, 90\u00B0)"},
                              Case{at05, "cartesian", "up", "A (0, 5)"},
                              Case{"directed\ncartesian\nnode A 3 -4\nnode B 5 0\nedge A B", "cartesian", "right", "A (3, -4)"}}) {
    InspectorFixture fixture(example.text, Selection::node("n1"), true, true, true, example.grid, example.axis);
    const std::vector<QString> labels = fixture.labels();
    EXPECT_NE(std::find(labels.begin(), labels.end(), QString::fromUtf8(example.title)), labels.end()) << example.text;
  }
}

TEST(NativeChainInspector, UniformNodesShowTheirShareInDisabledFields) {
  const char* text = "directed\ncartesian\nnode A 0 0 uniform\nnode B 2 0\nnode C 0 2\nedge A B\nedge A C\nedge A A\nedge B A 1\nedge C A 1";
  InspectorFixture node(text, Selection::node("n1"));
  std::vector<QString> shown;
  for (QLineEdit* field : node.inspector->findChildren<QLineEdit*>())
    if (field->accessibleName().startsWith("Probability")) {
      shown.push_back(field->text());
      EXPECT_FALSE(field->isEnabled());
    }
  // A has three ways out, to B, to C and to itself, so each gets 1/3, shown here to three
  // decimals. Comparing the whole list also fixes the number of fields.
  EXPECT_EQ(shown, (std::vector<QString>{"0.333", "0.333", "0.333"}));
  EXPECT_TRUE(node.inspector->uniformBox()->isChecked());
  node.applies = false;
  // The box starts checked, so one click asks for `uniform` to be false.
  node.inspector->uniformBox()->click();
  EXPECT_EQ(node.sent, (std::vector<Sent>{{"uniform", R"({"id":"n1","uniform":false})"}}));

  const std::string edgeID = node.document->state()->graph->edges.front().id;
  // The id comes from the first fixture's document, which relies on the same text being parsed
  // into the same ids. The edge panel shows the same 1/3 to two decimals.
  InspectorFixture edge(text, Selection::edge(edgeID));
  QLineEdit* field = edge.field(Field::weight(edgeID));
  ASSERT_NE(field, nullptr);
  EXPECT_EQ(field->text(), "0.33");
  EXPECT_FALSE(field->isEnabled());
}

TEST(NativeChainInspector, RowsListTheSelfLoopLastWithoutRoutingAndRoutingButtonsToggle) {
  InspectorFixture fixture("directed\ncartesian\nnode A 0 0\nnode B 2 0\nnode C 0 2\nedge A A 1/3\nedge A B 1/3\nedge A C 1/3\nedge B A 1\nedge C A 1",
                           Selection::node("n1"));
  fixture.applies = false;
  std::vector<QString> destinations;
  for (const QLabel* label : fixture.inspector->findChildren<QLabel*>())
    if (label->text() == "Self" || label->text().startsWith("to ")) destinations.push_back(label->text());
  // The text declares the loop A A first, so its place at the end comes from the inspector's
  // ordering and not from the input.
  EXPECT_EQ(destinations, (std::vector<QString>{"to B", "to C", "Self"}));

  // A reference into the document's current state. Because `applies` is off, the clicks below do
  // not replace that state.
  const auto& edges = fixture.document->state()->graph->edges;
  std::string loop;
  std::string toB;
  for (const auto& edge : edges) {
    if (edge.from == "n1" && edge.to == "n1") loop = edge.id;
    if (edge.from == "n1" && edge.to == "n2") toB = edge.id;
  }
  EXPECT_EQ(fixture.inspector->routingButton(loop), nullptr);
  ASSERT_NE(fixture.inspector->routingButton(toB), nullptr);
  EXPECT_EQ(fixture.inspector->routingButton(toB)->accessibleName(), "Routing: Auto");
  // The button starts at Auto, and one click requests the next setting, "straight". The loop has
  // no such button but can still be deleted.
  fixture.inspector->routingButton(toB)->click();
  fixture.inspector->deleteEdgeButton(loop)->click();
  EXPECT_EQ(fixture.sent, (std::vector<Sent>{{"routing", R"({"id":")" + toB + R"(","routing":"straight"})"},
                                             {"deleteEdge", R"({"id":")" + loop + R"("})"}}));
}

// A state of the complete digraph on 40 states has 39 ways out: the panel keeps to the height it
// is given and its rows scroll; a state with few keeps every row in sight.
TEST(NativeChainInspector, ManyRowsScrollInAPanelThatKeepsToItsHeight) {
  std::string dense = "directed\ncartesian\n";
  // Lays the nodes out eight to a row, two units apart: s9 lands at column 1, row 1, that is (2,
  // 2). The loops below add 40 × 39 = 1560 edges, and the 39 leaving each node at 1/39 sum to 1.
  for (int i = 0; i < 40; ++i) dense += "node s" + std::to_string(i) + " " + std::to_string(2 * (i % 8)) + " " + std::to_string(2 * (i / 8)) + "\n";
  for (int i = 0; i < 40; ++i)
    for (int j = 0; j < 40; ++j)
      if (i != j) dense += "edge s" + std::to_string(i) + " s" + std::to_string(j) + " 1/39\n";
  struct Case {
    std::string text;
    bool scrolls;
  };
  for (const Case& c : {Case{dense, true}, Case{chainAB, false}}) {
    SCOPED_TRACE(c.scrolls ? "dense" : "two states");
    InspectorFixture fixture(c.text, Selection::node("n1"));
    fixture.inspector->setAvailableHeight(500);
    fixture.settle();
    ASSERT_NE(fixture.inspector->rowsArea(), nullptr);
    EXPECT_EQ(fixture.inspector->rowsArea()->accessibleName(), "Outgoing edges") << "a click gives it the keyboard";
    EXPECT_LE(fixture.inspector->sizeHint().height(), 500);
    EXPECT_LE(fixture.inspector->height(), 500);
    const QScrollBar* bar = fixture.inspector->rowsArea()->verticalScrollBar();
    // A scroll bar's maximum is 0 when the content fits its viewport, so a positive value means
    // the rows overflow. The last row is s39 for the dense graph, and A's own self-loop for the
    // small one.
    EXPECT_EQ(bar->maximum() > 0, c.scrolls);
    // The field of the last row is there to scroll to.
    EXPECT_NE(fixture.weightTo(c.scrolls ? "s39" : "A"), nullptr);
  }
}

TEST(NativeChainInspector, TheEdgeInspectorNamesItsEndsAndSendsNewEndpoints) {
  InspectorFixture fixture("undirected\ncartesian\nnode A 0 0\nnode B 2 0\nnode C 0 2\nedge A B\nedge B C", Selection::edge(""));
  // Edge ids exist only once the text is parsed, so the fixture starts with a placeholder
  // selection and the real edge is chosen afterwards.
  const std::string edgeID = fixture.document->state()->graph->edges.front().id;
  fixture.inspector->setSelection(Selection::edge(edgeID));
  fixture.applies = false;
  const std::vector<QString> labels = fixture.labels();
  EXPECT_NE(std::find(labels.begin(), labels.end(), QString::fromUtf8("A \u2194 B")), labels.end());
  QComboBox* to = fixture.inspector->endpointMenu(false);
  ASSERT_NE(to, nullptr);
  EXPECT_EQ(to->currentText(), "B");
  // Setting the index from code would not emit `activated`, so the signal is raised by hand as if
  // a user had picked the entry. Index 2 is the third node, C, hence n3; the unchanged end n1 is
  // sent along with it.
  emit to->activated(2);
  EXPECT_EQ(fixture.sent, (std::vector<Sent>{{"endpoints", R"({"from":"n1","id":")" + edgeID + R"(","to":"n3"})"}}));
}

TEST(NativeChainInspector, TheFrameIsASurfaceCardWithAStrongBorder) {
  InspectorFixture fixture(chainAB, Selection::node("n1"));
  const QImage image = renderWidget(*fixture.inspector->frame());
  const double scale = image.devicePixelRatio();
  // The image is measured in device pixels, so logical positions are multiplied by the ratio: at a
  // ratio of 2, x = 6 becomes 12. Six pixels in is past the border, and half the height stays
  // clear of the corners.
  const QColor inside = image.pixelColor(int(6 * scale), int(fixture.inspector->frame()->height() / 2 * scale));
  EXPECT_EQ(inside.rgb(), ZelvoraPalette::surface().resolve(fixture.inspector->frame()).rgb());
  const QColor edge = image.pixelColor(0, int(fixture.inspector->frame()->height() / 2 * scale));
  // Column 0 holds the border. The check asks only that it differ from the fill, not for a
  // particular colour.
  EXPECT_NE(edge.rgb(), inside.rgb());
  EXPECT_EQ(fixture.inspector->frame()->font().family(), ZelvoraPalette::font(16).family());
}

}  // namespace
}  // namespace native_chain_inspector_tests
