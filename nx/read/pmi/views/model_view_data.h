#pragma once
// What a model view adds to its VIEW_3D once the entity is made: whether
// it is fitted (the customer setting of the session beside the fit mode of
// the command line), its origin and scale when fitted, its camera as
// attributes ("VIEW_TYPE" 30312 "View"; "CAMERA_TARGET" 444445, the
// evaluated camera point: the view's origin plus the camera distance along
// the view's Z axis; "CAMERA_POSITION" 444445, the camera's target;
// "CAPTURES_ZOOM" 30306, the magnification; "CAPTURES_ANGLE" 30307, the
// field-of-view angle in degrees), and the section of a section
// view (section_bodies.h).  Everything done in NX for a view is undone
// before it returns: the part is left as it was.

#include "gco/model/gco_block.h"
#include "platform/nxopen/api/uf_types.h"

// The session's "UG_viewFittingOption" as the read driver found it when
// the part was loaded: 0 'Fit', 1 'Current', 2 'Saved'; -1 never read.
extern int nx_view_fitting_setting;

// Whether the view is fitted for the customer setting and the fit mode (1
// fit_view, 0 no_fit_view, 2 fit_view_as_saved): with no setting only fit
// mode 1 fits, with the warning box; fit mode 1 always fits (the box again
// when the setting is 'Saved'); fit mode 2 fits only for the setting 'Fit';
// fit mode 0 never.  The box is written once per run.  1 or 0.
int view_fitting_decision(int setting, int fit_mode, const char* view_name);
// A new run: the warning box may be written again.
void reset_view_fitting_warning();

// The reader's extra step for the current model view: a hook that changes
// nothing.
void current_model_view_step(tag_t view, GCO_block_struct* block, int view_id);

// Completes the VIEW_3D of slot view_id (the view's entity): fitting,
// camera and section; section entities are added at the end of the block.
// 0 (NX exceptions are written on standard output).
int get_pmi_model_view_data(tag_t view, GCO_block_struct* block, int view_id);
// After the VIEW_3D of slot view_id is made: asks the view's type (not
// used) and completes the entity (get_pmi_model_view_data).
int fit_ug_view(tag_t view, GCO_block_struct* block, int view_id);
