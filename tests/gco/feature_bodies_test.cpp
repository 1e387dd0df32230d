// The .gco bodies of PRIMSOL entities in both forms: the layouts value by
// value, round trips of every primitive type, empty records, the older hole
// and offset layouts, and bad or truncated bodies.

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "gco/file/gco_body_dispatch.h"
#include "gco/file/get_features.h"
#include "gco/file/put_features.h"
#include "gco/model/gco_alloc.h"
#include "gco/model/gco_dispatch.h"
#include "gco/records/curves.h"
#include "gco/records/features.h"
#include "gco/records/contour_output.h"
#include "tests/support/alloc_failures.h"
#include "tests/support/feature_samples.h"
#include "tests/support/gco_stream_support.h"
#include "tests/support/test_env.h"

namespace {

// Fixture with two ways of testing. Comparing body() with values() checks the writer against bytes
// spelled out value by value, so an error that writer and reader share cannot hide as it could in
// a round trip. read_back() and read_data_file() drive the reader and hand back whatever record it
// made, even after a failure, so the caller frees that record.
class FeatureBodyTest : public Gcv_test {
 protected:
  // The body that the writer gives for the record, after the magic.
  std::string body(int form, PRIMSOL* record) {
    // The status starts at 0 for each write because a nonzero one makes the writer write nothing.
    // Only the returned code reaches write_gco_values(); the status itself is dropped.
    return after_magic(write_gco_values(temp_path("body.gco"), form, [&](gco_stream* s) {
      int status = 0;
      return put_record_body(s, GCO_PRIMSOL, record, &status);
    }));
  }
  // The same file made from the values written one by one.
  std::string values(int form, const Gco_value_writer& write) {
    // The magic is cut off here just as in body(), so the two strings line up from the first value
    // of the body.
    return after_magic(write_gco_values(temp_path("values.gco"), form, write));
  }
  // Writes the values, then 4242, and reads one PRIMSOL body back; checks
  // that the reader stops exactly at the end of the body.
  int read_back(int form, const Gco_value_writer& write, PRIMSOL** record,
                bool then_4242 = true) {
    const std::string path = temp_path("read.gco");
    write_gco_values(path, form, [&](gco_stream* s) {
      // 4242 is a sentinel: a reader that stops one value early or late gets something else in its
      // place. Bodies that end too soon on purpose pass false, since the reader would otherwise
      // take 4242 for the next missing value. The results are joined with |, which unlike || has
      // no short cut, so both writes run and a failure of either leaves a nonzero result.
      return write(s) | (then_4242 ? put_int(s, 4242) : 0);
    });
    gco_stream s;
    // -99 keeps a file that could not be opened apart from the 0 and -1 that the tests expect of
    // the reader. The caller's pointer is not set on this path, so callers start it at nullptr.
    if (open_gco_read(path.c_str(), &s) != 0) return -99;
    void* made = nullptr;
    // The record is handed over whatever the code says, because the failure tests look at the type
    // and the null primitive of a record whose body could not be read in full.
    const int rc = get_record_body(&s, GCO_PRIMSOL, &made);
    *record = static_cast<PRIMSOL*>(made);
    // The sentinel is looked for only after a successful read; a failed one may have stopped
    // anywhere in the body.
    if (rc == 0 && then_4242) {
      int next = 0;
      EXPECT_EQ(get_int(&s, &next), 0);
      EXPECT_EQ(next, 4242);
    }
    close_gco_read(&s);
    return rc;
  }
  // Reads a hand-written file of the test data holding one PRIMSOL body.
  int read_data_file(const char* name, PRIMSOL** record) {
    gco_stream s;
    const std::string path = std::string(GCV_TEST_DATA_DIR) + "/" + name;
    if (open_gco_read(path.c_str(), &s) != 0) return -99;
    // Calls the PRIMSOL reader directly rather than through the dispatch by record type, and makes
    // no check of where the reading stopped.
    const int rc = get_psol(&s, record);
    close_gco_read(&s);
    return rc;
  }
};

const double zero3[3] = {0, 0, 0};
const double x_axis[3] = {1, 0, 0};
const double y_axis[3] = {0, 1, 0};

// A block with no edges, faces or other ids, placed at the origin with unit x and y axes. The
// caller owns it. The layout cases free it as soon as the primitive is made, while the record is
// written only later, so a primitive must not depend on the caller's block staying alive.
FEATURE_INFO* plain_block() {
  return create_feature_info(2600, 0, 0, nullptr, 0, nullptr, nullptr, zero3, x_axis, y_axis,
                             0, nullptr, 0, nullptr);
}

// The values of plain_block().
int put_plain_block(gco_stream* s) {
  // The first zero is a plain value, the next two are the edge and face counts. With both counts
  // at 0 no ids follow, and the nine doubles of origin, x axis and y axis come next. The two zeros
  // at the end are counts as well; the simple hole case shows a block with the lists filled in.
  int r = put_int(s, 0) | put_int(s, 0) | put_int(s, 0);
  for (const double v : {0.0, 0.0, 0.0, 1.0, 0.0, 0.0, 0.0, 1.0, 0.0}) r |= put_double(s, v);
  return r | put_int(s, 0) | put_int(s, 0);
}

// The values of a block of nothing at all (that of an empty record).
int put_empty_block(gco_stream* s) {
  // Differs from put_plain_block() only in the axes: all nine doubles are 0.0 here, while a plain
  // block has 1.0 as the fourth and the eighth.
  int r = put_int(s, 0) | put_int(s, 0) | put_int(s, 0);
  for (int i = 0; i < 9; ++i) r |= put_double(s, 0.0);
  return r | put_int(s, 0) | put_int(s, 0);
}

// A number and the text it was entered as. The two are stored side by side and need not look
// alike: the hole below pairs 6 with "dia=6".
int put_pair(gco_stream* s, double value, const char* text) {
  return put_double(s, value) | put_chars(s, text);
}

// Hands the primitive over to the record, so that free_psol() on the record is the only release in
// the tests. The pointer is untyped, which leaves it to the caller to pass a primitive of the kind
// that the type number stands for; nothing here checks it.
PRIMSOL* psol_of(int type, void* primitive) {
  PRIMSOL* record = create_psol(2600, type);
  record->primitive = primitive;
  return record;
}

// make gives a new record that the loop frees, and expected writes the same body by hand. expected
// runs once per form, so it must not keep state between calls.
struct Layout_case {
  const char* name;
  std::function<PRIMSOL*()> make;
  Gco_value_writer expected;
};

}  // namespace

