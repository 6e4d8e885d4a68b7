/*
 * Sends one HTTPS POST to an unsubscribe link and turns the server's status line into an answer
 * with words for the user. The link is checked first, then its host is looked up and its addresses
 * are tested, and the connection goes to a tested address while TLS still uses the host's name.
 * The request is written only after the certificate has been checked. One deadline, taken at the
 * start of the lookup, is shared by all network steps, and redirects are reported rather than
 * followed.
 */
#include "inbox/OneClickRequest.h"

#include "platform/net/LineTransport.h"
#include "platform/net/NameLookup.h"
#include "platform/net/Wait.h"

#include <QCoreApplication>
#include <QUrl>
#include <netdb.h>
#include <sys/socket.h>

namespace
{
// The fixed form field of one-click unsubscribing. Its length without the closing null, 26, is
// what Content-Length announces, so the two stay in step if the text changes.
constexpr char kBody[] = "List-Unsubscribe=One-Click";
// What the answer's status line and each header line may take, and how
// many header lines are read before the rest is left unread.
constexpr qsizetype kMostLineBytes = 8 * 1024;
// With the line limit above, this bounds the header part to 100 times 8 KiB, however much the
// server sends.
constexpr int kMostHeaderLines = 100;

QString Said(const char* text)
{
    return QCoreApplication::translate("OneClickRequest", text);
}

// Status stays 0 where no valid HTTP status was received, so a caller can tell such an end from a
// server's own refusal.
COneClickAnswer Answer(COneClickAnswer::End end, const QString& said, int status = 0)
{
    return {end, status, said};
}

// The numeric form of a looked-up address, for the connection to it.
QByteArray NumericHost(const addrinfo& address)
{
    // NI_NUMERICHOST turns the address into digits without asking a name server. An empty result
    // means it could not be done, and SendOneClick then gives up before connecting.
    char host[NI_MAXHOST] = {};
    if (getnameinfo(address.ai_addr, address.ai_addrlen, host, sizeof host, nullptr, 0,
                    NI_NUMERICHOST) != 0)
        return {};
    return host;
}
} // namespace

