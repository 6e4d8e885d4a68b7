// The windows in German, as a user with a German desktop has them: every
// text they show comes from the German catalogue, and the keys that reach a
// control by its underlined letter are each a window's own.
#include "app/MessageRows.h"
#include "app/RulesDlg.h"
#include "help/AboutDlg.h"
#include "help/HelpFile.h"
#include "help/HtmlHelp.h"
#include "inbox/MailCheck.h"
#include "mailbox/Rules.h"
#include "platform/ui/ListCtrl.h"
#include "tests/app/WindowFixture.h"
#include "tests/support/FakePop3Server.h"
#include "viewer/HtmlWarn.h"
#include "viewer/MessageDlg.h"
#include "viewer/ViewerPages.h"

#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QStyle>
#include <QTabBar>
#include <QTest>
#include <QTranslator>
#include <QXmlStreamReader>
#include <ctime>
#include <map>

using Server = CFakePop3Server;
using Steps = std::vector<Server::Step>;

namespace
{
// Every German text of the catalogue as a pattern: its place markers
// (%1, %n) stand for anything. A text of several lines (a drop-down
// list's choices) gives one pattern a line.
std::vector<QRegularExpression> GermanPatterns()
{
    QFile file(MV_SOURCE_DIR "/res/translations/mailvane_de.ts");
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    QXmlStreamReader xml(&file);
    static const QRegularExpression marker("%(\\d|n)");
    std::vector<QRegularExpression> patterns;
    while (!xml.atEnd())
    {
        if (xml.readNext() != QXmlStreamReader::StartElement ||
            (xml.name() != u"translation" && xml.name() != u"numerusform"))
            continue;
        // A label's text names its field too, without its underline mark.
        for (QString line : xml.readElementText(QXmlStreamReader::IncludeChildElements)
                                .remove('&')
                                .split('\n', Qt::SkipEmptyParts))
        {
            // A line that is nothing but markers says nothing of its language.
            if (QString(line).remove(marker).trimmed().isEmpty())
                continue;
            QString pattern;
            qsizetype from = 0;
            for (auto it = marker.globalMatch(line); it.hasNext();)
            {
                const QRegularExpressionMatch at = it.next();
                pattern += QRegularExpression::escape(line.mid(from, at.capturedStart() - from));
                pattern += ".*";
                from = at.capturedEnd();
            }
            pattern += QRegularExpression::escape(line.mid(from));
            patterns.emplace_back(QRegularExpression::anchoredPattern(pattern));
        }
    }
    return patterns;
}

// What a window shows in words, each with where it stands.
std::multimap<QString, QString> ShownTexts(QWidget& window)
{
    std::multimap<QString, QString> texts;
    const auto add = [&texts](const QString& text, QObject* where, const char* what)
    {
        if (!text.isEmpty())
            texts.emplace(text, QString("%1 %2").arg(where->metaObject()->className(), what));
    };
    add(window.windowTitle(), &window, "title");
    QList<QWidget*> widgets = window.findChildren<QWidget*>();
    widgets.prepend(&window);
    for (QWidget* widget : widgets)
    {
        // The toolkit's own controls (a tab bar's scroll buttons) speak its
        // own catalogue's language.
        if ((widget != &window && widget->isWindow()) ||
            qobject_cast<QTabBar*>(widget->parentWidget()))
            continue;
        add(widget->accessibleName(), widget, "accessible name");
        add(widget->toolTip(), widget, "tooltip");
        if (auto* button = qobject_cast<QAbstractButton*>(widget))
            add(button->text(), widget, "text");
        if (auto* label = qobject_cast<QLabel*>(widget))
            add(label->text(), widget, "text");
        if (auto* edit = qobject_cast<QLineEdit*>(widget))
        {
            add(edit->placeholderText(), widget, "placeholder");
            for (QAction* action : edit->actions())
                add(action->text(), action, "text");
        }
        if (auto* box = qobject_cast<QComboBox*>(widget))
            for (int i = 0; i < box->count(); ++i)
                add(box->itemText(i), widget, "choice");
        if (auto* tabs = qobject_cast<QTabBar*>(widget))
            for (int i = 0; i < tabs->count(); ++i)
                add(tabs->tabText(i), widget, "tab");
        if (auto* list = qobject_cast<CListCtrl*>(widget))
            for (int i = 0; i < list->GetColumnCount(); ++i)
                add(list->GetColumnHeading(i), widget, "heading");
    }
    return texts;
}

// Every text shown is one of the catalogue's German texts, or one of the
// window's data (an account's name, a number).
void ExpectGerman(QWidget& window, const QStringList& data = {})
{
    static const std::vector<QRegularExpression> patterns = GermanPatterns();
    static const QRegularExpression letter("\\p{L}");
    for (const auto& [shown, where] : ShownTexts(window))
    {
        const QString text = QString(shown).remove('&');
        if (!text.contains(letter) || text == kAppName)
            continue;
        const bool german = std::any_of(patterns.begin(), patterns.end(),
                                        [&](const auto& p) { return p.match(text).hasMatch(); });
        EXPECT_TRUE(german || data.contains(text))
            << window.windowTitle().toStdString() << ": \"" << text.toStdString()
            << "\" is not German (" << where.toStdString() << ")";
    }
}

// The underlined letters of a window, each once.
void ExpectMnemonicsOnce(QWidget& window)
{
    std::map<QChar, QString> taken;
    for (QWidget* widget : window.findChildren<QWidget*>())
    {
        QString text;
        if (auto* button = qobject_cast<QAbstractButton*>(widget))
            text = button->text();
        else if (auto* label = qobject_cast<QLabel*>(widget); label && label->buddy())
            text = label->text();
        const qsizetype amp = text.indexOf(QRegularExpression("&[^&]"));
        if (amp < 0)
            continue;
        const QChar key = text[amp + 1].toLower();
        EXPECT_FALSE(taken.count(key))
            << window.windowTitle().toStdString() << ": \"" << text.toStdString() << "\" and \""
            << taken[key].toStdString() << "\" share Alt+" << QString(key).toStdString();
        taken[key] = text;
    }
}

// Every label, check box and button has room for its text.
void ExpectTextsFit(QWidget& window)
{
    for (QWidget* widget : window.findChildren<QWidget*>())
    {
        auto* label = qobject_cast<QLabel*>(widget);
        const bool plain = (label && !label->wordWrap() && label->pixmap().isNull()) ||
                           qobject_cast<QCheckBox*>(widget) || qobject_cast<QPushButton*>(widget);
        if (!plain || widget->isHidden())
            continue;
        // A button's frame may cut into its margins; its text itself must fit.
        const QString text = widget->property("text").toString();
        const int needed =
            qobject_cast<QPushButton*>(widget)
                ? widget->fontMetrics().horizontalAdvance(QString(text).remove('&')) + 4
                : widget->sizeHint().width();
        EXPECT_LE(needed, widget->width()) << window.windowTitle().toStdString() << ": \""
                                           << text.toStdString() << "\" does not fit";
    }
    // A drop-down's choice shows whole beside its arrow.
    for (QComboBox* list : window.findChildren<QComboBox*>())
    {
        if (list->isHidden() || list->currentText().isEmpty())
            continue;
        const int arrow = list->style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 12;
        EXPECT_LE(list->fontMetrics().horizontalAdvance(list->currentText()) + arrow, list->width())
            << window.windowTitle().toStdString() << ": \"" << list->currentText().toStdString()
            << "\" does not fit";
    }
}

class German : public WindowTest
{
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        ASSERT_TRUE(m_catalogue.load(QLocale(QLocale::German), "mailvane", "_", MV_QM_DIR));
        QCoreApplication::installTranslator(&m_catalogue);
    }
    void TearDown() override
    {
        QCoreApplication::removeTranslator(&m_catalogue);
        QLocale::setDefault(QLocale::c());
        WindowTest::TearDown();
    }

