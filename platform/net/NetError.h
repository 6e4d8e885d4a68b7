#pragma once

#include <QByteArray>

// Why a network operation failed: what kind of failure, its code and the
// words that go with that code.
struct CNetError
{
    enum class Kind
    {
        None,
        System,   // an errno value and strerror's text
        Lookup,   // a name lookup error (its code made positive) and its text
        Tls,      // an OpenSSL error code and the library's text
        Cancelled // the user asked to stop waiting (code ECANCELED)
    };

    Kind kind = Kind::None;
    unsigned long code = 0;
    QByteArray text;

    static CNetError System(int code);
    static CNetError Lookup(int code);
    static CNetError Tls(unsigned long code, const QByteArray& text);
    static CNetError Cancelled();
};
