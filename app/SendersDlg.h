#pragma once

#include "inbox/UnsubscribeHistory.h"
#include "mailbox/Rules.h"
#include "mailbox/SenderGroups.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/ListCtrl.h"

#include <QUrl>
#include <functional>
#include <vector>

class CMessageList;

// The senders of the messages the list shows: for each address the name it
// goes by, how many messages and how many bytes, the newest Sent, the junk
// among them and how it can be unsubscribed from (with what was asked of
// it before), the largest first; sorted by a column's heading. For the
// chosen sender: its messages selected in the list, all of them deleted,
// a rule that always or never deletes what it sends, and Unsubscribe: the
// one-click request where it may be sent, else its page or address handed
// to the desktop after a question. What it does to the list, the window
// behind it does (the callbacks).
class CSendersDlg : public CDialog
{
    Q_OBJECT

public:
    CSendersDlg(std::vector<CSenderGroup> groups, const CMessageList& messages,
                QWidget* parent = nullptr);

    CListCtrl* ListView() const { return m_list; }
    // What the window does for the chosen sender.
    std::function<void(const CSenderGroup&)> selectInList;
    // The number of messages marked.
    std::function<int(const CSenderGroup&)> deleteAll;
    // False with why when the rule could not be kept.
    std::function<bool(const QByteArray& address, CRule::Action, QString& why)> addRule;
    // Hands a page or a mail address to the desktop; false when nothing
    // took it.
    std::function<bool(const QUrl&)> openUrl;
    // A one-click request may go to a private address (the settings').
    bool m_bAllowPrivateTargets = false;

protected:
    bool OnInitDialog() override;

private:
    enum Column
    {
        kSender,
        kMessages,
        kSize,
        kNewest,
        kJunk,
        kUnsubscribe,
        kColumnCount
    };
    class CSenderRows : public CListRows
    {
    public:
        CSenderRows(const std::vector<CSenderGroup>& groups,
                    const QHash<QByteArray, CUnsubscribeEntry>& history)
            : m_groups(groups), m_history(history)
        {
        }
        int RowCount() const override { return int(m_groups.size()); }
        QString Text(int row, int column) const override;
        int Image(int) const override { return -1; }
        quintptr Data(int row) const override { return quintptr(row); }

    private:
        const std::vector<CSenderGroup>& m_groups;
        const QHash<QByteArray, CUnsubscribeEntry>& m_history;
    };

    void ShowGroups();
    void FitColumns();
    void OnSort(int column);
    void EnableButtons();
    const CSenderGroup* Chosen() const;
    void Note(const QString& text);
    void OnSelect();
    void OnDeleteAll();
    void OnRule(CRule::Action action);
    void OnUnsubscribe();
    // After an accepted one-click request: its messages deleted and a rule
    // for what it sends, each after a question.
    void OfferTidying(const CSenderGroup& group);

    std::vector<CSenderGroup> m_groups;
    const CMessageList& m_messages;
    int m_nSortColumn = -1; // -1: the largest first
    bool m_bAscending = true;
    // What was asked of each sender before.
    QHash<QByteArray, CUnsubscribeEntry> m_history;
    CSenderRows m_rows{m_groups, m_history};
    CListCtrl* m_list = nullptr;
};
