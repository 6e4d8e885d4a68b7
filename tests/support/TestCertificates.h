#pragma once

#include <QString>

// Certificates made once per test run by scripts/make-test-certs, in a
// temporary folder: a test authority ("ca"), and server certificates
// "good", "wrong-name", "expired" and "self-signed" with their keys.
QString TestCertificateDir();
// NAME.pem and NAME.key in that folder.
QString TestCertificate(const QString& name);
QString TestCertificateKey(const QString& name);
// Makes the test authority the trust store of this process, as the demo
// does: SSL_CERT_FILE points at it.
void TrustTestAuthority();
