#pragma once

#include "inbox/InboxHost.h"

#include <QElapsedTimer>
#include <QString>

class CDialog;

// The progress of a command sent for many messages (Details, Delete) in
// the title once it has run long enough to be noticed, and the first
// Escape as the wish to stop: no more commands go out, the answers asked
// for are read, and the title says so at once. An Escape while no answer
// has come for a while, or a second one, ends the wait.
class CBatchProgress : public IBatchProgress
{
public:
    static constexpr int kShowAfterMs = 500;
    static constexpr int kShowEveryMs = 100;
    // No answer for this long: the server is stalled, not slow.
    static constexpr int kStalledMs = 1000;

    // name: the command, as the title shows it.
    CBatchProgress(CDialog& window, QString name, int total);
    ~CBatchProgress() override;
    CBatchProgress(const CBatchProgress&) = delete;
    CBatchProgress& operator=(const CBatchProgress&) = delete;

    bool Stopping() const override { return m_bStopping; }
    void Step() override;

private:
    // Whether the escape handler takes the key (the wait goes on).
    bool OnEscape();
    void ShowTitle();

    CDialog& m_window;
    const QString m_strName;
    const int m_nTotal;
    int m_nDone = 0;
    bool m_bStopping = false;
    QElapsedTimer m_clock;
    qint64 m_nShownAt = -kShowEveryMs;
    qint64 m_nLastAnswerAt = 0;
};
