// The export bridge's services over a save panel the test answers, the real clipboard and windows
// of the offscreen platform, and resource folders made by the test.
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QFileDialog>
#include <QGuiApplication>
#include <QMainWindow>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>
#include <QWindow>

#include <gtest/gtest.h>

#include <filesystem>

#include "Export/WorkspaceExportServiceError.hpp"
#include "Shell/NativeExportBridge.hpp"
#include "Shell/WorkspaceKeyMonitor.hpp"
#include "support/WaitFor.hpp"

namespace native_export_bridge_tests {
namespace {

using zelvora::EngineJSON;

// Answers with the path it is given, or cancels without one; remembers what it was asked.
struct AnsweringPanel : NativeExportSavePanel {
  // Empty at first, so a new panel cancels until a test sets a path.
  std::optional<std::filesystem::path> answer;
  // Stays empty until the first choose and is then overwritten by each call, so it tells both
  // whether the panel was asked and what the latest request held.
  std::optional<Request> asked;
  QCoro::Task<std::optional<std::filesystem::path>> choose(Request request) override {
    asked = request;
    co_return answer;
  }
};

// The order of the members matters: the bridge is built from the folder's path and from the panel,
// so both must come before it. The panel is shared with the bridge, which lets a test change the
// answer between two requests.
struct ExportBridge : testing::Test {
  QTemporaryDir folder;
  std::shared_ptr<AnsweringPanel> panel = std::make_shared<AnsweringPanel>();
  NativeExportBridge bridge{NativeBundle{folder.path().toStdString(), std::nullopt}, panel};

  EngineJSON dispatch(const std::string& requestText) {
    return zelvora::testing::waitFor(bridge.dispatch(EngineJSON::decode(requestText)));
  }
  // Catches only the service's own error type. Any other exception leaves this function and fails
  // the test, and a request that succeeds gives "no refusal", which matches none of the expected
  // texts.
  std::string refusal(const std::string& requestText) {
    try {
      dispatch(requestText);
    } catch (const zelvora::WorkspaceExportServiceError& error) {
      return error.description();
    }
    return "no refusal";
  }
};

TEST_F(ExportBridge, RefusesMalformedRequestsAndUnknownServices) {
  // Some rows are wrong in just one detail. "-12" has 2 digits because the sign is not counted, so
  // numeratorDigits 3 is refused. "07" is refused for its leading zero although its digit count of
  // 2 is right. Service names are case-sensitive, a filename may not contain a folder, and a line
  // break inside the base64 text is not skipped.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"[]", "Native export requires a service and payload."},
      {R"({"service":"export.save"})", "Native export requires a service and payload."},
      {R"({"service":7,"payload":{}})", "Native export requires a service and payload."},
      {R"({"service":"Export.save","payload":{}})", "Unsupported native export service: Export.save"},
      {R"({"service":"export.save","payload":{"filename":"graphs/chain.svg","mimeType":"image/svg+xml","base64":"PHN2Zz4="}})",
       "The export file or its encoded contents are invalid."},
      {R"({"service":"export.save","payload":{"filename":"chain.svg","mimeType":"image/svg+xml","base64":"PHN2\nZz4="}})",
       "The export file or its encoded contents are invalid."},
      {R"({"service":"export.save","payload":{"filename":"chain.gif","mimeType":"image/gif","base64":"R0lG"}})",
       "Unsupported export format: image/gif"},
      {R"({"service":"clipboard.writeText","payload":{}})", "Clipboard text is missing."},
      {R"({"service":"exactValues.open","payload":{"details":{"numerator":"-12","denominator":"7","numeratorDigits":3,"denominatorDigits":1}}})",
       "The exact-value payload is invalid."},
      {R"({"service":"exactValues.open","payload":{"details":{"numerator":"-12","denominator":"07","numeratorDigits":2,"denominatorDigits":2}}})",
       "The exact-value payload is invalid."},
      {R"({"service":"exactValues.load","payload":{"valueId":"cover-time-hypercube-4"}})", "Exact value not found."},
  };
  for (const auto& [request, expected] : cases) EXPECT_EQ(refusal(request), expected) << request;
  // The table contains three export.save requests with a full payload, so this shows that they are
  // checked before the user is asked for a path.
  EXPECT_FALSE(panel->asked);
}

TEST_F(ExportBridge, TheMainThreadHopHandsBackTheAnswerAndTheRefusalUnchanged) {
  // dispatchOnMainActor is static and takes the bridge as a shared pointer, so this test makes its
  // own instead of using the fixture's member.
  const auto shared = std::make_shared<NativeExportBridge>(NativeBundle{folder.path().toStdString(), std::nullopt}, panel);
  const auto hop = [&](const std::string& requestText) {
    return zelvora::testing::waitFor(NativeExportBridge::dispatchOnMainActor(shared, EngineJSON::decode(requestText)));
  };
  EXPECT_EQ(hop(R"({"service":"clipboard.writeText","payload":{"text":"x"}})").encode(), "true");
  EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("x"));
  // One refusal comes from choosing the service and one from reading its payload. Both must arrive
  // as WorkspaceExportServiceError, because another type would not be caught below.
  for (const auto& [request, expected] : std::vector<std::pair<std::string, std::string>>{
           {R"({"service":"Export.save","payload":{}})", "Unsupported native export service: Export.save"},
           {R"({"service":"clipboard.writeText","payload":{}})", "Clipboard text is missing."}}) {
    std::string refused = "no refusal";
    try {
      hop(request);
    } catch (const zelvora::WorkspaceExportServiceError& error) {
      refused = error.description();
    }
    EXPECT_EQ(refused, expected) << request;
  }
}

