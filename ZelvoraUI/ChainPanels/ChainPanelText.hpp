#pragma once
// The small text pieces the chain panels are made of: plain and rich labels in a palette ink,
// upper-case section titles and the boxes that stack them.

#include "Kit/ZelvoraPalette.hpp"

#include <QFont>
#include <QString>

#include <optional>

class QBoxLayout;
class QLabel;
class QWidget;
class ZelvoraWorkspaceTextLine;

namespace ChainPanelText {

// A label of `text` in `font` (the inherited font without one) and `ink`.
QLabel* label(const QString& text, std::optional<QFont> font, const ZelvoraAppearanceColor& ink, bool wraps = false);
// A wrapping rich-text label: Helvetica 16 on a line pitch of `lineHeight`, at least that high.
QLabel* sentence(const QString& html, const ZelvoraAppearanceColor& ink, double lineHeight = 24);
// Escapes `text` for a rich-text label.
QString escaped(const QString& text);
// "<b>label</b> value", both escaped.
QString boldLead(const QString& lead, const QString& value);
// A section title of the analysis panel: upper case, Menlo 12.48 bold, tracking 0.9984, in ink.
ZelvoraWorkspaceTextLine* sectionTitle(const QString& title);
// A panel's title: Helvetica 20.8 bold on a 22.464 line, tracking -0.52.
ZelvoraWorkspaceTextLine* panelTitle(const QString& title);
// A box layout on `owner` without margins.
QBoxLayout* column(QWidget* owner, int spacing, Qt::Alignment alignment = {});
QBoxLayout* row(QWidget* owner, int spacing, Qt::Alignment alignment = {});

}  // namespace ChainPanelText
