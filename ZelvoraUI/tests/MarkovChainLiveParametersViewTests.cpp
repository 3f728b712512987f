#include "ChainPanels/MarkovChainLiveParametersView.hpp"
#include "Kit/ZelvoraPalette.hpp"
#include "Kit/ZelvoraWorkspaceAssetIcon.hpp"
#include "Kit/ZelvoraWorkspaceTextLine.hpp"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <algorithm>

namespace markov_chain_live_parameters_view_tests {
namespace {

using Parameter = zelvora::ChainWorkspaceLiveParameter;

// The host's slider: remembers the handlers the panel gave it.
class HostSlider : public QWidget {
 public:
  HostSlider(double value, std::function<void(double)> onChange, std::function<void(bool)> onEditing)
      : value(value), onChange(std::move(onChange)), onEditing(std::move(onEditing)) {}
  // Set once at construction and never updated by a drag, so a test reading it learns which value
  // the panel made this slider with.
  double value;
  std::function<void(double)> onChange;
  std::function<void(bool)> onEditing;
};

// The widgets of a class without its own meta-object, which findChildren cannot tell apart.
template <typename T> std::vector<T*> childrenOf(const QWidget* root) {
  std::vector<T*> found;
  // Asks for plain QWidget, which matches every descendant, and leaves the telling apart to
  // dynamic_cast.
  for (QWidget* widget : root->findChildren<QWidget*>())
    if (auto* typed = dynamic_cast<T*>(widget)) found.push_back(typed);
  return found;
}

Parameter parameter(const std::string& name, double numeric, const std::string& expression, bool resetDisabled = false,
                    std::optional<Parameter::Presentation> presentation = std::nullopt) {
  return {name, numeric, expression, false, resetDisabled, presentation};
}

// The callbacks capture this fixture's address, so it must stay where it was built for as long as
// the panel can call them.
struct LiveFixture {
  explicit LiveFixture(std::vector<Parameter> parameters, bool expanded = true) {
    ZelvoraLiveParameterControls controls;
    controls.button = [this](QWidget* button, bool reset) {
      resetFlags.push_back(reset);
      return button;
    };
    view = std::make_unique<MarkovChainLiveParametersView>(
        std::move(parameters), [this](const QString& name, const QString& text) {
          values.push_back(name + "=" + text);
          if (apply) apply(name, text);
        },
        [this](const QString& name) { resets.push_back(name); }, [](bool) {}, expanded, 0, controls,
        [this](const QString& latex, double size, ZelvoraMathForeground foreground) {
          // Flattens each request into one comparable string, for example "p @16 primary" for the
          // latex p at size 16 in the primary foreground.
          formulas.push_back(latex + " @" + QString::number(size) + " " + QString::fromLatin1(rawValue(foreground).data()));
          return new QLabel(latex);
        },
        [](double value, std::function<void(double)> onChange, std::function<void(bool)> onEditing) {
          return new HostSlider(value, onChange, onEditing);
        });
    view->resize(360, 200);
    view->show();
    // With no parameters the panel stays hidden even after show(), and waiting for its window to
    // become active would time out and fail.
    if (view->isHidden()) return;
    view->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(view.get()));
  }
  // Looks the slider up afresh on each call, because the panel may have replaced it since. A
  // missing index is reported by the expectation and then stopped by at(), which throws; ASSERT_GT
  // cannot be used in a function that returns a value.
  HostSlider* slider(int index) const {
    const std::vector<HostSlider*> sliders = childrenOf<HostSlider>(view->rowsView());
    EXPECT_GT(int(sliders.size()), index);
    return sliders.at(std::size_t(index));
  }

