#pragma once
// The entity write dispatch of the CATIA V4 writer: the one loop that
// turns the entities of the block into elements, in gco id order.  Each
// entity that passes the usage filter and the masks goes to the writer of
// its kind, which returns its element; the element number becomes the
// slot's tg_id, the entity's colour is attached, and the written elements
// and the errors are counted.  Entities of kinds this version does not
// write are passed over and named once each, with their count, at the end
// of the pass.
#include <string>

#include "gco/model/gco_block.h"

struct Detail_table;

// A detail pass: the DETAIL or GROUP slot whose members it writes, the
// chain heads of its workspace (set, detail element, axis system) and the
// byte offset of its record's sequence anchor.
struct Detail_pass {
  int slot;
  int set_entry;
  int detail_entry;
  int axis_entry;
  int sequence_offset;
};

// The model pass (pass kind 1, usage filter 1: the standalone entities),
// or with `pass` the detail pass (pass kind 2, usage filter 2: the
// detail's members, in its order, into its workspace, closed at the end).
// `details`: dittos and groups may be written; they place the detail
// workspaces of `table` (none: a ditto gives -9).  Returns the result of
// the last entity handled; `written` and `errors` count the entities
// written and those that failed.
int wr_entities_catia(GCO_block_struct& block, int pass_kind, int usage_filter, int details, int& written,
                      int& errors, const Detail_table* table = nullptr, const Detail_pass* pass = nullptr);

// The result of the last pass that reached the end of the block or stopped.
struct Pass_summary {
  int last_result = 0;
  int not_written = 0;  // entities of kinds this version does not write
};
const Pass_summary& last_pass_summary();
// The entities of kinds this version does not write, over every pass
// since the count was last reset (once per run by the write leg).
int run_not_written_count();
void reset_run_not_written_count();
