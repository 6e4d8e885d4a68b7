#include "platform/net/TlsStream.h"

#include <algorithm>
#include <arpa/inet.h>
#include <climits>
#include <cerrno>
#include <csignal>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>

namespace
{
bool IsIpAddress(const QByteArray& host)
{
    unsigned char address[sizeof(in6_addr)];
    return inet_pton(AF_INET, host.constData(), address) == 1 ||
           inet_pton(AF_INET6, host.constData(), address) == 1;
}

QByteArray SubjectText(X509* certificate)
{
    std::unique_ptr<BIO, decltype(&BIO_free)> bio(BIO_new(BIO_s_mem()), BIO_free);
    // RFC 2253 form, with control characters and non-ASCII bytes escaped:
    // the name comes from the peer.
    X509_NAME_print_ex(bio.get(), X509_get_subject_name(certificate), 0,
                       XN_FLAG_RFC2253 & ~ASN1_STRFLGS_ESC_MSB);
    char* data = nullptr;
    const long size = BIO_get_mem_data(bio.get(), &data);
    return QByteArray(data, size);
}

QByteArray Fingerprint(X509* certificate)
{
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    if (!X509_digest(certificate, EVP_sha256(), digest, &size))
        return {};
    return QByteArray(reinterpret_cast<const char*>(digest), size).toHex(':').toUpper();
}

// The library's oldest queued error, taken off its queue.
CNetError TlsError()
{
    const unsigned long code = ERR_get_error();
    char text[256];
    ERR_error_string_n(code, text, sizeof text);
    ERR_clear_error();
    return CNetError::Tls(code, code != 0 ? QByteArray(text) : QByteArray("TLS failed"));
}
} // namespace

std::unique_ptr<CTlsStream> CTlsStream::Create(std::unique_ptr<CByteStream> inner,
                                               const QByteArray& host, CNetError& error)
{
    // TLS writes to the socket with write(), which raises SIGPIPE when the
    // peer has gone; a network program wants the error instead.
    static const bool sigpipeIgnored = (::signal(SIGPIPE, SIG_IGN), true);
    (void)sigpipeIgnored;

    ERR_clear_error();
    SSL_CTX* context = SSL_CTX_new(TLS_client_method());
    SSL* ssl = nullptr;
    if (context)
    {
        SSL_CTX_set_min_proto_version(context, TLS1_2_VERSION);
        // POP3 ends its own answers, so a close without TLS's goodbye cuts
        // nothing short that the session would not notice.
        SSL_CTX_set_options(context, SSL_OP_IGNORE_UNEXPECTED_EOF);
        // The trust store, where SSL_CERT_FILE and SSL_CERT_DIR point if set.
        SSL_CTX_set_default_verify_paths(context);
        // The check runs in the handshake, but its verdict is the caller's to
        // act on: it may trust a certificate the store does not know.
        SSL_CTX_set_verify(context, SSL_VERIFY_NONE, nullptr);
        ssl = SSL_new(context);
    }
    if (!ssl)
    {
        error = TlsError();
        SSL_CTX_free(context);
        return nullptr;
    }
    SSL_set_mode(ssl, SSL_MODE_ENABLE_PARTIAL_WRITE | SSL_MODE_ACCEPT_MOVING_WRITE_BUFFER);
    SSL_set_fd(ssl, inner->Descriptor());
    if (IsIpAddress(host))
    {
        X509_VERIFY_PARAM_set1_ip_asc(SSL_get0_param(ssl), host.constData());
    }
    else
    {
        SSL_set_tlsext_host_name(ssl, host.constData());
        SSL_set1_host(ssl, host.constData());
    }
    SSL_set_connect_state(ssl);
    return std::unique_ptr<CTlsStream>(new CTlsStream(std::move(inner), context, ssl));
}

CTlsStream::CTlsStream(std::unique_ptr<CByteStream> inner, SSL_CTX* context, SSL* ssl)
    : m_pInner(std::move(inner)), m_pContext(context), m_pSsl(ssl)
{
}

CTlsStream::~CTlsStream()
{
    // Say goodbye if TLS is still in order; never wait for the answer.
    if (!m_bBroken && SSL_is_init_finished(m_pSsl))
        SSL_shutdown(m_pSsl);
    SSL_free(m_pSsl);
    SSL_CTX_free(m_pContext);
    ERR_clear_error();
}

CByteStream::Io CTlsStream::HandshakeStep()
{
    const Io io = Result(SSL_do_handshake(m_pSsl));
    if (io == Io::Done)
        ReadPeer();
    return io;
}

void CTlsStream::ReadPeer()
{
    m_peer = {};
    X509* certificate = SSL_get1_peer_certificate(m_pSsl);
    if (!certificate)
    {
        m_peer.problem = "the server showed no certificate";
        return;
    }
    if (const long verdict = SSL_get_verify_result(m_pSsl); verdict != X509_V_OK)
        m_peer.problem = X509_verify_cert_error_string(verdict);
    m_peer.subject = SubjectText(certificate);
    m_peer.fingerprint = Fingerprint(certificate);
    X509_free(certificate);
}

QByteArray CTlsStream::Summary() const
{
    return QByteArray(SSL_get_version(m_pSsl)) + ", " + SSL_get_cipher_name(m_pSsl);
}

CByteStream::Io CTlsStream::Receive(char* data, qsizetype size, qsizetype& received)
{
    const int n = SSL_read(m_pSsl, data, static_cast<int>(std::min<qsizetype>(size, INT_MAX)));
    received = std::max(n, 0);
    return Result(n);
}

CByteStream::Io CTlsStream::Send(const char* data, qsizetype size, qsizetype& sent)
{
    const int n = SSL_write(m_pSsl, data, static_cast<int>(std::min<qsizetype>(size, INT_MAX)));
    sent = std::max(n, 0);
    return Result(n);
}

bool CTlsStream::HasPending() const
{
    return SSL_pending(m_pSsl) > 0;
}

CByteStream::Io CTlsStream::Result(int rc)
{
    if (rc > 0)
        return Io::Done;
    switch (SSL_get_error(m_pSsl, rc))
    {
    case SSL_ERROR_WANT_READ:
        return Io::WantRead;
    case SSL_ERROR_WANT_WRITE:
        return Io::WantWrite;
    case SSL_ERROR_ZERO_RETURN:
        return Io::EndOfStream;
    case SSL_ERROR_SYSCALL:
        m_bBroken = true;
        if (ERR_peek_error() != 0)
            m_error = TlsError();
        else
            m_error = CNetError::System(errno != 0 ? errno : ECONNRESET);
        return Io::Failed;
    default:
        m_bBroken = true;
        m_error = TlsError();
        return Io::Failed;
    }
}
