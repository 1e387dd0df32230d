#pragma once
// The model's colour visualisation mode: elements shown by the colour of
// their set, layer, element type or view instead of their own colour.

// 1 "Set", 2 "Layer", 3 "Element Type", 4 "View"; 0 for none (Model block
// byte 923 plus 1, 255 and an unreadable byte giving 0).
int get_colour_mode();
// The colour an element is shown with under the model's mode (0 when none).
int adjust_cat_colour(int model, int element, int code);
// Colour of a set, layer, element type or view (mode 1 to 4): 0 and the
// colour, 351 a layer from 256 on, 408 an unsupported element type, 463 a
// mode outside 1 to 4.  Sets and views are entry pointers (byte 13 of the
// entry); a set or view of 0 or less gives colour 0.
int get_colour_index(int mode, int number, int& colour);
// Forgets the mode, the model's colour table and the colour caches.
void free_colour_cache();
// Forgets the cached view of each background plane.
void free_plane_views();
// The view that shows a drafting element: the first view element (type 30,
// subtype 0 or 128) of the element's plane whose first link points to the
// element's workspace (its owner, else the workspace being walked), as an
// entry pointer in `view` (0 when there is none).  Cached per plane; a
// second such view is warned about.  0, the error of the element's entry,
// or -1 for an element whose owner is of kind 2.
int find_plane_view(int model, int element, int& view);
