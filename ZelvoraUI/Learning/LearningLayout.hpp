#pragma once
// Small builders the learning pages share.

#include <QString>

#include <string>

#include "Kit/ZelvoraPalette.hpp"

class LearningLabel;
class QBoxLayout;
class QPainter;
class QRectF;
class QVBoxLayout;
class QWidget;

namespace LearningLayout {

QString qs(const std::string& text);
// A vertical stack on the owner, its items `spacing` apart, padded alike on all four sides.
QVBoxLayout* stack(QWidget* owner, int spacing, int padding = 0);
// A row on the owner, its items `spacing` apart.
QBoxLayout* row(QWidget* owner, int spacing);
// A plain text that wraps its lines unless told otherwise.
LearningLabel* text(const std::string& value, const QFont& font, const ZelvoraAppearanceColor& color, bool wraps = true);
// A 1-point outline with rounded corners of the radius (a capsule at half the height), lying
// inside the bounds.
void strokeInside(QPainter& painter, const QRectF& bounds, double radius, const QColor& color);
// The faint wash of a pressed secondary button and of an empty progress bar: 4 % of the ink.
QColor pressedWash(bool dark);

}  // namespace LearningLayout
