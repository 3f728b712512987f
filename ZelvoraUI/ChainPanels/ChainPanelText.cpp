/*
 * Factories for the text widgets and box layouts that the panels are assembled from. The widgets
 * come back without a parent, so the caller must put them into a layout or give them one. Rich
 * text is passed on as markup: plain values have to go through the escaping helpers before they
 * reach a sentence.
 */
#include "ChainPanels/ChainPanelText.hpp"

#include "ChainPanels/ChainPanelLabel.hpp"
#include "ChainPanels/ChainPanelSentence.hpp"
#include "Kit/ZelvoraWorkspaceTextLine.hpp"

#include <QBoxLayout>
#include <QLabel>

#include <cmath>

namespace ChainPanelText {

QLabel* label(const QString& text, std::optional<QFont> font, const ZelvoraAppearanceColor& ink, bool wraps) {
  auto* label = new ChainPanelLabel(text);
  label->setTextFormat(Qt::PlainText);
  if (font) label->setFont(*font);
  zelvoraSetInk(label, ink);
  label->setWordWrap(wraps);
  return label;
}

QLabel* sentence(const QString& html, const ZelvoraAppearanceColor& ink, double lineHeight) {
  // The html goes in last, so a percent sign followed by a digit in a state name is not taken for
  // a placeholder.
  auto* label = new ChainPanelSentence(QString("<div style=\"line-height:%1px\">%2</div>").arg(lineHeight).arg(html));
  label->setTextFormat(Qt::RichText);
  label->setFont(ZelvoraPalette::font(16));
  zelvoraSetInk(label, ink);
  label->setWordWrap(true);
  // Rounded up, so a pitch of 21.445 gives a minimum of 22 pixels and a single line is not cut.
  label->setMinimumHeight(int(std::ceil(lineHeight)));
  label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  return label;
}

QString escaped(const QString& text) { return text.toHtmlEscaped(); }

// Only the bold tags are markup; a lead or value containing "<" shows it as a character.
QString boldLead(const QString& lead, const QString& value) { return "<b>" + escaped(lead) + "</b> " + escaped(value); }

ZelvoraWorkspaceTextLine* sectionTitle(const QString& title) {
  ZelvoraWorkspaceTextLineModifier style;
  style.size = 12.48;
  style.weight = QFont::Bold;
  style.family = "Menlo";
  auto* line = new ZelvoraWorkspaceTextLine(title.toUpper(), style);
  line->setTracking(0.9984);
  line->setColor(ZelvoraPalette::ink());
  return line;
}

ZelvoraWorkspaceTextLine* panelTitle(const QString& title) {
  ZelvoraWorkspaceTextLineModifier style;
  style.size = 20.8;
  style.weight = QFont::Bold;
  style.lineHeight = 22.464;
  style.minimumHeight = 22.464;
  auto* line = new ZelvoraWorkspaceTextLine(title, style);
  line->setTracking(-0.52);
  return line;
}

QBoxLayout* column(QWidget* owner, int spacing, Qt::Alignment alignment) {
  // Constructed on its owner, the layout becomes that widget's own layout, so the owner must not
  // have one yet.
  auto* layout = new QVBoxLayout(owner);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(spacing);
  // Without an alignment the call is skipped.
  if (alignment) layout->setAlignment(alignment);
  return layout;
}

QBoxLayout* row(QWidget* owner, int spacing, Qt::Alignment alignment) {
  auto* layout = new QHBoxLayout(owner);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(spacing);
  if (alignment) layout->setAlignment(alignment);
  return layout;
}

}  // namespace ChainPanelText
