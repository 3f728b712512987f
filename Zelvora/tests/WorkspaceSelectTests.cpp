#include "Controls/WorkspaceAssetIcon.hpp"
#include "Controls/WorkspaceSelect.hpp"
#include "Kit/ZelvoraPalette.hpp"
#include "support/NativeResourcesFolder.hpp"
#include "support/RenderWidget.hpp"

#include <QAbstractItemView>
#include <QAccessible>
#include <QFontMetricsF>

#include <gtest/gtest.h>

#include <cmath>

namespace workspace_select_tests {
namespace {

enum class End { steps, time, state };

using EndSelect = WorkspaceSelect<End>;
const std::vector<EndSelect::Option> ends{{End::steps, QStringLiteral("Steps")},
                                          {End::time, QStringLiteral("Time limit reached")},
                                          {End::state, QStringLiteral("State")}};

QPalette darkPalette() {
  QPalette palette;
  palette.setColor(QPalette::Window, QColor(18, 18, 18));
  palette.setColor(QPalette::WindowText, QColor(235, 235, 235));
  return palette;
}

TEST(WorkspaceSelect, UnsizedWidthIsTheLongestTitleRoundedUpPlusBothInsets) {
  for (const auto* look : {&WorkspaceSelectAppearance::compact(), &WorkspaceSelectAppearance::field()}) {
    EndSelect select(End::steps, ends, QStringLiteral("End condition"), *look, {});
    const double widest = QFontMetricsF(ZelvoraPalette::font(look->fontSize)).horizontalAdvance(QStringLiteral("Time limit reached"));
    const double extra = look == &WorkspaceSelectAppearance::compact() ? 50 : 53;
    EXPECT_EQ(select.sizeHint(), QSize(int(std::ceil(widest) + extra), int(look->height)));
    EXPECT_EQ(select.popup().sizeThatFits(240), QSizeF(240, look->height));
  }
  EndSelect empty(End::steps, {}, QString(), WorkspaceSelectAppearance::field(), {});
  EXPECT_EQ(empty.sizeHint(), QSize(53, 42));
}

TEST(WorkspaceSelect, HandsBackTheChosenValueAlsoWhenItIsAlreadySelected) {
  std::vector<End> chosen;
  EndSelect select(End::time, ends, QStringLiteral("End condition"), WorkspaceSelectAppearance::compact(),
                   [&](const End& end) { chosen.push_back(end); });
  auto& popup = select.popup();
  EXPECT_EQ(popup.currentIndex(), 1);
  EXPECT_EQ(popup.titles(), (QStringList{"Steps", "Time limit reached", "State"}));
  EXPECT_EQ(popup.accessibleName(), QStringLiteral("End condition"));
  popup.activated(1);
  popup.activated(2);
  popup.activated(-1);  // nothing selected
  popup.activated(7);
  EXPECT_EQ(chosen, (std::vector<End>{End::time, End::state}));
  // The select never moves its own selection.
  EXPECT_EQ(select.selection(), End::time);

  EndSelect unmatched(End::state, {ends[0], ends[1]}, QString(), WorkspaceSelectAppearance::field(), {});
  EXPECT_EQ(unmatched.popup().currentIndex(), -1);
  EXPECT_EQ(unmatched.popup().count(), 2);
}

// A listener hears a select by its caption and the option it shows as its value, and finds the
// options in its list; Qt's own accessible of a combo box named it by the option shown.
TEST(WorkspaceSelect, ReadsAsItsCaptionValuedByTheOptionItShows) {
  EndSelect select(End::time, ends, QStringLiteral("End condition"), WorkspaceSelectAppearance::compact(), {});
  QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(&select.popup());
  ASSERT_NE(accessible, nullptr);
  EXPECT_EQ(accessible->role(), QAccessible::ComboBox);
  EXPECT_EQ(accessible->text(QAccessible::Name), QStringLiteral("End condition"));
  EXPECT_EQ(accessible->text(QAccessible::Value), QStringLiteral("Time limit reached"));
  ASSERT_EQ(accessible->childCount(), 1);
  ASSERT_NE(accessible->child(0), nullptr);
  EXPECT_EQ(accessible->child(0)->object(), select.popup().view());
  // The list its menu shows, which takes the focus as the menu opens, is named by the caption too.
  select.show();
  select.popup().showPopup();
  EXPECT_EQ(accessible->child(0)->text(QAccessible::Name), QStringLiteral("End condition"));
  select.popup().hidePopup();
  // One nobody captioned still says what it shows.
  EndSelect bare(End::state, ends, QString(), WorkspaceSelectAppearance::field(), {});
  EXPECT_EQ(QAccessible::queryAccessibleInterface(&bare.popup())->text(QAccessible::Name), QStringLiteral("State"));
}

TEST(WorkspaceSelect, DrawsTitleAndChevronAndFollowsTheColourScheme) {
  WorkspaceAssetIcon::setNativeResourcesFolder(testNativeResourcesFolder());
  // Drawn inside a container, as on screen, so that the field's shadow effect takes part; made
  // first, it goes last.
  QWidget container;
  EndSelect field(End::steps, ends, QStringLiteral("End"), WorkspaceSelectAppearance::field(), {});
  EndSelect compact(End::steps, ends, QStringLiteral("End"), WorkspaceSelectAppearance::compact(), {});
  EXPECT_EQ(field.chevron().name(), QStringLiteral("select-chevron"));
  EXPECT_EQ(field.chevron().renderingMode(), WorkspaceAssetIcon::RenderingMode::original);
  EXPECT_EQ(compact.chevron().name(), QStringLiteral("chevron2"));
  EXPECT_EQ(compact.chevron().renderingMode(), WorkspaceAssetIcon::RenderingMode::asTemplate);
  EXPECT_TRUE(field.chevron().testAttribute(Qt::WA_TransparentForMouseEvents));

  container.resize(200, 42);
  field.setParent(&container);
  field.resize(200, 42);
  const QImage light = renderWidget(container);
  // Surface in the middle of the field, dark title ink near its leading edge, the chevron 17
  // points from the trailing edge.
  const auto inkIn = [](const QImage& image, QRect points) {
    int count = 0;
    for (int y = points.top() * 2; y < points.bottom() * 2; ++y) {
      for (int x = points.left() * 2; x < points.right() * 2; ++x) count += qGray(image.pixel(x, y)) < 120;
    }
    return count;
  };
  EXPECT_EQ(QColor(light.pixel(2 * 150, 2 * 5)), ZelvoraPalette::surface().light);
  EXPECT_GT(inkIn(light, QRect(12, 10, 40, 22)), 20);
  EXPECT_GT(inkIn(light, QRect(200 - 17 - 12, 17, 12, 8)), 4);
  EXPECT_EQ(inkIn(light, QRect(120, 10, 40, 22)), 0);

  field.setPalette(darkPalette());
  compact.setPalette(darkPalette());
  EXPECT_EQ(field.chevron().name(), QStringLiteral("select-chevron-dark"));
  EXPECT_EQ(compact.chevron().name(), QStringLiteral("chevron2"));
  EXPECT_EQ(compact.chevron().foreground(), ZelvoraPalette::ink().dark);

  // Disabled: no menu, the same field.
  field.setEnabled(false);
  EXPECT_FALSE(field.popup().isEnabled());
}

}  // namespace
}  // namespace workspace_select_tests
