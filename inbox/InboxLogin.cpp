// A session's login: a session with the stored choices, the questions a
// refused certificate or a missing STLS asks, and the OAuth 2.0 access
// token a session of that kind logs in with.
#include "inbox/Inbox.h"

#include "inbox/MailSession.h"
#include "oauth/OAuthProvider.h"
#include "settings/Settings.h"

// Connect makes the login out of repeated attempts. OpenSession makes one attempt and leaves its
// result in m_pSession's Outcome; the helpers below each look for one kind of outcome, ask the
// host or renew the token, and store the answer where the next OpenSession reads it. A helper that
// returns true therefore means that another attempt is worth making. Since each attempt replaces
// the session, every step judges the newest outcome, not the first.
bool CInbox::Connect()
{
    m_host.CommandStarted();
    // Counted by hand, since Begin refuses a command while not connected; IsBusy is true through
    // all the questions, and the decrement at the end has to match.
    ++m_nCommandDepth;
    m_signIn.StartLogin();
    OpenSession();
    // Each question comes at most once in a Connect, in this order: a trusted certificate may lead
    // on to the STLS question, but a certificate refused after that fails the login.
    if (!LoggedIn() && TrustRefusedCertificate())
        OpenSession();
    if (!LoggedIn() && SendUnprotected())
        OpenSession();
    if (!LoggedIn() && AcceptWeakerLogin())
        OpenSession();
    // A refused access token: a new one by the refresh token, else from
    // the browser.
    for (COAuthSignIn::Source source :
         {COAuthSignIn::Source::RefreshToken, COAuthSignIn::Source::Browser})
    {
        // A refresh that fails opens no session, so the outcome is still TokenRefused and the
        // second pass turns to the browser; a refreshed token that is refused too ends up there as
        // well.
        if (!LoggedIn() && m_pSession &&
            m_pSession->Outcome().kind == LoginOutcome::Kind::TokenRefused &&
            RenewAccessToken(source))
            OpenSession();
    }
    // Only after the last attempt, because every retry above logs in from these same settings.
    if (m_settings.Save == 0)
        m_settings.Pass.clear();

    m_bConnected = LoggedIn();
    m_bBinToReconcile = m_bConnected;
    m_ledger.Clear(m_settings.AccountId(m_settings.CurrentAccount()));
    if (!m_bConnected && m_pSession)
    {
        // The outcome belongs to the session, so it is put in words before EndSession below.
        const LoginOutcome& outcome = m_pSession->Outcome();
        const QString sentence = LoginFailureInWords(
            outcome, m_settings.Server, uint32_t(m_settings.Port), m_settings.SUser, m_nBudgetMs);
        if (!sentence.isEmpty())
            m_host.ShowLoginFailure(sentence,
                                    outcome.failure == LoginOutcome::Failure::LoginRefused);
    }
    if (!m_bConnected)
        EndSession();
    --m_nCommandDepth;
    m_host.CommandEnded();
    return m_bConnected;
}

bool CInbox::LoggedIn() const
{
    return m_pSession && m_pSession->Outcome().kind == LoginOutcome::Kind::LoggedIn;
}

void CInbox::OpenSession()
{
    EndSession();
    m_strLastStatus.clear();
    const Auth auth = AuthFromStored(m_settings.Auth);
    // Without a token no session is opened, which is why the callers test m_pSession before they
    // read an outcome.
    if (auth == Auth::OAuth2 && m_signIn.NeedsRenewal() &&
        !RenewAccessToken(COAuthSignIn::Source::Any))
        return;
    // The remembered method counts only when the choice is Automatic; a method chosen in the
    // settings passes Auth::Automatic here instead.
    const Auth strongest = auth == Auth::Automatic
                               ? CSettings::StrongestLogin(m_settings.Server, m_settings.Port)
                               : Auth::Automatic;
    m_pSession = OpenMailSession(m_settings, m_signIn.AccessToken(), strongest, m_nBudgetMs);
    m_host.AppendLog(m_pSession->TakeTranscript());
    // A stronger method than known is remembered at once: from now on
    // nothing less goes without a question.
    const Auth offered = m_pSession->Outcome().offered;
    if (PasswordProtection(offered) > PasswordProtection(strongest))
        CSettings::SetStrongestLogin(m_settings.Server, m_settings.Port, offered);
}

bool CInbox::RenewAccessToken(COAuthSignIn::Source source)
{
    QString problem;
    const auto renew = [&]
    {
        return m_signIn.Renew(
            source, m_settings.Server, m_settings.SUser,
            [this](const QByteArray& line) { m_host.AppendLog(line); },
            [this](const QUrl& url) { return m_host.OpenUrl(url); }, problem);
    };
    bool renewed = renew();
    // What the settings lack is asked for at once, all of it, and kept.
    if (!renewed && !m_signIn.MissingValues().isEmpty())
    {
        QList<std::pair<QByteArray, QByteArray>> values;
        // The host has been given the problem with the question, so a refusal returns without
        // showing it again.
        if (!m_host.AskOAuthValues(m_settings.Server, m_signIn.MissingValues(), problem, values))
            return false;
        if (QString why; !KeepOAuthValues(values, why))
        {
            m_host.ShowProblem(why);
            return false;
        }
        // One more try only: values still missing after it are not asked for again.
        renewed = renew();
    }
    if (!problem.isEmpty())
        m_host.ShowProblem(problem);
    return renewed;
}

bool CInbox::TrustRefusedCertificate()
{
    if (!m_pSession)
        return false;
    const LoginOutcome& outcome = m_pSession->Outcome();
    // Without a fingerprint there is nothing to remember the certificate by, so the user is not
    // asked.
    if (outcome.kind != LoginOutcome::Kind::CertificateRefused ||
        outcome.certificate.fingerprint.isEmpty())
        return false;
    if (!m_host.AskTrustCertificate(m_settings.Server, m_settings.Port, outcome.certificate,
                                    outcome.trustedCertificateChanged))
        return false;
    CSettings::TrustCertificate(m_settings.Server, m_settings.Port,
                                outcome.certificate.fingerprint);
    return true;
}

bool CInbox::AcceptWeakerLogin()
{
    if (!m_pSession || m_pSession->Outcome().kind != LoginOutcome::Kind::WeakerMethod)
        return false;
    const Auth now = m_pSession->Outcome().offered;
    // The remembered method is read for the question before it is overwritten below; the next
    // OpenSession then compares the server's offer with the accepted one.
    if (!m_host.AskWeakerLogin(m_settings.Server, m_settings.Port,
                               CSettings::StrongestLogin(m_settings.Server, m_settings.Port), now))
        return false;
    // The answer is remembered: this server's offer as it is now.
    CSettings::SetStrongestLogin(m_settings.Server, m_settings.Port, now);
    return true;
}

bool CInbox::SendUnprotected()
{
    if (!m_pSession || m_pSession->Outcome().kind != LoginOutcome::Kind::StlsRefused)
        return false;
    if (!m_host.AskSendUnprotected(m_settings.Server, m_settings.Port))
        return false;
    // Changed in m_settings itself, so it also holds for later logins with these settings.
    m_settings.Security = static_cast<int32_t>(Security::None);
    return true;
}

CFoundSettings CInbox::FindAccountSettings(const QByteArray& address)
{
    return FindSettingsAsConfigured(address);
}
