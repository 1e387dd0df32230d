// Every allocation of every create, copy and read of the records fails in
// turn (tests/support/alloc_failures.h): each failure is reported, nothing
// is left allocated and the input is unchanged.
#include <functional>
#include <string>
#include <vector>

#include "gco/file/gco_body_dispatch.h"
#include "gco/file/gco_stream.h"
#include "gco/model/attributes.h"
#include "gco/model/entity_header.h"
#include "gco/model/gco_dispatch.h"
#include "gco/records/curves.h"
#include "gco/records/drawing_records.h"
#include "gco/records/feature_info.h"
#include "gco/records/features.h"
#include "gco/records/structure.h"
#include "gco/records/topology.h"
#include "tests/support/alloc_failures.h"
#include "tests/support/block_builder.h"
#include "tests/support/gco_stream_support.h"
#include "tests/support/record_compare.h"
#include "tests/support/test_env.h"
#include "tests/support/whole_model.h"

namespace {

// Runs creates, copies and reads of records again and again while their allocations are made to
// fail. A test hands the shared helper an attempt, which answers true on success, and a release,
// which frees what the attempt left in a captured variable; the two lambdas work together through
// that variable. Some copies also hand over a comparison of their source in model_ with its twin
// in fresh_, which shows a source changed by a failed copy. Creates take their arguments from a
// table, and reads go through a temporary file written before the failures begin.
class AllocationFailuresTest : public Gcv_test {
 protected:
  // The base set-up runs first. Both blocks are filled by the same function, so a slot number
  // finds matching records in the two; the comparisons by id depend on that.
  void SetUp() override {
    Gcv_test::SetUp();
    fill_whole_model(model_);
    fill_whole_model(fresh_);
  }
  // Labels a failure with the slot number and the name of the type as the header holds it, not the
  // type it is dispatched under.
  std::string slot_name(int id) {
    return "slot " + std::to_string(id) + " " + gco_type_name(model_[id].header->entity_type);
  }
  Test_block model_;
  Test_block fresh_;  // as the model was built, for the input checks
};

// The pointers carry no type, so both must point to records of the kind that type names; a wrong
// type would compare unrelated memory.
std::string record_differences(int type, const void* expected, const void* actual) {
  Differences d;
  compare_records(type, expected, actual, d);
  return d.joined();
}

// One create of a record, with the means to free it.
struct Create_case {
  const char* name;
  // A null result counts as a failed create, so the arguments must be ones the create accepts when
  // memory does not run out.
  std::function<void*()> make;
  std::function<void(void*)> release;  // the record, never null
};

// Turns a typed free function into one that takes an untyped record. T is deduced from the
// function given, and the cast back from void* is right only if the paired create returned a T
// pointer; the compiler cannot check the pairing.
template <class T>
std::function<void(void*)> freed_by(void (*release)(T**)) {
  // The function pointer is captured by value because the closure is called long after freed_by
  // has returned.
  return [release](void* record) {
    T* r = static_cast<T*>(record);
    // The free function gets the address of a local pointer, so any change it makes to the pointer
    // does not reach the caller's variable.
    release(&r);
  };
}

// The counterpart of freed_by for records freed through the dispatch on their type number. The
// address passed on is that of the closure's own parameter, so here too the caller's pointer stays
// as it was.
std::function<void(void*)> freed_as(int type) {
  return [type](void* record) { free_record_by_type(type, &record); };
}

// The argument arrays are static for two reasons: lambdas without a capture may name them, and
// they still exist when the cases run after this function has returned.
std::vector<Create_case> create_cases() {
  static const double v[3] = {1, -2, 0.5}, axes[9] = {0, 0, 1, 1, 0, 0, 0, 1, 0};
  // Twelve numbers are four points of three coordinates, which matches the count 4 given to
  // create_string.
  static const double pts[12] = {0, 0, 0, 1, 2, 3, -1, 4, 2, 5, 5, 5};
  // Six groups of four numbers, each group ending in 1. The counts 3 and 2 passed to
  // create_psurface multiply to six, so a larger count would need a longer array.
  static const double poles[24] = {0, 0, 0, 1, 1, 0, 1, 1, 2, 0, 0, 1,
                                   0, 1, 0, 1, 1, 1, 2, 1, 2, 1, 0, 1};
  // u has length 1, since 0.36 + 0.64 = 1, and is perpendicular to w. The analytic solids refuse
  // parallel or zero axes in their full mode, so such a pair would fail without any allocation
  // failing.
  static const double org[3] = {1, 2, 3}, u[3] = {0.6, 0.8, 0}, w[3] = {0, 0, 1};
  static const double knots[4] = {0, 0, 1, 1}, extents[2] = {0.2, 0.9};
  static const CST_CODE_PAIR codes[2] = {{0, 100}, {1, 1}};
  static const double cst_values[10] = {1, 2, 3, 0, 0, 1, 4, 5, 6, 0.5};
  // Several cases share ids with a count of up to 3, the length of the array; a case with a higher
  // count would read past its end.
  static const int ids[3] = {1, 2, 3}, dirs[2] = {1, -1}, cont[2] = {0, 1};
  // Nine numbers of a quarter turn about the third axis, followed by 5, 6, 7.
  static const double placed[12] = {0, 1, 0, -1, 0, 0, 0, 0, 1, 5, 6, 7};
  // Two rows of three and two status values, matching the operation count 2 passed to create_csol.
  static const int oper[2][3] = {{1, 1, 2}, {4, 3, -1}}, oper_status[2] = {0, 0};
  static const int edge_data[1] = {0};
  static const double zero[3] = {0, 0, 0};
  static const char* const texts[1] = {"0.0"};
  // A row's release must fit the type its create returns, because the result passes through void*
  // and a mismatch still compiles. Modes of -1 need no further arguments.
  return {
      {"create_point", [] { return (void*)create_point(POINT_MODE_VALUES, 1.0, 2.0, 3.0); },
       freed_as(GCO_POINT)},
      {"create_conic arc", [] { return (void*)create_conic(CONIC_MODE_ARC, v, 2.0, 0.2, 2.0, axes); },
       freed_as(GCO_CONIC)},
      {"create_conic ellipse",
       [] { return (void*)create_conic(CONIC_MODE_ELLIPSE, v, 0.4, 3.0, 1.0, -1.0, 2.5, axes); },
       freed_as(GCO_CONIC)},
      {"create_string",
       [] { return (void*)create_string(STRING_ITEM_POINTS_ADDRESS, 4, pts, STRING_ITEM_LINE_ADDRESS,
                                        pts, STRING_ITEM_END); },
       freed_as(GCO_STRING)},
      {"create_pcurve b-spline", [] { return (void*)create_pcurve(PCURVE_MODE_BSPLINE, 2, 3, poles); },
       freed_as(GCO_PCURVE)},
      {"create_pcurve nurbs",
       [] { return (void*)create_pcurve(PCURVE_MODE_NURBS, 2, 3, poles, knots, org, 1, extents, 0, 1, 0,
                                        0, 0); },
       freed_as(GCO_PCURVE)},
      {"create_pcurve default", [] { return (void*)create_pcurve(-1); }, freed_as(GCO_PCURVE)},
      {"create_psurface",
       [] { return (void*)create_psurface(PSURFACE_MODE_BSPLINE, 2, 1, 3, 2, poles, 0.0); },
       freed_as(GCO_PSURFACE)},
      {"create_tcylinder", [] { return (void*)create_tcylinder(-1); }, freed_as(GCO_TCYLINDER)},
      {"create_srevolution", [] { return (void*)create_srevolution(-1); }, freed_as(GCO_SREVOLUTION)},
      {"create_rsurface", [] { return (void*)create_rsurface(-1); }, freed_as(GCO_RSURFACE)},
      {"create_generator", [] { return (void*)create_generator(-1); }, freed_by(free_generator)},
      {"create_plane",
       [] { return (void*)create_plane(PLANE_MODE_VALUES, 0.8, -0.6, 0.0, 0.4, org, u, w); },
       freed_as(GCO_PLANE)},
      {"create_cst",
       [] { return (void*)create_cst(CST_MODE_VALUES, 2, static_cast<short>(0), codes, cst_values); },
       freed_as(GCO_CST)},
      {"create_comp_crv",
       [] { return (void*)create_comp_crv(COMP_CRV_MODE_VALUES, 2, ids, dirs, cont, 0, 0.01); },
       freed_as(GCO_COMP_CRV)},
      {"create_design", [] { return (void*)create_design(900, "NAME", 'a', 1, 2, 25.4); },
       freed_as(GCO_DESIGN)},
      {"create_detail", [] { return (void*)create_detail(2700, 3, ids); }, freed_as(GCO_DETAIL)},
      {"create_ditto", [] { return (void*)create_ditto(2710, 3, 2.0, placed); }, freed_by(free_ditto)},
      {"create_vertex", [] { return (void*)create_vertex(CREATE_VERTEX_FULL, org, 4, 3, ids); },
       freed_as(GCO_VERTEX)},
      {"create_edge", [] { return (void*)create_edge(CREATE_EDGE_FULL, 7, 2, ids, ids); },
       freed_as(GCO_EDGE)},
      {"create_face", [] { return (void*)create_face(CREATE_FACE_FULL, 30, 12, 2, 4, -1); },
       freed_as(GCO_FACE)},
      {"create_bsolid", [] { return (void*)create_bsolid(CREATE_BSOLID_FULL, 1, 1, ids, ids); },
       freed_by(free_brep)},
      {"create_fsol", [] { return (void*)create_fsol(CREATE_FSOL_FULL, 4, 2); }, freed_as(GCO_FCETSOL)},
      {"create_fsol2", [] { return (void*)create_fsol2(CREATE_FSOL_FULL, 4, 2); },
       freed_as(GCO_FCETSOL2)},
      {"create_cylinder", [] { return (void*)create_cylinder(CREATE_CYLINDER_FULL, 2.5, org, u, w); },
       freed_as(GCO_CYLINDER)},
      {"create_sphere", [] { return (void*)create_sphere(CREATE_SPHERE_FULL, 2.5, org, u, w); },
       freed_as(GCO_SPHERE)},
      {"create_cone", [] { return (void*)create_cone(CREATE_CONE_FULL, 2.5, 0.3, org, u, w); },
       freed_as(GCO_CONE)},
      {"create_torus", [] { return (void*)create_torus(CREATE_TORUS_FULL, 2.5, 0.5, org, u, w); },
       freed_as(GCO_TORUS)},
      {"create_csol", [] { return (void*)create_csol(CREATE_CSOL_FULL, 2, oper, oper_status, 3, ids); },
       freed_as(GCO_CSGSOL)},
      {"create_sketch", [] { return (void*)create_sketch(-1); }, freed_as(GCO_SKETCH)},
      {"create_gco_constraint", [] { return (void*)create_gco_constraint(-1); },
       freed_as(GCO_CONSTRAINT)},
      {"create_expression",
       [] { return (void*)create_expression(CREATE_EXPRESSION_FULL, 0, "2*x", 1.0, 0.0, 2.0); },
       freed_as(GCO_EXPRESSION)},
      {"create_feature_info",
       [] { return (void*)create_feature_info(GCO_PSOL_MODE, 0, 1, ids, 1, ids, edge_data, zero, zero,
                                              zero, 0, nullptr, 0, nullptr); },
       freed_by(free_feature_info)},
      {"create_cont_dom", [] { return (void*)create_cont_dom(GCO_PSOL_MODE, 1, ids, zero, texts); },
       freed_by(free_cont_dom)},
      {"create_psol", [] { return (void*)create_psol(GCO_PSOL_MODE, PSOL_SPHERE); }, freed_as(GCO_PRIMSOL)},
      {"create_prot", [] { return (void*)create_prot(-1); }, freed_by(free_prot)},
      {"create_text", [] { return (void*)create_text(-1); }, freed_as(GCO_TEXT)},
      {"create_xhatch", [] { return (void*)create_xhatch(-1); }, freed_as(GCO_X_HATCH)},
      {"create_dimension", [] { return (void*)create_dimension(-1); }, freed_by(free_dimension)},
      {"create_dimension2", [] { return (void*)create_dimension2(-1); }, freed_as(GCO_DIMENSION2)},
      {"create_drawing", [] { return (void*)create_drawing(-1); }, freed_as(GCO_DRAWING)},
      {"create_view", [] { return (void*)create_view(-1); }, freed_as(GCO_VIEW)},
      {"create_espace", [] { return (void*)create_espace(-1); }, freed_as(GCO_ESPACE)},
      {"create_view_3d", [] { return (void*)create_view_3d(-1); }, freed_as(GCO_VIEW_3D)},
      {"create_entity_header",
       [] { return (void*)create_entity_header(600, GCO_POINT, 3, 'm', 'y', 'y', 'n'); },
       freed_by(free_entity_header)},
      {"create_relations", [] { return (void*)create_relations(1703, 3, 4, 'p', ids); },
       freed_by(free_relations)},
      {"create_attributes",
       [] { return (void*)create_attributes(1900, 2, 11, 'u', "C", 'c', 2, 'a', 'b', 12, 'u', "T", 't',
                                            1, "text"); },
       freed_by(free_attributes)},
  };
}

// No comparison of the input is given here, as the arguments are constants.
TEST_F(AllocationFailuresTest, EveryCreate) {
  for (const Create_case& c : create_cases()) {
    // Shared by reference between the two lambdas: the attempt stores the record, the release
    // finds it there.
    void* made = nullptr;
    expect_allocation_failures_reported(
        c.name, {.attempt = [&] { return (made = c.make()) != nullptr; },
                 .release =
                     [&] {
                       // A failed create leaves null, which must not reach a release function. The
                       // release gets the pointer by value, so made would keep the address of the
                       // freed record if it were not cleared on the next line.
                       if (made) c.release(made);
                       made = nullptr;
                     }});
  }
}

TEST_F(AllocationFailuresTest, EveryRecordCopy) {
  for (int id = 0; id < model_.count(); ++id) {
    const int type = gco_dispatch_type(model_[id].header->entity_type);
    // The types without a record copy of their own; a GROUP's is below.
    if (type == GCO_DETAIL || type == GCO_GROUP || type == GCO_DITTO || type == GCO_BREPSOL ||
        type == GCO_OPENSOL || type == GCO_DIMENSION)
      continue;
    void* copy = nullptr;
    expect_allocation_failures_reported(
        "copy of " + slot_name(id),
        {.attempt =
             [&] {
               // Cleared before each attempt, so a copy that fails without touching the pointer
               // cannot leave the address of an earlier, freed record for the release.
               copy = nullptr;
               const int result = copy_record_by_type(type, model_[id].entity, &copy);
               // Success needs both signs: a zero result without a record counts as a failure.
               return result == 0 && copy != nullptr;
             },
         .release = [&] { if (copy) free_record_by_type(type, &copy); },
         .input_differences =
             [&] { return record_differences(type, fresh_[id].entity, model_[id].entity); }});
  }
}

// Groups are held as DETAIL records and copied by copy_detail, which writes into a slot of a
// target block instead of returning a record. That is why they need a test apart from
// EveryRecordCopy.
TEST_F(AllocationFailuresTest, GroupCopy) {
  for (int id = 0; id < model_.count(); ++id) {
    if (model_[id].header->entity_type != GCO_GROUP) continue;
    HEntity_definition target[1] = {};
    DETAIL* source = static_cast<DETAIL*>(model_[id].entity);
    expect_allocation_failures_reported(
        "copy of " + slot_name(id),
        {.attempt = [&] { return copy_detail(target, 0, &source) == 0; },
         .release =
             [&] {
               // The slot holds an untyped pointer while free_detail takes a DETAIL**, so a typed
               // local stands between them. Freeing through it leaves the slot's own pointer
               // unchanged, hence the reset that follows.
               DETAIL* made = static_cast<DETAIL*>(target[0].entity);
               free_detail(&made);
               target[0].entity = nullptr;
               // The slot's attributes are separate from its record, so they are freed on their
               // own if the copy filled them in.
               if (target[0].attributes) free_attributes(&target[0].attributes);
             },
         .input_differences =
             [&] { return record_differences(GCO_GROUP, fresh_[id].entity, model_[id].entity); }});
  }
}

// Copies a slot as a whole: record, header, relations and attributes. Groups are not skipped here,
// unlike in EveryRecordCopy.
TEST_F(AllocationFailuresTest, EverySlotCopy) {
  for (int id = 0; id < model_.count(); ++id) {
    const int type = gco_dispatch_type(model_[id].header->entity_type);
    if (type == GCO_DETAIL || type == GCO_DITTO || type == GCO_BREPSOL || type == GCO_OPENSOL ||
        type == GCO_DIMENSION)
      continue;  // no record copy of their own
    HEntity_definition target[1] = {};
    expect_allocation_failures_reported(
        "slot copy of " + slot_name(id),
        {.attempt = [&] { return copy_gco_data_entity(model_.slots(), id, target, 0) == 0; },
         .release =
             [&] {
               // Each part is tested before it is freed, as a copy may end with some parts filled
               // in and others still null.
               if (target[0].entity) free_record_by_type(type, &target[0].entity);
               if (target[0].header) free_entity_header(&target[0].header);
               if (target[0].relations) free_relations(&target[0].relations);
               if (target[0].attributes) free_attributes(&target[0].attributes);
               // The next attempt must start from an empty slot, without pointers to the parts
               // just freed.
               target[0] = HEntity_definition{};
             }});
  }
}

TEST_F(AllocationFailuresTest, EverySlotPartCopy) {
  // The three copies below need a slot that has a header, relations and attributes, so the test
  // depends on fill_whole_model adding such a slot last.
  const int id = model_.count() - 1;  // a dressed slot
  ENTITY_HEADER* header = nullptr;
  expect_allocation_failures_reported(
      "header", {.attempt = [&] { return (header = copy_entity_header(&model_[id].header)) != nullptr; },
                 .release = [&] { if (header) free_entity_header(&header); }});
  RELATIONS* relations = nullptr;
  expect_allocation_failures_reported(
      "relations",
      {.attempt = [&] { return (relations = copy_relations(&model_[id].relations)) != nullptr; },
       .release = [&] { if (relations) free_relations(&relations); }});
  ATTRIBUTES* attributes = nullptr;
  expect_allocation_failures_reported(
      "attributes",
      {.attempt = [&] { return (attributes = copy_attributes(&model_[id].attributes)) != nullptr; },
       .release = [&] { if (attributes) free_attributes(&attributes); }});
}

// Goes through all slots without skipping a type, once in each of the two file forms.
TEST_F(AllocationFailuresTest, EveryRecordRead) {
  for (int form : {GCO_FORM_ASCII, GCO_FORM_BINARY}) {
    for (int id = 0; id < model_.count(); ++id) {
      const int type = gco_dispatch_type(model_[id].header->entity_type);
      SCOPED_TRACE(form == GCO_FORM_ASCII ? "ASCII" : "binary");
      const std::string path = temp_path("body.gco");
      // The file is written outside the attempt, so the failures strike the reading alone and the
      // input is complete each time.
      write_gco_values(path, form, [&](gco_stream* s) {
        int status = 0;
        put_record_body(s, type, model_[id].entity, &status);
        return status;
      });
      void* loaded = nullptr;
      expect_allocation_failures_reported(
          "read of " + slot_name(id),
          {.attempt =
               [&] {
                 loaded = nullptr;
                 gco_stream stream;
                 // Opening belongs to the attempt, so its allocations are made to fail as well. A
                 // stream that did not open is not closed.
                 if (open_gco_read(path.c_str(), &stream) != 0) return false;
                 const int result = get_record_body(&stream, type, &loaded);
                 // The stream is closed before the result is judged, so a failed read gives back
                 // the stream's memory too.
                 close_gco_read(&stream);
                 return result == 0;
               },
           .release = [&] { if (loaded) free_record_by_type(type, &loaded); }});
    }
  }
}

}  // namespace
