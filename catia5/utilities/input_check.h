#pragma once
// The kind of a CATIA V5 program's input file: a CATIA V5 document by the
// extension of its name, confirmed by the signature at its start, or a
// CATIA V4 file (model, session or assembly) by its header.

#include <cstdio>

enum Catia_file_kind {
  CATIA_FILE_UNUSABLE = 0,  // no name, missing, unreadable, a failed read, a wrong signature
  CATIA_FILE_V4_ASSEMBLY = 1,
  CATIA_FILE_V4_SESSION = 2,
  CATIA_FILE_PART = 3,
  CATIA_FILE_PRODUCT = 4,
  CATIA_FILE_DRAWING = 5,
  CATIA_FILE_CGR = 6,
  CATIA_FILE_SHAPE = 7,
  CATIA_FILE_V4_MODEL = -1,
};

// The kind of the file at path.  A non-null progress file becomes the
// progress file of every later message.  report non-zero prints the
// messages of a missing, unreadable or unopenable file; the others are
// printed always.  VXC_IGNORE_V5_CHECK set skips the signature test.
int VXC_check_catia_file(std::FILE* progress, char* path, int report);
