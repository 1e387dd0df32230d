// Blocks of curve and surface records through the .gco file: every type
// loads back equal in both forms, with the documented changes on load.
#include <string>
#include <vector>

#include "gco/file/gco_file.h"
#include "gco/model/gco_alloc.h"
#include "gco/model/gco_block.h"
#include "gco/records/curves.h"
#include "gco/records/structure.h"
#include "math/knots.h"
#include "runtime/core/run_state.h"
#include "tests/support/block_builder.h"
#include "tests/support/curve_records.h"
#include "tests/support/gco_roundtrip.h"
#include "tests/support/test_env.h"

namespace {
// Writes blocks of records to a .gco file, loads them back and compares. A row pairs a function
// that builds a block with one that edits a block the way loading is expected to, and run() puts
// each row through the ASCII and the binary form. The builders put a design in slot 0 first, so
// the change functions find their records from slot 1 on. The last test uses no rows: it loads one
// file again and again, letting one more allocation succeed each time.
struct Round_trip_row {
  const char* name;
  Block_build build;
  Block_change change;  // what loading changes; null for an equal block
};

void with_design(Test_block& b) { b.add(GCO_DESIGN, create_design(900, "CURVES", '6', 1, 2, 1.0)); }

void* record_of(Test_block& b, int id) { return b[id].entity; }

template <class T>
T* slot_record(Test_block& b, int id) {
  return static_cast<T*>(record_of(b, id));
}
}  // namespace

class CurveFileTest : public Gcv_test {
 protected:
  // Both forms and all rows use the same temporary file name, so no row can count on a file left
  // by an earlier one.
  void run(const std::vector<Round_trip_row>& rows) {
    for (const Round_trip_row& r : rows) {
      SCOPED_TRACE(r.name);
      for (int form : {GCO_FORM_ASCII, GCO_FORM_BINARY}) {
        expect_round_trip(r.build, r.change, form, temp_path("curves.gco"));
      }
    }
  }
};

TEST_F(CurveFileTest, EveryCurveAndSurfaceTypeLoadsBackEqual) {
  run({{"one slot of every case",
        [](Test_block& b) {
          with_design(b);
          for (const curve_fixtures::Curve_case& c : curve_fixtures::curve_cases()) {
            b.add(c.type, c.record, {.layer = c.type, .usage = 'g'});
          }
        },
        nullptr}});
}