// Each body value by value, in both forms.
TEST_F(FeatureBodyTest, BodiesFollowTheirLayouts) {
  // Each expected body opens with 8 and the type number. The 8 does not come from the number given
  // at creation: records created with 2600 and with 0 both get it.
  const std::vector<Layout_case> cases = {
      {"parallelepiped",
       [] {
         FEATURE_INFO* b = plain_block();
         const double origin[] = {1, 2, 3}, z[] = {0, 0, 1}, lengths[] = {10, 20, 30.5};
         const char* texts[] = {"10", "w=20", "30.5"};
         // The texts are passed apart from the lengths, and "w=20" beside 20 shows that a text
         // must come out as given and not be printed again from its number.
         PRIMSOL* p = psol_of(2, create_ppipd(2600, b, origin, x_axis, y_axis, z, lengths, texts,
                                              0.0, "0.0"));
         free_feature_info(&b);
         return p;
       },
       [](gco_stream* s) {
         int r = put_int(s, 8) | put_int(s, 2) | put_plain_block(s);
         for (const double v : {1, 2, 3, 1, 0, 0, 0, 1, 0, 0, 0, 1}) r |= put_double(s, v);
         // The three lengths stand together and their three texts follow as a group, unlike the
         // last value, which is written as a pair. Reading number, text, number, text here would
         // take the second length for a string.
         r |= put_double(s, 10) | put_double(s, 20) | put_double(s, 30.5);
         r |= put_chars(s, "10") | put_chars(s, "w=20") | put_chars(s, "30.5");
         return r | put_pair(s, 0.0, "0.0");
       }},
      {"cylinder with value texts printed with %.16g",
       [] {
         FEATURE_INFO* b = plain_block();
         const double top[] = {0, 0, 12.5};
         // One third has no exact decimal form, so its text is the 16 digit one and the double
         // beside it carries the full value. Both points, bottom and top, come before the three
         // pairs.
         PRIMSOL* p = psol_of(3, create_prot(2600, b, zero3, top, 0.0, "0.0", 1.0 / 3.0,
                                             "0.3333333333333333", 12.5, "12.5"));
         free_feature_info(&b);
         return p;
       },
       [](gco_stream* s) {
         int r = put_int(s, 8) | put_int(s, 3) | put_plain_block(s);
         for (const double v : {0.0, 0.0, 0.0, 0.0, 0.0, 12.5}) r |= put_double(s, v);
         return r | put_pair(s, 0.0, "0.0") | put_pair(s, 1.0 / 3.0, "0.3333333333333333") |
                put_pair(s, 12.5, "12.5");
       }},
      {"simple hole with all four further pairs",
       [] {
         const int edges[] = {3, 4}, faces[] = {9}, data[] = {2}, extra[] = {7};
         const double at[] = {1.5, -2, 0};
         // The only block in these cases with its lists filled: two edges, one face with one data
         // value, and one extra id. The last list stays empty, so both kinds of list appear in a
         // single body.
         FEATURE_INFO* b = create_feature_info(2600, 1, 2, edges, 1, faces, data, at, x_axis,
                                               y_axis, 1, extra, 0, nullptr);
         PRIMSOL* p = psol_of(16, create_phole(2600, b, 1, 6.0, "dia=6", 20.0, "20", 118.0,
                                               "118", 0, 0.0, "0.0", 0.0, "0.0", 0.0, "0.0",
                                               0.0, "0.0"));
         free_feature_info(&b);
         return p;
       },
       [](gco_stream* s) {
         int r = put_int(s, 8) | put_int(s, 16);
         // Traced through: the leading 1, edge count 2 with ids 3 and 4, face count 1 with id 9,
         // then the data value 2. The data has no count of its own, as it holds one value per
         // face.
         r |= put_int(s, 1) | put_int(s, 2) | put_int(s, 3) | put_int(s, 4);
         r |= put_int(s, 1) | put_int(s, 9) | put_int(s, 2);
         for (const double v : {1.5, -2.0, 0.0, 1.0, 0.0, 0.0, 0.0, 1.0, 0.0})
           r |= put_double(s, v);
         r |= put_int(s, 1) | put_int(s, 7) | put_int(s, 0);
         // The drill type 1 comes first, then diameter, depth and angle as pairs, then the through
         // flag 0. The four further pairs are written even though they are all zero, so the body
         // has the same shape for a simple hole as for any other.
         r |= put_int(s, 1) | put_pair(s, 6, "dia=6") | put_pair(s, 20, "20") |
              put_pair(s, 118, "118") | put_int(s, 0);
         for (int i = 0; i < 4; ++i) r |= put_pair(s, 0.0, "0.0");
         return r;
       }},
      {"pyramid: axes before apex",
       [] {
         FEATURE_INFO* b = plain_block();
         const int ids[] = {11, 12, 13};
         const double apex[] = {0, 0, 9};
         const double axes[] = {1, 1, 1, 1, 0, 0, 0, 1, 0};
         // The apex is passed before the axes but written after them. The 9 makes a mix-up
         // visible: the expected doubles start with 1, 1, 1 and end with 0, 0, 9.
         PRIMSOL* p = psol_of(9, create_prmd(2600, b, 3, ids, apex, axes));
         free_feature_info(&b);
         return p;
       },
       [](gco_stream* s) {
         int r = put_int(s, 8) | put_int(s, 9) | put_plain_block(s);
         r |= put_int(s, 3) | put_int(s, 11) | put_int(s, 12) | put_int(s, 13);
         for (const double v : {1, 1, 1, 1, 0, 0, 0, 1, 0, 0, 0, 9}) r |= put_double(s, v);
         return r;
       }},
      {"vase with its contour",
       [] {
         FEATURE_INFO* b = plain_block();
         const int ids[] = {5, 6, 7};
         const double vals[] = {0, 0, 0};
         const char* texts[] = {"0.0", "0.0", "0.0"};
         // One domain of three curves and one with none, to show that an empty domain still takes
         // its place in the count of the solid.
         CONT_DOM* doms[] = {create_cont_dom(2600, 3, ids, vals, texts),
                             create_cont_dom(2600, 0, nullptr, nullptr, nullptr)};
         CONT_SOL* sol = create_cont_sol(2600, 2, doms, 1);
         const double axes[] = {0, 0, 0, 1, 0, 0, 0, 0, 1};
         CONT_DEF* c = create_cont_def(2600, 1, &sol, axes);
         const double dir[] = {0, 0, 1};
         PRIMSOL* p = psol_of(6, create_prswp(2600, b, c, zero3, dir, 0.0, "0", 6.25, "360", 0.0,
                                              "0.0", 0.0, "0.0"));
         // The contour is taken apart before the record is ever written, so the sweep must not
         // rely on any of these pieces. Each level is freed on its own here: definition, solid,
         // then the domains.
         free_cont_def(&c);
         free_cont_sol(&sol);
         for (CONT_DOM*& d : doms) free_cont_dom(&d);
         free_feature_info(&b);
         return p;
       },
       [](gco_stream* s) {
         int r = put_int(s, 8) | put_int(s, 6) | put_plain_block(s);
         r |= put_int(s, 1) | put_int(s, 2);                     // one solid of two domains
         // Curves are stored by kind and not one by one: the count 3, all ids, all values, then
         // all texts.
         r |= put_int(s, 3) | put_int(s, 5) | put_int(s, 6) | put_int(s, 7);
         for (int i = 0; i < 3; ++i) r |= put_double(s, 0.0);
         for (int i = 0; i < 3; ++i) r |= put_chars(s, "0.0");
         r |= put_int(s, 0);                                     // the empty domain
         r |= put_int(s, 1);                                     // closed
         for (const double v : {0, 0, 0, 1, 0, 0, 0, 0, 1}) r |= put_double(s, v);
         for (const double v : {0, 0, 0, 0, 0, 1}) r |= put_double(s, v);
         // 6.25 goes with the text "360", so a writer that printed the text from the number would
         // fail here.
         return r | put_pair(s, 0, "0") | put_pair(s, 6.25, "360") | put_pair(s, 0, "0.0") |
                put_pair(s, 0, "0.0");
       }},
      {"mirror transform",
       [] {
         FEATURE_INFO* b = plain_block();
         const double m[12] = {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 0};
         PRIMSOL* p = psol_of(29, create_ptransf(2600, b, 4, 1, "1", 1.0, "1.0", m));
         free_feature_info(&b);
         return p;
       },
       [](gco_stream* s) {
         int r = put_int(s, 8) | put_int(s, 29) | put_plain_block(s);
         // The integer 1 has a text too. It needs put_int() and put_chars(), as put_pair() would
         // store the number as a double.
         r |= put_int(s, 4) | put_int(s, 1) | put_chars(s, "1") | put_pair(s, 1.0, "1.0");
         for (const double v : {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 0}) r |= put_double(s, v);
         return r;
       }},
      {"variable fillet without edges",
       [] {
         FEATURE_INFO* b = plain_block();
         // The five integers 1, 0, 2, 0, 3 are mostly different from one another so that swapped
         // fields show up. With an edge count of 0 the edge list may be null, and the body ends at
         // that count.
         PRIMSOL* p = psol_of(30, create_pvfll(2600, b, 1, 0, 2, 0, 3, 0.01, 0, nullptr));
         free_feature_info(&b);
         return p;
       },
       [](gco_stream* s) {
         return put_int(s, 8) | put_int(s, 30) | put_plain_block(s) | put_int(s, 1) |
                put_int(s, 0) | put_int(s, 2) | put_int(s, 0) | put_int(s, 3) |
                put_double(s, 0.01) | put_int(s, 0);
       }},
      {"variable fillet with an edge without points",
       [] {
         FEATURE_INFO* b = plain_block();
         // An edge without points takes a null point list and ends with the point count 0. The -1
         // checks that negative integers come through in both forms.
         FILLET_EDGE* e = create_fillet_edge(2600, 1, 44, -1, 2.0, "2", 0.0, "0.0", 0, nullptr);
         PRIMSOL* p = psol_of(30, create_pvfll(2600, b, 0, 0, 0, 0, 0, 0.5, 1, &e));
         free_fillet_edge(&e);
         free_feature_info(&b);
         return p;
       },
       [](gco_stream* s) {
         int r = put_int(s, 8) | put_int(s, 30) | put_plain_block(s);
         for (int i = 0; i < 5; ++i) r |= put_int(s, 0);
         r |= put_double(s, 0.5) | put_int(s, 1);
         return r | put_int(s, 1) | put_int(s, 44) | put_int(s, -1) | put_pair(s, 2.0, "2") |
                put_pair(s, 0.0, "0.0") | put_int(s, 0);
       }},
      {"thickness without faces: its block only",
       [] {
         FEATURE_INFO* b = plain_block();
         // Both lists are null because their length is the face count of the block, here 0. The
         // body therefore holds no count for them, and nothing follows the block.
         PRIMSOL* p = psol_of(31, create_pthck(2600, b, nullptr, nullptr));
         free_feature_info(&b);
         return p;
       },
       [](gco_stream* s) { return put_int(s, 8) | put_int(s, 31) | put_plain_block(s); }},
      {"plane: the PLANE body without its version",
       [] {
         const double org[] = {0, 0, 3}, u[] = {0, 2, 0}, v[] = {0, 0, 0};
         // The body holds tidied axes and not the ones passed in: u of length 2 comes out as (0,
         // 1, 0), and the zero v comes out as (0, 0, 1), the cross product of the normal (1, 0, 0)
         // and u. The 2500 given at creation appears nowhere in the body, and there is no feature
         // information block.
         return psol_of(10, create_plane(2500, 1.0, 0.0, 0.0, -3.0, org, u, v));
       },
       [](gco_stream* s) {
         int r = put_int(s, 8) | put_int(s, 10);
         for (const double v : {1.0, 0.0, 0.0, -3.0, 0.0, 0.0, 3.0, 0.0, 1.0, 0.0, 0.0, 0.0, 1.0})
           r |= put_double(s, v);
         return r;
       }},
      {"volume",
       [] {
         PRIMSOL* p = create_psol(2600, 14);
         // A volume has no primitive at all; its one value is an id held in the PRIMSOL itself.
         p->solid_id = 33;
         return p;
       },
       [](gco_stream* s) { return put_int(s, 8) | put_int(s, 14) | put_int(s, 33); }},
      {"empty fillet: an empty block and an empty text",
       [] { return psol_of(23, create_pfill(0)); },
       [](gco_stream* s) {
         // A primitive created with nothing in it still gets the full layout, with zeros and empty
         // strings in the places of the missing parts, so that the reader can go through it like
         // any other body.
         return put_int(s, 8) | put_int(s, 23) | put_empty_block(s) | put_pair(s, 0.0, "");
       }},
      {"empty prism: an empty block and an empty contour",
       [] { return psol_of(8, create_plswp(0)); },
       [](gco_stream* s) {
         // Of the two 8s the first opens the body as in the other cases and the second is the
         // type. The contour shrinks to a solid count of 0 but keeps its nine axis values. The 1
         // further down is the only later value that is neither zero nor empty.
         int r = put_int(s, 8) | put_int(s, 8) | put_empty_block(s) | put_int(s, 0);
         for (int i = 0; i < 9 + 3; ++i) r |= put_double(s, 0.0);  // axes, direction
         r |= put_int(s, 1) | put_pair(s, 0, "") | put_pair(s, 0, "");
         for (int i = 0; i < 18; ++i) r |= put_double(s, 0.0);
         return r | put_pair(s, 0, "") | put_pair(s, 0, "") | put_pair(s, 0, "") |
                put_int(s, 0);
       }},
      {"empty primitive solid", [] { return create_psol(0); },
       [](gco_stream* s) { return put_int(s, 8) | put_int(s, 0); }},
  };
  for (const Layout_case& c : cases) {
    SCOPED_TRACE(c.name);
    // One record serves both forms, which also shows that writing it does not change it.
    PRIMSOL* record = c.make();
    for (const int form : {GCO_FORM_ASCII, GCO_FORM_BINARY})
      EXPECT_EQ(body(form, record), values(form, c.expected)) << (form ? "ascii" : "binary");
    free_psol(&record);
  }
}

