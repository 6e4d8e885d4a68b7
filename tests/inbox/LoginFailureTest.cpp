// A login that fails is said in one sentence that names the server, for
// each way it can fail and on both protocols; the transcript stays as it was.
#include "tests/inbox/InboxFixture.h"
#include "tests/support/FakePop3Server.h"

namespace
{
using Server = CFakePop3Server;
using Steps = std::vector<Server::Step>;

// Picks the way the login fails; the switch in the test turns each value into a server and port,
// and Silent also shortens the time budget.
enum class Case
{
    UnknownHost,
    RefusedPort,
    Silent,
    WrongPassword
};

// One row of the table: a protocol paired with a way to fail, and the sentence the user should be
// given.
struct FailureCase
{
    const char* name;
    Protocol protocol;
    Case what;
    const char* said; // the sentence, %1 the port where it names one
};

// The script of a server that takes the name bob but refuses pw, up to the refusal itself.
Steps WrongPassword(Protocol protocol)
{
    // The greeting already lists the capabilities, so the script expects LOGIN as the first
    // command, with tag a1.
    if (protocol == Protocol::Imap)
        return {Server::Send("* OK [CAPABILITY IMAP4rev1 AUTH=PLAIN] ready\r\n"),
                Server::Expect("a1 LOGIN \"bob\" \"pw\""),
                Server::Send("a1 NO [AUTHENTICATIONFAILED] Authentication failed.\r\n")};
    // USER is accepted and only PASS is refused, so the failure is about the password.
    return {Server::Send("+OK ready\r\n"), Server::Expect("user bob"), Server::Send("+OK\r\n"),
            Server::Expect("pass pw"), Server::Send("-ERR [AUTH] Authentication failed.\r\n")};
}

class LoginFailure : public InboxTest
{
};
} // namespace

TEST_F(LoginFailure, EachFailureIsSaidInOneSentenceNamingTheServer)
{
    const FailureCase cases[] = {
        {"unknown host, POP3", Protocol::Pop3, Case::UnknownHost,
         "Mailvane could not find the server no-such-host.invalid. Check its name in Connect."},
        {"unknown host, IMAP", Protocol::Imap, Case::UnknownHost,
         "Mailvane could not find the server no-such-host.invalid. Check its name in Connect."},
        {"refused port, POP3", Protocol::Pop3, Case::RefusedPort,
         "127.0.0.1 refused the connection on port %1: no mail server answers there."},
        {"refused port, IMAP", Protocol::Imap, Case::RefusedPort,
         "127.0.0.1 refused the connection on port %1: no mail server answers there."},
        {"silent server, POP3", Protocol::Pop3, Case::Silent,
         "127.0.0.1 did not answer within 1 second. Check the server and port in Connect, or "
         "try again later."},
        {"silent server, IMAP", Protocol::Imap, Case::Silent,
         "127.0.0.1 did not answer within 1 second. Check the server and port in Connect, or "
         "try again later."},
        {"wrong password, POP3", Protocol::Pop3, Case::WrongPassword,
         "127.0.0.1 did not accept the password for bob."},
        {"wrong password, IMAP", Protocol::Imap, Case::WrongPassword,
         "127.0.0.1 did not accept the password for bob."},
    };
    for (const FailureCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The host serves all the cases: a sentence or log left from the one before would spoil
        // the comparison or satisfy the transcript check below.
        m_host.m_failures.clear();
        m_host.m_strLog.clear();
        // Declared outside the switch so that the server outlives Connect; it stays null where no
        // server should answer.
        std::unique_ptr<Server> server;
        uint16_t port = 0;
        switch (c.what)
        {
        case Case::UnknownHost:
            // The port does not matter, as names under .invalid never resolve.
            port = 110;
            break;
        case Case::RefusedPort:
        {
            // A port nobody listens on: a free one from a server that is gone.
            Server gone({});
            // The closing brace destroys the server, so the port is free again before Connect
            // tries it.
            port = gone.Port();
            break;
        }
        case Case::Silent:
            // The 3000 ms of silence outlast the budget of 1000 set below, which gives "within 1
            // second".
            server = std::make_unique<Server>(Steps{Server::Delay(3000)});
            port = server->Port();
            break;
        case Case::WrongPassword:
            server = std::make_unique<Server>(WrongPassword(c.protocol));
            port = server->Port();
            break;
        }
        Account(port);
        m_pSettings->Protocol = static_cast<int32_t>(c.protocol);
        if (c.what == Case::UnknownHost)
            m_pSettings->Server = "no-such-host.invalid";
        m_pInbox->SetBudget(c.what == Case::Silent ? 1000 : 3000);

        EXPECT_FALSE(m_pInbox->Connect());
        QString said = c.said;
        // Only the refused port's sentence has a place for the number: port 40123 would give "on
        // port 40123".
        if (said.contains("%1"))
            said = said.arg(port);
        const QString kind = c.what == Case::WrongPassword ? "password refused: " : "failed: ";
        // Joining the failures makes a second report, or none, fail the comparison too.
        EXPECT_EQ(m_host.m_failures.join('\n').toStdString(), (kind + said).toStdString());
        EXPECT_FALSE(m_host.m_strLog.isEmpty()) << "the transcript is still there";
    }
}
