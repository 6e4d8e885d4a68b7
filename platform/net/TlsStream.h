#pragma once

#include "platform/net/ByteStream.h"

#include <QByteArray>
#include <memory>

typedef struct ssl_st SSL;
typedef struct ssl_ctx_st SSL_CTX;

// The certificate a server showed in a TLS handshake.
struct CPeerCertificate
{
    // Why the trust store or the host name check refused it (the library's
    // own words); empty when both accepted it.
    QByteArray problem;
    QByteArray subject;
    // SHA-256 of the certificate, upper-case hex pairs joined by ':'.
    QByteArray fingerprint;
};

// TLS (1.2 at least) over a connected stream, as a client. It sends the
// host as the server name and has the certificate checked against the
// system's trust store (SSL_CERT_FILE and SSL_CERT_DIR honoured) and
// against the host. The handshake succeeds whatever that check finds: the
// caller reads Peer() and decides before anything else is sent.
class CTlsStream : public CByteStream
{
public:
    // Null, and error set, when the library cannot make a TLS client.
    static std::unique_ptr<CTlsStream> Create(std::unique_ptr<CByteStream> inner,
                                              const QByteArray& host, CNetError& error);
    ~CTlsStream() override;
    CTlsStream(const CTlsStream&) = delete;
    CTlsStream& operator=(const CTlsStream&) = delete;

    // One step of the handshake; Done when it is over, and Peer() then
    // tells what the certificate is worth.
    Io HandshakeStep();
    const CPeerCertificate& Peer() const { return m_peer; }
    // "TLSv1.3, TLS_AES_256_GCM_SHA384".
    QByteArray Summary() const;

    Io Receive(char* data, qsizetype size, qsizetype& received) override;
    Io Send(const char* data, qsizetype size, qsizetype& sent) override;
    bool HasPending() const override;
    int Descriptor() const override { return m_pInner->Descriptor(); }

private:
    CTlsStream(std::unique_ptr<CByteStream> inner, SSL_CTX* context, SSL* ssl);
    // Maps a TLS call's result; Failed has set the error.
    Io Result(int rc);
    void ReadPeer();

    std::unique_ptr<CByteStream> m_pInner;
    SSL_CTX* m_pContext;
    SSL* m_pSsl;
    bool m_bBroken = false; // a fatal TLS error: no orderly close
    CPeerCertificate m_peer;
};
