/*
 * Turns an error number into one complete German sentence through a single switch, without any
 * state. The numbers are errno values or the two negative constants of fileerror.h, which cannot
 * clash with errno values because those are positive. Numbers that come to the same thing for the
 * user share a sentence.
 */
#include "fileerror.h"

#include <cerrno>

namespace fileerror {

std::string reason(int error)
{
    switch (error) {
    case notRegular:
        return "Das ist keine gewöhnliche Datei.";
    // safesave::write passes this for the user's own file without the owner's write bit; other
    // refusals arrive as EACCES, EPERM or EROFS below.
    case readOnly:
        return "Die Datei ist schreibgeschützt.";
    case ENOENT:
        return "Die Datei gibt es nicht.";
    case EISDIR:
        return "Das ist ein Ordner.";
    case ENOTDIR:
        return "Ein Teil des Pfads ist kein Ordner.";
    case EACCES:
    case EPERM:
        return "Es fehlt die Berechtigung dazu.";
    case EROFS:
        return "Der Datenträger ist schreibgeschützt.";
    case ENOSPC:
    case EDQUOT:
        return "Der Datenträger ist voll.";
    case EFBIG:
        return "Die Datei wird zu groß.";
    case ENAMETOOLONG:
        return "Der Name ist zu lang.";
    case ELOOP:
        return "Die Verknüpfung führt im Kreis oder über zu viele Verknüpfungen.";
    case EIO:
        // Not only disks: files of the kernel's (/proc/self/mem) say so too.
        return "Das System meldet beim Lesen oder Schreiben einen Ein-/Ausgabefehler.";
    // fileread::readRegular returns this after its ten tries. EWOULDBLOCK is the same number on
    // Linux, so a case for it as well would not compile.
    case EAGAIN:
        return "Die Datei hat jetzt nichts zu lesen und bittet, es später zu versuchen.";
    case ENXIO:
    case ENODEV:
        return "Das ist keine Datei, die sich öffnen lässt, etwa ein Socket oder ein Gerät ohne Treiber.";
    case ESTALE:
        return "Die Datei auf dem Netzlaufwerk gibt es so nicht mehr.";
    case ETIMEDOUT:
        return "Der Rechner, auf dem die Datei liegt, antwortet nicht.";
    case EOVERFLOW:
        return "Die Datei ist zu groß, um sie zu lesen.";
    case ETXTBSY:
    case EBUSY:
        return "Die Datei ist gerade in Gebrauch.";
    case EMFILE:
    case ENFILE:
        return "Es sind zu viele Dateien geöffnet.";
    case ENOMEM:
        return "Der Speicher reicht nicht.";
    case EINTR:
        return "Das Lesen oder Schreiben wurde unterbrochen.";
    default:
        // Also reached by 0, as reason has no sentence for success; the number is kept so that the
        // cause can still be looked up.
        return "Ein unerwarteter Fehler des Systems (Nummer " + std::to_string(error) + ").";
    }
}

} // namespace fileerror
