#pragma once
// One line of an NX object's information listing: the listing is written
// to a temporary file in NX's temporary folder, the value of the first line
// holding a key is read from it, and the file is deleted.  The model views
// find their camera so (key "Camera").

#include <string>

#include "platform/nxopen/api/uf_types.h"

// A fresh file of the type (4: a listing) in the folder "UGII_TMP_DIR"
// names, or in the system's temporary folder when it names none, made
// empty for its owner alone under a name with a unique part: 0 with its
// path, or the layer's status (path then empty).
int make_ug_temp_file_path(char path[257], int file_type);
// 1 when the object's listing holds the key (value set), else 0.  The
// listing goes back to the window and the file is deleted also when NX
// throws; the exception is passed on.
int ask_object_detail_ug(tag_t object, const char* key, std::string& value);
// 1 when a line of the file holds the key: the value begins one character
// after the key, leading blanks skipped, and ends at the line end.  Lines
// are read whole.  0 for a file that cannot be opened or has no such line.
int find_listing_value(const char* path, const char* key, std::string& value);
