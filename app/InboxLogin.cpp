// The main window's login: a session with the stored choices, the questions
// a refused certificate or a missing STLS asks, and the OAuth 2.0 access
// token a session of that kind logs in with.
#include "app/InboxDlg.h"
#include "app/TrustQuestion.h"
#include "platform/ui/DisplayText.h"
#include "platform/ui/MessageBox.h"
#include "pop3/Pop3Session.h"
#include "settings/OAuthProvider.h"

#include <QDesktopServices>
#include <QProcess>

namespace
{
const QString kUnprotectedQuestion =
    "This server offers no encryption. Send your password unprotected?";

// The desktop's URL opener; where the window system offers none (a bare X
// server, say), xdg-open, which is what the desktops offer through it.
bool OpenInBrowser(const QUrl& url)
{
    return QDesktopServices::openUrl(url) ||
           QProcess::startDetached("xdg-open", {url.toString(QUrl::FullyEncoded)});
}
} // namespace

bool CInboxDlg::LoggedIn() const
{
    return m_pSession && m_pSession->IsLoggedIn();
}

void CInboxDlg::OpenSession()
{
    m_pSession.reset();
    const Auth auth = AuthFromStored(m_settings.Auth);
    if (auth == Auth::OAuth2 && m_tokens.NeedsRenewal() && !RenewAccessToken(TokenSource::Any))
        return;
    const CSecurity security{SecurityFromStored(m_settings.Security),
                             CSettings::TrustedCertificate(m_settings.Server, m_settings.Port),
                             auth, m_tokens.accessToken};
    m_pSession = std::make_unique<CPop3Session>(
        m_settings.Server, static_cast<uint32_t>(m_settings.Port), m_settings.SUser,
        m_settings.Pass, m_nSessionBudgetMs, security);
    m_strLog += m_pSession->TakeTranscript();
}

bool CInboxDlg::TokenRefused() const
{
    return m_pSession && m_pSession->RefusedToken();
}

bool CInboxDlg::RenewAccessToken(TokenSource source)
{
    const auto log = [this](const QByteArray& line)
    {
        AppendToLog(line);
        ShowLogNow();
    };
    COAuthProvider provider;
    QString problem;
    if (!LoadOAuthProvider(m_settings.Server, provider, problem))
    {
        log(problem.toUtf8() + "\r\n");
        MessageBox(this, problem, MbIcon::Warning, MbButtons::Ok);
        return false;
    }

    COAuthFlow flow(provider, m_settings.SUser, log);
    // The settings own the refresh token; the flow may hand back a new one.
    m_tokens.refreshToken = m_settings.RefreshToken;
    m_tokens.ForgetAccessToken();
    bool renewed = false;
    if (source != TokenSource::Browser && !m_tokens.refreshToken.isEmpty())
        renewed = flow.Refresh(m_tokens);
    // The browser at most once a login: a token it gave just now that the
    // server refuses will not be mended by asking the user again.
    if (!renewed && source != TokenSource::RefreshToken && !flow.Cancelled() &&
        !m_bSignedInThisLogin)
    {
        m_bSignedInThisLogin = true;
        renewed = flow.Authorize(&OpenInBrowser, m_tokens);
    }
    if (renewed)
        m_settings.RefreshToken = m_tokens.refreshToken;
    return renewed;
}

bool CInboxDlg::TrustRefusedCertificate()
{
    if (!m_pSession)
        return false;
    const CPeerCertificate& peer = m_pSession->RefusedCertificate();
    if (peer.fingerprint.isEmpty())
        return false;
    // The log shows the refusal while the question is open.
    ShowLogNow();

    const QString text = TrustQuestion(m_settings.Server, m_settings.Port, peer,
                                       m_pSession->TrustedCertificateChanged());
    if (MessageBox(this, text, MbIcon::Warning, MbButtons::YesNoDefaultNo) != IDYES)
        return false;
    CSettings::TrustCertificate(m_settings.Server, m_settings.Port, peer.fingerprint);
    return true;
}

bool CInboxDlg::SendUnprotected()
{
    if (!m_pSession || !m_pSession->RefusedStls())
        return false;
    // The log shows the refusal while the question is open.
    ShowLogNow();
    const QString text = QString("%1:%2\n\n%3")
                             .arg(ToDisplay(m_settings.Server))
                             .arg(m_settings.Port)
                             .arg(kUnprotectedQuestion);
    if (MessageBox(this, text, MbIcon::Warning, MbButtons::YesNoDefaultNo) != IDYES)
        return false;
    m_settings.Security = static_cast<int32_t>(Security::None);
    return true;
}
