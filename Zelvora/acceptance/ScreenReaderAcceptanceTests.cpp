// The program as a screen reader's user meets it: the same desktop with the accessibility bus on
// and a client listening on it from before the program starts, the keyboard alone driving the
// program, and what the client hears (focus events, the names and roles of the accessibles)
// checked beside the screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <sstream>
#include <utility>

#include "support/AcceptanceFixture.hpp"
#include "support/ScreenReaderClient.hpp"

namespace ScreenReaderAcceptanceTests {

using namespace zelvora::acceptance;
using Element = ScreenReaderClient::Element;

class ScreenReaderAcceptance : public AcceptanceFixture {
 protected:
  VirtualDesktop::Accessibility accessibility() const override { return VirtualDesktop::Accessibility::screenReader; }
  void desktopStarted() override {
    // The accessibility library serves one bus a process: ctest runs each case in a process of its
    // own.
    static bool listened = false;
    if (std::exchange(listened, true)) GTEST_SKIP() << "one screen reader's case a process; run the others on their own";
    reader_ = std::make_unique<ScreenReaderClient>(*desktop().accessibilityBus());
  }
  void TearDown() override {
    AcceptanceFixture::TearDown();
    if (HasFailure() && !heard_.empty()) std::printf("The focus events heard, in order:\n%s\n", heard_.c_str());
  }

  ScreenReaderClient& reader() { return *reader_; }

  // A key pressed and the focus events it raised: they come within a frame or two of each other, so
  // the listening goes on a while past the first. None when nothing came within the time.
  std::vector<ScreenReaderClient::Focus> press(const QString& chord, std::chrono::milliseconds timeout = 5s) {
    reader_->takeFocusEvents();
    desktop().key(chord);
    reader_->waitForFocus([](const Element&) { return true; }, timeout);
    std::vector<ScreenReaderClient::Focus> events = reader_->takeFocusEvents(250ms);
    for (const auto& event : events) heard_ += "  " + chord.toStdString() + ": " + event.element.describe() + "\n";
    return events;
  }
  // Tab (or the chord given) pressed until the focus lands on an accessible that meets `landed`,
  // each press moving the focus once; the accessibles landed on, in order. The case fails when a
  // press raised no focus event or more than one, or when `presses` run out first.
  std::vector<Element> tabUntil(const std::function<bool(const Element&)>& landed, int presses, const QString& chord = "Tab") {
    std::vector<Element> walked;
    for (int count = 0; count < presses; ++count) {
      std::vector<ScreenReaderClient::Focus> events = press(chord);
      // Entering the canvas, Qt announces the canvas and then the state it enters: one landing.
      if (events.size() == 2 && events.front().element.role == "image" &&
          (events.back().element.name.rfind("Edit node ", 0) == 0 || events.back().element.name.rfind("Node ", 0) == 0))
        events.erase(events.begin());
      if (events.size() != 1) {
        std::ostringstream heard;
        for (const auto& event : events) heard << "\n  " << event.element.describe();
        ADD_FAILURE() << chord.toStdString() << " after " << (walked.empty() ? std::string("the start") : walked.back().describe())
                      << " raised " << events.size() << " focus events:" << heard.str();
        if (events.empty()) return walked;
      }
      walked.push_back(events.back().element);
      if (landed(walked.back())) return walked;
    }
    ADD_FAILURE() << presses << " presses of " << chord.toStdString() << " never reached the wanted control";
    return walked;
  }
  // Tab to the chain text, a two-state chain typed over it and applied with Ctrl+Return, and Tab on
  // to Copy, from the keyboard alone.
  void writeAndApplyTwoStates() {
    ASSERT_EQ(tabUntil(named("Text Input"), 30).back().name, "Text Input");
    desktop().key("ctrl+a");
    desktop().type("directed\ncartesian\nnode A 0 0\nnode B 2 0\nedge A A 1/2\nedge A B 1/2\nedge B A 1");
    desktop().key("ctrl+Return");
    ASSERT_EQ(tabUntil(named("Copy"), 3).back().name, "Copy");
    desktop().settle(1000ms);
  }
  // `chord` closes what is open, and the focus lands on `control` once it has gone, every focus
  // event on the way naming what it lands on.
  void expectTheFocusBackOn(const QString& chord, const std::string& control) {
    reader_->takeFocusEvents();
    desktop().key(chord);
    const bool back = reader_->waitForFocus(named(control), 10s);
    std::vector<ScreenReaderClient::Focus> events = reader_->takeFocusEvents();
    for (const auto& event : events) {
      heard_ += "  " + chord.toStdString() + ": " + event.element.describe() + "\n";
      EXPECT_FALSE(event.element.name.empty()) << "the focus passed an unnamed " << event.element.role;
    }
    EXPECT_TRUE(back) << chord.toStdString() << " did not give the focus back to \"" << control << "\"";
  }
  static std::function<bool(const Element&)> named(const std::string& name) {
    return [name](const Element& element) { return element.name == name; };
  }
  static bool contains(const std::vector<Element>& elements, const std::string& role, const std::string& name) {
    return std::any_of(elements.begin(), elements.end(),
                       [&](const Element& element) { return element.role == role && element.name == name; });
  }
  static std::string names(const std::vector<Element>& elements) {
    std::string text;
    for (const Element& element : elements) text += "\n  " + element.describe();
    return text;
  }

