#pragma once
// A knowledge parameter of a parameter set written onto the GCO entity made
// for it: "PARAMETER_NAME" and "PARAMETER_VALUE".

#include <cstdio>

#include "gco/model/gco_block.h"
#include "platform/caa/core/caa_string.h"
#include "platform/caa/features/caa_knowledge.h"

class catia5_read_args;

// The name is cut to the role when it is a path ending in "\" and the
// role; the value is the shown value, with "=" and the formula of the
// parameter's valuator when it has one.  The previous parameter's name,
// role and value (empty before the first) are read and replaced: a
// parameter named as the value of a preceding "Material Name" gets
// nothing, and they stay.  Under "debug" bit 4 the parameter is described
// in the progress file, with "print_info" an info line names both texts.
void add_parameter_as_attribute_to_gco(std::FILE* progress, catia5_read_args& args, GCO_block_struct* block,
                                       int gco_id, CATICkeParm_var& parameter, CATUnicodeString& previous_name,
                                       CATUnicodeString& previous_role, CATUnicodeString& previous_value);
