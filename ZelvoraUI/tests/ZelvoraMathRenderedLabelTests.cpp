#include <gtest/gtest.h>

#include <QAccessible>
#include <QDeadlineTimer>
#include <QThread>
#include <QApplication>
#include <QPainter>
#include <QPicture>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <algorithm>
#include <cstdlib>
#include <set>

#include "Math/ZelvoraMathInteractionRegions.hpp"
#include "Math/ZelvoraMathExactCopyButton.hpp"
#include "Math/ZelvoraMathInteractionRegions.hpp"
#include "Math/ZelvoraMathPreparedFormula.hpp"
#include "Math/ZelvoraMathRenderedLabel.hpp"
#include "Widgets/MTLabel.hpp"

namespace zelvora_math_rendered_label_tests {
namespace {

using ZelvoraMathDisplayMetrics::Request;
using zelvora::NativeMathPresentation;
using zelvora::NativeMathValue;

const std::string matrix = "\\begin{pmatrix}1&2\\\\3&4\\end{pmatrix}";

NativeMathPresentation cells() {
  const auto cell = [](std::string text) { return NativeMathValue{.latex = text, .exactCopy = text, .tooltip = "Click to copy"}; };
  return {.latex = matrix, .cells = std::vector<std::vector<NativeMathValue>>{{cell("1"), cell("2")}, {cell("3"), cell("4")}}};
}

std::shared_ptr<ZelvoraMathPreparedFormula> formula(std::string latex, bool copy = false,
                                                    std::optional<NativeMathPresentation> presentation = {},
                                                    std::string theme = "light",
                                                    ZelvoraMathForeground foreground = ZelvoraMathForeground::primary) {
  return std::make_shared<ZelvoraMathPreparedFormula>(
      Request(std::move(latex), 16, 1.21, true, std::move(theme), foreground, copy,
              presentation ? std::make_shared<const NativeMathPresentation>(std::move(*presentation)) : nullptr));
}

// A label showing the formula as a surface shows it: configured, framed and laid out.
std::unique_ptr<ZelvoraMathRenderedLabel> shown(const std::shared_ptr<ZelvoraMathPreparedFormula>& entry,
                                                ZelvoraMathRenderedLabel::OnExactCopy onCopy = {}) {
  auto label = entry->makeLabel();
  label->configure(entry, std::move(onCopy), {});
  label->setPresentationFrame(entry->size());
  label->layoutSubtreeIfNeeded();
  return label;
}

TEST(ZelvoraMathRenderedLabelTest, AnErrorIsReportedOncePerInstalledKey) {
  const auto bad = formula("\\frac{1");
  std::vector<std::string> errors;
  const auto onError = [&](const std::string& message) { errors.push_back(message); };
  ZelvoraMathRenderedLabel label;
  label.configure(bad, {}, onError);
  label.configure(bad, {}, onError);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors.front(), *bad->error());
  EXPECT_TRUE(label.displayErrorInline());
  EXPECT_FALSE(label.errorLabel().isHidden());
  label.configure(formula("x"), {}, onError);
  label.configure(bad, {}, onError);
  EXPECT_EQ(errors.size(), 2u);
}

TEST(ZelvoraMathRenderedLabelTest, APreparedLabelIsNotTypesetAgain) {
  const auto entry = formula("\\sum_{i=1}^{n} i");
  auto prepared = entry->makeLabel();
  const auto tree = prepared->typesetDisplayList();
  prepared->configure(entry, {}, {});
  prepared->layoutSubtreeIfNeeded();
  EXPECT_EQ(prepared->displayList(), tree);
  EXPECT_EQ(prepared->entry(), entry);

  // Another label adopts the prepared one while the entry still has it.
  const auto other = formula("\\sqrt{2}");
  ZelvoraMathRenderedLabel adopting;
  const auto kept = other->makeLabel();  // taken: the next label copies the math list instead
  ZelvoraMathRenderedLabel copying;
  copying.configure(other, {}, {});
  EXPECT_NE(copying.mathList(), other->mathList());
  EXPECT_EQ(copying.latex(), kept->latex());
  EXPECT_EQ(copying.fontSize(), 16 * 1.21);

  const auto third = formula("a+b");
  adopting.configure(third, {}, {});
  EXPECT_FALSE(third->hasPreparedLabel());
  EXPECT_EQ(adopting.mathList(), third->mathList());
  EXPECT_EQ(adopting.intrinsicContentSize(), third->size());
}

// A large matrix's tree is hundreds of thousands of blocks: a deleted label lets it go after the
// turn that deleted it, off the main thread, not inside that turn. A small formula's goes at once.
TEST(ZelvoraMathRenderedLabelTest, ADeletedLargeFormulasTreeGoesAfterTheTurnThatDeletedIt) {
  // A 40 × 40 matrix of decimals: more LaTeX than the label lets go of at once.
  std::string large = "\\begin{pmatrix}";
  for (int row = 0; row < 40; ++row) {
    for (int column = 0; column < 40; ++column) large += column == 0 ? "0.025" : "&0.025";
    large += row + 1 < 40 ? "\\\\" : "";
  }
  large += "\\end{pmatrix}";
  ASSERT_GE(large.size(), ZelvoraMathRenderedLabel::largeFormulaLength);
  const struct {
    const char* name;
    std::string latex;
    bool later;
  } cases[] = {{"large", large, true}, {"small", matrix, false}};
  for (const auto& formulaCase : cases) {
    std::weak_ptr<const MTMathListDisplay> tree;
    std::weak_ptr<const MTMathList> list;
    {
      auto entry = formula(formulaCase.latex);
      auto label = shown(entry);
      tree = label->displayList();
      list = label->mathList();
      entry.reset();
      ASSERT_FALSE(tree.expired()) << formulaCase.name;
      label.reset();
    }
    EXPECT_EQ(!tree.expired(), formulaCase.later) << formulaCase.name;
    QDeadlineTimer deadline(5000);
    while ((!tree.expired() || !list.expired()) && !deadline.hasExpired()) {
      QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
      QThread::msleep(1);
    }
    EXPECT_TRUE(tree.expired()) << formulaCase.name;
    EXPECT_TRUE(list.expired()) << formulaCase.name;
  }
}

TEST(ZelvoraMathRenderedLabelTest, InkFollowsTheKeysThemeAndForeground) {
  struct Case {
    std::string theme;
    ZelvoraMathForeground foreground;
    QColor ink;
  };
  const Case cases[] = {
      {"light", ZelvoraMathForeground::primary, QColor(5, 5, 5)},
      {"dark", ZelvoraMathForeground::primary, QColor(235, 235, 235)},
      {"dark", ZelvoraMathForeground::secondary, QColor(214, 214, 209)},
      {"light", ZelvoraMathForeground::muted, QColor(139, 139, 133)},
  };
  for (const auto& c : cases) {
    const auto label = shown(formula("x", false, std::nullopt, c.theme, c.foreground));
    EXPECT_EQ(label->textColor(), c.ink) << c.theme;
    EXPECT_EQ(label->displayList()->textColor(), c.ink);
  }
}

// A matrix of `size` × `size` fractions: a formula long enough for its label to keep its drawing.
std::string largeMatrix(int size) {
  std::string latex = "\\begin{pmatrix}";
  for (int row = 0; row < size; ++row) {
    for (int column = 0; column < size; ++column)
      latex += (column > 0 ? "&" : "") + std::string("\\frac{") + std::to_string(row + 1) + "}{" + std::to_string(column + 7) + "}";
    latex += row + 1 < size ? "\\\\" : "";
  }
  return latex + "\\end{pmatrix}";
}

// The label drawn over `area` alone, into `image` or else a white image of its size at two pixels
// a point.
QImage drawn(ZelvoraMathRenderedLabel& label, const QRect& area, QImage image = {}) {
  if (image.isNull()) {
    image = QImage(label.size() * 2, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(2);
    image.fill(Qt::white);
  }
  label.render(&image, area.topLeft(), QRegion(area), QWidget::DrawWindowBackground);
  return image;
}

// The largest difference of a colour channel between two images of one size.
int largestDifference(const QImage& a, const QImage& b) {
  int largest = 0;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x) {
      const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
      largest = std::max({largest, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)), std::abs(qBlue(p) - qBlue(q))});
    }
  return largest;
}

