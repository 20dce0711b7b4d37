#include "commandline.h"

#include "fieldcommands.h"
#include "statistik.h"
#include "visible.h"

#include <cstdio>
#include <cstring>

namespace commandline {

namespace {

// The options Qt's application object and its platform plugins take from
// the command line, as Qt 6 names them, without their leading dash: those
// with a value in the next argument, those without, and those whose value
// may follow an equals sign.
const char *const qtWithValue[] = {"platform", "platformpluginpath", "platformtheme", "plugin",
    "qwindowgeometry", "geometry", "qwindowtitle", "title", "qwindowicon", "icon", "session", "display",
    "name", "visual", "style", "stylesheet", "qmljsdebugger"};
const char *const qtWithoutValue[] = {"reverse", "sync", "nograb", "dograb", "widgetcount", "testability"};
const char *const qtWithEquals[] = {"style=", "stylesheet=", "qmljsdebugger="};

void mistake(const char *what, const char *given)
{
    std::fprintf(stderr, "tavik: %s „%s“; mehr sagt 'tavik --help'.\n", what, visible(given).c_str());
}

// Whether argument is an option that Qt takes (in either of its forms,
// "-name" and "--name"), and whether it takes the next argument as its
// value.
bool isQtOption(const char *argument, bool &takesValue)
{
    if (argument[0] != '-')
        return false;
    const char *name = argument + (argument[1] == '-' ? 2 : 1);
    for (const char *option : qtWithValue)
        if (!std::strcmp(name, option))
            return takesValue = true;
    takesValue = false;
    for (const char *option : qtWithoutValue)
        if (!std::strcmp(name, option))
            return true;
    for (const char *option : qtWithEquals)
        if (!std::strncmp(name, option, std::strlen(option)))
            return true;
    return false;
}

} // namespace

bool read(int argc, char **argv, bool seedGiven, File &file)
{
    bool optionsEnd = false;
    for (int i = 1; i < argc; ++i) {
        const char *given = argv[i];
        const QByteArray argument(given);
        if (!optionsEnd) {
            if (argument == "--") {
                optionsEnd = true;
                continue;
            }
            if (argument.startsWith("--saat=") || argument.startsWith("--dichte="))
                continue;
            if (statistik::takesNextArgument(given)) {
                ++i;
                continue;
            }
            bool takesValue = false;
            if (isQtOption(given, takesValue)) {
                if (takesValue && ++i == argc) {
                    std::fprintf(stderr, "tavik: %s: Es fehlt der Wert; mehr sagt 'tavik --help'.\n",
                        visible(given).c_str());
                    return false;
                }
                continue;
            }
            if (argument.size() > 1 && argument.startsWith('-')) {
                mistake("Unbekannte Option", given);
                return false;
            }
        }
        if (file.named) {
            mistake("Überzähliges Argument", given);
            return false;
        }
        if (seedGiven) {
            mistake("--saat und eine Datei schließen einander aus: die Datei", given);
            return false;
        }
        file.named = true;
        file.name = argument;
        // After "--", a name is taken as it is.
        if (!optionsEnd && argument.startsWith("file:")) {
            file.name = TFieldCommands::localFile(argument);
            if (file.name.isEmpty()) {
                std::fprintf(
                    stderr, "tavik: „%s“ nennt keine Datei auf diesem Rechner.\n", visible(given).c_str());
                return false;
            }
        }
    }
    return true;
}

} // namespace commandline
