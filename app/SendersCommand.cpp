/*
 * Runs two commands from the command line: one lists the senders of a mailbox, the other tries to
 * unsubscribe from one of them. Both go through ReadNamedMailbox, which picks the account and
 * fills a message list, and then group that list by sender. What was asked for goes to standard
 * output, reasons go to standard error, and the returned number is 0 or 1.
 */
#include "app/SendersCommand.h"

#include "inbox/MailCheck.h"
#include "inbox/MailSession.h"
#include "inbox/OneClickRequest.h"
#include "inbox/SendersReport.h"
#include "inbox/UnsubscribeHistory.h"
#include "mailbox/MessageList.h"
#include "settings/Settings.h"

#include <QCoreApplication>
#include <QDateTime>
#include <cstdio>

namespace
{
// The account named, else the one the settings start on; false with the
// reason said when it has no saved login.
bool SelectNamedAccount(CSettings& settings, const QByteArray& name)
{
    if (!name.isEmpty())
        settings.SelectAccount(settings.FindAccount(name));
    if (HasSavedLogin(settings))
        return true;
    std::fprintf(
        stderr, "mailvane: %s\n",
        qPrintable(QCoreApplication::translate(
                       "SendersCommand", "%1 has no saved login; save one in the Connect dialog")
                       .arg(QString::fromUtf8(settings.AccountName(settings.CurrentAccount())))));
    return false;
}

// The mailbox of the account named, listed with its headers; false with
// the reason said.
bool ReadNamedMailbox(CSettings& settings, const QByteArray& name, CMessageList& messages)
{
    // Both steps print their own reason, so the callers just return 1.
    if (!SelectNamedAccount(settings, name))
        return false;
    QString problem;
    if (ReadMailboxUnattended(settings, messages, kMailBudgetMs, problem))
        return true;
    std::fprintf(stderr, "mailvane: %s: %s\n",
                 settings.AccountName(settings.CurrentAccount()).constData(), qPrintable(problem));
    return false;
}
} // namespace

int RunSenders(const CCommandLine& line)
{
    CSettings settings{CSettings::SecretsLater{}};
    CMessageList messages;
    if (!ReadNamedMailbox(settings, line.account, messages))
        return 1;
    std::fputs(SendersText(GroupBySender(messages)).constData(), stdout);
    return 0;
}

int RunUnsubscribe(const CCommandLine& line)
{
    CSettings settings{CSettings::SecretsLater{}};
    CMessageList messages;
    if (!ReadNamedMailbox(settings, line.account, messages))
        return 1;
    const std::vector<CSenderGroup> groups = GroupBySender(messages);
    // Picked from groups, which must stay unchanged while sender is in use; null when the address
    // has no messages.
    const CSenderGroup* sender = FindSender(groups, line.address);
    const QString address = QString::fromUtf8(line.address);
    if (!sender)
    {
        std::fprintf(stderr, "mailvane: %s\n",
                     qPrintable(QCoreApplication::translate("SendersCommand",
                                                            "no message from %1 is in the mailbox")
                                    .arg(address)));
        return 1;
    }
    const CUnsubscribe offer = SenderOffer(*sender, messages);
    switch (offer.kind)
    {
    case CUnsubscribe::Kind::OneClick:
    {
        const COneClickAnswer answer =
            SendOneClick(offer.https, settings.UnsubscribeAllowPrivate != 0, kMailBudgetMs);
        // Other ends are not recorded, though what they said is still printed below and the status
        // is 1.
        if (answer.end == COneClickAnswer::End::Accepted ||
            answer.end == COneClickAnswer::End::Refused)
        {
            const CUnsubscribeEntry entry{
                QDateTime::currentMSecsSinceEpoch(), offer.https, answer.status,
                answer.end == COneClickAnswer::End::Accepted, answer.said};
            // A failed write is reported but leaves the status alone: the request has gone out by
            // then, and its answer decides.
            if (QString why; !CUnsubscribeHistory().Record(sender->address, entry, why))
                std::fprintf(stderr, "mailvane: %s\n", qPrintable(why));
        }
        const bool accepted = answer.end == COneClickAnswer::End::Accepted;
        // Accepted goes to standard output with status 0, other ends to standard error with 1.
        std::fprintf(accepted ? stdout : stderr, "%s: %s\n", qPrintable(address),
                     qPrintable(answer.said));
        return accepted ? 0 : 1;
    }
    // The first address that is not empty wins, in the order https, http, mailto: an offer with
    // http and mailto prints the http one. The status is 1 because no request has been sent.
    case CUnsubscribe::Kind::Link:
    case CUnsubscribe::Kind::Mailto:
        // Not one the program sends itself: what a person would open.
        std::printf(
            "%s\n",
            (offer.https.isEmpty() ? offer.http.isEmpty() ? offer.mailto : offer.http : offer.https)
                .constData());
        return 1;
    case CUnsubscribe::Kind::None:
        // Leaves the switch for the message at the end, as the other kinds return by themselves.
        break;
    }
    std::fprintf(
        stderr, "mailvane: %s\n",
        qPrintable(QCoreApplication::translate("SendersCommand", "%1 offers no way to unsubscribe")
                       .arg(address)));
    return 1;
}