TEST(ZelvoraMathRenderedLabelTest, ALargeFormulasKeptDrawingShowsWhatDrawingItShowsUntilTheFormulaChanges) {
  const std::string latex = largeMatrix(18);
  ASSERT_GE(latex.size(), ZelvoraMathRenderedLabel::keptDrawingLength);
  // In sight through a scroll area, away from the label's corner.
  QScrollArea area;
  area.resize(320, 220);
  area.setWidget(shown(formula(latex)).release());
  auto* label = static_cast<ZelvoraMathRenderedLabel*>(area.widget());
  area.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&area));
  ASSERT_GT(label->width(), 500);
  area.horizontalScrollBar()->setValue(70);
  area.verticalScrollBar()->setValue(50);
  QCoreApplication::processEvents();
  const QRect sight = label->visibleRegion().boundingRect();
  ASSERT_GT(sight.top(), 0);
  ASSERT_GT(sight.left(), 0);

  // The first paint of what is in sight keeps it; the next ones draw what was kept.
  label->setNeedsDisplay();
  const int drawings = label->formulaDrawings(), keptPaints = label->keptDrawingPaints();
  const QImage first = drawn(*label, sight);
  EXPECT_EQ(drawn(*label, sight), first);
  EXPECT_EQ(label->formulaDrawings(), drawings + 1);
  EXPECT_EQ(label->keptDrawingPaints(), keptPaints + 2);

  // Strips, as a scroll uncovers them, are drawn from the formula itself, and give its pixels
  // (drawn over a transparent picture first, an edge pixel can round one step apart).
  QImage strips(label->size() * 2, QImage::Format_ARGB32_Premultiplied);
  strips.setDevicePixelRatio(2);
  strips.fill(Qt::white);
  const int rows = 4, step = (sight.height() + rows - 1) / rows;
  for (int top = sight.top(); top < sight.bottom(); top += step) {
    label->setNeedsDisplay();
    strips = drawn(*label, QRect(sight.left(), top, sight.width(), step) & sight, strips);
  }
  EXPECT_EQ(label->keptDrawingPaints(), keptPaints + 2);
  EXPECT_EQ(label->formulaDrawings(), drawings + 1 + rows);
  EXPECT_LE(largestDifference(strips, first), 1);

  // Half a pixel away the kept pixels would be wrong, and a vector picture records the outlines:
  // both draw the formula while a kept drawing stands.
  drawn(*label, sight);
  const int kept = label->keptDrawingPaints(), drawnNow = label->formulaDrawings();
  {
    QImage shifted(label->size(), QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&shifted);
    painter.translate(0.5, 0);
    label->render(&painter, sight.topLeft(), QRegion(sight), QWidget::DrawWindowBackground);
  }
  QPicture picture;
  label->render(&picture, sight.topLeft(), QRegion(sight), QWidget::DrawWindowBackground);
  EXPECT_EQ(label->formulaDrawings(), drawnNow + 2);
  EXPECT_EQ(label->keptDrawingPaints(), kept);

  // Another formula, or the same one in another ink, is drawn anew.
  label->configure(formula(largeMatrix(19)), {}, {});
  label->layoutSubtreeIfNeeded();
  const QImage changed = drawn(*label, sight);
  EXPECT_NE(changed, first);
  label->configure(formula(largeMatrix(19), false, std::nullopt, "dark"), {}, {});
  label->layoutSubtreeIfNeeded();
  EXPECT_NE(drawn(*label, sight), changed);

  // A small formula is drawn at every paint.
  label->configure(formula("\\frac{1}{2}"), {}, {});
  label->layoutSubtreeIfNeeded();
  const int small = label->formulaDrawings();
  drawn(*label, label->rect());
  drawn(*label, label->rect());
  EXPECT_EQ(label->formulaDrawings(), small + 2);
}

