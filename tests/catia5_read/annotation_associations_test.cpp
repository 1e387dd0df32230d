// The association chain of the 3D annotation reader on the kept part of
// every annotation kind: the lists of what annotations tolerance, the
// matching of cells to the block's entities, the move into groups, the
// geometry read for what the block lacks, the construction geometry and
// threads of sets, and the TTRS that holds itself.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "catia5/helper_library/gco_block_helpers.h"
#include "catia5/options/read_args.h"
#include "catia5/read/annotations/fdt_association_wrappers.h"
#include "catia5/read/annotations/fdt_associations.h"
#include "catia5/read/annotations/fdt_construction_geometry.h"
#include "catia5/read/annotations/fdt_reader.h"
#include "catia5/read/annotations/fdt_wrappers.h"
#include "catia5/read/state/group_list.h"
#include "catia5/read/state/reader_state.h"
#include "gco/file/gco_file.h"
#include "gco/model/entity_header.h"
#include "gco/model/gco_alloc.h"
#include "gco/records/brep_topology.h"
#include "gco/records/dimension2.h"
#include "gco/records/drawing_view.h"
#include "gco/records/point_conic_string.h"
#include "gco/records/psurface_plane.h"
#include "gco/records/structure.h"
#include "geometry/eval/conic_eval.h"
#include "platform/caa/annotations/caa_tps.h"
#include "platform/caa/annotations/caa_tps_ttrs.h"
#include "platform/caa/core/caa_math.h"
#include "platform/caa/core/caa_session.h"
#include "platform/caa/core/caa_system.h"
#include "platform/caa/documents/caa_document.h"
#include "platform/caa/features/caa_spec.h"
#include "runtime/core/run_state.h"
#include "tests/catia5_read/progress_capture.h"
#include "tests/support/block_builder.h"
#include "tests/support/platform/test_files.h"

namespace {

const std::string data = std::string(GCV_TEST_DATA_DIR);
bool has(const std::string& text, const std::string& piece) { return text.find(piece) != std::string::npos; }
std::size_t occurrences(const std::string& text, const std::string& piece) {
  std::size_t n = 0;
  for (std::size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1)) ++n;
  return n;
}

std::string at_type(HEntity_definition* slots, int id) {
  char* text = VXC_get_text_attribute(slots, id, "AT-TYPE");
  const std::string out = text ? text : "";
  std::free(text);
  return out;
}

std::string entries(const char* kind, const std::vector<unsigned int>& tags) {
  std::string out;
  for (const unsigned int t : tags) out += (out.empty() ? "" : ",") + std::string(kind) + "," + std::to_string(t);
  return out;
}

class Associations : public ::testing::Test {
 protected:
  void SetUp() override {
    caa_reset();
    reset_run_state();
    args.set_default_read_args();
    args.set_read_arg(23, 0);
    ASSERT_EQ(Create_Session("associations", session), S_OK);
    ASSERT_EQ(CATDocumentServices::Open(CATUnicodeString::from_utf8(data + "/caa/pmi.CATPart"), document), S_OK);
    Slot_spec design;
    design.he_id = 10;
    blocks.add(GCO_DESIGN, nullptr, design);
    pmi = blocks.add(GCO_DIMENSION2, create_dimension2(0));
    chain.args = &args;
    chain.block = blocks.block();
    chain.pmi_id = pmi;
    chain.factory = static_cast<CATGeoFactory*>(fdt_document_factory(document, factory));
    chain.groups = &groups;
  }
  void TearDown() override {
    reader_state.catia5_mbd_mode = 0;
    reader_state.effective_groups = 0;
    factory = CATBaseUnknown_var();
    if (document) document->Release();
    if (session) Delete_Session("associations");
    caa_faults_off();
    caa_reset();
  }
  CATBaseUnknown_var first_set() {
    CATVar<CATITPSDocument> root{CATBaseUnknown_var(document)};
    CATListValCATBaseUnknown_var sets;
    root->GetSets(sets);
    return sets[1];
  }
  CATBaseUnknown_var ttrs(const char* name) {
    CATListValCATBaseUnknown_var all;
    caa_tps_ttrs_of_set(first_set(), all);
    for (int i = 1; i <= all.Size(); ++i)
      if (CATISpecObject_var(all[i])->GetName().utf8() == name) return all[i];
    return CATBaseUnknown_var();
  }
  CATBaseUnknown_var annotation(const char* name) {
    CATVar<CATITPSSet> set(first_set());
    CATListValCATBaseUnknown_var all;
    set->GetTPSs(all);
    for (int i = 1; i <= all.Size(); ++i)
      if (CATISpecObject_var(all[i])->GetName().utf8() == name) return all[i];
    return CATBaseUnknown_var();
  }
  CATBaseUnknown_var construction(const char* name) {
    CATListValCATBaseUnknown_var all;
    caa_tps_construction_geometry(first_set(), all);
    for (int i = 1; i <= all.Size(); ++i)
      if (CATISpecObject_var(all[i])->GetName().utf8() == name) return all[i];
    return CATBaseUnknown_var();
  }
  // The persistent tags of the cells of a dimension under the TTRS.
  std::vector<unsigned int> tags_of(const CATBaseUnknown_var& t, int dimension) {
    std::vector<unsigned int> out;
    CATListValCATBaseUnknown_var components;
    CATVar<CATITTRS>(t)->GetComponents(components);
    for (int i = 1; i <= components.Size(); ++i) {
      if (CATVar<CATITTRS>(components[i])) {
        for (const unsigned int tag : tags_of(components[i], dimension)) out.push_back(tag);
        continue;
      }
      std::vector<CATCell> cells;
      CATVar<CATIRGETopology>(components[i])->GetCells(cells);
      for (const CATCell& c : cells)
        if (c.GetDimension() == dimension) out.push_back(c.GetPersistentTag());
    }
    return out;
  }
  // The chain over the TTRSs named, its progress text kept.
  void run(std::initializer_list<const char*> names, const char* name = nullptr) {
    CATListValCATBaseUnknown_var list;
    for (const char* n : names) list.Append(ttrs(n));
    Fdt_display display;
    progress = progress_of(folder.path("chain.log"), [&](std::FILE* file) {
      chain.progress = file;
      VXC_RD_CATIA5_FDT_associations(chain, static_cast<unsigned int>(list.Size()), &list, name, display);
      chain.progress = nullptr;
    });
  }
  DIMENSION2* record() { return static_cast<DIMENSION2*>(blocks.slots()[pmi].entity); }
  int add(int type, int he_id, void* entity = nullptr, char usage = 'g') {
    Slot_spec spec;
    spec.he_id = he_id;
    spec.usage = usage;
    return blocks.add(type, entity, spec);
  }
  std::vector<int> of_type(int type, int from = 0) {
    std::vector<int> out;
    for (int i = from; i < blocks.block()->num_ents; ++i)
      if (blocks.slots()[i].header && blocks.slots()[i].header->entity_type == type) out.push_back(i);
    return out;
  }
  // A cube of the block: a solid in a group, and a face slot per face tag
  // (each after a plane carrying the same tag, as the body reader leaves
  // them).
  void add_cube(const std::vector<unsigned int>& face_tags) {
    solid = add(GCO_BREPSOL, 1028, create_bsolid(0));
    DETAIL* members = create_detail(2701, 1, &solid);
    group = add(GCO_GROUP, 1, members, 'n');
    for (const unsigned int t : face_tags) {
      const int plane = add(GCO_PLANE, static_cast<int>(t), create_plane(0));
      FACE* f = create_face(0);
      f->solid = solid;
      f->surfid = plane;
      faces.push_back(add(GCO_FACE, static_cast<int>(t), f));
    }
  }

