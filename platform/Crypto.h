#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <memory>

// The few cryptographic services the program needs, in the shape of a
// provider: a context gives an MD5 hash object, a hash gives an RC4 key.
// Every object is released by its destructor, so whatever was obtained is
// released in reverse order on every path.
class CCryptHash;
class CCryptKey;

class CCryptContext
{
public:
    bool Acquire();
    bool CreateHash(CCryptHash& hash) const;
    // The RC4 key is the whole 16-byte digest, no salt.
    bool DeriveKey(const CCryptHash& hash, CCryptKey& key) const;

private:
    bool m_bAcquired = false;
};

class CCryptHash
{
public:
    CCryptHash();
    ~CCryptHash();
    bool HashData(QByteArrayView data);

private:
    friend class CCryptContext;
    struct State;
    std::unique_ptr<State> m_pState;
};

class CCryptKey
{
public:
    // RC4 in place as one final block: each call starts the key stream afresh.
    bool Encrypt(QByteArray& data) const;
    bool Decrypt(QByteArray& data) const { return Encrypt(data); }

private:
    friend class CCryptContext;
    QByteArray m_key;
};

// The MD5 digest of data in lower-case hex, as APOP sends it.
QByteArray Md5Hex(QByteArrayView data);

// PKCE (RFC 7636): a fresh code verifier of 64 unreserved characters from
// the system's random source, and its S256 challenge, the unpadded
// base64url of its SHA-256.
QByteArray MakePkceVerifier();
QByteArray PkceChallenge(QByteArrayView verifier);
