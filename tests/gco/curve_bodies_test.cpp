// The .gco bodies of the curve and surface records: round trips of every
// type in both forms, the documented changes on load, the body layouts, and
// the readers' and writers' refusals.

#include "gco/file/curve_bodies.h"

#include <functional>
#include <string>
#include <vector>

#include "gco/file/gco_body_dispatch.h"
#include "gco/file/gco_stream.h"
#include "gco/model/gco_alloc.h"
#include "gco/model/gco_block.h"
#include "gco/records/curves.h"
#include "runtime/core/progress.h"
#include "tests/support/alloc_failures.h"
#include "tests/support/block_builder.h"
#include "tests/support/curve_records.h"
#include "tests/support/test_env.h"

using curve_fixtures::Curve_case;
using curve_fixtures::curve_cases;
using curve_fixtures::expect_same_curve_record;
using curve_fixtures::release_curve_record;

namespace {
using Put = std::function<void(gco_stream*, int*)>;
using Get = std::function<int(gco_stream*)>;

std::vector<std::string> split(const std::string& text, const std::string& separators) {
  std::vector<std::string> parts;
  std::string part;
  for (char c : text) {
    if (separators.find(c) != std::string::npos) {
      if (!part.empty()) parts.push_back(part);
      part.clear();
    } else {
      part += c;
    }
  }
  if (!part.empty()) parts.push_back(part);
  return parts;
}
}  // namespace

class CurveBodiesTest : public Gcv_test {
 protected:
  // Writes the magic (its own line in ASCII) and a body; returns the path
  // and the writer's status.
  std::string write_body(int form, const Put& put, int* status, const std::string& name = "body") {
    const std::string path = temp_path(name + (form == GCO_FORM_ASCII ? ".gco" : ".bgco"));
    gco_stream stream;
    EXPECT_EQ(open_gco_file(path.c_str(), form, &stream), 0);
    EXPECT_EQ(put_end_of_record(&stream), 0);
    *status = 0;
    put(&stream, status);
    EXPECT_EQ(put_end_of_record(&stream), 0);
    EXPECT_EQ(close_gco_file(&stream), 0);
    return path;
  }

  int read_body(const std::string& path, const Get& get) {
    gco_stream stream;
    if (open_gco_read(path.c_str(), &stream) != 0) return -100;
    const int result = get(&stream);
    close_gco_read(&stream);
    return result;
  }

  // The ASCII values of a body, one token per value.
  std::vector<std::string> ascii_tokens(const Put& put) {
    int status = 0;
    const std::string path = write_body(GCO_FORM_ASCII, put, &status);
    EXPECT_EQ(status, 0);
    const std::string text = read_whole_file(path);
    const std::size_t first_line = text.find('\n');
    return split(text.substr(first_line + 1), ",\n");
  }

  // A file of the ASCII magic line and the given body text.
  std::string ascii_file(const std::string& body) {
    const std::string path = temp_path("hand.gco");
    std::FILE* f = std::fopen(path.c_str(), "wb");
    const std::string text = "VXC GCO \n" + body + "\n";
    std::fwrite(text.data(), 1, text.size(), f);
    std::fclose(f);
    return path;
  }

  // Writes a record through the body dispatch and reads it back.
  void* round_trip(int form, int type, void* record, int* read_result) {
    int status = 0;
    const std::string path = write_body(
        form, [&](gco_stream* s, int* st) { put_record_body(s, type, record, st); }, &status);
    EXPECT_EQ(status, 0);
    void* loaded = nullptr;
    *read_result = read_body(path, [&](gco_stream* s) { return get_record_body(s, type, &loaded); });
    return loaded;
  }
};

TEST_F(CurveBodiesTest, EveryTypeLoadsBackEqualInBothForms) {
  for (const Curve_case& c : curve_cases()) {
    ASSERT_NE(c.record, nullptr) << c.name;
    for (int form : {GCO_FORM_ASCII, GCO_FORM_BINARY}) {
      SCOPED_TRACE(c.name + (form == GCO_FORM_ASCII ? " ascii" : " binary"));
      int result = -1;
      void* loaded = round_trip(form, c.type, c.record, &result);
      EXPECT_EQ(result, 0);
      ASSERT_NE(loaded, nullptr);
      expect_same_curve_record(c.type, c.record, loaded);
      release_curve_record(c.type, loaded);
    }
    release_curve_record(c.type, c.record);
  }
}

