/*
 * Catches the browser's redirect with a very small HTTP server. Accept lists each new connection,
 * Read gathers its request head until the blank line, and Reply sends one page and closes the
 * connection. The first redirect whose state equals m_state is stored as the answer and ends the
 * listening. Listen has to succeed before Uri can name the port, and everything after that runs on
 * Qt signals, so the owner must let events through while it waits.
 */
#include "oauth/LoopbackRedirect.h"

#include <QCoreApplication>
#include <QHostAddress>
#include <QTcpSocket>
#include <QUrl>

namespace
{
// Each kind is one bit of m_noted, so a further kind takes the next power of two.
enum NoteKind
{
    kTooLong = 1,
    kOtherState = 2,
};
} // namespace

CLoopbackRedirect::CLoopbackRedirect(QByteArray state, QString pageText, Note note)
    : m_state(std::move(state)), m_strPageText(std::move(pageText)), m_note(std::move(note))
{
    connect(&m_server, &QTcpServer::newConnection, this, &CLoopbackRedirect::Accept);
}

CLoopbackRedirect::~CLoopbackRedirect()
{
    // Sockets still open end with the server, after this object's members:
    // nothing of them may call back here.
    for (QTcpSocket* socket : std::as_const(m_sockets))
    {
        // Comes before abort(), which emits disconnected at once: the handler would take the
        // socket out of m_sockets while this loop walks it.
        socket->disconnect(this);
        socket->abort();
    }
}

bool CLoopbackRedirect::Listen()
{
    // The loopback address itself: nothing on another interface can answer
    // in the browser's place.
    return m_server.listen(QHostAddress(QHostAddress::LocalHost), 0);
}

QByteArray CLoopbackRedirect::Uri() const
{
    return "http://127.0.0.1:" + QByteArray::number(m_server.serverPort()) + '/';
}

void CLoopbackRedirect::Accept()
{
    while (QTcpSocket* socket = m_server.nextPendingConnection())
    {
        if (m_sockets.size() >= kMostConnections)
        {
            // Out of both containers before abort(), so the disconnected handler it sets off finds
            // nothing left to remove. A second deleteLater() on the same socket does no harm.
            QTcpSocket* oldest = m_sockets.takeFirst();
            m_heads.remove(oldest);
            oldest->abort();
            oldest->deleteLater();
        }
        // Qt keeps no more than this of what the peer sends.
        socket->setReadBufferSize(kMostRequestBytes);
        m_sockets.append(socket);
        m_heads.insert(socket, {});
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { Read(socket); });
        connect(socket, &QTcpSocket::disconnected, this,
                [this, socket]
                {
                    m_sockets.removeOne(socket);
                    m_heads.remove(socket);
                    socket->deleteLater();
                });
    }
}

void CLoopbackRedirect::Read(QTcpSocket* socket)
{
    // The entry goes once a request is judged, so later bytes on that connection get no second
    // reply.
    if (!m_heads.contains(socket))
        return;
    QByteArray& head = m_heads[socket];
    // A head still waiting holds at most 8192 bytes, so this asks for at least 4 and the head
    // never passes 8196.
    head += socket->read(kMostRequestBytes + 4 - head.size());
    const qsizetype end = head.indexOf("\r\n\r\n");
    if (end < 0)
    {
        if (head.size() > kMostRequestBytes)
        {
            NoteOnce(kTooLong,
                     QCoreApplication::translate(
                         "CLoopbackRedirect", "A request of more than %1 KB came to the sign-in's "
                                              "address on this machine; Mailvane ignored it.")
                         .arg(kMostRequestBytes / 1024));
            m_heads.remove(socket);
            Reply(socket, "431 Request Header Fields Too Large", "Too long.");
        }
        return;
    }
    // "GET /?code=a&state=b HTTP/1.1" gives three parts, the second being the target.
    const QList<QByteArray> line = head.left(head.indexOf("\r\n")).split(' ');
    // Only after the split: head refers to the entry that is removed here.
    m_heads.remove(socket);
    if (line.size() != 3 || line[0] != "GET")
        return Reply(socket, "400 Bad Request", "Not a sign-in.");
    const QUrl target(QString::fromLatin1(line[1]));
    const QUrlQuery query(target);
    // A browser also asks for the page's icon; only the redirect carries
    // a state, a code or an error.
    if (!query.hasQueryItem("state") && !query.hasQueryItem("code") && !query.hasQueryItem("error"))
        return Reply(socket, "404 Not Found", "Not here.");
    // RFC 6749 10.12: an answer to a request this sign-in never made
    // (another tab's, or a forged one) is not taken, and does not end it.
    if (m_bAnswered || query.queryItemValue("state", QUrl::FullyDecoded).toUtf8() != m_state)
    {
        NoteOnce(kOtherState, QCoreApplication::translate(
                                  "CLoopbackRedirect",
                                  "An answer that does not belong to this sign-in (its state "
                                  "differs) came to its address on this machine; Mailvane ignored "
                                  "it and waits for the browser."));
        return Reply(socket, "400 Bad Request", "This page does not belong to Mailvane's sign-in.");
    }
    m_answer = query;
    m_bAnswered = true;
    Reply(socket, "200 OK", m_strPageText);
    // Ends only the listening; the accepted socket stays open, so the page still reaches the
    // browser.
    m_server.close();
}

void CLoopbackRedirect::Reply(QTcpSocket* socket, const QByteArray& status, const QString& text)
{
    const QByteArray page = "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>Mailvane"
                            "</title></head><body><p>" +
                            text.toHtmlEscaped().toUtf8() + "</p></body></html>";
    // The length counts the bytes of the UTF-8 page, not its characters.
    socket->write("HTTP/1.1 " + status +
                  "\r\nContent-Type: text/html; charset=utf-8\r\nContent-Length: " +
                  QByteArray::number(page.size()) +
                  "\r\nCache-Control: no-store\r\nConnection: close\r\n\r\n" + page);
    // Closes only after the written bytes have gone out, which abort() would drop.
    socket->disconnectFromHost();
}

void CLoopbackRedirect::NoteOnce(int kind, const QString& text)
{
    // After kTooLong m_noted is 1, and 1 & 2 is 0, so kOtherState is still told once; then it is
    // 3.
    if (m_noted & unsigned(kind))
        return;
    m_noted |= unsigned(kind);
    m_note(text);
}
