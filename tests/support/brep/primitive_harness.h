#pragma once
// The shared proof of a primitive built as closed B-rep in a slot array of
// its own: the validity report with its distance tolerance finds nothing,
// the closed consistency check finds nothing, and the volume that the
// divergence theorem gives matches the exact one, both over the facets of
// the solid's faces (each face facetted by the face facetting driver) and
// over the exact faces themselves.
//
// The exact faces' volume is (1/3) times the sum over the faces of the flux
// of the position through each face, each face taken over its trimmed
// (u, v) domain: by Green's theorem the double integral over the domain
// becomes a line integral round the face's (u, v) loops, each use's curve
// sampled by Gauss points span by span, the inner integral along u by
// Gauss points too.  It needs nothing but the evaluators of the surfaces
// and of the (u, v) curves.
#include <functional>
#include <string>
#include <vector>

#include "gco/model/gco_block.h"

struct Primitive_solid_check {
  int validity = 0;                  // check_brep_validity_default
  std::string validity_lines;        // what it wrote on the progress file
  std::vector<std::string> faults;   // the closed consistency check
  double volume = 0;                 // of the exact faces, by the divergence theorem
  double area = 0;
  bool integrated = false;           // every face's loops could be evaluated
  double facet_volume = 0;           // of the faces' facets
  double facet_area = 0;
  bool facetted = false;             // every face gave facets
};

// The volume and the area that the facets of the solid's faces enclose,
// each face facetted by create_ogl_face_facets at the run's facet
// tolerance.  False when a face gives no facets.
bool facet_volume(GCO_block_struct* block, int solid, double* volume, double* area);

// The volume and the area of the BREPSOL in slot `solid`, each face's
// (u, v) loops oriented as stored and its sense applied.  False when a face
// cannot be evaluated.
bool divergence_volume(GCO_block_struct* block, int solid, double* volume, double* area);

// Runs the three checks on the BREPSOL in slot `solid`.  `progress` reads
// the progress file written so far (the fixture's progress_text), or is
// empty when the test keeps none.
Primitive_solid_check check_primitive_solid(GCO_block_struct* block, int solid,
                                            const std::function<std::string()>& progress);

// check_primitive_solid at the facet tolerance `tolerance` (set for the
// call), each check an expectation of the running test: validity 0 without
// a line, no consistency fault, the facets' volume within area x tolerance
// of `exact_volume` and the exact faces' volume within area x 1e-6.
void expect_primitive_solid(GCO_block_struct* block, int solid, double exact_volume,
                            double tolerance, const std::function<std::string()>& progress,
                            const std::string& what);

// The slots of `block` that hold a BREPSOL, in order.
std::vector<int> brep_solid_slots(const GCO_block_struct* block);

// The block a primitive builder fills, freed when it goes.
struct List {
  GCO_block_struct block{};
  ~List() { free_gco_block(&block); }
  int type(int id) const { return block.gco_data[id].header->entity_type; }
  template <class T>
  T* rec(int id) {
    return static_cast<T*>(block.gco_data[id].entity);
  }
};
