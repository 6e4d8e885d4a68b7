#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>

struct CPeerCertificate;

// The question put to the user about a server certificate that nothing
// vouched for: why it was refused, whom it names and its fingerprint, and,
// when it took the place of one the user trusted, a warning first.
QString TrustQuestion(const QByteArray& server, int32_t port, const CPeerCertificate& peer,
                      bool trustedOneChanged);
