/*
 * Drives the builder pages' input widgets with synthetic mouse and key events, then reads the
 * state behind them. Apart from the numeric slider, which takes a plain set of fields and a change
 * callback, the widgets get a getter and a setter over a local variable. A user's edit therefore
 * shows up in the local at once, while a change made to the local reaches the widget when update()
 * is called. The lambdas capture those locals by reference, so each local is declared before the
 * widget that uses it.
 */
#include <QApplication>
#include <QLabel>
#include <QTest>
#include <gtest/gtest.h>

#include <optional>

#include "Builders/WorkspaceBuilderDetailPage.hpp"
#include "Builders/WorkspaceBuilderDimensionInput.hpp"
#include "Builders/WorkspaceBuilderLiveToggle.hpp"
#include "Builders/WorkspaceBuilderNumericSlider.hpp"
#include "Builders/WorkspaceBuilderTextField.hpp"
#include "Builders/WorkspaceBuilderTextFieldEditor.hpp"
#include "ChainPanels/ZelvoraBuilderTicks.hpp"
#include "Controls/WorkspaceCanvasSliderControl.hpp"
#include "Shell/WorkspaceThemePreference.hpp"

#include <QAccessible>
#include <QCheckBox>
#include <QVBoxLayout>

namespace workspace_builder_inputs_tests {
namespace {

TEST(WorkspaceBuilderNumericSlider, RestsWithoutAThumbUntilItsValueIsValid) {
  std::vector<double> changes;
  WorkspaceBuilderNumericSlider::Fields fields{std::nullopt, 1, 50, 1, 14, true, "n",
                                               [&](double value) { changes.push_back(value); }};
  WorkspaceBuilderNumericSlider slider(fields);
  EXPECT_EQ(slider.accessibilityValue(), "No valid value");
  // An absent value still leaves the inner slider at a number, here 1, so the accessibility text
  // is what tells "unset" from a real 1.
  EXPECT_EQ(slider.slider().doubleValue(), 1);
  // 14 is the height given in the fields and the flag after it adds 25 for the ticks, making 39;
  // the bare slider below has the flag off and keeps exactly its 56.
  EXPECT_EQ(slider.sizeHint().height(), 14 + 25);
  fields.validValue = 3;
  slider.update(fields);
  EXPECT_EQ(slider.accessibilityValue(), "3.0");
  EXPECT_EQ(slider.slider().doubleValue(), 3);

  WorkspaceBuilderNumericSlider bare({0.25, 0, 1, 0.01, 56, false, "p", [](double) {}});
  EXPECT_EQ(bare.ticks(), nullptr);
  EXPECT_EQ(bare.sizeHint().height(), 56);
  EXPECT_EQ(bare.accessibilityValue(), "0.25");
}

TEST(WorkspaceBuilderDimensionInput, ShareOneFocusAndSubmitOnReturn) {
  // Both inputs read and write this one optional id. Focus belongs to the input whose own id it
  // equals, and as the ids differ, no two can claim it together.
  std::optional<QString> focus;
  QString rows = "3", columns = "4";
  int submits = 0;
  // The text parameter refers to rows or columns itself, so the inner lambdas that capture it by
  // reference stay valid after make returns.
  const auto make = [&](QString& text, const QString& id) {
    return new WorkspaceBuilderDimensionInput({id, {[&text] { return text; }, [&text](const QString& t) { text = t; }},
                                               64,
                                               {[&] { return focus; }, [&](const std::optional<QString>& f) { focus = f; }},
                                               id, [&] { ++submits; }});
  };
  // Declared after the locals the inputs point into, so it is destroyed before them and takes the
  // inputs, its children through the layout, with it.
  QWidget window;
  auto* layout = new QVBoxLayout(&window);
  auto* first = make(rows, "grid.rows");
  auto* second = make(columns, "grid.columns");
  layout->addWidget(first);
  layout->addWidget(second);
  window.show();
  // Only a widget in the active window can hold the keyboard focus, which the clicks and the
  // closing hasFocus() check depend on.
  QApplication::setActiveWindow(&window);
  EXPECT_EQ(first->field().text(), "3");
  // The 64 passed in is the width of the whole input; 18 of it lies outside the field, which
  // leaves the field 46.
  EXPECT_EQ(first->field().width() + 18, 64);

  QTest::mouseClick(&second->field(), Qt::LeftButton);
  EXPECT_EQ(focus, "grid.columns");
  QTest::keyClicks(&second->field(), "2");
  // "42" also shows where the click left the caret: a selected text would have given "2", and a
  // caret in front of the 4 would have given "24".
  EXPECT_EQ(columns, "42");
  EXPECT_EQ(submits, 0) << "typing never submits";
  QTest::keyClick(&second->field(), Qt::Key_Return);
  EXPECT_EQ(submits, 1);

  // The other direction: the shared id changes from outside and update() moves the real focus. The
  // second input is updated after the first has taken the focus, and must neither take it back nor
  // overwrite the id as it loses it.
  focus = "grid.rows";
  first->update();
  second->update();
  EXPECT_TRUE(first->field().hasFocus());
}

TEST(WorkspaceBuilderTextField, ShowsItsCaptionAndPlaceholderAndSubmitsOnReturn) {
  QString name;
  int submits = 0;
  WorkspaceBuilderTextField field({"Name", "Untitled", {[&] { return name; }, [&](const QString& t) { name = t; }},
                                   [&] { ++submits; }});
  field.show();
  EXPECT_EQ(field.caption().text(), "Name");
  EXPECT_EQ(field.field().placeholderText(), "Untitled");
  EXPECT_EQ(field.field().text(), "");
  EXPECT_EQ(field.field().parentWidget()->height(), 42);
  QTest::keyClicks(&field.field(), "ab");
  // Key_Enter is the keypad's key, distinct from the Key_Return used for the dimension input.
  QTest::keyClick(&field.field(), Qt::Key_Enter);
  EXPECT_EQ(name, "ab");
  EXPECT_EQ(submits, 1);
}

TEST(WorkspaceBuilderLiveToggle, TheBoxAndTheLabelBothToggleTheBinding) {
  bool on = false;
  WorkspaceBuilderLiveToggle toggle({[&] { return on; }, [&](const bool& value) { on = value; }},
                                    new QLabel("Include all edges"));
  toggle.show();
  QTest::mouseClick(&toggle.box(), Qt::LeftButton);
  EXPECT_TRUE(on);
  // The click goes to the toggle itself at the label's centre, so it is the toggle that has to
  // answer for the area its label covers.
  QTest::mouseClick(&toggle, Qt::LeftButton, {}, toggle.label().geometry().center());
  EXPECT_FALSE(on);
  // A change behind the widget's back: the box shows it only after update() reads the getter
  // again.
  on = true;
  toggle.update();
  EXPECT_TRUE(toggle.box().isChecked());
}

// The box is what the keyboard lands on, so it carries the label's words as its name; the live
// label is three pieces of text (its p in the math face), which a screen reader announced as an
// unnamed check box.
TEST(WorkspaceBuilderLiveToggle, TheBoxIsNamedByItsLabel) {
  const struct {
    QWidget* label;
    const char* name;
  } cases[] = {
      {new QLabel("Include all edges"), "Include all edges"},
      {WorkspaceBuilderDetailPage::liveLabel(), "Add live p slider"},
  };
  // A plain label gives its text as it stands, while the live one must have its pieces joined in
  // reading order with spaces between them.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    bool on = false;
    WorkspaceBuilderLiveToggle toggle({[&] { return on; }, [&](const bool& value) { on = value; }}, c.label);
    QAccessibleInterface* box = QAccessible::queryAccessibleInterface(&toggle.box());
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->text(QAccessible::Name).toStdString(), c.name);
  }
}

