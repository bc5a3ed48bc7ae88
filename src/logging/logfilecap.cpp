#include "logging/logfilecap.h"

#include "platform/platform.h"

#include <QFile>

namespace {
// The file closed, moved to NAME.1 and opened again, new and private to this user.
void rotate(QFile &file)
{
    const QString name = file.fileName();
    const QString older = name + QStringLiteral(".1");
    file.close();
    QFile::remove(older);
    QFile::rename(name, older);
    // Not checked: a file that does not open takes nothing, as at start.
    Platform::openPrivateForAppend(file, nullptr);
}
} // namespace

void appendCapped(QFile &file, const QByteArray &bytes, qint64 capBytes)
{
    if (!file.isOpen())
        return;
    // The size on disk, so that a file that another run appends to is counted whole.
    if (file.size() > 0 && file.size() + bytes.size() > capBytes)
        rotate(file);
    if (!file.isOpen())
        return;
    file.write(bytes);
    file.flush();
}
