#pragma once
// Services of the work view: making a modelling view the work view of the
// current layout, where the user-function call by name failed; showing a
// view in the layout "ISO_LAYOUT"; hiding one assembly component in the
// work view, where erasing it from the view failed.  An NX exception is
// printed on standard error and on the error channel and gives -1, so that
// the caller's own messages follow.

#include "platform/nxopen/api/uf_types.h"
#include "platform/nxopen/classes/nxopen_classes.h"

// 0, or -1 after an NX exception (the work view then stays).
int set_work_view(tag_t view_tag, const char* view_name);
// Switches the display to modelling and shows the named modelling view as
// the work view of the layout "ISO_LAYOUT", made for it when the part has
// none (a layout made before shows the view in place of its work view).
// 0; -1 for a null or empty name or after an NX exception; else the failing
// NX status (reported).
int show_view_in_layout(const char* view_name);
// 0, or -1 after an NX exception or for a tag that is no component.
int hide_component(tag_t component_tag);
// The exception's text on standard error (framed by "Error:" and empty
// lines) and on the error channel.
void print_nx_exception(const NXOpen::NXException& exception);
