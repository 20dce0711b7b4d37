#include "lastfolder.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>

namespace {

const QString key = QStringLiteral("dialogs/lastFolder");

QSettings settings()
{
    // Named here, not by the application's name, so that the tests' windows
    // keep theirs in the same place as the program.
    return QSettings(
        QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("tavik"), QStringLiteral("tavik"));
}

} // namespace

namespace lastfolder {

QString get()
{
    const QString folder = settings().value(key).toString();
    if (!folder.isEmpty() && QFileInfo(folder).isDir())
        return folder;
    return QDir::homePath();
}

void set(const QString &folder) { settings().setValue(key, folder); }

} // namespace lastfolder
