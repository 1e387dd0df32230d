// The report of the face feature attributes of B-rep solids: per face the
// primitives it names, per primitive its faces, before and after the
// ordering by the tags' numbers.
#include "geometry/primitives/face_feature_report.h"

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "gco/model/attributes.h"
#include "gco/records/brep_topology.h"
#include "gco/records/features.h"
#include "runtime/core/progress.h"
#include "tests/support/block_builder.h"
#include "tests/support/test_env.h"

namespace {
class FaceFeatureReportTest : public Gcv_test {};

constexpr int kFeatureAttribute = 88888;

int add_primitive(Test_block& b, const char* tag) {
  const int id = b.add(GCO_PRIMSOL, create_psol(0));
  b.add_text(id, 1001, "TAG", tag);
  return id;
}
// A solid of one shell of faces; each face names the primitives listed
// for it (none: no attribute).
struct Solid {
  int id;
  std::vector<int> faces;
};
Solid add_solid(Test_block& b, const std::vector<std::vector<int>>& named) {
  Solid s;
  s.id = b.count();
  const int n = static_cast<int>(named.size());
  std::vector<int> faces;
  for (int k = 0; k < n; ++k) faces.push_back(s.id + 1 + k);
  EXPECT_EQ(b.add(GCO_BREPSOL, create_bsolid(CREATE_BSOLID_FULL, 0, 1, &n, faces.data())), s.id);
  for (int k = 0; k < n; ++k) {
    const int f = b.add(GCO_FACE, create_face(CREATE_FACE_FULL, s.id, 0, 0, 0, 1));
    if (!named[k].empty()) {
      EXPECT_EQ(add_and_free_attributes(b.slots(), f,
                                        create_attributes(1902, 1, kFeatureAttribute, 'u', "FACE_FEATURE_ATTR",
                                                          'i', static_cast<int>(named[k].size()), named[k].data())),
                0);
    }
  }
  s.faces = faces;
  return s;
}

// The "<FEAT> : Primitive gco id" lines of one stage ("pre-sort" or
// "post-sort") of the solid, as "id (tag) : faces".
std::vector<std::string> primitive_lines(const std::string& text, int solid, const std::string& stage) {
  std::vector<std::string> out;
  const std::string head = "<FEAT> : Solid " + std::to_string(solid) + " : Feature attribute information (" + stage + ")";
  std::istringstream in(text);
  std::string line;
  bool inside = false;
  while (std::getline(in, line)) {
    if (line.rfind(head, 0) == 0) {
      inside = true;
      continue;
    }
    const std::string prefix = "<FEAT> : Primitive gco id : ";
    if (inside && line.rfind(prefix, 0) == 0) {
      out.push_back(line.substr(prefix.size()));
      continue;
    }
    inside = false;
  }
  return out;
}
std::string entry(int id, const std::string& tag, const std::vector<int>& faces) {
  std::string s = std::to_string(id) + " (" + tag + ") : Faces :";
  for (int f : faces) s += " " + std::to_string(f);
  return s;
}
}  // namespace

