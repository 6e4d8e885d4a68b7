#pragma once

#include <QTextBrowser>
#include <QUrl>
#include <QWidget>
#include <vector>

class CHelpFile;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

// Shows a topic of a help file and everything it names from the same file;
// nothing from anywhere else is loaded, and links out of the file go nowhere.
class CHelpBrowser : public QTextBrowser
{
    Q_OBJECT

public:
    CHelpBrowser(const CHelpFile& file, QWidget* parent);

    // Shows a topic by its name in the file ("/connect.htm", with an
    // anchor after '#' if any); false when the file has no such topic.
    bool ShowTopic(const QByteArray& topic);
    QByteArray CurrentTopic() const { return m_strTopic; }

signals:
    void TopicChanged(const QByteArray& topic);

private:
    void OnAnchorClicked(const QUrl& url);

    const CHelpFile& m_file;
    QByteArray m_strTopic;
};

// The help window: the table of contents beside the topic, with Back and
// Forward through the topics seen.
class CHelpWindow : public QWidget
{
    Q_OBJECT

public:
    CHelpWindow(const CHelpFile& file, QWidget* parent = nullptr);

    // Goes to a topic; false, staying where it is, when there is none.
    bool Navigate(const QByteArray& topic);
    void Back();
    void Forward();
    QByteArray CurrentTopic() const { return m_pBrowser->CurrentTopic(); }
    CHelpBrowser* Browser() const { return m_pBrowser; }
    QTreeWidget* ContentsTree() const { return m_pTree; }

private:
    void UpdateControls();

    QTreeWidget* m_pTree;
    CHelpBrowser* m_pBrowser;
    QPushButton* m_pBack;
    QPushButton* m_pForward;
    std::vector<QByteArray> m_history;
    size_t m_nAt = 0;
};