    QTranslator m_catalogue;
};
} // namespace

TEST_F(German, EveryWindowSpeaksGermanWithItsOwnKeys)
{
    CInboxDlg& main = Open();
    // An account without a name or a server yet.
    EXPECT_EQ(main.Item<QComboBox>(IDC_ACCOUNT)->itemText(0), "Neues Konto");
    // The filter's count and its clear button show once something is typed.
    main.Item<QLineEdit>(IDC_FILTER)->setText("x");
    ExpectGerman(main, {"x"});
    ExpectMnemonicsOnce(main);
    ExpectTextsFit(main);
    EXPECT_EQ(Button(IDOK)->text(), "&Beenden");

    CConnectDlg connect(m_pDlg.get());
    connect.Create(false);
    ExpectGerman(connect);
    ExpectMnemonicsOnce(connect);
    ExpectTextsFit(connect);

    CRuleBook book;
    CRulesDlg rules(book, {"Privat"}, {"privat-id"}, m_pDlg.get());
    rules.Create(false);
    ExpectGerman(rules, {"Privat"});
    ExpectMnemonicsOnce(rules);
    ExpectTextsFit(rules);
    // Each field's choices fit too: the longest verdict of Junk.
    rules.Item<QComboBox>(IDC_RULE_FIELD)->setCurrentIndex(int(CRule::Field::Junk));
    rules.Dispatch(Notify::SelChange, IDC_RULE_FIELD);
    rules.Item<QComboBox>(IDC_RULE_VERDICT)->setCurrentIndex(2);
    ExpectTextsFit(rules);

    CSettings settings;
    CMessageDlg viewer(m_pDlg.get());
    viewer.m_pSettings = &settings;
    viewer.m_strTitle = "Mailvane";
    viewer.m_strText = "top 1 5\r\n+OK\r\nSubject: x\r\n\r\n.\r\n";
    viewer.Create(false);
    ExpectGerman(viewer, {"Mailvane"});
    EXPECT_TRUE(viewer.m_pMessageTab->m_strReadable.startsWith("Betreff: x\n"));

    CHtmlWarn warning(m_pDlg.get());
    warning.Create(false);
    ExpectGerman(warning);
    ExpectMnemonicsOnce(warning);
    ExpectTextsFit(warning);

    CAboutDlg about(m_pDlg.get());
    about.Create(false);
    ExpectGerman(about, {"www.quorvik.example"});
}

