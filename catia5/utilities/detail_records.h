#pragma once
// The reference list of a CATIA V5 write: one record for every detail file
// written (or about to be written) at one scale, in a singly linked list in
// the order of creation, which the write run owns and frees with
// free_reference_list.  The detail naming searches it to reuse a detail
// already written and to find a free name; the product structure writer
// keeps the product made for each record in it.

class CATIProduct;

// The kinds of a reference.
enum Catia5_reference_kind : int {
  CATIA5_REFERENCE_NAMED = 0,       // named, not yet written
  CATIA5_REFERENCE_CATPART = 1,     // a CATPart (also an existing product opened for reuse)
  CATIA5_REFERENCE_CATPRODUCT = 2,  // a CATProduct
  CATIA5_REFERENCE_SHAPE = 4,       // a shape component (cgr, or another non-CATPart document)
  CATIA5_REFERENCE_JT = 5,
  CATIA5_REFERENCE_MODEL = 6,
};

struct Catia5_reference {
  int index;             // the parent detail id given by the caller (-1 at the top level and for
                         // geometry parts); compared only for "model" and "cgr" references
  int detail_id;         // gco id of the DETAIL written
  int kind;              // a Catia5_reference_kind
  char* name;            // owned; the detail's file name ("" when none was given)
  char* path;            // owned, may be null; the file path without extension
  double scale;          // the accumulated scale at which the detail was written
  CATIProduct* product;  // not owned; the reference product or component made for it, null until then
  Catia5_reference* next;
};

// Walks the records in order, *found on each in turn, for one with the
// same name byte for byte, a scale less than 1e-5 away and, for the types
// "model" and "cgr", the same index.  One of the same detail id ends the
// walk (a clash flag of 1 becomes 0) with *found on it; one of another
// detail id sets the clash flag to 1.  Whether any record matched; at the
// end *found is the last record (null for an empty list).
int is_model_or_cgr_name(int index, const char* type, const char* name, int detail_id, double scale, int* clash,
                         Catia5_reference** found, Catia5_reference* list);

// Appends a record with copies of the texts (an empty name for null, no
// path for null), no product; the cursor moves to it.  1, or 0 with the
// cursor null when the record or a copy cannot be made (the list is
// unchanged).  The type text is not used.
int add_reference_record(int index, const char* type, Catia5_reference** list, Catia5_reference** cursor,
                         int detail_id, const char* name, const char* path, double scale, int kind);

// Replaces a record's path by a copy of the text: false, the old path kept,
// when the copy cannot be made.
bool set_reference_path(Catia5_reference* record, const char* path);

// Unlinks one record of the list and frees it; false when it is not there.
bool remove_reference_record(Catia5_reference** list, Catia5_reference* record);

// Frees every record of the list and nulls it.
void free_reference_list(Catia5_reference** list);
