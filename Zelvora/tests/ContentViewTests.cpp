// The window root over stand-in screens: the title and the minimum-size notice, the switch by the
// heading word with both hosts kept, the keyboard leaving the outgoing workspace, the theme (the
// windows a screen opens included), the graphs workspace's place before and after its load, and
// the teardown when the root goes.
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMessageBox>
#include <QProgressBar>
#include <QPointer>
#include <QProxyStyle>
#include <QTest>
#include <QToolTip>

#include <algorithm>
#include <functional>
#include <fstream>
#include <map>
#include <string_view>
#include <tuple>

#include <gtest/gtest.h>

#include "../../ZelvoraUI/tests/support/AccessibleEventLog.hpp"
#include "../../ZelvoraUI/tests/support/ManualFrameClock.hpp"
#include "ChainWorkspace/NativeChainWorkspaceView.hpp"
#include "Controls/WorkspaceCanvasButtonStyle.hpp"
#include "Controls/WorkspacePrimitiveButton.hpp"
#include "Controls/WorkspaceThemePicker.hpp"
#include "ChainWorkspace/NativeChainCanvasArea.hpp"
#include "ChainWorkspace/NativeChainCanvasSummary.hpp"
#include "ChainWorkspace/NativeChainCanvasToolbar.hpp"
#include "ChainWorkspace/NativeChainSidebar.hpp"
#include "GraphsWorkspace/GraphsCanvasArea.hpp"
#include "GraphsWorkspace/GraphsCanvasSummary.hpp"
#include "GraphsWorkspace/GraphsSidebar.hpp"
#include "GraphsWorkspace/GraphsCanvasToolbar.hpp"
#include "GraphsWorkspace/GraphsWorkspaceModel.hpp"
#include "GraphsWorkspace/GraphsWorkspaceView.hpp"
#include "Kit/ZelvoraOverlayScrollBarStyle.hpp"
#include "Kit/ZelvoraPalette.hpp"
#include "Kit/ZelvoraWorkspaceCanvasButton.hpp"
#include "Kit/ZelvoraWorkspaceOptionRow.hpp"
#include "Shell/WorkspaceHeading.hpp"
#include "support/StandInScreens.hpp"
#include "Shell/WorkspaceApplicationTheme.hpp"
#include "Shell/WorkspaceSwitchPresentation.hpp"
#include "Shell/WorkspaceThemePreference.hpp"
#include "support/WindowFixture.hpp"
#include "Window/ContentView.hpp"
#include "Window/WorkspaceRetainedHost.hpp"

namespace content_view_tests {
namespace {

using Workspace = WorkspaceWindowModel::Workspace;
using zelvora::testing::spinUntil;
using zelvora::testing::standIns;

// The colour most of a picture shows, and the largest step in lightness from it to any pixel of
// the picture: what text drawn there stands out by.
struct Look {
  int background;
  int contrast;
};
Look lookOf(const QImage& shot) {
  std::map<QRgb, int> counts;
  for (int y = 0; y < shot.height(); ++y)
    for (int x = 0; x < shot.width(); ++x) ++counts[shot.pixel(x, y)];
  const QRgb most = std::max_element(counts.begin(), counts.end(), [](auto& a, auto& b) { return a.second < b.second; })->first;
  const int background = QColor(most).lightness();
  int contrast = 0;
  for (const auto& [colour, count] : counts) contrast = std::max(contrast, std::abs(QColor(colour).lightness() - background));
  return Look{background, contrast};
}

struct ContentViewTest : zelvora::testing::WindowFixture {
  std::shared_ptr<ManualFrameClock> clock = std::make_shared<ManualFrameClock>();
  std::unique_ptr<QMainWindow> window;
  ContentView* root = nullptr;
  NativeChainWorkspaceView* chain = nullptr;
  GraphsWorkspaceView* graphs = nullptr;