TEST_F(FaceFeatureReportTest, PrimitivesAreListedAsMetAndThenByTheirTagNumbers) {
  struct Tagged {
    const char* tag;
    int number;  // the number its tag gives
  };
  struct Case {
    const char* what;
    std::vector<Tagged> tags;
    // The primitives (positions in `tags`) that each face names.
    std::vector<std::vector<int>> named;
  };
  const std::vector<Case> cases = {
      {"a number in brackets, trailing digits, none", {{"HOLE(12)", 12}, {"PAD3", 3}, {"BOSS", 0}}, {{0, 1}, {2}}},
      {"a closing bracket without an opening one", {{"X)", -1}, {"Y)", -1}, {"Z)", -1}}, {{2}, {0, 1}}},
      {"the number after the last bracket", {{"A(9)B(2)", 2}, {"P7Q", 0}, {"R(5", 5}, {"S(4)", 4}},
       {{0}, {1}, {2, 3}}},
      {"a face naming a primitive twice", {{"F(2)", 2}, {"F(1)", 1}}, {{0, 0}, {1, 0}}},
      {"faces without the attribute", {{"A1", 1}}, {{}, {}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    progress_switches.debug = 1;
    open_progress();
    Test_block b;
    std::vector<int> ids;
    for (const Tagged& t : c.tags) ids.push_back(add_primitive(b, t.tag));
    std::vector<std::vector<int>> named;
    for (const auto& f : c.named) {
      named.emplace_back();
      for (int p : f) named.back().push_back(ids[static_cast<size_t>(p)]);
    }
    const Solid solid = add_solid(b, named);
    EXPECT_EQ(read_face_feature_attributes(b.slots(), b.count(), 1), b.count());
    const std::string text = progress_text();

    // Per face the primitives it names with their tags.
    for (size_t f = 0; f < named.size(); ++f) {
      std::string line = "<FEAT> : Face id " + std::to_string(solid.faces[f]) + " Solid " + std::to_string(solid.id) +
                         " Feature(s) :";
      for (int p : c.named[f]) line += " " + std::to_string(ids[static_cast<size_t>(p)]) + " (" + c.tags[static_cast<size_t>(p)].tag + ")";
      EXPECT_EQ(text.find(line + "\n") != std::string::npos, !named[f].empty()) << line << "\n" << text;
    }
    // Per primitive in the order first met, its faces.
    struct Met {
      int position;
      std::vector<int> faces;
    };
    std::vector<Met> met;
    for (size_t f = 0; f < c.named.size(); ++f)
      for (int p : c.named[f]) {
        Met* m = nullptr;
        for (Met& x : met)
          if (x.position == p) m = &x;
        if (!m) {
          met.push_back({p, {}});
          m = &met.back();
        }
        m->faces.push_back(solid.faces[f]);
      }
    std::vector<std::string> pre, post;
    for (const Met& m : met)
      pre.push_back(entry(ids[static_cast<size_t>(m.position)], c.tags[static_cast<size_t>(m.position)].tag, m.faces));
    // Ascending by number, those of the same number in the order met; all
    // negative: as met.
    std::vector<Met> sorted = met;
    bool any = false;
    for (const Met& m : met) any = any || c.tags[static_cast<size_t>(m.position)].number >= 0;
    if (any)
      std::stable_sort(sorted.begin(), sorted.end(), [&](const Met& a, const Met& z) {
        return c.tags[static_cast<size_t>(a.position)].number < c.tags[static_cast<size_t>(z.position)].number;
      });
    for (const Met& m : sorted)
      post.push_back(entry(ids[static_cast<size_t>(m.position)], c.tags[static_cast<size_t>(m.position)].tag, m.faces));
    EXPECT_EQ(primitive_lines(text, solid.id, "pre-sort"), pre) << text;
    EXPECT_EQ(primitive_lines(text, solid.id, "post-sort"), post) << text;
    const std::string count = ": " + std::to_string(met.size()) + " primitives stored \n";
    EXPECT_NE(text.find("(pre-sort)" + count), std::string::npos) << text;
    EXPECT_NE(text.find("(post-sort)" + count), std::string::npos) << text;
    close_progress_file();
  }
}

TEST_F(FaceFeatureReportTest, WithoutTheListingOnlyErrorsAreWritten) {
  progress_switches.debug = 1;
  open_progress();
  Test_block b;
  const int hole = add_primitive(b, "HOLE(1)");
  const Solid solid = add_solid(b, {{hole}, {hole}});
  // The second face's attribute holds reals: its values cannot be read as
  // primitive ids.
  b[solid.faces[1]].attributes->items[0].value_type = 'd';
  EXPECT_EQ(read_face_feature_attributes(b.slots(), b.count(), 0), b.count());
  EXPECT_EQ(progress_text(), "<ERROR> : Face id " + std::to_string(solid.faces[1]) + " Solid " +
                                 std::to_string(solid.id) + " : Feature Attribute Array Error\n");
}
