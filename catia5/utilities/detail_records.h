#pragma once
// The records of the detail documents a CATIA V5 write makes: one per
// detail file, in a singly linked list that the caller owns and frees with
// free_detail_records.  A detail is found again by its name, its scale and,
// for the document types "model" and "cgr", the kind of its GCO source.

struct Detail_record {
  int source_kind;    // the kind of the GCO source of the detail
  int gco_id;         // the detail's GCO id
  int flag;           // 0 when made by the detail naming
  char* detail_name;  // owned; the name the detail was looked up by
  char* file_name;    // owned, may be null; the file given to the detail
  double scale;       // the scale at which the detail is used
  Detail_record* next;
};

// Walks the list for records with the same detail name, a scale within
// 1e-5 and (types "model" and "cgr") the same source kind.  One with the
// same GCO id ends the walk and resets a state of 1 to 0; one with another
// GCO id sets the state to 1.  *last gets the last record examined (null
// for an empty list).  Whether any record counted.
int find_detail_record(int source_kind, const char* document_type, const char* detail_name, int gco_id,
                       double scale, int* state, Detail_record** last, Detail_record* list);

// Appends a record with copies of the texts (an empty detail name for
// null, no file name for null) and gives it in *added.  0, with *added
// null, when the record or a copy cannot be made (the list is unchanged).
int add_detail_record(int source_kind, const char* document_type, Detail_record** list, Detail_record** added,
                      int gco_id, const char* detail_name, const char* file_name, double scale, int flag);

// Replaces a record's file name by a copy of the text: false, the old name
// kept, when the copy cannot be made.
bool set_detail_file_name(Detail_record* record, const char* file_name);

// Unlinks one record of the list and frees it; false when it is not there.
bool remove_detail_record(Detail_record** list, Detail_record* record);

// Frees every record of the list and nulls it.
void free_detail_records(Detail_record** list);
