/*
 * Works out how a message can be unsubscribed from, out of its header fields. UnsubscribeOf picks
 * the URIs from the List-Unsubscribe value and settles on a kind. ReadUnsubscribe starts from that
 * result and raises it to one-click only if the post field, the receiving server's DKIM verdict
 * and the signature's list of signed fields all agree. The helpers parse those fields and compare
 * domains in lower case.
 */
#include "mailbox/Unsubscribe.h"

#include "mailbox/HeaderText.h"

#include <QCoreApplication>
#include <QSet>

namespace
{
// A value without its comments ("(...)", nested, as RFC 5322 writes them)
// and outside quoted strings left as they are.
QByteArray WithoutComments(QByteArrayView value)
{
    // Copies only what stands at depth 0: "pass (a (b) c) x" becomes "pass  x". A comment left
    // open drops the rest of the value.
    QByteArray out;
    int depth = 0;
    bool quoted = false;
    for (qsizetype i = 0; i < value.size(); ++i)
    {
        const char c = value[i];
        // A backslash and the character after it are taken as a pair, so an escaped quote or
        // bracket does not change the state.
        if (c == '\\' && i + 1 < value.size())
        {
            if (depth == 0)
                out += value.sliced(i, 2);
            ++i;
            continue;
        }
        if (depth == 0 && c == '"')
            quoted = !quoted;
        else if (!quoted && c == '(')
        {
            ++depth;
            continue;
        }
        else if (!quoted && c == ')' && depth > 0)
        {
            --depth;
            continue;
        }
        if (depth == 0)
            out += c;
    }
    return out;
}

// The domains the topmost Authentication-Results (RFC 8601) says a DKIM
// signature passed for: header.d, or the domain of header.i.
QSet<QByteArray> DkimPassDomains(const QByteArray& results)
{
    QSet<QByteArray> domains;
    // Comments go first, because a semicolon or a "dkim=pass" inside one would otherwise be read
    // as a result.
    const QList<QByteArray> parts = WithoutComments(results).split(';');
    // The first part is the server's id.
    for (qsizetype i = 1; i < parts.size(); ++i)
    {
        // Folded lines and runs of blanks become single spaces, so the result is the first word.
        // From "mx.example; dkim=pass header.d=example.com; spf=pass" only example.com is taken.
        const QList<QByteArray> words = parts[i].simplified().split(' ');
        if (words.isEmpty() || words[0].toLower() != "dkim=pass")
            continue;
        for (const QByteArray& word : words)
        {
            const QByteArray lower = word.toLower();
            if (lower.startsWith("header.d="))
                domains.insert(lower.sliced(9));
            else if (lower.startsWith("header.i="))
                domains.insert(lower.sliced(lower.lastIndexOf('@') + 1));
        }
    }
    // An empty value names no domain. Left in, it would equal the empty domain of a signature
    // without a d= tag.
    domains.remove({});
    return domains;
}

// Whether domain is the From's domain or a parent of it that is more than
// one label (a signature of "com" covers nobody).
bool CoversFrom(const QByteArray& domain, const QByteArray& fromDomain)
{
    // The dot put before the domain keeps to whole labels: "example.com" covers "mail.example.com"
    // but not "notexample.com".
    return domain.contains('.') && (fromDomain == domain || fromDomain.endsWith('.' + domain));
}

// Whether a DKIM-Signature of a passing domain that covers the From signs
// both List-Unsubscribe fields (RFC 8058 4).
bool SignsUnsubscribe(const QByteArrayList& signatures, const QSet<QByteArray>& passing,
                      const QByteArray& fromDomain)
{
    for (const QByteArray& signature : signatures)
    {
        // Collected afresh for each signature: one and the same signature must have the passing
        // domain and sign both fields, not two that do half each.
        QByteArray domain;
        QSet<QByteArray> signedFields;
        for (const QByteArray& tag : signature.split(';'))
        {
            // Blanks may stand around the tags and between the names: " h=From : List-Unsubscribe"
            // yields "from" and "list-unsubscribe".
            QByteArray compact = tag;
            compact.replace(' ', "").replace('\t', "");
            if (compact.startsWith("d="))
                domain = compact.sliced(2).toLower();
            else if (compact.startsWith("h="))
                for (const QByteArray& field : compact.sliced(2).toLower().split(':'))
                    signedFields.insert(field);
        }
        if (passing.contains(domain) && CoversFrom(domain, fromDomain) &&
            signedFields.contains("list-unsubscribe") &&
            signedFields.contains("list-unsubscribe-post"))
            return true;
    }
    return false;
}
} // namespace

