#include "platform/net/NetError.h"

#include <cerrno>
#include <cstring>
#include <netdb.h>

CNetError CNetError::System(int code)
{
    return {Kind::System, static_cast<unsigned long>(code), std::strerror(code)};
}

CNetError CNetError::Lookup(int code)
{
    // Lookup codes are negative; the text makes clear which kind of error it is.
    return {Kind::Lookup, static_cast<unsigned long>(code < 0 ? -code : code), gai_strerror(code)};
}

CNetError CNetError::Tls(unsigned long code, const QByteArray& text)
{
    return {Kind::Tls, code, text};
}

CNetError CNetError::Cancelled()
{
    return {Kind::Cancelled, static_cast<unsigned long>(ECANCELED), std::strerror(ECANCELED)};
}
