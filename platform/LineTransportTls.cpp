// The TLS half of the line transport: the handshake, what the server's
// certificate says, and TLS's way of reporting how a read or write went.

#include "platform/LineTransport.h"

#include <arpa/inet.h>
#include <cerrno>
#include <csignal>
#include <memory>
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
} // namespace

bool CLineTransport::StartTls(const QByteArray& host, int64_t deadline)
{
    // TLS writes to the socket with write(), which raises SIGPIPE when the
    // peer has gone; a network program wants the error instead.
    static const bool sigpipeIgnored = (::signal(SIGPIPE, SIG_IGN), true);
    (void)sigpipeIgnored;

    m_peer = {};
    if (m_fd < 0)
    {
        SetError(ENOTCONN);
        return false;
    }
    ERR_clear_error();
    m_pContext = SSL_CTX_new(TLS_client_method());
    if (m_pContext)
    {
        SSL_CTX_set_min_proto_version(m_pContext, TLS1_2_VERSION);
        // POP3 ends its own answers, so a close without TLS's goodbye cuts
        // nothing short that the session would not notice.
        SSL_CTX_set_options(m_pContext, SSL_OP_IGNORE_UNEXPECTED_EOF);
        // The trust store, where SSL_CERT_FILE and SSL_CERT_DIR point if set.
        SSL_CTX_set_default_verify_paths(m_pContext);
        // The check runs in the handshake, but its verdict is the caller's to
        // act on: it may trust a certificate the store does not know.
        SSL_CTX_set_verify(m_pContext, SSL_VERIFY_NONE, nullptr);
        m_pSsl = SSL_new(m_pContext);
    }
    if (!m_pSsl)
    {
        SetTlsError(ERR_get_error());
        EndTls();
        return false;
    }
    SSL_set_mode(m_pSsl, SSL_MODE_ENABLE_PARTIAL_WRITE | SSL_MODE_ACCEPT_MOVING_WRITE_BUFFER);
    SSL_set_fd(m_pSsl, m_fd);
    if (IsIpAddress(host))
    {
        X509_VERIFY_PARAM_set1_ip_asc(SSL_get0_param(m_pSsl), host.constData());
    }
    else
    {
        SSL_set_tlsext_host_name(m_pSsl, host.constData());
        SSL_set1_host(m_pSsl, host.constData());
    }
    SSL_set_connect_state(m_pSsl);

    switch (Drive([this] { return TlsResult(SSL_do_handshake(m_pSsl)); }, deadline))
    {
    case Wait::Ready:
        break;
    case Wait::TimedOut:
        SetError(ETIMEDOUT);
        EndTls();
        return false;
    case Wait::Failed:
        EndTls();
        return false;
    }

    X509* certificate = SSL_get1_peer_certificate(m_pSsl);
    if (!certificate)
    {
        m_peer.problem = "the server showed no certificate";
        return true;
    }
    if (const long verdict = SSL_get_verify_result(m_pSsl); verdict != X509_V_OK)
        m_peer.problem = X509_verify_cert_error_string(verdict);
    m_peer.subject = SubjectText(certificate);
    m_peer.fingerprint = Fingerprint(certificate);
    X509_free(certificate);
    return true;
}

QByteArray CLineTransport::TlsSummary() const
{
    if (!m_pSsl)
        return {};
    return QByteArray(SSL_get_version(m_pSsl)) + ", " + SSL_get_cipher_name(m_pSsl);
}

CLineTransport::Io CLineTransport::TlsResult(int rc)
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
        m_bTlsBroken = true;
        if (const unsigned long code = ERR_peek_error(); code != 0)
            SetTlsError(ERR_get_error());
        else
            SetError(errno != 0 ? errno : ECONNRESET);
        return Io::Failed;
    default:
        m_bTlsBroken = true;
        SetTlsError(ERR_get_error());
        return Io::Failed;
    }
}

void CLineTransport::SetTlsError(unsigned long code)
{
    m_nLastError = code;
    char text[256];
    ERR_error_string_n(code, text, sizeof text);
    m_strLastErrorText = code != 0 ? QByteArray(text) : QByteArray("TLS failed");
    ERR_clear_error();
}

void CLineTransport::EndTls()
{
    if (m_pSsl)
    {
        // Say goodbye if TLS is still in order; never wait for the answer.
        if (!m_bTlsBroken && SSL_is_init_finished(m_pSsl))
            SSL_shutdown(m_pSsl);
        SSL_free(m_pSsl);
    }
    if (m_pContext)
        SSL_CTX_free(m_pContext);
    m_pSsl = nullptr;
    m_pContext = nullptr;
    m_bTlsBroken = false;
    ERR_clear_error();
}
