/*
 * Creates the certificate folder on first use and derives the other paths from it, so whichever
 * function is called first pays for running the script.
 */
#include "tests/support/TestCertificates.h"

#include <QProcess>
#include <QTemporaryDir>
#include <cstdlib>
#include <stdexcept>

QString TestCertificateDir()
{
    static QTemporaryDir dir(QDir::tempPath() + "/mv-certs-XXXXXX");
    // A static initialiser runs once, even with several threads calling. If it throws, it counts
    // as not run, and the next call tries again.
    static const bool made = []
    {
        QProcess make;
        make.setProcessChannelMode(QProcess::MergedChannels);
        make.start("bash", {MV_SOURCE_DIR "/scripts/make-test-certs", dir.path()});
        if (!make.waitForFinished(60000) || make.exitCode() != 0)
            throw std::runtime_error("make-test-certs failed: " + make.readAll().toStdString());
        return true;
    }();
    (void)made;
    return dir.path();
}

QString TestCertificate(const QString& name)
{
    return TestCertificateDir() + '/' + name + ".pem";
}

QString TestCertificateKey(const QString& name)
{
    return TestCertificateDir() + '/' + name + ".key";
}

void TrustTestAuthority()
{
    ::setenv("SSL_CERT_FILE", TestCertificate("ca").toLocal8Bit().constData(), 1);
}
