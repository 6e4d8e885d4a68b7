#pragma once

// Watching a real desktop from outside a program, as a user sees it: a
// display to run on (the one DISPLAY names, else a private Xvfb with
// openbox, gone again with this object), and the moment a new top-level
// window's title first matches a pattern.
#include <QRegularExpression>
#include <sys/types.h>

struct xcb_connection_t;

class CTitleWatch
{
public:
    CTitleWatch();
    ~CTitleWatch();
    CTitleWatch(const CTitleWatch&) = delete;
    CTitleWatch& operator=(const CTitleWatch&) = delete;

    // False when no display could be had; why says what failed.
    bool Ok(QString& why) const;
    // Forgets the windows seen so far; call just before starting a program.
    void Clear();
    // Waits until a window created since Clear shows a title that matches;
    // false after timeoutMs.
    bool WaitForTitle(const QRegularExpression& title, int timeoutMs);

private:
    bool StartPrivateDisplay();

    xcb_connection_t* m_connection = nullptr;
    pid_t m_server = 0;
    pid_t m_windowManager = 0;
    QString m_why;
};

// The CPU time a running process has had so far, every thread counted,
// in milliseconds; -1 when it cannot be read.
double ProcessCpuMs(pid_t pid);
// A running process's peak resident size in kilobytes (VmHWM); 0 when
// it cannot be read.
long ProcessPeakKb(pid_t pid);
