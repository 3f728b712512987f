/*
 * Stacks a name, an input and a slider in one column, with the input and slider made by callables
 * from the caller, and paints the card's background and border itself underneath them.
 */
#include "ChainPanels/ZelvoraStartingMassEditor.hpp"

#include "ChainPanels/ChainPanelText.hpp"

#include <QBoxLayout>
#include <QLabel>
#include <QPainter>

// Each callable runs once, here, the input's before the slider's, and neither is kept. Both must
// return a widget, since the result is used at once without a null test.
ZelvoraStartingMassEditor::ZelvoraStartingMassEditor(const QString& name, const std::function<QWidget*()>& input,
                                                     const std::function<QWidget*()>& slider, QWidget* parent)
    : QWidget(parent) {
  QBoxLayout* column = ChainPanelText::column(this, 6);
  column->setContentsMargins(10, 10, 10, 10);
  column->addWidget(ChainPanelText::label(name, ZelvoraPalette::font(16, QFont::Bold), ZelvoraPalette::ink()));
  QWidget* field = input();
  // The heights are fixed here, after the callables return, so they replace any height set while
  // the widgets were built. The widths are left to the layout.
  field->setFixedHeight(34);
  column->addWidget(field);
  QWidget* bar = slider();
  bar->setFixedHeight(14);
  column->addWidget(bar);
}

void ZelvoraStartingMassEditor::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  // The fill comes before the border, which it would otherwise cover. Colours are resolved against
  // this widget on each paint, so nothing is cached between repaints.
  painter.fillRect(rect(), ZelvoraPalette::surface().resolve(this));
  painter.setPen(QPen(ZelvoraPalette::border().resolve(this), 1));
  // A 1-wide pen is centred on its path, so the half-unit inset keeps the whole stroke inside the
  // widget. For a card 200 wide the vertical edges run at 0.5 and 199.5 and cover 0 to 1 and 199
  // to 200; without the inset the outer half would be clipped.
  painter.drawRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
}
