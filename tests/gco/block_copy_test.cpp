// Copying and moving whole blocks and copying a detail into a block of its
// own: which slots are carried, their new ids, the ids rewritten inside the
// carried records, usage marks, and the failure paths (unsupported types,
// failed allocations) that must leave both blocks whole.
#include "gco/model/block_copy.h"

#include <memory>
#include <functional>
#include <string>
#include <vector>

#include "gco/model/attributes.h"
#include "gco/records/curves.h"
#include "gco/records/drawing_records.h"
#include "gco/records/features.h"
#include "gco/records/structure.h"
#include "gco/records/topology.h"
#include "gco/access/attribute_access.h"
#include "tests/support/alloc_failures.h"
#include "tests/support/block_builder.h"
#include "tests/support/brep_fixtures.h"
#include "tests/support/drawing_builders.h"
#include "tests/support/stdout_capture.h"
#include "tests/support/test_env.h"

namespace {

// Only x varies, so a test can tell points apart, and follow a point into another block, by that
// one number.
POINT* point(double x) { return create_point(POINT_MODE_VALUES, x, 0.0, 0.0); }

COMP_CRV* comp_crv(std::vector<int> ids) {
  const std::vector<int> ones(ids.size(), 1), zeros(ids.size(), 0);
  return create_comp_crv(COMP_CRV_MODE_VALUES, static_cast<int>(ids.size()), ids.data(),
                         ones.data(), zeros.data(), 0, -1.0);
}

// The same DETAIL record serves two entity types: callers pass mode 2700 for a GCO_DETAIL slot and
// 2701 for a GCO_GROUP slot. That is why group slots are read back below with record<DETAIL>.
DETAIL* detail(int mode, std::vector<int> ids) {
  return create_detail(mode, static_cast<int>(ids.size()), ids.data());
}

DITTO* ditto(int detail_id) {
  // Read in threes, these are the x, y and z unit axes followed by a zero offset.
  const double identity[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
  return create_ditto(2710, detail_id, 1.0, identity);
}

// A DIMENSION2 whose graphics items are references of the given forms and
// ids, with one datum per id of `datums`.
DIMENSION2* dimension2(std::vector<std::pair<int, int>> references, std::vector<int> datums) {
  DIMENSION2* d = create_dimension2(0);
  d->ngraphics = static_cast<int>(references.size());
  // The extra element keeps the request above zero bytes when the list is empty, as in
  // dimension2({}, {}). The datum array below is sized the same way.
  d->graphics =
      static_cast<Gco_dim_graphics**>(gco_calloc(references.size() + 1, sizeof(Gco_dim_graphics*)));
  for (std::size_t i = 0; i < references.size(); ++i) {
    d->graphics[i] = static_cast<Gco_dim_graphics*>(gco_calloc(1, sizeof(Gco_dim_graphics)));
    d->graphics[i]->sub_type = references[i].first;
    // The id is stored through dim_conic whatever form is asked for. The callers here pass just
    // form 2 with the id of a conic.
    d->graphics[i]->dim_graphics.dim_conic = references[i].second;
  }
  d->ndatum = static_cast<int>(datums.size());
  d->datum = static_cast<Gco_dim_datum**>(gco_calloc(datums.size() + 1, sizeof(Gco_dim_datum*)));
  for (std::size_t i = 0; i < datums.size(); ++i) {
    d->datum[i] = static_cast<Gco_dim_datum*>(gco_calloc(1, sizeof(Gco_dim_datum)));
    d->datum[i]->he_id = datums[i];
  }
  return d;
}

// The cast is unchecked, so the caller must name the record type that the slot's entity type
// implies. This overload reads a Test_block; the next one reads a bare GCO_block_struct, as filled
// by copy_detail_block.
template <class T>
T* record(Test_block& block, int id) {
  return static_cast<T*>(block[id].entity);
}
template <class T>
T* record(GCO_block_struct& block, int id) {
  return static_cast<T*>(block.gco_data[id].entity);
}

std::vector<int> ints(const int* values, int count) {
  return std::vector<int>(values, values + count);
}

// The source of the product-structure cases:
//   0 DESIGN, 1 POINT, 2 empty, 3 POINT that is not live (he_id -1),
//   4 COMP_CRV (1, 2, 3), 5 DETAIL (1, 4, -3), 6 DITTO of 5,
//   7 GROUP (1, 4, 3) with NUM_ALLOC 9, 8 a header without a record.
void add_structure(Test_block& b) {
  b.add(GCO_DESIGN, create_design(-1));
  b.add(GCO_POINT, point(1.0));
  b.add_empty();
  b.add(GCO_POINT, point(3.0), {.he_id = -1});
  b.add(GCO_COMP_CRV, comp_crv({1, 2, 3}));
  b.add(GCO_DETAIL, detail(2700, {1, 4, -3}));
  b.add(GCO_DITTO, ditto(5));
  b.add(GCO_GROUP, detail(2701, {1, 4, 3}));
  // The value 9 deliberately differs from the three members of the group, so a copy that
  // recomputes NUM_ALLOC can be told from one that carries the old value over.
  b.add_ints(7, 50704, "NUM_ALLOC", {9}, 'k');
  b.add(GCO_POINT);
}

void add_points(Test_block& b, int count) {
  // Points already in the target push the carried slots to higher numbers, so an id left
  // unrewritten usually shows. Values from 100 up keep them distinct from the source's own points.
  for (int i = 0; i < count; ++i) b.add(GCO_POINT, point(100.0 + i));
}

}  // namespace

class BlockCopyTest : public Gcv_test {};

TEST_F(BlockCopyTest, CopyAppendsLiveSlotsInSourceOrderAndRewritesTheirIds) {
  Test_block source;
  add_structure(source);
  Test_block target;
  add_points(target, 3);
  // A carried slot's new id is the target's old count plus its rank among the carried slots. With
  // 3 points in front, source slot 4 is the third one carried and lands at 3 + 2 = 5, while slot 5
  // lands at 6.
  ASSERT_EQ(copy_gco_block(source.block(), target.block()), 0);

  // Carried: 0, 1, 4, 5, 6, 7 as 3 to 8.
  ASSERT_EQ(target.count(), 9);
  const int types[] = {GCO_DESIGN, GCO_POINT, GCO_COMP_CRV, GCO_DETAIL, GCO_DITTO, GCO_GROUP};
  const int old_ids[] = {0, 1, 4, 5, 6, 7};
  for (int k = 0; k < 6; ++k) {
    HEntity_definition& slot = target[3 + k];
    ASSERT_NE(slot.header, nullptr);
    EXPECT_EQ(slot.header->entity_type, types[k]);
    // he_id is carried unchanged and not renumbered with the slot: target slot 5 still says 4. The
    // entity pointer, by contrast, must differ from the source's, because a copy gives the target
    // a record of its own.
    EXPECT_EQ(slot.he_id, old_ids[k]);
    EXPECT_NE(slot.entity, nullptr);
    EXPECT_NE(slot.entity, source[old_ids[k]].entity);
  }
  EXPECT_EQ(record<POINT>(target, 4)->x, 1.0);
  // References to slots that are not carried become -1.
  EXPECT_EQ(ints(record<COMP_CRV>(target, 5)->curve_ids, 3), (std::vector<int>{4, -1, -1}));
  // A negative id names no entity and stays.
  EXPECT_EQ(ints(record<DETAIL>(target, 6)->member_ids, 3), (std::vector<int>{4, 5, -3}));
  EXPECT_EQ(record<DITTO>(target, 7)->detail_id, 6);
  EXPECT_EQ(ints(record<DETAIL>(target, 8)->member_ids, 3), (std::vector<int>{4, 5, -1}));
  int num_alloc = 0;
  get_attribute_50704(target.slots(), 8, &num_alloc);
  // The source says 9, but the copied group reports its member count, 3, even though one of those
  // members has become -1.
  EXPECT_EQ(num_alloc, 3);
  // The source is left as it was.
  EXPECT_EQ(source.count(), 9);
  EXPECT_EQ(ints(record<COMP_CRV>(source, 4)->curve_ids, 3), (std::vector<int>{1, 2, 3}));
  // num_alloc still holds the target's 3 at this point, so a 9 has to come from the source's own
  // attribute. This shows that the copy did not write through to the source's attributes.
  get_attribute_50704(source.slots(), 7, &num_alloc);
  EXPECT_EQ(num_alloc, 9);
}

TEST_F(BlockCopyTest, CopyCarriesTheTopologyOfLiveSolidsAndKeepsUseSigns) {
  Test_block source;
  source.add(GCO_DESIGN, create_design(-1));
  const Brep_fixture_ids cube = add_cube_brep(source);
  // A face that is not live itself is carried with its solid.
  source[cube.faces[0]].he_id = -1;
  // A reversed use of an edge, and a vertex without a solid.
  FACE* face = record<FACE>(source, cube.faces[1]);
  // The sign of an edge use is its direction and the magnitude is the edge's slot. The shift must
  // therefore apply to the magnitude: with an offset of 5, a use of -20 has to become -25, not
  // -15.
  const int reversed = face->edgeptr[2];
  face->edgeptr[2] = -reversed;
  record<VERTEX>(source, cube.vertices[3])->solid = -1;

  Test_block target;
  add_points(target, 5);
  ASSERT_EQ(copy_gco_block(source.block(), target.block()), 0);
  ASSERT_EQ(target.count(), 5 + source.count());
  auto moved = [](int id) { return id + 5; };  // every source slot is carried

  const BREPSOL* solid = record<BREPSOL>(target, moved(cube.solid));
  for (int f = 0; f < 6; ++f) EXPECT_EQ(solid->faceid[f], moved(cube.faces[f]));
  // The face came along because its solid names it, yet its he_id is still -1: being carried does
  // not make a slot live.
  EXPECT_EQ(target[moved(cube.faces[0])].he_id, -1);
  const FACE* copied = record<FACE>(target, moved(cube.faces[1]));
  EXPECT_EQ(copied->edgeptr[2], -moved(reversed));
  EXPECT_EQ(copied->edgeptr[0], moved(face->edgeptr[0]));
  EXPECT_EQ(copied->surfid, moved(cube.surfaces[1]));
  EXPECT_EQ(copied->solid, moved(cube.solid));
  const EDGE* edge = record<EDGE>(target, moved(cube.edges[4]));
  const EDGE* original = record<EDGE>(source, cube.edges[4]);
  EXPECT_EQ(edge->curvid, moved(original->curvid));
  EXPECT_EQ(edge->vertid[0], moved(original->vertid[0]));
  EXPECT_EQ(edge->vertid[1], moved(original->vertid[1]));
  EXPECT_EQ(edge->faceid[0], moved(original->faceid[0]));
  EXPECT_EQ(edge->faceid[1], moved(original->faceid[1]));
  EXPECT_EQ(record<VERTEX>(target, moved(cube.vertices[3]))->solid, -1);
  const VERTEX* vertex = record<VERTEX>(target, moved(cube.vertices[0]));
  EXPECT_EQ(vertex->solid, moved(cube.solid));
  EXPECT_EQ(vertex->edgelist[0], moved(record<VERTEX>(source, cube.vertices[0])->edgelist[0]));
  // Usage marks are kept.
  EXPECT_EQ(target[moved(cube.solid)].header->usage, 'n');
  EXPECT_EQ(target[moved(cube.edges[0])].header->usage, 'g');
}

TEST_F(BlockCopyTest, SolidTopologyIsCarriedEvenWhenItsSlotsAreNotLive) {
  // Slots that only the solid names: every one is carried, the solid first.
  Test_block source;
  const Brep_fixture_ids sheet = add_square_sheet(source);
  // The loop starts at 1, so slot 0 stays live and the rest of the sheet can be reached just
  // through references. The point added afterwards is live and checks that ordinary slots still
  // follow.
  for (int id = 1; id < source.count(); ++id) source[id].he_id = -1;
  source.add(GCO_POINT, point(9.0));
  Test_block target;
  ASSERT_EQ(copy_gco_block(source.block(), target.block()), 0);
  EXPECT_EQ(target.count(), source.count());
  // The target starts empty and all slots are carried in order, so the surface keeps its number.
  EXPECT_EQ(record<FACE>(target, sheet.faces[0])->surfid, sheet.surfaces[0]);
}

// Topology outside a solid names slots that are not carried: a vertex, edge
// or face reference to them becomes -1, and an edge use of an edge that is
// not carried becomes 0, a use without edge geometry, whatever its sign.
TEST_F(BlockCopyTest, TopologyReferencesToSlotsThatAreNotCarried) {
  for (bool move : {false, true}) {
    SCOPED_TRACE(move ? "move" : "copy");
    // These ids name slots that are added further down, so they must agree with the slot numbers
    // noted beside the add calls.
    const int faces[1] = {7}, ends[2] = {5, 6}, edges[2] = {3, 4};
    const double org[3] = {0, 0, 0};
    Test_block source;
    source.add(GCO_DESIGN, create_design(-1));                                          // 0
    source.add(GCO_POINT, point(1.0));                                                  // 1
    source.add(GCO_POINT, point(2.0), {.he_id = -1});                                   // 2
    source.add(GCO_EDGE, create_edge(CREATE_EDGE_FULL, 1, 1, faces, ends), {.he_id = -1});  // 3
    source.add(GCO_EDGE, create_edge(CREATE_EDGE_FULL, 2, 1, faces, ends));             // 4
    source.add(GCO_VERTEX, create_vertex(CREATE_VERTEX_FULL, org, -1, 2, edges));       // 5
    source.add(GCO_VERTEX, create_vertex(-1), {.he_id = -1});                           // 6
    // The solid id 30 lies past the last source slot, 7, so it names nothing that could be carried
    // and is expected as -1 at the end. The surface is the live point in slot 1, which moves to
    // slot 3.
    FACE* face = create_face(CREATE_FACE_FULL, 30, 1, 1, 4, -1);
    face->nedges[0] = 4;
    const int uses[4] = {3, -3, 4, -4};
    for (int k = 0; k < 4; ++k) face->edgeptr[k] = uses[k];
    source.add(GCO_FACE, face);  // 7
    Test_block target;
    add_points(target, 2);
    // Both operations must give the same ids, so they share one set of expectations. After a move
    // the records belong to the target, so the checks below read the target alone.
    ASSERT_EQ((move ? move_gco_block : copy_gco_block)(source.block(), target.block()), 0);
    // Carried: 0, 1, 4, 5, 7 as 2 to 6.
    ASSERT_EQ(target.count(), 7);
    // Edge 4 names curve 2, face 7 and vertices 5 and 6. Slots 2 and 6 are not live, giving -1 for
    // the curve and the second vertex, while face 7 moves to 6 and vertex 5 to 5.
    const EDGE* edge = record<EDGE>(target, 4);
    EXPECT_EQ(edge->curvid, -1);
    EXPECT_EQ(edge->faceid[0], 6);
    EXPECT_EQ(ints(edge->vertid, 2), (std::vector<int>{5, -1}));
    const VERTEX* vertex = record<VERTEX>(target, 5);
    EXPECT_EQ(ints(vertex->edgelist, 2), (std::vector<int>{-1, 4}));
    EXPECT_EQ(vertex->solid, -1);
    const FACE* copied = record<FACE>(target, 6);
    // The uses 3 and -3 both become 0, since an edge that is not carried has no direction to keep.
    // Source edge 4 is the third slot carried, after two points, so its new id is again 4 and its
    // uses keep their signs.
    EXPECT_EQ(ints(copied->edgeptr, 4), (std::vector<int>{0, 0, 4, -4}));
    EXPECT_EQ(copied->surfid, 3);
    EXPECT_EQ(copied->solid, -1);
  }
}

// A solid built in a block of its own sits at slot 0 and its faces and
// vertices name it there: the copy points them at the solid's new slot.
// A 0 where slot 0 holds no entity of the named kind stays 0.
TEST_F(BlockCopyTest, TopologyReferencesToSlotZero) {
  for (bool move : {false, true}) {
    SCOPED_TRACE(move ? "move" : "copy");
    Test_block source;
    const Brep_fixture_ids cube = add_cube_brep(source);
    // The rest depends on the solid being in slot 0, where a plain "id above zero" test would take
    // a valid reference for an absent one.
    ASSERT_EQ(cube.solid, 0);
    Test_block target;
    add_points(target, 5);
    ASSERT_EQ((move ? move_gco_block : copy_gco_block)(source.block(), target.block()), 0);
    for (int f : cube.faces) EXPECT_EQ(record<FACE>(target, f + 5)->solid, 5) << f;
    for (int v : cube.vertices) EXPECT_EQ(record<VERTEX>(target, v + 5)->solid, 5) << v;
    EXPECT_EQ(record<BREPSOL>(target, 5)->faceid[0], cube.faces[0] + 5);

    const double org[3] = {0, 0, 0};
    // Here slot 0 holds a DESIGN, so a solid or surface id of 0 does not name an entity of the
    // right kind. Shifting it like the others would make the face and vertex point at the carried
    // design.
    Test_block loose;
    loose.add(GCO_DESIGN, create_design(-1));                                    // 0
    loose.add(GCO_FACE, create_face(CREATE_FACE_FULL, 0, 0, 0, 0, -1));          // 1
    loose.add(GCO_VERTEX, create_vertex(CREATE_VERTEX_FULL, org, 0, 0, nullptr));  // 2
    ASSERT_EQ((move ? move_gco_block : copy_gco_block)(loose.block(), target.block()), 0);
    // This is where the first loose slot lands, behind the 5 points and the whole cube. The sum is
    // also used after a move, so it relies on the source keeping its slot count once its slots
    // have been emptied.
    const int at = 5 + source.count();
    EXPECT_EQ(record<FACE>(target, at + 1)->solid, 0);
    EXPECT_EQ(record<FACE>(target, at + 1)->surfid, 0);
    EXPECT_EQ(record<VERTEX>(target, at + 2)->solid, 0);
  }
}

TEST_F(BlockCopyTest, MoveHandsTheRecordsOverAndEmptiesTheCarriedSlots) {
  Test_block source;
  add_structure(source);
  // The pointers are noted before the move because the source slots are cleared by it. Finding the
  // same addresses in the target afterwards shows that the records were handed over and not
  // duplicated.
  std::vector<void*> records;
  std::vector<ENTITY_HEADER*> headers;
  for (int id : {0, 1, 4, 5, 6, 7}) {
    records.push_back(source[id].entity);
    headers.push_back(source[id].header);
  }
  ATTRIBUTES* group_attributes = source[7].attributes;
  ENTITY_HEADER* dead_header = source[3].header;
  Test_block target;
  add_points(target, 2);
  ASSERT_EQ(move_gco_block(source.block(), target.block()), 0);
  ASSERT_EQ(target.count(), 8);
  for (int k = 0; k < 6; ++k) {
    EXPECT_EQ(target[2 + k].entity, records[k]);
    EXPECT_EQ(target[2 + k].header, headers[k]);
  }
  EXPECT_EQ(target[7].attributes, group_attributes);
  // Rewritten in place: 1 -> 3, 4 -> 4, 5 -> 5.
  EXPECT_EQ(ints(record<COMP_CRV>(target, 4)->curve_ids, 3), (std::vector<int>{3, -1, -1}));
  EXPECT_EQ(record<DITTO>(target, 6)->detail_id, 5);
  for (int id : {0, 1, 4, 5, 6, 7}) {
    EXPECT_EQ(source[id].header, nullptr);
    EXPECT_EQ(source[id].entity, nullptr);
    EXPECT_EQ(source[id].attributes, nullptr);
  }
  // What was not carried stays with the source.
  EXPECT_EQ(source[3].header, dead_header);
  EXPECT_NE(source[3].entity, nullptr);
  // Moving a block into itself is refused with -1, whereas copying a block into itself is allowed
  // and appends a second set.
  EXPECT_EQ(move_gco_block(target.block(), target.block()), -1);
}

TEST_F(BlockCopyTest, MoveIntoATargetThatCannotGrowKeepsEverythingInTheSource) {
  Test_block source;
  add_structure(source);
  std::vector<void*> records;
  for (int id = 0; id < source.count(); ++id) records.push_back(source[id].entity);
  // A capacity of 1, used up by one point, forces the target to grow before it can take anything.
  Test_block target(1);
  add_points(target, 1);
  // The very first allocation fails. Growth has to come before any record changes hands, or the
  // failure would leave entities split between the two blocks. Faults are switched off again
  // before the checks, so that nothing after the call is affected.
  gco_alloc_fail_after(0);
  EXPECT_EQ(move_gco_block(source.block(), target.block()), -1);
  gco_alloc_faults_off();
  EXPECT_EQ(target.count(), 1);
  for (int id = 0; id < source.count(); ++id) EXPECT_EQ(source[id].entity, records[id]);
}

TEST_F(BlockCopyTest, CopyOfABlockIntoItselfAppendsASecondSet) {
  // The block is exactly full, so the copy must enlarge the slot array it is also reading from.
  // The number of source slots must be fixed beforehand too, or the copy would go on to its own
  // new slots. Slots 0 and 1 become 2 and 3, and the new curve names point 2 while the old one
  // still names point 0.
  Test_block block(2);
  block.add(GCO_POINT, point(1.0));
  block.add(GCO_COMP_CRV, comp_crv({0}));
  ASSERT_EQ(copy_gco_block(block.block(), block.block()), 0);
  ASSERT_EQ(block.count(), 4);
  EXPECT_EQ(record<COMP_CRV>(block, 3)->curve_ids[0], 2);
  EXPECT_EQ(record<COMP_CRV>(block, 1)->curve_ids[0], 0);
}

TEST_F(BlockCopyTest, UnsupportedTypeStopsTheCopyOrMoveBeforeAnythingIsCarried) {
  struct Case {
    const char* name;
    std::function<int(GCO_block_struct*, GCO_block_struct*)> operation;
    const char* message;
  };
  const Case cases[] = {
      {"copy", copy_gco_block, "Error in copy block - unsupported type 11\n"},
      {"move", move_gco_block, "Error in move block - unsupported type 11\n"},
  };
  for (const Case& c : cases) {
    Test_block source;
    // A supported record comes before the unsupported one, so an operation that checked types
    // while carrying would already have taken slot 0 when it stopped.
    source.add(GCO_POINT, point(1.0));
    source.add(GCO_DIMENSION, build_dimension());
    source.add(GCO_POINT, point(2.0));
    void* first = source[0].entity;
    // The spare capacity lets the checks look at slot 1, past the count, where a record written
    // too early would show.
    Test_block target(3);
    add_points(target, 1);
    open_progress();
    EXPECT_EQ(c.operation(source.block(), target.block()), -1) << c.name;
    EXPECT_EQ(progress_text(), c.message);
    EXPECT_EQ(target.count(), 1) << c.name;
    EXPECT_EQ(target[1].header, nullptr) << c.name;
    EXPECT_EQ(source[0].entity, first) << c.name;
  }
}

TEST_F(BlockCopyTest, FailedAllocationsLeaveTheTargetAsItWas) {
  Test_block source;
  add_structure(source);
  add_cube_brep(source);
  std::unique_ptr<Test_block> target;
  int copied = 0;
  expect_allocation_failures_reported(
      "copy_gco_block",
      {.prepare =
           [&] {
             // A new target that is exactly full is built for each attempt, so growth is among the
             // steps that can fail. The source is built once, since a copy must leave it
             // unchanged.
             target = std::make_unique<Test_block>(2);
             add_points(*target, 2);
           },
       .attempt =
           [&] {
             const int result = copy_gco_block(source.block(), target->block());
             copied = target->count();
             return result == 0;
           },
       .release = [&] { target.reset(); },
       .input_differences =
           [&] {
             std::string changed;
             if (target->count() != 2) changed += "slots added; ";
             // The array may have grown in a failed attempt, so the scan runs to n_alloc rather
             // than to the count: slots past the two points must be empty even if they exist.
             for (int j = 2; j < target->block()->n_alloc; ++j)
               if (target->slots()[j].header || target->slots()[j].entity)
                 changed += "slot " + std::to_string(j) + " filled; ";
             return changed;
           }});
  // That is 2 target points, 6 slots from add_structure and 45 for the cube: 1 solid, 6 faces, 6
  // surfaces, 12 edges, 12 curves and 8 vertices.
  EXPECT_EQ(copied, 2 + 6 + 45);
}

// ---- the detail block -------------------------------------------------------------

TEST_F(BlockCopyTest, DetailBlockOfOneSolidHoldsEightSlots) {
  Test_block block(64);
  block.add(GCO_DESIGN, create_design(-1));
  while (block.count() < 50) block.add_empty();
  // The ids are set ahead of the adds: solid 50, face 51, plane 52, edge 53, its curve 54,
  // vertices 55 and 56, and the detail at 60. The empty slots around them keep the old numbers
  // well away from the new ones.
  const int faces[1] = {51}, shells[1] = {1};
  block.add(GCO_BREPSOL, create_bsolid(CREATE_BSOLID_FULL, 0, 1, shells, faces));
  FACE* face = create_face(CREATE_FACE_FULL, 50, 52, 1, 1, 1);
  face->nedges[0] = 1;
  face->edgeptr[0] = 53;
  block.add(GCO_FACE, face);
  const double org[3] = {0, 0, 0}, u[3] = {1, 0, 0}, v[3] = {0, 1, 0};
  block.add(GCO_PLANE, create_plane(PLANE_MODE_VALUES, 0.0, 0.0, 1.0, 0.0, org, u, v));
  const int edge_faces[1] = {51}, verts[2] = {55, 56};
  block.add(GCO_EDGE, create_edge(CREATE_EDGE_FULL, 54, 1, edge_faces, verts));
  block.add(GCO_STRING,
            create_string(STRING_ITEM_LINE, 0.0, 0.0, 0.0, 1.0, 0.0, 0.0, STRING_ITEM_END));
  const int edges[1] = {53};
  const double p0[3] = {0, 0, 0}, p1[3] = {1, 0, 0};
  block.add(GCO_VERTEX, create_vertex(CREATE_VERTEX_FULL, p0, 50, 1, edges));
  block.add(GCO_VERTEX, create_vertex(CREATE_VERTEX_FULL, p1, 50, 1, edges));
  while (block.count() < 60) block.add_empty();
  block.add(GCO_DETAIL, detail(2700, {50}), {.layer = 4});
  block.add_text(60, 1001, "TAG", "BOLT");

  GCO_block_struct copy{};
  ASSERT_EQ(copy_detail_block(block.block(), 60, &copy), 0);
  ASSERT_EQ(copy.num_ents, 8);
  EXPECT_EQ(copy.read_leg, -1);
  // Slot 0 stands for the detail itself. It keeps the header, with its layer, and the attributes,
  // but has no record and no ids of its own, so a reader must not expect a member list there.
  const HEntity_definition& head = copy.gco_data[0];
  EXPECT_EQ(head.he_id, -1);
  EXPECT_EQ(head.tg_id, -1);
  ASSERT_NE(head.header, nullptr);
  EXPECT_EQ(head.header->entity_type, GCO_DETAIL);
  EXPECT_EQ(head.header->layer_number, 4);
  EXPECT_EQ(head.header->usage, 'g');
  EXPECT_EQ(head.entity, nullptr);
  char tag[16] = {};
  EXPECT_EQ(copy_tag_attribute_text(copy.gco_data, 0, tag, sizeof tag), 0);
  EXPECT_STREQ(tag, "BOLT");
  const int types[] = {GCO_BREPSOL, GCO_FACE,   GCO_PLANE, GCO_EDGE,
                       GCO_STRING,  GCO_VERTEX, GCO_VERTEX};
  for (int j = 1; j <= 7; ++j) {
    ASSERT_NE(copy.gco_data[j].header, nullptr);
    EXPECT_EQ(copy.gco_data[j].header->entity_type, types[j - 1]);
    // Members follow in ascending order of their source slots, so slot j stands for id 49 + j and
    // a reference drops by 49: face 51 becomes 2 and vertex 56 becomes 7.
    EXPECT_EQ(copy.gco_data[j].he_id, 49 + j);
    // The solid is named by the detail alone and is marked 'n'. What the solid needs, down to its
    // vertices, is marked 'g' as subordinate.
    EXPECT_EQ(copy.gco_data[j].header->usage, j == 1 ? 'n' : 'g') << "slot " << j;
  }
  EXPECT_EQ(record<BREPSOL>(copy, 1)->faceid[0], 2);
  const FACE* f = record<FACE>(copy, 2);
  EXPECT_EQ(f->solid, 1);
  EXPECT_EQ(f->surfid, 3);
  EXPECT_EQ(f->edgeptr[0], 4);
  const EDGE* e = record<EDGE>(copy, 4);
  EXPECT_EQ(e->curvid, 5);
  EXPECT_EQ(e->faceid[0], 2);
  EXPECT_EQ(e->vertid[0], 6);
  EXPECT_EQ(e->vertid[1], 7);
  EXPECT_EQ(record<VERTEX>(copy, 7)->solid, 1);
  EXPECT_EQ(record<VERTEX>(copy, 7)->edgelist[0], 4);
  // The new block is a bare structure that owns its slots, so it has to be released explicitly.
  free_gco_block(&copy);
}

TEST_F(BlockCopyTest, DetailBlockFollowsGroupsCurvesDimensionsAndSketches) {
  Test_block block(40);
  block.add(GCO_DESIGN, create_design(-1));
  while (block.count() < 20) block.add_empty();
  block.add(GCO_POINT, point(1.0), {.he_id = -5});         // 20
  block.add(GCO_POINT, point(2.0));                        // 21
  block.add(GCO_GROUP, detail(2701, {20, 23}));            // 22
  // Groups 22 and 23 contain each other, so gathering must remember which slots it has visited or
  // it would never end.
  block.add(GCO_GROUP, detail(2701, {22, 21}));            // 23: groups in each other
  block.add(GCO_COMP_CRV, comp_crv({20, 21}));             // 24
  // The ditto refers to detail 32, which is placed after the carried range along with its point
  // 31. Following the reference would add both; the expected 12 slots show that gathering stops at
  // the ditto.
  block.add(GCO_DITTO, ditto(32));                         // 25
  block.add(GCO_DIMENSION2, dimension2({{2, 27}}, {21}));  // 26
  // Dimension 29 is named nowhere but in this attribute, so attributes have to be followed as well
  // as records, and the id in the copied attribute rewritten from 29 to 10.
  block.add_ints(26, 30311, "LINKED_SEMANTIC_DATA", {29});
  block.add(GCO_CONIC, create_conic(-1));  // 27
  const double plane[9] = {0, 0, 0, 1, 0, 0, 0, 1, 0};
  const int dims[1] = {30}, exps[1] = {-1};
  block.add(GCO_SKETCH, create_sketch(CREATE_SKETCH_FULL, plane, 0, nullptr, 0, nullptr, 1, dims,
                                      exps, 0, nullptr));     // 28
  block.add(GCO_DIMENSION2, dimension2({}, {}));              // 29
  block.add(GCO_DIMENSION2, dimension2({}, {20}));            // 30
  block.add(GCO_POINT, point(3.0));                           // 31
  block.add(GCO_DETAIL, detail(2700, {31}));                  // 32
  block.add(GCO_DETAIL, detail(2700, {22, 24, 25, 26, 28}));  // 33

  GCO_block_struct copy{};
  ASSERT_EQ(copy_detail_block(block.block(), 33, &copy), 0);
  // Ids 20 to 30 are carried as 1 to 11.
  ASSERT_EQ(copy.num_ents, 12);
  auto usage = [&](int j) { return copy.gco_data[j].header->usage; };
  // The source he_id of -5 comes out as 0. The point is carried regardless of that negative value,
  // because group 22 and curve 24 name it.
  EXPECT_EQ(copy.gco_data[1].he_id, 0);
  EXPECT_EQ(ints(record<DETAIL>(copy, 3)->member_ids, 2), (std::vector<int>{1, 4}));
  EXPECT_EQ(ints(record<DETAIL>(copy, 4)->member_ids, 2), (std::vector<int>{3, 2}));
  // No NUM_ALLOC is set on group 22 above, yet the copied group reports its member count of 2.
  int num_alloc = 0;
  get_attribute_50704(copy.gco_data, 3, &num_alloc);
  EXPECT_EQ(num_alloc, 2);
  EXPECT_EQ(ints(record<COMP_CRV>(copy, 5)->curve_ids, 2), (std::vector<int>{1, 2}));
  EXPECT_EQ(copy.gco_data[6].header->entity_type, GCO_DITTO);
  EXPECT_EQ(copy.gco_data[6].entity, nullptr);
  const DIMENSION2* dim = record<DIMENSION2>(copy, 7);
  EXPECT_EQ(dim->graphics[0]->dim_graphics.dim_conic, 8);
  EXPECT_EQ(first_attribute_item(copy.gco_data, 7, 30311, 'i')->values[0].i, 10);
  // A datum id is rewritten just for a dimension that a sketch lists. Dimension 26 keeps 21
  // although that point now sits in slot 2, while dimension 30, listed by sketch 28, has its datum
  // changed from 20 to 1.
  EXPECT_EQ(dim->datum[0]->he_id, 21);  // no sketch lists it
  const SKETCH* sketch = record<SKETCH>(copy, 9);
  EXPECT_EQ(sketch->dim2_ids[0], 11);
  EXPECT_EQ(sketch->exp_ids[0], -1);
  EXPECT_EQ(record<DIMENSION2>(copy, 11)->datum[0]->he_id, 1);
  // Being listed by the detail is not enough for 'n': group 22 (slot 3) is listed there but also
  // by group 23, and is marked 'g'. The dimension linked through an attribute (slot 10) is 'g'
  // too, while the one listed by the sketch (slot 11) is 'n'.
  for (int j : {1, 2, 3, 4, 8, 10}) EXPECT_EQ(usage(j), 'g') << "slot " << j;
  for (int j : {5, 6, 7, 9, 11}) EXPECT_EQ(usage(j), 'n') << "slot " << j;
  free_gco_block(&copy);
  // The same copy, with the slot each of its slots stands for: the detail,
  // then ids 20 to 30.
  std::vector<int> sources = {7};
  // The stray 7 shows that the vector is replaced, not appended to. Afterwards entry j is the
  // source slot behind slot j of the copy, so the two always have equal length on success.
  ASSERT_EQ(copy_detail_block(block.block(), 33, &copy, sources), 0);
  EXPECT_EQ(sources, (std::vector<int>{33, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30}));
  EXPECT_EQ(static_cast<int>(sources.size()), copy.num_ents);
  free_gco_block(&copy);
}

TEST_F(BlockCopyTest, DetailBlockFailuresLeaveTheNewBlockEmpty) {
  struct Case {
    const char* name;
    std::function<int(Test_block&)> member;  // adds the member, gives its id
    const char* message;
  };
  const Case cases[] = {
      {"nested detail", [](Test_block& b) { return b.add(GCO_DETAIL, detail(2700, {})); },
       "Error in copy detail block - unsupported type 35\n"},
      {"hatch", [](Test_block& b) { return b.add(GCO_X_HATCH, create_xhatch(-1)); },
       "Error in copy detail block - unsupported type 38\n"},
      {"old dimension", [](Test_block& b) { return b.add(GCO_DIMENSION, build_dimension()); },
       "Error in copy detail block - unsupported type 11\n"},
      {"negative surface",
       [](Test_block& b) {
         // For a surface a minus sign carries no direction, so -3 is an invalid reference and
         // fails the whole copy. Unlike the unsupported types, this failure prints no message.
         const Brep_fixture_ids sheet = add_square_sheet(b);
         record<FACE>(b, sheet.faces[0])->surfid = -3;
         return sheet.solid;
       },
       ""},
  };
  for (const Case& c : cases) {
    Test_block block;
    block.add(GCO_DESIGN, create_design(-1));
    // The member goes in first because the detail needs its id.
    const int member = c.member(block);
    const int detail_id = block.add(GCO_DETAIL, detail(2700, {member}));
    GCO_block_struct copy{};
    open_progress();
    EXPECT_EQ(copy_detail_block(block.block(), detail_id, &copy), -1) << c.name;
    EXPECT_EQ(progress_text(), c.message) << c.name;
    EXPECT_EQ(copy.gco_data, nullptr) << c.name;
    EXPECT_EQ(copy.num_ents, 0) << c.name;
    // The vector starts with an entry so that a failed call has to clear it; otherwise a caller
    // could pair old slot numbers with an empty block.
    std::vector<int> sources = {detail_id};
    EXPECT_EQ(copy_detail_block(block.block(), detail_id, &copy, sources), -1) << c.name;
    EXPECT_TRUE(sources.empty()) << c.name;
  }
}

TEST_F(BlockCopyTest, DetailBlockSurvivesEveryFailedAllocation) {
  Test_block block;
  block.add(GCO_DESIGN, create_design(-1));
  const Brep_fixture_ids cube = add_cube_brep(block);
  // The group puts one more level between the detail and the solid, so the failures also reach the
  // handling of nested members.
  const int group = block.add(GCO_GROUP, detail(2701, {cube.solid}));
  const int detail_id = block.add(GCO_DETAIL, detail(2700, {group}));
  GCO_block_struct copy{};
  int copied = 0;
  int result = 0;
  expect_allocation_failures_reported(
      "copy_detail_block",
      {.attempt =
           [&] {
             result = copy_detail_block(block.block(), detail_id, &copy);
             copied = copy.num_ents;
             return result == 0;
           },
       .release = [&] { free_gco_block(&copy); },
       .input_differences =
           [&] {
             // On failure the new block must hold no slot array at all, since a caller told of an
             // error has no reason to free one.
             return result != 0 && copy.gco_data ? std::string("a partial copy is left")
                                                  : std::string();
           }});
  // One slot for the detail, one for the group and 45 for the cube.
  EXPECT_EQ(copied, 1 + 1 + 45);
}

// ---- primitives and CSG trees -----------------------------------------------------

namespace {

// The source of the primitive cases:
//   0 DESIGN, 1 contour curve, 2 guide curve, 3 reference plane, 4 an edge
//   and 5 a face of the feature blocks (points stand in for them),
//   6 a prism of contour (1) on edge 4 and face 5, 7 a sweep of contour (1)
//   along guide 2 with plane 3 and no axis, 8 a volume standing for 9,
//   9 a point standing for a solid, 10 a CSG tree of them.
void add_primitives(Test_block& b) {
  b.add(GCO_DESIGN, create_design(-1));
  b.add(GCO_STRING, create_string(-1));
  b.add(GCO_STRING, create_string(-1));
  const double org[3] = {0, 0, 0}, u[3] = {1, 0, 0}, v[3] = {0, 1, 0};
  b.add(GCO_PLANE, create_plane(PLANE_MODE_VALUES, 0.0, 0.0, 1.0, 0.0, org, u, v));
  b.add(GCO_POINT, point(4.0));
  b.add(GCO_POINT, point(5.0));
  const int edges[1] = {4}, faces[1] = {5}, data[1] = {0}, curves[1] = {1};
  const double zero[3] = {0, 0, 0}, frame[9] = {};
  // The prism and the sweep are both built from this info and contour, so the inputs are freed at
  // the end, after their last use. That relies on the create functions keeping copies of their
  // own.
  FEATURE_INFO* info = create_feature_info(GCO_PSOL_MODE, 0, 1, edges, 1, faces, data, zero, zero,
                                           zero, 0, nullptr, 0, nullptr);
  const char* texts[1] = {"0.0"};
  CONT_DOM* dom = create_cont_dom(GCO_PSOL_MODE, 1, curves, zero, texts);
  CONT_SOL* sol = create_cont_sol(GCO_PSOL_MODE, 1, &dom, 1);
  CONT_DEF* contour = create_cont_def(GCO_PSOL_MODE, 1, &sol, frame);
  PRIMSOL* prism = create_psol(GCO_PSOL_MODE, PSOL_PRISM);
  const double axis[3] = {0, 0, 1};
  prism->primitive = create_plswp(GCO_PSOL_MODE, info, contour, axis, 1, 1.0, "1", 2.0, "2", frame,
                                  frame, 0.0, "0", 0.0, "0", 0.0, "0", 0);
  b.add(GCO_PRIMSOL, prism);
  const int guides[1] = {2};
  PRIMSOL* sweep = create_psol(GCO_PSOL_MODE, PSOL_SWEEP_GUIDE);
  sweep->primitive =
      create_pswgd(GCO_PSOL_MODE, info, contour, 0.0, "0", 0.0, "0", 0.0, "0", 1, guides, 3, -1);
  b.add(GCO_PRIMSOL, sweep);
  PRIMSOL* volume = create_psol(GCO_PSOL_MODE, PSOL_VOLUME);
  volume->solid_id = 9;
  b.add(GCO_PRIMSOL, volume);
  b.add(GCO_POINT, point(9.0));
  // Each row is an operator followed by two operands, with -1 for no operand. The operators 1 and
  // 4 are also valid slot numbers here, so a rewrite that shifted whole rows would damage them.
  const int oper[2][3] = {{1, 6, 8}, {4, -1, 7}};
  const int status[2] = {0, 0}, breps[1] = {9};
  b.add(GCO_CSGSOL, create_csol(CREATE_CSOL_FULL, 2, oper, status, 1, breps));
  free_feature_info(&info);
  free_cont_def(&contour);
  free_cont_sol(&sol);
  free_cont_dom(&dom);
}

// This reads the first member of the primitive as its FEATURE_INFO pointer, so it must be used
// just on primitives that begin with one, such as the prism's PLSWP.
FEATURE_INFO* info_of(PRIMSOL* p) { return *static_cast<FEATURE_INFO**>(p->primitive); }

}  // namespace

TEST_F(BlockCopyTest, PrimitivesAndCsgTreesKeepTheirReferences) {
  Test_block source;
  add_primitives(source);
  Test_block target;
  add_points(target, 3);
  ASSERT_EQ(copy_gco_block(source.block(), target.block()), 0);
  ASSERT_EQ(target.count(), 3 + 11);
  PRIMSOL* prism = record<PRIMSOL>(target, 9);
  // Each reference rises by the 3 points in front, at whatever depth it is stored: edge 4 to 7,
  // face 5 to 8, and curve 1 inside the nested contour to 4. An axis of -1 stays -1.
  EXPECT_EQ(info_of(prism)->edge_ids[0], 7);
  EXPECT_EQ(info_of(prism)->face_ids[0], 8);
  EXPECT_EQ(static_cast<PLSWP*>(prism->primitive)->contour->csols[0]->doms[0]->curve_ids[0], 4);
  PSWGD* sweep = static_cast<PSWGD*>(record<PRIMSOL>(target, 10)->primitive);
  EXPECT_EQ(sweep->guide_ids[0], 5);
  EXPECT_EQ(sweep->ref_plane_id, 6);
  EXPECT_EQ(sweep->axis_id, -1);
  EXPECT_EQ(record<PRIMSOL>(target, 11)->solid_id, 12);
  const CSGSOL* csg = record<CSGSOL>(target, 13);
  // Operands 6, 8 and 7 become 9, 11 and 10, while the operators and the missing operand are
  // untouched.
  EXPECT_EQ(std::vector<int>(csg->oper[0], csg->oper[0] + 3), (std::vector<int>{1, 9, 11}));
  EXPECT_EQ(std::vector<int>(csg->oper[1], csg->oper[1] + 3), (std::vector<int>{4, -1, 10}));
  EXPECT_EQ(csg->brep_ids[0], 12);
  // Contour, guide and plane entities become subordinate; the rest keep theirs.
  for (int j : {4, 5, 6}) EXPECT_EQ(target[j].header->usage, 'g') << "slot " << j;
  for (int j : {7, 8, 9, 12}) EXPECT_EQ(target[j].header->usage, 'n') << "slot " << j;
}

TEST_F(BlockCopyTest, DetailBlockOfACsgTreeGathersItsPrimitives) {
  Test_block block;
  add_primitives(block);
  // The detail names the tree alone, so the primitives, and the curves, plane, edge, face and
  // solid behind them, must be found through it. The design in slot 0 is left out and the detail
  // takes its place, which is why the other numbers do not change.
  const int detail_id = block.add(GCO_DETAIL, detail(2700, {10}));
  GCO_block_struct copy{};
  ASSERT_EQ(copy_detail_block(block.block(), detail_id, &copy), 0);
  // Ids 1 to 10 are carried as they are.
  ASSERT_EQ(copy.num_ents, 11);
  // In a detail block whatever the tree reaches is subordinate, including the edge, the face and
  // the primitives, which keep 'n' when a whole block is copied. The tree itself stays 'n'.
  for (int j = 1; j <= 9; ++j) EXPECT_EQ(copy.gco_data[j].header->usage, 'g') << "slot " << j;
  EXPECT_EQ(copy.gco_data[10].header->usage, 'n');
  EXPECT_EQ(record<PRIMSOL>(copy, 8)->solid_id, 9);
  free_gco_block(&copy);
}
