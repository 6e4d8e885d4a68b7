/*
 * Runs the Python tools as child processes, blocking until each one ends, and turns the files or
 * text they leave into mailboxes and timings. It also reads and resets this process's peak memory
 * through Linux's /proc. Failures are reported by value, as an empty vector, -1 or 0.
 */
#include "bench/Peers.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <algorithm>

std::vector<QByteArray> ToolMailbox(int n, QString& why)
{
    QTemporaryDir dir;
    QProcess gen;
    gen.start(kPython, {kTools + "/gen_maildir.py", dir.path(), QString::number(n)});
    // Also false when the interpreter could not be started or ten minutes have passed.
    if (!gen.waitForFinished(600000) || gen.exitCode() != 0)
    {
        why = "gen_maildir.py failed";
        return {};
    }
    std::vector<QByteArray> messages;
    const QDir newDir(dir.path() + "/new");
    QStringList names = newDir.entryList(QDir::Files);
    // By number, since text order would put "10" before "2"; a name that is not wholly a number
    // counts as 0.
    std::sort(names.begin(), names.end(),
              [](const QString& a, const QString& b) { return a.toInt() < b.toInt(); });
    for (const QString& name : names)
    {
        QFile file(newDir.filePath(name));
        file.open(QIODevice::ReadOnly);
        messages.push_back(file.readAll().replace("\r\n", "\n"));
    }
    return messages;
}

double RunPeer(const QString& script, const QStringList& args)
{
    QProcess peer;
    peer.start(kPython, QStringList{script} + args);
    if (!peer.waitForFinished(600000) || peer.exitCode() != 0)
        return -1;
    const QString out = QString::fromLocal8Bit(peer.readAllStandardOutput());
    const QRegularExpressionMatch work = QRegularExpression(R"(work=([0-9.]+))").match(out);
    return work.hasMatch() ? work.captured(1).toDouble() : -1;
}

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    // An even count takes the upper middle value, without averaging: 1, 2, 3, 4 gives 3.
    return v.empty() ? -1 : v[v.size() / 2];
}

long PeakResidentKb()
{
    QFile status("/proc/self/status");
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    // From "VmHWM:   2048 kB", dropping the six-character label and trimming leaves "2048 kB",
    // whose first field is the number.
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    return 0;
}

void ResetPeakResident()
{
    // If this cannot be opened, the old peak stands and later readings still include earlier
    // steps.
    QFile refs("/proc/self/clear_refs");
    if (refs.open(QIODevice::WriteOnly))
        refs.write("5");
}