// The box of the toggle stands out from the surface it lies on in both appearances.
TEST(WorkspaceBuilderLiveToggle, TheBoxIsSeenOnTheSurfaceInBothAppearances) {
  for (const bool dark : {true, false}) {
    QWidget screen;
    // The toggle is a child of this screen and inherits the palette, so box and surface are drawn
    // in the same appearance.
    screen.setPalette(WorkspaceThemePreference::schemePalette(dark));
    screen.setAutoFillBackground(true);
    screen.resize(200, 60);
    bool on = false;
    auto* toggle = new WorkspaceBuilderLiveToggle({[&] { return on; }, [&](const bool& value) { on = value; }},
                                                  new QLabel("Add live p slider"), &screen);
    toggle->setGeometry(10, 10, 180, 40);
    screen.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&screen));
    // Read from the screen's picture: the box's own picture would be filled with its window colour.
    const QImage image = screen.grab(QRect(toggle->box().mapTo(&screen, QPoint()), toggle->box().size())).toImage();
    // Each starts at the opposite end of the grey range, so the first pixel replaces both. An
    // empty picture would leave 0 - 255 = -255 and fail the check below.
    int lightest = 0, darkest = 255;
    for (int y = 0; y < image.height(); ++y) {
      for (int x = 0; x < image.width(); ++x) {
        const int value = qGray(image.pixel(x, y));
        lightest = std::max(lightest, value);
        darkest = std::min(darkest, value);
      }
    }
    // The spread is taken over the unchecked box, so its outline or fill alone must differ from
    // the surface. A darkest grey of 45 with a lightest of 80 gives 35 and fails; 45 with 90 gives
    // 45 and passes.
    EXPECT_GT(lightest - darkest, 40) << (dark ? "dark" : "light") << ": " << darkest << " to " << lightest;
  }
}

}  // namespace
}  // namespace workspace_builder_inputs_tests
