// The main window as its inbox sees it: the questions a login asks (a
// refused certificate, a server without STLS, deletions to commit), the
// browser for a sign-in, the log, the progress of a long command, and what
// the window shows when the records or the session change.
#include "app/BatchProgress.h"
#include "app/InboxDlg.h"

#include "app/MailWatch.h"
#include "app/OAuthValuesDlg.h"
#include "app/TrustQuestion.h"
#include "platform/ui/DisplayText.h"
#include "platform/ui/ListCtrl.h"
#include "platform/ui/LogBox.h"
#include "platform/ui/MessageBox.h"

#include <QDesktopServices>
#include <QLabel>
#include <QProcess>
#include <QTimer>
#include <cstring>

namespace
{
// Disconnect's question while the server holds deletions of this session.
QString DeleteQuestion(int count)
{
    if (count == 1)
        return CInboxDlg::tr("One message will be deleted. Are you sure?");
    return CInboxDlg::tr("%n messages will be deleted. Are you sure?", nullptr, count);
}
} // namespace

void CInboxDlg::ScrollLogToEnd()
{
    if (m_editLog)
        m_editLog->ScrollLines(m_editLog->GetLineCount());
}

void CInboxDlg::ShowLogNow()
{
    UpdateData(false);
    ScrollLogToEnd();
}

void CInboxDlg::AppendToLog(QByteArray added)
{
    // The box shows the log again at the next UpdateData(false), which
    // must follow at once.
    // The log box shares the log's bytes; once it lets go of them, the log
    // grows in place instead of being copied whole. A large answer (a LIST
    // of a million lines) takes the log in front of it instead, so that it
    // is not held twice.
    if (m_editLog)
        m_editLog->ReleaseBytes();
    if (added.size() > m_strLog.size())
    {
        // By hand: QByteArray::prepend would take a new buffer of twice
        // the size.
        const qsizetype logSize = m_strLog.size();
        const qsizetype addedSize = added.size();
        added.resize(logSize + addedSize);
        char* data = added.data();
        std::memmove(data + logSize, data, size_t(addedSize));
        std::memcpy(data, m_strLog.constData(), size_t(logSize));
        m_strLog = std::move(added);
    }
    else
        m_strLog += added;
}

void CInboxDlg::AppendLog(QByteArray text)
{
    AppendToLog(std::move(text));
    ShowLogNow();
}

void CInboxDlg::ShowProblem(const QString& text)
{
    MessageBox(this, text, MbIcon::Warning, MbButtons::Ok);
}

bool CInboxDlg::AskOAuthValues(const QByteArray& server, const QByteArrayList& missing,
                               const QString& /*problem*/,
                               QList<std::pair<QByteArray, QByteArray>>& values)
{
    COAuthValuesDlg dlg(server, missing, this);
    if (dlg.DoModal() != IDOK)
        return false;
    values = dlg.m_values;
    return true;
}

bool CInboxDlg::AskTrustCertificate(const QByteArray& server, int32_t port,
                                    const CPeerCertificate& peer, bool changed)
{
    const QString text = TrustQuestion(server, port, peer, changed);
    return MessageBox(this, text, MbIcon::Warning, MbButtons::YesNoDefaultNo) == IDYES;
}

bool CInboxDlg::AskSendUnprotected(const QByteArray& server, int32_t port)
{
    const QString text =
        QString("%1:%2\n\n%3")
            .arg(ToDisplay(server))
            .arg(port)
            .arg(tr("This server offers no encryption. Send your password unprotected?"));
    return MessageBox(this, text, MbIcon::Warning, MbButtons::YesNoDefaultNo) == IDYES;
}

