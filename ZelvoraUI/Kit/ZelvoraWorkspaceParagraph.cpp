/*
 * Wraps the text at the given width, then puts its lines on an even pitch. Of the vertical
 * positions found by wrapping, arrange keeps only the number of lines and the first baseline;
 * ZelvoraWorkspaceParagraphLayout turns these into the size and top offset. lineCount repeats the
 * arrangement at the current size.
 */
#include "Kit/ZelvoraWorkspaceParagraph.hpp"

#include "Kit/ZelvoraWorkspaceParagraphLayout.hpp"

#include <QFontMetricsF>
#include <QTextLayout>

ZelvoraWorkspaceParagraph::ZelvoraWorkspaceParagraph(const QString& text, const ZelvoraWorkspaceParagraphModifier& style,
                                                     QWidget* parent)
    : ZelvoraWorkspaceTextLine(text, {style.size, style.weight, style.lineHeight, std::nullopt, style.family}, parent) {
  setWordWrap(true);
}

int ZelvoraWorkspaceParagraph::lineCount() const {
  return ZelvoraWorkspaceParagraphLayout{box()}.lineCount(arrange(width(), height()).child);
}

ZelvoraWorkspaceTextLine::Arrangement ZelvoraWorkspaceParagraph::arrange(double width, double) const {
  QTextLayout layout(text());
  const auto natural = naturalBaselines(layout, width);
  const ZelvoraWorkspaceParagraphLayout paragraph{box()};
  // With no baselines the font's ascent stands in and one line is still counted, so front() and
  // back() below have an element to read.
  const double ascent = natural.empty() ? QFontMetricsF(textFont()).ascent() : natural.front();
  // The lines are set one box apart, so the text's own baselines are already on the pitch.
  Arrangement arrangement;
  const std::size_t lines = std::max<std::size_t>(natural.size(), 1);
  // An ascent of 15 and a box height of 24 put three lines at 15, 39 and 63.
  for (std::size_t index = 0; index < lines; ++index) arrangement.baselines.push_back(ascent + double(index) * paragraph.line.height);
  double textWidth = 0;
  for (int index = 0; index < layout.lineCount(); ++index) textWidth = std::max(textWidth, layout.lineAt(index).naturalTextWidth());
  arrangement.child = {QSizeF(textWidth, double(lines) * paragraph.line.height), arrangement.baselines.front(),
                       arrangement.baselines.back()};
  arrangement.size = paragraph.sizeThatFits(arrangement.child);
  arrangement.top = paragraph.childTop(arrangement.child);
  return arrangement;
}
