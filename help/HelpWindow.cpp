/*
 * Builds a window that shows the pages of a help file, with a contents tree beside the page and a
 * history behind it. Tree clicks and links within the file both end in Navigate, which has the
 * browser read and show the topic and records it only once that worked. Back and Forward walk that
 * record without adding to it. A successful move ends in UpdateControls, which brings the buttons
 * and the tree in line with the page. The browser and its document keep references to the caller's
 * CHelpFile, so it must outlive the window.
 */
#include "help/HelpWindow.h"

#include "help/AboutDlg.h"
#include "help/HelpFile.h"
#include "platform/ui/Accessible.h"
#include "res/Resources.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QScrollBar>
#include <QSplitter>
#include <QTextDocument>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>

namespace
{
constexpr char kScheme[] = "help";

// Makes a URL of a topic name, so that QUrl can split off the anchor and resolve links:
// "/connect.htm#ports" becomes "help:/connect.htm#ports", with the path "/connect.htm" and the
// fragment "ports".
QUrl TopicUrl(const QByteArray& topic)
{
    return QUrl(QString(kScheme) + ':' + QString::fromUtf8(topic));
}

// Every resource a topic names comes from the help file, or not at all.
// (The document Qt gives a browser would read local files by itself.)
class CHelpDocument : public QTextDocument
{
public:
    CHelpDocument(const CHelpFile& file, QObject* parent) : QTextDocument(parent), m_file(file) {}

    // Qt resolves a relative name against the base URL that ShowTopic sets before it asks here, so
    // a page's own images arrive with the help scheme. An invalid QVariant means there is no such
    // resource.
    QVariant loadResource(int /*type*/, const QUrl& name) override
    {
        QByteArray contents;
        if (name.scheme() == kScheme && m_file.Read(name.path().toUtf8(), contents))
            return contents;
        return {};
    }

private:
    const CHelpFile& m_file;
};
} // namespace

CHelpBrowser::CHelpBrowser(const CHelpFile& file, QWidget* parent)
    : QTextBrowser(parent), m_file(file)
{
    setDocument(new CHelpDocument(file, this));
    // Otherwise the browser would follow a click by itself, past ShowTopic and the window's
    // history.
    setOpenLinks(false);
    setOpenExternalLinks(false);
    connect(this, &QTextBrowser::anchorClicked, this, &CHelpBrowser::OnAnchorClicked);
}

bool CHelpBrowser::ShowTopic(const QByteArray& topic)
{
    const QUrl url = TopicUrl(topic);
    QByteArray html;
    if (!m_file.Read(url.path().toUtf8(), html))
        return false;
    // The base has to be set before the HTML, whose relative names are resolved against it.
    document()->setBaseUrl(url.adjusted(QUrl::RemoveFragment));
    setHtml(QString::fromUtf8(html));
    if (url.hasFragment())
        scrollToAnchor(url.fragment());
    // Kept with its anchor, and only after success: a failed read leaves both the page and the
    // current topic as they were.
    m_strTopic = topic;
    return true;
}

void CHelpBrowser::OnAnchorClicked(const QUrl& url)
{
    // A bare "#ports" only scrolls; no signal goes out, so the topic and the history stay the
    // same.
    if (url.isRelative() && url.path().isEmpty() && url.hasFragment())
    {
        scrollToAnchor(url.fragment());
        return;
    }
    // From "/connect.htm" a link to "rules.htm" resolves to "help:/rules.htm" and goes out as
    // "/rules.htm". Nothing is shown yet: the window's Navigate does that on the signal.
    const QUrl target = TopicUrl(m_strTopic).resolved(url);
    // A link out of the help file goes nowhere.
    if (target.scheme() == kScheme)
        emit TopicChanged(target.toString(QUrl::RemoveScheme).toUtf8());
}

