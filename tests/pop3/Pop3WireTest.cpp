/*
 * Drives CPop3Session over real sockets against a scripted fake server and compares the
 * transcript, the return values and the open state after an exchange. A script is a list of steps
 * such as Expect, Send, Delay and Reset, played while the session logs in, sends a command with
 * SendCommand and reads the answer with ReadResponse. LoggedIn does the login for tests that start
 * after it. Timeouts, overlong answers and lost connections must close the session, after which
 * further commands leave no trace in the transcript. The last test needs no server: it checks
 * limits and masked texts worked out from commands alone.
 */
#include "platform/net/Wait.h"
#include "pop3/Pop3Session.h"
#include "tests/support/FakePop3Server.h"

#include <gtest/gtest.h>

using Server = CFakePop3Server;
using Steps = std::vector<Server::Step>;

namespace
{
// The expected messages below spell this value out as "400 ms", so a change here has to be made
// there too.
constexpr int kShortBudgetMs = 400;
// The two characters of "pw" appear as six asterisks, so the transcript does not show the length
// of the password either.
const QByteArray kLoginTranscript =
    "+OK ready\r\nuser bob\r\n+OK\r\npass ******\r\n+OK logged in\r\n";

int64_t Now()
{
    // A monotonic clock keeps the measured times right when the wall clock is set during a run.
    return MonotonicMs();
}

// A logged-in session whose transcript has been emptied.
struct LoggedIn
{
    // The steps in rest follow the login steps directly, so they begin with what happens after the
    // answer to "pass". The budget goes to the session as a whole, so a short one applies to the
    // login as well.
    explicit LoggedIn(const Steps& rest, int budgetMs = CPop3Session::kDefaultBudgetMs)
        : server(Server::Login() + rest), session("127.0.0.1", server.Port(), "bob", "pw", budgetMs)
    {
        // These are EXPECT checks because the ASSERT macros return from the function, which a
        // constructor does not allow. A failed login therefore shows up here and the test body
        // still runs.
        EXPECT_TRUE(session.IsLoggedIn());
        EXPECT_EQ(session.GetTranscript(), kLoginTranscript);
        session.ClearTranscript();
    }
    // The server is declared before the session because members are built in this order: it has to
    // have a port before the session connects to it. Destruction runs the other way, so the
    // session goes first.
    Server server;
    CPop3Session session;
};
} // namespace

// The session does not stop at the first refusal: both commands go out whatever the answers are,
// and only the final verdict changes. LoggedIn is of no use here, since it insists on a login that
// succeeds.
TEST(Pop3Session, LoginRecordsEveryLineAndMasksThePassword)
{
    const struct
    {
        const char* name;
        Steps script;
        // True only where the greeting and both answers are positive. In the second case the "+OK"
        // to the password does not make up for the "-ERR" to the user name.
        bool loggedIn;
        QByteArray transcript;
    } cases[] = {
        {"all positive", Server::Login(), true, kLoginTranscript},
        {"user refused, pass accepted",
         {Server::Send("+OK hi\r\n"), Server::Expect("user bob"), Server::Send("-ERR who?\r\n"),
          Server::Expect("pass pw"), Server::Send("+OK\r\n")},
         false,
         "+OK hi\r\nuser bob\r\n-ERR who?\r\npass ******\r\n+OK\r\n"},
        {"negative greeting, both still sent",
         {Server::Send("-ERR busy\r\n"), Server::Expect("user bob"), Server::Send("+OK\r\n"),
          Server::Expect("pass pw"), Server::Send("+OK\r\n")},
         false,
         "-ERR busy\r\nuser bob\r\n+OK\r\npass ******\r\n+OK\r\n"},
        {"empty status line is negative",
         {Server::Send("\r\n"), Server::Expect("user bob"), Server::Send("+OK\r\n"),
          Server::Expect("pass pw"), Server::Send("+OK\r\n")},
         false,
         "\r\nuser bob\r\n+OK\r\npass ******\r\n+OK\r\n"},
    };
    for (const auto& c : cases)
    {
        Server server(c.script);
        CPop3Session session("127.0.0.1", server.Port(), "bob", "pw");
        // The script ends only when the expected commands have arrived, so this proves what went
        // over the wire, with the real password in it. The transcript alone could not show that,
        // because it holds the mask.
        EXPECT_TRUE(server.WaitDone()) << c.name << ": " << server.Failure().toStdString();
        EXPECT_EQ(session.IsLoggedIn(), c.loggedIn) << c.name;
        // A refused login leaves the connection open; only the logged-in flag tells the two
        // outcomes apart.
        EXPECT_TRUE(session.IsOpen()) << c.name;
        EXPECT_EQ(session.GetTranscript(), c.transcript) << c.name;
        EXPECT_FALSE(session.GetTranscript().contains("pw\r\n")) << c.name;
    }
}