  void openWindow(int width = 1200, int height = 800, ContentView::Screens screens = standIns()) {
    window = std::make_unique<QMainWindow>();
    root = new ContentView(environment(), std::move(screens), clock);
    window->setCentralWidget(root);
    window->resize(width, height);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    ASSERT_TRUE(spinUntil([&] { return *root->model()->graphs() != nullptr || root->model()->graphsError()->has_value(); }, 5000));
    settle();
  }
  // The window with both real workspace screens, in the theme `preference`.
  void openWorkspaces(const char* preference) {
    defaults->setValue(WorkspaceThemePreference::key, preference);
    openWindow(1200, 800, ContentView::standardScreens(defaults));
    chain = dynamic_cast<NativeChainWorkspaceView*>(root->chainHost().content());
    graphs = dynamic_cast<GraphsWorkspaceView*>(root->graphsHost().content());
    ASSERT_NE(chain, nullptr);
    ASSERT_NE(graphs, nullptr);
  }
  static void settle() {
    for (int turn = 0; turn < 5; ++turn) QCoreApplication::processEvents();
  }
  void TearDown() override {
    window.reset();
    WindowFixture::TearDown();
  }
  QWidget* heading(WorkspaceRetainedHost& host) const { return host.content()->findChild<QWidget*>("heading"); }
  QColor pixel(QPoint at) const { return window->grab().toImage().pixelColor(at * window->devicePixelRatio()); }
};

TEST_F(ContentViewTest, TheTitleAndTheMinimumSizeNoticeFollowTheSelectionAndTheSize) {
  openWindow();
  EXPECT_EQ(window->windowTitle(), "Chain Lab — Zelvora");
  EXPECT_EQ(root->size(), QSize(1200, 800));
  struct Case {
    Workspace selected;
    QSize size;
    QString notice;  // empty while the window fits
  };
  for (const Case& test : {Case{Workspace::chain, {599, 800}, "Increase window size to use Chain"}, Case{Workspace::chain, {600, 480}, ""},
                           Case{Workspace::chain, {800, 479}, "Increase window size to use Chain"},
                           Case{Workspace::graphs, {1000, 479}, "Increase window size to use Graphs"}, Case{Workspace::graphs, {1000, 480}, ""}}) {
    root->model()->select(test.selected);
    window->resize(test.size);
    settle();
    const QString label = QString("%1x%2").arg(test.size.width()).arg(test.size.height());
    EXPECT_EQ(root->notice().isVisible(), !test.notice.isEmpty()) << label.toStdString();
    EXPECT_EQ(*root->model()->windowSizePolicy(),
              (NativeWorkspaceWindowSizePolicy{.width = double(test.size.width()), .height = double(test.size.height())}));
    WorkspaceRetainedHost& selected = test.selected == Workspace::chain ? root->chainHost() : root->graphsHost();
    EXPECT_EQ(selected.isVisible(), test.notice.isEmpty()) << label.toStdString();
    const QColor screenColour = test.selected == Workspace::chain ? QColor(Qt::red) : QColor(Qt::blue);
    if (test.notice.isEmpty()) {
      EXPECT_EQ(pixel({test.size.width() - 5, test.size.height() - 5}), screenColour) << label.toStdString();
    } else {
      EXPECT_EQ(root->notice().text(), test.notice);
      EXPECT_EQ(pixel({5, 5}), ZelvoraPalette::windowBackground().resolve(zelvoraIsDarkAppearance(QApplication::palette())))
          << label.toStdString();
    }
    EXPECT_EQ(window->windowTitle(), test.selected == Workspace::chain ? "Chain Lab — Zelvora" : "Graphs — Zelvora");
  }
}

TEST_F(ContentViewTest, TheHeadingWordSwitchesWorkspacesAndBothStayMounted) {
  openWindow();
  QWidget* chainScreen = root->chainHost().content();
  auto* chainHeading = dynamic_cast<WorkspaceHeading*>(heading(root->chainHost()));
  ASSERT_NE(chainHeading, nullptr);
  auto* field = root->chainHost().content()->findChild<QLineEdit*>("field");
  window->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
  field->setFocus();
  ASSERT_TRUE(field->hasFocus());

  QTest::mouseClick(chainHeading->word(), Qt::LeftButton, {}, chainHeading->word()->rect().center());
  settle();
  EXPECT_EQ(*root->model()->selected(), Workspace::graphs);
  EXPECT_EQ(window->windowTitle(), "Graphs — Zelvora");
  ASSERT_TRUE(*root->switchPresentation().isRunning());
  // The outgoing workspace stays shown and enabled while the switch runs, but not active, and gives
  // up the keyboard at once.
  EXPECT_TRUE(root->chainHost().isVisible());
  EXPECT_TRUE(root->chainHost().isEnabled());
  EXPECT_FALSE(WorkspaceSwitchPresentation::isActive(chainScreen));
  EXPECT_FALSE(WorkspaceSwitchPresentation::isActive(root->graphsHost().content()));
  EXPECT_FALSE(field->hasFocus());

  clock->now = 1;
  clock->frame();
  clock->now = 2;
  clock->frame();
  clock->frame();
  settle();
  EXPECT_FALSE(*root->switchPresentation().isRunning());
  EXPECT_FALSE(root->chainHost().isVisible());
  EXPECT_FALSE(root->chainHost().isEnabled());
  EXPECT_TRUE(root->graphsHost().isVisible());
  EXPECT_TRUE(WorkspaceSwitchPresentation::isActive(root->graphsHost().content()));
  EXPECT_EQ(root->chainHost().content(), chainScreen) << "nothing was rebuilt";
}

TEST_F(ContentViewTest, TheWindowFollowsEverySelectionOfItsModelTheFirstIncluded) {
  openWindow();
  // As a close review selects the workspace it asks about, without a switch.
  for (const Workspace selected : {Workspace::graphs, Workspace::chain, Workspace::graphs}) {
    root->model()->select(selected);
    settle();
    const bool graphs = selected == Workspace::graphs;
    EXPECT_EQ(window->windowTitle(), graphs ? "Graphs — Zelvora" : "Chain Lab — Zelvora");
    EXPECT_EQ(root->graphsHost().isVisible(), graphs);
    EXPECT_EQ(root->chainHost().isVisible(), !graphs);
    EXPECT_EQ(pixel({1195, 795}), graphs ? QColor(Qt::blue) : QColor(Qt::red));
  }
}

TEST_F(ContentViewTest, SelectingTheOtherWorkspaceDuringASwitchEndsTheSwitch) {
  openWindow();
  root->switchTo(Workspace::graphs);
  ASSERT_TRUE(*root->switchPresentation().isRunning());
  root->model()->select(Workspace::graphs);  // towards the running switch's target: left alone
  EXPECT_TRUE(*root->switchPresentation().isRunning());
  root->model()->select(Workspace::chain);  // as a close review does
  EXPECT_FALSE(*root->switchPresentation().isRunning());
  settle();
  EXPECT_TRUE(root->chainHost().isVisible());
  EXPECT_FALSE(root->graphsHost().isVisible());
}

TEST_F(ContentViewTest, TheThemePreferenceChoosesTheWindowsAppearance) {
  struct Case {
    const char* preference;
    bool dark;
  };
  const bool system = zelvoraIsDarkAppearance(QApplication::palette());
  openWindow(599, 800);
  for (const Case& test : {Case{"dark", true}, Case{"light", false}, Case{"system", system}, Case{"anything", system}}) {
    defaults->setValue(WorkspaceThemePreference::key, test.preference);
    root->refresh();
    EXPECT_EQ(zelvoraIsDarkAppearance(&root->notice()), test.dark) << test.preference;
    EXPECT_EQ(pixel({5, 5}), ZelvoraPalette::windowBackground().resolve(test.dark)) << test.preference;
  }
  // A screen whose theme choice changed sets its own palette; the window follows the stored choice.
  defaults->setValue(WorkspaceThemePreference::key, "dark");
  QPalette screenColours = root->chainHost().content()->palette();
  screenColours.setColor(QPalette::Window, Qt::black);
  root->chainHost().content()->setPalette(screenColours);
  settle();
  EXPECT_TRUE(zelvoraIsDarkAppearance(&root->notice()));
}

TEST_F(ContentViewTest, AThemePickedInEitherWorkspaceAppliesAtOnceAndHoldsAcrossSwitches) {
  openWorkspaces("light");
  const auto select = [&](Workspace workspace) {
    root->model()->select(workspace);
    settle();
  };
  // Whether the screen, the window root and the notice it would show are all dark, or all light.
  const auto shown = [&](QWidget* screen, bool dark) {
    EXPECT_EQ(zelvoraIsDarkAppearance(screen), dark);
    EXPECT_EQ(zelvoraIsDarkAppearance(root), dark);
    EXPECT_EQ(zelvoraIsDarkAppearance(&root->notice()), dark);
  };
  select(Workspace::graphs);
  shown(graphs, false);
  EXPECT_FALSE(graphs->model().underlyingDarkTheme);

  WorkspaceThemePicker* picker = graphs->canvasArea()->toolbar()->themePicker();
  ASSERT_NE(picker, nullptr);
  QTest::mouseClick(&picker->launcher(), Qt::LeftButton, {}, picker->launcher().rect().center());
  ASSERT_TRUE(picker->strip().isVisible());
  QTest::mouseClick(&picker->chip(1), Qt::LeftButton, {}, picker->chip(1).rect().center());  // dark
  EXPECT_EQ(defaults->value(WorkspaceThemePreference::key).toString(), "dark");
  EXPECT_TRUE(zelvoraIsDarkAppearance(graphs)) << "at once";
  settle();
  shown(graphs, true);
  EXPECT_TRUE(graphs->model().underlyingDarkTheme);
  const QPoint corner(graphs->width() - 2, graphs->height() - 2);
  EXPECT_EQ(graphs->grab().toImage().pixelColor(corner * graphs->devicePixelRatio()), ZelvoraPalette::windowBackground().resolve(true));

  select(Workspace::chain);
  shown(chain, true);
  EXPECT_TRUE(chain->isDarkScheme());
  select(Workspace::graphs);
  shown(graphs, true);

  // And back to light from the chain workspace.
  select(Workspace::chain);
  chain->setThemePreference("light");
  settle();
  shown(chain, false);
  select(Workspace::graphs);
  shown(graphs, false);
  EXPECT_FALSE(graphs->model().underlyingDarkTheme);

  // "system" gives the screen back the window's palette, which follows the system again.
  graphs->setThemePreference("dark");
  settle();
  shown(graphs, true);
  graphs->setThemePreference("system");
  settle();
  shown(graphs, zelvoraIsDarkAppearance(QApplication::palette()));
  EXPECT_FALSE(graphs->testAttribute(Qt::WA_SetPalette));
}

// The choice is the application's: a theme picked in one window reaches the workspaces of every
// other window at once, the one out of sight included (they kept the theme they had until shown
// again, a window behind dark beside a light one).
TEST_F(ContentViewTest, AThemePickedInOneWindowAppliesAtOnceInTheOthers) {
  openWorkspaces("light");
  QMainWindow other;
  auto* otherRoot = new ContentView(environment(), ContentView::standardScreens(defaults), clock);
  other.setCentralWidget(otherRoot);
  other.resize(1200, 800);
  other.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&other));
  ASSERT_TRUE(spinUntil([&] { return *otherRoot->model()->graphs() != nullptr; }, 5000));
  settle();
  auto* otherChain = dynamic_cast<NativeChainWorkspaceView*>(otherRoot->chainHost().content());
  auto* otherGraphs = dynamic_cast<GraphsWorkspaceView*>(otherRoot->graphsHost().content());
  ASSERT_NE(otherChain, nullptr);
  ASSERT_NE(otherGraphs, nullptr);
  for (const char* preference : {"dark", "light"}) {
    const bool dark = std::string_view(preference) == "dark";
    chain->setThemePreference(preference);
    settle();
    EXPECT_EQ(zelvoraIsDarkAppearance(otherChain), dark) << preference;
    EXPECT_EQ(*otherChain->model()->underlyingDarkTheme(), dark) << preference;
    EXPECT_EQ(zelvoraIsDarkAppearance(otherRoot), dark) << preference;
    EXPECT_EQ(zelvoraIsDarkAppearance(otherGraphs), dark) << preference << ": the workspace out of sight";
  }
}

