#pragma once

#include <QByteArray>
#include <QString>

// Writes contents to a new file in the system's temporary directory (TMPDIR
// when set), readable and writable by its owner only, its name beginning
// with prefix. The file is created exclusively: an existing name or link is
// never followed or reused. path is the new file's path as soon as it
// exists, even when writing then failed (the caller deletes it), and empty
// when no file could be made. On failure error holds the system's reason.
bool WriteNewTempFile(const QByteArray& prefix, const QByteArray& contents, QString& path,
                      QString& error);
