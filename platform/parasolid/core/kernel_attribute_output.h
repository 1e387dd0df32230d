#pragma once
// Reading attributes back: the attribute an entity holds of a definition,
// and an attribute's values put into lists.  Conventions as in
// kernel_session.h.

// The attribute of the definition that the entity owns, or 0 (with failure
// code 0) when it owns none.
void IDATEN(const int* entity, const int* definition, int* attribute, int* ifail);

// The values of an attribute in lists, one address each: integers, reals
// (the real fields' values, then the three reals of each vector field) and
// characters (their byte codes, 0 to 255).  An address holding 0 receives
// a new list (an integer list for integers and characters, a real list for
// reals) when the attribute has values of that kind, else stays 0; an
// address holding a list has that list's items replaced by the values
// (an integer or tag list for integers and characters, a real list for
// reals, else KERNEL_LIST_TYPE; a tag list takes no negative integer:
// KERNEL_LIST_TYPE).  A null address skips the kind.  Nothing is changed on
// failure.
void OUTATT(const int* attribute, int* integers, int* reals, int* characters, int* ifail);