TEST_F(ExportBridge, ACancelledSaveWritesNothingAndAConfirmedOneWritesTheBytes) {
  const std::string request =
      R"({"service":"export.save","payload":{"filename":"chain.svg","mimeType":"image/svg+xml","base64":"PHN2Zz4="}})";
  // No answer is set yet, so the panel cancels. Cancelling is a normal result with "saved" false,
  // not an error.
  EXPECT_EQ(dispatch(request).encode(), R"({"saved":false})");
  ASSERT_TRUE(panel->asked);
  EXPECT_EQ(panel->asked->filename, "chain.svg");
  EXPECT_EQ(panel->asked->mimeType, "image/svg+xml");
  // An ASSERT, because the next line dereferences the optional.
  ASSERT_TRUE(panel->asked->startFolder);
  EXPECT_TRUE(std::filesystem::is_directory(*panel->asked->startFolder)) << panel->asked->startFolder->string();
  // The fixture's folder was empty at the start, so it must still be empty after the cancelled
  // save.
  EXPECT_TRUE(QDir(folder.path()).isEmpty());

  const QString target = folder.filePath("drawing.svg");
  // The chosen name differs from the suggested "chain.svg", so the file can be found below only if
  // the bridge writes to the panel's answer.
  panel->answer = target.toStdString();
  EXPECT_EQ(dispatch(request).encode(), R"({"saved":true})");
  QFile written(target);
  ASSERT_TRUE(written.open(QIODevice::ReadOnly));
  // The file holds the five bytes that the request's base64 text stands for, not the text itself.
  EXPECT_EQ(written.readAll(), QByteArray("<svg>"));

  // The next save starts in the folder of this one (it started in the program's working folder or
  // in HOME, wherever the dialog fell back to, when no Desktop or Downloads folder existed).
  panel->answer.reset();
  // This save is cancelled, but the panel still records the request, and with it the start folder
  // that the bridge now proposes.
  dispatch(request);
  ASSERT_TRUE(panel->asked->startFolder);
  EXPECT_EQ(*panel->asked->startFolder, std::filesystem::path(folder.path().toStdString()));

  // The folder "missing" does not exist, so the file cannot be created. The failure surfaces as an
  // exception and not as "saved" false, which is kept for cancelling.
  panel->answer = folder.filePath("missing/drawing.svg").toStdString();
  EXPECT_THROW(dispatch(request), std::runtime_error);
  panel->answer.reset();
  dispatch(request);
  // Had the bridge stored the folder before writing, the start would now be "missing" inside the
  // fixture's folder.
  EXPECT_EQ(*panel->asked->startFolder, std::filesystem::path(folder.path().toStdString())) << "a failed save moved the start";
}

TEST_F(ExportBridge, CopiesTextToTheClipboard) {
  // Inside the raw string the two backslashes are a JSON escape for one, so the clipboard must
  // hold a single backslash before "draw".
  EXPECT_EQ(dispatch(R"({"service":"clipboard.writeText","payload":{"text":"\\draw (0,0);"}})").encode(), "true");
  EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("\\draw (0,0);"));
}

