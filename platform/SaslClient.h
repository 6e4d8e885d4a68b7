#pragma once

#include <QByteArray>
#include <cstdint>
#include <memory>

// The client's side of one SASL exchange as a login drives it: each of the
// server's challenges in, a response out. Messages go in and out in base64,
// as POP3 carries them.
class ISaslClient
{
public:
    enum class Step
    {
        More,  // send the response and wait for the next challenge
        Done,  // the exchange is complete on this side; the server's proof held
        Failed // Error() says why; the exchange must be cancelled
    };

    virtual ~ISaslClient() = default;
    // challenge: the server's base64 text, empty for the first step; the
    // base64 text to send back goes into response (it may be empty).
    virtual Step Next(const QByteArray& challenge, QByteArray& response) = 0;
    virtual QByteArray Error() const = 0;
    // Whether the server proves that it knows the secret too, so that an
    // acceptance without that proof is refused.
    virtual bool ServerProves() const = 0;
    // Whether the responses after the first carry a secret (the first
    // always does and never shows).
    virtual bool SecretResponses() const = 0;
    // What the server said in its last challenge, for the log; empty when
    // it was part of the exchange.
    virtual QByteArray ServerWord() const { return {}; }
};

// SASL worked by GNU SASL: it proves the password to the server without
// sending it (SCRAM) and checks the server's proof in turn.
class CSaslClient : public ISaslClient
{
public:
    // The most SCRAM iterations a server may ask for: servers use a few
    // thousand (Dovecot 4096), and a million take a second or two.
    static constexpr uint64_t kMostScramIterations = 1000000;
    // The longest one step may take, however slow the machine.
    static constexpr int64_t kLongestStepMs = 60000;

    CSaslClient();
    ~CSaslClient();
    CSaslClient(const CSaslClient&) = delete;
    CSaslClient& operator=(const CSaslClient&) = delete;

    // Whether this build can speak the mechanism (for example "SCRAM-SHA-256").
    static bool Supports(const QByteArray& mechanism);
    // False, with Error(), when the mechanism cannot be started.
    bool Start(const QByteArray& mechanism, const QByteArray& user, const QByteArray& password);
    Step Next(const QByteArray& challenge, QByteArray& response) override;
    QByteArray Error() const override { return m_strError; }
    bool ServerProves() const override { return true; }
    bool SecretResponses() const override { return true; }

private:
    struct State;
    // Shared with a step that runs on a thread of its own, which may
    // outlive a wait given up on.
    std::shared_ptr<State> m_pState;
    QByteArray m_strError;
};

// An OAuth 2.0 access token by OAUTHBEARER (RFC 7628) or the older XOAUTH2:
// one message with the token; a challenge after it is the server's word on
// a token it refuses, answered with the dummy the mechanism asks for.
class CBearerClient : public ISaslClient
{
public:
    static constexpr char kOAuthBearer[] = "OAUTHBEARER";
    static constexpr char kXOAuth2[] = "XOAUTH2";

    CBearerClient(const QByteArray& mechanism, const QByteArray& user, const QByteArray& token);
    Step Next(const QByteArray& challenge, QByteArray& response) override;
    QByteArray Error() const override { return {}; }
    bool ServerProves() const override { return false; }
    bool SecretResponses() const override { return false; }
    QByteArray ServerWord() const override { return m_strServerWord; }

private:
    QByteArray m_strMechanism;
    QByteArray m_strMessage;
    QByteArray m_strServerWord;
    bool m_bSent = false;
};

// PLAIN (RFC 4616): the user and the password as they stand, in one
// message; only for a connection TLS protects or the user let go without.
class CPlainClient : public ISaslClient
{
public:
    static constexpr char kPlain[] = "PLAIN";

    CPlainClient(const QByteArray& user, const QByteArray& password);
    Step Next(const QByteArray& challenge, QByteArray& response) override;
    QByteArray Error() const override { return m_strError; }
    bool ServerProves() const override { return false; }
    bool SecretResponses() const override { return false; }

private:
    QByteArray m_strMessage;
    QByteArray m_strError;
    bool m_bSent = false;
};
