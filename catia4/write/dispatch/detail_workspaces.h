#pragma once
// Detail workspaces of the CATIA V4 writer: every DETAIL (and GROUP) of the
// model realm becomes a workspace of the model, opened by four elements
// (the detail element, its set, its axis system and its view), filled by
// a detail pass of the entity write dispatch with the detail's members,
// and placed by the ditto elements of its DITTOs (and of the GROUP
// itself).
//
// A workspace as the model read follows it: the detail element (type 0,
// subtype 37) names its set by its two extra links; the set (type 0,
// subtype 128) names the detail element back and rings, through its chain
// links, every member the detail pass writes into element list 1; the
// detail element and the axis system ring the members of element list 0.
// A ditto names the detail element by a plain link.
#include <cstddef>
#include <string>
#include <vector>

#include "gco/model/gco_block.h"

// One detail written: its slot, the entry positions of its detail
// element, axis system and set, the byte offset of its record's sequence
// anchor in the data stream, and its name (at most 19 characters).
struct Detail_row {
  int slot = -1;
  int detail_entry = 0;
  int axis_entry = 0;
  int set_entry = 0;
  int sequence_offset = 0;
  std::string name;
};
// The details written, in the order written, with the detail entry of
// each slot (0: none) beside them for the dittos that place them.
struct Detail_table {
  std::vector<Detail_row> rows;
  std::vector<int> entry_of_slot;
  // Appends a row; a later row of the same slot replaces its entry.
  void add(Detail_row row);
};
// The detail entry of a slot (the last row that names it), or 0.
int detail_entry_of(const Detail_table& table, int slot);
// The member of the detail (or group) in `slot` through which it holds or
// places itself (a member that is the detail, or a ditto of it, in it or in
// a detail it holds or places, to any depth), else -1.
int detail_placing_itself(const GCO_block_struct& block, int slot);

// The view frame of a detail: the box of its points, conics, strings,
// curves, surfaces, solids and dittos (-10 to 10 on each axis when empty;
// widened to the origin when it lies within 1000 / units of it), the view
// scale 250 / (units x max(w, h)) of its widths and the box's centre.
void detail_view_extents(GCO_block_struct& block, int slot, double box[6], double& scale, double centre[3]);

// Names fitted to 16 (details) or to the ditto name length (dittos; 68
// unless the program sets another): upper case, then trailing blanks,
// blanks and underscores taken out while too long, then cut.
std::string fit_detail_name(std::string name);
std::string fit_ditto_name(std::string name);
// The length ditto names are fitted to: 68 by default; the NX 8.5 build of
// the NX to CATIA V4 program fits them to 16, as detail names.  A length
// below 1 is taken as 1.
void set_ditto_name_length(int length);
int ditto_name_length();
// The TAG of every DITTO fitted by fit_ditto_name (replaced when fitting
// changed it).
void fix_ditto_names(GCO_block_struct& block, int count);

// The detail element's data record (identifier, sequence anchor, blanks,
// view, scale) with the byte offset of its sequence word in the record, and
// the entry of the detail's view in the model's chain of views.
std::vector<unsigned char> build_det_record(const std::vector<unsigned char>& identifier,
                                            const std::vector<unsigned char>& view, std::size_t& sequence_word);
std::vector<unsigned char> build_detail_view_entry(int record_units);

// The records of one detail: the detail element, its set, its axis system
// and its view, written in that order with the view frame of the writer
// state.  `name` (fitted) names the detail element; an empty name gets the
// generated "DET" identifier, which is put into `name`.  0; 1002 when the
// identifier cannot be made (nothing is written); 240 + the code of the
// first write that failed.
int wr_detail_records_catia(std::string& name, Detail_row& row);

// Prepares element lists 0 and 1 for a detail pass: list 1 the set alone,
// list 0 the detail element and the axis system; list 4 emptied.  The
// lists of the model are kept aside until the pass closes (a pass reuses
// the lists' storage of the pass before it, from begin_detail_chains on).
// Returns 0.
void begin_detail_chains();
int open_detail_chains(int set_entry, int detail_entry, int axis_entry);
// Ends a detail pass: the running sequence number into the detail
// record's sequence anchor (its byte offset in the data stream), the
// detail's lists linked in the entry stream (only the entries they hold
// are visited), the model's lists put back and list 4 emptied.  0, or -1
// for an anchor outside the data stream, -11 for a member outside the
// entry stream.
int close_detail_streams(int sequence_offset);

// The element writing of a model: the detail workspaces (with `details`
// on) of every DETAIL and GROUP of the model realm from slot `first` on,
// the ditto names fitted, one detail pass per detail written, then the
// model pass.  A detail whose records fail counts one error and gets
// neither its pass nor its dittos.  The counts add up every pass; the
// result is -101 when the table cannot grow, else 0 when something was
// written and fewer than 200 errors counted, else the model pass's result.
int wr_details_catia(int first, int details, GCO_block_struct& block, int& written, int& errors);