TEST_F(CurveBodiesTest, BodyVersionIsReadAndNotCompared) {
  for (const Curve_case& c : curve_cases()) {
    SCOPED_TRACE(c.name);
    int status = 0;
    const std::string written = read_whole_file(write_body(
        GCO_FORM_ASCII, [&](gco_stream* s, int* st) { put_record_body(s, c.type, c.record, st); },
        &status));
    ASSERT_EQ(status, 0);
    const std::string body = written.substr(written.find('\n') + 1);
    const std::string other = "77" + body.substr(body.find(','));
    void* loaded = nullptr;
    EXPECT_EQ(read_body(ascii_file(other),
                        [&](gco_stream* s) { return get_record_body(s, c.type, &loaded); }),
              0);
    ASSERT_NE(loaded, nullptr);
    expect_same_curve_record(c.type, c.record, loaded);
    release_curve_record(c.type, loaded);
    release_curve_record(c.type, c.record);
  }
}

TEST_F(CurveBodiesTest, DocumentedChangesOnLoad) {
  struct Case {
    const char* what;
    int type;
    std::function<void*()> make;           // the record as it stands in memory
    std::function<void(void*)> check;      // what it holds after loading
  };
  const Case cases[] = {
      {"a pcurve of form 's' gets uniform knots again", GCO_PCURVE,
       [] {
         const double poles[24] = {};
         PCURVE* c = create_pcurve(PCURVE_MODE_BSPLINE, 3, 6, poles);
         for (int i = 0; i < 8; ++i) c->knots[i] = i * 0.5;
         return static_cast<void*>(c);
       },
       [](void* r) {
         EXPECT_EQ(curve_fixtures::pcurve_knots(static_cast<PCURVE*>(r)),
                   (std::vector<double>{0, 0, 0, 1, 2, 3, 3, 3}));
       }},
      {"a pcurve's cache is not carried", GCO_PCURVE,
       [] {
         PCURVE* c = create_pcurve(-1);
         c->cache = static_cast<PCURVE_CACHE*>(gco_calloc(1, sizeof(PCURVE_CACHE)));
         return static_cast<void*>(c);
       },
       [](void* r) {
         auto* c = static_cast<PCURVE*>(r);
         EXPECT_EQ(c->cache, nullptr);
         EXPECT_EQ(c->npoints, 4);
         // Mode -1 has no knots; read back as a Bezier it gets them.
         EXPECT_EQ(curve_fixtures::pcurve_knots(c), (std::vector<double>{0, 0, 1, 2, 2}));
       }},
      {"an arc drops theta and hminor", GCO_CONIC,
       [] {
         CONIC* c = create_conic(-1);
         c->theta = 0.5;
         c->hminor = 2.0;
         return static_cast<void*>(c);
       },
       [](void* r) {
         EXPECT_EQ(static_cast<CONIC*>(r)->theta, 0.0);
         EXPECT_EQ(static_cast<CONIC*>(r)->hminor, 0.0);
       }},
      {"a psurface's work flags and pdegen are cleared", GCO_PSURFACE,
       [] {
         PSURFACE* s = create_psurface(-1);
         s->work_flags[0] = 1;
         s->work_flags[1] = 2;
         s->pdegen = 5;
         s->cache = static_cast<PSURFACE_CACHE*>(gco_calloc(1, sizeof(PSURFACE_CACHE)));
         return static_cast<void*>(s);
       },
       [](void* r) {
         auto* s = static_cast<PSURFACE*>(r);
         EXPECT_EQ(s->work_flags[0], 0);
         EXPECT_EQ(s->work_flags[1], 0);
         EXPECT_EQ(s->pdegen, 0);
         EXPECT_EQ(s->cache, nullptr);
       }},
      {"a plane's directions are repaired", GCO_PLANE,
       [] {
         PLANE* p = create_plane(0);
         p->uvec[0] = 0;  // made degenerate in memory
         p->vvec[1] = 3;
         return static_cast<void*>(p);
       },
       [](void* r) {
         auto* p = static_cast<PLANE*>(r);
         EXPECT_EQ(p->uvec[0], 1.0);
         EXPECT_EQ(p->vvec[1], 1.0);
       }},
      {"swept surfaces lose their caches", GCO_SREVOLUTION,
       [] {
         SREVOLUTION* s = create_srevolution(-1);
         s->cache = static_cast<SREVOLUTION_CACHE*>(gco_calloc(1, sizeof(SREVOLUTION_CACHE)));
         return static_cast<void*>(s);
       },
       [](void* r) { EXPECT_EQ(static_cast<SREVOLUTION*>(r)->cache, nullptr); }},
  };
  for (const Case& c : cases) {
    for (int form : {GCO_FORM_ASCII, GCO_FORM_BINARY}) {
      SCOPED_TRACE(std::string(c.what) + (form == GCO_FORM_ASCII ? " ascii" : " binary"));
      void* record = c.make();
      int result = -1;
      void* loaded = round_trip(form, c.type, record, &result);
      EXPECT_EQ(result, 0);
      ASSERT_NE(loaded, nullptr);
      c.check(loaded);
      release_curve_record(c.type, loaded);
      release_curve_record(c.type, record);
    }
  }
}

