#pragma once
// Copies of bodies and lists, and the deletion of orphans.  Conventions
// as in kernel_session.h.

// A copy of a body or a list.  A body's copy has every entity of the body
// and the geometry it is made of under new tags (shared with nothing), and
// a copy of each attribute on them (the definitions are the same); a
// list's copy is a new list of the same type with the same items (the
// entities a tag list names are not copied).  Other entities:
// KERNEL_WRONG_CLASS.  Nothing is left of a failed call.
void COPYEN(const int* entity, int* copy, int* ifail);

// Deletes the orphans of a class, with the attributes on them:
// KERNEL_ORPHAN_GEOMETRY (1001) the points, curves and surfaces nothing
// else uses (a basis or generator whose last user goes is an orphan then
// too; transforms are kept), KERNEL_ORPHAN_LISTS (6002) the lists no caller
// holds.  The layer makes a list only to hand it to its caller (a failed
// call leaves none), and a list handed out stays until its holder deletes
// it, so no list is an orphan: 6002 deletes none.  Other classes:
// KERNEL_BAD_VALUE.
void DLORPH(const int* orphan_class, int* ifail);

// Merges redundant topology of a body: an edge between two faces on one
// surface (the same surface, or two planes that coincide, the faces facing
// the same way) goes and the faces become one; then a vertex between just
// two edges on one curve (the same curve, or two lines that coincide) goes
// and the edges become one.  Faces whose fins carry curves are left as
// they are.  KERNEL_NOTHING_MERGED when nothing merges (the body
// unchanged); wire and minimum bodies: KERNEL_WRONG_CLASS.
void MERGEN(const int* body, int* ifail);
