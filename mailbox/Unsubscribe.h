#pragma once

// How a message offers to be unsubscribed from, read from its header: the
// List-Unsubscribe URIs (RFC 2369) and whether the one-click request of RFC
// 8058 may be sent for it. Pure: no I/O.
#include "mailbox/HeaderBlock.h"

#include <QByteArray>
#include <QByteArrayList>

// The header fields it reads, for Details to ask for.
QByteArrayList UnsubscribeFieldNames();

struct CUnsubscribe
{
    enum class Kind
    {
        None,    // no way offered that Mailvane takes
        Mailto,  // a mail to send
        Link,    // a page to open in the browser
        OneClick // an HTTPS POST the program sends itself (RFC 8058)
    };
    Kind kind = Kind::None;
    // The https: (or http:) URI, and the mailto: one, as the header gives
    // them; empty when it gives none of the kind.
    QByteArray https;
    QByteArray http;
    QByteArray mailto;
    // Why one-click does not hold, in words (for the log and the question);
    // empty when it does or the message offers no https: URI.
    QByteArray notOneClick;
};

// What the header offers. One-click holds only when the message has
// "List-Unsubscribe-Post: List-Unsubscribe=One-Click", an https: URI, and
// the topmost Authentication-Results (the receiving server's) says
// dkim=pass for a signature of the From's domain (or a parent of it, of at
// least two labels) whose signed headers (its DKIM-Signature's h=) include
// List-Unsubscribe and List-Unsubscribe-Post. Any scheme but https:, http:
// and mailto: (javascript:, file:, data:, ...) is left out.
CUnsubscribe ReadUnsubscribe(const CHeaderBlock& header);

// The same from what a record keeps: the List-Unsubscribe value and
// whether one-click held when its header was read.
CUnsubscribe UnsubscribeOf(const QByteArray& listUnsubscribe, bool oneClick);

// The short word --senders prints for a kind: "one-click", "link",
// "mailto" or "-".
QByteArray UnsubscribeWord(CUnsubscribe::Kind kind);
