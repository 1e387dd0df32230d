#pragma once
// The GD&T sample of the NX readers' tests, kept as
// tests/data/nxopen/pmi/gdt.prt: on the faces of a cylinder (side, top,
// bottom), datum A on the top and B on the bottom, B with a point target
// (B1 at nx_pmi_gdt_point_target) and a circular target (B2, diameter
// nx_pmi_gdt_circle_diameter); the multiple datum A-B; the feature
// "GDT_FRAME" on the side, a control frame of two frames (0.05 on A, 0.02
// on A and B); the feature "GDT_SIZE" on the side, a size tolerance
// (diameter 10 +0.1 -0.1) with a frame of 0.1 on A-B; the feature
// "GDT_DIRECTED" on top and bottom, a size tolerance (20 +0.2 -0.2) with
// a directed dimension by the top.  Display instances in the view TOP:
// each frame's, with the frame's lines and an arc and a GD&T symbol of
// its text; datum A's and each target's, a GD&T symbol each.
#include <string>

constexpr double nx_pmi_gdt_point_target[3] = {1, 2, 0};
constexpr double nx_pmi_gdt_circle_diameter = 2.5;

// Builds gdt.prt in the folder (which must exist) and saves it: 0, or the
// first failing status.  The part is closed afterwards.
int nx_make_pmi_gdt_sample(const std::string& folder);
