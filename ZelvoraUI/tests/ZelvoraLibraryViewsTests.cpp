// The generic library views under the default presentation and under a recording one: cards and
// their launchers, the browser's content choice, count line, lazily made cards and bindings, the
// save and delete forms' enabling rules, and the continuation offer.
#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Kit/ZelvoraPalette.hpp"
#include "Kit/ZelvoraWorkspaceButton.hpp"
#include "Kit/ZelvoraWorkspacePlainButton.hpp"
#include "Kit/ZelvoraWorkspaceTextLine.hpp"
#include "Kit/ZelvoraWorkspaceToolHeader.hpp"
#include "Library/ZelvoraLibraryBrowser.hpp"
#include "Library/ZelvoraLibraryCard.hpp"
#include "Library/ZelvoraLibraryClose.hpp"
#include "Library/ZelvoraLibraryDelete.hpp"
#include "Library/ZelvoraLibraryHeader.hpp"
#include "Library/ZelvoraLibraryModeContinuation.hpp"
#include "Library/ZelvoraLibraryPresentation.hpp"
#include "Library/ZelvoraLibrarySave.hpp"
#include "support/PointerHover.hpp"
#include "support/ScrollBarOnScreen.hpp"

namespace zelvora_library_views_tests {
namespace {

// One pass is not enough: handling an event can post another, such as a layout request followed by
// a repaint, which a later pass then delivers.
void settle() {
  for (int turn = 0; turn < 3; ++turn) QCoreApplication::processEvents();
}

// The default record, with launchers recorded by id and their focus callbacks kept.
struct RecordingPresentation {
  // A launcher registered without a focus callback is stored as an empty function, so the map also
  // tells which controls want to hear about focus.
  std::map<QString, std::function<void(bool)>> launchers;
  ZelvoraLibraryPresentation presentation;
  RecordingPresentation() {
    // The lambda holds this object's address, so the struct has to stay where it was built: a
    // copy's presentation would go on writing to the map of the first one. The control is returned
    // unwrapped, which leaves the card's layout as the default record would make it.
    presentation.launcher = [this](QWidget* control, const QString& id, std::function<void(bool)> onFocusChanged) {
      launchers[id] = onFocusChanged;
      return control;
    };
  }
};

// The callbacks keep a reference to the caller's list, so the list must be declared before the
// card and outlive it. The order of the strings in it is the order in which the callbacks ran.
ZelvoraLibraryCard::Fields cardFields(std::vector<std::string>& calls, bool readOnly) {
  return {"abc",
          "Alpha",
          "Open Graph",
          "Open Alpha",
          readOnly,
          [] { return new QWidget; },
          [&calls] { calls.push_back("edit"); },
          [&calls] { calls.push_back("delete"); }};
}

TEST(ZelvoraLibraryCardTest, RegistersItsControlsAndShowsTheWashWhileHoveredOrFocused) {
  std::vector<std::string> calls;
  RecordingPresentation recording;
  ZelvoraLibraryCard card(cardFields(calls, false), recording.presentation);
  card.resize(240, 204);
  card.show();
  EXPECT_EQ(card.height(), 204);
  ASSERT_EQ(recording.launchers.size(), 2u);
  ASSERT_TRUE(recording.launchers.count("library-edit-abc"));
  ASSERT_TRUE(recording.launchers.count("library-delete-abc"));
  // Edit passes a focus callback because its focus lights the wash; delete passes an empty one.
  EXPECT_TRUE(recording.launchers.at("library-edit-abc"));
  EXPECT_FALSE(recording.launchers.at("library-delete-abc"));
  EXPECT_EQ(card.deleteButton()->accessibleName(), "Delete Alpha");
  EXPECT_EQ(card.deleteButton()->toolTip(), "Delete");
  EXPECT_EQ(card.previewButton()->accessibleName(), "Open Alpha");

  // Hover and focus must be tracked apart. Here the pointer arrives, focus arrives, and the
  // pointer leaves: the wash stays for the focus alone, and goes only when that ends too. A single
  // shared flag would drop it at the pointer's departure.
  pointer(*card.previewButton(), true);
  recording.launchers.at("library-edit-abc")(true);
  pointer(*card.previewButton(), false);
  EXPECT_TRUE(card.showsWash());
  recording.launchers.at("library-edit-abc")(false);
  EXPECT_FALSE(card.showsWash());

  // The wash darkens the preview.
  pointer(*card.previewButton(), true);
  const QImage image = card.grab().toImage();
  // The sample lies halfway across and a quarter of the way down, inside the preview: for the 240
  // by 204 card at one pixel per point that is (120, 51). Lightness runs from 0 to 255, so a value
  // under 100 means clearly dark.
  const QColor centre = image.pixelColor(image.width() / 2, image.height() / 4);
  EXPECT_LT(centre.lightness(), 100);

  QTest::mouseClick(static_cast<QAbstractButton*>(card.previewButton()), Qt::LeftButton);
  QTest::mouseClick(static_cast<QAbstractButton*>(card.deleteButton()), Qt::LeftButton);
  EXPECT_EQ(calls, (std::vector<std::string>{"edit", "delete"}));
}

TEST(ZelvoraLibraryCardTest, AReadOnlyCardHasNoDeleteControl) {
  std::vector<std::string> calls;
  RecordingPresentation recording;
  ZelvoraLibraryCard card(cardFields(calls, true), recording.presentation);
  EXPECT_EQ(card.deleteButton(), nullptr);
  // The map is keyed by id, so a single entry shows that the delete launcher was not registered
  // with an empty control either.
  EXPECT_EQ(recording.launchers.size(), 1u);
}

TEST(ZelvoraLibraryPresentationTest, TheDefaultRecordMakesPlainAndWorkspaceButtonsAndItsOwnHeader) {
  const ZelvoraLibraryPresentation presentation;
  // The second argument has three states: no value asks for a plain button, false for a workspace
  // button that is not primary, and true for a primary one.
  std::unique_ptr<QWidget> plain(presentation.button({"Go", nullptr, {}}, std::nullopt));
  std::unique_ptr<QWidget> secondary(presentation.button({"Go", nullptr, {}}, false));
  std::unique_ptr<QWidget> primary(presentation.button({"Go", nullptr, {}}, true));
  EXPECT_NE(dynamic_cast<ZelvoraWorkspacePlainButton*>(plain.get()), nullptr);
  ASSERT_NE(dynamic_cast<ZelvoraWorkspaceButton*>(secondary.get()), nullptr);
  EXPECT_FALSE(static_cast<ZelvoraWorkspaceButton*>(secondary.get())->primary());
  EXPECT_TRUE(static_cast<ZelvoraWorkspaceButton*>(primary.get())->primary());
  EXPECT_TRUE(static_cast<ZelvoraWorkspaceButton*>(primary.get())->typography());

  // The title's first letter is lowered inside the label, so "Chain Library" is read as "Close
  // chain library". An empty title has no letter to lower and leaves "Close " with its trailing
  // space.
  for (auto [title, label] : {std::pair<QString, QString>{"Chain Library", "Close chain library"}, {"", "Close "}}) {
    // Declared before the header, whose callback refers to it, and anew in each pass, so one click
    // has to give exactly 1.
    int closed = 0;
    std::unique_ptr<QWidget> header(presentation.header(title, [&] { ++closed; }));
    auto* close = static_cast<ZelvoraLibraryHeader*>(header.get())->close();
    EXPECT_EQ(close->accessibleName(), label);
    QTest::mouseClick(close, Qt::LeftButton);
    EXPECT_EQ(closed, 1);
  }

  // Choosing the option already selected still calls back.
  std::vector<QString> chosen;
  std::unique_ptr<QWidget> choice(presentation.choice({{"samples", "Samples"}, {"local", "Local"}}, "samples",
                                                      [&](const QString& key) { chosen.push_back(key); }));
  const auto buttons = choice->findChildren<QAbstractButton*>();
  ASSERT_EQ(buttons.size(), 2);
  // findChildren follows the order in which the buttons were added, so "samples", the selected
  // one, is clicked first.
  for (QAbstractButton* button : buttons) QTest::mouseClick(button, Qt::LeftButton);
  EXPECT_EQ(chosen, (std::vector<QString>{"samples", "local"}));
}

// Holds the state that the browser's bindings read and write. It lives outside the records that
// fields() builds, so a test can replace the browser's fields midway and keep the typed query and
// the chosen sort. The browsers are locals of the test bodies and are gone before the fixture that
// their callbacks point to.
struct BrowserFixture : ::testing::Test {
  QString query;
  QString sort = "edited";
  std::vector<QString> selected;
  int closes = 0;
  int cardsMade = 0;

