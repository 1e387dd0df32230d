// The neutral binary transmit: the bytes in memory and through the file
// interface give the nodes of the text form back, a cube comes back whole,
// and damaged bytes are refused with nothing made.
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "platform/parasolid/api/kernel_check.h"
#include "platform/parasolid/api/kernel_regions.h"
#include "platform/parasolid/api/kernel_topology.h"
#include "platform/parasolid/api/kernel_transmit.h"
#include "platform/parasolid/api/kernel_xt.h"
#include "platform/parasolid/core/kernel_frustrum.h"
#include "platform/parasolid/core/kernel_state.h"
#include "tests/parasolid/file_session_fixture.h"
#include "tests/parasolid/kernel_fixture.h"
#include "tests/support/kernel/kernel_bodies.h"
#include "tests/support/kernel/memory_frustrum.h"

namespace mf = memory_frustrum;
namespace kb = kernel_bodies;

namespace {

class TransmitBinaryTest : public KernelFileSessionTest {};

int made(const kb::Made& m) {
  EXPECT_TRUE(m.ok()) << m.error;
  return m.body;
}

std::vector<Xt_node> nodes_of(int part) {
  std::vector<Xt_node> nodes;
  EXPECT_EQ(kernel_transmit_nodes(part, &nodes), 0);
  return nodes;
}

void expect_same_nodes(int a, int b) {
  const std::vector<Xt_node> x = nodes_of(a), y = nodes_of(b);
  ASSERT_EQ(x.size(), y.size());
  for (std::size_t i = 0; i < x.size(); ++i) EXPECT_TRUE(xt_same_text(x[i], y[i])) << "node " << i;
}

double volume_of(int body) {
  Kernel_mass_options o;
  o.version = KERNEL_MASS_OPTIONS_VERSION;
  o.mass = KERNEL_MASS_AREA_VOLUME;
  o.periphery = KERNEL_MASS_PERIPHERY_NO;
  o.together = KERNEL_MASS_TOGETHER;
  o.warnings = KERNEL_MASS_REPORT_NONE;
  o.errors = KERNEL_MASS_REPORT_NONE;
  double amount = 0, mass = 0, centre[3], inertia[9], periphery = 0;
  EXPECT_EQ(PK_TOPOL_eval_mass_props(1, &body, 0.999999, &o, &amount, &mass, centre, inertia, &periphery), 0);
  return amount;
}

struct Body {
  const char* what;
  std::function<int()> make;
};

const Body bodies[] = {
    {"cube", [] { return made(kb::cube(0.02)); }},
    {"cylinder", [] { return made(kb::cylinder(0.05, 0.1)); }},
    {"torus", [] { return made(kb::torus(0.3, 0.1)); }},
    {"patch sheet", [] { return made(kb::patch_sheet(2, 3, 0.1)); }},
};

}  // namespace

// Each body through the text and the binary form: the parts received give
// the same nodes as the body itself, and the bytes again are the same.
TEST_F(TransmitBinaryTest, BinaryAndTextFormsReceiveToEqualNodes) {
  for (const Body& b : bodies) {
    SCOPED_TRACE(b.what);
    const int part = b.make();
    std::string text, bytes, again;
    ASSERT_EQ(kernel_transmit_text(part, &text), 0);
    ASSERT_EQ(kernel_transmit_bytes(part, &bytes), 0);
    ASSERT_EQ(bytes.compare(0, 3, std::string("PS\0", 3)), 0);
    int from_text = 0, from_bytes = 0;
    std::string reason;
    ASSERT_EQ(kernel_receive_text(text, &from_text, &reason), 0) << reason;
    ASSERT_EQ(kernel_receive_bytes(bytes, &from_bytes, &reason), 0) << reason;
    expect_same_nodes(part, from_bytes);
    expect_same_nodes(from_text, from_bytes);
    ASSERT_EQ(kernel_transmit_bytes(from_bytes, &again), 0);
    EXPECT_EQ(again, bytes);
  }
}

// The cube of side 2 received from its bytes: clean, six faces, volume 8.
TEST_F(TransmitBinaryTest, CubeComesBackCheckedWithItsVolume) {
  const int cube = made(kb::cube(2));
  std::string bytes, reason;
  ASSERT_EQ(kernel_transmit_bytes(cube, &bytes), 0);
  int body = 0;
  ASSERT_EQ(kernel_receive_bytes(bytes, &body, &reason), 0) << reason;
  const int none = 0;
  int tokens = -1, entities = 0, positions = 0, faults = 0, ifail = -1;
  CHCKEN(&body, &none, &none, &tokens, &entities, &positions, &faults, &ifail);
  EXPECT_EQ(ifail, 0);
  EXPECT_EQ(tokens, 0);
  EXPECT_EQ(kt::parts_of(body, KERNEL_CLASS_FACE).size(), 6u);
  EXPECT_NEAR(volume_of(body), 8, 1e-9);
}