// The help in German: its own file, found for the windows' language; every
// pop-up text of the English file has a German one, and no page names a
// control by an English text the windows show in German.
TEST_F(German, TheHelpSpeaksGermanAndNamesTheControlsAsTheWindowsDo)
{
    const QString folder = QFileInfo(MV_HELP_FILE).absolutePath();
    SetHelpFileFolders({folder});
    SetHelpLanguage("de");
    const QString german = LocateHelpFile(kHelpFile);
    SetHelpLanguage({});
    EXPECT_EQ(german, folder + "/de/" + kHelpFile);
    const auto english = CHelpFile::Open(MV_HELP_FILE);
    const auto file = CHelpFile::Open(german);
    ASSERT_TRUE(english && file);
    EXPECT_EQ(file->Contents().size(), english->Contents().size());
    EXPECT_EQ(file->Contents().front().title, "Willkommen bei Mailvane");

    // The windows' texts whose German differs, as the English help names
    // them in bold.
    QFile catalogue(MV_SOURCE_DIR "/res/translations/mailvane_de.ts");
    ASSERT_TRUE(catalogue.open(QIODevice::ReadOnly));
    QXmlStreamReader xml(&catalogue);
    QStringList englishNames;
    QString source;
    while (!xml.atEnd())
    {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == u"source")
            source = xml.readElementText();
        else if (xml.name() == u"translation")
        {
            const QString translation =
                xml.readElementText(QXmlStreamReader::IncludeChildElements).remove('&');
            for (const QString& line : source.split('\n'))
            {
                const QString name = QString(line).remove('&').remove(QRegularExpression("[.:]+$"));
                if (name.size() > 2 && !translation.contains(name) && !name.contains('%'))
                    englishNames << name;
            }
        }
    }
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    EXPECT_TRUE(englishNames.contains("Disconnect"));
    for (const CHelpFile::ContentsEntry& entry : english->Contents())
    {
        QByteArray page;
        ASSERT_TRUE(file->Read(entry.topic, page)) << entry.topic.toStdString();
        static const QRegularExpression bold("<b>([^<]*)</b>");
        for (auto match = bold.globalMatch(QString::fromUtf8(page)); match.hasNext();)
        {
            const QString named = match.next().captured(1).remove(QRegularExpression("[.:]+$"));
            EXPECT_FALSE(englishNames.contains(named))
                << entry.topic.toStdString() << " names \"" << named.toStdString() << '"';
        }
    }
    // Each pop-up in German: there, and not the English text.
    for (const uint32_t topic : {0x806603E8u, 0x808F041Du, 0x80660415u, 0x808103EEu})
    {
        EXPECT_FALSE(file->PopupText(topic).isEmpty()) << std::hex << topic;
        EXPECT_NE(file->PopupText(topic), english->PopupText(topic)) << std::hex << topic;
    }
}

