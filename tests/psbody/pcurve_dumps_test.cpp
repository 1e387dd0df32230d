// The pcurve checks of the face structure dump: breakpoint tangency, spikes,
// the structure dump and the derivative evaluation on a segment.
#include "psbody/reports/pcurve_dumps.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "gco/records/pcurve.h"
#include "runtime/core/progress.h"
#include "tests/psbody/psbody_helpers.h"
#include "tests/support/test_env.h"

namespace {

using Poles = std::vector<std::array<double, 4>>;

// Owns the curves of a test. A curve passed through keep() is freed in TearDown, also when an
// ASSERT leaves the test early, so a test must not free it itself.
class PcurveDumpTest : public Info_channel_test {
 protected:
  void TearDown() override {
    for (PCURVE*& c : curves_) free_pcurve(&c);
    Gcv_test::TearDown();
  }
  PCURVE* keep(PCURVE* c) {
    curves_.push_back(c);
    return c;
  }
  std::vector<PCURVE*> curves_;
};

bool has(const std::string& text, const std::string& line) { return text.find(line) != std::string::npos; }

// Two cubic segments meeting at a triple knot at pole 3: the legs 2-3 and
// 3-4 either run on in one line or turn by 90 degrees.
Poles cubic_corner(bool turn) {
  // A pole is x, y, z and weight. Poles 0 to 3 run along x to (3,0), and poles 4 to 6 go on either
  // to (6,0) or up to (3,3), in legs of length 1 both ways.
  return {{0, 0, 0, 1}, {1, 0, 0, 1}, {2, 0, 0, 1}, {3, 0, 0, 1},
          {turn ? 3.0 : 4.0, turn ? 1.0 : 0.0, 0, 1}, {turn ? 3.0 : 5.0, turn ? 2.0 : 0.0, 0, 1},
          {turn ? 3.0 : 6.0, turn ? 3.0 : 0.0, 0, 1}};
}

TEST_F(PcurveDumpTest, BreakpointTangencyCases) {
  struct Case {
    const char* name;
    int degree;
    Poles poles;
    std::vector<double> knots;
    int expected;
  };
  // The knot vectors leave out the extra knot at each end: a curve has poles + degree - 1 knots,
  // and the end knots are repeated degree times. Seven cubic poles thus take 9 knots. A new case
  // must keep to this count. The degree-1 polygon also turns by 90 degrees at its middle pole, but
  // 0 is expected there; of the cubics only the one with both a triple knot and a corner gives 1.
  const Case cases[] = {
      {"straight degree-1 two segments", 1, {{0, 0, 0, 1}, {1, 0, 0, 1}, {1, 1, 0, 1}}, {0, 1, 2}, 0},
      {"double interior knot below the degree", 3,
       {{0, 0, 0, 1}, {1, 0, 0, 1}, {2, 0, 0, 1}, {3, 0, 0, 1}, {3, 1, 0, 1}, {3, 2, 0, 1}},
       {0, 0, 0, 0.5, 0.5, 1, 1, 1}, 0},
      {"triple knot, polygon corner of 90 degrees", 3, cubic_corner(true), {0, 0, 0, 0.5, 0.5, 0.5, 1, 1, 1}, 1},
      {"triple knot, straight polygon", 3, cubic_corner(false), {0, 0, 0, 0.5, 0.5, 0.5, 1, 1, 1}, 0},
      {"single segment", 3, {{0, 0, 0, 1}, {1, 1, 0, 1}, {2, -1, 0, 1}, {3, 0, 0, 1}}, {0, 0, 0, 1, 1, 1}, 0},
  };
  for (const Case& c : cases) {
    // Handed to keep() before the check, so that the curves of earlier cases and this one are
    // freed however the loop ends.
    PCURVE* curve = keep(psb::pcurve(c.degree, c.poles, c.knots));
    ASSERT_NE(curve, nullptr) << c.name;
    EXPECT_EQ(check_pcurve_breakpoint_tangency(curve, 0.001), c.expected) << c.name;
  }
}

TEST_F(PcurveDumpTest, SpikeLinesFollowTheEndTangents) {
  // Single cubic segment from (0,0) to (3,0); its end tangents run along
  // the chord, unless the last leg turns back.
  struct Case {
    const char* name;
    Poles poles;
    bool spike;
  };
  // The chord is (3,0). In the second case the last leg is (3,0) - (4,0.2) = (-1,-0.2), in the
  // third the first leg is (-1,0.2); both point against the chord. In the first case the end legs
  // are (1,0.2) and (1,-0.2), which run with it.
  const Case cases[] = {
      {"tangents along the chord", {{0, 0, 0, 1}, {1, 0.2, 0, 1}, {2, 0.2, 0, 1}, {3, 0, 0, 1}}, false},
      {"end tangent reversed", {{0, 0, 0, 1}, {1, 0.2, 0, 1}, {4, 0.2, 0, 1}, {3, 0, 0, 1}}, true},
      {"start tangent reversed", {{0, 0, 0, 1}, {-1, 0.2, 0, 1}, {2, 0.2, 0, 1}, {3, 0, 0, 1}}, true},
  };
  for (const Case& c : cases) {
    // The whole text is compared, and for a curve without a spike it must be empty, so each case
    // needs a fresh one.
    open_progress();
    PCURVE* curve = keep(psb::pcurve(3, c.poles, {0, 0, 0, 1, 1, 1}));
    check_pcurve_spikes(nullptr, -1, curve);
    EXPECT_EQ(progress_text(), c.spike ? "*    Potential spike in segment [0]\n" : "") << c.name;
  }
}

TEST_F(PcurveDumpTest, SpikeInTheSecondSegmentIsNumberedOne) {
  // Two cubic segments at a single knot; the second one's end turns back.
  PCURVE* curve = keep(psb::pcurve(3, {{0, 0, 0, 1}, {1, 0.1, 0, 1}, {2, 0.1, 0, 1}, {9, 0, 0, 1}, {8, 0.1, 0, 1}},
                                   {0, 0, 0, 0.5, 1, 1, 1}));
  // At the knot 0.5 the curve is at (3.5,0.075), so the chord of the second segment to (8,0.1) is
  // (4.5,0.025). The last leg, (8,0.1) - (9,0) = (-1,0.1), runs against it. Segments are numbered
  // from 0.
  check_pcurve_spikes(nullptr, -1, curve);
  EXPECT_EQ(progress_text(), "*    Potential spike in segment [1]\n");
}

// A cubic with a quadruple interior knot: the passes never resolve it.
Poles seven_poles() {
  return {{0, 0, 0, 1}, {1, 0, 0, 1}, {2, 1, 0, 1}, {3, 0, 0, 1}, {4, 1, 0, 1}, {5, 0, 0, 1}, {6, 0, 0, 1}};
}
Poles eight_poles() {
  // One pole more than the seven, because the ten knots of the quadruple case need 10 - 3 + 1 = 8
  // poles.
  Poles p = seven_poles();
  p.push_back({7, 0, 0, 1});
  return p;
}

TEST_F(PcurveDumpTest, QuadrupleKnotIsInvalidForSpikesAndDump) {
  PCURVE* curve = keep(psb::pcurve(3, eight_poles(), {0, 0, 0, 0.5, 0.5, 0.5, 0.5, 1, 1, 1}));
  ASSERT_NE(curve, nullptr);
  // The check gives up before it looks at any segment and lists the knots, five to a line.
  check_pcurve_spikes(nullptr, -1, curve);
  EXPECT_EQ(progress_text(),
            "*  Curve has invalid knot vector, cannot check for spikes\n"
            "\n"
            "Knots  0.0000000000000 0.0000000000000 0.0000000000000 0.5000000000000 0.5000000000000 \n"
            " 0.5000000000000 0.5000000000000 1.0000000000000 1.0000000000000 1.0000000000000 \n");
  open_progress();
  dump_pcurve_structure(nullptr, -1, curve, 0.001);
  const std::string text = progress_text();
  // Four passes: three tightenings reported, then the fourth gives up.
  EXPECT_TRUE(has(text, "* Multiplicity > deg found. Tightening knot tol to 0.000000001000000\n")) << text;
  // The tolerance starts at 1e-8 and shrinks by ten each time, so the last one checked is 1e-11.
  // Tightening parts knots that are merely close, but these four are exactly equal and stay one
  // knot of multiplicity 4, above the degree 3.
  EXPECT_TRUE(has(text, "* Multiplicity > deg found. Tightening knot tol to 0.000000000010000\n")) << text;
  EXPECT_TRUE(has(text, "*      Possible invalid knot vector. Terminating dump.\n")) << text;
  EXPECT_TRUE(has(text, "         Tolerance checked to = 0.000000000010000\n")) << text;
  const std::string tail = "-------------------------------------------------\n";
  // Without this check a text shorter than the tail would make the unsigned subtraction below wrap
  // round. The closing rule is expected even when the dump ends early.
  ASSERT_GE(text.size(), tail.size());
  EXPECT_EQ(text.substr(text.size() - tail.size()), tail);
  EXPECT_FALSE(has(text, "Segment")) << text;
  size_t tightenings = 0;
  for (size_t at = text.find("Tightening"); at != std::string::npos; at = text.find("Tightening", at + 1)) {
    ++tightenings;
  }
  // The word is written in every pass, the last one included, hence four and not three.
  EXPECT_EQ(tightenings, 4u);
}

TEST_F(PcurveDumpTest, LowEndMultiplicityIsReported) {
  // Nine knots fit seven poles, but 0 and 1 stand only twice at the ends where a cubic needs them
  // three times.
  PCURVE* curve = keep(psb::pcurve(3, seven_poles(), {0, 0, 0.1, 0.3, 0.5, 0.7, 0.9, 1, 1}));
  dump_pcurve_structure(nullptr, -1, curve, 0.001);
  const std::string text = progress_text();
  EXPECT_TRUE(has(text, "*      Multiplicity < deg found at one end of knot vector\n")) << text;
  EXPECT_TRUE(has(text, "*      Possible invalid knot vector. Terminating dump.\n")) << text;
}

TEST_F(PcurveDumpTest, RationalFlagOfEqualWeightsIsClearedBeforeTheDump) {
  PCURVE* curve = keep(psb::pcurve(3, {{0, 0, 0, 1}, {1, 1, 0, 1}, {2, 1, 0, 1}, {3, 0, 0, 1}}, {0, 0, 0, 1, 1, 1},
                                   {0, 0, 0}, true));
  // Makes sure the flag was set to begin with, so that the 0 below is a change made by the spike
  // check. That check writes to the curve it is given, and the dump afterwards already finds the
  // flag cleared.
  ASSERT_EQ(curve->rational, 1);
  check_pcurve_spikes(nullptr, -1, curve);
  EXPECT_EQ(curve->rational, 0);
  dump_pcurve_structure(nullptr, -1, curve, 0.001);
  EXPECT_TRUE(has(progress_text(), "     Pcurve is NOT rational\n"));
}

TEST_F(PcurveDumpTest, StructureDumpOfTwoSegments) {
  // A straight cubic from (10,0,0) to (16,0,0), origin (10,0,0), knot 0.5.
  PCURVE* curve = keep(psb::pcurve(3, {{0, 0, 0, 1}, {1, 0, 0, 1}, {2, 0, 0, 1}, {4, 0, 0, 1}, {6, 0, 0, 1}},
                                   {0, 0, 0, 0.5, 1, 1, 1}, {10, 0, 0}));
  // Poles are held relative to the origin and printed with it added: pole 4 is 6 + 10 = 16. The
  // curve is at 12.25 at the knot 0.5, so its segments are 2.25 and 3.75 long, together the 6 of
  // the total length.
  dump_pcurve_structure(nullptr, -1, curve, 0.001);
  const std::string text = progress_text();
  for (const char* line : {
           "----------- GCO PCURVE OBJECT STRUCTURE -----------\n",
           "     Pcurve degree    = 3\n",
           "     # of control pts = 5\n",
           "     Knot vector OK with tol 0.000000010000000\n",
           "     # of segments    = 2\n",
           "     Pcurve org       = 10.0000000000000, 0.0000000000000, 0.0000000000000\n",
           "     End param        = 1.0000000000000 (Diff = 1.0000000000000)\n",
           "     Pcurve is NOT rational\n",
           "     Intermediate knot mults are ALL = 1\n",
           "     Segment 1\n",
           "      Param range [0.5000000000000, 1.0000000000000]  Diff = 0.5000000000000\n",
           "       0.5000000000000 is 50.000000 per cent along param range\n",
           "       Pnt  =  10.000000 0.000000 0.000000\n",
           "       Pnt  =  16.000000 0.000000 0.000000\n",
           "               (Cur = 0.000000, Rad = Infinite)\n",
           "       Mult =  3\n",
           "       Index [4] (16.000000 0.000000 0.000000 1.000000)\n",
           "     Total curve length =  6.0000000000000\n",
           "     Knots      0.000000      0.000000      0.000000      0.500000      1.000000      1.000000      "
           "1.000000 \n",
       }) {
    // Each line is searched for on its own, so this loop does not test their order. The two checks
    // after it tie poles to segments by cutting the text at the heading of segment 1.
    EXPECT_TRUE(has(text, line)) << line << "\n---\n" << text;
  }
  // Segment 0 uses poles 0 to 3, segment 1 poles 1 to 4.
  EXPECT_FALSE(has(text.substr(0, text.find("     Segment 1\n")), "Index [4]")) << text;
  EXPECT_TRUE(has(text.substr(text.find("     Segment 1\n")), "       Index [1] (11.000000")) << text;
}

TEST_F(PcurveDumpTest, DerivativesOnASegmentComeFromItsOwnSide) {
  // A degree-1 curve with a corner at t = 1: each segment gives its own
  // slope at the shared breakpoint.
  PCURVE* curve = keep(psb::pcurve(1, {{0, 0, 0, 1}, {1, 0, 0, 1}, {1, 2, 0, 1}}, {0, 1, 2}, {5, 0, 0}));
  // Three numbers to a vector: the point from d[0], the first derivative from d[3].
  double d[9];
  ASSERT_EQ(pcurve_derivatives_at(curve, 1.0, 0, 2, 1, d), 0);
  // The flag before d adds the curve's origin: 1 + 5 = 6 here, and just 1 in the next call, where
  // it is 0. The slope of segment 0 is (1,0) over a knot span of 1, that of segment 1 is (0,2).
  EXPECT_DOUBLE_EQ(d[0], 6);
  EXPECT_DOUBLE_EQ(d[3], 1);
  EXPECT_DOUBLE_EQ(d[4], 0);
  ASSERT_EQ(pcurve_derivatives_at(curve, 1.0, 1, 5, 0, d), 0);
  EXPECT_DOUBLE_EQ(d[0], 1);
  EXPECT_DOUBLE_EQ(d[3], 0);
  EXPECT_DOUBLE_EQ(d[4], 2);
  // Two segments have the indices 0 and 1, so 2 is out of range and is refused.
  EXPECT_EQ(pcurve_derivatives_at(curve, 1.0, 2, 2, 0, d), -1);
}

}  // namespace
