// Writes Mailvane's settings as the program would store them, for scripts
// that prepare a configuration (the demo does). The password is read from
// the first line of standard input, never from the command line, where
// other users could see it.
//
//   mailvane-settings --server HOST --port N --user NAME [--security 0|1|2]
//                     [--protocol 0|1] [--mailbox FOLDER] [--auto]
//                     [--add NAME (the options after it) ...]
//
// Each --add makes another account, named NAME, with the same password;
// the options after it are that account's. The first stays the current one.
#include "settings/Settings.h"

#include <QCoreApplication>
#include <cstdio>
#include <iostream>
#include <string>

namespace
{
int Usage()
{
    std::fprintf(stderr,
                 "usage: mailvane-settings --server HOST --port N --user NAME [--security 0|1|2]\n"
                 "                         [--protocol 0|1] [--mailbox FOLDER] [--auto]\n"
                 "                         [--add NAME (its options) ...]\n"
                 "       (the password on the first line of standard input)\n");
    return 2;
}
} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    CSettings settings;
    std::string password;
    std::getline(std::cin, password);
    const auto login = [&]
    {
        settings.Pass = QByteArray::fromStdString(password);
        settings.Save = 1;
    };
    login();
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
        else if (option == "--protocol")
            settings.Protocol = value.toInt(&ok);
        else if (option == "--mailbox")
            settings.Mailbox = value;
        else if (option == "--add")
        {
            settings.AddAccount(value);
            login();
        }
        else
            ok = false;
        if (!ok)
            return Usage();
    }
    settings.SelectAccount(0);
    if (!settings.SaveSettings())
    {
        std::fprintf(stderr, "mailvane-settings: %s\n", qPrintable(settings.SaveFailure()));
        return 1;
    }
    return 0;
}
