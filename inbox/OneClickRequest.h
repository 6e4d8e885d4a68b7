#pragma once

// The one-click unsubscribe request of RFC 8058: one HTTPS POST of
// "List-Unsubscribe=One-Click" to the URI a message gives, sent by the
// program itself. Nothing of the user's goes with it (no cookie, no
// credential), no redirect is followed (a POST redirected by 301 to 303
// becomes a GET, which a mail's link must never get), only the status line
// and headers of the answer are read, and the address it goes to is the
// one checked: a message cannot make the desktop post into the user's own
// network unless the settings allow private targets.
#include <QByteArray>
#include <QString>

struct COneClickAnswer
{
    enum class End
    {
        Accepted,   // a 2xx status
        Refused,    // another status (a redirect is not followed)
        NotAllowed, // the URI or its address was refused before anything went out
        Failed,     // the connection, TLS or the answer failed, or the time ran out
        Cancelled   // the user stopped the wait
    };
    End end = End::Failed;
    int status = 0;
    // What happened, in words, for the user ("the sender's server accepted
    // the request (200)").
    QString said;
};

// budgetMs bounds the whole exchange; the wait is the program's one wait,
// Escape ends it.
COneClickAnswer SendOneClick(const QByteArray& uri, bool allowPrivate, int budgetMs);