TEST_F(CurveBodiesTest, BodyLayouts) {
  CONIC* conic = create_conic(-1);
  STRING* string = create_string(STRING_ITEM_POINTS, 3, 1.0, 2.0, 3.0, 4.0, 5.0, 6.0, 7.0, 8.0,
                                 9.0, STRING_ITEM_END);
  PCURVE* nurbs = curve_fixtures::nurbs_pcurve(2, {{0, 0, 0, 1}, {1, 1, 0, 1}, {2, 0, 0, 1}, {3, 1, 0, 1}},
                                               {0, 0, 1, 2, 2});
  const double poles[16] = {};
  PCURVE* bspline = create_pcurve(PCURVE_MODE_BSPLINE, 2, 4, poles);
  const std::vector<double> grid(48, 0.5);
  PSURFACE* surface = create_psurface(PSURFACE_MODE_BSPLINE, 2, 1, 4, 3, grid.data(), 0.0);
  const int ids[2] = {1, 2};
  COMP_CRV* chain = create_comp_crv(COMP_CRV_MODE_VALUES, 2, ids, ids, ids, 0, 0.5);
  GENERATOR* point = create_generator(-1);

  struct Case {
    const char* what;
    Put put;
    std::size_t values;
    std::vector<std::string> first;
  };
  const Case cases[] = {
      {"conic: 2 ints, 17 doubles", [&](gco_stream* s, int* st) { put_conic(s, conic, st); }, 19,
       {"1", "97"}},
      {"string: 3 ints, 3n doubles", [&](gco_stream* s, int* st) { put_string(s, string, st); }, 12,
       {"1", "1", "3", "1"}},
      {"nurbs pcurve: 4 + 4n + (n + d - 1) + 3 + 1 + 2 + 5",
       [&](gco_stream* s, int* st) { put_pcurve(s, nurbs, st); }, 4 + 16 + 5 + 3 + 1 + 2 + 5,
       {"1", "110", "2", "4"}},
      {"bspline pcurve: its poles alone", [&](gco_stream* s, int* st) { put_pcurve(s, bspline, st); },
       4 + 16, {"1", "115", "2", "4"}},
      {"bspline psurface: 2 ints, 4 shorts, 1 double, 48 pole doubles",
       [&](gco_stream* s, int* st) { put_psurface(s, surface, st); }, 55,
       {"1", "115", "2", "1", "4", "3"}},
      {"comp_crv starts with its version 9",
       [&](gco_stream* s, int* st) { put_comp_crv(s, chain, st); }, 2 + 6 + 2, {"9", "2", "1", "2"}},
      {"generator holding a point", [&](gco_stream* s, int* st) { put_generator(s, point, st); }, 6,
       {"1", "1", "1", "0", "0", "0"}},
  };
  for (const Case& c : cases) {
    const std::vector<std::string> tokens = ascii_tokens(c.put);
    EXPECT_EQ(tokens.size(), c.values) << c.what;
    ASSERT_GE(tokens.size(), c.first.size()) << c.what;
    EXPECT_EQ(std::vector<std::string>(tokens.begin(), tokens.begin() + c.first.size()), c.first)
        << c.what;
  }
  free_conic(&conic);
  free_string(&string);
  free_pcurve(&nurbs);
  free_pcurve(&bspline);
  free_psurface(&surface);
  free_comp_crv(&chain);
  free_generator(&point);
}