COneClickAnswer SendOneClick(const QByteArray& uri, bool allowPrivate, int budgetMs)
{
    using End = COneClickAnswer::End;
    // StrictMode rejects a malformed link, where Qt's default would try to repair it and so might
    // post to something other than what was written.
    const QUrl url(QString::fromUtf8(uri), QUrl::StrictMode);
    if (!url.isValid() || url.scheme().compare("https", Qt::CaseInsensitive) != 0 ||
        url.host().isEmpty())
        return Answer(End::NotAllowed, Said(QT_TRANSLATE_NOOP("OneClickRequest",
                                                              "the link is no valid https: link")));
    if (!url.userInfo().isEmpty())
        return Answer(
            End::NotAllowed,
            Said(QT_TRANSLATE_NOOP("OneClickRequest", "the link carries a user name or password")));
    // The encoded form turns an international name into ASCII, as "bücher.example" into
    // "xn--bcher-kva.example", which the lookup, TLS and the Host header below all use.
    const QByteArray host = url.host(QUrl::FullyEncoded).toLatin1();
    const uint32_t port = uint32_t(url.port(443));
    const QString refusedTarget = Said(QT_TRANSLATE_NOOP(
        "OneClickRequest",
        "%1 is not a public address: a message cannot make Mailvane post into your own network"));
    // A bare name is one of the local network's.
    if (!allowPrivate && !host.contains('.') && !host.contains(':'))
        return Answer(End::NotAllowed, refusedTarget.arg(QString::fromLatin1(host)));

    // A point in time rather than a duration: if the lookup takes 3 s of a 15 s budget,
    // connecting, TLS, writing and reading share the other 12. A monotonic clock is not moved by a
    // change of the system time.
    const int64_t deadline = MonotonicMs() + budgetMs;
    CWaiter waiter;
    CAddressList addresses;
    CNetError error;
    // A cancel by the user is kept apart from a failure, here and at the connection, so that it is
    // not shown as the server's fault.
    if (!LookUp(host, port, deadline, waiter, addresses, error))
        return Answer(error.kind == CNetError::Kind::Cancelled ? End::Cancelled : End::Failed,
                      Said(QT_TRANSLATE_NOOP("OneClickRequest", "%1 cannot be found: %2"))
                          .arg(QString::fromLatin1(host), QString::fromLocal8Bit(error.text)));
    // Every address it stands for is checked, and the connection goes to
    // the first of them: no second lookup can send it elsewhere.
    const addrinfo* target = addresses.First();
    // One address that is not public refuses the whole link, even if the first is public. With
    // allowPrivate set the loop refuses nothing.
    for (const addrinfo* a = target; a; a = CAddressList::Next(a))
        if (!allowPrivate && !IsPublicAddress(*a))
            return Answer(End::NotAllowed, refusedTarget.arg(QString::fromLatin1(host)));
    // No address at all leaves this empty, which the next condition treats as unreachable.
    const QByteArray numeric = target ? NumericHost(*target) : QByteArray();
    CLineTransport transport;
    // The steps run left to right and stop at the first that fails. Connect gets the tested
    // number, StartTls the host name, because a certificate is issued for the name.
    if (numeric.isEmpty() ||
        transport.Connect(numeric, port, deadline) != CLineTransport::ConnectResult::Connected ||
        !transport.StartTls(host, deadline))
    {
        const CNetError& failure = transport.LastError();
        return Answer(failure.kind == CNetError::Kind::Cancelled ? End::Cancelled : End::Failed,
                      Said(QT_TRANSLATE_NOOP("OneClickRequest", "%1 could not be reached: %2"))
                          .arg(QString::fromLatin1(host), QString::fromLocal8Bit(failure.text)));
    }
    // StartTls may succeed and still leave a problem with the certificate noted, so it is asked
    // for separately. This must stay ahead of WriteText, or the link's path and query would
    // already have been sent.
    if (const QByteArray problem = transport.PeerCertificate().problem; !problem.isEmpty())
        return Answer(
            End::Failed,
            Said(QT_TRANSLATE_NOOP("OneClickRequest", "the certificate of %1 is not trusted: %2"))
                .arg(QString::fromLatin1(host), QString::fromLocal8Bit(problem)));

    // Path and query are taken encoded, so a space or line break in them cannot split the request
    // line. Path "/u" with query "id=7" gives "/u?id=7"; an empty path becomes "/", which HTTP
    // needs. A fragment is left out.
    QByteArray target_ = url.path(QUrl::FullyEncoded).toLatin1();
    if (target_.isEmpty())
        target_ = "/";
    if (url.hasQuery())
        target_ += '?' + url.query(QUrl::FullyEncoded).toLatin1();
    // The port is named only when it is not the default of https: with 8443 the header ends in
    // ":8443".
    const QByteArray hostHeader = port == 443 ? host : host + ':' + QByteArray::number(port);
    const QByteArray request =
        "POST " + target_ + " HTTP/1.1\r\nHost: " + hostHeader +
        "\r\nUser-Agent: Mailvane\r\nContent-Type: application/x-www-form-urlencoded\r\n"
        "Content-Length: " +
        QByteArray::number(qsizetype(sizeof kBody - 1)) + "\r\nConnection: close\r\n\r\n" + kBody;
    if (!transport.WriteText(request, deadline))
        return Answer(End::Failed,
                      Said(QT_TRANSLATE_NOOP("OneClickRequest", "%1 could not be reached: %2"))
                          .arg(QString::fromLatin1(host),
                               QString::fromLocal8Bit(transport.LastError().text)));

    // The status line, then the headers up to the empty line; the body is
    // never read.
    QByteArrayView line;
    const auto read = [&] { return transport.ReadLine(line, deadline, kMostLineBytes); };
    CLineTransport::ReadResult result = read();
    if (result == CLineTransport::ReadResult::Cancelled)
        return Answer(End::Cancelled, Said(QT_TRANSLATE_NOOP("OneClickRequest", "Cancelled")));
    // "HTTP/1.1 200 OK" splits into three words, the second being the status. Without a line read,
    // the list is empty and the checks below fail.
    const QList<QByteArray> words = result == CLineTransport::ReadResult::Line
                                        ? line.toByteArray().split(' ')
                                        : QList<QByteArray>();
    bool number = false;
    const int status =
        words.size() >= 2 && words[0].startsWith("HTTP/1.") ? words[1].toInt(&number) : 0;
    // number is true only if the second word was read as a whole number, so a timeout, a closed
    // connection, another protocol and a garbled status all end here; just the timeout gets its
    // own words.
    if (!number || status < 100 || status > 599)
        return Answer(End::Failed,
                      result == CLineTransport::ReadResult::TimedOut
                          ? Said(QT_TRANSLATE_NOOP("OneClickRequest",
                                                   "the sender's server did not answer in time"))
                          : Said(QT_TRANSLATE_NOOP("OneClickRequest",
                                                   "the sender's server gave no HTTP answer")));
    // The status is known by now, so a read that fails in this loop merely ends it and does not
    // change the outcome. The value is copied out because line is filled again by the next read;
    // of several Location headers the last counts.
    QByteArray location;
    for (int i = 0;
         i < kMostHeaderLines && read() == CLineTransport::ReadResult::Line && !line.isEmpty(); ++i)
        if (line.size() > 9 &&
            QByteArrayView(line).first(9).compare("location:", Qt::CaseInsensitive) == 0)
            location = line.sliced(9).trimmed().toByteArray();
    transport.Close();
    const QString code = QString::number(status);
    if (status >= 200 && status < 300)
        return Answer(End::Accepted,
                      Said(QT_TRANSLATE_NOOP("OneClickRequest",
                                             "the sender's server accepted the request (%1)"))
                          .arg(code),
                      status);
    // A redirect's target has passed none of the checks above, neither scheme nor address, so it
    // is only shown, cut to 200 characters as the server chooses its length.
    if (status >= 300 && status < 400)
        return Answer(End::Refused,
                      Said(QT_TRANSLATE_NOOP("OneClickRequest",
                                             "the sender's server answered with a redirect (%1) "
                                             "to %2, which is not followed"))
                          .arg(code, QString::fromLatin1(location.left(200))),
                      status);
    // Reached by what is neither 2xx nor 3xx, such as 404 or 503; the code goes into the text and
    // the answer alike.
    return Answer(
        End::Refused,
        Said(QT_TRANSLATE_NOOP("OneClickRequest", "the sender's server refused the request (%1)"))
            .arg(code),
        status);
}