  // The two numbers are independent: count is the library's total and visible is how many entries
  // are listed after filtering. Nothing makes them agree, which lets a test ask which one wins, as
  // with a count of 0 beside 2 visible entries.
  ZelvoraLibraryBrowser::Fields fields(std::int64_t count, std::size_t visible) {
    ZelvoraLibraryBrowser::Fields f;
    f.title = "Graph Library";
    f.sources = {{"samples", "Samples"}, {"local", "Local"}};
    f.selectedSource = "local";
    f.entryCount = count;
    for (std::size_t i = 0; i < visible; ++i) f.visibleEntries.push_back(QString::number(i));
    f.emptyMessage = "No graphs saved yet.";
    f.noMatchesMessage = "No graphs match that search.";
    f.searchLabel = "Search graphs";
    f.sortLabel = "Sort graphs";
    f.searchQuery = {[this] { return query; }, [this](const QString& text) { query = text; }};
    f.sortDirection = {[this] { return sort; }, [this](const QString& key) { sort = key; }};
    f.onSelectSource = [this](const QString& key) { selected.push_back(key); };
    f.onClose = [this] { ++closes; };
    // Counts the calls rather than the living cards, so a card made twice counts twice. The fixed
    // height keeps the rows predictable without real card content.
    f.card = [this](std::size_t) {
      ++cardsMade;
      auto* card = new QWidget;
      card->setFixedHeight(204);
      return card;
    };
    return f;
  }
};

TEST_F(BrowserFixture, ShowsTheProgressTheEmptyOrNoMatchMessageOrTheCards) {
  // The first three members are the input, the next three the expected content, and the last two
  // an input that most cases leave at its default of no message.
  struct Case {
    bool refreshing;
    std::int64_t count;
    std::size_t visible;
    bool progress;
    QString placeholder;
    bool grid;
    QString message = {};
    bool messageIsError = false;
  };
  // The order of precedence shows in the rows. Refreshing wins even with 3 entries to show; a
  // count of 0 wins over 2 listed entries; 5 entries with none listed is a failed search; and only
  // 5 with 3 listed brings the grid. With a count of 0, an error message silences the "empty"
  // text, while an ordinary message such as "Deleted." does not.
  const Case cases[] = {
      {true, 5, 3, true, "", false},
      {false, 0, 2, false, "No graphs saved yet.", false},
      {false, 5, 0, false, "No graphs match that search.", false},
      // A library that could not be read is not an empty one: its error alone says why.
      {false, 0, 0, false, "", false, "The library holds more than 100 graphs.", true},
      {false, 0, 0, false, "No graphs saved yet.", false, "Deleted.", false},
      {false, 5, 3, false, "", true},
  };
  // One browser goes through all the cases, so each of them also checks that the content of the
  // case before it was hidden again.
  ZelvoraLibraryBrowser browser(fields(0, 0), ZelvoraLibraryPresentation());
  browser.resize(820, 760);
  browser.show();
  for (const Case& c : cases) {
    auto f = fields(c.count, c.visible);
    f.isRefreshing = c.refreshing;
    f.message = c.message;
    f.messageIsError = c.messageIsError;
    browser.setFields(std::move(f));
    settle();
    EXPECT_EQ(browser.progress()->isVisible(), c.progress);
    // A hidden placeholder may still hold an earlier text, so it is compared as an empty string.
    EXPECT_EQ(browser.placeholder()->isVisible() ? browser.placeholder()->text() : QString(), c.placeholder);
    EXPECT_EQ(browser.grid()->isVisible(), c.grid);
  }
  // The count line follows the last record set, with 3 entries listed out of 5.
  EXPECT_EQ(browser.countLine()->text(), "3 of 5 visible");
}

TEST_F(BrowserFixture, BindsSearchAndSortAndDisablesWhileBusy) {
  auto f = fields(12, 3);
  // An empty message must hide the outcome line; the busy record below gives it a text and expects
  // it back.
  f.message = "";
  ZelvoraLibraryBrowser browser(std::move(f), ZelvoraLibraryPresentation());
  browser.resize(820, 760);
  browser.show();
  settle();
  EXPECT_EQ(browser.countLine()->text(), "3 of 12 visible");
  EXPECT_FALSE(browser.outcomeLine()->isVisible());
  QTest::keyClicks(browser.searchField(), "ab");
  EXPECT_EQ(query, "ab");
  // QComboBox emits activated only when a user picks an item, so setting the index has to be
  // followed by the signal itself for the sort binding to run.
  browser.sortMenu()->setCurrentIndex(2);
  emit browser.sortMenu()->activated(2);
  EXPECT_EQ(sort, "za");

  auto busy = fields(12, 3);
  busy.isBusy = true;
  busy.message = "Saved.";
  // The whole record is replaced, yet the field still reads "ab": the new record's getter returns
  // the fixture's query, and a refresh must not wipe what was typed.
  browser.setFields(std::move(busy));
  EXPECT_FALSE(browser.closeControl()->isEnabled());
  EXPECT_FALSE(browser.scrollArea()->isEnabled());
  EXPECT_TRUE(browser.outcomeLine()->isVisible());
  EXPECT_EQ(browser.searchField()->text(), "ab");

  auto hidden = fields(12, 3);
  hidden.showsContent = false;
  browser.setFields(std::move(hidden));
  EXPECT_FALSE(browser.searchRow()->isVisible());
  EXPECT_FALSE(browser.scrollArea()->isVisible());
  // The close control stays when the content is hidden, so the sheet can still be left.
  EXPECT_TRUE(browser.closeControl()->isVisible());
}

TEST_F(BrowserFixture, MakesOnlyTheCardsNearTheVisibleRows) {
  ZelvoraLibraryBrowser browser(fields(400, 400), ZelvoraLibraryPresentation());
  browser.resize(820, 760);
  browser.show();
  settle();
  EXPECT_GT(cardsMade, 0);
  // A window 760 high has room for fewer than four rows of cards 204 high (760 / 204 is about
  // 3.7). The limit of 60 leaves space for rows prepared beyond the edges, but not for making all
  // 400.
  EXPECT_LT(cardsMade, 60);
  EXPECT_EQ(ZelvoraLibraryGrid::columnCount(700, {}), 3);
  // A width smaller than a card still yields one column, so a narrow window gets a list rather
  // than an empty grid.
  EXPECT_EQ(ZelvoraLibraryGrid::columnCount(100, {}), 1);
}

// The grid's scroll bar shows where the grid stands, in a light and a dark window, and nothing
// else of the bar looks like a handle. The window palettes give the button colour the window's
// background, from which Qt's bar fills its handle and groove: a white handle on the white panel.
TEST_F(BrowserFixture, TheScrollBarsHandleStandsOutInEitherTheme) {
  ZelvoraLibraryBrowser browser(fields(400, 400), ZelvoraLibraryPresentation());
  browser.resize(820, 760);
  browser.show();
  settle();
  // The default presentation dresses the scroll area with nothing.
  auto* area = dynamic_cast<QScrollArea*>(browser.scrollArea());
  // The cast fails if a presentation returns a wrapper in place of the scroll area, and everything
  // below needs the real bar and viewport.
  ASSERT_NE(area, nullptr);
  QScrollArea& scroll = *area;
  // Both passes use the same browser, which also covers a theme that changes while the window is
  // open.
  for (const bool dark : {false, true}) {
    SCOPED_TRACE(dark ? "dark" : "light");
    QPalette palette;
    const QColor window = dark ? QColor(30, 30, 30) : QColor(246, 246, 246);
    palette.setColor(QPalette::Window, window);
    palette.setColor(QPalette::Button, window);
    for (const QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
      palette.setColor(role, dark ? QColor(236, 236, 236) : QColor(24, 24, 24));
    palette.setColor(QPalette::Base, dark ? QColor(22, 22, 22) : QColor(255, 255, 255));
    browser.setPalette(palette);
    // Waits in real time with events running, so that the new palette reaches the children and is
    // painted before the picture is taken.
    QTest::qWait(30);
    // Read again in each pass, because the dark pass starts where the light one stopped scrolling.
    // The assertion below then proves that this pass moved the grid, and so that the handle judged
    // is one seen after a scroll.
    const int before = scroll.verticalScrollBar()->value();
    // The surface colour is resolved here, after the palette is set, so the handle is compared
    // with the background of the current theme.
    const ScrollBarOnScreen seen = scrollAndLook(browser, scroll, QPointF(4, scroll.viewport()->height() / 2.0),
                                                 ZelvoraPalette::surface().resolve(&browser));
    ASSERT_GT(scroll.verticalScrollBar()->value(), before);
    expectHandleStandsOut(seen);
  }
}

TEST(ZelvoraLibrarySaveTest, SaveNeedsANameThatIsNotBlankAndNothingRunning) {
  QString name;
  std::vector<std::string> calls;
  // Builds a new record for each state around the same name and the same list of calls, so the
  // typed name carries over when the form's fields are replaced.
  const auto fields = [&](bool busy, bool discard, QString message) {
    return ZelvoraLibrarySave::Fields{"Save Graph",
                                      "Untitled",
                                      "Graph name",
                                      {[&] { return name; }, [&](const QString& text) { name = text; }},
                                      message,
                                      true,
                                      busy,
                                      discard,
                                      [&] { calls.push_back("cancel"); },
                                      [&] { calls.push_back("discard"); },
                                      [&] { calls.push_back("save"); },
                                      [] { return new QWidget; }};
  };
  ZelvoraLibrarySave form(fields(false, false, ""), ZelvoraLibraryPresentation());
  form.resize(560, 600);
  form.show();
  // The display gives the window the keyboard in its own time.
  ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
  settle();
  EXPECT_TRUE(form.nameFocused());
  // Without the discard option the button is not made at all, so callers get null rather than a
  // hidden widget. An empty message likewise takes no height.
  EXPECT_EQ(form.discardButton(), nullptr);
  EXPECT_EQ(form.messageLine()->height(), 0);
  EXPECT_FALSE(form.saveButton()->isEnabled());
  // Three spaces count as blank, so Save stays disabled. The next keys are added after them and
  // give "   Walk ", which enables Save and reaches the binding with its outer spaces kept:
  // blankness decides only whether saving is allowed, not what is stored.
  QTest::keyClicks(form.nameField(), "   ");
  EXPECT_FALSE(form.saveButton()->isEnabled());
  QTest::keyClicks(form.nameField(), "Walk ");
  EXPECT_EQ(name, "   Walk ");
  EXPECT_TRUE(form.saveButton()->isEnabled());
  QTest::mouseClick(static_cast<QAbstractButton*>(form.saveButton()), Qt::LeftButton);

  // The name is still valid here, so Save is disabled by the busy state alone. This record is also
  // the first to ask for Discard, which has to appear in a form that was built without it.
  form.setFields(fields(true, true, "The library could not be written."));
  settle();
  ASSERT_NE(form.discardButton(), nullptr);
  for (QWidget* control : {form.header(), static_cast<QWidget*>(form.nameField()), form.discardButton(), form.saveButton()})
    EXPECT_FALSE(control->isEnabled());
  EXPECT_GE(form.messageLine()->height(), 20);
  EXPECT_EQ(form.previewArea()->height(), 220);
  // The preview is only a picture: mouse events pass through it instead of reaching the widget
  // inside.
  EXPECT_TRUE(form.previewArea()->testAttribute(Qt::WA_TransparentForMouseEvents));

  form.setFields(fields(false, true, ""));
  // A modal's Tab walks its controls in child order: the header and Discard, made after the form
  // below and the Save beside them, take their places there as on screen.
  QWidget* close = static_cast<ZelvoraLibraryHeader*>(form.header())->close();
  const std::vector<QWidget*> onScreen{close, form.nameField(), form.discardButton(), form.saveButton()};
  std::vector<QWidget*> walked;
  // findChildren lists each child followed by that child's own children, so keeping just these
  // four controls from its result gives the order in which Tab meets them. The close button is
  // found in its place inside the header.
  for (QWidget* widget : form.findChildren<QWidget*>())
    if (std::find(onScreen.begin(), onScreen.end(), widget) != onScreen.end()) walked.push_back(widget);
  EXPECT_EQ(walked, onScreen);
  QTest::mouseClick(static_cast<QAbstractButton*>(form.discardButton()), Qt::LeftButton);
  // The header's close runs the cancel callback, which is why "cancel" ends the list.
  QTest::mouseClick(static_cast<ZelvoraLibraryHeader*>(form.header())->close(), Qt::LeftButton);
  EXPECT_EQ(calls, (std::vector<std::string>{"save", "discard", "cancel"}));
}

TEST(ZelvoraLibraryDeleteTest, ConfirmFollowsCanConfirmAndBothWaitWhileBusy) {
  struct Case {
    bool busy;
    bool canConfirm;
    bool confirm;
    bool cancel;
  };
  // Cancel depends on the busy state alone, while confirm also needs permission: the second case
  // keeps a way out when confirming is not allowed, and the third disables confirm although
  // canConfirm is true.
  const Case cases[] = {{false, true, true, true}, {false, false, false, true}, {true, true, false, false}};
  // Neither button is clicked, so both callbacks may stay empty. The message differs from the one
  // set in the loop, so "gone" at the end shows that the text was replaced.
  ZelvoraLibraryDelete form({"Delete graph?", "This will delete \"A\" from the Local library.", false, true, {}, {}},
                            ZelvoraLibraryPresentation());
  for (const Case& c : cases) {
    form.setFields({"Delete graph?", "gone", c.busy, c.canConfirm, {}, {}});
    EXPECT_EQ(form.confirmButton()->isEnabled(), c.confirm);
    EXPECT_EQ(form.cancelButton()->isEnabled(), c.cancel);
  }
  EXPECT_EQ(form.titleLine()->text(), "Delete graph?");
  EXPECT_EQ(form.messageLabel()->text(), "gone");
}

// The rows of a text line's picture that hold ink, from its top.
std::vector<int> inkRows(ZelvoraWorkspaceTextLine& line) {
  // A grab on a dense display has more pixels than the widget has points. Scaling it to the
  // widget's size makes one image row equal one point, so the rows can be compared with the
  // baseline and height.
  const QImage image = line.grab().toImage().scaled(line.size());
  std::vector<int> rows;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (qGray(image.pixel(x, y)) < 128) {
        // One dark pixel is enough for a row. Leaving the inner loop at once adds each row a
        // single time, so the list rises and its last element is the lowest ink.
        rows.push_back(y);
        break;
      }
  return rows;
}

TEST_F(BrowserFixture, TheTitlesOfTheSheetsKeepTheirDescenders) {
  ZelvoraLibraryBrowser browser(fields(0, 0), ZelvoraLibraryPresentation());
  ZelvoraLibraryDelete form({"Delete graph?", "This will delete \"A\" from the Local library.", false, true, {}, {}},
                            ZelvoraLibraryPresentation());
  ZelvoraLibraryHeader header("Graph Builder", [] {});
  ZelvoraWorkspaceToolHeader tool("Remove Zero Probability Edges", new QWidget);
  ZelvoraWorkspaceTextLine* browserTitle = nullptr;
  // The title is looked up by its text, which comes from the fixture's fields; changing the title
  // there means changing it here too.
  for (QWidget* child : browser.findChildren<QWidget*>())
    if (auto* line = dynamic_cast<ZelvoraWorkspaceTextLine*>(child); line != nullptr && line->text() == "Graph Library") browserTitle = line;
  ASSERT_NE(browserTitle, nullptr);
  for (QWidget* sheet : std::initializer_list<QWidget*>{&browser, &form, &header, &tool}) sheet->show();
  settle();
  for (ZelvoraWorkspaceTextLine* title : {browserTitle, form.titleLine(), header.title(), tool.title()}) {
    SCOPED_TRACE(title->text().toStdString());
    const std::vector<int> rows = inkRows(*title);
    // Stops the test here, since back() on an empty list is undefined.
    ASSERT_FALSE(rows.empty());
    // The "p" and "y" reach below the baseline and end above the line's bottom, which would cut them.
    EXPECT_GT(rows.back(), title->firstBaseline() + 2);
    EXPECT_LT(rows.back(), title->height() - 1) << "ink in the line's last row: its descenders are cut";
  }
}

TEST(ZelvoraLibraryModeContinuationTest, OffersTheSavedWorkWithReopenFocused) {
  std::vector<std::string> calls;
  int escapes = 0;
  ZelvoraLibraryPresentation presentation;
  // Runs the action at once instead of waiting for a key, so the constructor itself triggers it.
  // The "fresh" recorded before any click proves that escape is tied to starting fresh, and the
  // counter that it is attached once.
  presentation.continuationEscape = [&](QWidget* content, std::function<void()> action) {
    ++escapes;
    action();
    return content;
  };
  // The name is empty and the timestamp has no zone, to show what the panel falls back to: texts
  // with the name simply left out, and a bare "Saved", as such a time cannot be placed in the
  // viewer's day.
  ZelvoraLibraryModeContinuation panel({"", "2025-03-04T14:05:09", "Your graph is saved either way.",
                                        [&] { calls.push_back("fresh"); }, [&] { calls.push_back("reopen"); },
                                        [] { return new QWidget; }},
                                       presentation);
  EXPECT_EQ(escapes, 1);
  EXPECT_EQ(calls, (std::vector<std::string>{"fresh"}));
  panel.resize(560, 600);
  panel.show();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&panel));
  settle();
  EXPECT_EQ(panel.titleLabel()->text(), "Continue working on ?");
  EXPECT_EQ(static_cast<QAbstractButton*>(panel.reopenButton())->text(), "Reopen ");
  EXPECT_EQ(panel.savedLine()->text(), "Saved");
  EXPECT_TRUE(panel.reopenFocused());
  QTest::mouseClick(static_cast<QAbstractButton*>(panel.reopenButton()), Qt::LeftButton);
  QTest::mouseClick(static_cast<QAbstractButton*>(panel.startFreshButton()), Qt::LeftButton);
  // The first "fresh" comes from the escape action during construction; only the other two entries
  // are clicks.
  EXPECT_EQ(calls, (std::vector<std::string>{"fresh", "reopen", "fresh"}));
  // The preview may take spare height, but only between these two bounds.
  EXPECT_GE(panel.previewArea()->height(), 220);
  EXPECT_LE(panel.previewArea()->height(), 320);
}

}  // namespace
}  // namespace zelvora_library_views_tests
