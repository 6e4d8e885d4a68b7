#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <cstdint>

// The tests' own OAuth 2.0 provider (tests/support/oauth/provider.py) on a
// loopback port, and the stand-in browser that signs in there: an
// `xdg-open` put first on PATH while the provider lives.
class COAuthTestProvider
{
public:
    static constexpr char kClientId[] = "mailvane-test";

    COAuthTestProvider() = default;
    ~COAuthTestProvider();

    // False with why when the provider did not come up.
    bool Start(QString& why);
    // An address on the provider, e.g. Url("/token").
    QByteArray Url(const char* path) const;
    // The settings file under configHome (XDG_CONFIG_HOME) that names this
    // provider for any server, as whoever distributes Mailvane writes it;
    // false when it could not be written.
    bool WriteSettings(const QString& configHome) const;
    // Changes how the provider answers from now on (see provider.py).
    void SetMode(const QByteArray& json) const;
    // What the provider did so far, one line a request.
    QStringList Events() const;
    // Every address the stand-in browser was opened on.
    QStringList BrowserOpens() const;
    // The stand-in browser only notes the address and never signs in.
    void SetBrowserIdle(bool idle) const;
    // The stand-in browser, for a test that opens it itself.
    static QString BrowserPath();

private:
    QStringList Lines(const QString& name) const;

    QTemporaryDir m_dir;
    QProcess m_process;
    uint16_t m_nPort = 0;
    QByteArray m_oldPath;
};