TEST_F(CurveFileTest, DocumentedChangesOnLoad) {
  run({
      {"a pcurve of form 's' gets its uniform knots again",
       [](Test_block& b) {
         with_design(b);
         const double poles[20] = {};
         PCURVE* c = create_pcurve(PCURVE_MODE_BSPLINE, 2, 5, poles);
         // Five poles of four doubles with a first count of 2 take 5 + 2 - 1 = 6 knots. The
         // written 0, 10, ... 50 are expected to be replaced by what make_uniform_knots gives for
         // six.
         for (int i = 0; i < 6; ++i) c->knots[i] = 10.0 * i;
         b.add(GCO_PCURVE, c);
       },
       [](Test_block& b) {
         PCURVE* c = slot_record<PCURVE>(b, 1);
         make_uniform_knots(2, 6, c->knots);
       }},
      {"a Bezier pcurve without knots gets them",
       [](Test_block& b) {
         with_design(b);
         b.add(GCO_PCURVE, create_pcurve(-1));
       },
       [](Test_block& b) {
         PCURVE* c = slot_record<PCURVE>(b, 1);
         // The change has to allocate, since this default pcurve has no knot array to write into.
         // The upper extent moves to 2 together with the knots.
         c->knots = static_cast<double*>(gco_malloc(5 * sizeof(double)));
         make_uniform_knots(2, 5, c->knots);
         c->extents[1] = 2;
       }},
      {"an untrimmed NURBS pcurve gets its knot range as extents (none without knots)",
       [](Test_block& b) {
         with_design(b);
         const double poles[12] = {0, 0, 0, 1, 1, 2, 0, 1, 3, 1, 0, 1};
         const double knots[4] = {0.5, 0.5, 2, 2};
         const double origin[3] = {1, 2, 3}, extents[2] = {0.75, 1.5};
         PCURVE* c = create_pcurve(PCURVE_MODE_NURBS, 2, 3, poles, knots, origin, 0, extents, 1, 0,
                                   0, 0, 0);
         // Extents of 7 and 9 lie outside the knots, so they can only disappear if the load
         // computes new ones: 0.5 and 2, the first and last knot. The next record has a first
         // count of 0 and no knots, and ends with 0 and 0.
         c->extents[0] = 7;
         c->extents[1] = 9;
         b.add(GCO_PCURVE, c);
         c = create_pcurve(PCURVE_MODE_NURBS, 0, 1, poles, knots, origin, 2, extents, 0, 1, 2, 3,
                           4);
         c->extents[0] = 7;
         c->extents[1] = 9;
         b.add(GCO_PCURVE, c);
         // The argument after origin is 1 here, against 0 and 2 above. This record keeps its
         // extents 0.75 and 1.5, so the change function leaves slot 3 alone.
         b.add(GCO_PCURVE, create_pcurve(PCURVE_MODE_NURBS, 2, 3, poles, knots, origin, 1, extents,
                                         0, 1, 0, 0, 0));
       },
       [](Test_block& b) {
         PCURVE* c = slot_record<PCURVE>(b, 1);
         c->extents[0] = 0.5;
         c->extents[1] = 2;
         c = slot_record<PCURVE>(b, 2);
         c->extents[0] = c->extents[1] = 0;
       }},
      {"derived data is not carried",
       [](Test_block& b) {
         with_design(b);
         // Knots and upper extent are set to what a load would fill in, as in the Bezier row
         // above, so the cache is the only difference left.
         PCURVE* c = create_pcurve(-1);
         c->knots = static_cast<double*>(gco_malloc(5 * sizeof(double)));
         make_uniform_knots(2, 5, c->knots);
         c->extents[1] = 2;
         c->cache = static_cast<PCURVE_CACHE*>(gco_calloc(1, sizeof(PCURVE_CACHE)));
         b.add(GCO_PCURVE, c);
         TCYLINDER* t = create_tcylinder(-1);
         t->cache = static_cast<TCYLINDER_CACHE*>(gco_calloc(1, sizeof(TCYLINDER_CACHE)));
         b.add(GCO_TCYLINDER, t);
         SREVOLUTION* s = create_srevolution(-1);
         s->cache = static_cast<SREVOLUTION_CACHE*>(gco_calloc(1, sizeof(SREVOLUTION_CACHE)));
         b.add(GCO_SREVOLUTION, s);
       },
       [](Test_block& b) {
         free_pcurve_cache(&slot_record<PCURVE>(b, 1)->cache);
         free_tcylinder_cache(&slot_record<TCYLINDER>(b, 2)->cache);
         free_srevolution_cache(&slot_record<SREVOLUTION>(b, 3)->cache);
       }},
      {"a psurface's work flags and pdegen are cleared",
       [](Test_block& b) {
         with_design(b);
         PSURFACE* s = create_psurface(-1);
         s->work_flags[0] = 7;
         s->work_flags[1] = -7;
         s->pdegen = 6;
         b.add(GCO_PSURFACE, s);
       },
       [](Test_block& b) {
         PSURFACE* s = slot_record<PSURFACE>(b, 1);
         s->work_flags[0] = s->work_flags[1] = s->pdegen = 0;
       }},
      {"an arc drops theta and hminor",
       [](Test_block& b) {
         with_design(b);
         CONIC* c = create_conic(-1);
         c->theta = 1.25;
         c->hminor = 4;
         b.add(GCO_CONIC, c);
       },
       [](Test_block& b) {
         CONIC* c = slot_record<CONIC>(b, 1);
         c->theta = c->hminor = 0;
       }},
      {"a plane's in-plane directions are made unit",
       [](Test_block& b) {
         with_design(b);
         PLANE* p = create_plane(0);
         p->uvec[0] = 5;
         p->vvec[1] = 0;  // degenerate: rebuilt as n x u
         b.add(GCO_PLANE, p);
       },
       [](Test_block& b) {
         PLANE* p = slot_record<PLANE>(b, 1);
         // The u direction shrinks from length 5 to 1. With the normal along z, n x u is z x x =
         // y, hence the 1 in the y component of v.
         p->uvec[0] = 1;
         p->vvec[1] = 1;
       }},
      {"a curve slot without its record becomes type 0",
       [](Test_block& b) {
         with_design(b);
         b.add(GCO_PCURVE, nullptr);
         b.add(GCO_COMP_CRV, nullptr);
       },
       [](Test_block& b) {
         // The slot itself stays in the block with its header, so the ids of other slots do not
         // shift.
         b[1].header->entity_type = 0;
         b[2].header->entity_type = 0;
       }},
  });
}


// A failed allocation anywhere in the load of a curve or surface (the
// record, its poles, its knots, its rows) fails the load and leaks nothing;
// the load with no failure reads every record.
TEST_F(CurveFileTest, EveryFailedAllocationOfALoadFailsItWithoutLeaks) {
  for (int form : {GCO_FORM_ASCII, GCO_FORM_BINARY}) {
    SCOPED_TRACE(form == GCO_FORM_ASCII ? "ASCII form" : "binary form");
    Test_block b;
    with_design(b);
    for (const curve_fixtures::Curve_case& c : curve_fixtures::curve_cases()) b.add(c.type, c.record);
    const std::string path = temp_path("faults.gco");
    int entities = 0;
    {
      // The inner scope destroys this block before the live allocations are counted, so the count
      // below covers only what exists outside a load.
      Loaded_block whole;
      entities = write_and_load(b, form, path, whole);
      ASSERT_EQ(entities, b.count());
    }
    const long live = gco_alloc_live();
    const int quiet = run_settings.quiet;
    run_settings.quiet = 1;
    int failed_loads = 0;
    // Each pass lets skip allocations succeed and fails the next one. The loop ends when a load
    // finishes with the failure still pending, which means it needed no more than skip
    // allocations.
    for (long skip = 0;; ++skip) {
      int result = 0;
      {
        Loaded_block loaded;
        gco_alloc_fail_after(skip);
        result = load_gco_file(path.c_str(), loaded.block());
        // Read before the faults are switched off, and switched off before the checks and the
        // destructor of the loaded block run.
        const bool pending = gco_alloc_fault_pending() != 0;
        gco_alloc_faults_off();
        if (pending) {
          EXPECT_EQ(result, entities) << skip;
          break;
        }
        if (result == -1) ++failed_loads;
        else EXPECT_EQ(result, entities) << skip;
      }
      // Counted after the inner scope, when the partly loaded block has been destroyed as well.
      EXPECT_EQ(gco_alloc_live(), live) << skip;
      ASSERT_LT(skip, 100000);
    }
    run_settings.quiet = quiet;
    // Without this, a load that never reached the allocator would end the loop at skip 0 and pass.
    EXPECT_GT(failed_loads, 0);
  }
}
