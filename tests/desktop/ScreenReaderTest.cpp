// The real program in German on a desktop with an accessibility bus of its
// own, read as a screen reader reads it (AT-SPI, through pyatspi): names,
// roles, the log's text and what is told as it changes.
#include "tests/desktop/Desktop.h"

#include "tests/support/FakePop3Server.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>
#include <gtest/gtest.h>
#include <vector>

namespace
{
const QString kMailvane = MV_MAILVANE_EXE;
const QString kTreeScript = MV_SOURCE_DIR "/tests/desktop/atspi-tree.py";
constexpr int kReadMs = 20000;

// Every node of a tree the script printed, depth first.
void Flatten(const QJsonObject& node, std::vector<QJsonObject>& nodes)
{
    nodes.push_back(node);
    for (const QJsonValue child : node["children"].toArray())
        Flatten(child.toObject(), nodes);
}

class ScreenReader : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const bool ci = qEnvironmentVariable("CI") == "true";
        if (qEnvironmentVariableIsEmpty("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"))
            GTEST_SKIP() << "run through tests/support/with-accessibility";
        for (const char* tool : {"Xvfb", "openbox", "xdotool", "xprop", "xwininfo"})
        {
            if (QStandardPaths::findExecutable(tool).isEmpty())
            {
                if (ci)
                    FAIL() << tool << " is missing; scripts/install-deps installs it";
                GTEST_SKIP() << tool << " is missing; scripts/install-deps installs it";
            }
        }
        QString why;
        ASSERT_TRUE(m_desktop.Start(why)) << why.toStdString();
    }

    // What the screen reader finds of Mailvane now, every node in a list.
    std::vector<QJsonObject> Read() const
    {
        QProcess reader;
        reader.start("/usr/bin/python3", {kTreeScript, "Mailvane"});
        reader.waitForFinished(kReadMs);
        const QByteArray out = reader.readAllStandardOutput();
        const QJsonObject tree = QJsonDocument::fromJson(out).object();
        EXPECT_TRUE(tree.contains("role"))
            << out.toStdString() << reader.readAllStandardError().toStdString();
        std::vector<QJsonObject> nodes;
        Flatten(tree, nodes);
        return nodes;
    }
    static QStringList Names(const std::vector<QJsonObject>& nodes, const QString& role = {})
    {
        QStringList names;
        for (const QJsonObject& node : nodes)
            if (role.isEmpty() || node["role"].toString() == role)
                names << node["name"].toString();
        return names;
    }
    static QJsonObject Named(const std::vector<QJsonObject>& nodes, const QString& name)
    {
        for (const QJsonObject& node : nodes)
            if (node["name"].toString() == name)
                return node;
        return {};
    }

    CDesktop m_desktop;
};
} // namespace

