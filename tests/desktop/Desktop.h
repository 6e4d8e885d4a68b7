#pragma once

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <functional>
#include <memory>

// An X server of its own (Xvfb, on a free display) with a window manager
// (openbox) on it, for running the real program as a desktop user has it
// and driving it with real input through the X server (xdotool).
// Saves a login that Mailvane uses at start, in the settings of the
// configuration folder XDG_CONFIG_HOME names: bob's, in the clear with USER
// and PASS, to a server on 127.0.0.1. Empty, or why it could not.
QString SaveAutoLogin(quint16 port);

class CDesktop
{
public:
    CDesktop() = default;
    ~CDesktop();
    CDesktop(const CDesktop&) = delete;
    CDesktop& operator=(const CDesktop&) = delete;

    // False, with why, when the X server or the window manager did not start.
    bool Start(QString& why);
    QString Display() const { return m_strDisplay; }
    // An environment for programs on this desktop, with a configuration
    // folder of its own.
    QProcessEnvironment Environment() const;
    QString ConfigFolder() const { return m_config.path(); }

    // Runs a tool on this desktop and gives what it printed; empty when it
    // failed.
    QString Run(const QString& program, const QStringList& arguments) const;
    // xdotool with these arguments.
    QString Xdotool(const QStringList& arguments) const { return Run("xdotool", arguments); }
    // The visible windows whose title matches the pattern (a regular
    // expression), by id.
    QStringList Windows(const QString& titlePattern) const;
    // Every visible window's title, for messages.
    QStringList Titles() const;
    // Waits (bounded) for the first visible window whose title matches.
    QString WaitForWindow(const QString& titlePattern, int timeoutMs = 15000) const;
    // Waits (bounded) until no visible window's title matches.
    bool WaitUntilGone(const QString& titlePattern, int timeoutMs = 10000) const;
    // Gives the window the focus and presses keys ("alt+h", "Return").
    void Keys(const QString& window, const QStringList& keys) const;
    // The outer (framed) rectangle of a window as the window manager has it.
    QRect FrameOf(const QString& window) const;

    // Starts the program on this desktop, with more of the environment
    // where given (a language, say).
    std::unique_ptr<QProcess> Launch(const QString& program, const QStringList& arguments = {},
                                     const QProcessEnvironment& more = {}) const;

    // Polls until the condition holds or the time is up.
    static bool Until(const std::function<bool()>& condition, int timeoutMs);

private:
    QTemporaryDir m_config;
    QString m_strDisplay;
    std::unique_ptr<QProcess> m_pServer;
    std::unique_ptr<QProcess> m_pManager;
};