// A primitive solid whose primitive cannot be written is written as an empty
// one, which loads back, with a warning.
TEST_F(FeatureBodyTest, PrimitiveThatCannotBeWrittenIsWrittenAsEmpty) {
  struct Case {
    const char* name;
    std::function<PRIMSOL*()> make;
    const char* warning;
  };
  // Three ways to have no primitive to write: a known type whose pointer is null, a type the
  // writer does not know, and no record at all, which the warning reports as type 0.
  const Case cases[] = {
      {"torus without its primitive", [] { return create_psol(2600, 5); },
       "Warning - primitive solid of type 5 without its primitive written as an empty one\n"},
      {"unknown type", [] { return create_psol(2600, 40); },
       "Warning - primitive solid of type 40 without its primitive written as an empty one\n"},
      {"no record", []() -> PRIMSOL* { return nullptr; },
       "Warning - primitive solid of type 0 without its primitive written as an empty one\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Starts the message text afresh for each case; the comparison below is with the whole text,
    // so leftovers of an earlier case would break it.
    open_progress();
    PRIMSOL* record = c.make();
    EXPECT_EQ(body(GCO_FORM_ASCII, record),
              values(GCO_FORM_ASCII, [](gco_stream* s) { return put_int(s, 8) | put_int(s, 0); }));
    // Must come before read_back(), which writes the same record again and so can add to the
    // messages.
    EXPECT_EQ(progress_text(), c.warning);
    PRIMSOL* back = nullptr;
    EXPECT_EQ(read_back(GCO_FORM_BINARY,
                        [&](gco_stream* s) {
                          int status = 0;
                          return put_psol(s, record, &status);
                        },
                        &back),
              0);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->prim_type, 0);
    EXPECT_EQ(back->primitive, nullptr);
    free_psol(&back);
    free_psol(&record);
  }
}