TEST_F(ExportBridge, OpensAnExactValueWindow) {
  // The list is static and shared by all bridges, so the test compares with the count found here
  // instead of assuming zero.
  const auto before = NativeExportBridge::openExactValueWindows().size();
  EXPECT_EQ(dispatch(R"({"service":"exactValues.open","payload":{"details":{"numerator":"-12","denominator":"7",)"
                     R"("numeratorDigits":2,"denominatorDigits":1}}})")
                .encode(),
            "true");
  const auto windows = NativeExportBridge::openExactValueWindows();
  ASSERT_EQ(windows.size(), before + 1);
  // The newest window is the last in the list. The ASSERT on the size comes first because back()
  // on an empty list is undefined.
  QWidget* window = windows.back();
  EXPECT_EQ(window->windowTitle(), QStringLiteral("Exact value"));
  EXPECT_TRUE(window->isVisible());
  window->close();
  // No event loop runs between close() and this line, so the window must leave the list at once
  // and not through a deferred deletion.
  EXPECT_EQ(NativeExportBridge::openExactValueWindows().size(), before);

  // Opened from a main window: over it, its transient child, gone with it.
  auto* opener = new QMainWindow;
  opener->setGeometry(100, 80, 500, 400);
  opener->show();
  // Once the window is exposed it has a native handle, which the comparison of transient parents
  // below needs.
  ASSERT_TRUE(QTest::qWaitForWindowExposed(opener));
  dispatch(R"({"service":"exactValues.open","payload":{"details":{"numerator":"1","denominator":"2","numeratorDigits":1,"denominatorDigits":1}}})");
  QWidget* over = NativeExportBridge::openExactValueWindows().back();
  EXPECT_EQ(over->parentWidget(), opener);
  EXPECT_EQ(over->geometry(), opener->geometry());
  ASSERT_NE(over->windowHandle(), nullptr);
  EXPECT_EQ(over->windowHandle()->transientParent(), opener->windowHandle());
  // Qt deletes a widget's children along with it, so "over" dangles from here on and only the
  // count may be checked.
  delete opener;
  EXPECT_EQ(NativeExportBridge::openExactValueWindows().size(), before);
}

// The application's commands (Quit, New Window) answer in an exact-value window holding the
// keyboard as in the window that opened it (Ctrl+Q did nothing there); a window's other shortcuts
// stay its own.
TEST_F(ExportBridge, AnExactValueWindowTakesTheApplicationsCommands) {
  QMainWindow opener;
  opener.setGeometry(100, 80, 500, 400);
  int quits = 0, others = 0;
  auto* quit = new QAction("Quit", &opener);
  quit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
  QObject::connect(quit, &QAction::triggered, [&] { ++quits; });
  // This mark is what sets "quit" apart from "own". Both are otherwise actions of the same window
  // with a Ctrl shortcut.
  WorkspaceKeyMonitor::markApplicationCommand(*quit);
  auto* own = new QAction("Own", &opener);
  own->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_K));
  QObject::connect(own, &QAction::triggered, [&] { ++others; });
  // An action's shortcut works through the widgets it has been added to, and being a child of the
  // window is not enough for that.
  opener.addActions({quit, own});
  opener.show();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&opener));
  dispatch(R"({"service":"exactValues.open","payload":{"details":{"numerator":"1","denominator":"2","numeratorDigits":1,"denominatorDigits":1}}})");
  QWidget* over = NativeExportBridge::openExactValueWindows().back();
  ASSERT_TRUE(QTest::qWaitForWindowActive(over));
  // The keyboard reaches the window's text a turn or two after the window is active.
  ASSERT_TRUE(QTest::qWaitFor([&] {
    // There may be no focus widget while activation passes from one window to the other, so null
    // means "not yet" and the wait goes on.
    const QWidget* focused = QApplication::focusWidget();
    return focused != nullptr && over->isAncestorOf(focused);
  })) << "the exact value holds the keyboard";
  QWidget* focus = QApplication::focusWidget();
  QTest::keyClick(focus, Qt::Key_Q, Qt::ControlModifier);
  // Sent to the same widget as Ctrl+Q, so the counts of 1 and 0 differ because of the mark and not
  // because of where the keys went.
  QTest::keyClick(focus, Qt::Key_K, Qt::ControlModifier);
  EXPECT_EQ(quits, 1);
  EXPECT_EQ(others, 0);
}

