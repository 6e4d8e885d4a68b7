/*
 * Wraps nettle's MD5, RC4 and SHA-256 in Qt types. An RC4 key takes a fixed order of calls:
 * Acquire, CreateHash, HashData as often as needed, DeriveKey, then Encrypt; a step whose
 * forerunner is missing returns false. Md5Hex and the PKCE functions stand alone and keep no
 * state.
 */
#include "platform/Crypto.h"

#include <nettle/arcfour.h>
#include <nettle/md5.h>
#include <nettle/sha2.h>

#include <QRandomGenerator>

// Keeps nettle's types out of the header. Until CreateHash has run md5_init and set created,
// HashData and DeriveKey refuse to touch ctx.
struct CCryptHash::State
{
    md5_ctx ctx;
    bool created = false;
};

CCryptHash::CCryptHash() : m_pState(std::make_unique<State>()) {}

CCryptHash::~CCryptHash() = default;

bool CCryptHash::HashData(QByteArrayView data)
{
    if (!m_pState->created)
        return false;
    md5_update(&m_pState->ctx, static_cast<size_t>(data.size()),
               reinterpret_cast<const uint8_t*>(data.data()));
    return true;
}

bool CCryptContext::Acquire()
{
    m_bAcquired = true;
    return true;
}

// Called again on a hash already fed with data, this starts it over.
bool CCryptContext::CreateHash(CCryptHash& hash) const
{
    if (!m_bAcquired)
        return false;
    md5_init(&hash.m_pState->ctx);
    hash.m_pState->created = true;
    return true;
}

bool CCryptContext::DeriveKey(const CCryptHash& hash, CCryptKey& key) const
{
    if (!m_bAcquired || !hash.m_pState->created)
        return false;
    // Digesting works on a copy, so the hash object itself stays usable.
    md5_ctx ctx = hash.m_pState->ctx;
    key.m_key.resize(MD5_DIGEST_SIZE);
    md5_digest(&ctx, MD5_DIGEST_SIZE, reinterpret_cast<uint8_t*>(key.m_key.data()));
    return true;
}

// RC4 joins the data with a key stream by XOR, so a second call with the same key brings back the
// original, which is why Decrypt can simply call this. The length stays the same.
bool CCryptKey::Encrypt(QByteArray& data) const
{
    if (m_key.isEmpty())
        return false;
    arcfour_ctx ctx;
    arcfour_set_key(&ctx, static_cast<size_t>(m_key.size()),
                    reinterpret_cast<const uint8_t*>(m_key.constData()));
    auto* bytes = reinterpret_cast<uint8_t*>(data.data());
    arcfour_crypt(&ctx, static_cast<size_t>(data.size()), bytes, bytes);
    return true;
}

QByteArray Md5Hex(QByteArrayView data)
{
    md5_ctx ctx;
    md5_init(&ctx);
    md5_update(&ctx, static_cast<size_t>(data.size()),
               reinterpret_cast<const uint8_t*>(data.data()));
    QByteArray digest(MD5_DIGEST_SIZE, Qt::Uninitialized);
    md5_digest(&ctx, MD5_DIGEST_SIZE, reinterpret_cast<uint8_t*>(digest.data()));
    return digest.toHex();
}

QByteArray MakePkceVerifier()
{
    // RFC 7636 4.1: 43 to 128 characters of [A-Z] / [a-z] / [0-9] / "-" /
    // "." / "_" / "~".
    static constexpr char kUnreserved[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-._~";
    constexpr int kLength = 64;
    QByteArray verifier(kLength, Qt::Uninitialized);
    QRandomGenerator* random = QRandomGenerator::system();
    // sizeof counts the closing NUL: 67 - 1 leaves 66 characters, and an index from 0 to 65.
    for (char& c : verifier)
        c = kUnreserved[random->bounded(int(sizeof kUnreserved - 1))];
    return verifier;
}

QByteArray PkceChallenge(QByteArrayView verifier)
{
    sha256_ctx ctx;
    sha256_init(&ctx);
    sha256_update(&ctx, static_cast<size_t>(verifier.size()),
                  reinterpret_cast<const uint8_t*>(verifier.data()));
    QByteArray digest(SHA256_DIGEST_SIZE, Qt::Uninitialized);
    sha256_digest(&ctx, SHA256_DIGEST_SIZE, reinterpret_cast<uint8_t*>(digest.data()));
    // The 32 bytes make 44 base64 characters, the last one '='; without it the challenge has 43.
    return digest.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
}
