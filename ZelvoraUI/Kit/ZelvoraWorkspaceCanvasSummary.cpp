/*
 * Builds small columns of labels and buttons over a canvas, once, in their constructors. The
 * helpers in the unnamed namespace make the labels, buttons and rows, so the constructors decide
 * only order, spacing and which supplied widget replaces a default one. Clicks go straight to the
 * callbacks, which are copied into the connections. Nothing here refreshes a widget afterwards:
 * new counts or another display choice need a new summary.
 */
#include "Kit/ZelvoraWorkspaceCanvasSummary.hpp"

#include "Kit/ZelvoraAppearanceRoles.hpp"
#include "Kit/ZelvoraPalette.hpp"
#include "Kit/ZelvoraWorkspaceCanvasButton.hpp"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTextDocumentFragment>
#include <QVBoxLayout>

namespace {

// Both parts are escaped before they enter the markup, so a mode such as "a<b" shows as typed. The
// two-argument arg() fills both places in one pass, so a "%2" inside `bold` is left alone.
QLabel* richLine(const QString& bold, const QString& rest) {
  auto* label = new QLabel(QStringLiteral("<b>%1</b>%2").arg(bold.toHtmlEscaped(), rest.toHtmlEscaped()));
  label->setTextFormat(Qt::RichText);
  return label;
}

// The action is copied into a connection that ends with the button. An empty std::function would
// throw when called, so it gets no connection and the click does nothing.
ZelvoraWorkspaceCanvasButton* canvasButton(const QString& title, std::optional<double> width, const std::function<void()>& action) {
  auto* button = new ZelvoraWorkspaceCanvasButton(title, width, 34);
  if (action) QObject::connect(button, &QAbstractButton::clicked, button, [action] { action(); });
  return button;
}

// The title is empty, so the accessible name is the only wording a screen reader gets for this
// button.
ZelvoraWorkspaceCanvasButton* iconButton(const QString& icon, const QString& accessibleName, const std::function<void()>& action) {
  auto* button = canvasButton(QString(), 42, action);
  button->setIconName(icon);
  button->setAccessibleName(accessibleName);
  return button;
}

// The row joins `parent` before it is filled, so widgets added to it are at once reparented to the
// widget that the outer layout manages.
QHBoxLayout* rowOf(QBoxLayout* parent, int spacing) {
  auto* row = new QHBoxLayout;
  row->setSpacing(spacing);
  parent->addLayout(row);
  return row;
}

}  // namespace

ZelvoraWorkspaceCanvasSummary::ZelvoraWorkspaceCanvasSummary(const Counts& counts,
                                                             std::function<void(const QString&)> onSelfLoopChange,
                                                             QWidget* extra, QWidget* parent)
    : QWidget(parent) {
  // Set before the display buttons are made, because they start from a copy of this font.
  setFont(ZelvoraPalette::font(13.12));
  zelvoraSetInk(this, ZelvoraPalette::secondaryInk());
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  auto* loops = rowOf(layout, 2);
  loops->addWidget(richLine(QStringLiteral("Self Loops (%1):").arg(counts.selfLoopCount), QString()));
  // The lower-case words are the values compared with selfLoopDisplay and handed to the callback;
  // only the button text is capitalised, "dim" becoming "Dim".
  for (const QString& option : {QStringLiteral("show"), QStringLiteral("dim"), QStringLiteral("hide")}) {
    auto* button = new QPushButton(option.left(1).toUpper() + option.mid(1));
    button->setFlat(true);
    QFont font = this->font();
    // The match is exact: a selfLoopDisplay outside the three words leaves every button in normal
    // weight. A click does not move the bold face.
    font.setBold(option == counts.selfLoopDisplay);
    button->setFont(font);
    button->setStyleSheet("QPushButton { border: none; padding: 0; }");
    // `option` is captured by value, since the loop's list is gone by the time of a click.
    connect(button, &QPushButton::clicked, this, [onSelfLoopChange, option] {
      if (onSelfLoopChange) onSelfLoopChange(option);
    });
    loops->addWidget(button);
    displayButtons_ << button;
    if (option != "hide") loops->addWidget(new QLabel("/"));
  }
  loops->addStretch(1);
  // 12 visible edges in mode "all" read "Visible Edges: 12 (all)", with only the first part bold.
  layout->addWidget(richLine("Visible Edges: ", QStringLiteral("%1 (%2)").arg(counts.visibleEdgeCount).arg(counts.mode)));
  layout->addWidget(richLine("Total States: ", QString::number(counts.stateCount)));
  // Adding `extra` to the layout makes it a child of the summary, which then deletes it.
  if (extra != nullptr) layout->addWidget(extra);
}

