// The temporary file a save writes before it takes the original's place: unnamed where the file
// system allows it, so that a save cut short leaves nothing behind; otherwise named beside the
// original, and what interrupted saves left of those is removed at the next save of the file.
#pragma once

#include "text/SynEditLines.h"

#include <string>
#include <sys/types.h>

namespace quillet {

class TSynEditTempFile {
public:
    TSynEditTempFile() = default;
    TSynEditTempFile(const TSynEditTempFile&) = delete;
    TSynEditTempFile& operator=(const TSynEditTempFile&) = delete;
    // A named temporary that did not take the original's place is removed; an unnamed one goes
    // with its last descriptor.
    ~TSynEditTempFile();

    // Removes what interrupted saves of `target` left beside it, then creates an empty temporary
    // in the folder of `target` with `mode` less the umask. Returns 0 or the errno of the last
    // attempt.
    [[nodiscard]] int Create(const std::string& target, mode_t mode);
    [[nodiscard]] int Fd() const { return file_.Fd(); }
    // True while the temporary has no name in any folder.
    [[nodiscard]] bool IsUnnamed() const { return file_.IsOpen() && name_.empty(); }
    // A second descriptor of the temporary for the writer, which closes it when it is done; this
    // one keeps the file (and, while it is unnamed, its existence) until Replace. 0 or an errno.
    [[nodiscard]] int DuplicateFd(TSynFileHandle& out) const;
    // Puts the written temporary in the place of `target` in one step (a rename over it).
    // Returns 0 or the errno of the step that failed; then `target` is as it was.
    [[nodiscard]] int Replace(const std::string& target);
    // Gives the temporary up now.
    void Discard();

    // For tests: behave as on a file system that refuses unnamed files.
    static void SetUnnamedRefused(bool refused);

private:
    // Makes the named temporary `name_` out of the stem and eight random characters.
    [[nodiscard]] int CreateNamed(mode_t mode);
    // Links the unnamed temporary into the folder under a fresh name.
    [[nodiscard]] int LinkUnnamed();

    TSynFileHandle file_;
    std::string
        stem_; // "FOLDER/.NAME." of the target: a named temporary adds 8 characters and ".tmp"
    std::string name_; // empty while the temporary is unnamed
};

// Removes the temporaries that interrupted saves of `target` left beside it: the regular files
// named as the fallback names them (".NAME." followed by eight of a-z and 0-9, then ".tmp"), owned
// by this user, with no other link, that no save in progress holds locked. Returns how many.
int RemoveStaleTempFiles(const std::string& target);

} // namespace quillet
