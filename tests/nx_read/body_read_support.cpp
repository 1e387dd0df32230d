// Measures of the entities the body reader made.
#include "tests/nx_read/body_read_support.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <sstream>

#include "gco/records/brep_topology.h"
#include "tests/support/program_runs.h"
#include "tests/support/test_env.h"

namespace {

// Turns the state of a GCO block after a read into plain values that tests can compare: counts,
// lists, or a text that is empty on success. Entities refer to each other by slot index, so the
// link check follows those numbers from solid to faces, edges and vertices and back, stopping at
// the first mismatch. The remaining functions prepare kernel attributes and run the writing and
// report programs one after the other in one folder.
template <typename T>
const T* record(GCO_block_struct* block, int id, int type) {
  // Slot 0 is refused as well, so an unset link of 0 gives null just like an index past the end.
  if (id <= 0 || id >= block->num_ents) return nullptr;
  const HEntity_definition& s = block->gco_data[id];
  // The cast below is unchecked, so the header's type has to match first.
  if (!s.header || !s.entity || s.header->entity_type != type) return nullptr;
  return static_cast<const T*>(s.entity);
}

}  // namespace

int reserve_design_slot(GCO_block_struct* block) {
  if (block->n_alloc < 1) increase_gco_block(block, 8);
  // The count is set, not raised: call this on an empty block, as slots already filled would fall
  // outside num_ents.
  block->num_ents = 1;
  return 1;
}

Brep_counts count_brep(GCO_block_struct* block, int from, int to) {
  Brep_counts c;
  for (int i = from; i < to && i < block->num_ents; ++i) {
    const HEntity_definition& s = block->gco_data[i];
    if (!s.header || !s.entity) continue;
    switch (s.header->entity_type) {
      case GCO_BREPSOL:
      case GCO_OPENSOL: c.solids.push_back(i); break;
      case GCO_FACE: ++c.faces; break;
      case GCO_EDGE: ++c.edges; break;
      case GCO_VERTEX: ++c.vertices; break;
      default: break;
    }
  }
  return c;
}

std::string check_brep_links(GCO_block_struct* block, int solid) {
  const HEntity_definition& s = block->gco_data[solid];
  if (!s.header || (s.header->entity_type != GCO_BREPSOL && s.header->entity_type != GCO_OPENSOL))
    return "not a solid";
  const BREPSOL* b = static_cast<const BREPSOL*>(s.entity);
  // faceid is one flat array over all shells: an outer cube with one cubic void has two shells of
  // 6 faces, so k runs to 12.
  const int n = sum_counts(b->nfaces, b->nshells);
  for (int k = 0; k < n; ++k) {
    const int f = b->faceid[k];
    const FACE* face = record<FACE>(block, f, GCO_FACE);
    if (!face) return "face " + std::to_string(f) + " missing";
    if (face->solid != solid) return "face " + std::to_string(f) + " names solid " + std::to_string(face->solid);
    // A face with ndom 0, such as a whole sphere, has no edge uses and passes on its solid link
    // alone.
    const int uses = sum_counts(face->nedges, face->ndom);
    for (int u = 0; u < uses; ++u) {
      const int e = face->edgeptr[u];
      if (e <= 0) continue;
      const EDGE* edge = record<EDGE>(block, e, GCO_EDGE);
      if (!edge) return "edge " + std::to_string(e) + " missing";
      // Only the first nface entries count as listed.
      if (std::find(edge->faceid, edge->faceid + edge->nface, f) == edge->faceid + edge->nface)
        return "edge " + std::to_string(e) + " does not list face " + std::to_string(f);
      for (int end = 0; end < 2; ++end) {
        const VERTEX* v = record<VERTEX>(block, edge->vertid[end], GCO_VERTEX);
        if (!v) return "edge " + std::to_string(e) + " vertex missing";
        if (std::find(v->edgelist, v->edgelist + v->ncurves, e) == v->edgelist + v->ncurves)
          return "vertex " + std::to_string(edge->vertid[end]) + " does not list edge " + std::to_string(e);
      }
    }
  }
  return "";
}

#include <cstring>

#include "platform/parasolid/core/kernel_attributes.h"

std::string attach_kernel_reals(int entity, const char* name, const std::vector<double>& values) {
  const int length = static_cast<int>(std::strlen(name));
  int definition = 0, ifail = 0;
  ENDFNM(&length, name, &definition, &ifail);
  if (ifail != 0 || definition == 0) return std::string("no definition ") + name;
  const int none = 0, n = static_cast<int>(values.size());
  // Only the reals are filled; the other value lists go in as count 0 with a null pointer.
  CREATT(&entity, &definition, &none, nullptr, &n, values.data(), &none, nullptr, &none, nullptr, &ifail);
  return ifail == 0 ? "" : "CREATT failed with " + std::to_string(ifail);
}

std::vector<double> attribute_values(GCO_block_struct* block, int id, int code) {
  std::vector<double> out;
  const ATTRIBUTES* a = block->gco_data[id].attributes;
  if (!a) return out;
  for (int k = 0; k < a->count; ++k) {
    const ATTRIBUTE_ITEM& item = a->items[k];
    if (item.code != code) continue;
    // A value type other than 'i' or 'd' gives 0 per value, so the result keeps nvalues entries.
    for (int v = 0; v < item.nvalues; ++v)
      out.push_back(item.value_type == 'i' ? item.values[v].i : item.value_type == 'd' ? item.values[v].d : 0);
    // Later items of the same code are ignored; attribute_count shows such duplicates, and tells
    // an item without values from no item.
    break;
  }
  return out;
}

int attribute_count(GCO_block_struct* block, int id, int code) {
  const ATTRIBUTES* a = block->gco_data[id].attributes;
  int n = 0;
  if (a)
    for (int k = 0; k < a->count; ++k) n += a->items[k].code == code;
  return n;
}

std::vector<std::string> history_report_of_sample(const std::string& dir, const std::string& sample,
                                                  std::string* why) {
  std::filesystem::create_directory(dir);
  // copy_file throws if csg.gco already exists, so each call needs a fresh folder.
  std::filesystem::copy_file(std::string(GCV_TEST_DATA_DIR) + "/nx/" + sample, dir + "/csg.gco");
  const Folder_run part =
      run_in_folder(GCV_RE100_PATH, dir, dir + "/s1.txt", {"csg.gco", "csg.prt", "b.log", "smart"}, dir);
  // Success is judged by the part file, not by the program's status.
  if (!std::filesystem::exists(dir + "/csg.prt")) {
    *why = "no part written: " + part.screen;
    return {};
  }
  const Folder_run report = run_in_folder(NX_HISTORY_REPORT_PATH, dir, dir + "/s2.txt", {"csg.prt", "saved.prt"}, dir);
  // Read before the status test so that a failed report's output can join the message.
  const std::string out = read_whole_file(dir + "/s2.txt");
  if (report.status != 0) {
    *why = "the report failed: " + report.screen + out;
    return {};
  }
  std::vector<std::string> lines;
  std::istringstream in(out);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

bool history_body_of(const std::string& line, History_body* body) {
  // A line ending after the csg volume converts 3 fields and gives false, yet those three members
  // of body are already overwritten.
  return std::sscanf(line.c_str(), "body %u csg %d volume %lf %lf", &body->tag, &body->csg, &body->csg_volume,
                     &body->nx_volume) == 4;
}
