#pragma once
// What the part of every kind of 3D annotation (caa_pmi_fixture.h) holds
// beside its annotations and views, all in Annotation Set.1:
//   TTRS.1  prismatic, of RGE.1 on the cube's faces x = 0 and x = 10:
//           Linear Dimension.1's
//   TTRS.2  planar, of RGE.2 on the face z = 0: Datum.1's
//   TTRS.3  complex, composite of TTRS.1 and TTRS.2: Position.1's
//   TTRS.4  cylindrical, of RGE.3 on an edge and RGE.4 on a vertex of the
//           cube
//   Axis.1    construction item, a cylindrical axis (7), status OK, TTRS.4
//             its first list
//   Thread.1  construction item, a circling cylinder (23), status OK, the
//             thread of caa_pmi_thread on TTRS.4, both planes
//   the captures (alias, camera, annotations):
//     Capture.1 "Front capture"    current, conic camera, Linear Dimension.1
//               and Datum.1; views Front (active, state on); viewpoint,
//               hide/show and 3D states on; Axis.1; PartBody
//     Capture.2 (no alias)         cylindric camera, Text.1
//     Capture.3 "Section capture"  two-dimensional camera, Position.1; its
//               active view the extraction view "Extraction.1" (section
//               plane x = 5) under it, holding a sketch of three lines
//     Capture.4 "No camera"        no camera, Position.1
#include <string>
#include <vector>

#include "platform/caa/core/caa_base.h"
#include "platform/caa/core/caa_math.h"

class CATDocument;

// Adds them to the open part of the annotations (caa_build_pmi_part).
HRESULT caa_add_pmi_captures(CATDocument& document);

// One capture's camera as the fixture gives it.
struct Caa_pmi_camera {
  std::string capture;
  int type;
  double eye[3], sight[3], up[3], target[3], angle, zoom;
};
const std::vector<Caa_pmi_camera>& caa_pmi_cameras();

// The thread's values: diameter, position, start, end; each plane's five
// points and angle.
struct Caa_pmi_thread {
  double diameter, position[3], start[3], end[3];
  double planes[2][5][3], angles[2];
};
const Caa_pmi_thread& caa_pmi_thread();

// The sketch of the extraction view: three connected lines (start u v,
// end u v each).
const std::vector<std::vector<double>>& caa_pmi_section_lines();

// The crafted part kept as tests/data/caa/ttrs_cycle.CATPart: the kept
// cube with one set holding TTRS.1 (complex) whose components name
// TTRS.1 itself and TTRS.2 (planar, of RGE.1 on the face z = 0), as only a
// damaged document holds it, and Geometry.1, an undefined construction
// item (100) whose first TTRS list holds TTRS.1.  S_OK, or the first
// failure.
HRESULT caa_build_ttrs_cycle_part(const std::string& file);
