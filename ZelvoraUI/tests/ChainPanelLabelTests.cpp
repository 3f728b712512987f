/*
 * Compares pictures grabbed from ChainPanelLabel with those of a plain QLabel put through the same
 * steps. Each case is a function that changes one aspect of a label, and a shared helper builds,
 * sizes, shows and changes it, so both kinds see the same calls in the same order. The plain
 * label's picture is the reference for two fresh panel labels, one drawn normally and one painted
 * into a scratch image first.
 */
#include "ChainPanels/ChainPanelLabel.hpp"

#include "Kit/ZelvoraPalette.hpp"

#include <QCoreApplication>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>

namespace chain_panel_label_tests {
namespace {

// A panel's label draws what a label with the same text, font, colours, margins and size draws,
// to the pixel: in the lines it keeps, and in everything it leaves to the label, and so does one
// drawn ahead first. A label that changes after it was drawn, or drawn ahead, draws as one made
// with the change.
TEST(ChainPanelLabel, DrawsWhatALabelDraws) {
  struct Case {
    const char* name;
    // Takes the base class, so one function serves both kinds of label. QLabel's setters are not
    // virtual, so even on a ChainPanelLabel these calls run the base's own code.
    std::function<void(QLabel&)> make;
  };
  const QFont regular = ZelvoraPalette::font(16);
  const Case cases[] = {
      {"a name", [&](QLabel& label) { label.setFont(regular); }},
      {"bold words", [&](QLabel& label) { label.setFont(ZelvoraPalette::font(16, QFont::Bold)); }},
      {"a small monospaced title",
       [](QLabel& label) {
         QFont font("Menlo");
         font.setPointSizeF(12.48);
         label.setFont(font);
       }},
      {"a trailing space kept as a margin",
       [&](QLabel& label) {
         label.setFont(regular);
         label.setContentsMargins(0, 0, int(std::lround(QFontMetricsF(regular).horizontalAdvance(' '))), 0);
       }},
      {"taller than its text", [&](QLabel& label) { label.setMinimumHeight(41); }},
      {"disabled", [&](QLabel& label) { label.setEnabled(false); }},
      {"coloured",
       [&](QLabel& label) {
         QPalette palette = label.palette();
         palette.setColor(QPalette::WindowText, QColor(200, 30, 90));
         label.setPalette(palette);
       }},
      {"a margin", [&](QLabel& label) { label.setMargin(3); }},
      {"centred (drawn by the label)", [&](QLabel& label) { label.setAlignment(Qt::AlignCenter); }},
      {"wrapping (drawn by the label)",
       [&](QLabel& label) {
         label.setWordWrap(true);
         label.setFixedWidth(60);
       }},
      {"rich text (drawn by the label)", [&](QLabel& label) { label.setTextFormat(Qt::RichText); }},
      {"narrower than its text, with margins",
       [&](QLabel& label) {
         label.setContentsMargins(6, 2, 9, 2);
         // Equal minimum and maximum sizes keep the helper from resizing this label to its hint.
         // The margins leave 90 - 6 - 9 = 75 by 16 - 2 - 2 = 12 for the text.
         label.setFixedSize(90, 16);
       }},
      {"a tab, a return and a line break (drawn by the label)", [&](QLabel& label) { label.setText("A\tB\rC\nD"); }},
      {"right-to-left text (drawn by the label)", [&](QLabel& label) { label.setText(QString::fromUtf8("\u05d0\u05d1 12")); }},
      {"selectable (drawn by the label)", [&](QLabel& label) { label.setTextInteractionFlags(Qt::TextSelectableByMouse); }},
      {"indented in a frame (drawn by the label)",
       [&](QLabel& label) {
         label.setFrameShape(QFrame::Box);
         label.setIndent(7);
       }},
      {"a new text after it was drawn", [&](QLabel& label) { label.setText("Cecilia, Dorothea"); }},
      {"a new font after it was drawn", [&](QLabel& label) { label.setFont(ZelvoraPalette::font(21)); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The end of the name decides when the change is made: a case renamed without these words
    // would be changed before its first drawing.
    const bool changesAfter = QString(c.name).endsWith("after it was drawn");
    const auto shown = [&](std::unique_ptr<QLabel> label, bool ahead) {
      label->setTextFormat(Qt::PlainText);
      label->setText("C1 — Bee, state 12 {Ünïcode}");
      if (!changesAfter) c.make(*label);
      if (label->minimumSize() != label->maximumSize()) label->resize(label->sizeHint().expandedTo(label->minimumSize()));
      label->show();
      QCoreApplication::processEvents();
      if (ahead) {
        // The image is sized in device pixels and then told the ratio, so painting stays in the
        // label's own coordinates: at a ratio of 2, a 90 by 16 label gets 180 by 32 pixels.
        QImage scratch(label->size() * label->devicePixelRatioF(), QImage::Format_ARGB32_Premultiplied);
        scratch.setDevicePixelRatio(label->devicePixelRatioF());
        QPainter painter(&scratch);
        dynamic_cast<ChainPanelLabel&>(*label).paintAhead(painter);
      }
      if (changesAfter) {
        // Forces a drawing with the old text and font, so that anything kept from it is out of
        // date when the change comes. The ahead run has already painted once.
        if (!ahead) label->grab();
        c.make(*label);
        label->resize(label->sizeHint());
      }
      return label;
    };
    const std::unique_ptr<QLabel> plain = shown(std::make_unique<QLabel>(), false);
    const QImage drawn = plain->grab().toImage();
    for (const bool ahead : {false, true}) {
      const std::unique_ptr<QLabel> kept = shown(std::make_unique<ChainPanelLabel>(), ahead);
      ASSERT_EQ(kept->size(), plain->size());
      EXPECT_EQ(kept->grab().toImage(), drawn) << (ahead ? "drawn ahead" : "drawn");
    }
  }
}

}  // namespace
}  // namespace chain_panel_label_tests
