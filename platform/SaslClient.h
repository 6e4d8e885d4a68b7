#pragma once

#include <QByteArray>
#include <memory>

// The client's side of one SASL exchange, worked by GNU SASL: it proves the
// password to the server without sending it (SCRAM) and checks the server's
// proof in turn. Messages go in and out in base64, as POP3 carries them.
class CSaslClient
{
public:
    enum class Step
    {
        More,  // send the response and wait for the next challenge
        Done,  // the exchange is complete on this side; the server's proof held
        Failed // Error() says why; the exchange must be cancelled
    };

    CSaslClient();
    ~CSaslClient();
    CSaslClient(const CSaslClient&) = delete;
    CSaslClient& operator=(const CSaslClient&) = delete;

    // Whether this build can speak the mechanism (for example "SCRAM-SHA-256").
    static bool Supports(const QByteArray& mechanism);
    // False, with Error(), when the mechanism cannot be started.
    bool Start(const QByteArray& mechanism, const QByteArray& user, const QByteArray& password);
    // challenge: the server's base64 text, empty for the first step; the
    // base64 text to send back goes into response (it may be empty).
    Step Next(const QByteArray& challenge, QByteArray& response);
    QByteArray Error() const { return m_strError; }

private:
    struct State;
    std::unique_ptr<State> m_pState;
    QByteArray m_strError;
};