TEST_F(CurveBodiesTest, ReaderRejections) {
  struct Case {
    const char* what;
    int type;
    std::string body;
    std::string messages;
  };
  const std::string no_pcurve = "Error in creation of pcurve object\n";
  const std::string no_psurface = "Error in creation of psurface object\n";
  const std::string no_string = "Error in creation of string object\n";
  const Case cases[] = {
      {"string without sections", GCO_STRING, "1,0", "Error in string read for nsegs 0\n" + no_string},
      {"string with a negative section count", GCO_STRING, "1,-2",
       "Error in string read for nsegs -2\n" + no_string},
      {"string section beyond 16 bits", GCO_STRING, "1,1,40000,0,0,0",
       "Error - string points 40000 is above its limit 32767\n" + no_string},
      {"pcurve poles beyond 16 bits", GCO_PCURVE, "1,115,2,40000,0,0,0,1",
       "Error - pcurve poles 40000 is above its limit 32767\n" + no_pcurve},
      {"pcurve poles beyond the file", GCO_PCURVE, "1,115,2,30000,0,0,0,1",
       "Error - pcurve poles 30000 is more than the rest of the file can hold\n" + no_pcurve},
      {"pcurve without poles", GCO_PCURVE, "1,115,2,0", no_pcurve},
      {"pcurve of negative degree", GCO_PCURVE, "1,115,-1,2,0,0,0,1,1,0,0,1",
       "Error - pcurve degree -1 is negative\n" + no_pcurve},
      {"pcurve of unknown form", GCO_PCURVE, "1,120,1,2,0,0,0,1,1,0,0,1", no_pcurve},
      {"pcurve trim flag beyond 16 bits", GCO_PCURVE, "1,110,1,2,0,0,0,1,1,0,0,1,0,1,0,0,0,70000",
       "Error - pcurve trim flag 70000 does not fit in 16 bits\n" + no_pcurve},
      {"psurface poles beyond the file", GCO_PSURFACE, "1,115,1,1,200,200,0,0,0,0,1",
       "Error - psurface poles 40000 is more than the rest of the file can hold\n" + no_psurface},
      {"psurface columns beyond 16 bits", GCO_PSURFACE, "1,115,1,1,70000,1,0",
       "Error - psurface columns 70000 is above its limit 32767\n" + no_psurface},
      {"comp_crv without members", GCO_COMP_CRV, "9,0,0,0.5", ""},
      {"comp_crv members beyond the file", GCO_COMP_CRV, "9,100000000,1,1,1",
       "Error - comp_crv curves 100000000 is more than the rest of the file can hold\n"},
      {"cst points beyond 16 bits", GCO_CST, "1,40000,0",
       "Error - cst points 40000 is above its limit 32767\nError in creation of cst object\n"},
      {"cst constraint code beyond 16 bits", GCO_CST, "1,1,0,0,0,0,0,99999",
       "Error - cst constraint code 99999 does not fit in 16 bits\nError in creation of cst object\n"},
      {"conic of unknown letter", GCO_CONIC, "1,120,0,0,0,0,1,0,0,1,1,0,0,0,1,0,0,0,1",
       "Error in creation of conic object\n"},
      {"conic whose axes are parallel", GCO_CONIC, "1,97,0,0,0,0,1,0,0,1,1,0,1,0,0,0,0,0,0",
       "Error in creation of conic object\n"},
      {"tcylinder whose generator holds a text", GCO_TCYLINDER,
       "1,0,1,1,3,1,1,2,0,0,0,0,0,1,1,4,1,0",
       "Error in creation of generator object\nError in creation of tcylinder object\n"},
      {"srevolution without its generator", GCO_SREVOLUTION, "1,1,1,2,0,0,0,0,1,0,0,6.28",
       "Error in creation of generator object\nError in creation of srevolution object\n"},
  };
  for (const Case& c : cases) {
    open_progress();
    void* record = reinterpret_cast<void*>(1);
    const std::string path = ascii_file(c.body);
    const int result = read_body(path, [&](gco_stream* s) { return get_record_body(s, c.type, &record); });
    EXPECT_NE(result, 0) << c.what;
    EXPECT_EQ(record, nullptr) << c.what;
    EXPECT_EQ(progress_text(), c.messages) << c.what;
    close_progress_file();
  }
}

