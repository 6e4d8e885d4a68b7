#include "mailbox/MailDate.h"

#include <QDate>
#include <QTime>
#include <cctype>

namespace
{
constexpr int64_t kNoTime = INT64_MIN;

bool IsSeparator(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r' || c == ',';
}

// Splits value into its words: runs of characters between blanks and
// commas, comments (which may nest) read as blanks. Gives how many words
// there are; only the first max are kept. No copies: a list is sorted by
// date with one call per message.
int SplitWords(QByteArrayView value, QByteArrayView* words, int max)
{
    int count = 0;
    int depth = 0;
    qsizetype start = -1;
    const auto endWord = [&](qsizetype end)
    {
        if (start >= 0 && count++ < max)
            words[count - 1] = value.sliced(start, end - start);
        start = -1;
    };
    for (qsizetype i = 0; i < value.size(); ++i)
    {
        const char c = value[i];
        if (depth > 0)
        {
            if (c == '\\')
                ++i; // a quoted character inside a comment
            else if (c == '(')
                ++depth;
            else if (c == ')')
                --depth;
        }
        else if (c == '(')
        {
            endWord(i);
            depth = 1;
        }
        else if (IsSeparator(c))
            endWord(i);
        else if (start < 0)
            start = i;
    }
    endWord(value.size());
    return count;
}

int MonthOf(QByteArrayView name)
{
    static const char* const months[] = {"jan", "feb", "mar", "apr", "may", "jun",
                                         "jul", "aug", "sep", "oct", "nov", "dec"};
    for (int i = 0; i < 12; ++i)
    {
        if (name.compare(months[i], Qt::CaseInsensitive) == 0)
            return i + 1;
    }
    return 0;
}

// Seconds ahead of UTC for a zone as written; false when it is none.
bool ZoneOffset(QByteArrayView zone, int& seconds)
{
    if (zone.size() == 5 && (zone[0] == '+' || zone[0] == '-'))
    {
        bool ok = false;
        const int hhmm = zone.sliced(1).toInt(&ok);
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
    for (const auto& n : names)
    {
        if (zone.compare(n.name, Qt::CaseInsensitive) == 0)
        {
            seconds = n.hours * 3600;
            return true;
        }
    }
    // Military letters were defined the wrong way round: RFC 5322 reads
    // them all as an unknown zone, which is UTC.
    if (zone.size() == 1 && std::isalpha(uchar(zone[0])) && std::tolower(uchar(zone[0])) != 'j')
    {
        seconds = 0;
        return true;
    }
    return false;
}
} // namespace

int64_t MailDateTime(const QByteArray& value)
{
    // Up to the day of the week and five words; more are too many.
    QByteArrayView all[7];
    int count = SplitWords(value, all, 7);
    QByteArrayView* words = all;
    // The day of the week says nothing the date does not.
    if (count > 0 && std::isalpha(uchar(words[0][0])))
    {
        ++words;
        --count;
    }
    if (count < 4 || count > 5)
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

    // Hours, minutes and perhaps seconds.
    int hms[3] = {0, 0, 0};
    QByteArrayView clock = words[3];
    for (int i = 0;; ++i)
    {
        const qsizetype colon = clock.indexOf(':');
        if (i == 2 && colon >= 0)
            return kNoTime;
        hms[i] = clock.first(colon < 0 ? clock.size() : colon).toInt(&ok);
        if (!ok)
            return kNoTime;
        if (colon < 0)
        {
            if (i == 0)
                return kNoTime;
            break;
        }
        clock = clock.sliced(colon + 1);
    }
    // A missing zone is as good as an unknown one.
    int offset = 0;
    if (count == 5 && !ZoneOffset(words[4], offset))
        return kNoTime;

    const QDate date(year, month, day);
    const QTime time(hms[0], hms[1], hms[2]);
    if (!date.isValid() || !time.isValid())
        return kNoTime;
    constexpr int64_t kUnixEpochDay = 2440588; // the Julian day of 1 January 1970
    constexpr int64_t kMsPerDay = 86400000;
    return (date.toJulianDay() - kUnixEpochDay) * kMsPerDay + time.msecsSinceStartOfDay() -
           int64_t(offset) * 1000;
}