// The mask goes by the first four letters in any case, not by the whole verb, so "passage" is
// hidden too while "xpass secret" stays readable. The whole line is replaced, which also turns
// "PASS" into lower case.
TEST(Pop3Session, MasksEveryCommandThatBeginsWithPass)
{
    const struct
    {
        QByteArray command;
        QByteArray recorded;
    } cases[] = {
        {"PASS Secret", "pass ******"},   {"Pass", "pass ******"}, {"passage", "pass ******"},
        {"xpass secret", "xpass secret"}, {"NOOP", "NOOP"},
    };
    // The commands share one connection, so the script is the pairs of command and answer in the
    // same order as the loop below sends them.
    Steps script;
    for (const auto& c : cases)
        script = script + Steps{Server::Expect(c.command), Server::Send("+OK\r\n")};
    LoggedIn s(script);
    for (const auto& c : cases)
    {
        s.session.SendCommand(c.command);
        EXPECT_TRUE(s.session.ReadResponse(false));
        EXPECT_EQ(s.session.GetTranscript(), c.recorded + "\r\n+OK\r\n");
        // Without this the next comparison would also see the exchange before it.
        s.session.ClearTranscript();
    }
    EXPECT_TRUE(s.server.WaitDone()) << s.server.Failure().toStdString();
}

// A multi-line answer loses one leading dot from each stuffed line and ends at a line that is a
// single dot, which the transcript keeps. So ".." is recorded as "." without ending the answer,
// and the "." after it does end it. Line ends are written as CR LF even where the server sent a
// bare LF.
TEST(Pop3Session, MultiLineDotHandlingWholeAndByteByByte)
{
    const struct
    {
        const char* name;
        QByteArray answer;
        // The status line alone decides this. A negative one also ends the read at once, although
        // a multi-line answer was asked for, because no terminator follows it.
        bool positive;
        QByteArray transcript;
    } cases[] = {
        {"stuffed dots", "+OK\r\n1 100\r\n..\r\n.\r\n", true, "+OK\r\n1 100\r\n.\r\n.\r\n"},
        {"stuffed text line", "+OK\r\n..hidden\r\n.\r\n", true, "+OK\r\n.hidden\r\n.\r\n"},
        {"empty body line kept", "+OK\r\na\r\n\r\nb\r\n.\r\n", true, "+OK\r\na\r\n\r\nb\r\n.\r\n"},
        {"negative status ends it", "-ERR no such message\r\n", false, "-ERR no such message\r\n"},
        {"status line never unstuffed", "..OK\r\n", false, "..OK\r\n"},
        {"bare LF line ends", "+OK\n1 5\n.\n", true, "+OK\r\n1 5\r\n.\r\n"},
        {"plain lines around a bare LF and a stuffed dot",
         "+OK\r\na\r\nb\nc\r\n..d\r\ne\r\n\r\n.\r\n", true,
         "+OK\r\na\r\nb\r\nc\r\n.d\r\ne\r\n\r\n.\r\n"},
        {"lone CR and NUL kept", QByteArray("+OK\r\na\rb\0c\r\n.\r\n", 15), true,
         QByteArray("+OK\r\na\rb\0c\r\n.\r\n", 15)},
    };
    for (const auto& c : cases)
    {
        // Every answer is sent once in one piece and once byte by byte, with the same transcript
        // expected. Dripping splits the stream between CR and LF and between two dots, so the
        // result must not depend on where a read happens to end.
        for (const bool drip : {false, true})
        {
            const Steps answer = drip ? Server::Drip(c.answer, 1) : Steps{Server::Send(c.answer)};
            LoggedIn s(Steps{Server::Expect("list")} + answer);
            s.session.SendCommand("list");
            EXPECT_EQ(s.session.ReadResponse(true), c.positive) << c.name << (drip ? " drip" : "");
            EXPECT_EQ(s.session.GetTranscript(), "list\r\n" + c.transcript)
                << c.name << (drip ? " drip" : "");
        }
    }
}

