#pragma once
// The model session of the CATIA V4 writer: one model file written from
// the GCO block.  The session allocates the model file (written under a
// temporary name beside its own and renamed onto it once complete), starts
// the streams with the start elements, settles the colours, writes the
// entities, and closes the model: closing records, header cards and the
// assembly of the model file.  A session that fails, or writes no element,
// leaves what stood under the model's name as it was.
#include <string>

#include "gco/model/gco_block.h"

// The whole session.  Result 0 after its steps ran (failures are reported
// through the error summary), -1 when the model file cannot be allocated,
// -2 when the model cannot be opened.  The counts are the elements written,
// the errors and the entities that failed; `close_result` is the close
// sequence's result (-1 when the model was not closed).  A model closed
// without an element is kept only with `keep_empty` (a session's master,
// which its procedures fill).
int write_model_session(const char* path, const char* title, double model_dimension, int kind, int details,
                        GCO_block_struct& block, int& element_count, int& error_count, int& failed_count,
                        int& close_result, bool keep_empty = false);

// Opens the model file for writing under a temporary name and takes its
// base name: 0, or -1 with the messages.
int allocate_model_file(const char* kind_name, const char* path);
// The default view frame of the display element: the box of the model's
// standalone geometry, its scale and centre; resets the drafts when the
// block holds no DRAWING.
void compute_model_extents(const GCO_block_struct& block, int count, double box[6]);
// Pads the title, starts the streams and writes the start elements: 0, or
// the code of the step that failed.
int open_model(const char* title);
// The session's state afresh: counters, lists, texts, stamps: 0, or 201
// when a text cannot be converted.
int start_output_streams();
// Writes the start elements into the streams: their result.
int open_output_streams();
// Closes the model: the title upper-cased and padded, then finish_model.
int close_model(const char* title, int element_count, bool keep_empty = false);
// Closing records, header cards, the model file assembled and, when
// elements were written or `keep_empty` asks, renamed onto its name (else
// discarded): 0, or the first failure (98, 99, 101 to 124, 201 to 224, 610
// to 650, 801 to 806).
int finish_model(int element_count, bool keep_empty = false);
// With the setting "tmp_files" the streams are left as files in the
// temporary directory; 98 when one cannot be written, else 0.
int remove_temporary_streams();
// Releases the streams and lists of the session.
void free_session_memory();

// The temporary directory: VXC_TEMP_DIR, TEMP, or the platform's.
std::string writer_temp_directory();
// The creation stamp of a local time: "%02d.%03d%02d.%02d.%02d" (year of
// the century, day of the year, hour, minute, second).
std::string creation_stamp();