  catia5_read_args args;
  VXC_Catia5_groups groups;
  Test_block blocks;
  Fdt_association chain;
  CATBaseUnknown_var factory;
  CATSession* session = nullptr;
  CATDocument* document = nullptr;
  std::string progress;
  Temp_folder folder{"associations"};
  int pmi = 0, solid = -1, group = -1;
  std::vector<int> faces;
};

// ---------------------------------------------------------------- the lists

TEST_F(Associations, TheDimensionsTwoFacesAreListedAndTheCompositeIsAnalysedUnderItsName) {
  const std::vector<unsigned int> dimension = tags_of(ttrs("TTRS.1"), 2);
  const std::vector<unsigned int> position = tags_of(ttrs("TTRS.3"), 2);
  ASSERT_EQ(dimension.size(), 2u);
  ASSERT_EQ(position.size(), 3u);
  add_cube({dimension[0], dimension[1], position[2]});
  reader_state.catia5_mbd_mode = 1;
  reader_state.effective_groups = 1;
  // Through the annotation's own link.
  Fdt_walk walk;
  walk.args = &args;
  walk.block = blocks.block();
  walk.groups = &groups;
  VXC_RD_CATIA5_FDT_associations_wrapper(walk, pmi, annotation("Linear Dimension.1").get());
  EXPECT_EQ(at_type(blocks.slots(), pmi), entries("FACE", dimension));
  // Each datum item names the face (not the plane of the same tag) and
  // its solid.
  ASSERT_EQ(record()->ndatum, 2);
  for (int k = 0; k < 2; ++k) {
    EXPECT_EQ(record()->datum[k]->he_id, faces[static_cast<std::size_t>(k)]);
    EXPECT_EQ(record()->datum[k]->type, GCO_FACE);
    EXPECT_EQ(record()->datum[k]->picture, solid);
  }
  // The composite's components take its name and display attributes.
  const int other = blocks.add(GCO_DIMENSION2, create_dimension2(0));
  chain.pmi_id = other;
  args.set_read_arg(0, 0x40);
  run({"TTRS.3"});
  EXPECT_EQ(at_type(blocks.slots(), other), entries("FACE", position));
  EXPECT_TRUE(has(progress, " TTRS.3, Complex TTRS.3, ")) << progress;
  EXPECT_EQ(occurrences(progress, "TTRS.3, "), 3u) << progress;
  EXPECT_FALSE(has(progress, "TTRS.1")) << progress;
  EXPECT_TRUE(has(progress, "Info: Analyse_wrapper Alias TTRS.3 Name TTRS.3 \n")) << progress;
  EXPECT_EQ(chain.counters[fdt_composite_ttrs], 1);
  EXPECT_EQ(chain.counters[fdt_rge_ttrs], 2);
  EXPECT_EQ(chain.counters[fdt_faces], 3);
}