TEST(Pop3Session, ReadsWhatArrivesInPiecesAndWhatArrivesTogether)
{
    // A body line ends a piece: the read must wait for the terminator.
    {
        // The pauses make the pieces arrive in separate reads. After the first one the buffer ends
        // in a complete line, which looks finished unless the terminator is asked for.
        LoggedIn s({Server::Expect("list"), Server::Send("+OK\r\n1 100\r\n"), Server::Delay(200),
                    Server::Send("2 200\r\n"), Server::Delay(200), Server::Send(".\r\n")});
        s.session.SendCommand("list");
        EXPECT_TRUE(s.session.ReadResponse(true));
        EXPECT_EQ(s.session.GetTranscript(), "list\r\n+OK\r\n1 100\r\n2 200\r\n.\r\n");
    }
    // Two lines together for a single-line command: both read, the second
    // makes the read go on to a "." line.
    {
        // The pause holds the terminator back, so a read that stopped after "stray" would return
        // before it and leave "." to be taken for the answer to the next command.
        LoggedIn s({Server::Expect("noop"), Server::Send("+OK\r\nstray\r\n"), Server::Delay(200),
                    Server::Send(".\r\n")});
        s.session.SendCommand("noop");
        EXPECT_TRUE(s.session.ReadResponse(false));
        EXPECT_EQ(s.session.GetTranscript(), "noop\r\n+OK\r\nstray\r\n.\r\n");
    }
    // ... and a "." line that arrives with it ends it at once.
    {
        // Status and terminator come in one send, with nothing after them. The result is still the
        // negative status, since the dot line only ends the answer.
        LoggedIn s({Server::Expect("noop"), Server::Send("-ERR\r\n.\r\n")});
        s.session.SendCommand("noop");
        EXPECT_FALSE(s.session.ReadResponse(false));
        EXPECT_EQ(s.session.GetTranscript(), "noop\r\n-ERR\r\n.\r\n");
    }
}

// The budget covers the response as a whole and is not renewed by bytes that arrive. The message
// always starts on a line of its own: an unfinished "2 2" gets a line end first, and an answer
// with no bytes at all leaves an empty line.
TEST(Pop3Session, BudgetEndsAResponseWithWhatCameSoFarAndClosesTheSession)
{
    const QByteArray timedOut =
        "The server did not answer within 400 ms; the connection is closed\r\n";
    const struct
    {
        const char* name;
        Steps answer;
        bool multiLine;
        QByteArray transcript; // the start of it, for the dripping server
    } cases[] = {
        {"silent server", {}, false, "noop\r\n\r\n" + timedOut},
        {"drips a byte at a time", Server::Drip("+OK a very long status line", 60), false,
         "noop\r\n+OK a"},
        {"multi-line answer that never ends",
         {Server::Send("+OK\r\n1 100\r\n"), Server::Delay(150), Server::Send("2 200\r\n")},
         true,
         "noop\r\n+OK\r\n1 100\r\n2 200\r\n" + timedOut},
        {"single-line answer with a stray line",
         {Server::Send("+OK\r\nstray\r\n")},
         false,
         "noop\r\n+OK\r\nstray\r\n" + timedOut},
        {"line end that never comes",
         {Server::Send("+OK\r\n1 100\r\n2 2")},
         true,
         "noop\r\n+OK\r\n1 100\r\n2 2\r\n" + timedOut},
    };
    for (const auto& c : cases)
    {
        LoggedIn s(Steps{Server::Expect("noop")} + c.answer, kShortBudgetMs);
        s.session.SendCommand("noop");
        const int64_t start = Now();
        EXPECT_FALSE(s.session.ReadResponse(c.multiLine)) << c.name;
        const int64_t took = Now() - start;
        // The clock is read after the command has gone out, so a little slack below the budget is
        // allowed. The upper bound of 700 ms catches a read that starts its budget again with
        // every byte.
        EXPECT_GE(took, kShortBudgetMs - 10) << c.name;
        EXPECT_LT(took, kShortBudgetMs + 300) << c.name;
        EXPECT_TRUE(s.session.GetTranscript().startsWith(c.transcript)) << c.name;
        // Checked apart from the start because the dripping server leaves a varying number of
        // bytes between the two.
        EXPECT_TRUE(s.session.GetTranscript().endsWith(timedOut)) << c.name;
        EXPECT_FALSE(s.session.IsOpen()) << c.name;
    }
}