  std::unique_ptr<MarkovChainLiveParametersView> view;
  // The application taking a value at once, as it is sent.
  std::function<void(const QString&, const QString&)> apply;
  std::vector<QString> values;
  std::vector<QString> resets;
  std::vector<QString> formulas;
  std::vector<bool> resetFlags;
};

TEST(MarkovChainLiveParametersView, APanelMadeEmptyShowsOnceParametersArriveUnlessItsOwnerHidIt) {
  // As the sidebar makes it: before the chain's parameters are known, in a layout on screen.
  QWidget sidebar;
  auto* column = new QVBoxLayout(&sidebar);
  sidebar.show();
  LiveFixture fixture({});
  // The layout's parent widget becomes the panel's owner, so the fixture gives up its pointer.
  // From here fixture.view is null and only panel may be used.
  MarkovChainLiveParametersView* panel = fixture.view.release();
  column->addWidget(panel);
  QCoreApplication::processEvents();
  EXPECT_FALSE(panel->isVisible()) << "with no parameters the panel shows nothing";
  panel->setParameters({parameter("p", 1.0 / 3, "1/3")});
  EXPECT_TRUE(panel->isVisible()) << "the parameters came and the panel stayed hidden";
  panel->setParameters({});
  EXPECT_FALSE(panel->isVisible());
  // The panel is already invisible for want of parameters, so this call changes nothing on screen.
  // It must still be remembered as the owner's wish, or the parameters arriving next would bring
  // the panel back.
  panel->hide();
  panel->setParameters({parameter("p", 1.0 / 3, "1/3")});
  EXPECT_FALSE(panel->isVisible()) << "hidden by its owner";
  panel->show();
  EXPECT_TRUE(panel->isVisible());
}

TEST(MarkovChainLiveParametersView, SliderValuesGoOutWithTwoDecimals) {
  EXPECT_EQ(MarkovChainLiveParametersView::sliderText(0.456), "0.46");
  EXPECT_EQ(MarkovChainLiveParametersView::sliderText(1), "1.00");
  LiveFixture fixture({parameter("p", 0.25, "1/4")});
  QLineEdit* field = fixture.view->field("p");
  field->setFocus();
  field->selectAll();
  QTest::keyClicks(field, "0.3");
  // The slider moves while the field holds an uncommitted "0.3". Only the slider's rounded value
  // goes out, and the draft is neither sent nor lost.
  fixture.slider(0)->onChange(0.456);
  EXPECT_EQ(fixture.values, (std::vector<QString>{"p=0.46"}));
  // The draft stays on show whatever the application supplies meanwhile.
  fixture.view->setParameters({parameter("p", 0.46, "0.46")});
  EXPECT_EQ(fixture.view->field("p")->text(), "0.3");
}

TEST(MarkovChainLiveParametersView, ASliderKeepsItsPlaceWhileTheApplicationTakesItsValues) {
  LiveFixture fixture({parameter("p", 0.25, "1/4")});
  // The application applies every value at once and holds nothing above 0.9.
  fixture.apply = [&fixture](const QString&, const QString& text) {
    // The text 0.46 passes through unchanged, while 0.95 comes back as 0.9 and so differs from
    // what the slider reported.
    const double value = std::min(text.toDouble(), 0.9);
    // Runs inside the slider's own onChange call. Deleting the slider here would destroy the
    // handler that is still executing.
    fixture.view->setParameters({parameter("p", value, QString::number(value).toStdString())});
  };
  // Delivers pending deleteLater() requests now. Without it a discarded slider would still be
  // alive and the QPointer checks would prove nothing.
  const auto settle = [] { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); };
  QPointer<HostSlider> dragged = fixture.slider(0);
  dragged->onEditing(true);
  dragged->onChange(0.456);
  ASSERT_TRUE(dragged);
  dragged->onChange(0.95);
  settle();
  // The dragged slider stays through the drag, clamped value and all.
  ASSERT_TRUE(dragged);
  EXPECT_EQ(fixture.slider(0), dragged.data());
  // Ending the drag lifts the protection: the slider last reported 0.95 but the application holds
  // 0.9, so a new slider is made at 0.9.
  dragged->onEditing(false);
  settle();
  EXPECT_FALSE(dragged);
  EXPECT_EQ(fixture.slider(0)->value, 0.9);

  // A value the slider reported itself (a key press) keeps it; a value from elsewhere replaces it.
  QPointer<HostSlider> keyed = fixture.slider(0);
  keyed->onChange(0.5);
  settle();
  EXPECT_TRUE(keyed);
  // Stops the echo, so the 0.25 below matches nothing the slider reported.
  fixture.apply = nullptr;
  fixture.view->setParameters({parameter("p", 0.25, "1/4")});
  settle();
  EXPECT_FALSE(keyed);
  EXPECT_EQ(fixture.slider(0)->value, 0.25);
  // The values are listed as sent, before clamping, and the 0.25 supplied from outside is not sent
  // back.
  EXPECT_EQ(fixture.values, (std::vector<QString>{"p=0.46", "p=0.95", "p=0.50"}));
}

TEST(MarkovChainLiveParametersView, ReturnCommitsTheDraftOnce) {
  LiveFixture fixture({parameter("p", 0.25, "1/4"), parameter("q", 0.5, "1/2")});
  QLineEdit* field = fixture.view->field("p");
  field->setFocus();
  field->selectAll();
  QTest::keyClicks(field, "0.3");
  EXPECT_EQ(fixture.view->drafts().at("p"), "0.3");
  QTest::keyClick(field, Qt::Key_Return);
  // Return also takes the focus away, and that loss must not commit the same draft a second time.
  EXPECT_EQ(fixture.values, (std::vector<QString>{"p=0.3"}));
  EXPECT_FALSE(fixture.view->focusedParameter());
  EXPECT_TRUE(fixture.view->drafts().empty());

  // Clearing a field and moving to another row sends the empty text.
  field->setFocus();
  field->selectAll();
  QTest::keyClick(field, Qt::Key_Backspace);
  fixture.view->field("q")->setFocus();
  EXPECT_EQ(fixture.values.back(), "p=");
  EXPECT_EQ(fixture.view->focusedParameter(), "q");
}