TEST_F(Associations, EdgeAndVertexRGEsFindOnlyEntitiesOfTheirOwnKindNeverTheDesign) {
  const std::vector<unsigned int> edge = tags_of(ttrs("TTRS.4"), 1), vertex = tags_of(ttrs("TTRS.4"), 0);
  ASSERT_EQ(edge.size(), 1u);
  ASSERT_EQ(vertex.size(), 1u);
  const std::string list = entries("EDGE", edge) + "," + entries("VERTEX", vertex);
  // The DESIGN and a curve carry the cells' tags: neither is the cell.
  blocks.slots()[0].he_id = static_cast<int>(vertex[0]);
  add(GCO_STRING, static_cast<int>(edge[0]));
  struct Case {
    int mbd;
    bool held;  // the block holds the edge and the vertex
    int datums;
  };
  int edge_slot = -1, vertex_slot = -1;
  for (const Case c : {Case{1, false, 0}, Case{0, true, 0}, Case{1, true, 2}}) {
    SCOPED_TRACE(std::to_string(c.mbd) + (c.held ? " held" : ""));
    reader_state.catia5_mbd_mode = c.mbd;
    reader_state.effective_groups = c.mbd;
    if (c.held && edge_slot < 0) {
      edge_slot = add(GCO_EDGE, static_cast<int>(edge[0]), create_edge(0));
      vertex_slot = add(GCO_VERTEX, static_cast<int>(vertex[0]), create_vertex(0));
    }
    chain.pmi_id = blocks.add(GCO_DIMENSION2, create_dimension2(0));
    pmi = chain.pmi_id;
    run({"TTRS.4"});
    EXPECT_EQ(at_type(blocks.slots(), pmi), list);
    ASSERT_EQ(record()->ndatum, c.datums);
    if (c.datums) {
      EXPECT_EQ(record()->datum[0]->he_id, edge_slot);
      EXPECT_EQ(record()->datum[0]->type, GCO_EDGE);
      EXPECT_EQ(record()->datum[1]->he_id, vertex_slot);
      EXPECT_EQ(record()->datum[1]->type, GCO_VERTEX);
    }
    EXPECT_EQ(chain.counters[fdt_edges], 1);
    EXPECT_EQ(chain.counters[fdt_vertices], 1);
  }
}

TEST_F(Associations, AHostErrorEndsOnlyItsRGEAndTheWalkHoldsNothingAfterwards) {
  const std::vector<unsigned int> first = tags_of(ttrs("TTRS.1"), 2), second = tags_of(ttrs("TTRS.2"), 2);
  add_cube({first[0], first[1], second[0]});
  const long long before = caa_handles_held();
  // TTRS.3's first RGE cannot give its cells: its second still can.
  caa_fault_set("CATIRGETopology::GetCells", 1, E_FAIL);
  run({"TTRS.3"});
  caa_faults_off();
  EXPECT_EQ(at_type(blocks.slots(), pmi), entries("FACE", second));
  EXPECT_EQ(caa_handles_held(), before);
}

TEST_F(Associations, AGivenNameIsKeptAndTheTTRSAttributesAreNotReadWithoutTheTrace) {
  args.set_read_arg(65, 1);
  run({"TTRS.2"}, "Given");
  EXPECT_FALSE(has(progress, "Analyse_wrapper")) << progress;
  const std::vector<int> solids = of_type(GCO_OPENSOL);
  ASSERT_EQ(solids.size(), 1u);
  CATUnicodeString tag;
  ASSERT_EQ(VXC_get_gco_data_tag(blocks.slots(), solids[0], tag), 0);
  EXPECT_EQ(tag.utf8(), "Given");
  // With the trace the TTRS's alias is read all the same.
  args.set_read_arg(0, 0x40);
  run({"TTRS.2"}, "Given");
  EXPECT_TRUE(has(progress, "Info: Analyse_wrapper Alias TTRS.2 Name TTRS.2 \n")) << progress;
  EXPECT_TRUE(has(progress, " TTRS.2, Planar")) << progress;
}

TEST_F(Associations, AnEntryEqualToTheWholeListIsNotAddedAgain) {
  const std::vector<unsigned int> face = tags_of(ttrs("TTRS.2"), 2);
  ASSERT_EQ(face.size(), 1u);
  add_cube(face);
  reader_state.catia5_mbd_mode = 1;
  reader_state.effective_groups = 1;
  run({"TTRS.2", "TTRS.2"});
  EXPECT_EQ(at_type(blocks.slots(), pmi), entries("FACE", face));
  EXPECT_EQ(record()->ndatum, 1);
}

TEST_F(Associations, ConstructionGeometryRecordsNothing) {
  add_cube(tags_of(ttrs("TTRS.1"), 2));
  reader_state.catia5_mbd_mode = 1;
  reader_state.effective_groups = 1;
  chain.pmi_id = -1;
  args.set_read_arg(143, 1);
  run({"TTRS.1"});
  EXPECT_EQ(at_type(blocks.slots(), pmi), "");
  EXPECT_EQ(record()->ndatum, 0);
  EXPECT_FALSE(has(progress, "Moved")) << progress;
}

// ---------------------------------------------------------------- the matching