TEST_F(FeatureBodyTest, WriterWritesNothingOnceTheStatusHoldsAnError) {
  PRIMSOL* record = sample_psol(26);
  const std::string bytes =
      write_gco_values(temp_path("s.gco"), GCO_FORM_BINARY, [&](gco_stream* s) {
        // -2 stands for an error left by an earlier record. The writer must pass it on unchanged,
        // both as its result and in the status, and not replace it with a code of its own.
        int status = -2;
        EXPECT_EQ(put_psol(s, record, &status), -2);
        EXPECT_EQ(status, -2);
        return 0;
      });
  // Only the eight bytes of the magic are in the file, so not even the opening value of the body
  // was written.
  EXPECT_EQ(bytes, "vxc gco ");
  free_psol(&record);
}

// Every primitive type loads back equal from both forms; empty primitive
// records load back with an empty block, contour and texts.
TEST_F(FeatureBodyTest, EveryTypeRoundTripsInBothForms) {
  for (int type = 1; type <= PSOL_MAX_TYPE; ++type) {
    for (const bool empty : {false, true}) {
      PRIMSOL* record = empty ? empty_primitive_psol(type) : sample_psol(type);
      // The sample makers give null for a type they have no record for, and such types are passed
      // over.
      if (!record) continue;
      for (const int form : {GCO_FORM_ASCII, GCO_FORM_BINARY}) {
        SCOPED_TRACE("type " + std::to_string(type) + (empty ? " empty" : "") +
                     (form ? " ascii" : " binary"));
        PRIMSOL* back = nullptr;
        ASSERT_EQ(read_back(form,
                            [&](gco_stream* s) {
                              int status = 0;
                              return put_psol(s, record, &status);
                            },
                            &back),
                  0);
        Compare_options options;
        // A body cannot tell a missing text or block from an empty one, so null goes out and ""
        // comes back. Only the empty records are compared this loosely; for the samples the same
        // difference counts as a failure.
        options.null_text_is_empty = empty;
        options.null_block_is_empty = empty;
        EXPECT_EQ(psol_difference(record, back, options), "");
        free_psol(&back);
      }
      free_psol(&record);
    }
  }
}

