#pragma once
// Whole-file writes of the installation tools, through the platform's
// outputs (os_output.h): the new contents go to a temporary file beside the
// target, which is renamed onto it when every byte was written, so that a
// reader sees either the old file or the new one.

#include <string>
#include <string_view>

#include "platform/os/os_output.h"

// A file being written in place of the one at a path.  The temporary file
// is made when the object is; it keeps the permissions of the file it
// replaces, and a new file gets 0666 less the process's umask.  A target
// that is a link is written through.  Unless committed, the temporary file
// is removed and the target left as it was.
class Replacement_file {
 public:
  explicit Replacement_file(const std::string& path);
  ~Replacement_file();
  Replacement_file(const Replacement_file&) = delete;
  Replacement_file& operator=(const Replacement_file&) = delete;

  // False when the temporary file could not be made (no folder, a folder
  // without rights, a target that is not a regular file).
  bool open() const { return output_.file != nullptr; }
  // Appends to the new contents; false once any write failed.
  bool write(std::string_view text);
  // Puts the new file in place; false (target unchanged) when anything
  // failed, a write of the data included.
  bool commit();

 private:
  Os_output_file output_{};
  bool failed_ = false;
};

// Writes the whole contents to the path as above.
bool replace_file(const std::string& path, std::string_view contents);

// Reads the whole file into *contents.  1 when read, 0 when there is no
// file at the path (nothing there), -1 when it cannot be read (a folder, a
// path through a plain file, no rights, a read error).
int read_existing_file(const std::string& path, std::string* contents);
