/*
 * Builds the question asked before a server's certificate is accepted, with the reason, subject
 * and fingerprint to judge it by. It only returns the text; showing it and acting on the answer
 * are up to the caller.
 */
#include "app/TrustQuestion.h"

#include "platform/net/TlsStream.h"
#include "platform/ui/DisplayText.h"

QString TrustQuestion(const QByteArray& server, int32_t port, const CPeerCertificate& peer,
                      bool trustedOneChanged)
{
    const QString where = ToDisplay(server) + ':' + QString::number(port);
    QString text;
    if (trustedOneChanged)
        text = "WARNING: the certificate of " + where +
               " has changed since you chose to trust it. Someone may be pretending to be "
               "this server.\n\n";
    else
        text = "The certificate of " + where + " cannot be trusted.\n\n";
    // Both openings end with a blank line, so these shared details start their own paragraph.
    text += "Reason: " + ToDisplay(peer.problem) + "\nSubject: " + ToDisplay(peer.subject) +
            "\nSHA-256 fingerprint:\n" + QString::fromLatin1(peer.fingerprint) +
            "\n\nTrust this certificate for this server from now on, and connect?";
    return text;
}
