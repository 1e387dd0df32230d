#pragma once
// File tests of the platform: existence, size, modification time, the
// owner's account name, and whether two names are the same file.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <string>

struct Os_file_info {
  std::int64_t size;    // bytes
  std::time_t mtime;    // last modification, seconds since 1970
  int is_directory;     // 1 for a directory
  unsigned int user_id; // owner's user id
};

// 1 when something exists at the path (file or directory), 0 otherwise.
int os_file_exists(const char* path);

// 1 when the path names a regular file (a link is followed), 0 for anything
// else: nothing there, a directory, a device, a FIFO or a socket.  Nothing is
// opened, so a FIFO never blocks the caller.
int os_file_is_regular(const char* path);

// Fills info for the file at the path; OS_OK, OS_ERR_NULL_ARGUMENT,
// OS_ERR_NOT_FOUND or OS_ERR_FAILED.
int os_file_info(const char* path, Os_file_info* info);

// The account name of the file's user id, copied into dest when it is
// shorter than capacity.  OS_OK, OS_ERR_NULL_ARGUMENT, OS_ERR_NOT_FOUND
// (no such file), OS_ERR_NO_ACCOUNT (the id has no account name),
// OS_ERR_TOO_LONG or OS_ERR_FAILED (the file or the account database could
// not be read); dest is left unchanged on failure.
int os_file_owner(const char* path, char* dest, std::size_t capacity);

// 1 when the two names are the same file, 0 otherwise (also for a null or
// empty name).  Names that exist are the same file when they reach the same
// device and inode once every link is followed (a link, a hard link, a
// name through another folder).  A name that does not exist yet stands for
// the file its creation would make: a dangling link is followed to the name
// it points at, and that name is its folder's real path and its last
// component.  A name that exists is never the same file as one that does
// not.
int os_same_file(const char* a, const char* b);

// What os_same_file compares of one name, found once: whether it exists,
// its device and inode when it does, and otherwise the name its creation
// would make.  For comparing one name with many without a lookup of each
// every time.
struct Os_file_identity {
  bool exists = false;
  unsigned long long device = 0;
  unsigned long long inode = 0;
  std::string created;
};
Os_file_identity os_file_identity(const char* path);
// Whether two identities are the same file, as os_same_file answers for
// their names at the time they were found.
bool os_same_identity(const Os_file_identity& a, const Os_file_identity& b);
// A text equal for two identities exactly when os_same_identity holds, and
// empty for an identity that is the same file as none: for finding one
// name among many through a hash table.
std::string os_identity_key(const Os_file_identity& identity);
// 1 when the name is a link (dangling or not) or a file of more than one
// name (a hard link), 0 otherwise (also for nothing there): whether the
// file another name reaches may change without this name's own file
// changing.
int os_file_has_other_names(const char* path);

// Opens a file of the running user's own for writing in a folder that
// others may write too (the shared temporary folder): never through a link,
// and only a regular file of the running user that has no other name, made
// when it is not there; emptied first unless `append`.  The open file, or
// null when the name is not such a file or cannot be opened.
std::FILE* os_open_own_file(const char* path, bool append);

// Creates the file of that exact name as a new, empty file readable by its
// owner alone, in one step: never through a link and never over a file
// that is there.  0, or OS_ERR_NULL_ARGUMENT, or OS_ERR_FAILED when it
// cannot be made so.
int os_create_new_file(const char* path);

// Creates the file of that exact name as a new file holding the bytes,
// readable by its owner alone: written whole under a unique name beside it
// and then given its name, which never replaces a file that is there nor
// follows a link, so the name shows either nothing or the whole text.  0,
// or OS_ERR_NULL_ARGUMENT, or OS_ERR_FAILED (nothing left behind).
int os_create_new_file_with(const char* path, const void* data, std::size_t size);

// Creates a new file of a unique name in the directory (which ends with a
// separator), the name starting with the prefix, made and opened for
// writing in one step (never an existing file, readable by its owner
// alone).  The open file, its name in *name; null (*name empty) when no
// file can be made.  `mode` is the fdopen mode of the open file; the name
// ends with `suffix` after its unique part.
std::FILE* os_create_temp_file(const std::string& directory, const char* prefix, std::string* name,
                               const char* mode = "w", const char* suffix = "");

// The same with a unique part of six lower-case letters and digits, for
// names that must not hold capitals (mkstemp's unique part mixes cases, so
// that such a name comes only about once in 26 tries); mode "w".
std::FILE* os_create_lower_temp_file(const std::string& directory, const char* prefix, std::string* name);
