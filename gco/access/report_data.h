#pragma once
// The file information attributes of a model: its owner, modification time
// and size, added to an entity (normally the DESIGN entity, slot 0) by the
// read legs so that the writers can report them.

#include "gco/model/gco_block.h"

// Adds to the entity, in this order: FILEOWNER (33300000, the account name
// of the file's owner; left out when it cannot be found), FILESAVETIME
// (33300001, the local modification time as the 24-character C library
// text), FILENAME (33300005, the name as passed), FILESIZE (33300006, the
// size in bytes, at most the largest int) and MTIME (20010904, the
// modification time in seconds since 1970 as decimal text) unless the entity
// has one.  An entity that already has FILEOWNER or FILESAVETIME only gets
// the MTIME item, when it has none.
// 1 when the information was added, 0 when it was already there, -1 when
// the name is null, the file cannot be examined or an attribute cannot be
// added.
int addReportData(const char* model_file_name, HEntity_definition* slots, int index);
