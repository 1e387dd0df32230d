#pragma once
// The session state behind uf_read.h (the release, the system log), shared
// by the layer's sources through nx_state.h.  Not for callers.

#include <string>

struct Nx_read_session {
  std::string release = "V10.0";  // the text UF_get_release hands out
  int version[3] = {10, 0, 0};    // major, minor, subminor
  std::string syslog;             // the system log's file name while the session runs
};

// UF_initialize: the system log written (0, or UF_ERR_FILE with nothing
// left behind); UF_terminate: the system log removed.
int nx_read_session_start();
void nx_read_session_end();

struct Nx_part;
struct Store;
struct Store_object;
// After a datum plane or axis feature was made: its datum object added
// (0, or UF_ERR_TAGS_USED_UP); 0 for other features.  The feature of a
// datum object (store tag, 0 when gone).
int nx_datum_object_made(Nx_part& part, unsigned int feature);
int nx_datum_feature(const Nx_part& part, int local);
// After a load: a datum object made for each datum feature without one
// (parts of the versions before 3 keep none): 0 or UF_ERR_TAGS_USED_UP.
int nx_datum_objects_complete(Nx_part& part);
// The part file's checks of the B-surface, datum plane and axis,
// traceline and layer category: 0 or the status.
int nx_check_read_kinds(const Store& store, const Store_object& object);
// The loader's checks of a dimension (uf_read_annotations.cpp).
int nx_check_annotation(const Store& store, const Store_object& object);
// The inspection type of a dimension object (its last property): 0 or
// UF_ERR_BAD_VALUE.
int nx_check_dim_inspection(const Store_object& object);
// The part file's checks of section lines and explosions: 0 or the status.
int nx_check_view_read_kinds(const Store& store, const Store_object& object);
int nx_check_section_line(const Store& store, const Store_object& object);
int nx_check_explosion(const Store& store, const Store_object& object);
// Makes the simple section line of a new section view: its segments from
// the position on the sheet along the line direction (sheet units), the
// arrows pointing along the arrow direction across it.  0 or the status.
int nx_make_simple_sxline(Nx_part& part, int parent_view, int section_view, const double position[2],
                          const double line_direction[2], const double arrow_direction[2]);
