#include "app/MessageRows.h"
#include "res/Resources.h"

#include <QIcon>
#include <QImage>
#include <QLocale>
#include <QPainter>
#include <cstdlib>

#include <gtest/gtest.h>

namespace
{
// The message numbers of the rows, in row order.
QString RowNumbers(const CMessageRows& rows)
{
    QStringList numbers;
    for (int row = 0; row < rows.RowCount(); ++row)
        numbers << rows.Text(row, CMessageRows::kNumber);
    return numbers.join(' ');
}
} // namespace

TEST(MessageRows, SortByTimeByTextWithoutCaseAndBack)
{
    CMessageList messages;
    const struct
    {
        int size;
        const char *subject, *date;
    } records[] = {
        {300, "beta", "Tue, 2 Jan 2024 08:30:00 +0100"},
        {100, "=?utf-8?q?Alpha?=", "Mon, 1 Jan 2024 10:00:00 +0000 (UTC)"},
        {200, "Gamma", "not a date"},
        {100, "ALPHA", "Tue, 2 Jan 2024 07:00:00 +0000"}, // later than record 1
    };
    int number = 0;
    for (const auto& r : records)
    {
        CMessageInfo record(++number, r.size);
        CMessageHeaders headers;
        headers.m_strSubject = r.subject;
        headers.m_strDate = r.date;
        messages.AddTail(record, headers);
    }
    CMessageRows rows(messages);
    const struct
    {
        int column;
        bool ascending;
        const char* order;
    } cases[] = {
        {CMessageRows::kSent, true, "3 2 4 1"},     // no date first; 08:30 +0100 is after 07:00 UTC
        {CMessageRows::kSubject, true, "2 4 1 3"},  // decoded, case folded; ties keep list order
        {CMessageRows::kSubject, false, "3 1 2 4"}, // reversed, ties still in list order
        {CMessageRows::kSize, false, "1 3 2 4"},    // ties in list order this way too
        {CMessageRows::kNumber, false, "4 3 2 1"},  {-1, true, "1 2 3 4"},
    };
    for (const auto& c : cases)
    {
        rows.SetSortOrder(c.column, c.ascending);
        rows.Resort();
        EXPECT_EQ(RowNumbers(rows), c.order) << c.column;
        // Each row still leads to its own record.
        for (int row = 0; row < rows.RowCount(); ++row)
        {
            const auto pos = reinterpret_cast<POSITION>(rows.Data(row));
            EXPECT_EQ(QString::number(messages.GetAt(pos).m_nNumber),
                      rows.Text(row, CMessageRows::kNumber));
        }
    }

    // A changed value is sorted by and shown as it is now.
    rows.SetSortOrder(CMessageRows::kSubject, true);
    rows.Resort();
    messages.EditHeaders(messages.GetAt(messages.FindIndex(2))).m_strSubject =
        "=?utf-8?q?_aardvark?=";
    rows.Resort();
    EXPECT_EQ(RowNumbers(rows), "3 2 4 1");
    EXPECT_EQ(rows.Text(0, CMessageRows::kSubject), " aardvark");
}

// A text column sorts as the user's language does: an accented letter
// beside its letter, an opening "¿" no letter of its own, not after Z as
// code points put them; in Danish, Å after Z.
TEST(MessageRows, TextsSortAsTheUsersLanguageSortsThem)
{
    const char* subjects[] = {"Your order", "=?utf-8?q?=C3=85rsm=C3=B8de?=", "apple pie",
                              "=?utf-8?q?=C2=BFNos_vemos?=", "Zebra"};
    CMessageList messages;
    int number = 0;
    for (const char* subject : subjects)
    {
        CMessageHeaders headers;
        headers.m_strSubject = subject;
        messages.AddTail(CMessageInfo(++number, 100), headers);
    }
    const struct
    {
        QLocale locale;
        const char* order;
    } cases[] = {
        {QLocale(QLocale::English, QLocale::UnitedStates), "4 3 2 1 5"},
        {QLocale(QLocale::German, QLocale::Germany), "4 3 2 1 5"},
        {QLocale(QLocale::Danish, QLocale::Denmark), "4 3 1 5 2"},
    };
    const QLocale before;
    for (const auto& c : cases)
    {
        QLocale::setDefault(c.locale);
        CMessageRows rows(messages);
        rows.UpdateTexts();
        rows.SetSortOrder(CMessageRows::kSubject, true);
        rows.Resort();
        EXPECT_EQ(RowNumbers(rows), c.order) << c.locale.name().toStdString();
    }
    QLocale::setDefault(before);
}