TEST(Pop3Session, LateBytesAfterABudgetAreNeverTheNextAnswer)
{
    // "+OK" without its line end, then the rest after the budget: the next
    // command must not take it for its answer.
    LoggedIn s({Server::Expect("noop"), Server::Send("+OK"), Server::Delay(kShortBudgetMs + 200),
                Server::Send(" late\r\n")},
               kShortBudgetMs);
    s.session.SendCommand("noop");
    EXPECT_FALSE(s.session.ReadResponse(false));
    // The session is closed by now, so this is neither sent nor recorded, and the read after it
    // fails without waiting for the late bytes.
    s.session.SendCommand("stat");
    EXPECT_FALSE(s.session.ReadResponse(false));
    EXPECT_TRUE(s.session.GetTranscript().startsWith("noop\r\n+OK\r\nThe server did not answer"));
    EXPECT_FALSE(s.session.GetTranscript().contains("stat"));
    EXPECT_FALSE(s.session.IsOpen());
}

TEST(Pop3Session, AnAnswerThatNeverEndsIsCutAtItsLimitAndClosesTheSession)
{
    // Header lines past anything a TOP of one line can hold, and a status
    // line that never ends; the server stays connected and quiet after.
    QByteArray endlessHeader = "+OK\r\n";
    // Each round adds 1012 bytes, and the loop stops at the first size above the limit. The limit
    // is asked for rather than written down, so the test follows it when it changes; the "33 MB"
    // below does not.
    while (endlessHeader.size() <= Pop3::AnswerLimit("top 1 1"))
        endlessHeader += "X-Filler: " + QByteArray(1000, 'x') + "\r\n";
    const struct
    {
        const char* name;
        QByteArray command;
        bool multiLine;
        QByteArray sent;
        const char* limit;
    } cases[] = {
        {"header lines", "top 1 1", true, endlessHeader, "33 MB"},
        {"one endless line", "noop", false, "+OK " + QByteArray(200 * 1024, 'y'), "64 KB"},
    };
    for (const auto& c : cases)
    {
        // The pause keeps the connection up after the data, so the read ends because of the limit
        // and not because the server went away.
        LoggedIn s({Server::Expect(c.command), Server::Send(c.sent), Server::Delay(1000)});
        s.session.SendCommand(c.command);
        EXPECT_FALSE(s.session.ReadResponse(c.multiLine)) << c.name;
        const QByteArray& transcript = s.session.GetTranscript();
        EXPECT_LT(transcript.size(), 8 * 1024) << c.name << ": the log gets only the start";
        EXPECT_TRUE(transcript.endsWith(QByteArray("\r\nThe server's answer went past ") + c.limit +
                                        ", more than any answer to this command; the "
                                        "connection is closed\r\n"))
            << c.name << ": " << transcript.right(200).toStdString();
        EXPECT_FALSE(s.session.IsOpen()) << c.name;
    }
}

TEST(Pop3Session, GreetingThatNeverComesCostsOneBudgetAndSendsNothing)
{
    // The server stays quiet for 1200 ms, the time three budgets would take if greeting, user and
    // password each waited for one. The bound of 700 ms below leaves room for one only.
    Server server({Server::Delay(3 * kShortBudgetMs)});
    const int64_t start = Now();
    CPop3Session session("127.0.0.1", server.Port(), "bob", "pw", kShortBudgetMs);
    EXPECT_LT(Now() - start, kShortBudgetMs + 300);
    EXPECT_FALSE(session.IsLoggedIn());
    EXPECT_EQ(session.GetTranscript(),
              "\r\nThe server did not answer within 400 ms; the connection is closed\r\n");
    // Unlike a negative greeting, after which both commands are still sent, a missing one stops
    // the login.
    EXPECT_TRUE(server.Received().isEmpty()) << "no USER after a greeting that never came";
}