TEST_F(FeatureBodyTest, UnrecognisedTypeHandsBackTheRecordWithoutPrimitive) {
  open_progress();
  PRIMSOL* back = nullptr;
  // The body is made by hand because the writer would turn type 40 into an empty solid, and the
  // reader's error would never be reached.
  EXPECT_EQ(read_back(GCO_FORM_ASCII, [](gco_stream* s) { return put_int(s, 8) | put_int(s, 40); },
                      &back),
            -1);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->prim_type, 40);
  EXPECT_EQ(back->primitive, nullptr);
  EXPECT_EQ(progress_text(), "Error unrecognised primitive type 40\n");
  free_psol(&back);
}

// A body cut short anywhere fails, naming the records that could not be
// made, and leaves nothing behind.
TEST_F(FeatureBodyTest, TruncatedBodiesFail) {
  for (int type = 1; type <= PSOL_MAX_TYPE; ++type) {
    PRIMSOL* record = sample_psol(type);
    if (!record) continue;
    const std::string full =
        write_gco_values(temp_path("full.gco"), GCO_FORM_BINARY, [&](gco_stream* s) {
          int status = 0;
          return put_psol(s, record, &status);
        });
    // The first cut, at 8, leaves the magic alone with no body. Since cut stays below the full
    // size, at least one byte is missing each time. Steps of 3 vary where the cut falls while
    // keeping the number of files down.
    for (std::size_t cut = 8; cut < full.size(); cut += 3) {
      SCOPED_TRACE("type " + std::to_string(type) + " cut at " + std::to_string(cut));
      const std::string path = write_bytes_file(temp_path("cut.gco"), full.substr(0, cut));
      gco_stream s;
      ASSERT_EQ(open_gco_read(path.c_str(), &s), 0);
      PRIMSOL* back = nullptr;
      EXPECT_NE(get_psol(&s, &back), 0);
      // An early cut may leave no record at all. Once there is one, its type has been read and
      // must be right, and a half read primitive must not be hanging from it.
      if (back) {
        EXPECT_EQ(back->prim_type, type);
        if (type != PSOL_VOLUME && type != PSOL_ISOL) {
          EXPECT_EQ(back->primitive, nullptr);
        }
      }
      free_psol(&back);
      close_gco_read(&s);
    }
    free_psol(&record);
  }
}

TEST_F(FeatureBodyTest, FailedRecordsNameThemselves) {
  struct Case {
    int type;
    std::string last_message;
  };
  // Types 10, 14 and 15 are left out. A plane and a volume have no block to cut short, and the
  // plane has a test of its own below. Several types share a message: 1, 3, 4 and 5 all report a
  // rotation object, 8 and 27 a linear sweep, 23 and 30 a fillet.
  const Case cases[] = {
      {1, "Error in creation of primitive rotation object\n"},
      {2, "Error in creation of primitive parallelepiped object\n"},
      {3, "Error in creation of primitive rotation object\n"},
      {4, "Error in creation of primitive rotation object\n"},
      {5, "Error in creation of primitive rotation object\n"},
      {6, "Error in creation of primitive rotational sweep object\n"},
      {7, "Error in creation of primitive pipe object\n"},
      {8, "Error in creation of primitive linear sweep object\n"},
      {9, "Error in creation of primitive pyramid object\n"},
      {11, "Error in creation of primitive close surface\n"},
      {12, "Error in creation of primitive offset object\n"},
      {13, "Error in creation of primitive project object\n"},
      {16, "Error in creation of primitive hole feature object\n"},
      {17, "Error in creation of primitive slot feature object\n"},
      {18, "Error in creation of primitive groove feature object\n"},
      {19, "Error in creation of primitive pocket feature object\n"},
      {20, "Error in creation of primitive boss feature object\n"},
      {21, "Error in creation of primitive pad feature object\n"},
      {22, "Error in creation of primitive user defined feature object\n"},
      {23, "Error in creation of primitive fillet feature object\n"},
      {24, "Error in creation of primitive draft feature object\n"},
      {25, "Error in creation of primitive chamfer feature object\n"},
      {26, "Error in creation of primitive shell feature object\n"},
      {27, "Error in creation of primitive linear sweep object\n"},
      {28, "Error in creation of primitive instance object\n"},
      {29, "Error in creation of primitive transform object\n"},
      {30, "Error in creation of primitive fillet feature object\n"},
      {31, "Error in creation of feature info structure\n"},  // no message of its own
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    open_progress();
    PRIMSOL* back = nullptr;
    // The body ends inside the feature information block.
    EXPECT_EQ(read_back(GCO_FORM_BINARY,
                        [&](gco_stream* s) {
                          // After the opening 8 and the type come only the first value of the
                          // block and an edge count of 0, so the face count is missing. The false
                          // below keeps 4242 out of the file, where it would be read as that
                          // count.
                          return put_int(s, 8) | put_int(s, c.type) | put_int(s, 0) |
                                 put_int(s, 0);
                        },
                        &back, false),
              -1);
    const std::string text = progress_text();
    // Stops the case if the text is too short; the unsigned subtraction on the next line would
    // wrap around and substr() would throw.
    ASSERT_GE(text.size(), c.last_message.size());
    EXPECT_EQ(text.substr(text.size() - c.last_message.size()), c.last_message);
    // The block reports first and the primitive around it last. For type 31 both checks find the
    // same single message.
    EXPECT_EQ(text.find("Error in creation of feature info structure\n"), 0u);
    free_psol(&back);
  }
}

