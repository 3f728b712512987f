/*
 * Builds the inspector's column once, in the constructor, by calling the caller's factories from
 * top to bottom; nothing here rebuilds it later. Each factory must hold a function, since calling
 * an empty std::function throws. The heading alone keeps working afterwards: it stores the title
 * in two parts and composes its text again whenever its width or font changes.
 */
#include "ChainPanels/MarkovChainNodeInspectorContent.hpp"

#include "ChainPanels/ChainPanelLabel.hpp"
#include "ChainPanels/ChainPanelText.hpp"
#include "ChainPanels/MarkovChainInspectorActionRow.hpp"
#include "Kit/ZelvoraElidedText.hpp"
#include "Kit/ZelvoraWorkspaceSectionLabel.hpp"

#include <QBoxLayout>
#include <QFontMetricsF>
#include <QLabel>
#include <QResizeEvent>

#include <algorithm>

namespace {

// The heading, a state's name and its position "(x, y)": the name is cut with an ellipsis to the
// panel's width and the position stays whole after it, so that a long name neither runs past the
// panel's edge nor hides where the state lies. The name field below keeps the whole name.
class NodeInspectorHeading : public ChainPanelLabel {
 public:
  explicit NodeInspectorHeading(const QString& title) {
    // The last " (" is the split, so brackets inside a name survive: "A (b) (1, 2)" gives "A (b)"
    // and " (1, 2)". The position keeps its leading space, and a title without " (" is all name.
    const qsizetype at = title.lastIndexOf(QStringLiteral(" ("));
    name_ = at < 0 ? title : title.left(at);
    position_ = at < 0 ? QString() : title.mid(at);
    setTextFormat(Qt::PlainText);
    // Ignored across, so the text's own width never drives the layout; otherwise each text set by
    // fit() could change the width it was fitted to.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    fit();
  }

 protected:
  void resizeEvent(QResizeEvent* event) override {
    ChainPanelLabel::resizeEvent(event);
    if (event->size().width() != event->oldSize().width()) fit();
  }
  // The constructor fits with the default font; the font the inspector sets afterwards arrives
  // here and causes a new fit.
  void changeEvent(QEvent* event) override {
    ChainPanelLabel::changeEvent(event);
    if (event->type() == QEvent::FontChange) fit();
  }

 private:
  void fit() {
    // The position is paid for first: 200 wide with a position of 60 leaves the name 140. A
    // position wider than the label leaves it 0, not a negative width.
    const double room = double(width()) - QFontMetricsF(font()).horizontalAdvance(position_);
    const QString shown = ZelvoraElidedText::right(font(), name_, std::max(0.0, room)) + position_;
    if (shown != text()) setText(shown);
  }

  QString name_;
  QString position_;
};

}  // namespace

MarkovChainNodeInspectorContent::MarkovChainNodeInspectorContent(const QString& title, bool equalWidthActions, bool showsTitle,
                                                                 const std::function<QWidget*()>& nameField,
                                                                 const std::function<QWidget*()>& uniform,
                                                                 const std::function<QWidget*()>& rows,
                                                                 const std::function<std::vector<QWidget*>()>& actions,
                                                                 QWidget* parent)
    : QWidget(parent) {
  QBoxLayout* column = ChainPanelText::column(this, 10);
  if (showsTitle) {
    auto* heading = new NodeInspectorHeading(title);
    heading->setFont(ZelvoraPalette::font(16, QFont::Bold));
    zelvoraSetInk(heading, ZelvoraPalette::ink());
    column->addWidget(heading);
  }
  auto* name = new QWidget;
  QBoxLayout* nameColumn = ChainPanelText::column(name, 5);
  nameColumn->addWidget(new ZelvoraWorkspaceSectionLabel("Name"), 0, Qt::AlignLeft);
  nameColumn->addWidget(nameField());
  column->addWidget(name);
  column->addWidget(uniform());
  column->addWidget(rows());
  actions_ = new QWidget;
  QLayout* layout = nullptr;
  if (equalWidthActions) {
    layout = new MarkovChainInspectorActionRow(10, actions_);
  } else {
    layout = ChainPanelText::row(actions_, 10, Qt::AlignLeft | Qt::AlignVCenter);
  }
  for (QWidget* action : actions()) layout->addWidget(action);
  column->addWidget(actions_);
}