TEST(Pop3Session, ServerGoingAwayEndsTheResponseAndClosesTheSession)
{
    // Orderly close in the middle of a multi-line answer: the read ends at
    // once, negative, and one line says why.
    {
        LoggedIn s({Server::Expect("list"), Server::Send("+OK\r\n1 100\r\n"), Server::Delay(100),
                    Server::Close()});
        s.session.SendCommand("list");
        const int64_t start = Now();
        EXPECT_FALSE(s.session.ReadResponse(true));
        // Far below the time a read would take if it waited for more data instead of noticing the
        // close.
        EXPECT_LT(Now() - start, 2000);
        EXPECT_EQ(s.session.GetTranscript(),
                  "list\r\n+OK\r\n1 100\r\nThe server closed the connection\r\n");
        EXPECT_FALSE(s.session.IsOpen());
    }
    // A reset: one failure line with the code and its text; afterwards
    // nothing is sent and nothing read.
    {
        LoggedIn s({Server::Expect("list"), Server::Send("+OK\r\n1 100\r\n"), Server::Delay(100),
                    Server::Reset()});
        s.session.SendCommand("list");
        EXPECT_FALSE(s.session.ReadResponse(true));
        // 104 is the Linux number for a reset connection, so this text holds on that platform
        // only.
        EXPECT_EQ(s.session.GetTranscript(), "list\r\n+OK\r\n1 100\r\n"
                                             "Failed to receive data: 104 : (Connection reset by "
                                             "peer)\r\n");
        EXPECT_FALSE(s.session.IsOpen());
        s.session.ClearTranscript();
        s.session.SendCommand("quit");
        EXPECT_FALSE(s.session.ReadResponse(false));
        EXPECT_EQ(s.session.GetTranscript(), "");
    }
    // A send into a reset connection fails the same way.
    {
        LoggedIn s({Server::Reset()});
        // The reset has to have happened before the first send, or the loop below could talk to a
        // connection that is still up.
        ASSERT_TRUE(s.server.WaitDone());
        // The system may accept a send before it reports the reset, so the failure can come from
        // the send or from the read. Up to three rounds are allowed, and the text is matched only
        // as far as both messages agree.
        for (int i = 0; i < 3 && s.session.IsOpen(); ++i)
        {
            s.session.SendCommand("noop");
            s.session.ReadResponse(false);
        }
        EXPECT_FALSE(s.session.IsOpen());
        EXPECT_TRUE(s.session.GetTranscript().contains("Failed to"))
            << s.session.GetTranscript().toStdString();
    }
}

TEST(Pop3Session, ConnectFailuresLeaveOneLineAndSendNothing)
{
    // A port nobody listens on: take a free one from a server that is gone.
    uint16_t closedPort;
    {
        Server gone({});
        closedPort = gone.Port();
    }
    const struct
    {
        const char* name;
        QByteArray host;
        // Wider than a port number on purpose: in 16 bits 70000 would wrap to 4464 and the range
        // check would never see it.
        uint32_t port;
        QByteArray prefix;
    } cases[] = {
        {"refused", "127.0.0.1", closedPort,
         "Failed to connect socket: 111 : (Connection refused)\r\n"},
        {"unknown host", "no-such-host.invalid", 110, "Failed to connect socket: "},
        {"port out of range", "127.0.0.1", 70000,
         "Failed to connect socket: 22 : (Invalid argument)\r\n"},
    };
    for (const auto& c : cases)
    {
        CPop3Session session(c.host, c.port, "bob", "pw", kShortBudgetMs);
        EXPECT_FALSE(session.IsOpen()) << c.name;
        EXPECT_FALSE(session.IsLoggedIn()) << c.name;
        EXPECT_TRUE(session.GetTranscript().startsWith(c.prefix))
            << c.name << ": " << session.GetTranscript().toStdString();
        EXPECT_EQ(session.GetTranscript().count("\r\n"), 1) << c.name;
        session.SendCommand("noop");
        EXPECT_FALSE(session.ReadResponse(false));
        // Still the one line from the failed connect: the command and the read after it add
        // nothing.
        EXPECT_EQ(session.GetTranscript().count("\r\n"), 1) << c.name;
    }
}