TEST(Association_matching, AVertexByItsPointsTagAndAFaceOnlyAsTheOneFaceOfItsSurface) {
  Test_block b;
  b.add(GCO_DESIGN);
  Slot_spec s;
  s.he_id = 500;
  const int point = b.add(GCO_POINT, create_point(0), s);
  s.he_id = 600;
  const int shared = b.add(GCO_PLANE, create_plane(0), s);
  s.he_id = 700;
  const int single = b.add(GCO_CYLINDER, nullptr, s);
  int face_on_single = -1;
  for (const int surface : {shared, shared, single}) {
    FACE* f = create_face(0);
    f->surfid = surface;
    s.he_id = 800 + b.count();
    const int id = b.add(GCO_FACE, f, s);
    if (surface == single) face_on_single = id;
  }
  struct Case {
    Fdt_cell_values cell;
    bool lookups;
    int slot;
    std::string entry;
    int on_surface;
  };
  auto vertex = [](unsigned int tag, unsigned int point_tag) {
    Fdt_cell_values v;
    v.dimension = 0;
    v.tag = tag;
    v.point_tag = point_tag;
    v.has_point = true;
    return v;
  };
  auto face = [](unsigned int tag, unsigned int surface_tag) {
    Fdt_cell_values v;
    v.dimension = 2;
    v.tag = tag;
    v.surface_tag = surface_tag;
    return v;
  };
  const std::string single_face = "FACE," + std::to_string(b[face_on_single].he_id);
  const Case cases[] = {
      {vertex(499, 500), true, point, "VERTEX,500", 0},   // its point's tag stands for it
      {vertex(499, 500), false, -1, "VERTEX,499", 0},     // no lookups: listed only
      {vertex(600, 0), true, -1, "VERTEX,600", 0},        // a plane is no vertex
      {face(900, 600), true, -1, "", 2},                  // two faces on the surface: none
      {face(900, 700), true, face_on_single, single_face, 1},
      {face(900, 0), true, -1, "", 0},
      {face(0, 700), true, -1, "", 0},                    // a face without a tag
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.cell.tag) + " " + std::to_string(c.cell.point_tag + c.cell.surface_tag));
    const Fdt_cell_match m = fdt_match_cell(b.block(), c.cell, c.lookups);
    EXPECT_EQ(m.slot, c.slot);
    EXPECT_EQ(m.entry, c.entry);
    EXPECT_EQ(m.faces_on_surface, c.on_surface);
  }
  EXPECT_EQ(fdt_cell_slot(b.block(), 0, fdt_vertex_slot), -1);
  EXPECT_EQ(fdt_cell_slot(b.block(), 600, fdt_surface_slot), shared);
  EXPECT_EQ(fdt_cell_slot(b.block(), 600, fdt_face_slot), -1);
}

// ---------------------------------------------------------------- the move rule

// A DIMENSION2 whose datum items name the owners given, in a block of
// solids, groups and details.
struct Move_block {
  Move_block() {
    args.set_default_read_args();
    b.add(GCO_DESIGN);
  }
  int solid(char usage = 'g') {
    Slot_spec s;
    s.usage = usage;
    return b.add(GCO_BREPSOL, create_bsolid(0), s);
  }
  int container(int type, std::vector<int> members, bool geometric_set = false) {
    Slot_spec s;
    s.usage = 'n';
    const int id = b.add(type, create_detail(type == GCO_GROUP ? 2701 : 2700, static_cast<int>(members.size()),
                                            members.data()),
                         s);
    if (geometric_set) VXC_add_integer_attribute(nullptr, 0, b.slots(), id, "GEOMETRIC_SET", 1);
    return id;
  }
  int annotation(std::vector<int> owners) {
    DIMENSION2* d = create_dimension2(0);
    d->ndatum = static_cast<int>(owners.size());
    d->datum = static_cast<Gco_dim_datum**>(gco_calloc(owners.size(), sizeof(Gco_dim_datum*)));
    for (std::size_t k = 0; k < owners.size(); ++k) {
      d->datum[k] = static_cast<Gco_dim_datum*>(gco_calloc(1, sizeof(Gco_dim_datum)));
      d->datum[k]->picture = owners[k];
      d->datum[k]->type = GCO_FACE;
    }
    pmi = b.add(GCO_DIMENSION2, d);
    return pmi;
  }
  std::string move(int& moved) {
    Temp_folder folder("move");
    return progress_of(folder.path("m.log"), [&](std::FILE*) { moved = fdt_move_pmi(args, b.block(), pmi, 0); });
  }
  catia5_read_args args;
  Test_block b;
  int pmi = -1;
};