// The dark theme as a user meets it after picking it: both sidebars dark, and every text there, on
// the canvas summaries and in the graph settings readable on what lies behind it.
TEST_F(ContentViewTest, TheDarkThemeReachesTheSidebarsTheSummariesAndTheSettings) {
  openWorkspaces("light");
  WorkspaceThemePicker* picker = chain->canvasArea()->toolbar().themePicker();
  QTest::mouseClick(&picker->launcher(), Qt::LeftButton, {}, picker->launcher().rect().center());
  QTest::mouseClick(&picker->chip(1), Qt::LeftButton, {}, picker->chip(1).rect().center());  // dark
  settle();
  ASSERT_TRUE(chain->isDarkScheme());
  chain->model()->setTool(NativeChainToolRoute::settings());
  auto* nameField = chain->sidebar()->findChild<QLineEdit*>();
  ASSERT_NE(nameField, nullptr);
  QTest::keyClicks(nameField, "Weather");

  const auto look = [&](QWidget* widget) {
    return lookOf(window->grab(QRect(widget->mapTo(window.get(), QPoint()), widget->size())).toImage());
  };
  const auto waitForShown = [&](QWidget* widget) { return spinUntil([&] { return widget->isVisible(); }, 3000); };

  const auto optionRows = [&] {
    std::vector<ZelvoraWorkspaceOptionRow*> rows;
    for (QWidget* widget : chain->findChildren<QWidget*>())
      if (auto* row = dynamic_cast<ZelvoraWorkspaceOptionRow*>(widget)) rows.push_back(row);
    return rows;
  };
  const auto chosenSettings = [&] {
    std::vector<QWidget*> chosen;
    for (ZelvoraWorkspaceOptionRow* row : optionRows())
      for (QWidget* choice : row->choices())
        if (ZelvoraWorkspaceOptionRow::isMarkedSelected(choice) && choice->isVisible()) chosen.push_back(choice);
    return chosen;
  };
  // The settings menu opens with a fade: what it shows is read once it reads as it should, or
  // at the end of the wait, whichever comes first.
  ASSERT_TRUE(spinUntil([&] { return !chosenSettings().empty(); }, 3000)) << "no chosen setting shown";
  const auto settledLook = [&](QWidget* widget) {
    Look seen{};
    spinUntil(
        [&] {
          seen = look(widget);
          return seen.background < 70 && seen.contrast >= 120;
        },
        3000);
    return seen;
  };
  struct Case {
    const char* what;
    QWidget* widget;
  };
  std::vector<Case> cases{Case{"chain sidebar", chain->sidebar()}, Case{"chain Name field", nameField},
                          Case{"chain summary", chain->canvasArea()->summary()}};
  for (QWidget* choice : chosenSettings()) cases.push_back({"chosen setting", choice});
  for (const Case& test : cases) {
    ASSERT_TRUE(waitForShown(test.widget)) << test.what;
    const Look seen = settledLook(test.widget);
    EXPECT_LT(seen.background, 70) << test.what;
    EXPECT_GE(seen.contrast, 120) << test.what;
  }

  root->model()->select(Workspace::graphs);
  settle();
  ASSERT_TRUE(zelvoraIsDarkAppearance(graphs));
  for (const Case& test : {Case{"graphs sidebar", graphs->sidebar()}, Case{"graphs summary", graphs->canvasArea()->summary()}}) {
    ASSERT_TRUE(waitForShown(test.widget)) << test.what;
    const Look seen = settledLook(test.widget);
    EXPECT_LT(seen.background, 70) << test.what;
    EXPECT_GE(seen.contrast, 120) << test.what;
  }
}

