#pragma once

// A check without a window: log in to an account with its saved login,
// list with the unique ids, count the messages not seen at the last check
// (the ids kept per account in a state file), read the new ones' headers
// for their junk verdicts, and, when asked, let the rules delete among the
// new ones, committed by QUIT: the one unattended deletion.
#include <QByteArray>
#include <QString>
#include <QStringList>

class CSettings;

struct CCheckResult
{
    QByteArray account; // as the user knows it (its name, else user@server)
    bool checked = false;
    QString problem;   // why it was not checked
    QStringList notes; // what else the user should know (the state file)
    int total = 0;
    int fresh = 0; // not seen at the last check
    int junk = 0;  // of the new ones, marked by the receiving server
    int deleted = 0;

    // The first new messages the rules left, "Ann Example — Standup notes"
    // (the sender's name, else its address, and the subject, decoded), and
    // how many more there are.
    QStringList newest;
    int moreNew = 0;

    // "alice@example.org: 3 new of 45 (1 junk)", or why it was not checked.
    QString Line() const;
    // What a notice says: the line, then the first new ones ("Ann Example —
    // Standup notes; Shop — 20 % off; and 3 more").
    QString NoticeText() const;
};

// $XDG_STATE_HOME/Mailvane, else ~/.local/state/Mailvane.
QString CheckStateDir();

// Whether the account the settings have current has a login saved to
// check with.
bool HasSavedLogin(const CSettings& settings);

// Checks the account the settings have current; its keyring secrets are
// read here unless readSecrets is false (the caller read them). The unique
// ids seen are kept in stateDir. It waits through the calling thread's own
// waiter, so it may run on a thread of its own with settings of its own.
CCheckResult CheckAccount(CSettings& settings, bool applyRules, const QString& stateDir,
                          int budgetMs, bool readSecrets = true);
