#pragma once
// Undo marks of the NX Open layer.
//
// A mark holds the session as it is when it is set: every loaded part's
// objects (made, deleted or changed since come back as they were, under
// their tags), its settings (layers, creation defaults, work view), the
// bodies of the session's kernel (booleans, trims, splits, heals undone),
// the display part and the drawing display state.  Undoing to a mark puts
// all of that back, ends the marks set after it and keeps the mark itself;
// a part loaded since the mark is closed unsaved (it was not there).  A
// mark whose part was closed since cannot be undone to
// (UF_UNDO_ERR_PART_CLOSED, nothing changed).  Deleting a mark keeps every
// change made since it.  The layer's marks end with the session.
//
// A mark is named by its id (never 0; not used twice in a session) or, with
// id 0, by its name (the latest mark of that name).

#include "platform/nxopen/api/uf_types.h"

typedef int UF_UNDO_mark_id_t;
enum UF_UNDO_mark_visibility_e { UF_UNDO_invisible = 0, UF_UNDO_visible = 1 };  // chosen
typedef UF_UNDO_mark_visibility_e UF_UNDO_mark_visibility_t;

// Statuses (chosen).
enum {
  UF_UNDO_ERR_NO_MARK = 650090,      // no live mark of that id (or name)
  UF_UNDO_ERR_PART_CLOSED = 650091,  // a part the mark holds was closed since
  UF_UNDO_ERR_KERNEL = 650092        // the session's kernel refused its mark
};

// Sets a mark (the name may be null: an unnamed mark; at most 132 bytes).
int UF_UNDO_set_mark(UF_UNDO_mark_visibility_t visibility, const char* name, UF_UNDO_mark_id_t* mark_id);
// Undoes every change since the mark; a name given with a non-zero id must
// be the mark's (else UF_UNDO_ERR_NO_MARK).
int UF_UNDO_undo_to_mark(UF_UNDO_mark_id_t mark_id, const char* name);
// Ends the mark, keeping the changes made since it.
int UF_UNDO_delete_mark(UF_UNDO_mark_id_t mark_id, const char* name);
// Ends every mark, keeping every change.
int UF_UNDO_delete_all_marks();