TEST_F(FeatureBodyTest, PlaneThatCannotBeMadeFailsWithItsMessage) {
  open_progress();
  PRIMSOL* back = nullptr;
  // Keeps anything printed to standard output during the read out of the test log; the captured
  // text is dropped, and only the progress messages are checked.
  testing::internal::CaptureStdout();
  EXPECT_EQ(read_back(GCO_FORM_ASCII,
                      [](gco_stream* s) {
                        int r = put_int(s, 8) | put_int(s, 10);
                        // Four coefficients and three vectors make 13 doubles, so the body is
                        // complete. It fails because of its values: a normal of zero length
                        // defines no plane.
                        for (int i = 0; i < 13; ++i) r |= put_double(s, 0.0);
                        return r;
                      },
                      &back),
            -1);
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(progress_text(), "Error in creation of plane object\n");
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->prim_type, 10);
  EXPECT_EQ(back->primitive, nullptr);
  free_psol(&back);
}

TEST_F(FeatureBodyTest, NestedFailuresLogEachLevel) {
  struct Case {
    const char* name;
    Gco_value_writer body;
    const char* messages;
  };
  // Each level that fails adds its own line, so the messages run from the innermost record
  // outwards. In the first case the counts 1, 1, 1 stand for one solid, one domain and one curve,
  // and the file ends where the id of the curve should be.
  const Case cases[] = {
      {"a sweep whose contour domain ends after its count",
       [](gco_stream* s) {
         return put_int(s, 8) | put_int(s, 27) | put_plain_block(s) | put_int(s, 1) |
                put_int(s, 1) | put_int(s, 1);
       },
       "Error - contour curve count 1 is more than the rest of the file can hold\n"
       "Error in creation of contour domain structure\n"
       "Error in creation of contour solid structure\n"
       "Error in creation of contour definition structure\n"
       "Error in creation of primitive linear sweep object\n"},
      {"a variable fillet whose fillet point ends after its radius",
       [](gco_stream* s) {
         int r = put_int(s, 8) | put_int(s, 30) | put_plain_block(s);
         for (int i = 0; i < 5; ++i) r |= put_int(s, 0);
         r |= put_double(s, 0.1) | put_int(s, 1);
         // One edge with ids 1, 2, -1 and two pairs, then a point count of 1. That count is
         // accepted, as no count message is expected; the point itself fails when its text is
         // missing after the radius 2.5.
         r |= put_int(s, 1) | put_int(s, 2) | put_int(s, -1) | put_pair(s, 1, "1") |
              put_pair(s, 1, "1") | put_int(s, 1);
         return r | put_double(s, 2.5);
       },
       "Error in creation of fillet point structure\n"
       "Error in creation of fillet edge structure\n"
       "Error in creation of primitive fillet feature object\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    open_progress();
    PRIMSOL* back = nullptr;
    EXPECT_EQ(read_back(GCO_FORM_BINARY, c.body, &back, false), -1);
    EXPECT_EQ(progress_text(), c.messages);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->primitive, nullptr);
    free_psol(&back);
  }
}

