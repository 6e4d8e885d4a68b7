/*
 * Logs an inbox in with nobody there to answer, and puts any failure into words. ConnectUnattended
 * checks for a usable secret before it connects; after a failed login UnattendedProblem picks the
 * most specific reason.
 */
#include "inbox/UnattendedHost.h"

#include "settings/Settings.h"

QString UnattendedProblem(const CUnattendedHost& host, const CInbox& inbox, const QString& fallback)
{
    const QString status = QString::fromUtf8(inbox.LastStatus().trimmed());
    return !host.m_strProblem.isEmpty() ? host.m_strProblem : status.isEmpty() ? fallback : status;
}

bool ConnectUnattended(CInbox& inbox, const CSettings& settings, CUnattendedHost& host,
                       bool readSecrets, QString& problem)
{
    QByteArray notice;
    const bool secrets = !readSecrets || inbox.ReadSavedSecrets(&notice);
    // OAuth 2.0 needs the refresh token, other logins the password; lacking it, the function stops
    // before any connection is made.
    const bool oauth = AuthFromStored(settings.Auth) == Auth::OAuth2;
    if (!secrets || (!oauth && settings.Pass.isEmpty()) ||
        (oauth && settings.RefreshToken.isEmpty()))
    {
        problem = notice.isEmpty()
                      ? QCoreApplication::translate("MailCheck", "no password is saved for it")
                      : QString::fromUtf8(notice);
        return false;
    }
    if (inbox.Connect())
        return true;
    problem = UnattendedProblem(host, inbox,
                                QCoreApplication::translate("MailCheck", "the login failed"));
    return false;
}