QByteArrayList UnsubscribeFieldNames()
{
    // ReadUnsubscribe also needs From and Authentication-Results, which are not in this list.
    return {"list-unsubscribe", "list-unsubscribe-post", "dkim-signature"};
}

CUnsubscribe UnsubscribeOf(const QByteArray& list, bool oneClick)
{
    CUnsubscribe offer;
    // "<https://...>, <mailto:...>": the URIs stand in angle brackets.
    for (qsizetype open = list.indexOf('<'); open >= 0; open = list.indexOf('<', open + 1))
    {
        const qsizetype close = list.indexOf('>', open);
        // A bracket that is never closed ends the reading; the URIs found before it are kept.
        if (close < 0)
            break;
        QByteArray uri = list.sliced(open + 1, close - open - 1).trimmed();
        uri.replace(' ', "");
        // The lower-case copy serves only to recognise the scheme. The URI keeps its own case,
        // since paths and tokens can depend on it.
        const QByteArray lower = uri.toLower();
        // The first URI of each scheme holds and later ones are passed over.
        if (lower.startsWith("https://") && offer.https.isEmpty())
            offer.https = uri;
        else if (lower.startsWith("http://") && offer.http.isEmpty())
            offer.http = uri;
        else if (lower.startsWith("mailto:") && offer.mailto.isEmpty())
            offer.mailto = uri;
        open = close;
    }
    // A web link is preferred to a mail when both are offered, whatever their order.
    offer.kind = !offer.https.isEmpty() || !offer.http.isEmpty() ? CUnsubscribe::Kind::Link
                 : !offer.mailto.isEmpty()                       ? CUnsubscribe::Kind::Mailto
                                                                 : CUnsubscribe::Kind::None;
    // Needs an https: URI even when the caller says one-click held; with http: alone the kind
    // stays Link.
    if (oneClick && !offer.https.isEmpty())
        offer.kind = CUnsubscribe::Kind::OneClick;
    return offer;
}

CUnsubscribe ReadUnsubscribe(const CHeaderBlock& header)
{
    // False, because whether one-click holds is decided below from the header itself.
    CUnsubscribe offer = UnsubscribeOf(header.Field("List-Unsubscribe"), false);
    if (offer.https.isEmpty())
        return offer;

    const QByteArray address = SenderAddress(header.Field("From"));
    // An address without an @ is taken whole, as lastIndexOf gives -1. An empty one is covered by
    // no domain, so one-click fails.
    const QByteArray fromDomain = address.sliced(address.lastIndexOf('@') + 1);
    // The first condition that fails gives the reason, and the kind found by UnsubscribeOf stands.
    // The passing domains, read in the second condition, remain in scope for the third, which ties
    // them to a signature. The post value is compared exactly, case included.
    if (header.Field("List-Unsubscribe-Post").trimmed() != "List-Unsubscribe=One-Click")
        offer.notOneClick =
            QT_TRANSLATE_NOOP("Unsubscribe", "it does not ask for the one-click request");
    else if (const QSet<QByteArray> passing =
                 DkimPassDomains(header.Field("Authentication-Results"));
             !std::any_of(passing.begin(), passing.end(),
                          [&](const QByteArray& domain) { return CoversFrom(domain, fromDomain); }))
        offer.notOneClick = QT_TRANSLATE_NOOP(
            "Unsubscribe", "the receiving server did not find it signed by the sender's domain");
    else if (!SignsUnsubscribe(header.Fields("DKIM-Signature"), passing, fromDomain))
        offer.notOneClick = QT_TRANSLATE_NOOP(
            "Unsubscribe", "the sender's signature does not cover its unsubscribe headers");
    else
        offer.kind = CUnsubscribe::Kind::OneClick;
    return offer;
}

QByteArray UnsubscribeWord(CUnsubscribe::Kind kind)
{
    switch (kind)
    {
    case CUnsubscribe::Kind::OneClick:
        return "one-click";
    case CUnsubscribe::Kind::Link:
        return "link";
    case CUnsubscribe::Kind::Mailto:
        return "mailto";
    // None ends up here.
    default:
        return "-";
    }
}