TEST(Association_move, TheRuleMovesOnlyIntoTheOneContainerOfAllItsSolids) {
  enum Layout { one_group, two_groups, standalone, unlinked_first, detail, detail_structured };
  struct Case {
    Layout layout;
    const char* message;
    bool moves;
  };
  const Case cases[] = {
      {one_group, "Info: Moved PMI gco id %d to Group %d.\n", true},
      {two_groups, "Info: Not all associated solids in same detail\n", false},
      {standalone, "Info: Associated geometry not sub node.\n", false},
      {unlinked_first, "Info: Associated geometry no gco id.\nInfo: No Associated geometry.\n", false},
      {detail, "Info: Didn't find a Detail.\n", false},
      {detail_structured, "Info: Moved PMI gco id %d to Detail %d.\n", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.layout);
    Move_block m;
    int container = -1;
    switch (c.layout) {
      case one_group: {
        const int s = m.solid();
        container = m.container(GCO_GROUP, {s});
        m.annotation({s, s});  // two faces of one solid
        break;
      }
      case two_groups: {
        const int s1 = m.solid(), s2 = m.solid();
        m.container(GCO_GROUP, {s1});
        m.container(GCO_GROUP, {s2});
        m.annotation({s1, s2});
        break;
      }
      case standalone: {
        const int s = m.solid('n');
        m.container(GCO_GROUP, {s});
        m.annotation({s});
        break;
      }
      case unlinked_first: {
        const int s = m.solid();
        m.container(GCO_GROUP, {s});
        m.annotation({-1, s});
        break;
      }
      case detail:
      case detail_structured: {
        const int s = m.solid();
        container = m.container(GCO_DETAIL, {s}, true);
        m.args.set_read_arg(123, c.layout == detail_structured ? 1 : 0);
        m.annotation({s});
        break;
      }
    }
    int moved = -2;
    const std::string log = m.move(moved);
    char expected[160];
    std::snprintf(expected, sizeof expected, c.message, m.pmi, container);
    EXPECT_TRUE(has(log, expected)) << log;
    const DIMENSION2* d = static_cast<const DIMENSION2*>(m.b[m.pmi].entity);
    EXPECT_EQ(d->ndatum, 0);
    EXPECT_EQ(d->datum, nullptr);
    EXPECT_EQ(moved, c.moves ? container : -1);
    EXPECT_EQ(m.b[m.pmi].header->usage, c.moves ? 'g' : 'n');
    EXPECT_EQ(VXC_get_integer_attribute(m.b.slots(), m.pmi, "GEOMETRIC_SET"),
              c.moves ? container : VXC_NO_INTEGER_ATTRIBUTE);
    EXPECT_EQ(VXC_get_integer_attribute(m.b.slots(), m.pmi, "MOVED_PMI"),
              c.moves ? container : VXC_NO_INTEGER_ATTRIBUTE);
    if (c.moves) {
      const DETAIL* list = static_cast<const DETAIL*>(m.b[container].entity);
      ASSERT_GE(list->num_ents, 2);
      EXPECT_EQ(list->member_ids[list->num_ents - 1], m.pmi);
    }
  }
}

TEST_F(Associations, DatumItemsAreFreedByTheRuleAndKeptWithoutMovePmi) {
  add_cube(tags_of(ttrs("TTRS.1"), 2));
  reader_state.catia5_mbd_mode = 1;
  reader_state.effective_groups = 1;
  run({"TTRS.1"});
  EXPECT_EQ(record()->ndatum, 2);
  EXPECT_EQ(blocks.slots()[pmi].header->usage, 'n');
  args.set_read_arg(143, 1);
  chain.pmi_id = pmi = blocks.add(GCO_DIMENSION2, create_dimension2(0));
  run({"TTRS.1"});
  EXPECT_EQ(record()->ndatum, 0);
  EXPECT_EQ(blocks.slots()[pmi].header->usage, 'g');
  EXPECT_EQ(VXC_get_integer_attribute(blocks.slots(), pmi, "MOVED_PMI"), group);
  EXPECT_TRUE(has(progress, "Info: Moved PMI gco id " + std::to_string(pmi) + " to Group " + std::to_string(group)))
      << progress;
}

// ---------------------------------------------------------------- geometry read for the annotation

TEST_F(Associations, MissingFacesAreReadInvisibleEachWithItsOneFaceOpenSolid) {
  const std::vector<unsigned int> tags = tags_of(ttrs("TTRS.1"), 2);
  args.set_read_arg(65, 1);
  args.set_read_arg(164, 1);
  const int first = blocks.block()->num_ents;
  run({"TTRS.1"});
  const std::vector<int> made = of_type(GCO_FACE, first), solids = of_type(GCO_OPENSOL, first);
  ASSERT_EQ(made.size(), 2u);
  ASSERT_EQ(solids.size(), 2u);
  std::vector<unsigned int> listed;
  for (std::size_t k = 0; k < 2; ++k) {
    const BREPSOL* s = static_cast<const BREPSOL*>(blocks.slots()[solids[k]].entity);
    ASSERT_EQ(s->nshells, 1);
    ASSERT_EQ(s->nfaces[0], 1);
    EXPECT_EQ(s->faceid[0], made[k]);
    EXPECT_EQ(blocks.slots()[solids[k]].he_id, static_cast<int>(tags[k]));
    EXPECT_EQ(blocks.slots()[made[k]].he_id, static_cast<int>(tags[k]));
    EXPECT_EQ(static_cast<const FACE*>(blocks.slots()[made[k]].entity)->solid, solids[k]);
    EXPECT_EQ(blocks.slots()[solids[k]].header->usage, 'n');
    CATUnicodeString tag;
    ASSERT_EQ(VXC_get_gco_data_tag(blocks.slots(), solids[k], tag), 0);
    EXPECT_EQ(tag.utf8(), "TTRS.1");
    listed.push_back(static_cast<unsigned int>(blocks.slots()[made[k]].he_id));
  }
  EXPECT_EQ(at_type(blocks.slots(), pmi), entries("FACE", listed));
  for (int e = first; e < blocks.block()->num_ents; ++e) {
    if (blocks.slots()[e].header) {
      EXPECT_EQ(blocks.slots()[e].header->visible, 'n') << e;
    }
  }
  // The faces' edge curves stand alone.
  const std::vector<int> edges = of_type(GCO_EDGE, first);
  ASSERT_FALSE(edges.empty());
  for (const int e : edges) {
    const int curve = static_cast<const EDGE*>(blocks.slots()[e].entity)->curvid;
    EXPECT_EQ(blocks.slots()[curve].header->usage, 'n') << curve;
  }
  // Read again, the faces are found.
  const int count = blocks.block()->num_ents;
  chain.pmi_id = pmi = blocks.add(GCO_DIMENSION2, create_dimension2(0));
  run({"TTRS.1"});
  EXPECT_EQ(blocks.block()->num_ents, count + 1);
  EXPECT_EQ(at_type(blocks.slots(), pmi), entries("FACE", listed));
}

