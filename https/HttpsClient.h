#pragma once

#include <QByteArray>
#include <QNetworkRequest>
#include <QSslConfiguration>
#include <QString>

// How a request ended, and what came back.
struct CHttpsAnswer
{
    enum class End
    {
        Done,      // an answer came whole: status and body
        TooLarge,  // the answer went past its cap; nothing of it is kept
        TimedOut,  // no whole answer within the time limit
        Cancelled, // the user stopped the wait (Escape)
        Failed     // the network said why, in error
    };
    End end = End::Failed;
    int status = 0;
    QByteArray body;
    QString error;
};

// The trust store of the POP3 connections: the system's, or the
// authorities SSL_CERT_FILE and SSL_CERT_DIR name.
QSslConfiguration HttpsTrustStore();

// Sends request (a GET, or a POST of *postBody) and waits through the
// program's one wait, so the window paints and Escape ends it. It follows
// at most three redirects and never one from HTTPS to HTTP, and checks
// certificates against HttpsTrustStore. The answer
// is read into a buffer of at most mostBytes, with or without a
// Content-Length: a server that sends on is cut off there, never read
// whole. budgetMs bounds the whole exchange.
CHttpsAnswer HttpsRequest(QNetworkRequest request, const QByteArray* postBody, qint64 mostBytes,
                          int budgetMs);
