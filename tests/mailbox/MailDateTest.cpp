/*
 * Checks that MailDateTime turns the value of a Date header into milliseconds since 1970 in UTC,
 * or into INT64_MIN when it can't be read. Most rows write the same noon in different ways, so a
 * wrong offset or a misread field shows as a different number.
 */
#include "mailbox/MailDate.h"

#include <QDateTime>
#include <gtest/gtest.h>

namespace
{
// Built in UTC, so the expected values don't depend on the time zone of the machine.
int64_t Utc(int year, int month, int day, int hour, int minute, int second)
{
    return QDateTime(QDate(year, month, day), QTime(hour, minute, second), Qt::UTC)
        .toMSecsSinceEpoch();
}
} // namespace

TEST(MailDateTime, ReadsTheFormsMailersWrite)
{
    // The zone is taken off: 13:00 +0100 and 07:00 EST are both 12:00 UTC, and a missing zone
    // counts as UTC. Short years are completed: 49 gives 2049, 99 gives 1999, and 126 gives 1900 +
    // 126 = 2026. That last row says Wed for a Tuesday and is still read, so the weekday is not
    // held against the date.
    const int64_t noon = Utc(2026, 12, 15, 12, 0, 0);
    const struct
    {
        const char* value;
        int64_t time;
    } cases[] = {
        {"Tue, 15 Dec 2026 13:00:00 +0100", noon},
        {"15 Dec 2026 12:00:00 +0000", noon},
        {"Tue,15 Dec 2026 12:00:00 +0000", noon},
        {"Tue, 15 Dec 2026 12:00 +0000", noon},
        {"Tue, 15 Dec 2026 12:00:00 GMT", noon},
        {"Tue, 15 Dec 2026 12:00:00 UT", noon},
        {"Tue, 15 Dec 2026 07:00:00 EST", noon},
        {"Tue, 15 Dec 2026 08:00:00 EDT", noon},
        {"Tue, 15 Dec 2026 06:00:00 CST", noon},
        {"Tue, 15 Dec 2026 07:00:00 CDT", noon},
        {"Tue, 15 Dec 2026 05:00:00 MST", noon},
        {"Tue, 15 Dec 2026 06:00:00 MDT", noon},
        {"Tue, 15 Dec 2026 04:00:00 PST", noon},
        {"Tue, 15 Dec 2026 05:00:00 PDT", noon},
        {"Tue, 15 Dec 2026 12:00:00 Z", noon},
        {"Tue, 15 Dec 2026 12:00:00 A", noon},
        {"Tue, 15 Dec 2026 13:00:00 +0100 (CET)", noon},
        {"(sent) Tue, (day) 15 Dec (month (nested)) 2026 12:00:00 +0000", noon},
        {"Tue, 15 Dec 26 12:00:00 +0000", noon},
        {"Wed, 15 Dec 99 12:00:00 +0000", Utc(1999, 12, 15, 12, 0, 0)},
        {"Wed, 15 Dec 49 12:00:00 +0000", Utc(2049, 12, 15, 12, 0, 0)},
        {"Wed, 15 Dec 126 12:00:00 +0000", noon},
        {"tue, 15 dec 2026 12:00:00 gmt", noon},
        {"15 Dec 2026 12:00:00", noon},
        {"", INT64_MIN},
        {"yesterday", INT64_MIN},
        {"Tue, 32 Dec 2026 12:00:00 +0000", INT64_MIN},
        {"Tue, 15 Foo 2026 12:00:00 +0000", INT64_MIN},
        {"Tue, 15 Dec 2026 25:00:00 +0000", INT64_MIN},
        {"Tue, 15 Dec 2026 12:00:00 +0199", INT64_MIN},
        {"Tue, 15 Dec 2026 12:00:00 Mars", INT64_MIN},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MailDateTime(c.value), c.time) << c.value;
}
