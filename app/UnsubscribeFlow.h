#pragma once

// Unsubscribing as a person asks it, from the Senders window or a
// message's row menu: the one-click request after a question that names
// where it goes (its answer said, and kept in the history), else the
// sender's page or mail address handed to the desktop after a question.
#include "inbox/UnsubscribeHistory.h"
#include "mailbox/Unsubscribe.h"

#include <QUrl>
#include <functional>

class CDialog;

struct CUnsubscribeResult
{
    // A request went out and was answered: entry holds what it came to.
    bool answered = false;
    // The sender's server accepted it.
    bool accepted = false;
    CUnsubscribeEntry entry;
};

CUnsubscribeResult AskAndUnsubscribe(CDialog& parent, const QByteArray& address,
                                     const CUnsubscribe& offer, bool allowPrivateTargets,
                                     const std::function<bool(const QUrl&)>& openUrl);