CHelpWindow::CHelpWindow(const CHelpFile& file, QWidget* parent) : QWidget(parent, Qt::Window)
{
    InstallAccessibility();
    setWindowTitle(tr("%1 Help").arg(QLatin1String(kAppName)));
    setAttribute(Qt::WA_DeleteOnClose);

    m_pBack = new QPushButton(tr("&Back"));
    m_pForward = new QPushButton(tr("&Forward"));
    // On a desktop the window menu belongs to the window manager; About is
    // found here too, where help is.
    auto* about = new QPushButton(tr("&About %1...").arg(QLatin1String(kAppName)));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_pBack);
    buttons->addWidget(m_pForward);
    buttons->addStretch();
    buttons->addWidget(about);

    m_pTree = new QTreeWidget;
    m_pTree->setHeaderHidden(true);
    std::vector<QTreeWidgetItem*> parents;
    for (const CHelpFile::ContentsEntry& entry : file.Contents())
    {
        // parents holds the path to the last entry. Cutting it to the new entry's depth leaves
        // that entry's parent at the back: depths 0, 1, 1, 0 give an item, two children and a new
        // top item. An entry that skips levels hangs under the deepest item there is.
        parents.resize(std::min<size_t>(parents.size(), entry.depth));
        auto* item =
            parents.empty() ? new QTreeWidgetItem(m_pTree) : new QTreeWidgetItem(parents.back());
        item->setText(0, entry.title);
        item->setData(0, Qt::UserRole, entry.topic);
        parents.push_back(item);
    }
    m_pTree->expandAll();

    m_pBrowser = new CHelpBrowser(file, this);
    auto* splitter = new QSplitter;
    splitter->addWidget(m_pTree);
    splitter->addWidget(m_pBrowser);
    splitter->setStretchFactor(1, 1);
    // The contents as wide as their longest entry needs, so that none is
    // cut, up to half the window.
    constexpr int kWidth = 780;
    int longest = 0;
    for (QTreeWidgetItemIterator it(m_pTree); *it; ++it)
    {
        int depth = 1; // the branch's room
        for (const QTreeWidgetItem* up = (*it)->parent(); up; up = up->parent())
            ++depth;
        longest = std::max(longest, depth * m_pTree->indentation() +
                                        m_pTree->fontMetrics().horizontalAdvance((*it)->text(0)));
    }
    // The item's own margins, the frame and room for a scroll bar.
    const int contents =
        std::min(kWidth / 2, longest + 3 * m_pTree->fontMetrics().averageCharWidth() +
                                 2 * m_pTree->frameWidth() +
                                 m_pTree->verticalScrollBar()->sizeHint().width());
    // The contents get from 220 to 390 pixels of the 780, and the topic the rest.
    splitter->setSizes({std::max(220, contents), kWidth - std::max(220, contents)});

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(buttons);
    layout->addWidget(splitter);
    resize(kWidth, 560);

    connect(about, &QPushButton::clicked, this,
            [this]
            {
                CAboutDlg dlg(this);
                dlg.DoModal();
            });
    connect(m_pBack, &QPushButton::clicked, this, &CHelpWindow::Back);
    connect(m_pForward, &QPushButton::clicked, this, &CHelpWindow::Forward);
    connect(m_pBrowser, &CHelpBrowser::TopicChanged, this,
            [this](const QByteArray& topic) { Navigate(topic); });
    // One click may raise both this signal and itemClicked; the second Navigate finds the topic
    // current and adds nothing.
    connect(m_pTree, &QTreeWidget::itemActivated, this,
            [this](QTreeWidgetItem* item) { Navigate(item->data(0, Qt::UserRole).toByteArray()); });
    connect(m_pTree, &QTreeWidget::itemClicked, this,
            [this](QTreeWidgetItem* item) { Navigate(item->data(0, Qt::UserRole).toByteArray()); });
    UpdateControls();
}

bool CHelpWindow::Navigate(const QByteArray& topic)
{
    if (topic == CurrentTopic())
        return true;
    if (!m_pBrowser->ShowTopic(topic))
        return false;
    // A new topic drops those ahead of the current one: at B in A, B, C, going to D leaves A, B,
    // D. An empty history is left alone, as resizing it to 1 would put in a blank topic.
    if (!m_history.empty())
        m_history.resize(m_nAt + 1);
    m_history.push_back(topic);
    m_nAt = m_history.size() - 1;
    UpdateControls();
    return true;
}

void CHelpWindow::Back()
{
    if (m_nAt == 0)
        return;
    // ShowTopic and not Navigate, which would cut off the topics that Forward needs.
    m_pBrowser->ShowTopic(m_history[--m_nAt]);
    UpdateControls();
}

void CHelpWindow::Forward()
{
    // Adding to m_nAt, not subtracting from the size, keeps an empty history from wrapping round.
    if (m_nAt + 1 >= m_history.size())
        return;
    m_pBrowser->ShowTopic(m_history[++m_nAt]);
    UpdateControls();
}

void CHelpWindow::UpdateControls()
{
    m_pBack->setEnabled(m_nAt > 0);
    m_pForward->setEnabled(m_nAt + 1 < m_history.size());
    // The contents show where the reader is.
    const QByteArray page = QUrl(CurrentTopic()).path().toUtf8();
    // Anchors are left out of the page's name, so "/connect.htm#ports" selects the entry for
    // "/connect.htm". Without a match the selection stays. Setting the current item raises neither
    // signal that leads to Navigate.
    for (QTreeWidgetItemIterator it(m_pTree); *it; ++it)
    {
        if ((*it)->data(0, Qt::UserRole).toByteArray() == page)
        {
            m_pTree->setCurrentItem(*it);
            break;
        }
    }
}
