#pragma once
// expand_part: every solid becomes a part of its own.  Each solid of a
// detail (and each top-level solid) is wrapped into a new DETAIL placed by a
// new DITTO, named "<detail name>-solid-<n>" ("<file>-solid-<n>" at the top
// level, n from 0 in each detail and at the top level), and the other
// geometry of a detail or of the top level gathers into one "<name>_geom"
// pair.  The new details carry EXPAND_NODE (30001) and the SAMDensity
// (84444) of the detail (or, at the top level, the DESIGN) that held the
// solid.  Nothing is removed; the block grows as new entities need.

#include <string>

#include "pdf3d/prep/gco_model.h"

// The input path's file name (after the last '\', else '/') prefixes the
// top-level names.
void expand_gco_detail_entities(GcoModel& model, const std::string& input_path);
