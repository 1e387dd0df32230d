#pragma once
// The annotation views (captures) of the annotation sets of a written part
// or product hidden, so that the document opens showing its geometry.
#include <cstdio>

class CATBaseUnknown;
class catia5_write_args;

// The views of each annotation set ("CATTPSSet") among the children of the
// feature object (its CATISpecObject), each hidden with "Info: Hiding 3D Annotation View
// %d of %d\n": 1 when at least one view was hidden, else 0 (also for an
// object without children or sets).
int hide_annotation_views_CATIA5(std::FILE* progress, const catia5_write_args& options, CATBaseUnknown* object);

// The same over the direct descendants of a part feature.
void hide_part_annotation_views_CATIA5(std::FILE* progress, const catia5_write_args& options, CATBaseUnknown* part);
