// The visibility attributes of views: the mask layout, the drawing view's
// mask from NX's visible objects, a 3D view's layer flags, the per-view
// states and the members of placements that a view shows.
#include <string>
#include <vector>

#include "gco/model/attributes.h"
#include "gco/records/brep_topology.h"
#include "gco/records/drawing_view.h"
#include "gco/records/structure.h"
#include "nx/read/pmi/records/view_vis_attrs.h"
#include "platform/nxopen/api/uf_bodies.h"
#include "platform/nxopen/api/uf_features.h"
#include "platform/nxopen/api/uf_geometry.h"
#include "tests/nx_read/nx_read_fixture.h"

namespace {

// The helpers build records straight into the slots of the shared block, and the records name one
// another by slot number. Bit g of a mask stands for slot g, and a mask is sized with
// block.num_ents, so a test takes all its slots before it makes a mask.
class View_vis_attrs : public Nx_read_test {
 protected:
  // The defaults describe an object that passes the view rules: layer 1, visible, realm 'm'. A
  // test changes just the value whose effect it wants to see. he_id is the key by which an object
  // is found: the drawing view tests put an NX tag there, while -1 leaves the slot without one.
  // The entity is left to the caller.
  int slot_of(int type, int layer = 1, int he_id = -1, char visible = 'y', char realm = 'm') {
    const int s = take_slot();
    block.gco_data[s].header = create_entity_header(600, type, layer, realm, 'y', visible, 'n');
    block.gco_data[s].he_id = he_id;
    return s;
  }
  // The he_id given here is the number that set_obj_3d_view_vis_attr and add_ditto_view_vis later
  // receive beside the slot, so the two must agree, as 501 does in the tests.
  int view_3d(int he_id) {
    const int s = slot_of(GCO_VIEW_3D, 0, he_id);
    block.gco_data[s].entity = create_view_3d(0);
    return s;
  }
  // The members are slot numbers and must exist before the detail that lists them. The header is
  // marked invisible, since a detail is seen only through a ditto that places it.
  int detail_of(const std::vector<int>& members) {
    const int s = slot_of(GCO_DETAIL, 0, -1, 'n');
    block.gco_data[s].entity = create_detail(2700, static_cast<int>(members.size()), members.data());
    return s;
  }
  // Places the detail with unit axes and no shift. The he_id is derived from the detail's slot,
  // for example 912 for slot 12, which keeps it apart from the view ids 501 and 502.
  int ditto_of(int detail, int layer = 1) {
    const int s = slot_of(GCO_DITTO, layer, 900 + detail);
    const double placement[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
    block.gco_data[s].entity = create_ditto(2710, detail, 1.0, placement);
    return s;
  }
  // The edge refers to its curve by slot and has no faces or vertices (-1), so the curve is the
  // one other slot that showing the edge can bring in.
  int edge_on(int curve, int he_id) {
    const int s = slot_of(GCO_EDGE, 1, he_id);
    const int faces[2] = {-1, -1}, vertices[2] = {-1, -1};
    block.gco_data[s].entity = create_edge(CREATE_EDGE_FULL, curve, 0, faces, vertices);
    return s;
  }
  // Reads the stored mask back as slot numbers in ascending order, so expected lists must ascend
  // too. A view without a mask gives an empty list, the same as a mask with no bit set.
  std::vector<int> bits_of(int view) {
    int bits = 0;
    const unsigned char* mask = view_vis_mask(block.gco_data, view, &bits);
    std::vector<int> on;
    for (int g = 0; mask && g < bits; ++g)
      if (view_mask_bit(mask, bits, g)) on.push_back(g);
    return on;
  }
  // EXPECT is used because the ASSERT macros of GoogleTest return without a value and do not
  // compile in a function that returns one. After a failure the caller gets whatever tag p holds.
  static tag_t point_at(double x) {
    const double at[3] = {x, 0, 0};
    tag_t p = NULL_TAG;
    EXPECT_EQ(UF_CURVE_create_point(at, &p), 0);
    return p;
  }
  // Makes a 10 by 10 by 10 block as a new body and appends its face and edge tags to the two
  // lists, which the caller passes in empty.
  static tag_t block_body(std::vector<tag_t>* faces, std::vector<tag_t>* edges) {
    const double corner[3] = {0, 0, 0};
    // The lengths are expressions in text form, and the call takes them as char*, so they need
    // writable arrays rather than string literals.
    char a[] = "10", b[] = "10", c[] = "10";
    char* lengths[3] = {a, b, c};
    tag_t feature = NULL_TAG, body = NULL_TAG;
    EXPECT_EQ(UF_MODL_create_block1(UF_NULLSIGN, corner, lengths, &feature), 0);
    EXPECT_EQ(UF_MODL_ask_feat_body(feature, &body), 0);
    // Both ask functions have the same signature, so one loop serves faces and edges. Each call
    // hands over a list that must be deleted after its tags are copied out.
    for (auto [list_of, out] : {std::pair{&UF_MODL_ask_body_faces, faces}, std::pair{&UF_MODL_ask_body_edges, edges}}) {
      uf_list_p_t list = nullptr;
      EXPECT_EQ(list_of(body, &list), 0);
      int n = 0;
      UF_MODL_ask_list_count(list, &n);
      for (int k = 0; k < n; ++k) {
        tag_t t = NULL_TAG;
        UF_MODL_ask_list_item(list, k, &t);
        out->push_back(t);
      }
      UF_MODL_delete_list(&list);
    }
    return body;
  }
};

// Slot id lies in byte id / 8 at bit 0x80 >> (id % 8). For id 9 that is byte 1 and 0x80 >> 1 =
// 0x40; for id 7 it is byte 0 and 0x01.
TEST_F(View_vis_attrs, MaskBitsLieMostSignificantFirst) {
  struct Case {
    int bits, id;
    // The one byte expected to change, or -1 where the id is out of range and the mask must stay
    // all zero.
    int byte;
    unsigned char value;
  };
  // The range is 0 to bits - 1: with 16 bits, id 15 is the last that can be set, while 16 and -1
  // are ignored by the setter and read back as not set.
  const Case cases[] = {{16, 0, 0, 0x80}, {16, 9, 1, 0x40}, {16, 7, 0, 0x01}, {16, 15, 1, 0x01}, {16, 16, -1, 0},
                        {16, -1, -1, 0},   {8, 7, 0, 0x01},  {1, 0, 0, 0x80}};
  for (const Case& c : cases) {
    std::vector<unsigned char> mask = new_view_mask(c.bits);
    set_view_mask_bit(mask.data(), c.bits, c.id);
    // Going over all bytes, the spare one at the end included, also proves that a set bit disturbs
    // nothing else.
    for (int b = 0; b < static_cast<int>(mask.size()); ++b)
      EXPECT_EQ(mask[b], b == c.byte ? c.value : 0) << c.bits << " bits, id " << c.id << ", byte " << b;
    EXPECT_EQ(view_mask_bit(mask.data(), c.bits, c.id), c.byte >= 0);
  }
  // The size is bits / 8 + 1: 16 bits take 3 bytes, 15 take 2, and 0 bits still take 1. A whole
  // number of bytes thus gets one spare, and the mask is not empty even for an empty block.
  EXPECT_EQ(new_view_mask(16).size(), 3u);
  EXPECT_EQ(new_view_mask(15).size(), 2u);
  EXPECT_EQ(new_view_mask(0).size(), 1u);
}

TEST_F(View_vis_attrs, ListedObjectsSetTheirSlotsBitsAndAnEdgeItsCurve) {
  const tag_t p1 = point_at(1), p2 = point_at(2), p3 = point_at(3);
  const int a = slot_of(GCO_POINT, 1, static_cast<int>(p1));
  const int b = slot_of(GCO_POINT, 1, static_cast<int>(p2));
  // The curve has no id of its own, so its bit can come only through the edge that lies on it.
  const int curve = slot_of(GCO_STRING, 1, -1);
  // The edge carries the tag of a point. Its bit is expected all the same, so here the match rests
  // on he_id and not on the kind of NX object behind the tag.
  const int edge = edge_on(curve, static_cast<int>(p3));
  const int view = slot_of(GCO_VIEW, 0, 700);
  ASSERT_EQ(add_tag_attribute(block.gco_data, view, "KEEP"), 0);
  // The null tag checks that an empty entry in the list neither fails the call nor sets a bit.
  const tag_t listed[] = {p1, p3, NULL_TAG};
  EXPECT_EQ(create_view_vis_attr(block.num_ents, block.gco_data, view, "SHEET_VIEW", listed, 3), 0);
  EXPECT_EQ(bits_of(view), (std::vector<int>{a, curve, edge}));
  // A second mask replaces the first; the view keeps its other attributes.
  const tag_t again[] = {p2};
  EXPECT_EQ(create_view_vis_attr(block.num_ents, block.gco_data, view, "SHEET_VIEW", again, 1), 0);
  EXPECT_EQ(bits_of(view), (std::vector<int>{b}));
  ASSERT_NE(block.gco_data[view].attributes, nullptr);
  // Two attributes remain after two calls: KEEP and a single mask. A second mask added beside the
  // first would make three.
  EXPECT_EQ(block.gco_data[view].attributes->count, 2);
  int bits = 0;
  view_vis_mask(block.gco_data, view, &bits);
  // The bit count read back is the number of slots passed in at creation, which a reader needs as
  // the upper limit for view_mask_bit.
  EXPECT_EQ(bits, block.num_ents);
}

// NX may list a body without any part of it being seen, so the body's own tag is not enough. The
// cases put the body both after and before its face or edge, so the result must not depend on the
// order of the list.
TEST_F(View_vis_attrs, ABodyCountsOnlyWithAFaceOrEdgeOfItListed) {
  std::vector<tag_t> faces, edges;
  const tag_t body = block_body(&faces, &edges);
  ASSERT_FALSE(faces.empty());
  ASSERT_FALSE(edges.empty());
  // Only the body gets a slot. Its faces and edges are known to NX alone, so their link to the
  // body has to be found from the tags.
  const int solid = slot_of(GCO_BREPSOL, 1, static_cast<int>(body));
  const int view = slot_of(GCO_VIEW, 0, 700);
  struct Case {
    const char* what;
    std::vector<tag_t> listed;
    bool shown;
  };
  const Case cases[] = {{"body alone", {body}, false},
                        {"with a face", {faces.back(), body}, true},
                        {"with an edge", {body, edges.front()}, true}};
  for (const Case& c : cases) {
    // The same view serves every case, because each call replaces the mask of the one before.
    create_view_vis_attr(block.num_ents, block.gco_data, view, "V", c.listed.data(),
                         static_cast<int>(c.listed.size()));
    EXPECT_EQ(bits_of(view), c.shown ? std::vector<int>{solid} : std::vector<int>{}) << c.what;
  }
}

// The setter returns 0 when it stores a state and 1 when the view already has one, even if the new
// state equals the old. The getter returns -1 for a view without a state, which differs from a
// stored 0.
TEST_F(View_vis_attrs, TheFirstStateRecordedForAViewWins) {
  const int view = view_3d(501), other = view_3d(502);
  const int body = slot_of(GCO_BREPSOL, 1, 77);
  EXPECT_EQ(set_obj_3d_view_vis_attr(block.gco_data, body, view, 501, 2), 0);
  EXPECT_EQ(set_obj_3d_view_vis_attr(block.gco_data, body, view, 501, 0), 1);
  EXPECT_EQ(set_obj_3d_view_vis_attr(block.gco_data, body, view, 501, 2), 1);
  EXPECT_EQ(get_obj_3d_view_vis_state(block.gco_data, body, view), 2);
  EXPECT_EQ(get_obj_3d_view_vis_state(block.gco_data, body, other), -1);
  EXPECT_EQ(set_obj_3d_view_vis_attr(block.gco_data, body, other, 502, 0), 0);
  EXPECT_EQ(get_obj_3d_view_vis_state(block.gco_data, body, other), 0);
  // One attribute for each of the two views: the refused calls added none.
  EXPECT_EQ(block.gco_data[body].attributes->count, 2);
}

// The setter returns 0 when the flags are stored, 1 when the view already has them and -1 for a
// slot that is not a 3D view. Neither refusal adds an attribute.
TEST_F(View_vis_attrs, AViewGetsItsLayerFlagsOnce) {
  const int view = view_3d(501);
  const int drawing_view = slot_of(GCO_VIEW, 0, 502);
  std::vector<int> flags(256, 0);
  // Flag k belongs to layer k + 1, so these are layers 1 and 256. Setting the two ends shows that
  // the whole range is copied.
  flags[0] = flags[255] = 1;
  EXPECT_EQ(add_view_3d_laymask_attr(block.gco_data, drawing_view, 256, flags.data()), -1);
  EXPECT_EQ(add_view_3d_laymask_attr(block.gco_data, view, 256, flags.data()), 0);
  EXPECT_EQ(add_view_3d_laymask_attr(block.gco_data, view, 256, flags.data()), 1);
  ASSERT_NE(block.gco_data[view].attributes, nullptr);
  ASSERT_EQ(block.gco_data[view].attributes->count, 1);
  const ATTRIBUTE_ITEM& item = block.gco_data[view].attributes->items[0];
  EXPECT_EQ(item.code, VIEW_3D_LAYMASK_CODE);
  EXPECT_STREQ(item.name, "VX_GCO_VIEW_3D_LAYMASK");
  ASSERT_EQ(item.nvalues, 256);
  EXPECT_EQ(item.values[255].i, 1);
  EXPECT_EQ(item.values[1].i, 0);
  EXPECT_EQ(block.gco_data[drawing_view].attributes, nullptr);
}

// Each member is built to meet or break one rule, so a wrong mask points at the rule concerned.
// The members are tested against the layer flags, their own visibility and realm, and the states
// recorded for views.
TEST_F(View_vis_attrs, ADittoShowsTheMembersThatPassTheViewsRules) {
  const int view = view_3d(501), other = view_3d(502);
  // Layer 256 is the highest and uses flags[255]. Layer 0 of the next member has no flag and is
  // expected to stay out, although every flag but one is on.
  const int top = slot_of(GCO_POINT, 256);
  const int ground = slot_of(GCO_POINT, 0);
  const int hidden_layer = slot_of(GCO_POINT, 5);
  const int blanked = slot_of(GCO_POINT, 1, -1, 'n');
  const int drawing_side = slot_of(GCO_POINT, 1, -1, 'y', 'd');
  const int elsewhere = slot_of(GCO_POINT, 1);
  const int here_too = slot_of(GCO_POINT, 1);
  const int here_off = slot_of(GCO_POINT, 1);
  const int curve = slot_of(GCO_CONIC, 1);
  const int edge = edge_on(curve, -1);
  const int inner_member = slot_of(GCO_POINT, 2);
  const int inner = ditto_of(detail_of({inner_member}), 2);
  // A state for another view hides a member here unless it also has one for this view. So
  // elsewhere stays out, here_too is shown by its state 2, and here_off is kept out by its state
  // 0.
  ASSERT_EQ(set_obj_3d_view_vis_attr(block.gco_data, elsewhere, other, 502, 1), 0);
  ASSERT_EQ(set_obj_3d_view_vis_attr(block.gco_data, here_too, other, 502, 1), 0);
  ASSERT_EQ(set_obj_3d_view_vis_attr(block.gco_data, here_too, view, 501, 2), 0);
  ASSERT_EQ(set_obj_3d_view_vis_attr(block.gco_data, here_off, view, 501, 0), 0);
  const int detail =
      detail_of({top, ground, hidden_layer, blanked, drawing_side, elsewhere, here_too, here_off, edge, inner, view});
  const int ditto = ditto_of(detail);
  std::vector<int> flags(256, 1);
  // Switches off layer 5, on which hidden_layer lies.
  flags[4] = 0;
  const int n = block.num_ents;
  std::vector<unsigned char> mask = new_view_mask(n);
  EXPECT_EQ(add_ditto_view_vis(block.gco_data, 501, ditto, view, "V", mask.data(), flags.data(), 256, n), 0);
  std::vector<int> on;
  for (int g = 0; g < n; ++g)
    if (view_mask_bit(mask.data(), n, g)) on.push_back(g);
  // The inner ditto is marked together with its member, since the walk goes on into nested
  // placements. The outer ditto is absent: the call marks what a ditto contains, and leaves the
  // ditto it was given to the caller.
  EXPECT_EQ(on, (std::vector<int>{top, here_too, curve, edge, inner_member, inner}));
  // A slot that holds no ditto is refused, even the detail that the ditto places.
  EXPECT_EQ(add_ditto_view_vis(block.gco_data, 501, detail, view, "V", mask.data(), flags.data(), 256, n), -1);
}

// Without a guard the walk would go from the detail to the ditto and back without end, so a return
// from the call is itself part of the check.
TEST_F(View_vis_attrs, ADittoPlacingItselfEndsItsWalk) {
  const int view = view_3d(501);
  const int member = slot_of(GCO_POINT, 1);
  const int detail = detail_of({member});
  const int ditto = ditto_of(detail);
  // The detail holds its own placement.
  free_detail(reinterpret_cast<DETAIL**>(&block.gco_data[detail].entity));
  // The ditto needs the detail's slot number, and the detail needs the ditto's. The detail is
  // therefore made first and its record rebuilt in the same slot, which keeps the ditto's
  // reference valid.
  const int members[] = {member, ditto};
  block.gco_data[detail].entity = create_detail(2700, 2, members);
  std::vector<int> flags(256, 1);
  const int n = block.num_ents;
  std::vector<unsigned char> mask = new_view_mask(n);
  EXPECT_EQ(add_ditto_view_vis(block.gco_data, 501, ditto, view, "V", mask.data(), flags.data(), 256, n), 0);
  EXPECT_TRUE(view_mask_bit(mask.data(), n, member));
  // Here the ditto is marked, as it is also a member of the detail it places.
  EXPECT_TRUE(view_mask_bit(mask.data(), n, ditto));
}

// The relation is many to one: types 5 and 6 both match a conic, and 13, 25, 26 and 202 all match
// a dimension. The cases with 0 pair a known type with the wrong slot, or use a type that must not
// match a point.
TEST_F(View_vis_attrs, NxTypesMatchTheirGcoTypes) {
  const int point = slot_of(GCO_POINT), string = slot_of(GCO_STRING), conic = slot_of(GCO_CONIC);
  const int pcurve = slot_of(GCO_PCURVE), dim = slot_of(GCO_DIMENSION2);
  struct Case {
    int nx_type, slot, match;
  };
  const Case cases[] = {{2, point, 1},  {2, string, 0}, {3, string, 1}, {5, conic, 1}, {6, conic, 1},
                        {9, pcurve, 1}, {9, conic, 0},  {13, dim, 1},   {25, dim, 1},  {26, dim, 1},
                        {202, dim, 1},  {10, point, 0}, {70, point, 0}, {1, point, 0}};
  for (const Case& c : cases)
    EXPECT_EQ(ug_type_matches_gco(42, block.gco_data, c.slot, c.nx_type), c.match) << c.nx_type;
}

TEST_F(View_vis_attrs, TagsAreFoundInAnAscendingList) {
  const tag_t list[] = {3, 8, 8, 20, 41};
  struct Case {
    tag_t tag;
    int count, found;
  };
  // The count, not the array, limits the search: 41 is found among five tags but not among the
  // first four. The misses lie below the list (2), between two tags (9) and above it (50). The
  // repeated 8 must not upset the search, and an empty or null list finds nothing.
  const Case cases[] = {{3, 5, 1}, {8, 5, 1}, {41, 5, 1}, {41, 4, 0}, {2, 5, 0}, {9, 5, 0}, {50, 5, 0}, {3, 0, 0}};
  for (const Case& c : cases) EXPECT_EQ(tag_in_sorted_list(c.tag, list, c.count), c.found) << c.tag;
  EXPECT_EQ(tag_in_sorted_list(3, nullptr, 5), 0);
}

}  // namespace
