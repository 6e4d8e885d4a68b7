// Renders the program's windows to PNG files under the directory given.
#include "app/ConnectDlg.h"
#include "app/InboxDlg.h"
#include "app/SendersDlg.h"
#include "app/Translations.h"
#include "help/AboutDlg.h"
#include "help/HelpWindow.h"
#include "help/HtmlHelp.h"
#include "platform/ui/ListCtrl.h"
#include "platform/ui/LogBox.h"
#include "platform/ui/TabCtrl.h"
#include "viewer/HtmlWarn.h"
#include "viewer/MessageDlg.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QDir>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolTip>
#include <cstdio>
#include <functional>

namespace
{
// About twenty messages as a real mailbox has them.
struct Sample
{
    // The order of the members is the order of the values in each row below.
    int32_t size;
    const char *from, *to, *subject, *date;
};
// A row's place, counted from 1, is its message number. kVerdicts and FillMailbox pick messages by
// that number, so a row put in the middle moves the verdicts, the attachment marks and the deleted
// mark to other messages.
const Sample kSamples[] = {
    {2140, "Ann Example <ann@example.org>", "alice@example.org", "Lunch on Friday?",
     "Mon, 1 Jan 2024 10:00:00 +0000"},
    {58211, "News <news@example.net>", "alice@example.org", "Weekly digest: 12 new articles",
     "Tue, 2 Jan 2024 08:30:00 +0100"},
    {4823, "Carol Diaz <carol@example.com>", "alice@example.org", "Re: Photos from the trip",
     "Wed, 3 Jan 2024 19:45:12 -0500"},
    {7340032, "Dan <dan@example.com>", "alice@example.org", "Slides (attached)",
     "Thu, 4 Jan 2024 09:12:40 +0000"},
    {1311, "billing@shop.example", "alice@example.org", "Your order #48213 has shipped",
     "Thu, 4 Jan 2024 14:03:55 +0000"},
    {3022, "Eve Martin <eve@example.org>", "team@example.org", "Standup notes",
     "Fri, 5 Jan 2024 09:31:02 +0100"},
    {918, "noreply@bank.example", "alice@example.org", "Statement available",
     "Fri, 5 Jan 2024 23:59:59 +0000"},
    {15873, "Frank <frank@example.net>", "alice@example.org",
     "=?UTF-8?B?R3LDvMOfZQ==?=", "Sat, 6 Jan 2024 11:20:00 +0100"},
    {2470, "Grace Hopper <grace@example.com>", "alice@example.org", "Re: Re: compiler question",
     "Sat, 6 Jan 2024 16:45:10 -0500"},
    {120404, "Heidi <heidi@example.org>", "alice@example.org", "Recipe book draft",
     "Sun, 7 Jan 2024 18:02:33 +0000"},
    {1788, "Ivan <ivan@example.net>", "alice@example.org", "Tickets",
     "Mon, 8 Jan 2024 07:55:00 +0200"},
    {6512, "Judy <judy@example.com>", "alice@example.org", "Meeting moved to 3pm",
     "Mon, 8 Jan 2024 12:10:41 +0000"},
    {990, "Mallory <mallory@example.biz>", "alice@example.org", "You have won!!!",
     "Tue, 9 Jan 2024 03:14:15 +0000"},
    {44120, "Niaj <niaj@example.org>", "alice@example.org", "Invoice January",
     "Tue, 9 Jan 2024 10:00:00 +0000"},
    {3301, "Olivia <olivia@example.com>", "alice@example.org", "Re: Lunch on Friday?",
     "Tue, 9 Jan 2024 12:44:09 +0000"},
    {2048, "Peggy <peggy@example.net>", "alice@example.org", "Book club",
     "Wed, 10 Jan 2024 20:20:20 +0100"},
    {512, "Rupert <rupert@example.org>", "alice@example.org", "ok",
     "Thu, 11 Jan 2024 08:01:00 +0000"},
    {25600, "Sybil <sybil@example.com>", "alice@example.org", "Quarterly report",
     "Thu, 11 Jan 2024 15:30:00 +0000"},
    {4096, "Trent <trent@example.org>", "alice@example.org", "Password reset",
     "Fri, 12 Jan 2024 09:09:09 +0000"},
    {1536, "Victor <victor@example.net>", "alice@example.org", "Weekend plans",
     "Fri, 12 Jan 2024 17:45:00 +0100"},
};

// Top exchanges as the transcript holds them: the command, the status line,
// the header and the first lines of the body, the end line.
const char kPlainTop[] =
    "top 1 5\r\n+OK\r\nReturn-Path: <ann@example.org>\r\nFrom: Ann Example <ann@example.org>\r\n"
    "To: alice@example.org\r\nSubject: Lunch on Friday?\r\n"
    "Date: Mon, 1 Jan 2024 10:00:00 +0000\r\nMessage-ID: <1.4711@example.org>\r\n"
    "MIME-Version: 1.0\r\nContent-Type: text/plain; charset=utf-8\r\n\r\n"
    "Hi Alice,\r\n\r\nare you free for lunch on Friday? The new place by the station has a\r\n"
    "table for four at half past twelve.\r\n\r\n.\r\n";
// The viewer's title takes its number from the first line, here 21. The samples end at 20, so this
// message is in none of the list pictures.
const char kHtmlTop[] =
    "top 21 5\r\n+OK\r\nFrom: Carol Diaz <carol@example.com>\r\nTo: alice@example.org\r\n"
    "Subject: Newsletter 1: what's new\r\nDate: Tue, 2 Jan 2024 08:30:00 +0100\r\n"
    "MIME-Version: 1.0\r\nContent-Type: text/html; charset=utf-8\r\n\r\n"
    "<html><head><title>Newsletter 1</title></head><body>"
    "<h2 style=\"color:#2F5FA8\">Newsletter 1</h2><p>Project update: the morning schedule "
    "moves to the new client office, and lunch is on us on Friday.</p>"
    "<ul><li>First point</li><li>Second point</li></ul>"
    "<p><a href=\"https://www.example.org/\">Read more</a></p></body></html>\r\n.\r\n";

// A letter as mail programs send one: quoted-printable text, base64 HTML
// and an invoice attached.
const char kLetterTop[] =
    "top 14 5\r\n+OK\r\nFrom: =?utf-8?q?Niaj_M=C3=BCller?= <niaj@example.org>\r\n"
    "To: alice@example.org\r\nSubject: Invoice January\r\n"
    "Date: Tue, 9 Jan 2024 10:00:00 +0000\r\nMIME-Version: 1.0\r\n"
    "Content-Type: multipart/mixed; boundary=\"m\"\r\n\r\n--m\r\n"
    "Content-Type: multipart/alternative; boundary=\"a\"\r\n\r\n--a\r\n"
    "Content-Type: text/plain; charset=utf-8\r\nContent-Transfer-Encoding: quoted-printable\r\n\r\n"
    "Hello Alice,\r\n\r\nthe invoice for January is attached. Payment is due by the end of\r\n"
    "the month; the bank details are on its second page.\r\n\r\nGr=C3=BC=C3=9Fe,\r\nNiaj\r\n"
    "--a\r\nContent-Type: text/html; charset=utf-8\r\n\r\n<p>Hello Alice,</p>\r\n--a--\r\n"
    "--m\r\nContent-Type: application/pdf; name=\"invoice-2024-01.pdf\"\r\n"
    "Content-Disposition: attachment; filename=\"invoice-2024-01.pdf\"\r\n"
    "Content-Transfer-Encoding: "
    "base64\r\n\r\nJVBERi0xLjQKJcOkw7zDtsOfCjIgMCBvYmoKPDwvTGVuZ3RoIDMgMCBSL0Zp\r\n"
    "--m--\r\n.\r\n";

// Shows the window, lets the waiting events lay it out and writes its picture. The outcome is
// printed and returned, so that a caller can go on and still report the failure at the end. The
// window stays shown.
bool Save(QWidget* window, const QString& path)
{
    window->show();
    // Twice: a scroll area lays out its scroll bars in a second pass.
    QApplication::processEvents();
    QApplication::processEvents();
    // grab() draws this widget and its children only. A pop-up over it is a window of its own and
    // would be missing, which is why SaveWithPopup exists.
    const bool ok = window->grab().save(path);
    std::printf("%s %s\n", ok ? "wrote" : "FAILED", qPrintable(path));
    return ok;
}

// Runs a dialog modally just long enough for shoot to take its picture
// inside the dialog's loop.
bool RunModal(CDialog& dialog, const std::function<bool()>& shoot)
{
    // Stays false when the dialog's loop ends before shoot has run.
    bool ok = false;
    // Queued before DoModal, which does not return until the dialog closes. The timer fires once
    // events are handled again, in the dialog's own loop, and the locals captured by reference are
    // still alive then.
    QTimer::singleShot(0, &dialog,
                       [&]
                       {
                           ok = shoot();
                           // Ends the loop as Cancel does, so nothing is stored on the way out:
                           // the viewer, for one, saves its window's place in its OK handler.
                           dialog.done(IDCANCEL);
                       });
    dialog.DoModal();
    return ok;
}

// The dialog's picture, after prepare, when given, has set it up.
bool SaveModal(CDialog& dialog, const QString& path, const std::function<void()>& prepare = {})
{
    return RunModal(dialog,
                    [&]
                    {
                        // Runs inside the loop because controls such as the viewer's tab control
                        // are bound to their members only when the dialog is set up.
                        if (prepare)
                            prepare();
                        return Save(&dialog, path);
                    });
}

// What the receiving server wrote into two of the samples, by number.
const std::pair<int, const char*> kVerdicts[] = {
    {7, "Authentication-Results: mx.example.org; spf=fail smtp.mailfrom=bank.example;\r\n"
        " dkim=none; dmarc=fail (p=REJECT) header.from=bank.example\r\n"},
    {13, "X-Spam-Flag: YES\r\nX-Spam-Status: Yes, score=9.1 required=5.0\r\n"
         "X-Spam-Level: *********\r\n"},
};

// Puts the samples into the inbox as messages 1 to 20 and shows them in the list.
void FillMailbox(CInboxDlg& inbox)
{
    // Raised before its first use, so the first sample is message 1.
    int n = 0;
    for (const Sample& s : kSamples)
    {
        CMessageInfo record(++n, s.size);
        CMessageHeaders headers;
        // The header lines are wrapped as a whole Top answer, with command, status line and end
        // line, for ParseHeaders. This comes before the four fields below are set, so the sample's
        // own values are the ones that stay.
        for (const auto& [number, block] : kVerdicts)
        {
            if (number == n)
                ParseHeaders(QByteArray("top 1 1\r\n+OK\r\n") + block + "\r\n.\r\n", headers);
        }
        headers.m_strFrom = s.from;
        headers.m_strTo = s.to;
        headers.m_strSubject = s.subject;
        headers.m_strDate = s.date;
        // "Slides (attached)" and the invoice carry files.
        headers.m_bAttachment = n == 4 || n == 14;
        // Message 13, the one with the spam verdict, also shows how a deleted row looks.
        record.m_bDeleted = n == 13;
        inbox.Messages().AddTail(record, std::move(headers));
    }
    // Once, after the last message is in, rather than for each row.
    inbox.RefreshMessageList();
}

// A window with a window of its own over it (a pop-up, a menu, a tooltip)
// in one picture.
bool SaveWithPopup(QWidget* window, QWidget* popup, const QString& path)
{
    // Stays false without a pop-up, so one that did not appear is reported as a failed picture.
    bool ok = false;
    if (popup)
    {
        // The pop-up's place relative to the window, negative when it starts to the left of it or
        // above it. For a window of 800 by 600 and a pop-up of 200 by 100 at (700, -20), the
        // picture is 900 by 620, the window is drawn at (0, 20) and the pop-up at (700, 0).
        const QPoint at = popup->pos() - window->mapToGlobal(QPoint());
        const QRect all = window->rect().united(QRect(at, popup->size()));
        QPixmap picture(all.size());
        // Corners that neither window covers stay white; a new pixmap's content is undefined.
        picture.fill(Qt::white);
        QPainter painter(&picture);
        painter.drawPixmap(-all.topLeft(), window->grab());
        painter.drawPixmap(at - all.topLeft(), popup->grab());
        // The painter has to let go of the picture before it is saved.
        painter.end();
        ok = picture.save(path);
    }
    std::printf("%s %s\n", ok ? "wrote" : "FAILED", qPrintable(path));
    return ok;
}

// The list filtered, with two rows selected; a row's menu; the tooltip of
// a junk mark. The window is widened so that the Junk column shows.
bool SaveTidying(CInboxDlg& inbox, const QString& out)
{
    // Put back at the end, so that the pictures taken later have the usual size.
    const QSize size = inbox.size();
    inbox.resize(1240, size.height());
    // The new width has to reach the list before its rows are used.
    QApplication::processEvents();
    CListCtrl* list = inbox.ListView();
    auto* filter = inbox.Item<QLineEdit>(IDC_FILTER);
    filter->setText("re");
    list->SelectItems({1, 3});
    bool ok = Save(&inbox, out + "/main-filtered.png");

    // Brings all rows back before one is chosen by its index.
    filter->clear();
    // Rows count from 0: in the order the samples were added, row 6 is message 7, the one that
    // failed its sender checks.
    list->SelectItems({6});
    QApplication::processEvents();
    // Queued before the event is sent: a menu that runs its own loop holds sendEvent until it
    // closes, and closing it here lets the code go on. When no menu opens, the timer fires at a
    // later processEvents, finds no pop-up and makes the result false.
    QTimer::singleShot(0, &inbox,
                       [&]
                       {
                           QWidget* menu = QApplication::activePopupWidget();
                           ok &= SaveWithPopup(&inbox, menu, out + "/main-row-menu.png");
                           if (menu)
                               menu->close();
                       });
    const QPoint row = list->GetCellRect(6, 0).center();
    // The event needs the point twice, in the viewport's coordinates and in the screen's.
    QContextMenuEvent menu(QContextMenuEvent::Mouse, row, list->viewport()->mapToGlobal(row));
    QApplication::sendEvent(list->viewport(), &menu);

    // Narrow enough for the offscreen screen, which places the tooltip on
    // it, and scrolled to the Junk column.
    list->ClearSelection();
    inbox.resize(790, size.height());
    // Row 12 is message 13, whose spam headers give the mark its tooltip.
    list->EnsureVisible(12, CMessageRows::kJunk);
    QApplication::processEvents();
    // Taken after the events are handled, since resizing and scrolling move the cell.
    const QPoint cell = list->GetCellRect(12, CMessageRows::kJunk).center();
    QHelpEvent tip(QEvent::ToolTip, cell, list->viewport()->mapToGlobal(cell));
    QApplication::sendEvent(list->viewport(), &tip);
    QApplication::processEvents();
    // Qt has no public call for the tooltip's window, so it is looked up by its class name among
    // the top-level windows. Hidden ones are passed over, because Qt may keep an old label for a
    // while.
    QWidget* label = nullptr;
    for (QWidget* widget : QApplication::topLevelWidgets())
    {
        if (widget->inherits("QTipLabel") && widget->isVisible())
            label = widget;
    }
    ok &= SaveWithPopup(&inbox, label, out + "/main-junk-tooltip.png");
    // Otherwise the tooltip could still be open while the next windows are shown.
    QToolTip::hideText();
    list->ClearSelection();
    inbox.resize(size);
    QApplication::processEvents();
    return ok;
}

// The viewer of a Top exchange, on its text page or, with the warning
// already turned off, on its HTML page.
bool SaveViewer(CInboxDlg& inbox, const QByteArray& text, int page, const QString& path)
{
    // Declared before the viewer, which keeps only a pointer to it, so it is destroyed after the
    // viewer.
    CSettings settings;
    // With any value but 1, choosing the HTML page would open the warning, a second modal dialog,
    // and prepare would wait in it for an answer.
    settings.SupressHtmlWarning = 1;
    CMessageDlg viewer(&inbox);
    viewer.m_pSettings = &settings;
    // The second word of the command is the message number: "top 14 5" gives 14. The text must
    // therefore still begin with its command line.
    viewer.m_strTitle = "Mailvane - Top 5 lines of Message " + text.split(' ').value(1);
    viewer.m_strText = text;
    // The viewer opens on its message page, so the index changes only for the other two.
    return SaveModal(viewer, path, [&] { viewer.m_tabCtrl->setCurrentIndex(page); });
}

// A dialog with the pop-up that F1 on one of its controls shows, in one
// picture: the pop-up is a window of its own.
bool SavePopup(CDialog& dialog, int control, const QString& path)
{
    return RunModal(dialog,
                    [&]
                    {
                        QWidget* target = dialog.GetDlgItem(control);
                        // The control has the focus as it would when a user presses F1 in it.
                        target->setFocus();
                        QKeyEvent f1(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier);
                        // Sent straight to the control, so it does not depend on which window the
                        // platform holds active.
                        QCoreApplication::sendEvent(target, &f1);
                        QApplication::processEvents();
                        // The pop-up is a child of the control that asked for help and is found by
                        // its object name. If there is none, SaveWithPopup reports the failure.
                        QLabel* popup = target->findChild<QLabel*>("HelpPopup");
                        const bool ok = SaveWithPopup(&dialog, popup, path);
                        if (popup)
                            popup->close();
                        // The pop-up is closed by now, before RunModal ends the dialog.
                        return ok;
                    });
}

// The help window, at a topic.
bool SaveHelp(CInboxDlg& inbox, const QByteArray& path, const QString& picture)
{
    // Null when no help window came back, and also when the widget returned is of another class.
    auto* help = qobject_cast<CHelpWindow*>(ShowHtmlHelp(&inbox, path, HH_DISPLAY_TOC, 0));
    if (!help)
    {
        std::printf("FAILED %s: no help file beside the program\n", qPrintable(picture));
        return false;
    }
    return Save(help, picture);
}

// Takes the pictures in an order that matters: the empty inbox before it is filled, and the
// senders after, since they are grouped from its messages. Results are joined with &=, which does
// not short-circuit, so one failed picture does not keep the later ones from being taken.
bool SaveAll(CInboxDlg& inbox, const QString& out)
{
    bool ok = Save(&inbox, out + "/main-empty.png");
    FillMailbox(inbox);
    ok &= Save(&inbox, out + "/main-messages.png");
    ok &= SaveTidying(inbox, out);

    CSendersDlg senders(GroupBySender(inbox.Messages()), inbox.Messages(), &inbox);
    ok &= SaveModal(senders, out + "/senders.png");

    CAboutDlg about(&inbox);
    ok &= SaveModal(about, out + "/about.png");

    CConnectDlg connect(&inbox);
    // Set before the dialog runs, so that its controls start with these values.
    connect.m_strServer = "pop.example.org";
    connect.m_nPort = kPop3TlsPort;
    connect.m_nSecurity = static_cast<int>(Security::Tls);
    connect.m_strUser = "alice";
    connect.m_strPassword = "not-shown";
    connect.m_bSave = 1;
    ok &= SaveModal(connect, out + "/connect.png");
    // The same dialog object runs a second time, now for the pop-up on its user field.
    ok &= SavePopup(connect, IDC_USER, out + "/context-help.png");
    // The contents page and the topic go through the same function and differ only in the path.
    ok &= SaveHelp(inbox, kHelpFile, out + "/help-contents.png");
    ok &= SaveHelp(inbox, kHelpConnectTopic, out + "/help-connect.png");

    ok &= SaveViewer(inbox, kLetterTop, CMessageDlg::kMessagePage, out + "/viewer-message.png");
    ok &= SaveViewer(inbox, kPlainTop, CMessageDlg::kTextPage, out + "/viewer-text.png");
    ok &= SaveViewer(inbox, kHtmlTop, CMessageDlg::kHtmlPage, out + "/viewer-html.png");
    // Shown here on its own; the viewers above skip it through their settings.
    CHtmlWarn warn(&inbox);
    ok &= SaveModal(warn, out + "/html-warning.png");
    return ok;
}
} // namespace

// Takes the output folder as its only argument. The exit code is 0 only when all pictures were
// written.
int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    // In the language of the environment, as the program is.
    InstallTranslations(app);
    const QString out = argc > 1 ? argv[1] : "screenshots";
    QDir().mkpath(out);
    // Nothing stored: the windows as at a first start.
    QTemporaryDir config;
    // Set before the inbox is made, so that it finds an empty settings folder. The temporary
    // folder is declared before the inbox and so outlives it.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));

    bool ok = false;
    CInboxDlg inbox;
    // The pictures are taken from inside the inbox's modal loop, so the other dialogs open over a
    // running window as they do in the program. done() then ends DoModal below.
    QTimer::singleShot(0, &inbox,
                       [&]
                       {
                           ok = SaveAll(inbox, out);
                           inbox.done(IDCANCEL);
                       });
    inbox.DoModal();
    return ok ? 0 : 1;
}
