// IMAP's answers read as they come: whole, in pieces of any size, with
// literals, nested lists and status texts; and what is past a limit or no
// IMAP at all.
#include "imap/ImapResponse.h"
#include "imap/ImapSession.h"
#include "tests/support/DovecotFixture.h"

#include <QElapsedTimer>
#include <QHostAddress>
#include <QTcpSocket>
#include <algorithm>
#include <gtest/gtest.h>

namespace
{
std::vector<CImapResponse> ReadAll(CImapResponseReader& reader)
{
    std::vector<CImapResponse> responses;
    CImapResponse response;
    while (reader.Next(response) == CImapResponseReader::Result::Response)
        responses.push_back(response);
    return responses;
}

// What a server may say in one go: greeting, untagged data in the middle of
// a FETCH, a literal of a header, a tagged end.
const QByteArray kExchange =
    "* OK [CAPABILITY IMAP4rev2 IDLE MOVE] Dovecot ready.\r\n"
    "* 3 EXISTS\r\n"
    "* 1 FETCH (UID 17 RFC822.SIZE 4211 BODY[HEADER.FIELDS (FROM SUBJECT)] {34}\r\n"
    "From: a@example.org\r\nSubject: (x\r\n FLAGS (\\Seen))\r\n"
    "* 2 EXPUNGE\r\n"
    "* LIST (\\HasNoChildren \\Junk) \"/\" \"Junk \\\"mail\\\"\"\r\n"
    "* 2 FETCH (UID 18 ENVELOPE (NIL \"s\" ((NIL NIL \"b\" \"example.org\")) NIL))\r\n"
    "a1 OK [UIDNEXT 19] Fetch completed (0.001 + 0.000 secs).\r\n"
    "+ Ready for more\r\n";
} // namespace

// Read whole or a byte at a time, the answers are the same: each value in
// its place, a literal's bytes as sent, a status's text whole.
TEST(ImapResponse, AnswersReadTheSameInAnyPieces)
{
    for (const qsizetype piece : {qsizetype(kExchange.size()), qsizetype(1), qsizetype(7)})
    {
        SCOPED_TRACE(piece);
        CImapResponseReader reader(1 << 20);
        std::vector<CImapResponse> responses;
        for (qsizetype i = 0; i < kExchange.size(); i += piece)
        {
            reader.Append(
                QByteArrayView(kExchange).sliced(i, std::min(piece, kExchange.size() - i)));
            for (CImapResponse& r : ReadAll(reader))
                responses.push_back(std::move(r));
        }
        ASSERT_EQ(responses.size(), 8u) << reader.Problem().toStdString();
        EXPECT_EQ(reader.Buffered(), 0);

        const CImapResponse& greeting = responses[0];
        EXPECT_EQ(greeting.kind, CImapResponse::Kind::Untagged);
        ASSERT_EQ(greeting.values.size(), 3u);
        EXPECT_TRUE(greeting.values[0].IsAtom("ok"));
        EXPECT_EQ(greeting.values[1].text, "[CAPABILITY IMAP4rev2 IDLE MOVE]");
        EXPECT_EQ(greeting.values[2].text, "Dovecot ready.");

        uint64_t exists = 0;
        ASSERT_TRUE(responses[1].values[0].Number(exists));
        EXPECT_EQ(exists, 3u);

        const CImapValue& fetch = responses[2].values[2];
        ASSERT_EQ(fetch.kind, CImapValue::Kind::List);
        ASSERT_EQ(fetch.items.size(), 8u);
        EXPECT_EQ(fetch.items[4].text, "BODY[HEADER.FIELDS (FROM SUBJECT)]");
        EXPECT_EQ(fetch.items[5].kind, CImapValue::Kind::String);
        EXPECT_EQ(fetch.items[5].text, "From: a@example.org\r\nSubject: (x\r\n");
        EXPECT_EQ(fetch.items[7].items[0].text, "\\Seen");
        EXPECT_GT(responses[2].size, 100);

        EXPECT_TRUE(responses[3].values[1].IsAtom("EXPUNGE"));
        const CImapResponse& list = responses[4];
        EXPECT_EQ(list.values[1].items[1].text, "\\Junk");
        EXPECT_EQ(list.values[3].text, "Junk \"mail\"");
        const CImapValue& envelope = responses[5].values[2].items[3];
        EXPECT_EQ(envelope.items[0].kind, CImapValue::Kind::Nil);
        EXPECT_EQ(envelope.items[2].items[0].items[3].text, "example.org");

        const CImapResponse& done = responses[6];
        EXPECT_EQ(done.kind, CImapResponse::Kind::Tagged);
        EXPECT_EQ(done.tag, "a1");
        EXPECT_EQ(done.values[1].text, "[UIDNEXT 19]");
        EXPECT_EQ(done.values[2].text, "Fetch completed (0.001 + 0.000 secs).");
        EXPECT_EQ(done.firstLine, "a1 OK [UIDNEXT 19] Fetch completed (0.001 + 0.000 secs).");
        EXPECT_EQ(responses[7].kind, CImapResponse::Kind::Continuation);
        EXPECT_EQ(responses[7].values[0].text, "Ready for more");
    }
}

