// The main window's list refresh for large mailboxes, offscreen.
#include "app/InboxDlg.h"
#include "app/MessageRows.h"
#include "platform/ui/ListCtrl.h"
#include "platform/ui/LogBox.h"
#include "res/Resources.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFocusEvent>
#include <QLineEdit>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace
{
// A main window holding n records with all four header values set; with
// encoded, every other one has a sender and a subject in MIME encoded words;
// with padding, every subject runs on for that many more bytes.
void FillWindow(CInboxDlg& dlg, int n, bool encoded, int padding = 0)
{
    for (int i = 1; i <= n; ++i)
    {
        CMessageInfo record(i, 1000 + (i * 7919) % 5000000);
        const QByteArray sender = QByteArray::number(i % 500);
        CMessageHeaders headers;
        if (encoded && i % 2 == 0)
        {
            headers.m_strFrom =
                "=?utf-8?q?J=C3=BCrgen_" + sender + "?= <s" + sender + "@example.de>";
            headers.m_strSubject =
                "=?utf-8?b?" + ("Grüße Nummer " + QByteArray::number(i)).toBase64() + "?=";
        }
        else
        {
            headers.m_strFrom = "Sender " + sender + " <s" + sender + "@example.org>";
            headers.m_strSubject = "Subject line number " + QByteArray::number(i);
        }
        headers.m_strSubject += QByteArray(padding, 'p');
        headers.m_strTo = "alice@example.org";
        headers.m_strDate = "Mon, 1 Jan 2024 10:" + QByteArray::number(10 + i % 50) + ":00 +0000";
        record.m_bDeleted = i % 17 == 0;
        dlg.Messages().AddTail(record, std::move(headers));
    }
}

struct Window
{
    Window(int n, bool encoded, int padding = 0)
    {
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
        dlg.Create();
        FillWindow(dlg, n, encoded, padding);
        dlg.RefreshMessageList(); // the first, after List or Details
        QApplication::processEvents();
    }
    QTemporaryDir config;
    CInboxDlg dlg;
};
} // namespace

