#include "mailbox/MailDate.h"

#include <QDateTime>
#include <QList>
#include <cctype>

namespace
{
constexpr int64_t kNoTime = INT64_MIN;

// The value without its comments, which may nest; each becomes a space.
QByteArray WithoutComments(const QByteArray& value)
{
    QByteArray out;
    out.reserve(value.size());
    int depth = 0;
    for (qsizetype i = 0; i < value.size(); ++i)
    {
        const char c = value[i];
        if (c == '\\' && depth > 0)
            ++i; // a quoted character inside a comment
        else if (c == '(')
            ++depth;
        else if (c == ')' && depth > 0)
        {
            if (--depth == 0)
                out += ' ';
        }
        else if (depth == 0)
            out += c;
    }
    return out;
}

int MonthOf(const QByteArray& name)
{
    static const char* const months[] = {"jan", "feb", "mar", "apr", "may", "jun",
                                         "jul", "aug", "sep", "oct", "nov", "dec"};
    const QByteArray lower = name.toLower();
    for (int i = 0; i < 12; ++i)
    {
        if (lower == months[i])
            return i + 1;
    }
    return 0;
}

// Seconds ahead of UTC for a zone as written; false when it is none.
bool ZoneOffset(const QByteArray& zone, int& seconds)
{
    if (zone.size() == 5 && (zone[0] == '+' || zone[0] == '-'))
    {
        bool ok = false;
        const int hhmm = zone.mid(1).toInt(&ok);
        if (!ok || hhmm % 100 >= 60)
            return false;
        seconds = (hhmm / 100 * 3600 + hhmm % 100 * 60) * (zone[0] == '-' ? -1 : 1);
        return true;
    }
    static const struct
    {
        const char* name;
        int hours;
    } names[] = {{"ut", 0},   {"gmt", 0},  {"est", -5}, {"edt", -4}, {"cst", -6},
                 {"cdt", -5}, {"mst", -7}, {"mdt", -6}, {"pst", -8}, {"pdt", -7}};
    const QByteArray lower = zone.toLower();
    for (const auto& n : names)
    {
        if (lower == n.name)
        {
            seconds = n.hours * 3600;
            return true;
        }
    }
    // Military letters were defined the wrong way round: RFC 5322 reads
    // them all as an unknown zone, which is UTC.
    if (zone.size() == 1 && std::isalpha(uchar(zone[0])) && lower != "j")
    {
        seconds = 0;
        return true;
    }
    return false;
}
} // namespace

int64_t MailDateTime(const QByteArray& value)
{
    QByteArray text = WithoutComments(value);
    text.replace(',', ' ');
    QList<QByteArray> words = text.simplified().split(' ');
    // The day of the week says nothing the date does not.
    if (!words.isEmpty() && !words.front().isEmpty() && std::isalpha(uchar(words.front()[0])))
        words.removeFirst();
    if (words.size() < 4 || words.size() > 5)
        return kNoTime;

    bool ok = false;
    const int day = words[0].toInt(&ok);
    const int month = MonthOf(words[1]);
    if (!ok || month == 0)
        return kNoTime;
    int year = words[2].toInt(&ok);
    if (!ok || year < 0)
        return kNoTime;
    if (words[2].size() == 2)
        year += year < 50 ? 2000 : 1900;
    else if (words[2].size() == 3)
        year += 1900;

    const QList<QByteArray> clock = words[3].split(':');
    if (clock.size() < 2 || clock.size() > 3)
        return kNoTime;
    int hms[3] = {0, 0, 0};
    for (qsizetype i = 0; i < clock.size(); ++i)
    {
        hms[i] = clock[i].toInt(&ok);
        if (!ok)
            return kNoTime;
    }
    // A missing zone is as good as an unknown one.
    int offset = 0;
    if (words.size() == 5 && !ZoneOffset(words[4], offset))
        return kNoTime;

    const QDate date(year, month, day);
    const QTime time(hms[0], hms[1], hms[2]);
    if (!date.isValid() || !time.isValid())
        return kNoTime;
    return QDateTime(date, time, Qt::UTC).toMSecsSinceEpoch() - int64_t(offset) * 1000;
}
