// Qt's own words in German (its file dialogs, its questions, the names of
// keys such as "Strg"), whatever the user's locale: the rest of the window
// speaks German always.
#pragma once

namespace translation {

// Installs Qt's German translation (qtbase_de) into the running
// application; false where it is not there (Debian: qt6-translations-l10n).
bool installQtGerman();

} // namespace translation
