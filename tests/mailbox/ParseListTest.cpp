/*
 * Checks ParseList, which turns the answer to LIST into records, against a slow and simple parser
 * kept here. FastParse runs the real code and flattens its list into pairs of number and size;
 * ReferenceParse gives the same pairs by plain searching. A table fixes the expected result for
 * known odd answers and holds both parsers to it. Generated texts then need no expected values,
 * because the two only have to agree.
 */
#include "mailbox/MessageList.h"

#include <QRandomGenerator>
#include <gtest/gtest.h>

namespace
{
// The LIST parse written the plain way: each number searched for from the
// start of the text. The fast parse must give exactly what this gives.
std::vector<std::pair<int32_t, int32_t>> ReferenceParse(const QByteArray& text)
{
    // Numbers are looked for in the order 1, 2, 3, wherever they stand, and the first one missing
    // ends the parse. With 1, 3 and 4 listed, just message 1 is kept.
    std::vector<std::pair<int32_t, int32_t>> records;
    for (int32_t n = 1;; ++n)
    {
        // The line feed in front and the blank behind hold the number in place, so 1 is not found
        // in "12 120" or in "01 5". A repeated number gives its first line.
        const qsizetype match = text.indexOf("\n" + QByteArray::number(n) + " ");
        if (match < 0)
            break;
        const qsizetype space = text.indexOf(' ', match);
        // The size runs to the next CR, even past a line feed. In "1 \n2 5\r\n" the size of
        // message 1 is read from "\n2 5": strtoll skips the line feed and stops after 2. Message 2
        // is then found on its own and gets 5.
        const qsizetype cr = text.indexOf('\r', space);
        if (cr < 0)
            break;
        const QByteArray sizeText = text.mid(space + 1, cr - space - 1);
        const long long size = std::strtoll(sizeText.constData(), nullptr, 10);
        // A size outside 32 bits on either side becomes INT32_MAX. A plain cast would turn
        // 4294967400 into 104.
        records.emplace_back(n, size > INT32_MAX || size < INT32_MIN ? INT32_MAX
                                                                     : static_cast<int32_t>(size));
    }
    return records;
}

std::vector<std::pair<int32_t, int32_t>> FastParse(const QByteArray& text)
{
    CMessageList list;
    ParseList(text, list);
    std::vector<std::pair<int32_t, int32_t>> records;
    for (POSITION pos = list.GetHeadPosition(); pos;)
    {
        const CMessageInfo& record = list.GetNext(pos);
        records.emplace_back(record.m_nNumber, record.m_nSize);
    }
    return records;
}

using Records = std::vector<std::pair<int32_t, int32_t>>;
} // namespace

TEST(ParseList, GivesTheRecordsOfTheListAnswer)
{
    const struct
    {
        const char* name;
        QByteArray text;
        Records expected;
    } cases[] = {
        {"three messages",
         "list\r\n+OK 3 messages\r\n1 120\r\n2 3000\r\n3 5000000\r\n.\r\n",
         {{1, 120}, {2, 3000}, {3, 5000000}}},
        {"a gap ends the parse", "list\r\n+OK\r\n1 10\r\n3 30\r\n4 40\r\n.\r\n", {{1, 10}}},
        {"no message 1", "list\r\n+OK\r\n10 500\r\n.\r\n", {}},
        {"negative answer", "list\r\n-ERR no\r\n", {}},
        {"blanks before the size", "list\r\n+OK\r\n1  77\r\n.\r\n", {{1, 77}}},
        {"a number listed twice: the first wins",
         "list\r\n+OK\r\n1 5\r\n1 6\r\n2 7\r\n.\r\n",
         {{1, 5}, {2, 7}}},
        {"out of order", "list\r\n+OK\r\n2 20\r\n1 10\r\n.\r\n", {{1, 10}, {2, 20}}},
        // In order for a while: what was read so far is read again, once.
        {"out of order after the first",
         "list\r\n+OK\r\n1 10\r\n3 30\r\n2 20\r\n.\r\n",
         {{1, 10}, {2, 20}, {3, 30}}},
        {"12 beside 1", "list\r\n+OK\r\n12 120\r\n1 10\r\n.\r\n", {{1, 10}}},
        {"no CR after the last line", "list\r\n+OK\r\n1 10\r\n2 20", {{1, 10}}},
        {"signs and junk",
         "list\r\n+OK\r\n1 -4\r\n2 +9x\r\n3 abc\r\n.\r\n",
         {{1, -4}, {2, 9}, {3, 0}}},
        {"size beyond 32 bits is held at the largest",
         "list\r\n+OK\r\n1 4294967400\r\n.\r\n",
         {{1, INT32_MAX}}},
        {"leading zero is not the number", "list\r\n+OK\r\n01 5\r\n.\r\n", {}},
        {"size reaches the next CR across lines",
         "list\r\n+OK\r\n1 \n2 5\r\n.\r\n",
         {{1, 2}, {2, 5}}},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(FastParse(c.text), c.expected) << c.name;
        // The reference is held to the same table, so that agreement on the generated texts means
        // something.
        EXPECT_EQ(ReferenceParse(c.text), c.expected) << c.name << " (reference)";
    }
}

TEST(ParseList, AgreesWithThePlainParseOnGeneratedTexts)
{
    // Lines drawn from a small alphabet of numbers, separators and sizes, so
    // that duplicates, gaps, stray CRs and LFs and odd sizes all come up.
    QRandomGenerator random(20261217);
    const char* const pieces[] = {"\r\n", "\n", "\r", " ", "  ", "+", "-", "x", ".", "0"};
    for (int round = 0; round < 2000; ++round)
    {
        QByteArray text = "list\r\n+OK\r\n";
        // The upper bound is excluded: 1 to 11 lines with numbers from 1 to 7, few enough for
        // repeats and gaps to be common. The piece "0" can also turn 1 into 10.
        const int lines = random.bounded(1, 12);
        for (int i = 0; i < lines; ++i)
        {
            text += QByteArray::number(random.bounded(1, 8));
            text += pieces[random.bounded(int(std::size(pieces)))];
            text += QByteArray::number(random.bounded(0, 100000));
            text += pieces[random.bounded(int(std::size(pieces)))];
        }
        // About half the texts lack the closing dot line, so the last size may have no CR behind
        // it.
        if (random.bounded(2))
            text += ".\r\n";
        // Stops at the first difference and prints the text; the fixed seed brings the same text
        // back on the next run.
        ASSERT_EQ(FastParse(text), ReferenceParse(text)) << text.toStdString();
    }
}
