// .gco bodies of the topology, facetted, analytic, CSG and sketch records:
// the exact ASCII layouts, both forms read back, what the readers change on
// load, the older body versions and the checks on bad bodies.
#include <cstring>
#include <functional>
#include <string>

#include "gco/file/gco_body_dispatch.h"
#include "gco/file/gco_stream.h"
#include "gco/model/gco_alloc.h"
#include "gco/model/gco_dispatch.h"
#include "gco/records/topology.h"
#include "tests/support/alloc_failures.h"
#include "tests/support/block_builder.h"
#include "tests/support/stdout_capture.h"
#include "tests/support/test_env.h"
#include "tests/support/topology_records.h"

using topology_fixtures::int_list;
using topology_fixtures::Sample;
using topology_fixtures::sample;
using topology_fixtures::sample_fsol;
using topology_fixtures::sample_fsol2;
using topology_fixtures::samples;

namespace {
// Writes records as .gco bodies, reads them back and compares the two through the ASCII text they
// produce. round_trip writes a body with a sentinel int behind it and passes the file to
// read_file, which checks that the reader stopped right before the sentinel; ascii_of and
// write_body return the body without the magic. Other tests give the readers hand-written bodies
// through data_file, give the writers missing records or arrays, or make allocations fail. Records
// travel as void pointers, so the type code given to the write, read and free calls must match the
// record.
const double ORIGIN[3] = {0, 0, 0};

// Written directly behind a body. A reader that takes one value too few or too many does not find
// this number as the next int.
constexpr int SENTINEL = 424242;

}  // namespace