TEST_F(German, ASessionShowsLocalNumbersTimesAndCounts)
{
    // Berlin is an hour ahead of the header's time in January.
    const QByteArray zone = qgetenv("TZ");
    qputenv("TZ", "Europe/Berlin");
    tzset();
    CFakePop3Server server(
        CFakePop3Server::Login() +
        Steps{Server::Expect("list"), Server::Send("+OK\r\n1 946\r\n2 1047552\r\n.\r\n"),
              Server::Expect("capa"), Server::Send("-ERR\r\n"), Server::Expect("top 1 1"),
              Server::Send("+OK\r\nDate: Mon, 1 Jan 2024 10:26:27 -0000\r\n\r\n.\r\n"),
              Server::Expect("top 2 1"), Server::Send("+OK\r\nDate: yesterday\r\n\r\n.\r\n")} +
        Server::CopiedAndMarked(1) + Server::CopiedAndMarked(2));
    Open();
    LogIn(server.Port());
    Click(IDC_DETAILS);
    CListCtrl* list = m_pDlg->ListView();
    EXPECT_EQ(list->GetItemText(0, CMessageRows::kSize), "946 Byte");
    EXPECT_EQ(list->GetItemText(1, CMessageRows::kSize), "1.023 KB");
    EXPECT_EQ(list->GetItemText(0, CMessageRows::kSent), "01.01.24 11:26");
    EXPECT_EQ(list->GetItemToolTip(0, CMessageRows::kSent), "Mon, 1 Jan 2024 10:26:27 -0000");
    // A date no one can read stands as it was written.
    EXPECT_EQ(list->GetItemText(1, CMessageRows::kSent), "yesterday");
    for (int column : {CMessageRows::kSize, CMessageRows::kSent})
        for (int row : {0, 1})
            EXPECT_GE(list->GetColumnWidth(column),
                      list->GetStringWidth(list->GetItemText(row, column)) + 20)
                << column;
    qputenv("TZ", zone);
    tzset();

    QTest::keyClick(list, Qt::Key_A, Qt::ControlModifier);
    Click(IDC_DELETE);
    m_nAnswer = IDNO;
    Click(IDC_DISCONNECT);
    ASSERT_EQ(m_boxes.size(), 1u);
    EXPECT_EQ(m_boxes[0].text, "2 Nachrichten werden gelöscht. Sind Sie sicher?");
}

// A rule reads as the Rules window's fields name it, in the user's words.
TEST_F(German, ARuleIsDescribedInItsFieldsWords)
{
    CRule rule;
    rule.field = CRule::Field::From;
    rule.contains = "lottery";
    EXPECT_EQ(rule.Describe().toStdString(), "Von enthält „lottery“: Löschen");
    rule.field = CRule::Field::Subject;
    rule.action = CRule::Action::Keep;
    EXPECT_EQ(rule.Describe().toStdString(), "Betreff enthält „lottery“: Behalten");
    rule.wildcard = true;
    EXPECT_EQ(rule.Describe().toStdString(), "Betreff passt auf „lottery“: Behalten");
    rule.field = CRule::Field::Junk;
    rule.contains = "spam";
    EXPECT_EQ(rule.Describe().toStdString(), "Spam: als Spam markiert: Behalten");
    rule.field = CRule::Field::Size;
    rule.above = 2 << 20;
    EXPECT_EQ(rule.Describe().toStdString(), "Größe über 2 MB: Behalten");
}

// One word for one thing: the row menu's command is the button's, and the
// junk column is named in German too.
TEST_F(German, OneCommandHasOneNameAndNoHeadingStaysEnglish)
{
    EXPECT_EQ(QCoreApplication::translate("CInboxDlg", "&Message ID"),
              QCoreApplication::translate("Resources", "&Message ID"));
    for (const char* context : {"CRule", "MessageColumns", "CSendersDlg"})
        EXPECT_NE(QCoreApplication::translate(context, "Junk"), "Junk") << context;
}

// A check's line, in the notice and on the command line, speaks German.
TEST_F(German, TheChecksLineIsReadInItsLanguage)
{
    CCheckResult result;
    result.account = "Privat: alice@example.org";
    result.checked = true;
    result.fresh = 3;
    result.total = 45;
    result.junk = 1;
    const QString line = result.Line();
    EXPECT_EQ(line, "Privat: alice@example.org: 3 neu von 45 (1 Spam)");
}