// The windows a screen opens of their own (a pop-up list, a text field's context menu, a tooltip,
// an alert) take the theme picked: dark with light text in the dark theme, light again after the
// switch back, and the system's look with "system", which forcing a theme leaves as it was.
TEST_F(ContentViewTest, TheWindowsAScreenOpensFollowTheTheme) {
  const bool systemDark = zelvoraIsDarkAppearance(QApplication::palette());
  openWorkspaces("light");
  auto* nameField = chain->sidebar()->findChild<QLineEdit*>();
  ASSERT_NE(nameField, nullptr);
  QTest::keyClicks(nameField, "Weather");
  nameField->selectAll();  // so that the menu's Copy and Select All are there to read
  auto* list = new QComboBox(chain->sidebar());
  list->addItems({"SVG", "PNG", "JPEG", "TikZ"});
  list->setGeometry(20, 600, 200, 30);
  list->show();
  std::unique_ptr<QMenu> menu;
  std::unique_ptr<QMessageBox> alert;
  const auto tooltip = []() -> QWidget* {
    for (QWidget* widget : QApplication::topLevelWidgets())
      if (widget->inherits("QTipLabel") && widget->isVisible()) return widget;
    return nullptr;
  };
  struct Opened {
    const char* what;
    std::function<QWidget*()> open;
    std::function<void()> close;
  };
  const std::vector<Opened> opened{
      {"pop-up list", [&] { list->showPopup(); return list->view()->window(); }, [&] { list->hidePopup(); }},
      {"context menu",
       [&] {
         menu.reset(nameField->createStandardContextMenu());
         menu->popup(nameField->mapToGlobal(QPoint(4, 4)));
         return menu.get();
       },
       [&] { menu.reset(); }},
      {"tooltip",
       [&] {
         QToolTip::showText(chain->mapToGlobal(QPoint(300, 300)), "Weather", chain);
         return spinUntil([&] { return tooltip() != nullptr; }, 3000) ? tooltip() : nullptr;
       },
       [] { QToolTip::hideText(); }},
      {"alert",
       [&] {
         alert = std::make_unique<QMessageBox>(QMessageBox::NoIcon, "Simulator unavailable", "The simulation engine stopped.",
                                               QMessageBox::Ok, window.get());
         alert->show();
         return alert.get();
       },
       [&] { alert.reset(); }},
  };
  struct Stage {
    const char* preference;
    bool dark;
  };
  for (const Stage& stage : {Stage{"dark", true}, Stage{"light", false}, Stage{"dark", true}, Stage{"system", systemDark}}) {
    chain->setThemePreference(stage.preference);
    settle();
    EXPECT_EQ(zelvoraIsDarkAppearance(WorkspaceApplicationTheme::systemPalette()), systemDark) << stage.preference;
    for (const Opened& popup : opened) {
      // A tooltip goes, deleted, at the first activation or focus change anywhere, such as the
      // display handing the window back after the menu, which comes when it comes: one gone before
      // it is looked at is shown again.
      QPointer<QWidget> shown;
      for (int attempt = 0; attempt < 5 && (shown.isNull() || !shown->isVisible()); ++attempt) {
        shown = popup.open();
        ASSERT_FALSE(shown.isNull()) << popup.what;
        ASSERT_TRUE(spinUntil([&] { return shown.isNull() || shown->isVisible(); }, 3000)) << popup.what;
        settle();
      }
      ASSERT_TRUE(!shown.isNull() && shown->isVisible()) << popup.what << " went each time it was shown";
      const Look seen = lookOf(shown->grab().toImage());
      if (stage.dark)
        EXPECT_LT(seen.background, 70) << popup.what << " in " << stage.preference;
      else
        EXPECT_GT(seen.background, 180) << popup.what << " in " << stage.preference;
      EXPECT_GE(seen.contrast, 120) << popup.what << " in " << stage.preference;
      popup.close();
      settle();
    }
  }
}