TEST(Pop3Session, RefusesCredentialsThatWouldSmuggleACommand)
{
    // A line end inside a name would put a second line on the wire, here "dele 1" as a command of
    // its own. The NUL case needs its length given, since the literal would otherwise stop after
    // "p".
    for (const auto& [user, pass] : {std::pair<QByteArray, QByteArray>{"bob\r\ndele 1", "pw"},
                                     {"bob", "pw\nquit"},
                                     {"bob", QByteArray("p\0w", 3)}})
    {
        Server server(Server::Login());
        CPop3Session session("127.0.0.1", server.Port(), user, pass);
        EXPECT_FALSE(session.IsOpen());
        EXPECT_FALSE(session.IsLoggedIn());
        EXPECT_EQ(session.GetTranscript().count("\r\n"), 1);
        EXPECT_TRUE(session.GetTranscript().startsWith("Refused to log in"));
        // The server is ready to play a whole login, so a script still unfinished after 300 ms
        // shows that no session came.
        EXPECT_FALSE(server.WaitDone(300)) << "the server was reached";
        EXPECT_TRUE(server.Received().isEmpty());
    }
}

// What a command's answer may take, read from the command as sent: the
// verb in any case, the lines of a TOP as its third word (an empty word
// between two spaces counts, as split would have it).
TEST(Pop3Commands, AnswerLimitsAndTopLines)
{
    using namespace Pop3;
    const struct
    {
        const char* command;
        qsizetype limit;
    } cases[] = {
        {"list", kListAnswerLimit},
        {"LIST 5", kListAnswerLimit},
        {"uidl", kListAnswerLimit},
        {"Capa", kCapaAnswerLimit},
        {"top 1 0", kTopHeaderAllowance},
        {"TOP 3 10", kTopHeaderAllowance + 10 * kTopLineAllowance},
        {"top  7 5", kTopHeaderAllowance + 7 * kTopLineAllowance},
        {"top 1 99999999999", kTopHeaderAllowance}, // not a number it can read
        {"top 1 4000000", kListAnswerLimit},
        {"top", kTopHeaderAllowance},
        {"stat", kLineAnswerLimit},
        {"", kLineAnswerLimit},
        {"topx 1 5", kLineAnswerLimit},
    };
    for (const auto& c : cases)
        EXPECT_EQ(AnswerLimit(c.command), c.limit) << c.command;
    // The empty line a SASL exchange sends has no bytes at all.
    EXPECT_EQ(AnswerLimit(QByteArray()), kLineAnswerLimit);
    EXPECT_EQ(Top(12, 0).text, "top 12 0");
    // The largest signed and unsigned 32-bit values must be written out in full, without turning
    // negative.
    EXPECT_EQ(Top(2147483647, 4294967295u).text, "top 2147483647 4294967295");
    // A command built as a value carries the limit its text would have,
    // and shows no secret.
    for (const CPop3Command& command :
         {List(), Capa(), Top(3, 10), Top(1, 4000000), Stat(), Uidl(4), Dele(9), Pass("pw")})
        EXPECT_EQ(command.answerLimit, AnswerLimit(command.text)) << command.text.constData();
    // With a message number UIDL is answered in one line, so it is not multi-line, although the
    // bare verb is given the limit of a listing.
    EXPECT_TRUE(List().multiLine && Top(1, 1).multiLine && !Uidl(1).multiLine);
    // The text field has to carry the secret to the server; shown is the form meant for display.
    for (const CPop3Command& secret :
         {Pass("pw"), Apop("bob", "d1g3st"), AuthSasl("PLAIN", "c2VjcmV0")})
        EXPECT_FALSE(secret.shown.contains("pw") || secret.shown.contains("d1g3st") ||
                     secret.shown.contains("c2VjcmV0"))
            << secret.shown.constData();
}