// Counts are checked before anything is allocated from them.
TEST_F(FeatureBodyTest, BadCountsAreRejected) {
  struct Case {
    const char* name;
    Gco_value_writer body;
    const char* first_message;
  };
  // Each body is valid up to the count under test. Small counts are caught as well: 3 thicknesses
  // are too many when nothing follows. 1 << 30 appears in its message as 1073741824.
  const Case cases[] = {
      {"huge edge count",
       [](gco_stream* s) {
         return put_int(s, 8) | put_int(s, 23) | put_int(s, 0) | put_int(s, 2000000000);
       },
       "Error - feature edge count 2000000000 is more than the rest of the file can hold\n"},
      {"negative face count",
       [](gco_stream* s) {
         return put_int(s, 8) | put_int(s, 23) | put_int(s, 0) | put_int(s, 0) | put_int(s, -4);
       },
       "Error - feature face count -4 is negative\n"},
      {"huge pipe curve count",
       [](gco_stream* s) {
         return put_int(s, 8) | put_int(s, 7) | put_plain_block(s) | put_int(s, 1 << 30);
       },
       "Error - primitive curve count 1073741824 is more than the rest of the file can hold\n"},
      {"huge thickness count",
       [](gco_stream* s) {
         return put_int(s, 8) | put_int(s, 26) | put_plain_block(s) | put_pair(s, 1, "1") |
                put_pair(s, 0, "0") | put_int(s, 3);
       },
       "Error - shell thickness count 3 is more than the rest of the file can hold\n"},
      {"huge fillet point count",
       [](gco_stream* s) {
         int r = put_int(s, 8) | put_int(s, 30) | put_plain_block(s);
         for (int i = 0; i < 5; ++i) r |= put_int(s, 0);
         return r | put_double(s, 0.1) | put_int(s, 1) | put_int(s, 1) | put_int(s, 2) |
                put_int(s, -1) | put_pair(s, 1, "1") | put_pair(s, 1, "1") |
                put_int(s, 99999);
       },
       "Error - fillet point count 99999 is more than the rest of the file can hold\n"},
      {"thickness of more faces than the file holds",
       [](gco_stream* s) {
         // The thickness list takes its count from the block, which names six faces here with six
         // data values. A single double follows the block, too little for six faces, so the check
         // must compare the face count with what is left of the file.
         const int faces[] = {1, 2, 3, 4, 5, 6};
         int r = put_int(s, 8) | put_int(s, 31) | put_int(s, 0) | put_int(s, 0) | put_int(s, 6);
         for (const int f : faces) r |= put_int(s, f);
         for (const int f : faces) r |= put_int(s, f);
         for (int i = 0; i < 9; ++i) r |= put_double(s, 0.0);
         return r | put_int(s, 0) | put_int(s, 0) | put_double(s, 1.0);
       },
       "Error - thickness face count 6 is more than the rest of the file can hold\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    open_progress();
    PRIMSOL* back = nullptr;
    const std::string path = temp_path("bad.gco");
    write_gco_values(path, GCO_FORM_BINARY, c.body);
    gco_stream s;
    ASSERT_EQ(open_gco_read(path.c_str(), &s), 0);
    EXPECT_EQ(get_psol(&s, &back), -1);
    close_gco_read(&s);
    // Only the start of the text is compared, because the records around the bad count add their
    // own messages after it.
    EXPECT_EQ(progress_text().substr(0, std::strlen(c.first_message)), c.first_message);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->primitive, nullptr);
    free_psol(&back);
  }
}

// Every failed allocation while reading gives a failed read and leaves
// nothing behind.
TEST_F(FeatureBodyTest, FailedAllocationsWhileReadingFailTheRead) {
  // These types have lists or nested records to allocate: contours in 8 and 27, thicknesses in 26,
  // edges with their points in 30.
  for (const int type : {8, 26, 27, 30}) {
    PRIMSOL* record = sample_psol(type);
    const std::string path = temp_path("oom.gco");
    write_gco_values(path, GCO_FORM_ASCII, [&](gco_stream* s) {
      int status = 0;
      return put_psol(s, record, &status);
    });
    // Shared by the two callbacks below: attempt fills it, and release frees what the attempt
    // left, whether or not the read succeeded.
    PRIMSOL* back = nullptr;
    int kept_primitive = 0;  // failed reads that handed back a primitive
    const long allocations = expect_allocation_failures_reported(
        "get_psol " + std::to_string(type),
        {.attempt =
             [&] {
               // The file is opened anew for every attempt, so each one reads from the start. It
               // is closed before the result is looked at, so a failed read does not leave it
               // open.
               gco_stream s;
               if (open_gco_read(path.c_str(), &s) != 0) return false;
               const int rc = get_psol(&s, &back);
               close_gco_read(&s);
               if (rc != 0 && back && back->primitive) ++kept_primitive;
               return rc == 0;
             },
         .release = [&] { free_psol(&back); }});
    // Guards against a run that proves nothing because hardly any allocation was made to fail.
    EXPECT_GT(allocations, 10) << type;
    EXPECT_EQ(kept_primitive, 0) << type;
    free_psol(&record);
  }
}

// ---- older record versions (hand-written files) ---------------------------------

TEST_F(FeatureBodyTest, OffsetOfVersionSevenMakesItsTextsFromTheValues) {
  PRIMSOL* back = nullptr;
  ASSERT_EQ(read_data_file("psol_offset_v7.gco", &back), 0);
  ASSERT_EQ(back->prim_type, PSOL_OFFSET);
  const POFST* offset = static_cast<POFST*>(back->primitive);
  ASSERT_NE(offset, nullptr);
  EXPECT_EQ(offset->surface_id, 12);
  EXPECT_EQ(offset->offset1, 1.5);
  EXPECT_STREQ(offset->offset1_expr, "1.5");
  EXPECT_EQ(offset->offset2, 2.0);
  // The text made for 2.0 is "2" and not "2.0": trailing zeros are dropped, as %.16g does.
  EXPECT_STREQ(offset->offset2_expr, "2");
  EXPECT_EQ(offset->finfo->nfaces, 1);
  EXPECT_EQ(offset->finfo->face_ids[0], 12);
  free_psol(&back);
}

TEST_F(FeatureBodyTest, OffsetOfVersionSevenWithManyDigits) {
  PRIMSOL* back = nullptr;
  ASSERT_EQ(read_data_file("psol_offset_v7_digits.gco", &back), 0);
  const POFST* offset = static_cast<POFST*>(back->primitive);
  ASSERT_NE(offset, nullptr);
  EXPECT_EQ(offset->offset1, 0.1);
  // 16 significant digits give "0.1" here, where 17 would give "0.10000000000000001". The doubles
  // are compared exactly, so the number must not be rounded to match its text.
  EXPECT_STREQ(offset->offset1_expr, "0.1");
  EXPECT_EQ(offset->offset2, -1.0 / 3.0);
  EXPECT_STREQ(offset->offset2_expr, "-0.3333333333333333");
  free_psol(&back);
}

