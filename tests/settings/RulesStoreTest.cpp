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
    QString why;
    ASSERT_TRUE(SaveRules({news, big, friendly}, why)) << why.toStdString();
    EXPECT_EQ(LoadRules(), (std::vector<CRule>{news, big, friendly}));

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
