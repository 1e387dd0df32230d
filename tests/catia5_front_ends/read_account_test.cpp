// cv5_gcv on kept parts that hold data its reading passes over: what the
// read options or the part's layout leave out is named in the account and
// the exit says so; what a reading takes whole ends 0 without error lines.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/catia5_front_ends/cv5_programs.h"

namespace {

using namespace cv5_programs;

std::string kept(const char* name) { return std::string(GCV_TEST_DATA_DIR) + "/caa/" + name; }

TEST_F(Cv5Programs, WhatTheReadPassesOverIsNamed) {
  struct Case {
    const char* what;
    const char* part;
    Words options;
    int status;
    std::vector<const char*> named;   // texts of the progress file
    std::vector<const char*> absent;  // texts it must not hold
  };
  const Case cases[] = {
      // Without a PMI level only texts and flag notes are read; every other
      // annotation is named with the option that reads it.
      {"default PMI",
       "pmi.CATPart",
       {},
       4,
       {"Warn: 3D annotation Linear Dimension.1 of kind Linear is not read without read_pmi",
        "Error: Angular Dimension.1 (Annotations) not written : Warn: 3D annotation Angular Dimension.1 of kind "
        "Angular is not read without read_pmi",
        "Coordinate Dimension.2 of kind Coordinate Dimension is not read without read_pmi",
        "Datum Target.1 of kind Datum Target is not read without read_pmi",
        "Roughness.1 of kind Roughness is not read without read_pmi",
        "Weld.1 of kind Weld is not read without read_pmi", "NOA.2 of kind NOA is not read without read_pmi",
        "  Symbols      2        2        0          0",
        "  Annotations  16       0        0          16"},
       {"Flag Note.1 (Annotations)", "Text.1 (Annotations)"}},
      // All PMI but note objects, read semantic only: the one no other
      // road names is named with read_noa; an annotation is named once,
      // whoever names it.
      {"PMI without note objects",
       "pmi.CATPart",
       {"read_pmi", "no_noa", "dont_read_stroked"},
       4,
       {"Warn: 3D annotation NOA.2 of kind NOA is not read without read_noa",
        "  Annotations  4        0        0          4"},
       {"Text.3 of kind Text is not read yet"}},
      // Read in both forms, a note object keeps its stroked form: it is
      // written, not named.
      {"PMI in both forms without note objects",
       "pmi.CATPart",
       {"read_pmi", "no_noa"},
       4,
       {"  Symbols      15       15       0          0", "  Annotations  3        0        0          3"},
       {"NOA.2 of kind"}},
      {"all PMI", "pmi.CATPart", {"read_pmi"}, 4, {"  Annotations  2        0        0          2"}, {}},
      // Read stroked only, the stroked form needs UTF-8: without it no
      // annotation is read, and each shown one is named.
      {"stroked only without utf8",
       "pmi.CATPart",
       {"read_part_pmi", "no_utf8"},
       4,
       {"Warn: read_stroked 1 without utf8 reads no 3D annotation",
        "Error: Linear Dimension.1 (Annotations) not written : Warn: 3D annotation Linear Dimension.1 of kind Linear "
        "is not read without utf8",
        "Text.1 of kind Text is not read without utf8", "Text.3 of kind Text is not read without utf8",
        "  Annotations  18       0        0          18"},
       {"Text.2 of kind", "is not read yet"}},
      // A step that leaves its annotation out gives the reason it names.
      {"GD&T of a form the step does not take",
       "annotations.CATPart",
       {"old_pmi"},
       4,
       {"Warn: Omitting GDT GCO ID 1 - Invalid GDT Format.",
        "Error: Flatness.1 (Annotations) not written : Warn: 3D annotation Flatness.1 of kind Flatness is not read: "
        "Invalid GDT Format",
        "  Annotations  2        0        0          2"},
       {"is not read yet"}},
      // Geometry directly under the part, outside every body and set (the
      // part of a harness segment as it was once built: its points, line
      // and plane straight under the part).
      {"points, line and plane under the part",
       "loose_features.CATPart",
       {},
       4,
       {"Error: Point.1 (Features) not written : Warn: Point.1 of type GSMPoint lies directly under the part, "
        "outside every body and geometrical set: it is not read",
        "Point.2 of type GSMPoint lies directly under the part",
        "Line.1 of type GSMLine lies directly under the part", "Plane.1 of type GSMPlane lies directly",
        "  Features     4        0        0          4"},
       {"xy plane"}},
      // The harness segments' parts keep theirs in a geometrical set: read.
      {"a segment's part", "harness/w1.CATPart", {}, 0, {"Every entity read was written"}, {"lies directly"}},
      // The body's knowledge parameters are no features of its history.
      {"smart body with parameters",
       "parameters.CATPart",
       {"smart"},
       0,
       {"Every entity read was written"},
       {"Failed to get object vis props", "Error"}},
      {"smart body with parameters read", "parameters.CATPart", {"smart", "parameters"}, 0, {}, {"Error"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Words args{kept(c.part), "out.gcv", "ascii"};
    args.insert(args.end(), c.options.begin(), c.options.end());
    args.insert(args.end(), {"progress_file", "out.log"});
    const Result r = run(CV5_GCV_PATH, args);
    const std::string progress = read_whole_file(work("out.log"));
    EXPECT_EQ(r.status, c.status) << progress;
    for (const char* text : c.named) EXPECT_NE(progress.find(text), std::string::npos) << text << "\n" << progress;
    for (const char* text : c.absent) EXPECT_EQ(progress.find(text), std::string::npos) << text << "\n" << progress;
  }
}

}  // namespace
