#pragma once
// The background plane a drafting element lies on.

// 0 when the element's plane was found (plane 0 for an element code that
// lies on none); otherwise the status of the last test tried, 1 when no
// plane was tried.  The plane written last stays the reader's current plane.
int entity_bpln(int model, int element, int code, int& plane);
// The same under the name the drafting readers know it by.
int find_element_bpln(int model, int element, int code, int& plane);
