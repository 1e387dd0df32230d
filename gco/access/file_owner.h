#pragma once
// The owner of a file, for the file-level report attributes of a model.

#include <cstddef>

// Copies the account name of the file's owner into `name` when it is shorter
// than `size`: 1 when the name was stored, else 0 (the buffer unchanged).
// A null file name gives 0.  Accounts are looked up on this computer only:
// a computer name other than null gives 0.
int get_file_owner(const char* file_name, char* name, std::size_t size, const char* computer);