TEST_F(Associations, InModelBasedModeTheFacesReadJoinTheGroupOfTheTTRSsSet) {
  args.set_read_arg(65, 1);
  reader_state.catia5_mbd_mode = 1;
  const int first = blocks.block()->num_ents;
  run({"TTRS.1"});
  const std::vector<int> solids = of_type(GCO_OPENSOL, first);
  ASSERT_EQ(solids.size(), 2u);
  int set_group = -1;
  for (const int g : of_type(GCO_GROUP, first)) {
    CATUnicodeString tag;
    if (VXC_get_gco_data_tag(blocks.slots(), g, tag) == 0 && tag.utf8() == "Annotation Set.1") set_group = g;
  }
  ASSERT_GE(set_group, 0);
  for (const int s : solids) {
    EXPECT_EQ(VXC_get_integer_attribute(blocks.slots(), s, "PARENT_GROUP_ID"), set_group);
    EXPECT_EQ(blocks.slots()[s].header->visible, 'n');
  }
  EXPECT_EQ(blocks.slots()[set_group].header->visible, 'n');
}

TEST_F(Associations, AMissingVertexBecomesAPointAndAMissingEdgeIsRead) {
  const std::vector<unsigned int> edge = tags_of(ttrs("TTRS.4"), 1), vertex = tags_of(ttrs("TTRS.4"), 0);
  args.set_read_arg(65, 1);
  const int first = blocks.block()->num_ents;
  // Vertices only: the edge read after would make the vertex's entity.
  chain.switches[1] = chain.switches[2] = 0;
  run({"TTRS.4"});
  EXPECT_EQ(at_type(blocks.slots(), pmi), entries("VERTEX", vertex));
  const std::vector<int> points = of_type(GCO_POINT, first);
  ASSERT_EQ(points.size(), 1u);
  EXPECT_EQ(blocks.slots()[points[0]].he_id, static_cast<int>(vertex[0]));
  EXPECT_EQ(blocks.slots()[points[0]].header->usage, 'g');
  CATUnicodeString tag;
  ASSERT_EQ(VXC_get_gco_data_tag(blocks.slots(), points[0], tag), 0);
  EXPECT_EQ(tag.utf8(), "TTRS.4");
  // The point stands where the vertex does: a corner of the cube.
  const POINT* p = static_cast<const POINT*>(blocks.slots()[points[0]].entity);
  for (const double c : {p->x, p->y, p->z}) EXPECT_TRUE(c == 0 || c == 10) << c;
  // The edge alone, with its vertices.
  chain.switches[0] = 0;
  chain.switches[1] = 1;
  const int before = blocks.block()->num_ents;
  run({"TTRS.4"});
  EXPECT_EQ(at_type(blocks.slots(), pmi), entries("VERTEX", vertex) + "," + entries("EDGE", edge));
  EXPECT_EQ(of_type(GCO_VERTEX, before).size(), 2u);
  EXPECT_FALSE(of_type(GCO_STRING, before).empty());
}

TEST_F(Associations, AFaceAboveTheLargeSizeIsLeftAsItsSurfaceAPlaneWithItsAxisSystem) {
  EXPECT_FALSE(fdt_face_too_large(100000.0));
  EXPECT_TRUE(fdt_face_too_large(std::nextafter(100000.0, 1e9)));
  EXPECT_FALSE(fdt_face_too_large(14.142135623730951));
  PLANE* record = create_plane(0);
  const double org[3] = {1, 2, 3}, u[3] = {0, 1, 0}, v[3] = {0, 0, 1};
  for (int i = 0; i < 3; ++i) record->org[i] = org[i], record->uvec[i] = u[i], record->vvec[i] = v[i];
  const int plane = add(GCO_PLANE, 1002, record);
  const int cylinder = add(GCO_CYLINDER, 1003);
  struct Case {
    int large_faces, udf_axis, surface;
    char visible;
    bool axis;
  };
  for (const Case c : {Case{0, 0, plane, 'y', false}, Case{-1, 0, plane, 'n', false}, Case{0, 1, plane, 'y', true},
                       Case{0, 1, cylinder, 'y', false}}) {
    SCOPED_TRACE(std::to_string(c.large_faces) + " " + std::to_string(c.udf_axis) + " " + std::to_string(c.surface));
    blocks.slots()[c.surface].header->visible = 'y';
    args.set_read_arg(94, c.large_faces);
    args.set_read_arg(109, c.udf_axis);
    const int axis = fdt_keep_large_face_surface(chain, c.surface, "TTRS.9");
    EXPECT_EQ(blocks.slots()[c.surface].header->usage, 'n');
    EXPECT_EQ(blocks.slots()[c.surface].header->visible, c.visible);
    ASSERT_EQ(axis >= 0, c.axis);
    if (!c.axis) continue;
    ASSERT_EQ(blocks.slots()[axis].header->entity_type, GCO_ESPACE);
    EXPECT_EQ(blocks.slots()[axis].header->usage, 'n');
    EXPECT_EQ(blocks.slots()[axis].he_id, axis);
    CATUnicodeString tag;
    ASSERT_EQ(VXC_get_gco_data_tag(blocks.slots(), axis, tag), 0);
    EXPECT_EQ(tag.utf8(), "TTRS.9");
  }
}

