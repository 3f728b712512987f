#pragma once

#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include <QCoreApplication>
#include <QProcess>
#include <QStringList>

namespace zelvora::testing {

// A second process for tests that need one: the test program started again with
// "--child-role <name> <arguments...>" runs the role registered under that name instead of the
// tests, and exits with the role's result.
using ChildRole = std::function<int(const QStringList& arguments)>;

inline std::map<std::string, ChildRole>& childRoles() {
  static std::map<std::string, ChildRole> roles;
  return roles;
}

// Registers a role at static initialisation: `const RegisterChildRole role("name", function);`
struct RegisterChildRole {
  RegisterChildRole(const char* name, ChildRole role) { childRoles()[name] = std::move(role); }
};

// The role's exit status when the program was started to play one; called by the test main.
inline std::optional<int> runChildRoleIfAsked(int argc, char** argv) {
  if (argc < 3 || std::strcmp(argv[1], "--child-role") != 0) return std::nullopt;
  auto role = childRoles().find(argv[2]);
  if (role == childRoles().end()) return 127;
  QStringList arguments;
  for (int i = 3; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
  return role->second(arguments);
}

// Starts this test program in the role; the caller waits for it. Its output goes to the test's
// own unless the caller asks to read it.
inline std::unique_ptr<QProcess> startChildRole(const QString& name, const QStringList& arguments,
                                                QProcess::ProcessChannelMode channels = QProcess::ForwardedChannels) {
  auto process = std::make_unique<QProcess>();
  process->setProcessChannelMode(channels);
  process->start(QCoreApplication::applicationFilePath(), QStringList{"--child-role", name} + arguments);
  return process;
}

} // namespace zelvora::testing