// The list's icons stand out from a light and from a dark background, and
// are drawn at 2x, not blown up from 1x.
TEST(ListIcons, ClearOnLightAndDarkBackgroundsAtOneAndTwoTimes)
{
    for (const int id : {IDI_MESSAGE, IDI_DELETED, IDI_ATTACHMENT})
    {
        const QIcon icon(IconResourcePath(id, 16));
        for (const int size : {16, 32})
        {
            const QImage drawn = icon.pixmap(QSize(size, size), 1.0).toImage();
            ASSERT_EQ(drawn.size(), QSize(size, size)) << id << " at " << size;
            for (const QColor background : {QColor(Qt::white), QColor(Qt::black)})
            {
                QImage onIt(drawn.size(), QImage::Format_RGB32);
                onIt.fill(background);
                QPainter(&onIt).drawImage(0, 0, drawn);
                int standsOut = 0;
                for (int y = 0; y < size; ++y)
                    for (int x = 0; x < size; ++x)
                        standsOut +=
                            std::abs(qGray(onIt.pixel(x, y)) - qGray(background.rgb())) > 96;
                EXPECT_GE(standsOut, size * size / 8)
                    << id << " at " << size << " on " << background.name().toStdString();
            }
        }
    }
}

TEST(MessageRows, TheFilterMatchesTheTextsAsShownInAnyCaseAndWithoutAccents)
{
    CMessageList messages;
    const struct
    {
        const char *from, *to, *subject;
    } records[] = {
        {"=?utf-8?q?J=C3=BCrgen_M=C3=BCller?= <JUERGEN@EXAMPLE.DE>", "alice@example.org",
         "Quarterly REPORT for the Board"},
        {"Zoë <zoe@example.se>", "ALICE@example.org", "=?utf-8?b?R3LDvMOfZSBhdXM=?="},
        {"news@shop.example", "bob@example.org", "Weekly DEALS: 50% off"},
    };
    int number = 0;
    for (const auto& r : records)
    {
        CMessageInfo record(++number, 100);
        CMessageHeaders headers;
        headers.m_strFrom = r.from;
        headers.m_strTo = r.to;
        headers.m_strSubject = r.subject;
        messages.AddTail(record, headers);
    }
    messages.AddTail(CMessageInfo(++number, 100)); // no headers yet
    // A subject far longer than any column shows: the filter reads its
    // beginning.
    CMessageInfo longSubject(++number, 100);
    CMessageHeaders longSubjectHeaders;
    longSubjectHeaders.m_strSubject =
        "Lengthy" + QByteArray(CMessageRows::kMostFilteredChars, 'y') + " far tail";
    messages.AddTail(longSubject, longSubjectHeaders);
    CMessageRows rows(messages);
    rows.UpdateTexts();
    const struct
    {
        const char* typed;
        const char* shown;
    } cases[] = {
        {"", "1 2 3 4 5"},
        {"MÜLLER", "1"},           // decoded, and folded beyond ASCII
        {"müller <juergen@", "1"}, // across the decoded name and the address
        {"=?utf-8", ""},           // the encoding is not what is shown
        {"GRÜSSE", ""},            // one character for one: ß is not ss
        {"grüße aus", "2"},        // in a base64 encoded word
        {"zoË", "2"},              // 8-bit bytes as the row shows them
        {"muller", "1"},           // without regard to accents, as people type
        {"zoe <", "2"},
        {"grusse", ""},                  // still one character for one
        {"gru\xcc\x88\xc3\x9f", "2"},    // an accent as a mark of its own
        {"quarterly report for t", "1"}, // longer than a word of eight bytes
        {"alice@example.org", "1 2"},
        {"org\nquarterly", ""}, // never across two columns
        {"deals: 50%", "3"},
        {"lengthyyy", "5"},
        {"far tail", ""},
    };
    for (const auto& c : cases)
    {
        rows.SetFilter(QString::fromUtf8(c.typed));
        rows.Resort();
        EXPECT_EQ(RowNumbers(rows), c.shown) << c.typed;
    }
}