TEST(ZelvoraMathRenderedLabelTest, ExactValuesGetButtonsOnlyWithACopyCallback) {
  for (const bool copy : {false, true}) {
    const auto entry = formula(matrix, copy, cells());
    const auto label = shown(entry, copy ? [](const std::string&) {} : ZelvoraMathRenderedLabel::OnExactCopy());
    ASSERT_EQ(label->interactionViews().size(), 4u);
    EXPECT_EQ(label->isAccessibilityElement(), !copy);
    // Each view is named by its value first, a button by what it does after it.
    const QStringList values{"1", "2", "3", "4"};
    for (QWidget* view : label->interactionViews()) {
      auto* button = dynamic_cast<ZelvoraMathExactCopyButton*>(view);
      EXPECT_EQ(button != nullptr, copy);
      const QString value = values[int(std::find(label->interactionViews().begin(), label->interactionViews().end(), view) -
                                       label->interactionViews().begin())];
      EXPECT_EQ(view->accessibleName(), button ? value + ", copy exact fraction" : value);
      if (!button) {
        EXPECT_EQ(QAccessible::queryAccessibleInterface(view)->role(), QAccessible::StaticText);
      }
      EXPECT_EQ(view->toolTip(), "Click to copy");
      EXPECT_EQ(view->parentWidget(), label.get());
      EXPECT_TRUE(label->rect().contains(view->geometry()));
    }
    // Rows come top to bottom in the label's y-down space.
    EXPECT_LT(label->interactionViews()[0]->geometry().top(), label->interactionViews()[2]->geometry().top());
    EXPECT_LT(label->interactionViews()[0]->geometry().left(), label->interactionViews()[1]->geometry().left());
    // A later layout with the same regions keeps the views.
    const auto views = label->interactionViews();
    label->setNeedsLayout();
    label->layoutSubtreeIfNeeded();
    EXPECT_EQ(label->interactionViews(), views);
  }
  // Drawn at half size, the views shrink with the formula.
  const auto entry = formula(matrix, true, cells());
  const auto label = shown(entry, [](const std::string&) {});
  const QRect full = label->interactionViews()[3]->geometry();
  label->setPresentationFrame(entry->size(), 0.5);
  label->layoutSubtreeIfNeeded();
  const QRect half = label->interactionViews()[3]->geometry();
  EXPECT_TRUE(label->rect().contains(half));
  EXPECT_NEAR(half.center().x(), full.center().x() / 2.0, 1.5);
  EXPECT_NEAR(half.center().y(), full.center().y() / 2.0, 1.5);

  const auto plain = shown(formula("x"));
  EXPECT_TRUE(plain->interactionViews().empty());
  EXPECT_TRUE(plain->isAccessibilityElement());
  EXPECT_EQ(plain->accessibleName(), "x");
  EXPECT_EQ(plain->accessibleDescription(), "x");
  QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(plain.get());
  ASSERT_NE(accessible, nullptr);
  EXPECT_EQ(accessible->role(), QAccessible::StaticText);
  EXPECT_EQ(accessible->text(QAccessible::Name), "x");
  EXPECT_EQ(accessible->text(QAccessible::Value), "x");

  // A matrix whose rows and columns are given names says each entry after them.
  const auto named = shown(formula(matrix));
  named->setSpokenNames({"A", "B"}, {"A", "B"});
  EXPECT_EQ(named->accessibleName().toStdString(),
            "a matrix of 2 rows and 2 columns; row A, column A: 1, column B: 2; row B, column A: 3, column B: 4");
}