TEST_F(CurveBodiesTest, ReaderAcceptances) {
  open_progress();
  // An arc written with a rotation reads back without it.
  CONIC* conic = nullptr;
  ASSERT_EQ(read_body(ascii_file("1,97,1,2,3,0.5,2,7,0,1,1,0,0,0,1,0,0,0,1"),
                      [&](gco_stream* s) { return get_conic(s, &conic); }),
            0);
  ASSERT_NE(conic, nullptr);
  EXPECT_EQ(conic->theta, 0.0);
  EXPECT_EQ(conic->hminor, 0.0);
  EXPECT_EQ(conic->hmajor, 2.0);
  free_conic(&conic);

  // A scalar-only constraint point is read with its scalar, and the next
  // point from the right place.
  CST* cst = nullptr;
  ASSERT_EQ(read_body(ascii_file("1,2,0,1,2,3,0,1,0.5,4,5,6,7,10,0.1,0.2,0.3"),
                      [&](gco_stream* s) { return get_cst(s, &cst); }),
            0);
  ASSERT_NE(cst, nullptr);
  ASSERT_EQ(cst->num_points, 2);
  EXPECT_EQ(*cst->cst_pt_blk[0].cst_crv, 0.5);
  EXPECT_EQ(cst->cst_pt_blk[1].cst_pt[0], 4.0);
  EXPECT_EQ(cst->cst_pt_blk[1].pt_lock_con, 7);
  EXPECT_EQ(cst->cst_pt_blk[1].cst_vec[0].k, 0.3);
  free_cst(&cst);

  // A string of several sections, as the writer writes it, loads back.
  STRING* string = nullptr;
  ASSERT_EQ(read_body(ascii_file("1,2,2,0,0,0,1,1,1,1,5,5,5"),
                      [&](gco_stream* s) { return get_string(s, &string); }),
            0);
  ASSERT_NE(string, nullptr);
  ASSERT_EQ(string->nsections, 2);
  EXPECT_EQ(string->sections[1].points[0].y, 5.0);
  free_string(&string);
  EXPECT_EQ(progress_text(), "");
}

