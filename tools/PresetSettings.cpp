// Writes Mailvane's settings as the program would store them, for scripts
// that prepare a configuration (the demo does). The password is read from
// the first line of standard input, never from the command line, where
// other users could see it.
//
//   mailvane-settings --server HOST --port N --user NAME [--security 0|1|2] [--auto]
#include "settings/Settings.h"

#include <QCoreApplication>
#include <cstdio>
#include <iostream>
#include <string>

namespace
{
int Usage()
{
    std::fprintf(
        stderr,
        "usage: mailvane-settings --server HOST --port N --user NAME [--security 0|1|2] [--auto]\n"
        "       (the password on the first line of standard input)\n");
    return 2;
}
} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    CSettings settings;
    const QStringList args = QCoreApplication::arguments().mid(1);
    for (qsizetype i = 0; i < args.size(); ++i)
    {
        const QString& option = args[i];
        if (option == "--auto")
        {
            settings.Auto = 1;
            continue;
        }
        if (i + 1 >= args.size())
            return Usage();
        const QByteArray value = args[++i].toLocal8Bit();
        bool ok = true;
        if (option == "--server")
            settings.Server = value;
        else if (option == "--port")
            settings.Port = value.toInt(&ok);
        else if (option == "--user")
            settings.SUser = value;
        else if (option == "--security")
            settings.Security = value.toInt(&ok);
        else
            ok = false;
        if (!ok)
            return Usage();
    }
    std::string password;
    std::getline(std::cin, password);
    settings.Pass = QByteArray::fromStdString(password);
    settings.Save = 1;
    if (!settings.SaveSettings())
    {
        std::fprintf(stderr, "mailvane-settings: %s\n", qPrintable(settings.SaveFailure()));
        return 1;
    }
    return 0;
}
