#pragma once
// The annulus ordering: the chain of surfaces of revolution and tabulated
// cylinders that ring links join to a fillet face, each member with the
// faces tied to it as its equivalents; each member ordered after at most
// two ring neighbours, each equivalent after its member, and the relations
// carried over to the equivalents.

#include <vector>

#include "gco/model/gco_block.h"
#include "geometry/constraints/constraint_records.h"

// The lists of one annulus: members with their counts, equivalents with
// their owners.
struct Annulus_lists {
  std::vector<int> members;
  std::vector<int> counts;
  std::vector<int> equivalents;
  std::vector<int> owners;
  bool member(int face) const;
  bool equivalent(int face) const;
  // The member a face stands for: itself when it owns an equivalent, its
  // owner when it is an equivalent, -1 otherwise.
  int member_of(int face) const;
  bool owned_by(int face, int member) const;
};

// Orders the annulus starting at the face.  -1 when its surface is no
// surface of revolution, else 0.
int order_annulus_constraints(GCO_block_struct* block, SURF_CONSTRAINT_LIST* lists, int face, int n);

// Grow the lists from member m at position p, and by the equivalents of m.
int collect_annulus(GCO_block_struct* block, SURF_CONSTRAINT_LIST* lists, Annulus_lists* annulus, int m, int p);
int collect_equivalents(GCO_block_struct* block, SURF_CONSTRAINT_LIST* lists, Annulus_lists* annulus, int m);

// The partners of m's face constraints, in order, that are neither members
// nor equivalents (into `out` when given); their count.
int outside_partners(const SURF_CONSTRAINT_LIST* lists, const Annulus_lists& annulus, int m, std::vector<int>* out);

// m's first face constraint with the partner face p into *index; 0, or -1
// when there is none.
int find_partner_constraint(const SURF_CONSTRAINT_LIST* lists, int m, int p, int* index);

// After `later` was recorded after `earlier`: the relation carried over to
// the equivalents of their members.
void propagate_to_equivalents(SURF_CONSTRAINT_LIST* lists, int earlier, int later, const Annulus_lists& annulus);