 private:
  std::unique_ptr<ScreenReaderClient> reader_;
  std::string heard_;
};

// From a fresh start Tab alone walks every control of the first window in reading order, the
// sidebar from its top, the text editor passed through (no tab typed into the chain text), then
// the canvas's states, then its controls, and comes round to the top again; each press lands on one
// control, which has a name. The editor kept every Tab as a tab character, so nothing below it was
// reached, and the walk began at the canvas's top-right corner.
TEST_P(ScreenReaderAcceptance, TabAloneWalksTheWindowInReadingOrderOneControlAPress) {
  const std::vector<Element> walked = tabUntil(named("Rapid Edge"), 60);
  const std::vector<std::string> order{"Chain",     "Open controls", "Directed",     "Chain name",  "Save Chain",
                                       "Fix all",   "Text Input",    "Copy",         "Edit node A", "Edit node B",
                                       "Clear",     "Export",        "Analyze chain", "Rapid Edge"};
  auto next = walked.begin();
  for (const std::string& name : order) {
    next = std::find_if(next, walked.end(), named(name));
    ASSERT_NE(next, walked.end()) << "Tab did not reach \"" << name << "\" in its place; the walk:" << names(walked);
  }
  for (const Element& element : walked) EXPECT_FALSE(element.name.empty()) << "Tab landed on an unnamed " << element.role;
  const std::vector<ScreenReaderClient::Focus> round = press("Tab");
  ASSERT_EQ(round.size(), 1u);
  EXPECT_EQ(round.front().element.name, walked.front().name) << "Tab after the last control did not come round to the first";
  EXPECT_EQ(press("shift+Tab").back().element.name, "Rapid Edge") << "Shift+Tab from the first control did not go to the last";
  ASSERT_NO_FATAL_FAILURE(quitCleanly(Warnings::none));
  const std::optional<QString> draft = program().storedFile("ChainWorkspaceDraft.json");
  ASSERT_TRUE(draft.has_value());
  EXPECT_FALSE(draft->contains('\t')) << "a tab character went into the chain text";
}

// The panels a keyboard user opens over the workspace: each Tab inside lands on one control (with a
// listener on the bus Qt's bridge delivers every key press a second time, and each press moved the
// focus two controls), every control has a name, each panel reads as a dialog named by its title,
// and closing a panel gives the focus back to the control that had it. Ctrl+S opens the save
// sheet for the chain, whose Save button stores it.
TEST_P(ScreenReaderAcceptance, EachTabInAPanelLandsOnOneNamedControlAndClosingGivesTheFocusBack) {
  ASSERT_NO_FATAL_FAILURE(writeAndApplyTwoStates());

  const struct Panel {
    const char* open;
    const char* title;
    std::vector<std::string> controls;
    int tabs;
  } panels[] = {
      {"p", "Chain Analysis", {"Close chain analysis", "Default", "A-Z", "A", "B"}, 8},
      {"m", "Transition Matrix", {"Fraction", "Decimal", "Default", "A-Z"}, 10},
  };
  for (const Panel& panel : panels) {
    SCOPED_TRACE(panel.title);
    // The panel comes up as a dialog named by its title, and the focus goes into it.
    desktop().key(panel.open);
    const auto opened = [&](const Element& element) { return element.role == "dialog" && element.name == panel.title; };
    ASSERT_TRUE(reader().waitForFocus(opened, 20s)) << "the focus went into no dialog named \"" << panel.title << "\"";
    // The analysis lands a while after the panel on a loaded machine, and its sections are made
    // again then: the walk starts once the panel shows all it will.
    ASSERT_TRUE(waitForStillScreen()) << "the panel never came to rest";
    std::vector<Element> walked;
    for (int count = 0; count < panel.tabs; ++count) {
      const std::vector<ScreenReaderClient::Focus> events = press("Tab");
      ASSERT_EQ(events.size(), 1u) << "Tab " << count + 1 << " raised " << events.size() << " focus events";
      walked.push_back(events.back().element);
      EXPECT_FALSE(walked.back().name.empty()) << "Tab landed on an unnamed " << walked.back().role;
    }
    for (const std::string& name : panel.controls)
      EXPECT_NE(std::find_if(walked.begin(), walked.end(), named(name)), walked.end())
          << "Tab never landed on \"" << name << "\"; the walk:" << names(walked);
    expectTheFocusBackOn("Escape", "Copy");
    ASSERT_TRUE(waitForStillScreen()) << "the panel never went";
  }

  press("ctrl+s");
  ASSERT_TRUE(VirtualDesktop::waitUntil([&] { return contains(reader().window(chainTitle), "text", "Chain name"); }, 20s));
  ASSERT_TRUE(reader().waitForFocus(named("Chain name"), 5s) || tabUntil(named("Chain name"), 6).back().name == "Chain name");
  desktop().key("ctrl+a");
  desktop().type("Keyboard walk");
  ASSERT_EQ(tabUntil(named("Save"), 6).back().name, "Save");
  expectTheFocusBackOn("space", "Copy");
  ASSERT_NO_FATAL_FAILURE(quitCleanly(Warnings::none));
  const std::optional<QString> library = program().storedFile("ChainLibrary.json");
  ASSERT_TRUE(library.has_value()) << "Ctrl+S and Save stored no library";
  EXPECT_TRUE(library->contains("Keyboard walk"));
}

// A dynamics card worked from the keyboard alone: the calculator reads as a dialog, the card's
// page takes the keyboard from its card and Tab never walks the catalogue hidden behind it, a
// start state typed and entered gives the keyboard back to its control, Calculate, which disables
// itself as it runs, hands the keyboard on to a control rather than to none, the answer reads in
// words, and Escape goes back to the card and then to the control the calculator was opened from.
TEST_P(ScreenReaderAcceptance, ADynamicsCardWorkedFromTheKeyboardKeepsTheFocusOnANamedControl) {
  ASSERT_NO_FATAL_FAILURE(writeAndApplyTwoStates());

  desktop().key("d");
  const auto calculator = [](const Element& element) { return element.role == "dialog" && element.name == "Dynamics"; };
  ASSERT_TRUE(reader().waitForFocus(calculator, 20s)) << "the calculator came up as no dialog named \"Dynamics\"";
  desktop().settle(1000ms);
  ASSERT_EQ(tabUntil(named("Open Return Time"), 12).back().name, "Open Return Time");
  desktop().key("space");
  ASSERT_TRUE(reader().waitForFocus(named("Back to Dynamics"), 10s)) << "the opened card's page did not take the keyboard";
  desktop().settle(500ms);
  reader().takeFocusEvents();
  const std::vector<Element> toStart = tabUntil(named("Start"), 4);
  for (const Element& element : toStart)
    EXPECT_TRUE(element.name.rfind("Open ", 0) != 0 && element.name != "Standard" && element.name != "Advanced")
        << "Tab walked the catalogue behind the page: " << element.describe();

  // A start state typed and entered: the keyboard comes back to Start.
  ASSERT_EQ(press("space").back().element.name, "State label");
  desktop().type("B");
  const std::vector<ScreenReaderClient::Focus> entered = press("Return");
  ASSERT_FALSE(entered.empty()) << "Return left the keyboard nowhere";
  EXPECT_EQ(entered.back().element.name, "Start");

  ASSERT_EQ(tabUntil(named("Calculate"), 8).back().name, "Calculate");
  const std::vector<ScreenReaderClient::Focus> calculated = press("space", 10s);
  ASSERT_FALSE(calculated.empty()) << "Calculate, disabled as it ran, left the keyboard nowhere";
  EXPECT_FALSE(calculated.back().element.name.empty());
  EXPECT_NE(calculated.back().element.name, "Calculate");
  const auto answered = [&] {
    const std::vector<Element> shown = reader().window(chainTitle);
    return std::any_of(shown.begin(), shown.end(), [](const Element& element) {
      return element.name == "Expected return time to i equals 3.00";
    });
  };
  // B returns in 3 steps on average: π(B) = 1/3.
  EXPECT_TRUE(VirtualDesktop::waitUntil(answered, 20s)) << "no answer reads \"Expected return time to i equals 3.00\"";

  expectTheFocusBackOn("Escape", "Open Return Time");
  desktop().settle(1000ms);
  expectTheFocusBackOn("Escape", "Copy");
  ASSERT_TRUE(waitForStillScreen()) << "the calculator never went";
  ASSERT_NO_FATAL_FAILURE(quitCleanly(Warnings::none));
}

INSTANTIATE_TEST_SUITE_P(Desktop, ScreenReaderAcceptance, ::testing::Values(VirtualDesktop::WindowManager::openbox),
                         [](const auto&) { return std::string("screenreader"); });

}  // namespace ScreenReaderAcceptanceTests
