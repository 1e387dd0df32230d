// Detail explosion (placing every detail by each of its dittos, nested
// placements flattened from the inside out) and the ditto listing.
#include "gco/model/detail_explosion.h"

#include <climits>
#include <cstdarg>
#include <cstdio>
#include <deque>
#include <string>
#include <vector>

#include "gco/model/gco_alloc.h"
#include "gco/records/structure.h"
#include "gco/records/topology.h"
#include "runtime/access/attribute_access.h"
#include "runtime/core/progress.h"

namespace {

// Looks up entities in a slot table by id and expected type, and builds two operations on that
// lookup. One spreads a colour pair from a solid down through its faces and edges; the other
// groups dittos by the detail they place and prints the table. Neither public function receives a
// table size, so the ids in the lists and records must lie inside the table.
int slot_type(const HEntity_definition& slot) {
  return slot.header ? gco_dispatch_type(slot.header->entity_type) : GCO_UNKNOWN;
}

// The record of a slot of that type below `count`; null otherwise.
template <class T>
T* record_of(HEntity_definition* slots, int count, int id, int type) {
  // The range test has to come before any indexing. A slot of another type counts as absent, so
  // callers need just one null test.
  if (!slots || id < 0 || id >= count || !slots[id].header || !slots[id].entity ||
      slot_type(slots[id]) != type)
    return nullptr;
  // The cast itself checks nothing: T must be the record type that belongs to `type`.
  return static_cast<T*>(slots[id].entity);
}

void colour_topology(HEntity_definition* slots, int count, int id, const int colour[2]) {
  const int type = id >= 0 && id < count ? slot_type(slots[id]) : GCO_UNKNOWN;
  if (type != GCO_BREPSOL && type != GCO_OPENSOL) return;
  const BREPSOL* brep = static_cast<const BREPSOL*>(slots[id].entity);
  if (!brep) return;
  // Ids that are out of range or name a slot without a header are passed over, so a gap in the
  // topology doesn't stop the walk.
  auto give = [&](int target) {
    if (target >= 0 && target < count && slots[target].header)
      set_colour_attribute(slots, target, colour[0], colour[1]);
  };
  // faceid is one flat list over all shells: shells of 6 and 4 faces make f run from 0 to 9.
  const int faces = sum_counts(brep->nfaces, brep->nshells);
  for (int f = 0; brep->faceid && f < faces; ++f) {
    const int face_id = brep->faceid[f];
    give(face_id);
    const FACE* face = record_of<FACE>(slots, count, face_id, GCO_FACE);
    // The colour was given before this type test; a slot that is no FACE just ends the descent
    // here.
    if (!face) continue;
    give(face->surfid);
    const int uses = sum_counts(face->nedges, face->ndom);
    // An edge shared by two faces is reached once from each and gets the same pair both times.
    for (int u = 0; face->edgeptr && u < uses; ++u) {
      const int edge_id = face->edgeptr[u];
      if (edge_id <= 0) continue;
      give(edge_id);
      const EDGE* edge = record_of<EDGE>(slots, count, edge_id, GCO_EDGE);
      if (edge) give(edge->curvid);
    }
  }
}

// Writes one line of the ditto table on the screen and the entity list.
void table_line(const char* format, ...) GCV_PRINTF(1, 2);
void table_line(const char* format, ...) {
  va_list args;
  va_start(args, format);
  // The measuring pass uses up args, so the writing pass needs its own copy, taken before it.
  va_list again;
  va_copy(again, args);
  const int size = std::vsnprintf(nullptr, 0, format, args);
  va_end(args);
  // One byte more than the measured length holds the terminator; an empty or failed format leaves
  // an empty string.
  std::vector<char> text(size > 0 ? size + 1 : 1, '\0');
  if (size > 0) std::vsnprintf(text.data(), text.size(), format, again);
  va_end(again);
  // Passing the finished text through "%s" keeps a percent sign in a detail name from being read
  // as a format.
  log_screen("%s", text.data());
  log_list("%s", text.data());
}

}  // namespace

void colour_brep(HEntity_definition* slots, int id, const int colour[2]) {
  if (!slots || !colour) return;
  // INT_MAX leaves the upper bound open, so just negative ids are refused by range.
  colour_topology(slots, INT_MAX, id, colour);
}

void list_dittos(HEntity_definition* slots, const int* ditto_ids, int count, int level) {
  struct Group {
    int detail;
    std::string name;
    int dittos;
    int subordinate;
  };
  std::deque<Group> groups;  // each new group goes to the head
  bool any_subordinate = false;
  for (int k = 0; slots && ditto_ids && k < count; ++k) {
    const int id = ditto_ids[k];
    const DITTO* ditto = record_of<DITTO>(slots, INT_MAX, id, GCO_DITTO);
    if (!ditto) continue;
    // Dittos placing details 5, 9, 5 give two groups, printed as 9 with 1 ditto, then 5 with 2,
    // because new groups go in front.
    Group* group = nullptr;
    for (Group& g : groups)
      if (g.detail == ditto->detail_id) group = &g;
    if (!group) {
      // The tag is looked up when a group is created, so a missing name is reported once per
      // detail and not once per ditto.
      char* tag = ditto->detail_id >= 0 ? get_tag_attribute(slots, ditto->detail_id) : nullptr;
      if (!tag) log_screen("Error getting gco detail name for gco id %d\n", ditto->detail_id);
      groups.push_front({ditto->detail_id, tag ? tag : "BLANK", 0, 0});
      // The group's string already holds its own copy of the name, so the tag can go.
      gco_free(tag);
      group = &groups.front();
    }
    ++group->dittos;
    if (slots[id].header->usage == 'g') {
      ++group->subordinate;
      any_subordinate = true;
    }
  }
  table_line("      +----------------------------------+\n");
  for (const Group& g : groups) {
    // The "sub" column appears once any group has a subordinate ditto; groups without one then
    // print blanks of the same width to stay aligned.
    if (!any_subordinate)
      table_line("        %-7d Dittos  -  Detail '%s'\n", g.dittos, g.name.c_str());
    else if (g.subordinate > 0)
      table_line("        %-7d (%-3d sub) Dittos  -  Detail '%s'\n", g.dittos, g.subordinate,
                 g.name.c_str());
    else
      table_line("        %-7d           Dittos  -  Detail '%s'\n", g.dittos, g.name.c_str());
  }
  if (level > 1) {
    for (const Group& g : groups) {
      table_line("\n          Detail '%s' -\n", g.name.c_str());
      const DETAIL* detail = record_of<DETAIL>(slots, INT_MAX, g.detail, GCO_DETAIL);
      // A detail id that doesn't lead to a DETAIL record leaves just its heading in the list.
      if (!detail) continue;
      table_line("----------- GCO DETAIL OBJECT STRUCTURE -----------\n");
      table_line("Info: num_ents %d\n", detail->num_ents);
      for (int m = 0; detail->member_ids && m < detail->num_ents; ++m) {
        table_line("\nInfo: ");
        table_line("%d ", detail->member_ids[m]);
      }
      table_line("\n");
    }
  }
  table_line("      +----------------------------------+\n");
}