// A desktop whose appearance the test turns dark: its style gives the palette the system's colours
// are taken from, as the platform's theme does.
struct TurningDesktop : QProxyStyle {
  using QProxyStyle::QProxyStyle;
  bool dark = false;
  using QProxyStyle::polish;
  void polish(QPalette& palette) override {
    QProxyStyle::polish(palette);
    if (!dark) return;
    const QPalette scheme = WorkspaceThemePreference::schemePalette(true);
    for (const QPalette::ColorRole role : {QPalette::Window, QPalette::WindowText, QPalette::Base, QPalette::Text, QPalette::Button,
                                           QPalette::ButtonText})
      palette.setColor(role, scheme.color(role));
  }
};

// While Light is forced, the desktop turning dark is seen: the system's palette (which the icon
// and the "system" choice read) turns dark, the application's stays light, and "system" then
// shows the desktop's dark.
TEST_F(ContentViewTest, TheSystemsAppearanceIsReadAgainWhileASchemeIsForced) {
  ASSERT_FALSE(zelvoraIsDarkAppearance(QApplication::palette()));
  // Over the application's style, which it takes.
  auto* desktop = new TurningDesktop(QApplication::style());
  QApplication::setStyle(desktop);
  openWorkspaces("light");
  desktop->dark = true;
  // The platform tells each window of the desktop's new theme.
  QEvent themeChange(QEvent::ThemeChange);
  QCoreApplication::sendEvent(window->windowHandle(), &themeChange);
  settle();
  EXPECT_TRUE(zelvoraIsDarkAppearance(WorkspaceApplicationTheme::systemPalette()));
  EXPECT_FALSE(zelvoraIsDarkAppearance(QApplication::palette()));
  chain->setThemePreference("system");
  settle();
  EXPECT_TRUE(zelvoraIsDarkAppearance(QApplication::palette()));
  EXPECT_TRUE(zelvoraIsDarkAppearance(WorkspaceApplicationTheme::systemPalette()));
  // Forced once more, the desktop's next change is heard as well.
  chain->setThemePreference("light");
  settle();
  EXPECT_FALSE(zelvoraIsDarkAppearance(QApplication::palette()));
  desktop->dark = false;
  QCoreApplication::sendEvent(window->windowHandle(), &themeChange);
  settle();
  EXPECT_FALSE(zelvoraIsDarkAppearance(WorkspaceApplicationTheme::systemPalette()));
  window.reset();
  desktop->dark = false;
  ZelvoraOverlayScrollBarStyle::install(*qApp);
  QApplication::setPalette(QPalette());
  EXPECT_FALSE(zelvoraIsDarkAppearance(QApplication::palette()));
}