// Reads the labels back as the user sees them, with tags removed and escaped characters restored.
// Only direct children are searched, so labels nested inside `extra` are left out.
QStringList ZelvoraWorkspaceCanvasSummary::lines() const {
  QStringList lines;
  for (auto* label : findChildren<QLabel*>(Qt::FindDirectChildrenOnly)) {
    QTextDocumentFragment text = QTextDocumentFragment::fromHtml(label->text());
    lines << text.toPlainText();
  }
  return lines;
}

ZelvoraWorkspaceCanvasTopActions::ZelvoraWorkspaceCanvasTopActions(Actions actions, QWidget* parent) : QWidget(parent) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(12, 12, 12, 12);
  layout->setSpacing(8);
  layout->setAlignment(Qt::AlignRight);
  auto* first = rowOf(layout, 8);
  // The leading stretch takes the spare width and pushes the buttons to the trailing edge.
  first->addStretch(1);
  first->addWidget(canvasButton("Clear", std::nullopt, actions.onClear));
  first->addWidget(canvasButton("Export", std::nullopt, actions.onExport));
  auto* second = rowOf(layout, 8);
  second->addStretch(1);
  // A supplied settings widget takes the gear button's place and its ownership passes to this
  // column; onSettings is then not connected to anything. The colours row below works the same
  // way.
  second->addWidget(actions.settingsContent != nullptr ? actions.settingsContent
                                                       : iconButton("gear", "Graph settings", actions.onSettings));
  second->addWidget(canvasButton("Fit", std::nullopt, actions.onFit));
  auto* third = rowOf(layout, 8);
  third->addStretch(1);
  third->addWidget(actions.colorsContent != nullptr ? actions.colorsContent : iconButton("paintbrush", "Graph colors", actions.onColors));
}

ZelvoraWorkspaceBuilderButton::ZelvoraWorkspaceBuilderButton(std::function<void()> action, QWidget* parent) : QWidget(parent) {
  auto* button = canvasButton("Builder", std::nullopt, action);
  button->setShowsInteraction(false);
  auto* badge = new QLabel("BETA");
  badge->setFont(ZelvoraPalette::font(7, QFont::Bold));
  badge->setContentsMargins(3, 1, 3, 1);
  // A plain label paints no background of its own, so without this the Window colour set below
  // would not show.
  badge->setAutoFillBackground(true);
  ZelvoraAppearanceRoles::set(*badge, QPalette::Window, ZelvoraPalette::ink());
  ZelvoraAppearanceRoles::set(*badge, QPalette::WindowText, ZelvoraPalette::surface());
  button->setBadge(badge);
  button_ = button;
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(button);
}

ZelvoraWorkspaceLeadingActions::ZelvoraWorkspaceLeadingActions(std::function<void()> onBuilder, QWidget* theme, QWidget* actions,
                                                               QWidget* parent)
    : QWidget(parent) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(12, 12, 12, 12);
  layout->setSpacing(8);
  // The theme and actions widgets are optional and a null one leaves no gap; the Builder button
  // between them is always there.
  if (theme != nullptr) layout->addWidget(theme, 0, Qt::AlignLeft);
  layout->addWidget(new ZelvoraWorkspaceBuilderButton(std::move(onBuilder)), 0, Qt::AlignLeft);
  if (actions != nullptr) layout->addWidget(actions, 0, Qt::AlignLeft);
}
