#pragma once
// The precise forms of a part's geometry the export writes beside its
// facets: its kernel bodies as one transmit of the kernel layer's XT
// neutral binary form, and its JT B-rep in the file writer's tables.
// Inside the layer only (the exporter's).

#include <string>
#include <vector>

#include "platform/jt/jt_file_write.h"

// The bodies (kernel tags) in one transmit: a single body as itself,
// several as the instances of one assembly made for the transmit and
// deleted after it.  Jtk_OK, or JTK_E_TESSELLATION with *reason when the
// kernel refuses them.
int jtk_bodies_transmit(const std::vector<int>& bodies, std::string* bytes, std::string* reason);

// The JT B-rep (a store tag) in the writer's tables: each face with its
// surface, loops, coedges, edges and their curves (each object once), the
// vertices at the edge curves' ends (ends nearer than tolerance one vertex),
// the wires with their polylines at the tolerance.  A face without a surface, a loop without coedges, a coedge
// without an edge or UV curve, or geometry without its knots and control
// points leaves its face out: its CAD id goes to *omitted.
void jtk_jt_brep(int brep, double tolerance, Jtw_brep* out, std::vector<int>* omitted);

// The point of a NURBS curve of the tables' form at t (within its knots):
// x y z (a rational curve's divided by its weight).  False when it holds
// no knots or points.
bool jtk_curve_point(const Jtw_nurbs& curve, double t, double point[3]);

// The facets of a JT B-rep's faces: each face made a sheet body of the
// kernel (its surface a B-surface, its loops SP curves from its coedges'
// UV curves, in the loops' way), faceted as kernel bodies are
// (jtk_tessellate.h) and deleted again.  to_kernel turns the part's
// values into the kernel's, scale the kernel's back.  A face the kernel
// refuses is left out and its CAD id goes to *refused.
void jtk_brep_facets(const Jtw_brep& brep, double to_kernel, double chord, double angle, double scale,
                     std::vector<Jtw_shape>* shapes, std::vector<int>* refused);