TEST_F(CurveBodiesTest, TruncatedBodiesFailCleanly) {
  for (const Curve_case& c : curve_cases()) {
    for (int form : {GCO_FORM_ASCII, GCO_FORM_BINARY}) {
      SCOPED_TRACE(c.name + (form == GCO_FORM_ASCII ? " ascii" : " binary"));
      int status = 0;
      const std::string path = write_body(
          form, [&](gco_stream* s, int* st) { put_record_body(s, c.type, c.record, st); }, &status);
      const std::string bytes = read_whole_file(path);
      // Every byte offset in binary; every line end in ASCII (a cut inside
      // the last number of a line could still read as a number).
      std::vector<std::size_t> cuts;
      for (std::size_t n = 8; n < bytes.size(); ++n) {
        if (form == GCO_FORM_BINARY || bytes[n - 1] == '\n') cuts.push_back(n);
      }
      ASSERT_FALSE(cuts.empty());
      // The readers allocate a record before they read into it: a cut
      // must release all of it.
      const long live = gco_alloc_live();
      for (std::size_t n : cuts) {
        const std::string cut_path = temp_path("cut");
        std::FILE* f = std::fopen(cut_path.c_str(), "wb");
        std::fwrite(bytes.data(), 1, n, f);
        std::fclose(f);
        void* loaded = nullptr;
        testing::internal::CaptureStdout();
        const int result =
            read_body(cut_path, [&](gco_stream* s) { return get_record_body(s, c.type, &loaded); });
        testing::internal::GetCapturedStdout();
        EXPECT_NE(result, 0) << "cut at " << n;
        EXPECT_EQ(loaded, nullptr) << "cut at " << n;
        release_curve_record(c.type, loaded);
        EXPECT_EQ(gco_alloc_live(), live) << "cut at " << n;
      }
    }
    release_curve_record(c.type, c.record);
  }
}

TEST_F(CurveBodiesTest, FailedAllocationsWhileReadingLeaveNoRecord) {
  for (const Curve_case& c : curve_cases()) {
    SCOPED_TRACE(c.name);
    int status = 0;
    const std::string path = write_body(
        GCO_FORM_BINARY, [&](gco_stream* s, int* st) { put_record_body(s, c.type, c.record, st); },
        &status);
    // Fail each allocation in turn until the read goes through; a failed
    // read hands back no record.
    void* loaded = nullptr;
    int left = 0;
    expect_allocation_failures_reported(
        c.name, {.attempt =
                     [&] {
                       const int result = read_body(path, [&](gco_stream* s) {
                         return get_record_body(s, c.type, &loaded);
                       });
                       if (result != 0 && loaded) ++left;
                       return result == 0;
                     },
                 .release = [&] {
                   release_curve_record(c.type, loaded);
                   loaded = nullptr;
                 }});
    EXPECT_EQ(left, 0);
    release_curve_record(c.type, c.record);
  }
}

TEST_F(CurveBodiesTest, ReaderAllocationMessages) {
  const std::string cst = ascii_file("1,1,0,1,2,3,0,0");
  open_progress();
  CST* record = nullptr;
  gco_alloc_fail_after(0);
  testing::internal::CaptureStdout();
  EXPECT_EQ(read_body(cst, [&](gco_stream* s) { return get_cst(s, &record); }), -1);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), gco_error_report(6, "get_cst"));
  gco_alloc_faults_off();
  EXPECT_EQ(progress_text(), "Error in creation of cst object\n");

  const std::string chain = ascii_file("9,1,4,1,0,0,0.5");
  COMP_CRV* curve = nullptr;
  gco_alloc_fail_after(1);
  EXPECT_EQ(read_body(chain, [&](gco_stream* s) { return get_comp_crv(s, &curve); }), -1);
  gco_alloc_faults_off();
  EXPECT_EQ(curve, nullptr);
  EXPECT_EQ(progress_text(), "Error in creation of cst object\nMemory allocation error\n");
}

