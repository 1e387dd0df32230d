#pragma once
// GCO drawings and views as NX drawings and views: a DRAWING becomes a
// sheet whose own member view ("NAME@0") gets the drawing's layer mask; a
// VIEW becomes a modelling view "NAME_D" oriented, fitted and layer-masked
// as the record says (or, for a section view, a simple section view on its
// drawing); the view pass then imports each modelling view into its
// drawing ("NAME_D@n"), places, scales, masks and clips it.
//
// The current view name and the member-view counter are shared with the
// visibility writers: every routine here leaves in the current view name
// the view that the next erasures and edits go to.

#include <string>

#include "gco/model/gco_block.h"
#include "gco/records/drawing_view.h"
#include "platform/nxopen/api/uf_types.h"

struct Nx_drafting_state {
  std::string view_name;   // the current view name
  int view_counter = 0;    // member views imported in the current view pass
  bool dummy_view = false; // the temporary "Dummy" view exists
  // The part's drafting preferences as the drawings began.
  int mpi[100] = {};
  double mpr[70] = {};
  char radius[27] = {}, diameter[27] = {};
  double legacy[2][5] = {};
};
extern Nx_drafting_state nx_drafting;

// The part's drafting preferences into the run's default copy.
void ask_default_drafting_prefs_ug();
// The same once the GD&T is made, before the dimensions: 0, or the
// status of the enquiry (the run's error flag set).
int set_default_drafting_parameters();
// 0, the layer-mask call's non-zero status, or -1 (the run's error flag
// set).  drawing receives the NX drawing.
int create_ug_drawing(HEntity_definition* slots, int count, int gco_id, tag_t& drawing);
// 0 or -1; view receives the modelling view, or the section view.
int create_ug_view(HEntity_definition* slots, int count, int gco_id, tag_t& view);
// 0 when the section view was made; otherwise non-zero (a normal view is
// to be made instead).
int create_section_view_ug(HEntity_definition* slots, int count, int gco_id, tag_t& view);
// 0 or the NX status of the failing call (the error flag is not set).
int set_work_view_settings(const char* view_name);
// 0 or -1; the VIEW's tg_id becomes the imported member view.
int add_view_to_drawing(HEntity_definition* slots, int count, int gco_id);
// The member view's display from the GCO view's display parameters: 0 or
// the NX status.
int set_draw_view_display(const char* view_name, const Gco_view_parms* parms);

// The slot in [0, count) of that type whose he_id is he_id, or -1.
int find_slot_by_he_id(const HEntity_definition* slots, int count, int type, int he_id);
// The layer flags of layers 1 to 256 of a DRAWING or VIEW slot.
void layer_flags_of(HEntity_definition* slots, int gco_id, int flags[256]);
// A drawing's name as the writers use it: the record's name cleaned and in
// upper case.
std::string drawing_view_of(const DRAWING& drawing);
// The modelling view name a GCO view's own name stands for, before "_D"
// is appended: trailing blanks cut, and a member view's name
// ("FRONT_D@1", as this writer names them and the NX reader reads them
// back) cut to its modelling view's ("FRONT_D"); member says which.
std::string view_base_name(const char* gco_name, bool* member);
// The name of the NX modelling view the view writer makes of a GCO view,
// without its "_D": the base name, a member view's without the "_D" it
// holds, cleaned and in upper case.
std::string view_modelling_name(const char* gco_name);