// Through the file interface: opened with the binary format, the bytes
// those of the memory form, read back only as binary.
TEST_F(TransmitBinaryTest, FileInterfaceCarriesTheBytesInTheBinaryFormat) {
  const int part = made(kb::cylinder(0.05, 0.1));
  Kernel_transmit_options options;
  options.transmit_format = KERNEL_TRANSMIT_FORMAT_NEUTRAL;
  ASSERT_EQ(PK_PART_transmit(1, &part, "out/Cyl", &options), 0);
  std::string bytes;
  ASSERT_EQ(kernel_transmit_bytes(part, &bytes), 0);
  EXPECT_EQ(mf::data_of("out/Cyl.xmt_bin"), bytes);
  const Kernel_receive_options binary{KERNEL_TRANSMIT_FORMAT_NEUTRAL}, other{18221};
  int n = 0, *parts = nullptr;
  std::string reason;
  ASSERT_EQ(PK_PART_receive("out/Cyl", &binary, &n, &parts, &reason), 0) << reason;
  ASSERT_EQ(n, 1);
  expect_same_nodes(part, parts[0]);
  EXPECT_EQ(PK_MEMORY_free(parts), 0);
  EXPECT_EQ(PK_PART_receive("out/Cyl", &other, &n, &parts), KERNEL_NOT_OFFERED);
  EXPECT_EQ(PK_PART_receive("out/Cyl", &n, &parts), KERNEL_TRANSMIT_OPEN_FAILED);  // no text file of that name
  EXPECT_EQ(PK_PART_receive("out/Cyl", nullptr, &n, &parts), KERNEL_NULL_ARGUMENT);
}

// Bytes changed each one way: refused with a reason, nothing made.
TEST_F(TransmitBinaryTest, DamagedBytesAreRefusedWithNothingMade) {
  const int part = made(kb::cube(0.01));
  std::string good;
  ASSERT_EQ(kernel_transmit_bytes(part, &good), 0);
  const std::size_t first = 3 + 2 + std::strlen(XT_MODELLER) + 2 + std::strlen(KERNEL_SCHEMA_KEY) + 4;
  // The first node: a body, index 1; its fields after type (2) and index (4).
  ASSERT_EQ(good[first + 1], XT_BODY);
  auto at = [](std::string s, std::size_t i, const std::string& bytes) { return s.replace(i, bytes.size(), bytes); };
  struct Case {
    const char* what;
    std::function<std::string(const std::string&)> change;
  };
  const Case cases[] = {
      {"not the binary form", [&](const std::string& s) { return at(s, 0, "T1"); }},
      {"another schema", [&](const std::string& s) { return at(s, first - 5, "7"); }},
      {"cut short", [&](const std::string& s) { return s.substr(0, s.size() / 2); }},
      {"cut inside the terminator", [&](const std::string& s) { return s.substr(0, s.size() - 1); }},
      {"data after the terminator", [&](const std::string& s) { return s + "x"; }},
      {"an unknown node type", [&](const std::string& s) { return at(s, first, std::string("\0\x63", 2)); }},
      {"a first index other than 1", [&](const std::string& s) { return at(s, first + 5, "\x02"); }},
      {"a negative index", [&](const std::string& s) { return at(s, first + 2, "\xFF"); }},
      {"a pointer out of range", [&](const std::string& s) { return at(s, first + 6 + 4, "\x7F"); }},
      {"a real not finite", [&](const std::string& s) { return at(s, first + 6 + 4 * 7, "\x7F\xF0"); }},
      {"no nodes", [&](const std::string& s) { return s.substr(0, first) + std::string("\0\x01\0\0\0\0", 6); }},
  };
  const std::string before = kernel_save_text();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string changed = c.change(good);
    ASSERT_NE(changed, good);
    int received = 0;
    std::string reason;
    EXPECT_EQ(kernel_receive_bytes(changed, &received, &reason), KERNEL_TRANSMIT_NOT_VALID);
    EXPECT_FALSE(reason.empty());
    EXPECT_EQ(kernel_save_text(), before);
  }
  int received = 0;
  EXPECT_EQ(kernel_receive_bytes(good, &received, nullptr), 0);
}