TEST(MarkovChainLiveParametersView, ResetDropsTheDraftWithoutSendingIt) {
  LiveFixture fixture({parameter("p", 0.25, "1/4"), parameter("r", 1, "1", true)});
  QLineEdit* field = fixture.view->field("p");
  field->setFocus();
  QTest::keyClicks(field, "9");
  // click() does not move the keyboard focus, so it is the reset itself that drops the draft "9".
  fixture.view->resetButton("p")->click();
  EXPECT_TRUE(fixture.values.empty());
  EXPECT_EQ(fixture.resets, (std::vector<QString>{"p"}));
  // The fixture only records the reset and supplies no new parameters, so the field returns to the
  // expression it already had.
  EXPECT_EQ(field->text(), "1/4");
  // A disabled reset: muted and disabled; the reset flag reaches the factory.
  QAbstractButton* disabled = fixture.view->resetButton("r");
  EXPECT_FALSE(disabled->isEnabled());
  const auto* label = childrenOf<ZelvoraWorkspaceTextLine>(disabled).at(0);
  EXPECT_EQ(label->textColor(), ZelvoraPalette::muted().light);
  EXPECT_EQ(childrenOf<ZelvoraWorkspaceTextLine>(fixture.view->resetButton("p")).at(0)->textColor(), ZelvoraPalette::accent().light);
  EXPECT_NE(std::find(fixture.resetFlags.begin(), fixture.resetFlags.end(), true), fixture.resetFlags.end());
  EXPECT_NE(std::find(fixture.resetFlags.begin(), fixture.resetFlags.end(), false), fixture.resetFlags.end());
}

TEST(MarkovChainLiveParametersView, HeaderNamesARandomGraphAndExpandsOnRequest) {
  const Parameter graph = parameter("p", 0.3, "0.3", false, Parameter::Presentation{"random-graph", 12});
  const Parameter other = parameter("q", 0.3, "0.3", false, Parameter::Presentation{"random-graph", 40});
  LiveFixture fixture({graph, other}, false);
  // Both parameters carry a random-graph presentation, and the first in the list decides: 12 here,
  // and 40 once the order is swapped below.
  EXPECT_NE(std::find(fixture.formulas.begin(), fixture.formulas.end(), "G(n = 12, p) @14.4 secondary"), fixture.formulas.end());
  EXPECT_NE(std::find(fixture.formulas.begin(), fixture.formulas.end(), "p @16 primary"), fixture.formulas.end());
  EXPECT_EQ(fixture.view->headerButton()->findChild<QLabel*>()->text().toUpper(), "RANDOM GRAPH");
  EXPECT_FALSE(fixture.view->expanded());
  EXPECT_EQ(fixture.view->chevron()->rotation(), -90);
  EXPECT_EQ(fixture.view->headerButton()->accessibleName(), "Expand live parameters");
  fixture.view->setExpandRequest(1);
  EXPECT_TRUE(fixture.view->expanded());
  // A further request number asks for expansion again; it does not toggle the panel shut.
  fixture.view->setExpandRequest(2);
  EXPECT_TRUE(fixture.view->expanded());
  EXPECT_EQ(fixture.view->chevron()->rotation(), 0);
  fixture.view->headerButton()->click();
  EXPECT_FALSE(fixture.view->expanded());

  // New values keep the header; another graph's formula, or none, makes it anew.
  const auto typeset = [&](const QString& formula) { return std::count(fixture.formulas.begin(), fixture.formulas.end(), formula); };
  QAbstractButton* header = fixture.view->headerButton();
  fixture.view->setParameters({parameter("p", 0.4, "0.4", false, Parameter::Presentation{"random-graph", 12}), other});
  EXPECT_EQ(fixture.view->headerButton(), header);
  // The one count dates from construction, so a header made anew would raise it to 2.
  EXPECT_EQ(typeset("G(n = 12, p) @14.4 secondary"), 1);
  fixture.view->setParameters({other, graph});
  EXPECT_EQ(typeset("G(n = 40, p) @14.4 secondary"), 1);
  EXPECT_EQ(fixture.view->headerButton()->findChild<QLabel*>()->text().toUpper(), "RANDOM GRAPH");
  fixture.view->setParameters({parameter("x", 0, "0")});
  EXPECT_EQ(fixture.view->headerButton()->findChild<QLabel*>()->text().toUpper(), "LIVE PARAMETERS");
  // The header was made anew for the plain title, yet the collapsed state chosen by the click
  // carries over.
  EXPECT_FALSE(fixture.view->expanded());
  EXPECT_EQ(fixture.view->chevron()->rotation(), -90);

  // A parameter without a presentation yields no formula, which is why the header above fell back
  // to its general title.
  EXPECT_EQ(MarkovChainLiveParametersView::randomGraphFormula({parameter("x", 0, "0")}), std::nullopt);
  LiveFixture empty({});
  EXPECT_TRUE(empty.view->isHidden());
}

}  // namespace
}  // namespace markov_chain_live_parameters_view_tests