TEST_F(ExportBridge, LoadsTheExactValueDocumentOrSaysItIsMissing) {
  const std::string request = R"({"service":"exactValues.load","payload":{"valueId":"cover-time-hypercube-5"}})";
  EXPECT_EQ(refusal(request), "The bundled Q5 exact-value artifact is missing.");
  // The application's own resources do not hold the document yet.
  NativeExportBridge shipped(NativeBundle::main(), panel);
  try {
    zelvora::testing::waitFor(shipped.dispatch(EngineJSON::decode(request)));
    // Reached only if the load succeeds, since a refusal jumps to the handler below.
    ADD_FAILURE() << "the shipped document is not expected yet";
  } catch (const zelvora::WorkspaceExportServiceError& error) {
    EXPECT_EQ(error.description(), "The bundled Q5 exact-value artifact is missing.");
  }

  // The path is built from the bridge's own bundle, so the document lands where the bridge will
  // look for it.
  const std::filesystem::path document = nativeResourcesURL(bridge.bundle()) / NativeExportBridge::exactValueDocument;
  std::filesystem::create_directories(document.parent_path());
  QFile file(QString::fromStdString(document.string()));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(R"({"exact":"1234/5"})");
  // QFile buffers what is written, so the file must be closed before the bridge reads it.
  file.close();
  // The same bridge refused this request above, so a missing document must not be remembered. The
  // document's "exact" value comes back under the name "fraction".
  EXPECT_EQ(dispatch(request).encode(), R"({"fraction":"1234/5","valueId":"cover-time-hypercube-5"})");
}

// The standard panel, answered through its dialog as a user would, or left behind by its window.
struct StandardSavePanel : testing::Test {
  QTemporaryDir folder;
  std::unique_ptr<QWidget> window = std::make_unique<QWidget>();
  // Two levels of optional: the outer one is empty while the panel has not answered, the inner one
  // is empty when it answered without a file.
  std::optional<std::optional<std::filesystem::path>> answer;

  // The filename is taken by value because the coroutine goes on after the call has returned, when
  // a reference to the caller's temporary would be dead.
  QCoro::Task<> ask(std::string filename) {
    auto choosing = NativeExportSavePanel::standard()->choose(
        {std::move(filename), "image/svg+xml", folder.path().toStdString(), window.get()});
    answer = co_await std::move(choosing);
  }
  // Finds the dialog as a child of the window, so it must not be called once the window is gone.
  QFileDialog* dialog() const { return window->findChild<QFileDialog*>(); }
  // Runs the event loop for up to 3 seconds, since the waiting coroutine may need events to be
  // resumed.
  bool answered() { return QTest::qWaitFor([this] { return answer.has_value(); }, 3000); }
};

TEST_F(StandardSavePanel, AnswersTheChosenFileWithTheTypesExtension) {
  window->show();
  // The coroutine runs until it has to wait for the user, so the dialog is already there on the
  // next line without a turn of the event loop.
  auto asking = ask("chain.svg");
  ASSERT_NE(dialog(), nullptr);
  EXPECT_EQ(dialog()->selectedFiles().value(0), folder.filePath("chain.svg"));
  // Chosen without an extension: "drawing" must come back as "drawing.svg", which follows from the
  // type image/svg+xml.
  dialog()->selectFile(folder.filePath("drawing"));
  // accept() is protected in QFileDialog but public in QDialog. It is virtual, so the call through
  // the base class still runs the file dialog's version.
  static_cast<QDialog*>(dialog())->accept();  // the button a user presses
  ASSERT_TRUE(answered());
  EXPECT_EQ(*answer, std::filesystem::path(folder.filePath("drawing.svg").toStdString()));
}

TEST_F(StandardSavePanel, AnswersNothingWhenCancelledOrWhenItsWindowGoes) {
  window->show();
  auto cancelled = ask("chain.svg");
  ASSERT_NE(dialog(), nullptr);
  dialog()->reject();
  ASSERT_TRUE(answered());
  EXPECT_EQ(*answer, std::nullopt);

  // Without this, answered() would return at once on the result of the cancelled dialog.
  answer.reset();
  auto orphaned = ask("chain.svg");
  ASSERT_NE(dialog(), nullptr);
  // Deletes the dialog along with its window, with neither accept nor reject called. The panel
  // must still complete, or the coroutine would wait forever.
  window.reset();
  ASSERT_TRUE(answered());
  EXPECT_EQ(*answer, std::nullopt);
}

}  // namespace
}  // namespace native_export_bridge_tests
