#pragma once
// One operation of a CSG history carried out on NX bodies: unions,
// intersections and subtractions between the bodies of the two operands
// with a clash check, splits by a plane, datum plane or sheet, sews, and
// the plain collection of NULL.  Form features go to the form-feature
// writers (a failed one answers a skip code); transforms and instances
// have no writer yet: they fail with the skip codes.

#include <string>
#include <vector>

#include "gco/model/gco_block.h"
#include "nx/writer/features/csg_primitives.h"
#include "platform/nxopen/api/uf_types.h"

// Skip codes of a failed form feature: -9999 the replay goes on, -9998 it
// goes on only when the solid has no alternative B-rep.
constexpr int CSG_SKIP_FEATURE = -9999;
constexpr int CSG_SKIP_FORM = -9998;

// The name of an operation code in the log lines ("UNKNOWN" for a code
// without one, also beyond the table).
const char* nx_csg_operation_name(int code);

// Carries out operation `index` (0-based) of the row; results[index] gets
// its bodies (results holds every operation's).  0, a failing status, -1,
// or a skip code.
int process_csg_operation(int index, Csg_operation_row& row, std::vector<std::vector<tag_t>>& results,
                          std::string& feature_name);

// Unions (1), intersections (2), subtractions (3) of every target with
// every tool they clash with; the status of the last boolean.
int boolean_body_lists(int operation, const std::vector<tag_t>& targets, const std::vector<tag_t>& tools,
                       std::vector<tag_t>& result);
// One boolean of the target with each tool: 0 or the failing status.
int boolean_bodies(int operation, tag_t target, const std::vector<tag_t>& tools, std::vector<tag_t>& result);
// The targets trimmed by the tool (operation 4 keeps the side the tool's
// normal points to, 5 the other): the results are the targets.
int split_bodies(int operation, tag_t tool, const std::vector<tag_t>& targets, std::vector<tag_t>& result,
                 std::string& feature_name);
// The targets patched by the tool sheet (19 reversed).
int sew_bodies(int operation, tag_t tool, const std::vector<tag_t>& targets, std::vector<tag_t>& result,
               std::string& feature_name);