TEST(ZelvoraMathRenderedLabelTest, CopyButtonsReactToReturnSpaceAndKeypadEnter) {
  std::vector<std::string> copied;
  const auto entry = formula(matrix, true, cells());
  const auto label = shown(entry, [&](const std::string& text) { copied.push_back(text); });
  auto* button = dynamic_cast<ZelvoraMathExactCopyButton*>(label->interactionViews()[1]);
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(button->exact(), "2");
  struct Case {
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    bool copies;
  };
  const Case cases[] = {
      {Qt::Key_Return, Qt::NoModifier, true},
      {Qt::Key_Space, Qt::NoModifier, true},
      {Qt::Key_Enter, Qt::KeypadModifier, true},
      {Qt::Key_Return, Qt::ShiftModifier, true},
      {Qt::Key_Return, Qt::ControlModifier, false},
      {Qt::Key_Enter, Qt::KeypadModifier | Qt::AltModifier, false},
      {Qt::Key_Return, Qt::MetaModifier, false},
      {Qt::Key_A, Qt::NoModifier, false},
  };
  for (const auto& c : cases) {
    copied.clear();
    QTest::keyClick(button, c.key, c.modifiers);
    EXPECT_EQ(copied, c.copies ? std::vector<std::string>{"2"} : std::vector<std::string>{}) << c.key;
  }
  QTest::mouseClick(button, Qt::LeftButton);
  EXPECT_EQ(copied, std::vector<std::string>{"2"});

  // A disabled button copies nothing; neither does a label whose callback was cleared.
  copied.clear();
  button->setEnabled(false);
  for (const auto key : {Qt::Key_Return, Qt::Key_Space, Qt::Key_Enter}) QTest::keyClick(button, key);
  EXPECT_TRUE(copied.empty());
  button->setEnabled(true);
  label->setOnExactCopy({});
  QTest::keyClick(button, Qt::Key_Space);
  EXPECT_TRUE(copied.empty());
}

