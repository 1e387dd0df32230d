// Details, dittos and groups written as CATIA V4 detail workspaces and
// their dittos, and read back by the model read: every ditto comes back
// with its placement and name, placing a DETAIL of the same members, and
// every member comes back from its element, in both number forms.
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "gco/model/gco_block.h"
#include "gco/records/structure.h"
#include "tests/catia4_write/write_fixture.h"
#include "tests/support/catia4/catia4_round_trip.h"

namespace {

using c4w::Vec3;
using Axes = std::array<Vec3, 3>;
constexpr Axes kIdentity = {Vec3{1, 0, 0}, Vec3{0, 1, 0}, Vec3{0, 0, 1}};
constexpr Axes kMirrored = {Vec3{1, 0, 0}, Vec3{0, 1, 0}, Vec3{0, 0, -1}};
// Turned by 90 degrees about z.
constexpr Axes kTurned = {Vec3{0, 1, 0}, Vec3{-1, 0, 0}, Vec3{0, 0, 1}};

struct Case {
  const char* name;
  // Builds the block and the structure it should read back as.
  std::function<void(Test_block&, std::vector<c4rt::Structure_expectation>&)> build;
};

c4rt::Structure_expectation ditto_of(const Test_block& b, int slot, const std::vector<int>& members,
                                     const std::string& ditto_tag, const std::string& detail_tag) {
  c4rt::Structure_expectation e;
  e.slot = slot;
  const auto& s = const_cast<Test_block&>(b)[slot];
  if (s.header->entity_type == GCO_DITTO) {
    const DITTO* d = static_cast<const DITTO*>(s.entity);
    e.scale = d->scale;
    for (int k = 0; k < 12; ++k) e.transform[k] = d->transform[k];
  }
  e.ditto_tag = ditto_tag;
  e.detail_tag = detail_tag;
  e.members = members;
  return e;
}

std::vector<Case> cases() {
  std::vector<Case> c;
  c.push_back({"a detail placed at scale 2 and mirrored", [](Test_block& b, std::vector<c4rt::Structure_expectation>& x) {
                 const std::vector<int> members = {c4w::add_point(b, {1, 2, 3}), c4w::add_line(b, {0, 0, 0}, {4, 5, 6}),
                                                   c4w::add_pcurve(b, 'z', 3, {{0, 0, 0, 1}, {1, 2, 0, 1}, {3, 2, 1, 1}, {4, 0, 0, 1}}),
                                                   c4w::add_cst(b, {{{0, 0, 0}, 0, 100, {{1, 0, 0}}}, {{1, 1, 0}}})};
                 const int detail = c4w::add_detail(b, members, c4w::tagged("panel"));
                 const int scaled = c4w::add_ditto(b, detail, 2, kIdentity, {10, 20, 30}, c4w::tagged("pump_1"));
                 const int mirrored = c4w::add_ditto(b, detail, 2, kMirrored, {-5, 0, 7});
                 const int turned = c4w::add_ditto(b, detail, 0.5, kTurned, {0, 0, 0}, c4w::hidden());
                 x.push_back(ditto_of(b, scaled, members, "PUMP_1", "PANEL"));
                 x.push_back(ditto_of(b, mirrored, members, "", "PANEL"));
                 x.push_back(ditto_of(b, turned, members, "", "PANEL"));
               }});
  c.push_back({"a group", [](Test_block& b, std::vector<c4rt::Structure_expectation>& x) {
                 const std::vector<int> members = {c4w::add_point(b, {7, 8, 9}), c4w::add_line(b, {1, 1, 1}, {2, 3, 4})};
                 const int group = c4w::add_group(b, members, c4w::tagged("bracket"));
                 c4w::add_point(b, {0, 0, 0});
                 x.push_back(ditto_of(b, group, members, "", "BRACKET"));
               }});
  c.push_back({"nested details", [](Test_block& b, std::vector<c4rt::Structure_expectation>& x) {
                 const std::vector<int> inner_members = {c4w::add_line(b, {0, 0, 0}, {1, 0, 0})};
                 const int inner = c4w::add_detail(b, inner_members, c4w::tagged("bolt"));
                 const int nested = c4w::add_ditto(b, inner, 1, kTurned, {3, 0, 0});
                 const std::vector<int> outer_members = {c4w::add_point(b, {5, 5, 5}), nested};
                 const int outer = c4w::add_detail(b, outer_members, c4w::tagged("flange"));
                 const int placed = c4w::add_ditto(b, outer, 2, kMirrored, {0, 0, 100});
                 const int again = c4w::add_ditto(b, inner, 1, kIdentity, {0, 50, 0});
                 x.push_back(ditto_of(b, nested, inner_members, "", "BOLT"));
                 x.push_back(ditto_of(b, placed, outer_members, "", "FLANGE"));
                 x.push_back(ditto_of(b, again, inner_members, "", "BOLT"));
               }});
  c.push_back({"names fitted to 16 and 68", [](Test_block& b, std::vector<c4rt::Structure_expectation>& x) {
                 const std::vector<int> members = {c4w::add_point(b, {1, 1, 1})};
                 const int detail = c4w::add_detail(b, members, c4w::tagged("left_hand bracket_a"));
                 const std::string long_name = std::string(40, 'w') + " with_blanks and_underscores_too_long";
                 const int ditto = c4w::add_ditto(b, detail, 1, kIdentity, {0, 0, 0}, c4w::tagged(long_name));
                 x.push_back(ditto_of(b, ditto, members, std::string(40, 'W') + std::string("WITHBLANKSANDUNDERSCORESTOOLONG").substr(0, 28),
                                      "LEFTHANDBRACKETA"));
               }});
  return c;
}

class Structure_round_trip_test : public Catia4_write_test, public ::testing::WithParamInterface<bool> {};

TEST_P(Structure_round_trip_test, DittosPlaceTheirDetailsWithTheirMembers) {
  for (const Case& c : cases()) {
    SCOPED_TRACE(c.name);
    Test_block b;
    c4w::add_design(b);
    std::vector<c4rt::Structure_expectation> structure;
    c.build(b, structure);
    c4rt::Options options;
    options.mvs = GetParam();
    const std::vector<c4rt::Expectation> expected = c4rt::expectations(*b.block(), options);
    GCO_block_struct read{nullptr, 0, 0, 1};
    EXPECT_EQ(c4rt::write_and_read(*b.block(), temp_path("structure.model"), options, read), 0);
    std::vector<std::string> differences = c4rt::compare(expected, *b.block(), read);
    for (const std::string& d : c4rt::compare_structure(structure, *b.block(), read)) differences.push_back(d);
    std::string text;
    for (const std::string& d : differences) text += d + "\n";
    EXPECT_TRUE(differences.empty()) << text;
    free_gco_block(&read);
  }
}

INSTANTIATE_TEST_SUITE_P(Forms, Structure_round_trip_test, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& p) { return p.param ? "Mvs" : "Aix"; });

}  // namespace