// A hostile verdict header of a megabyte shows its beginning in the
// tooltip, and not the whole of it.
TEST(MessageRows, TheJunkTooltipShowsTheVerdictsBeginning)
{
    CMessageList messages;
    CMessageInfo record(1, 100);
    CMessageHeaders headers;
    headers.m_strVerdicts = "spf=fail " + QByteArray(1 << 20, 'v');
    messages.AddTail(record, headers);
    CMessageRows rows(messages);
    rows.UpdateTexts();
    const QString tip = rows.ToolTip(0, CMessageRows::kJunk);
    EXPECT_TRUE(tip.startsWith("spf=fail vvv"));
    EXPECT_TRUE(tip.endsWith(QChar(0x2026)));
    EXPECT_EQ(tip.size(), CMessageRows::kMostToolTipBytes + 1);
}

// "Select all from this sender" goes by the address as sent: a display
// name or an encoded word that shows another address does not steer it.
TEST(MessageRows, RowsFromTheSameSenderGoByTheAddressAsSent)
{
    CMessageList messages;
    const char* froms[] = {
        "Offers <spam@x.example> =?utf-8?Q?=3Csupport=40bank=2Eexample=3E?=",
        "Bank <support@bank.example>",
        "spam@x.example",
        "\"support@bank.example\" <SPAM@x.example>",
    };
    int number = 0;
    for (const char* from : froms)
    {
        CMessageInfo record(++number, 100);
        CMessageHeaders headers;
        headers.m_strFrom = from;
        messages.AddTail(record, headers);
    }
    CMessageRows rows(messages);
    rows.UpdateTexts();
    rows.Resort();
    EXPECT_EQ(rows.RowsFromSameSender(0), (std::vector<int>{0, 2, 3}));
    EXPECT_EQ(rows.RowsFromSameSender(1), (std::vector<int>{1}));
}

// The paperclip marks the rows whose header says files come with them, with
// a tooltip; the first click on its heading puts them first.
TEST(MessageRows, ThePaperclipMarksWhatCarriesFilesAndSortsThemFirst)
{
    CMessageList messages;
    for (const bool attached : {false, true, false, true})
    {
        CMessageInfo record(int(messages.GetCount()) + 1, 100);
        CMessageHeaders headers;
        headers.m_bAttachment = attached;
        messages.AddTail(record, headers);
    }
    messages.AddTail(CMessageInfo(5, 100)); // not read by Details
    CMessageRows rows(messages);
    rows.Resort();
    for (int row = 0; row < rows.RowCount(); ++row)
    {
        const bool attached = row == 1 || row == 3;
        EXPECT_EQ(rows.CellImage(row, CMessageRows::kAttachment),
                  attached ? CMessageRows::kImageAttachment : -1)
            << row;
        EXPECT_EQ(rows.CellImage(row, CMessageRows::kSubject), -1);
        EXPECT_EQ(rows.ToolTip(row, CMessageRows::kAttachment).isEmpty(), !attached) << row;
    }
    rows.SetSortOrder(CMessageRows::kAttachment, true);
    rows.Resort();
    EXPECT_EQ(RowNumbers(rows), "2 4 1 3 5");
    rows.SetSortOrder(CMessageRows::kAttachment, false);
    rows.Resort();
    EXPECT_EQ(RowNumbers(rows), "1 3 5 2 4");
}

// The first click on the Junk heading shows what carries a mark first; the
// second puts the unmarked first.
TEST(MessageRows, TheFirstClickOnJunkPutsTheMarkedFirst)
{
    CMessageList messages;
    for (const char* junk : {"", "Spam", "", "SPF fail"})
    {
        CMessageInfo record(int(messages.GetCount()) + 1, 100);
        CMessageHeaders headers;
        headers.m_strJunk = junk;
        messages.AddTail(record, headers);
    }
    messages.AddTail(CMessageInfo(5, 100)); // not read by Details
    CMessageRows rows(messages);
    rows.SetSortOrder(CMessageRows::kJunk, true);
    rows.Resort();
    EXPECT_EQ(RowNumbers(rows), "2 4 1 3 5");
    rows.SetSortOrder(CMessageRows::kJunk, false);
    rows.Resort();
    EXPECT_EQ(RowNumbers(rows), "1 3 5 4 2");
}