// A circle about a point in the box whose radius keeps it wholly outside
// (a radius whose square overflows among them) is refused with nothing
// made; the same bytes with the circle's own radius are received.
TEST_F(TransmitBinaryTest, CircleWithNoPointInTheBoxIsRefused) {
  const int part = made(kb::cylinder(0.05, 0.1));
  const std::vector<Xt_node> nodes = nodes_of(part);
  const auto bytes_with_radius = [&nodes](double radius) {
    std::string bytes = xt_binary_prefix();
    int circles = 0;
    for (Xt_node n : nodes) {
      if (n.type == XT_CIRCLE) {
        EXPECT_EQ(n.values[16].number, 0.05);  // centre, axis, reference, then the radius
        n.values[16] = xt_number(radius);
        ++circles;
      }
      EXPECT_TRUE(xt_emit_binary(n, bytes));
    }
    EXPECT_GT(circles, 0);
    xt_put_binary_integer(XT_TERMINATOR, 2, bytes);
    xt_put_binary_integer(0, 4, bytes);
    return bytes;
  };
  const std::string before = kernel_save_text();
  for (const double radius : {1733.0, 1e200}) {
    SCOPED_TRACE(radius);
    int received = 0;
    std::string reason;
    EXPECT_EQ(kernel_receive_bytes(bytes_with_radius(radius), &received, &reason), KERNEL_TRANSMIT_NOT_VALID);
    EXPECT_NE(reason.find("circle"), std::string::npos) << reason;
    EXPECT_EQ(received, 0);
    EXPECT_EQ(kernel_save_text(), before);
  }
  int received = 0;
  std::string reason;
  EXPECT_EQ(kernel_receive_bytes(bytes_with_radius(0.05), &received, &reason), 0) << reason;
}

// An ellipse of a minor radius beyond the box's diagonal, or a torus whose
// major radius exceeds its minor one by more, has no point in the box:
// refused in either form with nothing made (an ellipse of radii whose
// squares overflow crashed the check's conversion, such a torus gave a
// volume below 0).  An ellipse of a huge major radius and a small minor
// one, or a torus of a thin hole, reaches into the box and is received
// and checked.
TEST_F(TransmitBinaryTest, EllipseOrTorusWithNoPointInTheBoxIsRefused) {
  // The cylinder's circles as ellipses of equal radii.
  std::vector<Xt_node> cylinder = nodes_of(made(kb::cylinder(0.05, 0.1)));
  for (Xt_node& n : cylinder)
    if (n.type == XT_CIRCLE) {
      n.type = XT_ELLIPSE;
      n.values.push_back(n.values[16]);
    }
  const std::vector<Xt_node> torus = nodes_of(made(kb::torus(0.3, 0.1)));
  struct Case {
    const char* what;
    const std::vector<Xt_node>* nodes;
    int type, major_at;  // the minor radius follows the major one
    double major, minor;
    bool refused;
  };
  const Case cases[] = {
      {"ellipse", &cylinder, XT_ELLIPSE, 16, 1e200, 1e200, true},
      {"ellipse", &cylinder, XT_ELLIPSE, 16, 1e300, 1733, true},
      {"ellipse", &cylinder, XT_ELLIPSE, 16, 1e300, 0.05, false},
      {"ellipse", &cylinder, XT_ELLIPSE, 16, 0.05, 0.05, false},
      {"torus", &torus, XT_TORUS, 13, 1e100, 0.1, true},
      {"torus", &torus, XT_TORUS, 13, 1733.2, 0.1, true},
      {"torus", &torus, XT_TORUS, 13, 1e200, 0.9e200, true},
      {"torus", &torus, XT_TORUS, 13, 1e6, 1e6 - 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.what) + " " + std::to_string(c.major) + " " + std::to_string(c.minor));
    std::string bytes = xt_binary_prefix(), text = xt_prefix();
    int changed = 0;
    for (Xt_node n : *c.nodes) {
      if (n.type == c.type) {
        n.values[c.major_at] = xt_number(c.major);
        n.values[c.major_at + 1] = xt_number(c.minor);
        ++changed;
      }
      EXPECT_TRUE(xt_emit_binary(n, bytes));
      xt_emit(n, text);
    }
    EXPECT_GT(changed, 0);
    xt_put_binary_integer(XT_TERMINATOR, 2, bytes);
    xt_put_binary_integer(0, 4, bytes);
    text += "1 0 ";
    for (const bool binary : {false, true}) {
      SCOPED_TRACE(binary ? "binary" : "text");
      const std::string before = kernel_save_text();
      int received = 0;
      std::string reason;
      const int code =
          binary ? kernel_receive_bytes(bytes, &received, &reason) : kernel_receive_text(text, &received, &reason);
      if (c.refused) {
        EXPECT_EQ(code, KERNEL_TRANSMIT_NOT_VALID);
        EXPECT_NE(reason.find(c.what), std::string::npos) << reason;
        EXPECT_EQ(received, 0);
        EXPECT_EQ(kernel_save_text(), before);
      } else {
        ASSERT_EQ(code, 0) << reason;
        EXPECT_EQ(kb::check(received).error, "");
      }
    }
  }
}
