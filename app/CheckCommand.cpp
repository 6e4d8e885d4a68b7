/*
 * Checks accounts for new mail from the command line and turns the results into output and an exit
 * status. It first collects the indexes of the accounts to check, then selects and checks them one
 * after the other; an account that fails does not stop the rest. The texts about new mail are
 * gathered on the way for a single notice at the end.
 */
#include "app/CheckCommand.h"

#include "app/DesktopNotifier.h"
#include "inbox/MailCheck.h"
#include "inbox/MailSession.h"
#include "inbox/RuleBook.h"
#include "settings/Settings.h"

#include <QCoreApplication>
#include <cstdio>

int RunCheck(const CCommandLine& line)
{
    if (line.applyRules)
    {
        // This book serves only to report what is wrong with the rules; CheckAccount is given the
        // flag and not the book.
        CRuleBook book;
        book.Load();
        QStringList problems = book.Problems();
        if (book.KeepUnread())
            problems << QCoreApplication::translate(
                "CheckCommand", "The rules delete nothing until every Keep rule can be read "
                                "again: mend or remove it in the Rules window.");
        for (const QString& problem : problems)
            std::fprintf(stderr, "mailvane: %s\n", qPrintable(problem));
    }
    CSettings settings{CSettings::SecretsLater{}};
    if (const QString notice = settings.LoadNotice(); !notice.isEmpty())
        std::fprintf(stderr, "mailvane: %s\n", qPrintable(notice));
    std::vector<int> accounts;
    // A named account is checked without asking for a saved login first; that test picks among the
    // accounts only when none is named.
    if (!line.account.isEmpty())
        accounts.push_back(settings.FindAccount(line.account));
    else
    {
        for (int i = 0; i < settings.AccountCount(); ++i)
        {
            // HasSavedLogin is given no index, so the account must be selected before it is asked.
            settings.SelectAccount(i);
            if (HasSavedLogin(settings))
                accounts.push_back(i);
        }
    }
    if (accounts.empty())
    {
        std::fprintf(stderr, "mailvane: %s\n",
                     qPrintable(QCoreApplication::translate(
                         "Check", "no account has a saved login to check with; save one in the "
                                  "Connect dialog")));
        return 1;
    }
    bool all = true;
    QStringList fresh;
    for (int index : accounts)
    {
        settings.SelectAccount(index);
        const CCheckResult result =
            CheckAccount(settings, line.applyRules, CheckStateDir(), kMailBudgetMs);
        for (const QString& note : result.notes)
            std::fprintf(stderr, "mailvane: %s\n", qPrintable(note));
        std::fprintf(result.checked ? stdout : stderr, "%s\n", qPrintable(result.Line()));
        // Flushed after each account, so that its line appears at once even when the output goes
        // to a pipe.
        std::fflush(stdout);
        all = all && result.checked;
        if (result.checked && result.fresh > 0)
            fresh << result.NoticeText();
    }
    if (line.notify && !fresh.isEmpty())
        CDesktopNotifier::NotifyAndWait(QCoreApplication::translate("Check", "New mail"),
                                        fresh.join('\n'));
    return all ? 0 : 1;
}
