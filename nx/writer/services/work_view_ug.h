#pragma once
// Two services on the NX object interface (namespace NXOpen): making a
// modelling view the work view of the current layout, where the
// user-function call by name failed, and hiding one assembly component in
// the work view, where erasing it from the view failed.  An NX exception
// is printed on standard error and on the error channel and gives -1, so
// that the caller's own messages follow.

#include "platform/nxopen/nxopen_classes.h"
#include "platform/nxopen/uf_types.h"

// 0, or -1 after an NX exception (the work view then stays).
int set_work_view(tag_t view_tag, const char* view_name);
// 0, or -1 after an NX exception or for a tag that is no component.
int hide_component(tag_t component_tag);
// The exception's text on standard error (framed by "Error:" and empty
// lines) and on the error channel.
void print_nx_exception(const NXOpen::NXException& exception);
