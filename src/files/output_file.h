// A file the user names for output (an export, the command line's -o),
// written whole or not at all, and never through a link someone else could
// have planted. A name in a shared folder (/tmp) may be a link another user
// put there, pointing at the user's own files; following it would replace
// them. So the name is followed one part at a time, through descriptors of
// the folders on the way, as the kernel's protection for shared folders
// would: a link owned by another user, or any link in a folder others may
// write, is refused. The new content is made beside the final name and
// renamed over it, which replaces a name and never writes through a link.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <string_view>

#include "files/staged_file.h"

enum class OutputLink {
    Safe,
    Foreign,   // a link on the way belongs to another user
    InShared,  // a link on the way lies in a folder others may write
};

// Where an output name leads.
struct OutputPlace {
    Descriptor folder;  // the folder that holds the final name (O_PATH)
    std::string name;   // the final name in it
    OutputLink link = OutputLink::Safe;
    int error = 0;  // errno of the step that failed; 0 when found (or refused)

    bool found() const { return folder.valid() && link == OutputLink::Safe && error == 0; }
};

// Returns where `path` leads, each link on the way checked; `user` is the
// user who runs the program (tests pass another to stand for one). Root's
// own links (/var/run and the like) count as the user's.
OutputPlace findOutputPlace(const std::filesystem::path& path, uid_t user);

// Returns the permission bits a new file gets under the process's umask.
mode_t newFileMode();

class OutputFile {
  public:
    // Finds where `path` leads and makes the staged file there. Check
    // opened(); else link() or error() says why.
    OutputFile(const std::filesystem::path& path, uid_t user);
    // Removes the staged file unless it was committed.
    ~OutputFile();
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    bool opened() const { return file_.valid(); }
    OutputLink link() const { return place_.link; }
    // errno of the step that failed; 0 when none did.
    int error() const { return error_; }

    // Appends `bytes`; false when writing failed.
    bool write(std::string_view bytes);
    // Appends all that is left of `source`; false when reading or writing
    // failed.
    bool copyFrom(int source);
    // Gives the file the permission bits of the one it replaces (without
    // set-user-ID, set-group-ID and sticky bits) or those of a new file,
    // flushes it and renames it over the final name. Returns false when a
    // step failed; the final name is then left as it was.
    bool commit();

  private:
    OutputPlace place_;
    std::string staged_;  // the staged file's name in place_.folder
    Descriptor file_;
    int error_ = 0;
    bool committed_ = false;
};
