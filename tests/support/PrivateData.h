#pragma once

#include <QFile>
#include <QTemporaryDir>
#include <QtGlobal>

// Tests never write into the data of the user who runs them: the bin of
// a test's deletions goes into a folder of the test process's own (a test
// that needs its own sets XDG_DATA_HOME itself).
inline void KeepTestsFromTheUsersData()
{
    static QTemporaryDir data;
    if (data.isValid())
        qputenv("XDG_DATA_HOME", QFile::encodeName(data.path()));
}
