// Writing a file so that nothing of what was there is lost, as careful
// editors do (vim's backupcopy=auto). Without Qt.
//
// A new file, or an old one that is nothing but its content (one link,
// the writer's own, no extended attributes or ACLs, in a folder the writer
// may write to), is written whole under a short temporary name beside it
// and renamed into place, with the old file's mode, owner and group: a
// failure leaves the old file as it was. Any other old file is kept as the
// same file: its content is first copied to a backup beside it (or, where
// the folder is closed to the writer, in the user's cache folder), then
// overwritten in place, so that its links, owner, mode, ACLs and extended
// attributes stay; the backup goes once the new content is safely on disk,
// and stays, and is named, where the write failed half-way.
#pragma once

#include <string>
#include <string_view>

namespace safesave {

struct Outcome {
    // 0 where the file now holds the new content; else the error number of
    // the step that failed.
    int error = 0;
    // The folder where that error concerns the folder (a file could not be
    // made in it); empty where it concerns the file.
    std::string folder;
    // Where the old content is kept, where a failure came after the file
    // had begun to change; empty where the old file is as it was.
    std::string backup;
    // Where no backup of the old content could be made, so that the file
    // was left as it was: the folder tried last, whose error this is.
    std::string backupFolder;

    bool ok() const { return error == 0; }
};

// Writes bytes to the file at path, which may be a symbolic link to it. A
// path that names something other than a regular file or nothing fails
// with EISDIR for a folder and fileerror::notRegular for anything else; a
// file of the writer's own that its owner may not write, with
// fileerror::readOnly. A link that leads nowhere yet makes the file it
// names.
Outcome write(const std::string &path, std::string_view bytes);

// Where backups go when the file's own folder is closed to the writer.
std::string fallbackFolder();

} // namespace safesave
