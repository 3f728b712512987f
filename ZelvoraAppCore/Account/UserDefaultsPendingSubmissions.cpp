/*
 * Loads and saves the pending queue as JSON bytes in QSettings, doing the work on the serial
 * executor while the calling coroutine awaits its future. A save looks at the previous bytes
 * before replacing them and first copies those that do not decode to a separate key.
 */
#include "Account/UserDefaultsPendingSubmissions.hpp"

#include <exception>
#include <optional>
#include <string_view>

#include <QByteArray>
#include <QSettings>
#include "Concurrency/FutureFinished.hpp"

namespace zelvora {

namespace {

using Queue = std::vector<PendingGradedSubmission>;

// The stored bytes, or nothing when no bytes are stored.
std::optional<QByteArray> storedBytes(const QSettings& settings) {
  const QVariant value = settings.value(UserDefaultsPendingSubmissions::key);
  // The exact type is checked because toByteArray() would also convert other values, such as a
  // string, into bytes.
  if (value.typeId() != QMetaType::QByteArray) return std::nullopt;
  return value.toByteArray();
}

Queue decodeQueue(const QByteArray& bytes) {
  return RecordJSON::decode<Queue>(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
}

bool readsAsQueue(const QByteArray& bytes) {
  try {
    decodeQueue(bytes);
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

// Keeps unreadable queue bytes under the first free key of the unreadable key, then the same key
// followed by ".2", ".3" and so on; bytes kept already are not kept twice.
void keepAside(QSettings& settings, const QByteArray& bytes) {
  for (int number = 1;; ++number) {
    const QString key = QString::fromLatin1(UserDefaultsPendingSubmissions::unreadableKey) +
                        (number > 1 ? QStringLiteral(".%1").arg(number) : QString());
    const QVariant kept = settings.value(key);
    if (!kept.isValid()) {
      settings.setValue(key, bytes);
      return;
    }
    if (kept.typeId() == QMetaType::QByteArray && kept.toByteArray() == bytes) return;
  }
}

} // namespace

QCoro::Task<Queue> UserDefaultsPendingSubmissions::loadSubmissions() {
  QFuture<Queue> loading = executor_.run([] {
    // The settings object is created inside the task, so it is used only on the thread that made
    // it. A decoding error thrown here travels through the future and is rethrown at the co_await.
    const std::optional<QByteArray> bytes = storedBytes(QSettings());
    return bytes ? decodeQueue(*bytes) : Queue();
  });
  auto finished = FutureFinished(std::move(loading));
  co_return co_await finished;
}

QCoro::Task<void> UserDefaultsPendingSubmissions::saveSubmissions(Queue submissions) {
  QFuture<void> saving = executor_.run([submissions = std::move(submissions)] {
    // Encoding comes first: if it throws, neither the stored queue nor the copies kept aside have
    // been touched.
    const QByteArray encoded = QByteArray::fromStdString(RecordJSON::encode(submissions));
    QSettings settings;
    if (const std::optional<QByteArray> previous = storedBytes(settings); previous && !readsAsQueue(*previous))
      keepAside(settings, *previous);
    settings.setValue(key, encoded);
  });
  auto finished = FutureFinished(std::move(saving));
  co_await finished;
}

} // namespace zelvora