bool CInboxDlg::AskWeakerLogin(const QByteArray& server, int32_t port, Auth before, Auth now)
{
    const auto name = [](Auth method)
    {
        return method == Auth::ScramSha256 ? "SCRAM-SHA-256"
               : method == Auth::Apop      ? "APOP"
                                           : "USER/PASS";
    };
    const QString text =
        QString("%1:%2\n\n").arg(ToDisplay(server)).arg(port) +
        (now == Auth::UserPass
             ? tr("This server offered %1 before and now offers only %2, which protects your "
                  "password less (it sends the password as it is). Someone between you and the "
                  "server may have removed the stronger method.\n\nLog in with %2 anyway? "
                  "Mailvane will not ask again for this server.")
             : tr("This server offered %1 before and now offers only %2, which protects your "
                  "password less. Someone between you and the server may have removed the "
                  "stronger method.\n\nLog in with %2 anyway? Mailvane will not ask again for "
                  "this server."))
            .arg(name(before), name(now));
    return MessageBox(this, text, MbIcon::Warning, MbButtons::YesNoDefaultNo) == IDYES;
}

bool CInboxDlg::AskCommitDeletions(int count, const QString& caution)
{
    if (caution.isEmpty())
        return MessageBox(this, DeleteQuestion(count), MbIcon::Question, MbButtons::YesNo) != IDNO;
    // More would go than the user marked: nothing without a Yes.
    return MessageBox(this, DeleteQuestion(count) + "\n\n" + caution, MbIcon::Warning,
                      MbButtons::YesNoDefaultNo) == IDYES;
}

bool CInboxDlg::OpenUrl(const QUrl& url)
{
    // The desktop's URL opener; where the window system offers none (a
    // bare X server, say), xdg-open, which is what the desktops offer
    // through it.
    return QDesktopServices::openUrl(url) ||
           QProcess::startDetached("xdg-open", {url.toString(QUrl::FullyEncoded)});
}

std::unique_ptr<IBatchProgress> CInboxDlg::ShowProgress(const QString& name, int total)
{
    return std::make_unique<CBatchProgress>(*this, name, total);
}

QString CInboxDlg::WaitingText() const
{
    return tr("Waiting for %1... Escape stops waiting.").arg(ToDisplay(m_settings.Server));
}

void CInboxDlg::CommandStarted()
{
    if (++m_nCommandsUnderWay == 1)
    {
        if (!m_pWaitNotice)
        {
            m_pWaitNotice = new QTimer(this);
            m_pWaitNotice->setSingleShot(true);
            connect(m_pWaitNotice, &QTimer::timeout, this, [this] { Say(WaitingText()); });
        }
        m_pWaitNotice->start(kWaitNoticeMs);
    }
    BeginWaitCursor();
}

void CInboxDlg::CommandEnded()
{
    EndWaitCursor();
    if (--m_nCommandsUnderWay != 0)
        return;
    m_pWaitNotice->stop();
    if (Item<QLabel>(IDC_SAID)->text() == WaitingText())
        Say({});
    m_controller.Checks().RunIfDue();
}

void CInboxDlg::ShowLoginFailure(const QString& sentence, bool passwordRefused)
{
    m_pWaitNotice->stop();
    Say(sentence);
    m_bAskPasswordAgain = passwordRefused;
}

void CInboxDlg::RecordsEmptying()
{
    RemoveAllMessages();
    ApplyStoredSort();
}

void CInboxDlg::RecordsChanged()
{
    RefreshMessageList();
}

bool CInboxDlg::AskDeleteWithoutCopy(const QString& what)
{
    return MessageBox(this,
                      what + "\n\n" +
                          tr("Delete them from the server all the same, without a copy? They "
                             "cannot be taken back then."),
                      MbIcon::Warning, MbButtons::YesNoDefaultNo) == IDYES;
}

void CInboxDlg::MessagesArrived(int count)
{
    ScrollLogToEnd();
    if (!isActiveWindow() && m_pMailWatch)
        m_pMailWatch->Arrived(m_settings.AccountName(m_settings.CurrentAccount()), count);
}

void CInboxDlg::MarksChanged()
{
    RefreshMarks();
}

void CInboxDlg::SessionEnded()
{
    RemoveAllMessages();
    ClearSort();
    EnableDlgItem(IDC_CONNECT, true);
    DisableConnectionControls();
    KillTimer(kKeepAliveTimer);
    KillTimer(kIdleTimer);
    SetWindowText(kAppName);
    HideHeaderColumns(*m_list);
}
