/*
 * Joins three translated pieces, parted by blank lines: an opening sentence, the details of the
 * certificate and the closing question. It only returns the text; showing it and acting on the
 * answer are left to the caller.
 */
#include "app/TrustQuestion.h"

#include "platform/net/TlsStream.h"
#include "platform/ui/DisplayText.h"

#include <QCoreApplication>

QString TrustQuestion(const QByteArray& server, int32_t port, const CPeerCertificate& peer,
                      bool trustedOneChanged)
{
    const QString where = ToDisplay(server) + ':' + QString::number(port);
    const QString intro =
        trustedOneChanged
            ? QCoreApplication::translate("TrustQuestion",
                                          "WARNING: the certificate of %1 has changed since you "
                                          "chose to trust it. Someone may be pretending to be "
                                          "this server.")
            : QCoreApplication::translate("TrustQuestion",
                                          "The certificate of %1 cannot be trusted.");
    // Each piece is filled before they are joined, and one arg call places all three details, so a
    // %2 inside the reason or the subject stays as it is.
    return intro.arg(where) + "\n\n" +
           QCoreApplication::translate("TrustQuestion",
                                       "Reason: %1\nSubject: %2\nSHA-256 fingerprint:\n%3")
               .arg(ToDisplay(peer.problem), ToDisplay(peer.subject),
                    QString::fromLatin1(peer.fingerprint)) +
           "\n\n" +
           QCoreApplication::translate(
               "TrustQuestion", "Trust this certificate for this server from now on, and connect?");
}