// ---------------------------------------------------------------- construction geometry

TEST(Construction_geometry, EachTypeSwitchesTheCellsItRestsOn) {
  struct Case {
    std::vector<int> types;
    int v, e, f;
  };
  const Case cases[] = {{{1, 2, 3, 4, 5}, 1, 0, 0},        {{7, 8, 9, 10, 11, 21}, 0, 1, 0},
                        {{13, 14, 15, 16, 17, 23, 24}, 0, 0, 1}, {{100}, 1, 1, 1},
                        {{0, 6, 12, 18, 22, 25, 99, -1}, 0, 0, 0}};
  for (const Case& c : cases)
    for (const int type : c.types) {
      SCOPED_TRACE(type);
      int s[3] = {-1, -1, -1};
      fdt_geometry_switches(type, s);
      EXPECT_EQ(s[0], c.v);
      EXPECT_EQ(s[1], c.e);
      EXPECT_EQ(s[2], c.f);
    }
}

TEST_F(Associations, StatusesAreTracedByName) {
  args.set_read_arg(0, 0x40);
  for (const int status : {4096, 8192, 1}) {
    SCOPED_TRACE(status);
    CATVar<CATITPSGeometry> item;
    ASSERT_EQ(caa_tps_create_geometry(first_set(), CATUnicodeString::from_utf8("Traced"), 100, status, item), S_OK);
    std::string log = progress_of(folder.path("status.log"), [&](std::FILE* file) {
      chain.progress = file;
      EXPECT_EQ(rd_catia5_fdt_tps_geometry(chain, "Traced", Fdt_display{}, item.get()), -1);
    });
    const char* text = status == 4096   ? "CATTPSStatusStandardSwAsmeToIsoKO"
                       : status == 8192 ? "CATTPSStatusStandardSwIsoToAsmeKO"
                                        : "CATTPSStatusOK";
    EXPECT_TRUE(has(log, std::string("CATTPS Type : CATTPSUndefined : Status : ") + text + "\n")) << log;
  }
}

TEST_F(Associations, AThreadGivesThreeQuarterArcsInItsPlanesAndLinesBetweenThem) {
  const CATBaseUnknown_var both = construction("Thread.1");
  ASSERT_TRUE(both);
  // A second thread with its lower plane only.
  CATVar<CATITPSGeometry> lower_only;
  ASSERT_EQ(caa_tps_create_geometry(first_set(), CATUnicodeString::from_utf8("Thread.2"), 23, 1, lower_only), S_OK);
  ASSERT_EQ(caa_tps_make_thread(CATBaseUnknown_var(lower_only.get()), 4, CATMathPoint(0, 0, 0),
                                CATMathPoint(0, 0, 0), CATMathPoint(0, 0, 5), ttrs("TTRS.4")),
            S_OK);
  const CATMathPoint plane[5] = {CATMathPoint(0, 0, 0), CATMathPoint(1, 0, 0), CATMathPoint(0, 1, 0),
                                 CATMathPoint(-1, 0, 0), CATMathPoint(0, -1, 0)};
  ASSERT_EQ(CATVar<CATITPSThread>(CATBaseUnknown_var(lower_only.get()))->SetPlane(0, plane, 0.0), S_OK);
  args.set_read_arg(0, 0x40);
  struct Case {
    void* item;
    int create_thread;
    std::size_t arcs, lines;
    double radius;
  };
  for (const Case c : {Case{both.get(), 1, 3, 2, 3.0}, Case{lower_only.get(), 1, 1, 0, 2.0},
                       Case{both.get(), 0, 0, 0, 0.0}}) {
    SCOPED_TRACE(std::to_string(c.arcs) + " " + std::to_string(c.create_thread));
    args.set_read_arg(162, c.create_thread);
    const int first = blocks.block()->num_ents;
    const std::string log = progress_of(folder.path("thread.log"), [&](std::FILE* file) {
      chain.progress = file;
      rd_catia5_fdt_tps_geometry(chain, "Thread", Fdt_display{}, c.item);
    });
    const std::vector<int> arcs = of_type(GCO_CONIC, first), lines = of_type(GCO_STRING, first);
    ASSERT_EQ(arcs.size(), c.arcs);
    ASSERT_EQ(lines.size(), c.lines);
    // The thread's own TTRS is analysed only when the thread is made.
    EXPECT_EQ(has(log, " TTRS.4, Cylindrical"), c.create_thread == 1) << log;
    std::vector<std::vector<double>> ends;
    for (const int a : arcs) {
      const CONIC* arc = static_cast<const CONIC*>(blocks.slots()[a].entity);
      EXPECT_EQ(arc->type, 'a');
      EXPECT_DOUBLE_EQ(arc->hmajor, c.radius);
      EXPECT_DOUBLE_EQ(arc->end_angle - arc->start_angle, 3 * CATPI / 2);
      EXPECT_EQ(blocks.slots()[a].header->usage, 'n');
      EXPECT_EQ(blocks.slots()[a].he_id, a);
      double points[6];
      const double params[2] = {arc->start_angle, arc->end_angle};
      ASSERT_EQ(eval_arc(arc, 2, params, 0, points), 0);
      ends.push_back(std::vector<double>(points, points + 6));
    }
    if (c.lines != 2) continue;
    // Lower (z = 10) and upper (z = 2) arcs joined start to start and end
    // to end; the middle arc halfway.
    for (int l = 0; l < 2; ++l) {
      const STRING* line = static_cast<const STRING*>(blocks.slots()[lines[static_cast<std::size_t>(l)]].entity);
      ASSERT_EQ(line->nsections, 1);
      ASSERT_EQ(line->sections[0].npoints, 2);
      const GCO_XYZ& from = line->sections[0].points[0];
      const GCO_XYZ& to = line->sections[0].points[1];
      const std::size_t at = static_cast<std::size_t>(3 * l);
      EXPECT_NEAR(from.x, ends[0][at], 1e-12);
      EXPECT_NEAR(from.y, ends[0][at + 1], 1e-12);
      EXPECT_NEAR(from.z, ends[0][at + 2], 1e-12);
      EXPECT_NEAR(to.x, ends[1][at], 1e-12);
      EXPECT_NEAR(to.y, ends[1][at + 1], 1e-12);
      EXPECT_NEAR(to.z, ends[1][at + 2], 1e-12);
    }
    EXPECT_NEAR(ends[0][2], 10, 1e-12);
    EXPECT_NEAR(ends[1][2], 2, 1e-12);
    EXPECT_NEAR(ends[2][2], 6, 1e-12);
  }
}

