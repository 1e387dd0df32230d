#pragma once
// The part of every kind of 3D annotation, kept as
// tests/data/caa/pmi.CATPart: the kept cube (caa_build_cube_part) with
//   Annotation Set.1 (switched on, "AssemblySet" 0) and its views
//     Front View.1    CATTPSView, front (0), the plane z = 10 (x, y),
//                     drafting view "Front view" alias "Front" type 1
//     Section View.1  CATTPSView, section (1), the plane y = 0 (x, z),
//                     drafting view "Section view A-A" alias "A-A" type 4,
//                     hidden
//   and the annotations of caa_pmi_annotations (each in the view given,
//   their values those given in caa_pmi_fixture.cpp: linear dimensions of
//   a ± tolerance with a dual value and of an H7/g6 fit, an angular one
//   with a fake text, a position frame of two rows on datum A, datum A
//   and its circular target, a flag note, a roughness, coordinate
//   dimensions in 2D and 3D, note objects shown as kinds 1 .. 3, a weld
//   showing a tree, a text and a hidden text);
//   Annotation Set.2 (switched off, "AssemblySet" 1) with one text;
//   and, in Annotation Set.1, the toleranced features, construction
//   geometry, threads and captures of caa_capture_fixture.h.
// A kernel session is started afresh.  S_OK, or the first failure.
#include <string>
#include <vector>

#include "platform/caa/core/caa_base.h"

HRESULT caa_build_pmi_part(const std::string& file);

// One annotation of the fixture: its set, name, type word, kind code
// (caa_tps_kinds.h), the alias of the view showing it ("" for none) and
// whether it is hidden.
struct Caa_pmi_annotation {
  std::string set, name, type;
  int kind;
  std::string view;
  bool hidden;
};

// The fixture's annotations, set by set in the order of their sets.
const std::vector<Caa_pmi_annotation>& caa_pmi_annotations();