// An answer past its limit, or a literal announced past it (8 GB), fails
// at once with its size in words, before anything of it is read on; an
// answer that is no IMAP fails too, and nothing after it is read.
TEST(ImapResponse, WhatIsPastItsLimitOrNoImapFails)
{
    const struct
    {
        const char* name;
        QByteArray bytes;
        const char* problem;
    } cases[] = {
        {"a literal of 8 GB", "* 1 FETCH (BODY[] {8589934592}\r\n", "announced 8"},
        {"a literal past any size", "* 1 FETCH (BODY[] {99999999999999999999999}\r\n",
         "past any size"},
        {"a line without end", QByteArray(5000, 'x'), "went past"},
        {"a list without end", "* 1 FETCH (UID 1\r\n", "no IMAP answer"},
        {"a tag without status", "a1 FETCH done\r\n", "no IMAP answer"},
        {"nothing at all", "\r\n", "no IMAP answer"},
        {"lists too deep", "* X " + QByteArray(1000, '(') + QByteArray(1000, ')') + "\r\n",
         "no IMAP answer"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        CImapResponseReader reader(4096);
        reader.Append(c.bytes);
        reader.Append("a2 OK fine\r\n");
        CImapResponse response;
        EXPECT_EQ(reader.Next(response), CImapResponseReader::Result::Failed);
        EXPECT_TRUE(reader.Problem().contains(c.problem)) << reader.Problem().toStdString();
        EXPECT_EQ(reader.Next(response), CImapResponseReader::Result::Failed);
    }
}

// A real IMAP server's answers read as the reader reads them: Dovecot's
// greeting, its capabilities, and its special-use folders (Trash, Junk).
TEST(ImapResponse, DovecotsAnswersReadWhole)
{
    REQUIRE_DOVECOT();
    CDovecotServer server;
    server.SetImap(true);
    QString why;
    ASSERT_TRUE(server.Start({"Subject: hello\n\nhi\n"}, why)) << why.toStdString();
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, server.ImapPort());
    ASSERT_TRUE(socket.waitForConnected(5000));
    CImapResponseReader reader(1 << 20);
    std::vector<CImapResponse> responses;
    const auto readUntilTagged = [&](const QByteArray& tag)
    {
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < 5000)
        {
            CImapResponse response;
            const CImapResponseReader::Result result = reader.Next(response);
            if (result == CImapResponseReader::Result::Failed)
                return false;
            if (result == CImapResponseReader::Result::Response)
            {
                responses.push_back(response);
                if (response.kind == CImapResponse::Kind::Tagged && response.tag == tag)
                    return true;
                if (tag.isEmpty())
                    return true;
                continue;
            }
            if (socket.waitForReadyRead(100))
                reader.Append(socket.readAll());
        }
        return false;
    };
    ASSERT_TRUE(readUntilTagged({})) << reader.Problem().toStdString();
    EXPECT_TRUE(responses[0].values[0].IsAtom("OK")) << responses[0].firstLine.toStdString();
    socket.write(QByteArray("a1 LOGIN ") + CDovecotServer::kUser + ' ' + CDovecotServer::kPassword +
                 "\r\na2 LIST \"\" \"*\" RETURN (SPECIAL-USE)\r\na3 LOGOUT\r\n");
    ASSERT_TRUE(readUntilTagged("a3")) << reader.Problem().toStdString();
    QByteArrayList specialUse;
    for (const CImapResponse& r : responses)
        if (r.kind == CImapResponse::Kind::Untagged && r.values.size() == 4 &&
            r.values[0].IsAtom("LIST"))
            for (const CImapValue& flag : r.values[1].items)
                if (flag.IsAtom("\\Trash") || flag.IsAtom("\\Junk"))
                    specialUse << flag.text + '=' + r.values[3].text;
    std::sort(specialUse.begin(), specialUse.end());
    EXPECT_EQ(specialUse, (QByteArrayList{"\\Junk=Junk", "\\Trash=Trash"}))
        << responses.back().firstLine.toStdString();
}

// Folder names as the server speaks them to a client that has not enabled
// UTF-8 (modified UTF-7), and back; what is no such name reads as it is.
TEST(ImapNames, FolderNamesAreWrittenInModifiedUtf7AndReadBack)
{
    const struct
    {
        const char* written;
        QByteArray wire;
    } cases[] = {
        {"INBOX", "INBOX"},           {"Entwürfe", "Entw&APw-rfe"},
        {"Gelöscht", "Gel&APY-scht"}, {"Tom & Jerry", "Tom &- Jerry"},
        {"日本語", "&ZeVnLIqe-"},     {"Spam/Ümlaut", "Spam/&ANw-mlaut"},
    };
    for (const auto& c : cases)
    {
        const QString name = QString::fromUtf8(c.written);
        EXPECT_EQ(Imap::EncodedMailboxName(name), c.wire) << c.written;
        EXPECT_EQ(Imap::DecodedMailboxName(c.wire), name) << c.written;
    }
    EXPECT_EQ(Imap::DecodedMailboxName("Broken&AP"), "Broken&AP");
    EXPECT_EQ(Imap::DecodedMailboxName("Entw\xc3\xbcrfe"), QString::fromUtf8("Entwürfe"));
}
