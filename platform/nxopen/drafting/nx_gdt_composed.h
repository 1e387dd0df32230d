#pragma once
// The texts the layer composes for GD&T display instances
// (nx_gdt_composed.cpp) and the records they are composed from
// (nx_gdt.cpp).  Not for callers.
#include <string>
#include <vector>

#include "platform/nxopen/api/uf_gdt.h"
#include "platform/nxopen/core/nx_state.h"

// The records of a frame and of a size tolerance (store tags): false when
// the object is not one or its record does not read.  A frame's datums are
// store tags of the part (0 none).
bool nx_gdt_fcf_record(const Nx_part& part, int local, UF_GDT_fcf_t& fcf);
bool nx_gdt_size_record(const Nx_part& part, int local, UF_GDT_size_t& size);
// The label of a datum feature (its datum identifier's, or a multiple
// datum's: the feature's name): false when it is neither (nx_gdt_queries.cpp).
bool nx_gdt_datum_label(const Nx_part& part, int feature, std::string& label);
// The lines NX composes for what an instance shows (a frame or a size
// tolerance); none for anything else.
std::vector<std::string> nx_gdt_composed_lines(const Nx_part& part, int shown);
// The instance given its composed text, or the text it has composed anew;
// nothing for an instance of anything else.  0 or the status.
int nx_compose_instance(Nx_part& part, int instance);
// The same for every instance of the object: 0 or the first status.
int nx_compose_instances_of(Nx_part& part, int shown);
