#include "app/Translations.h"

#include "help/HtmlHelp.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace
{
// A catalogue for the first of the user's languages that has one; its
// language ("de"), empty for none.
QString Install(QCoreApplication& app, const QString& name, const QStringList& folders)
{
    auto* translator = new QTranslator(&app);
    for (const QString& folder : folders)
    {
        if (translator->load(QLocale(), name, "_", folder))
        {
            QCoreApplication::installTranslator(translator);
            return translator->language().section('_', 0, 0);
        }
    }
    delete translator;
    return {};
}
} // namespace

void InstallTranslations(QCoreApplication& app)
{
    Install(app, "qtbase", {QLibraryInfo::path(QLibraryInfo::TranslationsPath)});
    QStringList folders;
    for (const QString& folder : HelpFileFolders())
        folders << folder + "/translations";
    // The help speaks the windows' language where it has a file for it.
    SetHelpLanguage(Install(app, "mailvane", folders));
}
