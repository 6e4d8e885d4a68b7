#pragma once

#include <QByteArray>
#include <cstdint>

// The time a Date header value names (RFC 5322 3.3, with the obsolete
// forms of 4.3 that old and careless mailers still write: zone names such
// as GMT or EST and military letters, two- and three-digit years, no space
// after the day's comma, comments anywhere), in milliseconds since the
// epoch; INT64_MIN when it names none.
int64_t MailDateTime(const QByteArray& value);