// In a dark context menu, an item that cannot be used (Copy with nothing selected) is drawn dimmer
// than one that can (Select All): no etched shadow lights it up.
TEST_F(ContentViewTest, ADarkContextMenusDisabledItemIsDimmerThanAnEnabledOne) {
  openWorkspaces("dark");
  settle();
  auto* nameField = chain->sidebar()->findChild<QLineEdit*>();
  ASSERT_NE(nameField, nullptr);
  QTest::keyClicks(nameField, "Weather");
  nameField->deselect();
  std::unique_ptr<QMenu> menu(nameField->createStandardContextMenu());
  menu->popup(nameField->mapToGlobal(QPoint(4, 4)));
  ASSERT_TRUE(spinUntil([&] { return menu->isVisible(); }, 3000));
  settle();
  const QImage shot = menu->grab().toImage();
  // The lightest pixel of an item's text.
  const auto brightest = [&](QAction* action) {
    const QRect item = menu->actionGeometry(action);
    const qreal scale = shot.devicePixelRatio();
    const QRect row = QRect(item.topLeft() * scale, item.size() * scale) & shot.rect();
    int lightest = 0;
    for (int y = row.top(); y <= row.bottom(); ++y)
      for (int x = row.left(); x <= row.right(); ++x) lightest = std::max(lightest, QColor(shot.pixel(x, y)).lightness());
    return lightest;
  };
  QAction* enabled = nullptr;
  QAction* disabled = nullptr;
  for (QAction* action : menu->actions()) {
    if (action->isSeparator() || action->text().isEmpty()) continue;
    if (action->isEnabled() && enabled == nullptr) enabled = action;
    if (!action->isEnabled() && disabled == nullptr) disabled = action;
  }
  ASSERT_NE(enabled, nullptr);
  ASSERT_NE(disabled, nullptr);
  EXPECT_LT(brightest(disabled) + 40, brightest(enabled))
      << disabled->text().toStdString() << " against " << enabled->text().toStdString();
}

