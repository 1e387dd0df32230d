#pragma once
// The precise forms of a part's geometry the export writes beside its
// facets: its kernel bodies as one transmit of the kernel layer's XT
// neutral binary form.  Inside the layer only (the exporter's).

#include <string>
#include <vector>

// The bodies (kernel tags) in one transmit: a single body as itself,
// several as the instances of one assembly made for the transmit and
// deleted after it.  Jtk_OK, or JTK_E_TESSELLATION with *reason when the
// kernel refuses them.
int jtk_bodies_transmit(const std::vector<int>& bodies, std::string* bytes, std::string* reason);