TEST_F(ScreenReader, GermanWindowsReadWithTheirNamesRolesAndTheLog)
{
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_desktop.ConfigFolder()));
    CFakePop3Server server(
        CFakePop3Server::Login() +
        std::vector<CFakePop3Server::Step>{
            CFakePop3Server::Expect("list"),
            CFakePop3Server::Send("+OK 3 messages\r\n1 100\r\n2 100\r\n3 100\r\n.\r\n")} +
        CFakePop3Server::CopiedAndMarked(1, "+OK marked\r\n", true) +
        std::vector<CFakePop3Server::Step>{CFakePop3Server::Expect("quit"),
                                           CFakePop3Server::Send("+OK bye\r\n")});
    const QString saved = SaveAutoLogin(server.Port());
    ASSERT_TRUE(saved.isEmpty()) << saved.toStdString();
    QProcessEnvironment german;
    german.insert("LANG", "de_DE.UTF-8");
    german.insert("LANGUAGE", "de");
    std::unique_ptr<QProcess> app = m_desktop.Launch(kMailvane, {}, german);
    const QString main = m_desktop.WaitForWindow("^Mailvane - 300 Byte$");
    ASSERT_FALSE(main.isEmpty()) << m_desktop.Titles().join(", ").toStdString();

    std::vector<QJsonObject> nodes = Read();
    const QStringList names = Names(nodes);
    for (const char* english : {"Exit", "Help", "Disconnect", "Connect..."})
        EXPECT_FALSE(names.contains(english)) << english;
    for (const char* german : {"Beenden", "Hilfe", "Trennen", "Verbinden..."})
        EXPECT_TRUE(names.contains(german)) << german;
    for (const QString& button : Names(nodes, "push button"))
        EXPECT_FALSE(button.isEmpty()) << "a button without a name";
    const QJsonObject window = Named(nodes, "Mailvane - 300 Byte");
    EXPECT_EQ(window["role"].toString(), "frame");
    // The log, read through its text: the server's answers are there, and
    // the caret on its last line.
    const QJsonObject log = Named(nodes, "Protokoll")["text"].toObject();
    EXPECT_TRUE(log["text"].toString().contains("+OK 3 messages"))
        << log["text"].toString().toStdString();
    EXPECT_EQ(log["caret"].toInt(), log["count"].toInt());

    // The filter: its count is told as it changes, and the clear button
    // that comes with a text has a name.
    QProcess listener;
    listener.start("/usr/bin/python3", {kTreeScript, "Mailvane", "--events", "4"});
    ASSERT_TRUE(listener.waitForReadyRead(kReadMs)); // the tree: listening now
    m_desktop.Keys(main, {"ctrl+f"});
    m_desktop.Xdotool({"type", "--delay", "50", "zz"});
    listener.waitForFinished(kReadMs);
    const QString heard = QString::fromUtf8(listener.readAllStandardOutput());
    EXPECT_TRUE(heard.contains("\"name\": \"0 von 3 angezeigt\"")) << heard.toStdString();
    nodes = Read();
    EXPECT_TRUE(Names(nodes, "push button").contains("Filter leeren"))
        << Names(nodes, "push button").join(", ").toStdString();
    m_desktop.Keys(main, {"ctrl+a", "BackSpace"});

    // A message box in German, with the toolkit's buttons in German too.
    m_desktop.Xdotool({"windowactivate", "--sync", main});
    m_desktop.Xdotool({"mousemove", "--window", main, "60", "68", "click", "1"});
    m_desktop.Keys(main, {"Delete", "alt+t"});
    // The box takes the program's name as its title; once it is answered,
    // the disconnected main window's title is the name alone too.
    const QString box = m_desktop.WaitForWindow("^Mailvane$");
    ASSERT_FALSE(box.isEmpty()) << m_desktop.Titles().join(", ").toStdString();
    nodes = Read();
    EXPECT_TRUE(Names(nodes).contains("Eine Nachricht wird gelöscht. Sind Sie sicher?"))
        << Names(nodes).join(" | ").toStdString();
    const QStringList buttons = Names(nodes, "push button");
    EXPECT_TRUE(buttons.contains("Ja") && buttons.contains("Nein"))
        << buttons.join(", ").toStdString();
    m_desktop.Keys(box, {"alt+j"});
    EXPECT_TRUE(CDesktop::Until([&] { return !m_desktop.Windows(".").contains(box); }, 10000));

    // The help is a window of its own to the screen reader.
    m_desktop.Keys(main, {"alt+h"});
    ASSERT_FALSE(m_desktop.WaitForWindow("^Mailvane-Hilfe$").isEmpty())
        << m_desktop.Titles().join(", ").toStdString();
    nodes = Read();
    EXPECT_EQ(Named(nodes, "Mailvane-Hilfe")["role"].toString(), "frame");
    m_desktop.Keys(m_desktop.WaitForWindow("^Mailvane-Hilfe$"), {"alt+F4"});
    EXPECT_TRUE(m_desktop.WaitUntilGone("^Mailvane-Hilfe$"));

    m_desktop.Keys(main, {"Escape"});
    EXPECT_TRUE(app->waitForFinished(15000));
}
