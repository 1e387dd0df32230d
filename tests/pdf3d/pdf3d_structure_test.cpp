// The product structure the preparation reworks: the occurrence tree and
// its print, groups exploded or removed, details expanded per solid, and
// the attribute filter file.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "gco/model/attributes.h"
#include "gco/model/gco_alloc.h"
#include "gco/records/brep_topology.h"
#include "gco/records/structure.h"
#include "pdf3d/base/pdf_option_values.h"
#include "pdf3d/prep/attribute_filter.h"
#include "pdf3d/prep/detail_expansion.h"
#include "pdf3d/prep/group_removal.h"
#include "pdf3d/prep/model_access.h"
#include "pdf3d/prep/occurrence_tree.h"
#include "tests/support/block_builder.h"
#include "tests/support/platform/test_files.h"

namespace {

// A model built in memory: the constructor puts the design in slot 0, each helper adds an entity
// and returns its id, and the tests hand the model to the preparation steps and read the same ids
// back. The model holds a pointer to this object's own options, so a copied Tree_block would still
// refer to the first one's.
struct Tree_block {
  Tree_block() {
    b.add(GCO_DESIGN, create_design(-1));
    model.block = b.block();
    model.options = &options;
  }
  // Places a detail by its id. The twelve numbers are a 3 by 3 identity matrix followed by three
  // zeros, so the placement turns and moves nothing. The tests give usage 'n' to what stands at
  // the top level and 'g' to what a detail or group holds. A null tag leaves the ditto without a
  // TAG attribute.
  int ditto(int detail, const char* tag, char usage = 'g') {
    const double t[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
    Slot_spec spec;
    spec.usage = usage;
    const int id = b.add(GCO_DITTO, create_ditto(2710, detail, 1.0, t), spec);
    if (tag) b.add_text(id, 1001, "TAG", tag);
    return id;
  }
  // Makes details and groups alike: the type picks form 2701 for a group and 2700 for a detail.
  // The members have to exist already, as the list holds their ids; where a detail has to come
  // before its members it is made empty and set_members fills it.
  int detail(const char* tag, std::vector<int> members, int type = GCO_DETAIL, char usage = 'g') {
    Slot_spec spec;
    spec.usage = usage;
    DETAIL* d = create_detail(type == GCO_GROUP ? 2701 : 2700, static_cast<int>(members.size()), members.data());
    const int id = b.add(type, d, spec);
    if (tag) b.add_text(id, 1001, "TAG", tag);
    return id;
  }
  // A detail whose members are given after it is made.
  void set_members(int id, std::vector<int> members) {
    // The entity is cast without a check, so the id has to be that of a detail or a group.
    DETAIL* d = static_cast<DETAIL*>(b[id].entity);
    DETAIL* fresh = create_detail(2700, static_cast<int>(members.size()), members.data());
    // Count and list change hands together, so that neither DETAIL is left with a count that does
    // not fit its list. The old list then goes with the fresh detail into free_detail, and the new
    // one stays with d.
    std::swap(d->num_ents, fresh->num_ents);
    std::swap(d->member_ids, fresh->member_ids);
    free_detail(&fresh);
  }
  // Only GCO_BREPSOL and GCO_OPENSOL get a solid record; a type such as GCO_FCETSOL2 is added with
  // a null entity, which is enough where just its type, id and usage matter.
  int solid(int type = GCO_BREPSOL, char usage = 'g') {
    Slot_spec spec;
    spec.usage = usage;
    const bool brep = type == GCO_BREPSOL || type == GCO_OPENSOL;
    return b.add(type, brep ? create_bsolid(0) : nullptr, spec);
  }
  // An entity known by its type, id and usage alone. Its record is null, so members and detail_of
  // must not be called on it.
  int plain(int type, char usage = 'g') {
    Slot_spec spec;
    spec.usage = usage;
    return b.add(type, nullptr, spec);
  }
  // Returns a copy of the list, so a result taken before a step can be compared with the state
  // after it. The id has to name a detail or a group.
  std::vector<int> members(int id) {
    const DETAIL* d = static_cast<const DETAIL*>(b[id].entity);
    return std::vector<int>(d->member_ids, d->member_ids + d->num_ents);
  }
  // Reads the entity as a ditto without looking at its type; a test that is not sure of the type
  // asserts model_type first.
  int detail_of(int ditto) { return static_cast<const DITTO*>(b[ditto].entity)->detail_id; }
  std::string tag(int id) { return model_tag_text(model, id); }
  int count() const { return b.count(); }
  Test_block b;
  Pdf_options options;
  GcoModel model;
};

// TOP places SUB three times; SUB holds two dittos of PART.
struct Three_subs {
  // SUB is made before the dittos it holds, so it starts empty and is filled once p1 and p2 have
  // ids. Those two sit inside SUB with usage 'g'; the three that place SUB are top-level with 'n'.
  Three_subs() {
    part = t.detail("PART", {});
    sub = t.detail("SUB", {});
    p1 = t.ditto(part, "P_1");
    p2 = t.ditto(part, "P_2");
    t.set_members(sub, {p1, p2});
    for (int i = 0; i < 3; ++i) subs.push_back(t.ditto(sub, ("SUB_" + std::to_string(i)).c_str(), 'n'));
  }
  Tree_block t;
  int part, sub, p1, p2;
  std::vector<int> subs;
};

TEST(Pdf3d_occurrence_tree, EveryFurtherSubAssemblyOccurrenceGetsItsOwnBranch) {
  // Both settings have to split the sub-assemblies in the same way; they differ for leaves, which
  // the next test covers.
  for (int setting : {1, 2}) {
    Three_subs s;
    // Ids are handed out upwards, so a detail id at or above this count was made by the build and
    // a lower one was there before.
    const int before = s.t.count();
    build_occurrence_tree(s.t.model, setting);
    // The first occurrence keeps the original SUB, so only two of the three get a branch.
    EXPECT_EQ(s.t.detail_of(s.subs[0]), s.sub) << setting;
    std::vector<int> branches;
    for (int i = 1; i < 3; ++i) {
      const int d = s.t.detail_of(s.subs[static_cast<std::size_t>(i)]);
      ASSERT_GE(d, before) << setting;
      EXPECT_EQ(s.t.tag(d), "SUB");
      const std::vector<int> m = s.t.members(d);
      ASSERT_EQ(m.size(), 2u);
      // Copies of P_1 and P_2 that keep the shared part, in member order.
      EXPECT_EQ(s.t.tag(m[0]), "P_1");
      EXPECT_EQ(s.t.tag(m[1]), "P_2");
      for (int c : m) EXPECT_EQ(s.t.detail_of(c), s.part) << setting;
      branches.push_back(d);
    }
    // The two copies must differ from each other as well: if they shared one branch, a change
    // below SUB_1 would also show below SUB_2.
    EXPECT_NE(branches[0], branches[1]);
    // Each sub-assembly detail is placed once now; the part stays shared
    // (its six occurrences sit below copied branches, not at the top).
    EXPECT_EQ(s.t.members(s.sub), (std::vector<int>{s.p1, s.p2}));
  }
}

// The setting decides about a part without sub-parts: 1 leaves all three dittos on PART, 2 gives
// the second ditto a detail of its own.
TEST(Pdf3d_occurrence_tree, ALeafPlacedTwiceAtTheTopIsCopiedOnlyInFullForm) {
  struct Case {
    int setting;
    bool second_copied;
  };
  for (const Case& c : {Case{1, false}, Case{2, true}}) {
    Tree_block t;
    const int solid = t.solid();
    const int part = t.detail("PART", {solid});
    const int a = t.ditto(part, "A", 'n'), b = t.ditto(part, "B", 'n'), third = t.ditto(part, "C", 'n');
    build_occurrence_tree(t.model, c.setting);
    EXPECT_EQ(t.detail_of(a), part);
    EXPECT_EQ(t.detail_of(third), part) << "a third ditto keeps the shared part";
    if (c.second_copied) {
      const int copy = t.detail_of(b);
      ASSERT_NE(copy, part);
      EXPECT_EQ(t.tag(copy), "PART");
      // The copy lists the same solid id as PART: the detail is doubled, its geometry is not.
      EXPECT_EQ(t.members(copy), (std::vector<int>{solid}));
    } else {
      EXPECT_EQ(t.detail_of(b), part);
    }
  }
}

TEST(Pdf3d_occurrence_tree, ThePrintIndentsEveryLevelAndTheSeventeenthLeafRepeatsTheFirstColour) {
  Tree_block t;
  const int leaf = t.detail("LEAF", {});
  std::vector<int> leaves;
  // Seventeen leaves are one more than the sixteen after which the colours start again, so index
  // 16 has to meet index 0.
  for (int i = 0; i < 17; ++i) leaves.push_back(t.ditto(leaf, "L", 'g'));
  const int asm_detail = t.detail("ASM", leaves);
  // A chain of 300 levels above it: deeper than any fixed buffer.
  int inner = asm_detail;
  // Each turn makes a ditto of the detail so far and wraps it in a new detail, so inner ends as
  // the outermost of the 300.
  for (int level = 0; level < 300; ++level) inner = t.detail("D", {t.ditto(inner, "N")});
  const int top = t.ditto(inner, "TOP", 'n');
  // No other step runs before the colours are read below, so this call also puts them on the
  // leaves.
  const std::string text = instance_tree_text(t.model, "INSTANCE TREE", true);
  // rfind with position 0 can only match at the start, which makes this a test of the first lines:
  // the top occurrence has no indent and shows its own id and that of its detail.
  EXPECT_EQ(text.rfind("---- INSTANCE TREE ----\nTOP (" + std::to_string(top) + " ->" + std::to_string(inner) + ")\n|\n", 0), 0u);
  // TOP is at depth 0, the 300 dittos N at depths 1 to 300 and the leaves at 301. With four spaces
  // a level the leaves stand behind 1204 spaces.
  const std::string deepest(301 * 4, ' ');
  EXPECT_NE(text.find("\n" + deepest + "--L (" + std::to_string(leaves[0]) + " ->" + std::to_string(leaf) + ")\n" +
                      deepest + "|\n"),
            std::string::npos);
  // Gives the second value of attribute 1002, or -1 where the entity has no such attribute; -1
  // cannot be mistaken for the colours expected here.
  auto colour = [&](int id) {
    const ATTRIBUTE_ITEM* c = model_attribute(t.model, id, 1002);
    return c ? c->values[1].i : -1;
  };
  EXPECT_EQ(colour(leaves[0]), 255 * 65025);
  EXPECT_EQ(colour(leaves[1]), 255 * 255);
  EXPECT_EQ(colour(leaves[16]), colour(leaves[0]));
  EXPECT_EQ(colour(inner), -1) << "assembly occurrences get none";
}

TEST(Pdf3d_groups, GroupsOfGroupsBecomeDetailsPlacedByNewDittos) {
  Tree_block t;
  const int a = t.plain(GCO_POINT);
  const int inner = t.detail("INNER", {a}, GCO_GROUP);
  const int outer = t.detail("OUTER", {inner}, GCO_GROUP);
  const int part = t.detail("PART", {outer});
  const int top_member = t.plain(GCO_POINT);
  const int top = t.detail(nullptr, {top_member}, GCO_GROUP, 'n');
  explode_groups(t.model);
  // The groups are converted in their own slots: the ids stay and only the type changes, so what
  // refers to them by id still finds them.
  for (int g : {inner, outer, top}) EXPECT_EQ(model_type(t.model, g), GCO_DETAIL) << g;
  // The holder's list now names the new ditto where it named the group, and the ditto takes over
  // the group's tag.
  const int outer_ditto = t.members(part)[0];
  ASSERT_EQ(model_type(t.model, outer_ditto), GCO_DITTO);
  EXPECT_EQ(t.detail_of(outer_ditto), outer);
  EXPECT_EQ(t.tag(outer_ditto), "OUTER");
  const int inner_ditto = t.members(outer)[0];
  EXPECT_EQ(t.detail_of(inner_ditto), inner);
  EXPECT_LT(inner_ditto, outer_ditto) << "the inner group is converted first";
  // Attribute 40000 on a converted group leads back to the ditto that places it.
  const ATTRIBUTE_ITEM* parent = model_attribute(t.model, outer, 40000);
  ASSERT_TRUE(parent);
  EXPECT_EQ(parent->values[0].i, outer_ditto);
  // 40005 is found on PART, which was a detail from the start, and not on OUTER, although the
  // lists of both had a group replaced by a ditto.
  ASSERT_TRUE(model_attribute(t.model, part, 40005));
  EXPECT_FALSE(model_attribute(t.model, outer, 40005));
  // The top-level group: a top-level ditto of its own, named UNKNOWN.
  const int top_ditto = model_attribute(t.model, top, 40000)->values[0].i;
  EXPECT_EQ(t.b[top_ditto].header->usage, 'n');
  EXPECT_EQ(t.b[top_ditto].he_id, top);
  EXPECT_EQ(t.tag(top_ditto), "UNKNOWN");
  // The former group drops from 'n' to 'g' because its ditto now stands at the top level in its
  // place.
  EXPECT_EQ(t.b[top].header->usage, 'g');
}

TEST(Pdf3d_groups, RemovedGroupsHandTheirMembersToTheDetailOrTheTopLevel) {
  Tree_block t;
  const int a = t.plain(GCO_POINT), b = t.plain(GCO_POINT), c = t.plain(GCO_POINT), d = t.plain(GCO_POINT),
            e = t.plain(GCO_POINT);
  const int g2 = t.detail("G2", {e}, GCO_GROUP);
  const int g1 = t.detail("G1", {c, g2, d}, GCO_GROUP);
  // The group stands between a and b, and G1 in turn has G2 between c and d, so the result shows
  // where the members of each level go.
  const int part = t.detail("PART", {a, g1, b});
  const int x = t.plain(GCO_POINT), y = t.plain(GCO_POINT);
  const int nested = t.detail("N", {y}, GCO_GROUP);
  const int top = t.detail("T", {x, nested}, GCO_GROUP, 'n');
  const int loose = t.detail("LOOSE", {t.plain(GCO_POINT)}, GCO_GROUP, 'g');
  const int plain_part = t.detail("PLAIN", {a, b});
  remove_group_entities(t.model);
  // The detail's own members come first, then those of the group with the nested group opened in
  // its place: a, b, then c, e, d.
  EXPECT_EQ(t.members(part), (std::vector<int>{a, b, c, e, d}));
  EXPECT_EQ(t.members(plain_part), (std::vector<int>{a, b}));
  // A removed group is marked by he_id -1; its slot stays, so the other ids do not move.
  for (int g : {g1, g2, top, nested}) EXPECT_EQ(t.b[g].he_id, -1) << g;
  EXPECT_EQ(t.b[x].header->usage, 'n');
  EXPECT_EQ(t.b[y].header->usage, 'n');
  EXPECT_EQ(t.b[c].header->usage, 'g') << "moved members keep their usage";
  EXPECT_EQ(t.b[loose].he_id, loose) << "a generator group nothing holds stays";
}

TEST(Pdf3d_groups, ADetailWhoseListCannotBeRebuiltKeepsItsGroups) {
  Tree_block t;
  const int a = t.plain(GCO_POINT), c = t.plain(GCO_POINT);
  const int g = t.detail("G", {c}, GCO_GROUP);
  const int part = t.detail("PART", {a, g});
  // The failure is switched on after the block is built and off again right after the call, so
  // that only the removal meets it.
  gco_alloc_fail_after(0);
  remove_group_entities(t.model);
  gco_alloc_faults_off();
  EXPECT_EQ(t.members(part), (std::vector<int>{a, g})) << "no partial list";
  // The group has to survive along with the list: if it were removed while PART still named it,
  // the detail would hold the id of a removed entity.
  EXPECT_EQ(t.b[g].he_id, g);
}

TEST(Pdf3d_expand_part, EverySolidGetsAPartOfItsOwn) {
  Tree_block t;
  t.b.add_text(0, 84444, "SAMDensity", "7.85");
  const int s1 = t.solid(), s2 = t.solid(GCO_OPENSOL), s3 = t.solid(GCO_FCETSOL2);
  const int curve = t.plain(GCO_CONIC), inner_space = t.plain(GCO_ESPACE);
  const int sub = t.detail("SUB", {});
  const int kept = t.ditto(sub, "SUB_1");
  // Solids, a curve, an ESPACE and a ditto are mixed on purpose, to show that the new list is
  // ordered by kind: a part for each solid, one part for the remaining geometry, then the ditto
  // that was there.
  const int bolt = t.detail("BOLT", {s1, curve, kept, s2, inner_space, s3});
  t.b.add_text(bolt, 84444, "SAMDensity", "");
  const int empty = t.detail("EMPTY", {}, GCO_DETAIL, 'n');
  const int top1 = t.solid(GCO_BREPSOL, 'n'), top2 = t.solid(GCO_BREPSOL, 'n');
  const int top_space = t.plain(GCO_ESPACE, 'n');
  const int top_curve = t.plain(GCO_CONIC, 'n');
  const int before = t.count();
  expand_gco_detail_entities(t.model, "D:\\models\\pump.gcv");
  const std::vector<int> m = t.members(bolt);
  ASSERT_EQ(m.size(), 5u);
  const char* names[] = {"BOLT-solid-0", "BOLT-solid-1", "BOLT-solid-2", "BOLT_geom"};
  for (int i = 0; i < 4; ++i) {
    const int ditto = m[static_cast<std::size_t>(i)];
    EXPECT_GE(ditto, before);
    EXPECT_EQ(t.tag(ditto), names[i]);
    // Each ditto is added directly before its detail, so the detail's id is the ditto's plus 1.
    // The checks below count on these pairs.
    EXPECT_EQ(t.detail_of(ditto), ditto + 1);
    EXPECT_EQ(t.tag(ditto + 1), names[i]);
    EXPECT_TRUE(model_attribute(t.model, ditto + 1, 30001));
    // BOLT's own density is empty, and the 7.85 of the design is not used in its place.
    EXPECT_FALSE(model_attribute(t.model, ditto + 1, 84444)) << "an empty density gives none";
    EXPECT_EQ(t.b[ditto].header->usage, 'g');
  }
  EXPECT_EQ(m[4], kept);
  EXPECT_EQ(t.members(m[0] + 1), (std::vector<int>{s1}));
  // Inside a detail the ESPACE goes into the geometry part with the curve; at the top level it
  // stays where it is.
  EXPECT_EQ(t.members(m[3] + 1), (std::vector<int>{curve, inner_space}));
  EXPECT_EQ(t.members(empty), std::vector<int>{});
  EXPECT_EQ(t.b[empty].header->usage, 'n');
  // The top level: pump.gcv-solid-0 and -1 with the design's density, and
  // pump.gcv_geom with the curve; the ESPACE stays.
  std::vector<std::string> top_names;
  for (int id = before; id < t.count(); ++id)
    if (model_type(t.model, id) == GCO_DITTO && t.b[id].header->usage == 'n') top_names.push_back(t.tag(id));
  EXPECT_EQ(top_names, (std::vector<std::string>{"pump.gcv-solid-0", "pump.gcv-solid-1", "pump.gcv_geom"}));
  // The last pair is the geometry part, with its ditto at count - 2 and its detail at count - 1.
  // One id before the ditto lies the detail of the second top-level solid.
  const int last = t.count() - 2;
  EXPECT_EQ(t.members(last + 1), (std::vector<int>{top_curve}));
  EXPECT_EQ(t.members(last - 1), (std::vector<int>{top2}));
  const ATTRIBUTE_ITEM* density = model_attribute(t.model, last - 1, 84444);
  ASSERT_TRUE(density);
  EXPECT_STREQ(density->values[0].t, "7.85");
  EXPECT_EQ(t.b[top1].header->usage, 'g');
  EXPECT_EQ(t.b[top_space].header->usage, 'n');
}

TEST(Pdf3d_expand_part, TheBlockGrowsForAnyNumberOfSolids) {
  Tree_block t;
  for (int i = 0; i < 3000; ++i) t.solid(GCO_BREPSOL, 'n');
  const int before = t.count();
  expand_gco_detail_entities(t.model, "parts/many.gco");
  // Each of the 3000 solids adds a ditto and a detail, 6000 entries in all. There is no other
  // geometry, so no geometry part follows and the last ditto, at count - 2, is that of solid 2999.
  EXPECT_EQ(t.count(), before + 6000);
  EXPECT_EQ(t.tag(t.count() - 2), "many.gco-solid-2999");
}

TEST(Pdf3d_attribute_filter, FilterFileEntries) {
  struct Case {
    std::string text;
    std::vector<std::string> names;
    std::vector<int> chars;
    int max_char, min_char, result;
  };
  const std::string long_name(600, 'N');
  // A name keeps its trailing spaces but not the carriage return, and loses control characters and
  // bytes outside ASCII. Character codes are read from the digits, so x65 gives 65 and -7 gives 7,
  // while 0 is dropped. A last line without a line end counts too. Keywords need their exact case,
  // a blank after them and the start of the line; repeated names stay repeated. The result is 1 as
  // soon as one entry is taken.
  const Case cases[] = {
      {"EXCLUDE_ATTR_NAME\nEXCLUDE_ATTR_NAME    \n", {}, {}, -1, -1, 0},
      {"EXCLUDE_ATTR_NAME    Colour\nEXCLUDE_ATTR_NAME Part Number  \r\n", {"Colour", "Part Number  "}, {}, -1, -1, 1},
      {"EXCLUDE_ATTR_NAME Gr\xc3\xb6\xc3\x9f" "e\x01\n", {"Gre"}, {}, -1, -1, 1},
      {"EXCLUDE_ASCII_CHAR 0\nEXCLUDE_ASCII_CHAR x65\nEXCLUDE_ASCII_CHAR -7\n", {}, {65, 7}, -1, -1, 1},
      {"EXCLUDE_ASCII_ABOVE 126\nEXCLUDE_ASCII_ABOVE 100\nEXCLUDE_ASCII_BELOW 32", {}, {}, 100, 32, 1},
      {"exclude_attr_name Colour\nEXCLUDE_ATTR_NAMEColour\n# EXCLUDE_ATTR_NAME X\n", {}, {}, -1, -1, 0},
      {"EXCLUDE_ATTR_NAME Weight\nEXCLUDE_ATTR_NAME Weight\n", {"Weight", "Weight"}, {}, -1, -1, 1},
      {"EXCLUDE_ATTR_NAME " + long_name + "\n", {long_name}, {}, -1, -1, 1},
  };
  for (const Case& c : cases) {
    Gco_attribute_filter f;
    EXPECT_EQ(read_gco_attribute_filter_text(c.text, f), c.result) << c.text;
    EXPECT_EQ(f.name_list, c.names) << c.text;
    EXPECT_EQ(f.char_list, c.chars) << c.text;
    EXPECT_EQ(f.max_char, c.max_char) << c.text;
    EXPECT_EQ(f.min_char, c.min_char) << c.text;
  }
  Gco_attribute_filter f;
  read_gco_attribute_filter_text("EXCLUDE_ATTR_NAME Part Number  \n", f);
  // Names are compared whole, so the two trailing spaces the filter kept decide the match. A null
  // name or a null filter filters nothing.
  EXPECT_EQ(is_filtered_attribute("Part Number  ", &f), 1);
  EXPECT_EQ(is_filtered_attribute("Part Number", &f), 0);
  EXPECT_EQ(is_filtered_attribute(nullptr, &f), 0);
  EXPECT_EQ(is_filtered_attribute("Part Number  ", nullptr), 0);
}

TEST(Pdf3d_attribute_filter, TheFileIsReadOrItsFailureGiven) {
  Temp_folder dir("pdf3d_attr_filter");
  // The unnamed stream closes at the end of this statement, so the text is on disk before the
  // filter is read.
  std::ofstream(dir.path("filter.txt")) << "EXCLUDE_ATTR_NAME Material\n";
  Gco_attribute_filter f;
  // A value from before the call, to show that reading starts from an empty filter: it is back at
  // -1 afterwards, and the missing file further down clears the name list too.
  f.max_char = 5;
  EXPECT_EQ(create_gco_attribute_filter(dir.path("filter.txt").c_str(), f), 1);
  EXPECT_EQ(f.name_list, std::vector<std::string>{"Material"});
  EXPECT_EQ(f.max_char, -1);
  EXPECT_EQ(create_gco_attribute_filter(dir.path("missing.txt").c_str(), f), -1);
  EXPECT_TRUE(f.name_list.empty());
  EXPECT_EQ(create_gco_attribute_filter(nullptr, f), 0);
}

}  // namespace
