#include "https/HttpsClient.h"

#include "platform/net/Wait.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSslCertificate>
#include <memory>

namespace
{
// The transfer's own timeout ends a request first; the wait's deadline is
// the last resort, this much later.
constexpr int kLastResortMs = 1000;
constexpr int kMostRedirects = 3;
} // namespace

QSslConfiguration HttpsTrustStore()
{
    QSslConfiguration config = QSslConfiguration::defaultConfiguration();
    const QString file = qEnvironmentVariable("SSL_CERT_FILE");
    const QString dirs = qEnvironmentVariable("SSL_CERT_DIR");
    if (file.isEmpty() && dirs.isEmpty())
        return config;
    QList<QSslCertificate> authorities;
    if (!file.isEmpty())
        authorities += QSslCertificate::fromPath(file);
    for (const QString& dir : dirs.split(':', Qt::SkipEmptyParts))
        authorities += QSslCertificate::fromPath(dir + "/*", QSsl::Pem,
                                                 QSslCertificate::PatternSyntax::Wildcard);
    config.setCaCertificates(authorities);
    return config;
}

CHttpsAnswer HttpsRequest(QNetworkRequest request, const QByteArray* postBody, qint64 mostBytes,
                          int budgetMs)
{
    QNetworkAccessManager network;
    request.setTransferTimeout(budgetMs);
    // Never from HTTPS to HTTP, and not far; certificates checked against
    // the trust store the POP3 connections use.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setMaximumRedirectsAllowed(kMostRedirects);
    request.setSslConfiguration(HttpsTrustStore());
    std::unique_ptr<QNetworkReply> reply(postBody ? network.post(request, *postBody)
                                                  : network.get(request));
    // The reply's buffer is what bounds the memory: without a bound the
    // network thread reads on ahead of any signal, and an answer without a
    // Content-Length is taken whole before its size is ever seen. With it,
    // the reading pauses at the cap and one byte past it tells the answer
    // is too large.
    reply->setReadBufferSize(mostBytes + 1);
    CHttpsAnswer answer;
    bool tooLarge = false;
    const auto measure = [&]
    {
        if (!tooLarge && reply->bytesAvailable() > mostBytes)
        {
            tooLarge = true;
            reply->abort();
        }
    };
    QObject::connect(reply.get(), &QNetworkReply::readyRead, reply.get(), measure);
    const CWaiter::End end = CWaiter().Until([&] { return tooLarge || reply->isFinished(); },
                                             MonotonicMs() + budgetMs + kLastResortMs);
    if (tooLarge)
    {
        answer.end = CHttpsAnswer::End::TooLarge;
        return answer;
    }
    if (end == CWaiter::End::Cancelled)
    {
        reply->abort();
        answer.end = CHttpsAnswer::End::Cancelled;
        return answer;
    }
    const bool timedOut = reply->error() == QNetworkReply::OperationCanceledError ||
                          reply->error() == QNetworkReply::TimeoutError;
    if (end != CWaiter::End::Done || timedOut)
    {
        reply->abort();
        answer.end = CHttpsAnswer::End::TimedOut;
        return answer;
    }
    answer.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    answer.body = reply->read(mostBytes + 1);
    if (answer.body.size() > mostBytes)
    {
        answer.body.clear();
        answer.end = CHttpsAnswer::End::TooLarge;
        return answer;
    }
    answer.error = reply->errorString();
    answer.end = reply->error() == QNetworkReply::NoError ? CHttpsAnswer::End::Done
                                                          : CHttpsAnswer::End::Failed;
    return answer;
}
