/*
 * Runs the openssl command in a temporary folder, loads the resulting key and certificate into
 * memory and keeps them in a function-local static. Later calls return that same object, so the
 * cost of key generation is paid once. Any step that fails throws with its own message.
 */
#pragma once

#include <stdexcept>

#include <QFile>
#include <QProcess>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QTemporaryDir>

namespace zelvora::testing {

// A self-signed certificate for 127.0.0.1 and 127.0.0.2, made once per test program with the
// openssl command. Only sessions configured with it trust it; nothing else on the machine does.
struct TestCertificate {
  QSslCertificate certificate;
  QSslKey key;

  // What a test's TLS server presents.
  QSslConfiguration serverConfiguration() const {
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    configuration.setLocalCertificate(certificate);
    configuration.setPrivateKey(key);
    // The server does not ask its clients for a certificate.
    configuration.setPeerVerifyMode(QSslSocket::VerifyNone);
    return configuration;
  }
};

inline const TestCertificate& testCertificate() {
  // Initialised on the first call. If the lambda throws, the static stays uninitialised and the
  // next call tries again.
  static const TestCertificate made = [] {
    // Deleted with its files when the lambda ends, so both must be read before then.
    QTemporaryDir folder;
    const QString keyPath = folder.filePath("key.pem");
    const QString certificatePath = folder.filePath("certificate.pem");
    QProcess openssl;
    // The -nodes option leaves the key unencrypted, so it can be loaded below without a
    // passphrase.
    openssl.start("openssl", {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "2", "-subj", "/CN=127.0.0.1",
                              "-addext", "subjectAltName=IP:127.0.0.1,IP:127.0.0.2", "-keyout", keyPath, "-out",
                              certificatePath});
    // Blocks for up to 60 seconds; a command that cannot be started also ends up here.
    if (!openssl.waitForFinished(60000) || openssl.exitCode() != 0)
      throw std::runtime_error("openssl could not make the test certificate: " +
                               openssl.readAllStandardError().toStdString());
    QFile keyFile(keyPath);
    QFile certificateFile(certificatePath);
    if (!keyFile.open(QIODevice::ReadOnly) || !certificateFile.open(QIODevice::ReadOnly))
      throw std::runtime_error("the test certificate's files are missing");
    TestCertificate result{QSslCertificate(certificateFile.readAll(), QSsl::Pem), QSslKey(keyFile.readAll(), QSsl::Rsa)};
    // Qt reports unparsable PEM data as a null object rather than by throwing.
    if (result.certificate.isNull() || result.key.isNull()) throw std::runtime_error("the test certificate is unreadable");
    return result;
  }();
  return made;
}

} // namespace zelvora::testing
