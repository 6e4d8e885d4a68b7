#pragma once

#include <QByteArray>
#include <QHash>
#include <QTcpServer>
#include <QUrlQuery>
#include <functional>

class QTcpSocket;

// Where the browser comes back after a sign-in (RFC 8252 7.3): a listener
// on the loopback address, on a port of the system's choosing, that takes
// one redirect, the one that carries this sign-in's state. Any other
// process on the machine can reach it too, so it reads no request past a
// few kilobytes, keeps few connections open, and answers a request with
// another state without ending the sign-in (the note says it came).
class CLoopbackRedirect : public QObject
{
public:
    // The longest request head read, and the most connections kept open
    // at once (the oldest makes way for a new one, so that a process that
    // holds connections open cannot keep the browser out).
    static constexpr qsizetype kMostRequestBytes = 8 * 1024;
    static constexpr int kMostConnections = 8;

    using Note = std::function<void(const QString& text)>;
    CLoopbackRedirect(QByteArray state, QString pageText, Note note);
    ~CLoopbackRedirect() override;

    bool Listen();
    // The redirect URI to give the provider.
    QByteArray Uri() const;
    bool Answered() const { return m_bAnswered; }
    // The query of the redirect that carried the state.
    const QUrlQuery& Answer() const { return m_answer; }

private:
    void Accept();
    void Read(QTcpSocket* socket);
    void Reply(QTcpSocket* socket, const QByteArray& status, const QString& text);
    // Says each kind of stray request once: a flood of them is no reason
    // to fill the log.
    void NoteOnce(int kind, const QString& text);

    QTcpServer m_server;
    const QByteArray m_state;
    const QString m_strPageText;
    const Note m_note;
    // What came of each open connection so far, oldest first.
    QList<QTcpSocket*> m_sockets;
    QHash<QTcpSocket*, QByteArray> m_heads;
    QUrlQuery m_answer;
    bool m_bAnswered = false;
    unsigned m_noted = 0;
};
