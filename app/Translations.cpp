#include "app/Translations.h"

#include "help/HtmlHelp.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace
{
// A catalogue for the first of the user's languages that has one.
void Install(QCoreApplication& app, const QString& name, const QStringList& folders)
{
    auto* translator = new QTranslator(&app);
    for (const QString& folder : folders)
    {
        if (translator->load(QLocale(), name, "_", folder))
        {
            QCoreApplication::installTranslator(translator);
            return;
        }
    }
    delete translator;
}
} // namespace

void InstallTranslations(QCoreApplication& app)
{
    Install(app, "qtbase", {QLibraryInfo::path(QLibraryInfo::TranslationsPath)});
    QStringList folders;
    for (const QString& folder : HelpFileFolders())
        folders << folder + "/translations";
    Install(app, "mailvane", folders);
}