// The Builder's badge reaches up beside the theme launcher; the open chips lie over it, in both
// workspaces, so the "Light" chip shows whole.
TEST_F(ContentViewTest, TheOpenThemeChipsLieOverTheBuildersBadge) {
  openWorkspaces("light");
  struct Case {
    Workspace workspace;
    WorkspaceThemePicker* picker;
  };
  for (const Case& test : {Case{Workspace::chain, chain->canvasArea()->toolbar().themePicker()},
                           Case{Workspace::graphs, graphs->canvasArea()->toolbar()->themePicker()}}) {
    root->model()->select(test.workspace);
    settle();
    ASSERT_TRUE(spinUntil([&] { return !*root->switchPresentation().isRunning(); }, 3000));
    QTest::mouseClick(&test.picker->launcher(), Qt::LeftButton, {}, test.picker->launcher().rect().center());
    ASSERT_TRUE(spinUntil([&] { return test.picker->stripOpacity() == 1; }, 3000));
    settle();
    // The badge's frame reaches into the "Light" chip; the picker lies above it among their
    // siblings, so the chip is drawn over the badge.
    QWidget& light = test.picker->chip(0);
    QWidget* badge = nullptr;
    for (QWidget* sibling : test.picker->parentWidget()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
      if (auto* button = dynamic_cast<ZelvoraWorkspaceCanvasButton*>(sibling); button != nullptr && WorkspaceCanvasButtonStyle::badge(*button))
        badge = WorkspaceCanvasButtonStyle::badge(*button);
    ASSERT_NE(badge, nullptr);
    const QRect chipFrame(light.mapTo(test.picker->parentWidget(), QPoint()), light.size());
    ASSERT_TRUE(badge->geometry().intersects(chipFrame));
    const QObjectList stacking = test.picker->parentWidget()->children();
    EXPECT_GT(stacking.indexOf(test.picker), stacking.indexOf(badge)) << (test.workspace == Workspace::chain ? "chain" : "graphs");
    QTest::mouseClick(&test.picker->launcher(), Qt::LeftButton, {}, test.picker->launcher().rect().center());
  }
}

TEST_F(ContentViewTest, TheGraphsPlaceShowsProgressUntilTheLoadAndThenTheScreenOrTheError) {
  {
    QMainWindow unshown;
    auto* waiting = new ContentView(environment(), standIns(), clock);
    unshown.setCentralWidget(waiting);
    EXPECT_NE(waiting->graphsHost().content()->findChild<QProgressBar*>(), nullptr);
    EXPECT_FALSE(waiting->model()->isLoaded()) << "the load waits until the root is shown";
  }
  std::filesystem::create_directories(storageFolder());
  std::ofstream(storageFolder() / "GraphsWorkspaceDraft.json") << "{";
  openWindow();
  const auto* error = root->graphsHost().content()->findChild<QLabel*>();
  ASSERT_NE(error, nullptr);
  EXPECT_EQ(error->text().toStdString(), root->model()->graphsError()->value());
  EXPECT_NE(root->chainHost().content()->findChild<QWidget*>("heading"), nullptr);
}

TEST_F(ContentViewTest, ClosingTheWindowTearsTheWorkspacesDownOnce) {
  openWindow();
  ASSERT_NE(*root->model()->graphs(), nullptr);
  const std::weak_ptr<WorkspaceWindowModel> model = root->model();
  const std::shared_ptr<NativeChainWorkspaceModel> chain = root->model()->chain();
  ASSERT_TRUE(chain->isOpen());
  window.reset();
  EXPECT_FALSE(chain->isOpen());
  EXPECT_FALSE(model.expired()) << "the model outlives its window until the simulation has shut down";
  zelvora::testing::waitFor(WorkspaceWindowModel::waitForTeardowns());
  EXPECT_TRUE(model.expired()) << "the model goes once its teardown has ended";
}

TEST_F(ContentViewTest, SpaceOnTheHeadingWordHandsTheKeyboardToTheOtherWorkspacesWordAnnouncedOnce) {
  openWindow();
  window->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
  const auto word = [&](WorkspaceRetainedHost& host) { return dynamic_cast<WorkspaceHeading*>(heading(host))->word(); };
  QWidget* chainWord = word(root->chainHost());
  QWidget* graphsWord = word(root->graphsHost());
  chainWord->setFocus(Qt::TabFocusReason);
  ASSERT_TRUE(chainWord->hasFocus());
  zelvora::testing::AccessibleEventLog log;
  for (const auto& [from, to, selected] : {std::tuple{chainWord, graphsWord, Workspace::graphs}, std::tuple{graphsWord, chainWord, Workspace::chain}}) {
    log.clear();
    QTest::keyClick(from, Qt::Key_Space);
    settle();
    EXPECT_EQ(*root->model()->selected(), selected);
    EXPECT_EQ(QApplication::focusWidget(), to);
    std::vector<QObject*> heard;
    for (const auto& event : log.events())
      if (event.type == QAccessible::Focus) heard.push_back(event.object);
    EXPECT_EQ(heard, std::vector<QObject*>{to}) << "one focus event, for the incoming workspace's word";
    clock->frame();
    clock->now += 1;
    clock->frame();
    clock->frame();
    settle();
    ASSERT_FALSE(*root->switchPresentation().isRunning());
    EXPECT_TRUE(to->hasFocus());
  }
}

TEST(WorkspaceRetainedHostTest, AnInactiveHostIsHiddenAndDisabledAndLeavesTheKeyboard) {
  QWidget window;
  auto* field = new QLineEdit;
  auto* host = new WorkspaceRetainedHost(field, &window);
  window.show();
  window.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  host->setActive(true);
  field->setFocus();
  EXPECT_TRUE(host->isVisible() && host->isEnabled() && WorkspaceSwitchPresentation::isActive(field));
  ASSERT_TRUE(field->hasFocus());
  host->setActive(false);
  EXPECT_FALSE(host->isVisible());
  EXPECT_FALSE(host->isEnabled());
  EXPECT_FALSE(WorkspaceSwitchPresentation::isActive(field));
  EXPECT_FALSE(field->hasFocus());
  host->setActive(true);
  EXPECT_TRUE(host->isVisible() && host->isEnabled() && WorkspaceSwitchPresentation::isActive(field));
  EXPECT_EQ(host->content(), field);
}

}  // namespace
}  // namespace content_view_tests
