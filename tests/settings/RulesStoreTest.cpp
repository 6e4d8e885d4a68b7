// The rules as the settings file keeps them: written and read back in
// order, a damaged one left out with a word, the rest kept.
#include "settings/RulesStore.h"
#include "settings/SettingsNames.h"

#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(RulesStore, RulesComeBackInTheirOrderAndADamagedOneIsLeftOutWithAWord)
{
    QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
    CRule news;
    news.contains = "Newsletter Müller";
    CRule big;
    big.field = CRule::Field::Size;
    big.above = 5000000;
    big.account = "work";
    CRule friendly;
    friendly.contains = "friend@";
    friendly.action = CRule::Action::Keep;
    CRule listed;
    listed.field = CRule::Field::Header;
    listed.header = "List-Id";
    listed.contains = "*<news.*>";
    listed.wildcard = true;
    QString why;
    ASSERT_TRUE(SaveRules({news, big, friendly, listed}, why)) << why.toStdString();
    EXPECT_EQ(LoadRules(), (std::vector<CRule>{news, big, friendly, listed}));
    // A header rule needs a field's name.
    listed.header = "List Id:";
    EXPECT_FALSE(SaveRules({listed}, why));

    // Fewer rules leave none of the old behind.
    ASSERT_TRUE(SaveRules({friendly}, why));
    EXPECT_EQ(LoadRules(), std::vector<CRule>{friendly});

    ASSERT_TRUE(SaveRules({news, big, friendly}, why));
    {
        QSettings file(config.path() + "/" + kOrganisation + "/" + kApplication + ".conf",
                       QSettings::IniFormat);
        ASSERT_TRUE(file.contains("Rules/2/Above")) << file.fileName().toStdString();
        file.setValue("Rules/1/Field", "Sender");
        file.setValue("Rules/2/Above", "lots");
    }
    QStringList problems;
    EXPECT_EQ(LoadRules(&problems), std::vector<CRule>{friendly});
    EXPECT_EQ(problems.size(), 2);
    EXPECT_TRUE(problems.value(0).startsWith("Rule 1 in the settings file was left out"));
}

// Each stored rule that cannot be read as it was written is left out with
// its true reason, never read as something wider; one that was or may have
// been a Keep rule stops the Delete rules. What the window would store is
// refused when it could not be read back the same.
TEST(RulesStore, ARuleThatCannotBeReadIsLeftOutAndALostKeepIsTold)
{
    QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
    const QString path = config.path() + "/" + kOrganisation + "/" + kApplication + ".conf";
    CRule keep;
    keep.contains = "friend@";
    keep.action = CRule::Action::Keep;
    CRule junk;
    junk.field = CRule::Field::Junk;
    junk.contains = "spam";
    const struct
    {
        const char* name;
        CRule rule;
        const char* value;
        QVariant damaged;
        const char* problem;
        bool keepLost;
    } cases[] = {
        {"a long text", keep, "Contains", QString(300, 'x'), "at most 258 bytes", true},
        {"a megabyte", keep, "Contains", QString(1024 * 1024, 'x'), "at most 258 bytes", true},
        {"a zero byte", keep, "Contains", QByteArray("friend\0x", 8), "zero byte", true},
        {"no action", keep, "Action", "Maybe", "neither Delete nor Keep", true},
        {"a list as account", CRule{}, "Account", QStringList{"B", ""}, "Account", false},
        {"a long account", CRule{}, "Account", QString(300, 'a'), "Account", false},
        {"a zero byte first", CRule{}, "Account", QByteArray("\0B", 2), "Account", false},
        {"a verdict", junk, "Contains", "maybe", "none of any, spam and fail", false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        CRule rule = c.rule;
        if (rule.contains.isEmpty())
            rule.contains = "lottery";
        QString why;
        ASSERT_TRUE(SaveRules({rule}, why)) << why.toStdString();
        {
            QSettings file(path, QSettings::IniFormat);
            file.setValue(QString("Rules/1/") + c.value, c.damaged);
        }
        QStringList problems;
        bool keepLost = !c.keepLost;
        EXPECT_TRUE(LoadRules(&problems, &keepLost).empty());
        ASSERT_EQ(problems.size(), 1);
        EXPECT_TRUE(problems[0].contains(c.problem)) << problems[0].toStdString();
        EXPECT_EQ(keepLost, c.keepLost);
    }

    // Past the most rules kept, the rest is said, and may hold a Keep.
    {
        QSettings file(path, QSettings::IniFormat);
        file.setValue("Rules/size", 2147483647);
    }
    QStringList problems;
    bool keepLost = false;
    LoadRules(&problems, &keepLost);
    EXPECT_TRUE(keepLost);
    EXPECT_TRUE(problems.last().contains("at most 10000 rules")) << problems.last().toStdString();

    // The store keeps only what reads back the same.
    CRule tooLong = keep;
    tooLong.contains = QString(259, 'x');
    QString why;
    EXPECT_FALSE(SaveRules({tooLong}, why));
    EXPECT_FALSE(StorableRuleProblem(tooLong).isEmpty());
    tooLong.contains.chop(1);
    EXPECT_TRUE(SaveRules({tooLong}, why)) << why.toStdString();
    EXPECT_EQ(LoadRules(), std::vector<CRule>{tooLong});
}