// ---------------------------------------------------------------- the damaged document

TEST(Association_cycle, ATTRSThatHoldsItselfIsNamedAndEveryReferenceReleased) {
  caa_reset();
  reset_run_state();
  catia5_read_args args;
  args.set_default_read_args();
  args.set_read_arg(23, 0);
  args.set_read_arg(65, 1);
  CATSession* session = nullptr;
  ASSERT_EQ(Create_Session("cycle", session), S_OK);
  CATDocument* document = nullptr;
  ASSERT_EQ(CATDocumentServices::Open(CATUnicodeString::from_utf8(data + "/caa/ttrs_cycle.CATPart"), document), S_OK);
  Test_block blocks;
  blocks.add(GCO_DESIGN);
  const long long before = caa_handles_held();
  const Temp_folder folder("cycle");
  const std::string log = progress_of(folder.path("cycle.log"), [&](std::FILE* file) {
    read_part_annotations_CATIA5(file, args, document, blocks.block(), 1.0, 0, 1, 1);
  });
  EXPECT_EQ(caa_handles_held(), before);
  EXPECT_EQ(occurrences(log, "Warn: TTRS TTRS.1 holds itself and is not analysed again\n"), 1u) << log;
  document->Release();
  Delete_Session("cycle");
  caa_reset();
  // The program ends well.
  const std::string dir = folder.path();
  const std::string command = std::string(CV5_GCV_PATH) + " " + data + "/caa/ttrs_cycle.CATPart " + dir +
                              "/c.gcv read_part_pmi read_geometry > " + dir + "/screen.txt 2>&1";
  const int status = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_TRUE(has(read_whole_file(dir + "/c.progya.log"), "Warn: TTRS TTRS.1 holds itself"));
}

// ---------------------------------------------------------------- the program

TEST(Association_program, TheDimensionNamesItsCubeFacesMovesAndTheThreadIsDrawn) {
  const Temp_folder folder("association_program");
  const std::string dir = folder.path();
  const std::string command = std::string(CV5_GCV_PATH) + " " + data + "/caa/pmi.CATPart " + dir +
                              "/p.gcv ascii read_part_pmi dont_read_stroked output_mbd move_pmi read_geometry "
                              "create_thread > " +
                              dir + "/screen.txt 2>&1";
  const int status = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(status));
  const std::string log = read_whole_file(dir + "/p.progya.log");
  EXPECT_TRUE(has(log, "Info: Moved PMI gco id ")) << log;
  GCO_block_struct block{};
  ASSERT_GE(load_gco_file((dir + "/p.gcv").c_str(), &block), 0);
  int dimension = -1, arcs = 0, moved = 0;
  for (int i = 0; i < block.num_ents; ++i) {
    const ENTITY_HEADER* h = block.gco_data[i].header;
    if (!h) continue;
    arcs += h->entity_type == GCO_CONIC;
    CATUnicodeString tag;
    if (h->entity_type == GCO_DIMENSION2) {
      moved += VXC_get_integer_attribute(block.gco_data, i, "MOVED_PMI") != VXC_NO_INTEGER_ATTRIBUTE;
      if (VXC_get_gco_data_tag(block.gco_data, i, tag) == 0 && tag.utf8() == "Linear Dimension.1") dimension = i;
      // No entry names tag 0.
      const std::string list = at_type(block.gco_data, i);
      EXPECT_FALSE(has(list + ",", ",0,")) << list;
    }
  }
  ASSERT_GE(dimension, 0);
  EXPECT_GE(moved, 1);
  EXPECT_EQ(arcs, 3);
  const std::string list = at_type(block.gco_data, dimension);
  // Two entries, each the he_id of a FACE of the cube.
  int listed = 0;
  for (std::size_t at = list.find("FACE,"); at != std::string::npos; at = list.find("FACE,", at + 1)) {
    const int tag = std::atoi(list.c_str() + at + 5);
    bool face = false;
    for (int i = 0; i < block.num_ents; ++i)
      face = face || (block.gco_data[i].header && block.gco_data[i].header->entity_type == GCO_FACE &&
                      block.gco_data[i].he_id == tag);
    EXPECT_TRUE(face) << tag;
    ++listed;
  }
  EXPECT_EQ(listed, 2) << list;
  free_gco_block(&block);
}

}  // namespace
