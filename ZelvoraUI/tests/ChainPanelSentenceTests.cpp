/*
 * Checks that ChainPanelSentence gives the same heightForWidth as a plain QLabel, before and after
 * a change. Each case asks the sentence at every width, changes that same object, and asks again,
 * while two plain labels supply the expected heights for the old and the new setup.
 */
#include "ChainPanels/ChainPanelSentence.hpp"

#include "Kit/ZelvoraPalette.hpp"

#include <gtest/gtest.h>

#include <functional>

namespace chain_panel_sentence_tests {
namespace {

const QString names = "<b>1/40:</b> {" + QString("state, ").repeated(40) + "last}";
constexpr int widths[] = {90, 160, 310, 486, 9210};

// A sentence asked at every width, changed, and asked again answers as a label made with the
// change from the start.
TEST(ChainPanelSentence, AHeightKeptForAWidthIsTheOneLaidOutAnew) {
  struct Case {
    const char* name;
    std::function<void(QLabel&)> change;
  };
  const Case cases[] = {
      {"another text", [](QLabel& label) { label.setText(names + names); }},
      {"a larger font", [](QLabel& label) { label.setFont(ZelvoraPalette::font(24)); }},
      {"a font size through a style sheet",
       [](QLabel& label) {
         label.setStyleSheet("font-size: 30px");
         // These labels are not shown, so the polish that applies the style sheet's font is asked
         // for here.
         label.ensurePolished();
       }},
      {"contents margins", [](QLabel& label) { label.setContentsMargins(40, 10, 40, 10); }},
      {"a margin", [](QLabel& label) { label.setMargin(30); }},
      {"an indent", [](QLabel& label) { label.setIndent(80); }},
      {"no wrapping", [](QLabel& label) { label.setWordWrap(false); }},
      {"a minimum width", [](QLabel& label) { label.setMinimumWidth(400); }},
      {"plain text", [](QLabel& label) { label.setTextFormat(Qt::PlainText); }},
  };
  const auto made = [](QLabel& label) {
    label.setText(names);
    label.setTextFormat(Qt::RichText);
    label.setFont(ZelvoraPalette::font(16));
    label.setWordWrap(true);
    return &label;
  };
  for (const Case& c : cases) {
    ChainPanelSentence sentence;
    made(sentence);
    QLabel before;
    made(before);
    // Besides checking the starting heights, this asks for each width once, so a height kept from
    // here would be wrong after a change that alters it.
    for (int width : widths) ASSERT_EQ(sentence.heightForWidth(width), before.heightForWidth(width)) << c.name << " @" << width;
    c.change(sentence);
    QLabel after;
    made(after);
    c.change(after);
    bool changed = false;
    for (int width : widths) {
      EXPECT_EQ(sentence.heightForWidth(width), after.heightForWidth(width)) << c.name << " @" << width;
      // Compares the two plain labels with each other: if the change altered no height, a sentence
      // still answering with its old heights would pass too. One differing width is enough.
      changed = changed || after.heightForWidth(width) != before.heightForWidth(width);
    }
    EXPECT_TRUE(changed) << c.name << " changes no height, so it shows nothing";
  }
}

}  // namespace
}  // namespace chain_panel_sentence_tests