// The refresh that Delete and Reset end with: the texts are the ones shown.
static void BM_RefreshMessageList(benchmark::State& state)
{
    Window window(int(state.range(0)), state.range(1) != 0);
    for (auto _ : state)
    {
        window.dlg.RefreshMessageList();
        QApplication::processEvents(); // the view lays out and paints the new rows
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_RefreshMessageList)
    ->ArgsProduct({{10000, 100000}, {0, 1}})
    ->ArgNames({"records", "encoded"})
    ->Unit(benchmark::kMillisecond);

// The refresh after Details has filled the header values: every text is
// decoded and measured again.
static void BM_RefreshAfterNewTexts(benchmark::State& state)
{
    Window window(int(state.range(0)), state.range(1) != 0);
    CMessageList& messages = window.dlg.Messages();
    for (auto _ : state)
    {
        messages.EditHeaders(messages.GetAt(messages.GetHeadPosition())).m_strTo =
            "bob@example.org";
        window.dlg.RefreshMessageList();
        QApplication::processEvents();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_RefreshAfterNewTexts)
    ->ArgsProduct({{100000}, {0, 1}})
    ->ArgNames({"records", "encoded"})
    ->Unit(benchmark::kMillisecond);

// A click on a column's heading: with range(2) the first on that column
// (the list was sorted by size before it), else one that reverses the order.
static void BM_ClickHeading(benchmark::State& state)
{
    Window window(int(state.range(0)), true);
    const int column = int(state.range(1));
    const bool first = state.range(2) != 0;
    CListCtrl* list = window.dlg.findChild<CListCtrl*>();
    for (auto _ : state)
    {
        if (first)
        {
            state.PauseTiming();
            emit list->ColumnClick(CMessageRows::kSize);
            QApplication::processEvents();
            state.ResumeTiming();
        }
        emit list->ColumnClick(column);
        QApplication::processEvents();
    }
}
BENCHMARK(BM_ClickHeading)
    ->ArgsProduct({{100000},
                   {CMessageRows::kNumber, CMessageRows::kSubject, CMessageRows::kSent},
                   {1, 0}})
    ->ArgNames({"records", "column", "first"})
    ->Unit(benchmark::kMillisecond);

// Showing a grown transcript in the log box, with the log already holding
// range(0) LIST answers of 100000 messages (1.3 MB each): the cost should
// follow what a command adds, not the size of the log.
static void BM_LogBoxGrowth(benchmark::State& state)
{
    QByteArray list = "list\r\n+OK\r\n";
    for (int i = 1; i <= 100000; ++i)
        list += QByteArray::number(i) + " " + QByteArray::number(1000 + i) + "\r\n";
    list += ".\r\n";
    QByteArray log;
    for (int i = 0; i < state.range(0); ++i)
        log += list;
    CLogBox box;
    box.resize(500, 120);
    box.show();
    box.SetBytes(log);
    box.ScrollLines(box.GetLineCount());
    QApplication::processEvents(); // the first layout of the whole log
    const QByteArray exchange = "noop\r\n+OK\r\n";
    for (auto _ : state)
    {
        // As the main window does it: the box lets go of the bytes, the log
        // grows in place, the box is given the longer log.
        box.ReleaseBytes();
        log += exchange;
        box.SetBytes(log);
        box.ScrollLines(box.GetLineCount());
        QApplication::processEvents();
    }
    state.counters["log_MB"] = log.size() / 1e6;
}
BENCHMARK(BM_LogBoxGrowth)->Arg(1)->Arg(10)->Unit(benchmark::kMicrosecond);

// The filter box at work as a word is typed into it, key by key, then
// emptied again: what each key costs the window, the rows laid out and
// painted. With fresh, the texts change before each word (Details has
// just refreshed the list): with focus, the box then gets the focus, as
// a user clicks or presses Ctrl+F before typing, and the texts are
// gathered then (focus_ms); without, the first key gathers them. With
// padding, subjects run on for a kilobyte, as a hostile mailbox has them.
static void BM_FilterKeyByKey(benchmark::State& state)
{
    Window window(int(state.range(0)), true, int(state.range(3)));
    CMessageList& messages = window.dlg.Messages();
    auto* filter = window.dlg.Item<QLineEdit>(IDC_FILTER);
    const QString word = "number 4";
    qint64 firstKeyNs = 0;
    qint64 focusNs = 0;
    for (auto _ : state)
    {
        if (state.range(1) != 0)
        {
            state.PauseTiming();
            messages.EditHeaders(messages.GetAt(messages.GetHeadPosition())).m_strTo =
                "bob@example.org";
            window.dlg.RefreshMessageList(); // as Details ends
            QApplication::processEvents();
            state.ResumeTiming();
            if (state.range(2) != 0)
            {
                QElapsedTimer clock;
                clock.start();
                QFocusEvent focus(QEvent::FocusIn, Qt::ShortcutFocusReason);
                QApplication::sendEvent(filter, &focus);
                focusNs += clock.nsecsElapsed();
            }
        }
        for (qsizetype typed = 1; typed <= word.size(); ++typed)
        {
            QElapsedTimer clock;
            clock.start();
            filter->setText(word.first(typed));
            QApplication::processEvents();
            if (typed == 1)
                firstKeyNs += clock.nsecsElapsed();
        }
        filter->clear();
        QApplication::processEvents();
    }
    // A key each, the clearing included.
    state.counters["per_key"] =
        benchmark::Counter(double(state.iterations() * (word.size() + 1)),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["first_key_ms"] = double(firstKeyNs) / 1e6 / double(state.iterations());
    state.counters["focus_ms"] = double(focusNs) / 1e6 / double(state.iterations());
}
BENCHMARK(BM_FilterKeyByKey)
    ->Args({100000, 0, 0, 0})
    ->Args({100000, 1, 0, 0})
    ->Args({100000, 1, 1, 0})
    ->Args({100000, 1, 0, 1000})
    ->ArgNames({"records", "fresh", "focus", "padding"})
    ->Unit(benchmark::kMillisecond);
