// Random use with a screen reader's client on the accessibility bus: the shared soak tool starts
// the program on a desktop of its own with the bus enabled, walks the accessibility tree as a
// reader does while it clicks, drags, types chain lines and presses the program's keys, seeded,
// for 24 seconds. The program neither crashes nor warns.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <ostream>

namespace SoakAcceptanceTests {

struct Soak {
  int seed;
  const char* scale;
  bool windowManager;
};

std::ostream& operator<<(std::ostream& out, const Soak& soak) {
  return out << "seed " << soak.seed << " at scale " << soak.scale << (soak.windowManager ? " with openbox" : " bare");
}

// The tool lies in the shared folder beside the project's clone (or beside its work trees' folder).
QString soakTool() {
  const QString named = qEnvironmentVariable("ZELVORA_SOAK_TOOL");
  if (!named.isEmpty()) return named;
  for (const char* shared : {"../../shared", "../../../shared"}) {
    const QFileInfo tool(QDir::current().absoluteFilePath(QString(shared) + "/tools/soak/run-soak"));
    if (tool.isExecutable()) return tool.absoluteFilePath();
  }
  return {};
}

// Messages of the desktop rather than of the program: it has no web browser to open a link with,
// said by Qt or, where the desktop's opener is installed, by that opener.
bool fromTheDesktop(const QString& line) {
  return line.contains("Unable to detect a web browser") || line.startsWith("xdg-open:") || line.startsWith("/usr/bin/xdg-open:");
}

class SoakAcceptance : public ::testing::TestWithParam<Soak> {};

TEST_P(SoakAcceptance, RandomUseWithAScreenReaderListeningNeitherCrashesNorWarns) {
  const Soak& soak = GetParam();
  const QString tool = soakTool();
  if (tool.isEmpty()) GTEST_SKIP() << "no soak tool in a shared folder beside the project (ZELVORA_SOAK_TOOL names one)";
  const QString bin = qEnvironmentVariable("ZELVORA_BIN");
  ASSERT_FALSE(bin.isEmpty()) << "ZELVORA_BIN names no bin folder";

  QStringList arguments{QString::number(soak.seed), "0.4", "--skip-checks", "--scale", soak.scale, "--bin", bin + "/Zelvora",
                        // Sanitizers' reports abort the program, so that they count as crashes.
                        "--asan"};
  if (!soak.windowManager) arguments << "--no-wm";
  QProcess run;
  // A runtime folder of its own, where the session's accessibility bus puts its socket.
  QTemporaryDir runtime;
  ASSERT_TRUE(runtime.isValid());
  QFile::setPermissions(runtime.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert("XDG_RUNTIME_DIR", runtime.path());
  environment.remove("ZELVORA_BIN");
  run.setProcessEnvironment(environment);
  // From the project's root, as the tool is run.
  run.setWorkingDirectory(QDir::current().absoluteFilePath(".."));
  run.start(tool, arguments);
  ASSERT_TRUE(run.waitForStarted());
  ASSERT_TRUE(run.waitForFinished(4 * 60 * 1000)) << "the soak did not end";
  const QStringList output = QString::fromUtf8(run.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
  ASSERT_FALSE(output.isEmpty()) << run.readAllStandardError().toStdString();
  const QString folder = output.front().trimmed();
  QFile events(folder + "/events.jsonl");
  ASSERT_TRUE(events.open(QIODevice::ReadOnly)) << "no events in " << folder.toStdString();

  int actions = 0;
  QStringList faults;
  while (!events.atEnd()) {
    const QJsonObject event = QJsonDocument::fromJson(events.readLine()).object();
    const QString kind = event.value("kind").toString();
    if (kind == "CRASH") faults << QString("crash after action %1 (exit %2)").arg(event.value("after_action").toInt()).arg(event.value("rc").toInt());
    if (kind == "log-line" && !fromTheDesktop(event.value("line").toString())) faults << "printed: " + event.value("line").toString();
    if (kind == "app-start-failed") faults << "the program did not start";
    if (kind == "soak-done") actions = event.value("actions").toInt();
  }
  EXPECT_GT(actions, 20) << "the soak hardly ran; its folder: " << folder.toStdString();
  EXPECT_TRUE(faults.isEmpty()) << faults.join('\n').toStdString() << "\nits folder (actions.jsonl replays it): " << folder.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Seeds, SoakAcceptance,
                         ::testing::Values(Soak{344, "1.5", true}, Soak{345, "1.5", false}, Soak{333, "1", false}),
                         [](const auto& info) {
                           return "seed" + std::to_string(info.param.seed) + (info.param.windowManager ? "_openbox" : "_bare");
                         });

}  // namespace SoakAcceptanceTests
