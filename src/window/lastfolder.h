// The folder where the user last opened or saved a file, kept between
// sessions in the user's configuration folder (QSettings: tavik/tavik.conf
// there), so that the next dialog starts where the last one ended. A folder
// that is gone, or none yet, is the home folder.
#pragma once

#include <QString>

namespace lastfolder {

// Where the next file dialog starts.
QString get();
// The folder of a file just opened or saved.
void set(const QString &folder);

} // namespace lastfolder