// The helpers use separate file names, body.gco, round.gco and data.gco, so taking the ASCII text
// of a record does not disturb a file written by round_trip or data_file.
class TopologyBodyTest : public Gcv_test {
 protected:
  // Writes the bodies that `write` puts after a magic line of their own and
  // returns the text after that line (ASCII) or the bytes after the magic.
  std::string write_body(int form, const std::function<void(gco_stream*, int*)>& write) {
    const std::string path = temp_path("body.gco");
    gco_stream s;
    EXPECT_EQ(open_gco_file(path.c_str(), form, &s), 0);
    // In ASCII form the record end puts a line break after the magic, so that the body begins on a
    // line of its own. The binary form has no such break.
    if (form == GCO_FORM_ASCII) {
      EXPECT_EQ(put_end_of_record(&s), 0);
    }
    // The status must start at 0, because the writers put nothing once it holds an error.
    int status = 0;
    write(&s, &status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(close_gco_file(&s), 0);
    const std::string bytes = read_whole_file(path);
    // The magic takes 8 bytes in both forms; the ninth one skipped in ASCII is the line break
    // written above.
    return bytes.substr(form == GCO_FORM_ASCII ? 9 : 8);
  }

  // Writes one record body of a type followed by a sentinel int, reads the
  // body back into *read and checks that the sentinel follows it.
  int round_trip(int form, int type, void* record, void** read) {
    const std::string path = temp_path("round.gco");
    gco_stream s;
    EXPECT_EQ(open_gco_file(path.c_str(), form, &s), 0);
    int status = 0;
    put_record_body(&s, type, record, &status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(put_int(&s, SENTINEL), 0);
    EXPECT_EQ(close_gco_file(&s), 0);
    return read_file(path, type, read);
  }

  // Reads one body of a type from a file whose magic is followed by it.
  int read_file(const std::string& path, int type, void** read, bool check_sentinel = true) {
    gco_stream s;
    EXPECT_EQ(open_gco_read(path.c_str(), &s), 0);
    *read = nullptr;
    // The pointer was cleared just before, so a null after the call means that the reader handed
    // over no record, even if the status is 0.
    const int r = get_record_body(&s, type, read);
    // The position in the stream means something only after a successful read. Callers whose file
    // has no sentinel pass false.
    if (r == 0 && check_sentinel) {
      int next = 0;
      EXPECT_EQ(get_int(&s, &next), 0);
      EXPECT_EQ(next, SENTINEL) << "the body was not read to its end";
    }
    // A failed read does not return early, so the stream is closed on both paths.
    close_gco_read(&s);
    return r;
  }

  // The body of a record as ASCII text.
  std::string ascii_of(int type, void* record) {
    // Records hold pointers and cannot be compared as raw memory, so their text stands in for
    // their contents. write_body also checks that writing succeeded.
    return write_body(GCO_FORM_ASCII,
                      [&](gco_stream* s, int* status) { put_record_body(s, type, record, status); });
  }

  std::string data_file(const std::string& text) {
    const std::string path = temp_path("data.gco");
    // Binary mode keeps the line breaks exactly as given on every platform. The text must bring
    // its own magic line, since nothing is added here.
    std::FILE* f = std::fopen(path.c_str(), "wb");
    std::fputs(text.c_str(), f);
    std::fclose(f);
    return path;
  }
};

TEST_F(TopologyBodyTest, EveryTypeReadsBackInBothForms) {
  for (const Sample& c : samples()) {
    // A record read from the binary form is judged by its ASCII text as well, so both forms have
    // to preserve every value that the text shows.
    for (int form : {GCO_FORM_ASCII, GCO_FORM_BINARY}) {
      SCOPED_TRACE(std::string(c.name) + (form == GCO_FORM_ASCII ? " ascii" : " binary"));
      // A fresh record is built for each form, because both the record and the one read are freed
      // at the end of the pass.
      void* record = c.make();
      ASSERT_NE(record, nullptr);
      void* read = nullptr;
      ASSERT_EQ(round_trip(form, c.type, record, &read), 0);
      ASSERT_NE(read, nullptr);
      EXPECT_NE(read, record);
      // The record read writes the very same body.
      EXPECT_EQ(ascii_of(c.type, read), ascii_of(c.type, record));
      free_record_by_type(c.type, &record);
      free_record_by_type(c.type, &read);
      // free_record_by_type takes the address of the pointer and must reset it to null.
      EXPECT_EQ(record, nullptr);
      EXPECT_EQ(read, nullptr);
    }
  }
}

TEST_F(TopologyBodyTest, BodyVersionOrMarkerIsReadAndNotCompared) {
  for (const Sample& c : samples()) {
    SCOPED_TRACE(c.name);
    void* record = c.make();
    const std::string body = ascii_of(c.type, record);
    void* read = nullptr;
    // The first value of the body is replaced by 77: "1,0,0,0,1,0" becomes "77,0,0,0,1,0". There
    // is no sentinel in this file, so its check is switched off.
    ASSERT_EQ(read_file(data_file("VXC GCO \n77" + body.substr(body.find(','))), c.type, &read,
                        false),
              0);
    ASSERT_NE(read, nullptr);
    // The text is the original again and not the one with 77, so the number read is not kept in
    // the record; the writer puts its own.
    EXPECT_EQ(ascii_of(c.type, read), body);
    free_record_by_type(c.type, &record);
    free_record_by_type(c.type, &read);
  }
}

TEST_F(TopologyBodyTest, AsciiLayouts) {
  struct Layout {
    const char* name;
    int type;
    std::function<void*()> make;
    // The complete body with its line breaks. A count stands before the values it counts: in the
    // vertex body the 3 is followed by the edges 4, 5 and 6, and in the expression the 7 is the
    // length of "p3=p1*2". An empty expression keeps its empty field, which gives two commas in a
    // row.
    const char* text;
  };
  // In the fsol body the marker is followed by 4 points and 2 facets. The facet
  // "2,0,0,1,3,0,1,2,3,2,3,0,33488896" has 2 loops and the normal 0,0,1, then a loop of 3 points
  // (0,1,2), another of 3 points (2,3,0), and last its colour. The fsol2 facets add more fields,
  // and groups follow them that list the facets of a face: "25,1,0" is face 25 with one facet,
  // number 0.
  const Layout layouts[] = {
      {"vertex", GCO_VERTEX, sample("vertex").make, "1,10,-20.5,0.001,1,3,4,5,6\n"},
      {"vertex without edges", GCO_VERTEX, sample("vertex without edges").make, "1,0,0,0,1,0\n"},
      {"edge", GCO_EDGE, sample("edge").make, "1,7,2,8,9,2,3,0,0,0,0\n"},
      {"face without domains", GCO_FACE, sample("face without domains").make, "1,30,12,0,0,-1\n"},
      {"face with some edge curves", GCO_FACE, sample("face with some edge curves").make,
       "1,30,12,2,3,1,4,5,0,6,1,-1,1,-1,0,-1\n"},
      {"face", GCO_FACE, sample("face").make,
       // the flag 1, then each edge curve as a whole PCURVE body
       "1,30,12,2,3,1,4,5,0,6,1,-1,1,-1,1,1,110,1,2,0,0,0,1,1,0,0,1,0,1,0,0,0,0,0,1,0,0,\n"
       "0,0,0,1,110,1,2,1,0,0,1,1,1,0,1,0,1,0,0,0,0,0,1,0,0,0,0,0,1,110,1,2,1,1,0,1,0,0,\n"
       "0,1,0,1,0,0,0,0,0,1,0,0,0,0,0,1,110,1,2,0.25,0.5,0,1,0.75,0.5,0,1,0,1,0,0,0,0,0,\n"
       "1,0,0,0,0,0,-1\n"},
      {"brep", GCO_BREPSOL, sample("brep").make, "666999666,0,2,2,1,5,6,9\n"},
      {"brep without shells", GCO_BREPSOL,
       [] { return create_bsolid(CREATE_BSOLID_FULL, 1, 0, nullptr, nullptr); },
       "666999666,1,0\n"},
      {"fsol", GCO_FCETSOL, sample("fsol").make,
       "666999667,4,2\n"
       "0,0.3333333333333333,0\n"
       "0.1,0.3333333333333333,-1\n"
       "0.2,0.3333333333333333,-2\n"
       "0.30000000000000004,0.3333333333333333,-3\n"
       "2,0,0,1,3,0,1,2,3,2,3,0,33488896\n"
       "1,-1,0,0,3,3,2,1,16777216\n"},
      {"fsol2 without groups", GCO_FCETSOL2, sample("fsol2 without groups").make,
       "666999667,3,2\n"
       "1.5,0,0\n0,1.5,0\n0,0,1.5\n"
       "0,0,1\n0,0,1\n0,0,1\n"
       "2,1,25,-1,3,0,1,2,16777216\n"
       "3,1,26,4,3,2,1,0,66051,0\n"},
      {"fsol2 groups", GCO_FCETSOL2, [] { return sample_fsol2(1); },
       "666999667,3,2\n"
       "1.5,0,0\n0,1.5,0\n0,0,1.5\n"
       "0,0,1\n0,0,1\n0,0,1\n"
       "2,1,25,-1,3,0,1,2,16777216\n"
       "3,1,26,4,3,2,1,0,66051,1\n"
       "25,1,0\n"},
      {"cone", GCO_CONE, sample("cone").make, "1,3,0.25,0,0,1,1,0,0,0,0,1\n"},
      {"sphere", GCO_SPHERE, sample("sphere").make, "1,0.1,0,0,0,1,0,0,0,0,1\n"},
      {"csol", GCO_CSGSOL, sample("csol").make, "4,2,1,12,15,3,-1,20,0,-2,2,40,41\n"},
      {"csol without breps", GCO_CSGSOL, sample("csol without breps").make, "4,1,0,12,0,0,0\n"},
      {"sketch", GCO_SKETCH, sample("sketch").make,
       "8,1,2,3,0,1,0,-1,0,0,0,2,5,6,1,10,-1,2,11,12\n"},
      {"constraint", GCO_CONSTRAINT, sample("constraint").make,
       "8,4,2,5,1,0,1,1.25,-2.5,0,0,6,2,7,2,1.25,-2.5,0,0.5\n"},
      {"expression", GCO_EXPRESSION, sample("expression").make, "8,0,7,p3=p1*2,8,-1e+20,1e+20\n"},
      {"empty expression", GCO_EXPRESSION, sample("empty expression").make, "8,0,0,,0,0,0\n"},
  };
  for (const Layout& l : layouts) {
    SCOPED_TRACE(l.name);
    void* record = l.make();
    // Doubles are written with as many digits as reading back the same value needs: 0.1 stays
    // short, while 0.30000000000000004 takes 17 digits.
    EXPECT_EQ(ascii_of(l.type, record), l.text);
    free_record_by_type(l.type, &record);
  }
}

TEST_F(TopologyBodyTest, WhatTheReadersChangeOnLoad) {
  // Reserved edge ints are dropped.
  EDGE* edge = create_edge(CREATE_EDGE_FULL, 7, 0, nullptr, (const int[2]){1, 2});
  // Values other than zero are set so that the zeros found after the read cannot simply be what
  // the record held when it was written.
  edge->reserved[0] = 5;
  edge->reserved[3] = -9;
  void* read = nullptr;
  ASSERT_EQ(round_trip(GCO_FORM_ASCII, GCO_EDGE, edge, &read), 0);
  for (int r : static_cast<EDGE*>(read)->reserved) EXPECT_EQ(r, 0);
  gco_free_and_null(read);
  gco_free_and_null(edge);

  // A face with only some edge curves has none once read.
  FACE* face = topology_fixtures::sample_face(3);
  ASSERT_EQ(round_trip(GCO_FORM_BINARY, GCO_FACE, face, &read), 0);
  // The body has a single flag for all edge curves, and it is 0 when some of them are missing. No
  // curve is written then, not even those that exist, while the edge numbers still survive, as the
  // 6 below shows.
  for (int k = 0; k < 4; ++k) EXPECT_EQ(static_cast<FACE*>(read)->edgecurve[k], nullptr);
  EXPECT_EQ(static_cast<FACE*>(read)->edgeptr[3], 6);
  free_record_by_type(GCO_FACE, &read);
  free_face(&face);

  // An analytic record is made orthonormal again.
  CYLINDER* cyl = create_cylinder(CREATE_CYLINDER_CENTRE, 2, ORIGIN);
  // The centre vector of length 4 along z becomes a unit vector. The 3 in the reference axis lies
  // along that vector, so it is taken out, which leaves 1 in x and 0 in z.
  cyl->centre_vector[2] = 4;
  cyl->ref_axis[2] = 3;
  ASSERT_EQ(round_trip(GCO_FORM_BINARY, GCO_CYLINDER, cyl, &read), 0);
  const auto* back = static_cast<CYLINDER*>(read);
  EXPECT_EQ(back->centre_vector[2], 1.0);
  EXPECT_EQ(back->ref_axis[0], 1.0);
  EXPECT_EQ(back->ref_axis[2], 0.0);
  free_record_by_type(GCO_CYLINDER, &read);
  free_cylinder(&cyl);

  // A facet of negative ndom keeps no loops once written.
  FCETSOL* fsol = create_fsol(CREATE_FSOL_FULL, 3, 1);
  fsol->facets[0].ndom = -1;
  // The list has to be left out of the body: with ndom -1 the reader expects no loops and takes
  // the colour right after the normal, so a written 3,0,1,2 would shift everything behind it.
  fsol->facets[0].loops = int_list({3, 0, 1, 2});
  EXPECT_EQ(ascii_of(GCO_FCETSOL, fsol), "666999667,3,1\n0,0,0\n0,0,0\n0,0,0\n-1,0,0,0,16777216\n");
  ASSERT_EQ(round_trip(GCO_FORM_ASCII, GCO_FCETSOL, fsol, &read), 0);
  // The -1 is kept as it is and not turned into 0, so code that loops over ndom must cope with a
  // negative count.
  EXPECT_EQ(static_cast<FCETSOL*>(read)->facets[0].ndom, -1);
  EXPECT_EQ(static_cast<FCETSOL*>(read)->facets[0].loops, nullptr);
  FCETSOL* copy = copy_fsol(reinterpret_cast<FCETSOL**>(&read));  // no loops to walk
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->facets[0].loops, nullptr);
  free_fsol(&copy);
  free_record_by_type(GCO_FCETSOL, &read);
  free_fsol(&fsol);
}

TEST_F(TopologyBodyTest, SolidWithoutShellsLoadsWithoutRecord) {
  BREPSOL* b = create_bsolid(CREATE_BSOLID_FULL, 1, 0, nullptr, nullptr);
  void* read = reinterpret_cast<void*>(1);
  // The status is 0 although no record comes back, and the sentinel check shows that the body was
  // still read to its end. Callers must test the pointer as well as the status.
  EXPECT_EQ(round_trip(GCO_FORM_BINARY, GCO_BREPSOL, b, &read), 0);
  EXPECT_EQ(read, nullptr);
  free_brep(&b);
}

TEST_F(TopologyBodyTest, OlderBodyVersionsAreAccepted) {
  void* read = nullptr;
  // read_file checks the sentinel here too, so these data files must have 424242 behind the body.
  ASSERT_EQ(read_file(GCV_TEST_DATA_DIR "/fsol_marker_666999666.gco", GCO_FCETSOL, &read), 0);
  const auto* fsol = static_cast<FCETSOL*>(read);
  ASSERT_EQ(fsol->nfac, 2);
  EXPECT_EQ(fsol->points[1][0], 1.0);
  EXPECT_EQ(fsol->facets[0].ndom, 1);
  // A loop list holds a size and then that many point indexes, so for a first loop of 3 points
  // loops[0] is the size and loops[3] the third index.
  EXPECT_EQ(fsol->facets[0].loops[3], 2);
  EXPECT_EQ(fsol->facets[0].colour, 0x1000000);
  EXPECT_EQ(fsol->facets[1].ndom, 1);
  EXPECT_EQ(fsol->facets[1].normal[2], -1.0);
  EXPECT_EQ(fsol->facets[1].loops[1], 2);
  EXPECT_EQ(fsol->facets[1].colour, 0x1000000);
  free_record_by_type(GCO_FCETSOL, &read);

  ASSERT_EQ(read_file(GCV_TEST_DATA_DIR "/fsol2_marker_666999666.gco", GCO_FCETSOL2, &read), 0);
  const auto* fsol2 = static_cast<FCETSOL2*>(read);
  ASSERT_EQ(fsol2->nfac, 1);
  EXPECT_EQ(fsol2->facets[0].type, 2);
  EXPECT_EQ(fsol2->facets[0].face, 25);
  EXPECT_EQ(fsol2->facets[0].colour, 0x1000000);
  // The number of faces counts the groups, not the facets. The one group belongs to face 25 and
  // refers back to facet 0, which carries the same face number.
  ASSERT_EQ(fsol2->nfaces, 1);
  EXPECT_EQ(fsol2->ffac[0]->face, 25);
  EXPECT_EQ(fsol2->ffac[0]->facet_ids[0], 0);
  free_record_by_type(GCO_FCETSOL2, &read);

  ASSERT_EQ(read_file(GCV_TEST_DATA_DIR "/csol_version_3.gco", GCO_CSGSOL, &read), 0);
  const auto* csol = static_cast<CSGSOL*>(read);
  // An operation is three ints. In the current body "4,2,1,12,15,3,-1,20,0,-2,2,40,41" the 2
  // operations are 1,12,15 and 3,-1,20; after them come a status for each, the brep count 2 and
  // the ids 40 and 41.
  ASSERT_EQ(csol->noper, 2);
  EXPECT_EQ(csol->oper[1][1], -1);
  // The records read from this version have a status of 0 and no breps, and a brep count of 0 goes
  // with a null id list.
  EXPECT_EQ(csol->oper_status[1], 0);
  EXPECT_EQ(csol->nbreps, 0);
  EXPECT_EQ(csol->brep_ids, nullptr);
  free_record_by_type(GCO_CSGSOL, &read);
}

TEST_F(TopologyBodyTest, BadBodiesFailWithAMessage) {
  // Failures are reported in two places: messages of the readers go to the progress channel, while
  // reports of the create functions go to stdout. Both texts are compared, and an empty string
  // means that nothing may appear there.
  struct Bad {
    const char* name;
    int type;
    const char* body;
    const char* errors;   // expected on the error channel
    const char* report;   // expected GCO error report, if any
  };
  // Counts are checked before they are used. The vertex count 1000000 is refused because the rest
  // of the file cannot hold that many values. A csol operation takes three ints, so 715827882
  // operations give 2147483646 ints, which still fits a 32-bit int, while one more would give
  // 2147483649 and overflow. The cylinder fails because its reference axis equals its centre
  // vector, which leaves nothing perpendicular to use.
  const Bad cases[] = {
      {"vertex negative edge count", GCO_VERTEX, "1,0,0,0,1,-1\n",
       "Error - vertex edge count -1 is negative\n", ""},
      {"vertex count beyond the file", GCO_VERTEX, "1,0,0,0,1,1000000,4\n",
       "Error - vertex edge count 1000000 is more than the rest of the file can hold\n", ""},
      {"face with negative domains", GCO_FACE, "1,30,12,-1,0,1\n", "", ""},
      {"face with a negative edge count", GCO_FACE, "1,30,12,2,3,-1,0\n",
       "Error - face edge count -1 is negative\nError in creation of face object\n", ""},
      {"face truncated in its counts", GCO_FACE, "1,30,12,2,3\n",
       "Error in creation of face object\n", ""},
      {"edge with three faces", GCO_EDGE, "1,7,3,8,9,2,3,0,0,0,0\n",
       "Error in creation of edge object\n", "create_edge"},
      {"brep negative face count", GCO_BREPSOL, "666999666,0,1,-2\n",
       "Error - brep face count -2 is negative\nError in creation of brep object\n", ""},
      {"brep truncated", GCO_BREPSOL, "666999666,0,1,30,4,5\n",
       "Error - brep face count 30 is more than the rest of the file can hold\n"
       "Error in creation of brep object\n",
       ""},
      {"fsol index beyond the points", GCO_FCETSOL, "666999667,3,1,0,0,0,1,0,0,0,1,0,1,0,0,1,3,0,1,7,0\n",
       "Error - facet point index 7 is outside the 3 points\nError in creation of fsol object\n",
       ""},
      {"fsol negative loop size", GCO_FCETSOL, "666999667,1,1,0,0,0,1,0,0,1,-3,0\n",
       "Error - facet loop vertex count -3 is negative\nError in creation of fsol object\n", ""},
      {"fsol negative point count", GCO_FCETSOL, "666999667,-3,1\n",
       "Error - facet point count -3 is negative\n", ""},
      {"fsol2 group facet beyond the facets", GCO_FCETSOL2,
       "666999667,0,1,2,0,25,-1,0,1,25,1,1\n",
       "Error - face group facet index 1 is outside the 1 facets\n"
       "Error in creation of fsol2 object\n",
       ""},
      {"cylinder with parallel axes", GCO_CYLINDER, "1,2,0,0,0,0,0,1,0,0,1\n",
       "Error in creation of cylinder object\n", ""},
      {"torus with a zero vector", GCO_TORUS, "1,2,1,0,0,0,1,0,0,0,0,0\n",
       "Error in creation of torus object\n", ""},
      {"csol negative operation count", GCO_CSGSOL, "4,-1,0\n",
       "Error - csol operation count -1 is negative\n", ""},
      {"csol operations beyond one int list", GCO_CSGSOL, "4,715827883,0\n",
       "Error - csol operation count 715827883 is above its limit 715827882\n", ""},
      {"sketch truncated", GCO_SKETCH, "8,0,0,0,1,0,0,0,1,0,20,5\n",
       "Error - sketch feature count 20 is more than the rest of the file can hold\n"
       "Error in creation of sketch object\n",
       ""},
      {"constraint with negative geometries", GCO_CONSTRAINT, "8,4,-2\n",
       "Error - constraint geometry count -2 is negative\n", ""},
  };
  for (const Bad& c : cases) {
    SCOPED_TRACE(c.name);
    // The channel is opened anew for each case, so the text compared below comes from this case
    // alone.
    open_progress();
    Stdout_capture out;
    void* read = nullptr;
    // These bodies have no sentinel, but read_file looks for it only after a successful read,
    // which must not happen here.
    EXPECT_NE(read_file(data_file(std::string("VXC GCO \n") + c.body), c.type, &read), 0);
    // The caller is left with nothing to free, even where the reader had begun to fill a record.
    EXPECT_EQ(read, nullptr);
    EXPECT_EQ(progress_text(), c.errors);
    EXPECT_EQ(out.text(), *c.report ? gco_error_report(2, c.report) : "");
  }
}

TEST_F(TopologyBodyTest, TruncatedBodiesReturnTheReadFailure) {
  struct Cut {
    const char* name;
    int type;
    const char* body;
    bool keeps_record;  // a facetted solid keeps what it read
  };
  // Where the body ends matters. The face "1,30,12,1,2,4,5,1" has its one domain, the edge count 2
  // and the edges 4 and 5 before it runs out, and the record is kept; a face cut within its
  // counts, as in the test above, gives none. The fsol ends inside the normal of its only facet.
  const Cut cases[] = {
      {"vertex", GCO_VERTEX, "1,0,0\n", false},
      {"edge", GCO_EDGE, "1,7,2,8\n", false},
      {"brep", GCO_BREPSOL, "666999666,0\n", false},
      {"face", GCO_FACE, "1,30,12,1,2,4,5,1\n", true},
      {"fsol", GCO_FCETSOL, "666999667,1,1,0,0,0,1,0\n", true},
      {"fsol2", GCO_FCETSOL2, "666999667,1,0,0,0,0\n", true},
      {"cone", GCO_CONE, "1,2,0.5,0,0\n", false},
      {"csol", GCO_CSGSOL, "4,1,1,2\n", false},
      {"constraint", GCO_CONSTRAINT, "8,4,1,5,1,0\n", false},
      {"expression", GCO_EXPRESSION, "8,0,3,abc,1\n", false},
  };
  for (const Cut& c : cases) {
    SCOPED_TRACE(c.name);
    void* read = nullptr;
    EXPECT_NE(read_file(data_file(std::string("VXC GCO \n") + c.body), c.type, &read, false), 0);
    // A failed status does not mean that there is no record. Where a partly read one is kept it
    // belongs to the caller, who must free it.
    EXPECT_EQ(read != nullptr, c.keeps_record);
    if (read) free_record_by_type(c.type, &read);
  }
}

TEST_F(TopologyBodyTest, MissingRecordsNeverCrashTheWriter) {
  struct Missing {
    int type;
    const char* text;  // what is written, before the sentinel
    int status;
    const char* warning;
  };
  // Two ways of dealing with a null record show here. Topology and facetted types write an empty
  // but readable body, warn and leave the status at 0; analytic, CSG, sketch, constraint and
  // expression types write nothing, give no warning and set -1. GCO_OPENSOL gives the same text
  // and warning as GCO_BREPSOL.
  const Missing cases[] = {
      {GCO_VERTEX, "1,0,0,0,0,0", 0, "VERTEX"},
      {GCO_EDGE, "1,0,0,-1,-1,0,0,0,0,0,0", 0, "EDGE"},
      {GCO_FACE, "1,0,0,0,0,1", 0, "FACE"},
      {GCO_BREPSOL, "666999666,0,0", 0, "BREPSOL"},
      {GCO_OPENSOL, "666999666,0,0", 0, "BREPSOL"},
      {GCO_FCETSOL, "666999667,0,0", 0, "FCETSOL"},
      {GCO_FCETSOL2, "666999667,0,0,0", 0, "FCETSOL2"},
      {GCO_CYLINDER, "", -1, nullptr},
      {GCO_CONE, "", -1, nullptr},
      {GCO_SPHERE, "", -1, nullptr},
      {GCO_TORUS, "", -1, nullptr},
      {GCO_CSGSOL, "", -1, nullptr},
      {GCO_SKETCH, "", -1, nullptr},
      {GCO_CONSTRAINT, "", -1, nullptr},
      {GCO_EXPRESSION, "", -1, nullptr},
  };
  for (const Missing& c : cases) {
    SCOPED_TRACE(c.type);
    open_progress();
    const std::string path = temp_path("missing.gco");
    gco_stream s;
    ASSERT_EQ(open_gco_file(path.c_str(), GCO_FORM_ASCII, &s), 0);
    ASSERT_EQ(put_end_of_record(&s), 0);
    int status = 0;
    // The writer returns the same value that it leaves in the status, so a caller may look at
    // either one.
    EXPECT_EQ(put_record_body(&s, c.type, nullptr, &status), c.status);
    EXPECT_EQ(status, c.status);
    // The failure is held in the caller's status and not in the stream, so a later put_int still
    // succeeds.
    EXPECT_EQ(put_int(&s, SENTINEL), 0);
    ASSERT_EQ(close_gco_file(&s), 0);
    const std::string body = c.text;
    // The magic line is skipped first. The comma belongs between two values, so it appears before
    // the sentinel only when a body was written in front of it.
    EXPECT_EQ(read_whole_file(path).substr(9), body.empty() ? "424242\n" : body + ",424242\n");
    EXPECT_EQ(progress_text(), c.warning ? std::string("Warning - no ") + c.warning +
                                               " record to write, an empty one is written\n"
                                         : "");
    if (c.status == 0) {  // what was written loads back
      void* read = nullptr;
      // An empty body must still be complete, so the sentinel is checked here too. The pointer can
      // stay null with status 0, as a brep without shells loads without a record.
      EXPECT_EQ(read_file(path, c.type, &read), 0);
      free_record_by_type(c.type, &read);
    }
  }
}

TEST_F(TopologyBodyTest, FacettedSolidsWithMissingArraysWriteWhatLoadsBack) {
  struct Broken {
    const char* name;
    int type;
    std::function<void*()> make;
    const char* text;
  };
  // The counts in the text follow the arrays that exist, not the counts in the record: ndom 2
  // without a loop list is written as 0, and nfac 3 without facets as 0. Without points the facets
  // lose their loops too, since a reader refuses a point index outside the point count; the
  // normals and colours are kept. In the fsol2 case the second group is written as "26,0".
  const Broken cases[] = {
      {"facet without its loop list", GCO_FCETSOL,
       [] {
         FCETSOL* f = create_fsol(CREATE_FSOL_FULL, 1, 1);
         f->facets[0].ndom = 2;
         return f;
       },
       "666999667,1,1\n0,0,0\n0,0,0,0,16777216\n"},
      {"solid without its points", GCO_FCETSOL,
       [] {
         FCETSOL* f = sample_fsol();
         gco_free_and_null(f->points);
         return f;
       },
       "666999667,0,2\n0,0,0,1,33488896\n0,-1,0,0,16777216\n"},
      {"solid without its facets", GCO_FCETSOL,
       [] {
         FCETSOL* f = create_fsol(CREATE_FSOL_FULL, 1, 0);
         f->nfac = 3;
         return f;
       },
       "666999667,1,0\n0,0,0\n"},
      {"fsol2 facet and group without lists", GCO_FCETSOL2,
       [] {
         FCETSOL2* f = sample_fsol2(2);
         gco_free_and_null(f->facets[1].loops);
         gco_free_and_null(f->ffac[1]->facet_ids);
         return f;
       },
       "666999667,3,2\n1.5,0,0\n0,1.5,0\n0,0,1.5\n0,0,1\n0,0,1\n0,0,1\n"
       "2,1,25,-1,3,0,1,2,16777216\n3,0,26,4,66051,2\n25,1,0\n26,0\n"},
      {"fsol2 without its groups", GCO_FCETSOL2,
       [] {
         FCETSOL2* f = create_fsol2(CREATE_FSOL2_FULL, 0, 0);
         f->nfaces = 3;
         return f;
       },
       "666999667,0,0,0\n"},
  };
  for (const Broken& c : cases) {
    SCOPED_TRACE(c.name);
    void* record = c.make();
    EXPECT_EQ(ascii_of(c.type, record), c.text);
    for (int form : {GCO_FORM_ASCII, GCO_FORM_BINARY}) {
      void* read = nullptr;
      EXPECT_EQ(round_trip(form, c.type, record, &read), 0);
      ASSERT_NE(read, nullptr);
      free_record_by_type(c.type, &read);
    }
    // Such a record can still hold a count with no array behind it, such as nfac 3 without facets,
    // so freeing must not go by the counts alone.
    free_record_by_type(c.type, &record);
  }
}

TEST_F(TopologyBodyTest, WritersWriteNothingOnceTheStatusHoldsAnError) {
  for (const Sample& c : samples()) {
    SCOPED_TRACE(c.name);
    void* record = c.make();
    const std::string path = temp_path("stopped.gco");
    gco_stream s;
    ASSERT_EQ(open_gco_file(path.c_str(), GCO_FORM_BINARY, &s), 0);
    // An unusual code is used so that a writer replacing it with its own -1 would be noticed.
    int status = -5;
    EXPECT_EQ(put_record_body(&s, c.type, record, &status), -5);
    EXPECT_EQ(status, -5);
    ASSERT_EQ(close_gco_file(&s), 0);
    // The binary file holds just its 8 bytes of magic, in small letters where the ASCII form has
    // capitals. Nothing of the body was written.
    EXPECT_EQ(read_whole_file(path), "vxc gco ");
    free_record_by_type(c.type, &record);
  }
}

TEST_F(TopologyBodyTest, FailedAllocationsWhileReadingLeaveNothing) {
  for (const Sample& c : samples()) {
    SCOPED_TRACE(c.name);
    void* record = c.make();
    const std::string path = temp_path("oom.gco");
    gco_stream s;
    ASSERT_EQ(open_gco_file(path.c_str(), GCO_FORM_BINARY, &s), 0);
    int status = 0;
    put_record_body(&s, c.type, record, &status);
    ASSERT_EQ(close_gco_file(&s), 0);
    // The written record is released before the failures begin, so what is allocated from here on
    // belongs to the read.
    free_record_by_type(c.type, &record);
    // Fail each allocation of the read in turn until the read goes through.
    void* read = nullptr;
    expect_allocation_failures_reported(
        c.name, {.attempt =
                     [&] {
                       gco_stream in;
                       if (open_gco_read(path.c_str(), &in) != 0) return false;
                       // The stream is closed whether or not the read succeeds, so repeated
                       // attempts do not pile up open files.
                       const int r = get_record_body(&in, c.type, &read);
                       close_gco_read(&in);
                       return r == 0;
                     },
                 .release = [&] {
                   // A failed read may have left no record, hence the test. Setting the pointer to
                   // null keeps an address that was already freed from being released a second
                   // time.
                   if (read) free_record_by_type(c.type, &read);
                   read = nullptr;
                 }});
  }
}

TEST_F(TopologyBodyTest, FacettedReadersNameTheAllocationThatFailed) {
  // Allocations of the sample FCETSOL2 read: record, points, normals,
  // facets, two loop lists, the group array, then per group its record and
  // its facet list.
  struct Case {
    // The number of allocations that still succeed; the one after them fails.
    long skip;
    const char* errors;
  };
  // With 4 successes the first loop list fails, with 6 the group array. With 9 the array and the
  // whole first group exist, so the record of the second group fails, and "1 of 2" counts from 0.
  // With 10 its facet list fails. Where there are two messages, the inner one comes before that of
  // the whole solid.
  const Case cases[] = {
      {4, "Error in creation of fsol2 object\n"},
      {6, "Error in creation of fsol2 (Face_facets) object\nError in creation of fsol2 object\n"},
      {9, "Error in creation of fsol2 (Face_faces_struct [1 of 2]) object\n"
          "Error in creation of fsol2 object\n"},
      {10, "Error in creation of fsol2 () object\nError in creation of fsol2 object\n"},
  };
  void* record = sample_fsol2(2);
  const std::string path = temp_path("fsol2.gco");
  gco_stream s;
  ASSERT_EQ(open_gco_file(path.c_str(), GCO_FORM_ASCII, &s), 0);
  int status = 0;
  put_record_body(&s, GCO_FCETSOL2, record, &status);
  ASSERT_EQ(close_gco_file(&s), 0);
  free_record_by_type(GCO_FCETSOL2, &record);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.skip);
    open_progress();
    gco_stream in;
    ASSERT_EQ(open_gco_read(path.c_str(), &in), 0);
    void* read = nullptr;
    // The failure is armed after the file was opened, so the count starts with the reader's own
    // allocations. It is switched off right after the read, before the comparisons below, which
    // may allocate too.
    gco_alloc_fail_after(c.skip);
    EXPECT_EQ(get_record_body(&in, GCO_FCETSOL2, &read), -1);
    gco_alloc_faults_off();
    close_gco_read(&in);
    EXPECT_EQ(read, nullptr);
    EXPECT_EQ(progress_text(), c.errors);
  }

  void* fsol = sample_fsol();
  ASSERT_EQ(open_gco_file(path.c_str(), GCO_FORM_BINARY, &s), 0);
  // The status is still 0 from the first file. An error left in it would make this call write
  // nothing.
  put_record_body(&s, GCO_FCETSOL, fsol, &status);
  ASSERT_EQ(close_gco_file(&s), 0);
  free_record_by_type(GCO_FCETSOL, &fsol);
  open_progress();
  gco_stream in;
  ASSERT_EQ(open_gco_read(path.c_str(), &in), 0);
  void* read = nullptr;
  // There is no array of point normals in this type, so the first loop list is the fourth
  // allocation here and not the fifth as above.
  gco_alloc_fail_after(3);  // record, points and facets; the first loop list fails
  EXPECT_EQ(get_record_body(&in, GCO_FCETSOL, &read), -1);
  gco_alloc_faults_off();
  close_gco_read(&in);
  EXPECT_EQ(read, nullptr);
  EXPECT_EQ(progress_text(), "Error in creation of fsol object\n");
}