TEST_F(FeatureBodyTest, HoleOfVersionSevenTakesTheCounterboreFromTheCountersink) {
  PRIMSOL* back = nullptr;
  ASSERT_EQ(read_data_file("psol_hole_v7.gco", &back), 0);
  ASSERT_EQ(back->prim_type, PSOL_HOLE);
  const PHOLE* hole = static_cast<PHOLE*>(back->primitive);
  ASSERT_NE(hole, nullptr);
  EXPECT_EQ(hole->drill_type, 2);
  EXPECT_EQ(hole->diameter, 6.6);
  EXPECT_STREQ(hole->diameter_expr, "d=6.6");
  EXPECT_EQ(hole->through_flag, 1);
  EXPECT_EQ(hole->csink_diameter, 12.0);
  EXPECT_STREQ(hole->csink_diameter_expr, "cs=12");
  // The counterbore diameter repeats the countersink's 12.0 and its text "cs=12", while the
  // counterbore depth and the countersink angle have values of their own.
  EXPECT_EQ(hole->cbore_diameter, 12.0);
  EXPECT_STREQ(hole->cbore_diameter_expr, "cs=12");
  // Compares addresses, not characters. Each field needs its own string; with a shared one,
  // freeing or changing one text would hit the other.
  EXPECT_NE(hole->cbore_diameter_expr, hole->csink_diameter_expr);
  EXPECT_EQ(hole->cbore_depth, 3.0);
  EXPECT_STREQ(hole->cbore_depth_expr, "3");
  EXPECT_EQ(hole->csink_angle, 90.0);
  EXPECT_STREQ(hole->csink_angle_expr, "90");
  free_psol(&back);
}

TEST_F(FeatureBodyTest, OtherTypesOfVersionSevenReadTheSameLayout) {
  PRIMSOL* back = nullptr;
  ASSERT_EQ(read_data_file("psol_fillet_v7.gco", &back), 0);
  ASSERT_EQ(back->prim_type, PSOL_FILLET);
  const PFILL* fillet = static_cast<PFILL*>(back->primitive);
  ASSERT_NE(fillet, nullptr);
  EXPECT_EQ(fillet->finfo->nedges, 3);
  // Checking the last of the three ids shows that the whole list was read, and the radius after it
  // that the reader did not lose its place.
  EXPECT_EQ(fillet->finfo->edge_ids[2], 103);
  EXPECT_EQ(fillet->radius, 2.5);
  EXPECT_STREQ(fillet->radius_expr, "r=2.5");
  free_psol(&back);
}

// ---- sub-record writers --------------------------------------------------------

TEST_F(FeatureBodyTest, NullSubRecordsWriteNothingAndFail) {
  // The callback returns 0 so that the expected failures are checked one by one and do not count
  // as a failure to write the file. Only the magic may be left in it.
  const std::string bytes =
      write_gco_values(temp_path("null.gco"), GCO_FORM_BINARY, [](gco_stream* s) {
        EXPECT_EQ(put_feature_info(s, nullptr), -1);
        EXPECT_EQ(put_cont_def(s, nullptr), -1);
        EXPECT_EQ(put_cont_sol(s, nullptr), -1);
        EXPECT_EQ(put_cont_dom(s, nullptr), -1);
        EXPECT_EQ(put_fillet_edge(s, nullptr), -1);
        EXPECT_EQ(put_fillet_point(s, nullptr), -1);
        return 0;
      });
  EXPECT_EQ(bytes, "vxc gco ");
}

// A missing domain ends the contour solid's output after the count and the
// domains before it.
TEST_F(FeatureBodyTest, ContourSolidStopsAtAMissingDomain) {
  const int ids[] = {3};
  const double half[] = {0.5};
  const char* texts[] = {"0.5"};
  CONT_DOM* dom = create_cont_dom(2600, 1, ids, half, texts);
  CONT_DOM* doms[] = {dom, nullptr};
  // The solid is put together by hand from an empty one, since it has to claim two domains while
  // the second is null. The array and the domain are only lent to it.
  CONT_SOL* sol = create_cont_sol(0);
  sol->ndoms = 2;
  sol->doms = doms;
  sol->closed = 1;
  int result = 0;
  const std::string written = values(GCO_FORM_ASCII, [&](gco_stream* s) {
    // The result is carried out through a variable because the callback returns 0, which lets the
    // bytes written before the failure be compared.
    result = put_cont_sol(s, sol);
    return 0;
  });
  EXPECT_EQ(result, -1);
  EXPECT_EQ(written, values(GCO_FORM_ASCII, [](gco_stream* s) {
              // The count is still 2, followed by the one domain present: one curve with id 3,
              // value 0.5 and its text. The closed flag is missing, as the output ends at the null
              // domain.
              return put_int(s, 2) | put_int(s, 1) | put_int(s, 3) | put_double(s, 0.5) |
                     put_chars(s, "0.5");
            }));
  // The lent array lives on the stack and must be taken off before free_cont_sol(), which would
  // otherwise try to release it. The domain is then freed separately, exactly once.
  sol->doms = nullptr;
  sol->ndoms = 0;
  free_cont_sol(&sol);
  free_cont_dom(&dom);
}

TEST_F(FeatureBodyTest, FilletPointLayout) {
  // Five different values, passed in the order in which they are stored, so any two that change
  // places show up in the bytes.
  FILLET_POINT* point = create_fillet_point(2600, 2.5, "r=2.5", 0.75, 3, -1.5);
  EXPECT_EQ(values(GCO_FORM_BINARY, [&](gco_stream* s) { return put_fillet_point(s, point); }),
            values(GCO_FORM_BINARY, [](gco_stream* s) {
              return put_double(s, 2.5) | put_chars(s, "r=2.5") | put_double(s, 0.75) |
                     put_int(s, 3) | put_double(s, -1.5);
            }));
  free_fillet_point(&point);
}