TEST_F(CurveBodiesTest, WritersRefuseRecordsThatWouldNotLoadBack) {
  struct Case {
    const char* what;
    int type;
    std::function<void*()> make;
    const char* word;
  };
  const Case cases[] = {
      {"missing point", GCO_POINT, [] { return static_cast<void*>(nullptr); }, "point"},
      {"empty conic", GCO_CONIC, [] { return static_cast<void*>(create_conic(0)); }, "conic"},
      {"conic whose axes cannot be made orthonormal", GCO_CONIC,
       [] {
         CONIC* c = create_conic(-1);
         c->orient[0][0] = 0;  // no x axis left (and 1e-16 counts as none)
         c->orient[1][0] = 1e-16;
         return static_cast<void*>(c);
       },
       "conic"},
      {"string without sections", GCO_STRING, [] { return static_cast<void*>(create_string(0)); },
       "string"},
      {"empty pcurve", GCO_PCURVE, [] { return static_cast<void*>(create_pcurve(0)); }, "pcurve"},
      {"missing pcurve", GCO_PCURVE, [] { return static_cast<void*>(nullptr); }, "pcurve"},
      {"empty psurface", GCO_PSURFACE, [] { return static_cast<void*>(create_psurface(0)); },
       "psurface"},
      {"missing plane", GCO_PLANE, [] { return static_cast<void*>(nullptr); }, "plane"},
      {"plane whose directions cannot be repaired", GCO_PLANE,
       [] {
         PLANE* p = create_plane(0);
         p->c = 0;  // no normal to rebuild the zero first direction from
         p->uvec[0] = 0;
         return static_cast<void*>(p);
       },
       "plane"},
      {"plane whose first direction lies along its normal", GCO_PLANE,
       [] {
         PLANE* p = create_plane(0);
         p->vvec[1] = 0;  // rebuilt as n x u: u = (0, 0, 1) is the normal
         p->uvec[0] = 0;
         p->uvec[2] = 1;
         return static_cast<void*>(p);
       },
       "plane"},
      {"missing cst", GCO_CST, [] { return static_cast<void*>(nullptr); }, "cst"},
      {"comp_crv without members", GCO_COMP_CRV,
       [] { return static_cast<void*>(create_comp_crv(-1)); }, "comp_crv"},
      {"tcylinder without curves", GCO_TCYLINDER,
       [] { return static_cast<void*>(create_tcylinder(0)); }, "tcylinder"},
      {"srevolution without members", GCO_SREVOLUTION,
       [] { return static_cast<void*>(create_srevolution(0)); }, "srevolution"},
      {"rsurface without members", GCO_RSURFACE, [] { return static_cast<void*>(create_rsurface(0)); },
       "rsurface"},
      {"tcylinder whose generator lost its record", GCO_TCYLINDER,
       [] {
         TCYLINDER* t = create_tcylinder(-1);
         free_generator_entity(t->generator->gen_type, &t->generator->gen_entity);
         return static_cast<void*>(t);
       },
       "tcylinder"},
  };
  for (const Case& c : cases) {
    for (int form : {GCO_FORM_ASCII, GCO_FORM_BINARY}) {
      SCOPED_TRACE(std::string(c.what) + (form == GCO_FORM_ASCII ? " ascii" : " binary"));
      open_progress();
      void* record = c.make();
      int status = 0;
      const std::string path = write_body(
          form, [&](gco_stream* s, int* st) { put_record_body(s, c.type, record, st); }, &status);
      EXPECT_EQ(status, -1);
      const std::string bytes = read_whole_file(path);
      EXPECT_EQ(bytes.size(), form == GCO_FORM_ASCII ? 9u : 8u);  // the magic alone
      EXPECT_EQ(progress_text(),
                std::string("Error - ") + c.word + " record missing or incomplete, not written\n");
      close_progress_file();
      release_curve_record(c.type, record);
    }
  }
}

TEST_F(CurveBodiesTest, GeneratorStatusAndAFailedStatus) {
  // A generator of an unsupported type writes its version and type, then
  // sets the status to 10.
  GENERATOR text{GCO_GENERATOR, 4, nullptr};
  int status = 0;
  const std::string path = write_body(
      GCO_FORM_ASCII, [&](gco_stream* s, int* st) { put_generator(s, &text, st); }, &status);
  EXPECT_EQ(status, 10);
  EXPECT_EQ(read_whole_file(path), "VXC GCO \n1,4\n");

  // Once the status holds an error nothing more is written.
  POINT* point = create_point(-1);
  const std::string quiet = write_body(
      GCO_FORM_ASCII,
      [&](gco_stream* s, int* st) {
        *st = 3;
        put_point(s, point, st);
        put_generator(s, &text, st);
      },
      &status);
  EXPECT_EQ(status, 3);
  EXPECT_EQ(read_whole_file(quiet), "VXC GCO \n");
  free_point(&point);
}
