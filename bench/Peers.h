#pragma once

// What the benchmarks that compare Mailvane with other clients share: the
// interpreter the peers run under, the reference tools, a maildir made by
// them, and the median of repeated runs.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <vector>

// The system's interpreter: a python3 found first on PATH may be a wrapper
// that costs more to start than the work measured.
inline constexpr char kPython[] = "/usr/bin/python3";
// The reference peers and tools (bench/peers).
inline const QString kTools = MV_SOURCE_DIR "/bench/peers";
// The account the reference peers log in with.
inline constexpr char kToolPassword[] = "secret";

// n plain messages of realistic size (gen_maildir.py), LF line ends; empty
// with why on failure.
std::vector<QByteArray> ToolMailbox(int n, QString& why);
// Seconds a Python peer takes for its work, as it measures it itself
// ("work=SECONDS" on its output), so that neither the interpreter's start
// nor the login, which vary more than the work, counts; -1 on failure.
double RunPeer(const QString& script, const QStringList& args);
double Median(std::vector<double> v);
// The high-water mark of this process's resident size (VmHWM), in KB, and
// its reset to what is resident now (for a figure of one step's own).
long PeakResidentKb();
void ResetPeakResident();
