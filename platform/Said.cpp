/*
 * Translates a note and fills its places in one pass, so a "%1" inside an argument is never
 * expanded.
 */
#include "platform/Said.h"

#include <QCoreApplication>

QByteArray SaidIn(const char* context, const char* text, std::initializer_list<QByteArrayView> args)
{
    const QByteArray form = QCoreApplication::translate(context, text).toUtf8();
    QByteArray note;
    for (qsizetype i = 0; i < form.size(); ++i)
    {
        // One digit counts: "%2" gives index 1, "%10" is "%1" then "0"; "%0" gives -1 and stays as
        // written.
        const qsizetype arg = i + 1 < form.size() ? form[i + 1] - '1' : -1;
        if (form[i] == '%' && arg >= 0 && size_t(arg) < args.size())
        {
            note += args.begin()[arg];
            ++i;
        }
        else
            note += form[i];
    }
    return note;
}
