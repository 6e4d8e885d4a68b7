/*
 * Asks first, then acts: a one-click offer is sent from here and its answer recorded, while any
 * other offer becomes one URL for the caller's openUrl. Every path returns the same result struct,
 * which stays at its defaults unless a one-click request was tried. Message boxes and the request
 * itself run inside the call, so the caller has the outcome when it returns.
 */
#include "app/UnsubscribeFlow.h"

#include "inbox/MailSession.h"
#include "inbox/OneClickRequest.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/MessageBox.h"

#include <QCoreApplication>
#include <QDateTime>

namespace
{
// The Senders window's words, where they were first said.
QString Tr(const char* text)
{
    // The context here must match the one in each QT_TRANSLATE_NOOP below: the macro only marks a
    // text for the catalogue, and a lookup under another context would give back the English.
    return QCoreApplication::translate("CSendersDlg", text);
}
} // namespace

CUnsubscribeResult AskAndUnsubscribe(CDialog& parent, const QByteArray& sender,
                                     const CUnsubscribe& offer, bool allowPrivateTargets,
                                     const std::function<bool(const QUrl&)>& openUrl)
{
    CUnsubscribeResult result;
    const QString address = QString::fromUtf8(sender);
    if (offer.kind == CUnsubscribe::Kind::OneClick)
    {
        const QString host = QUrl(QString::fromUtf8(offer.https)).host();
        if (MessageBox(&parent,
                       Tr(QT_TRANSLATE_NOOP("CSendersDlg",
                                            "Ask %1 to stop sending mail to you? Mailvane sends "
                                            "the sender's one-click request to %2; nothing of "
                                            "yours goes with it."))
                           .arg(address, host),
                       MbIcon::Question, MbButtons::YesNo) != IDYES)
            return result;
        // The wait cursor covers just the request and is taken back before a message box can open.
        parent.BeginWaitCursor();
        const COneClickAnswer answer =
            SendOneClick(offer.https, allowPrivateTargets, kMailBudgetMs);
        parent.EndWaitCursor();
        // Accepted and Refused both count as answered. With any other end both flags stay false
        // and nothing is recorded, though entry is filled in all the same.
        result.answered = answer.end == COneClickAnswer::End::Accepted ||
                          answer.end == COneClickAnswer::End::Refused;
        result.accepted = answer.end == COneClickAnswer::End::Accepted;
        result.entry = {QDateTime::currentMSecsSinceEpoch(), offer.https, answer.status,
                        result.accepted, answer.said};
        QString why;
        // A record that cannot be kept is only warned about; the result still tells what the
        // server answered.
        if (result.answered && !CUnsubscribeHistory().Record(sender, result.entry, why))
            MessageBox(&parent, why, MbIcon::Warning, MbButtons::Ok);
        // Covers a refusal and a request that got no answer alike. Success shows nothing here: the
        // caller sees it in accepted.
        if (!result.accepted)
            MessageBox(&parent,
                       Tr(QT_TRANSLATE_NOOP("CSendersDlg", "%1 was not unsubscribed: %2"))
                           .arg(address, answer.said),
                       MbIcon::Warning, MbButtons::Ok);
        return result;
    }
    // Not one the program sends itself: what a person would open, said as
    // such.
    QUrl target;
    QString question;
    // The first address present wins, in the order https, http, mailto, so the unencrypted page is
    // offered only where there is no https one.
    if (!offer.https.isEmpty())
    {
        target = QUrl(QString::fromUtf8(offer.https));
        question = Tr(QT_TRANSLATE_NOOP("CSendersDlg", "%1 offers a page to unsubscribe on %2. "
                                                       "Open it in your browser?"))
                       .arg(address, target.host());
    }
    else if (!offer.http.isEmpty())
    {
        target = QUrl(QString::fromUtf8(offer.http));
        question = Tr(QT_TRANSLATE_NOOP(
                          "CSendersDlg",
                          "%1 offers a page to unsubscribe on %2, but not an encrypted one: "
                          "others on the way can read and change it. Open it in your browser all "
                          "the same?"))
                       .arg(address, target.host());
    }
    else if (!offer.mailto.isEmpty())
    {
        target = QUrl(QString::fromUtf8(offer.mailto));
        // The path of a mailto URL is the mail address without its query, so a "?subject=stop" at
        // the end is not shown in the question.
        question = Tr(QT_TRANSLATE_NOOP("CSendersDlg", "%1 unsubscribes by mail to %2. Write "
                                                       "that mail in your mail program?"))
                       .arg(address, target.path());
    }
    else
        return result;
    if (MessageBox(&parent, question, MbIcon::Question, MbButtons::YesNo) != IDYES)
        return result;
    // An empty openUrl is tested first, since calling it would throw; it is reported like a target
    // nothing took.
    if (!openUrl || !openUrl(target))
        MessageBox(&parent,
                   Tr(QT_TRANSLATE_NOOP("CSendersDlg", "No program took %1."))
                       .arg(target.toDisplayString()),
                   MbIcon::Warning, MbButtons::Ok);
    // Handing over a page or a mail is not an answer from the sender, so answered and accepted are
    // still false here.
    return result;
}