TEST(ZelvoraMathRenderedLabelTest, AValueBehindAPrefixGetsOneButton) {
  const NativeMathPresentation presentation{
      .latex = "P=\\frac{1}{3}", .value = NativeMathValue{.latex = "\\frac{1}{3}", .prefixLatex = "P=", .exactCopy = "1/3"}};
  const auto label = shown(formula("P=\\frac{1}{3}", true, presentation));
  ASSERT_EQ(label->interactionViews().size(), 1u);
  const QRect frame = label->interactionViews().front()->geometry();
  EXPECT_GT(frame.left(), 10);
  EXPECT_GT(frame.height(), 16);
}

// A large matrix in a scroll area has views over the values it shows (and a margin), made as it
// scrolls; Tab and Shift+Tab still walk every value in reading order, scrolling to each.
TEST(ZelvoraMathRenderedLabelTest, OnlyShownValuesHaveViewsAndTabWalksThemAll) {
  constexpr int size = 30;
  std::string latex = "\\begin{pmatrix}";
  std::vector<std::vector<NativeMathValue>> rows(size);
  for (int r = 0; r < size; ++r) {
    for (int c = 0; c < size; ++c) {
      const std::string text = std::to_string(r * 100 + c + 1000);
      latex += text + (c + 1 < size ? "&" : r + 1 < size ? "\\\\" : "");
      rows[r].push_back({.latex = text, .exactCopy = text, .tooltip = "Click to copy"});
    }
  }
  latex += "\\end{pmatrix}";
  const auto entry = formula(latex, true, NativeMathPresentation{.latex = latex, .cells = rows});
  QScrollArea area;
  area.resize(260, 180);
  ZelvoraMathRenderedLabel* label = entry->makeLabel().release();
  std::vector<std::string> copied;
  label->configure(entry, [&](const std::string& text) { copied.push_back(text); }, {});
  label->setPresentationFrame(entry->size());
  area.setWidget(label);
  area.show();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&area));
  label->layoutSubtreeIfNeeded();
  ASSERT_EQ(label->interactionRegionCount(), std::size_t(size * size));

  const auto exactOf = [](QWidget* view) { return dynamic_cast<ZelvoraMathExactCopyButton&>(*view).exact(); };
  // Every value at least partly in sight has its view, in its place; most others have none.
  const auto checkShown = [&](const char* where) {
    const QRect shown(-label->pos(), area.viewport()->size());
    std::set<std::string> made;
    for (QWidget* view : label->interactionViews()) {
      made.insert(exactOf(view));
      EXPECT_TRUE(view->isVisible()) << where;
    }
    EXPECT_LT(made.size(), std::size_t(size * size / 2)) << where;
    const auto regions = ZelvoraMathInteractionRegions::make(*label->displayList(), *entry->request().presentation);
    const double height = entry->size().height();
    for (const auto& region : regions) {
      const QRect frame = QRectF(region.rect.x(), height - region.rect.y() - region.rect.height(), region.rect.width(),
                                 region.rect.height()).toAlignedRect();
      if (frame.intersects(shown)) {
        EXPECT_TRUE(made.count(*region.value.exactCopy)) << where << " " << *region.value.exactCopy;
      }
    }
    // A value in sight is clicked where it is drawn and copies its own text.
    QWidget* inside = nullptr;
    for (QWidget* view : label->interactionViews())
      if (shown.contains(view->geometry())) inside = view;
    ASSERT_NE(inside, nullptr) << where;
    QWidget* hit = label->childAt(inside->geometry().center());
    ASSERT_NE(hit, nullptr) << where;
    copied.clear();
    QTest::mouseClick(hit, Qt::LeftButton);
    EXPECT_EQ(copied, std::vector<std::string>{exactOf(inside)}) << where;
  };
  checkShown("at the start");
  area.horizontalScrollBar()->setValue(area.horizontalScrollBar()->maximum());
  area.verticalScrollBar()->setValue(area.verticalScrollBar()->maximum() / 2);
  // What comes into sight has its views at once; the margin around it gets its own on the next
  // turn, after the matrix is drawn.
  const std::size_t madeAtOnce = label->interactionViews().size();
  QCoreApplication::processEvents();
  EXPECT_GT(label->interactionViews().size(), madeAtOnce);
  checkShown("scrolled right and halfway down");
  area.verticalScrollBar()->setValue(area.verticalScrollBar()->maximum());
  checkShown("scrolled to the end");

  // From the first value, Tab goes on row by row, over the end of a row to the next one's start.
  area.horizontalScrollBar()->setValue(0);
  area.verticalScrollBar()->setValue(0);
  label->interactionViews().front()->setFocus(Qt::TabFocusReason);
  const auto focusedExact = [&] {
    QWidget* focused = QApplication::focusWidget();
    return focused != nullptr && focused->parentWidget() == label ? exactOf(focused) : std::string("elsewhere");
  };
  const auto inSight = [&] {
    const QRect frame = QApplication::focusWidget()->geometry().translated(label->pos());
    return area.viewport()->rect().intersects(frame);
  };
  for (int step = 0; step < 2 * size + 3; ++step) {
    EXPECT_EQ(focusedExact(), std::to_string(step / size * 100 + step % size + 1000)) << step;
    EXPECT_TRUE(inSight()) << step;
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  }
  for (int step = 2 * size + 3; step > 0; --step) QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
  EXPECT_EQ(focusedExact(), "1000");
  // The last value keeps its view out of sight, for Shift+Tab into the matrix from behind it.
  label->interactionViews().back()->setFocus(Qt::TabFocusReason);
  EXPECT_EQ(focusedExact(), std::to_string((size - 1) * 101 + 1000));
}

// Qt keeps the first interface it is given for a widget, so the label's must follow the label
// as its copy buttons come and go, whichever state it was first asked in.
TEST(ZelvoraMathRenderedLabelTest, AccessibilityFollowsTheCopyButtonsAfterTheFirstQuery) {
  for (const bool buttonsFirst : {false, true}) {
    const auto plain = formula("x");
    const auto withButtons = formula(matrix, true, cells());
    const auto label = shown(buttonsFirst ? withButtons : plain, [](const std::string&) {});
    for (const auto& entry : {buttonsFirst ? withButtons : plain, buttonsFirst ? plain : withButtons}) {
      label->configure(entry, [](const std::string&) {}, {});
      label->setPresentationFrame(entry->size());
      label->layoutSubtreeIfNeeded();
      QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(label.get());
      ASSERT_NE(accessible, nullptr);
      const bool element = entry == plain;
      EXPECT_EQ(label->isAccessibilityElement(), element);
      EXPECT_EQ(accessible->role() == QAccessible::StaticText, element) << buttonsFirst;
      EXPECT_EQ(accessible->text(QAccessible::Value), element ? "x" : "") << buttonsFirst;
    }
  }
}

}  // namespace
}  // namespace zelvora_math_rendered_label_tests
