// Background planes, views, workspaces, sets, layer filters, composite
// segments, reference walks, visibility, element sizes and drafting data.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "catia4/file/block_store.h"
#include "catia4/file/element_entry.h"
#include "catia4/file/element_record.h"
#include "catia4/file/element_size.h"
#include "catia4/file/entity_info.h"
#include "catia4/file/model_section.h"
#include "catia4/file/numbers.h"
#include "catia4/file/planes_views.h"
#include "catia4/file/reader_state.h"
#include "catia4/file/references.h"
#include "catia4/file/visibility.h"
#include "gco/model/attributes.h"
#include "gco/records/drawing_view.h"
#include "runtime/options/entity_masks.h"
#include "tests/catia4/catia4_fixture.h"
#include "tests/support/catia4/catia4_drafting_builder.h"

namespace {

using c4test::Chain;
using c4test::Element;
using c4test::Form;
using c4test::Link;
using c4test::Model_builder;
using c4test::Payload;
using c4test::Sub_record;
using c4test::element;

class Drafting : public Catia4_open_test {};

// The plane walk goes on from the number it is given: 0 leads to 1, 1 leads to 5, and 5 ends it. A
// number that no plane has, such as 77, ends it as well, without a next plane.
TEST_F(Drafting, BackgroundPlanesAndDittoPlanes) {
  Model_builder m(Form::mvs);
  Element plane = element(83, 128);
  plane.number = 5;
  plane.chain = Chain::master_group;
  plane.subs = {Sub_record{2, Payload().f64s({0, 0})}};
  m.add_element(plane);
  // The link names handle 2, the head added last, and read_ditto_plane returns that head's entry
  // pointer as the content. The ditto's number 5 is the plane it belongs to.
  Element ditto = element(90, 0, {Sub_record{2, Payload().f64s({10.0, 20.0, 0.0, 2.0})}}, {Link{0, 2}});
  ditto.number = 5;
  m.add_element(ditto);
  Element head = element(0, 0);
  head.chain = Chain::none;
  m.add_element(head);
  open(m);
  int next = 0, end = 0, error = 0;
  cisbpl(1, 0, next, end, error);
  EXPECT_EQ(next, 1) << "the misc-2 plane";
  cisbpl(1, 1, next, end, error);
  EXPECT_EQ(next, 5);
  cisbpl(1, 5, next, end, error);
  EXPECT_EQ(end, 1);
  cisbpl(1, 77, next, end, error);
  EXPECT_EQ(end, 1);
  int content = 0;
  double t[6];
  read_ditto_plane(1, id(1), content, t, error);
  EXPECT_EQ(error, 14) << "plane 1 is current";
  // The ditto can be read once its own plane 5 is current. Its values 10, 20, 0, 2 then come out
  // in another order: 2 at t[0] and t[3], and the shift 10, 20 at t[4] and t[5].
  cicbpl(1, 5, error);
  read_ditto_plane(1, id(1), content, t, error);
  ASSERT_EQ(error, 0);
  EXPECT_EQ(content, m.entry_pointer(2));
  EXPECT_EQ(t[0], 2.0);
  EXPECT_EQ(t[1], 0.0);
  EXPECT_EQ(t[2], 0.0);
  EXPECT_EQ(t[3], 2.0);
  EXPECT_EQ(t[4], 10.0);
  EXPECT_EQ(t[5], 20.0);
}

TEST_F(Drafting, ViewsAndWorkspaces) {
  Model_builder m(Form::aix);
  m.set_model_dimension(100);
  Element v = element(30, 128);
  v.number = 2;
  v.chain = Chain::draft_group;
  v.links = {Link{0x50, -1, Model_builder::master}};
  // Counted from 0, words 2 and 3 hold the cosine and sine of the view's angle: -1 and 0 give 180
  // degrees. Words 6 and 7 are the origin 3, 4 and word 8 is the scale 0.5.
  v.subs = {Sub_record{6, Payload().u32(0).f32(0).f32(-1.0).f32(0).f32(0).f32(0).f32(3).f32(4).f32(0.5).f32(0)
                              .f32(-1).f32(1).f32(-2).f32(2)}};
  m.add_element(v);
  open(m);
  Catia4_view view{};
  int error = 0;
  girvie(1, 151, view, error);  // the start view
  ASSERT_EQ(error, 0);
  EXPECT_EQ(view.sheet, 145) << "the draft record";
  EXPECT_EQ(view.number, 1);
  EXPECT_EQ(view.scale, 1.0);
  EXPECT_EQ(view.angle, 0.0);
  EXPECT_EQ(view.box[0], -1000.0);
  EXPECT_EQ(view.box[1], 1000.0);
  EXPECT_EQ(view.box[2], 1000.0);
  EXPECT_EQ(view.box[3], -1000.0);
  girvie(1, id(0), view, error);
  ASSERT_EQ(error, 0);
  EXPECT_DOUBLE_EQ(view.angle, 180.0);
  EXPECT_EQ(view.origin[0], 3.0);
  EXPECT_EQ(view.origin[1], 4.0);
  EXPECT_EQ(view.scale, 0.5);
  EXPECT_EQ(view.number, 2);
  // An element that is no view gives 1994 instead of a half-filled result.
  girvie(1, 1, view, error);
  EXPECT_EQ(error, 1994);
  girvie(1, 168, view, error);  // the set has no view record
  EXPECT_EQ(error, 1994);

  int ws = 0, end = 0;
  next_workspace_for_view(1, 0, ws, end, error);
  EXPECT_EQ(ws, 145);
  next_workspace_for_view(1, 145, ws, end, error);
  EXPECT_EQ(end, 1);
  int member = 0;
  // The second argument picks a view number: 0 starts at the first member, the start view 151,
  // while 2 leads straight to the added view. The last input is the member to go on from; one that
  // is not in the workspace, such as 999, gives 5061.
  next_workspace_member(1, 0, 0, 0, member, end, error);
  EXPECT_EQ(member, 151);
  next_workspace_member(1, 2, 0, 0, member, end, error);
  EXPECT_EQ(member, id(0));
  next_workspace_member(1, 0, 0, id(0), member, end, error);
  EXPECT_EQ(end, 1);
  next_workspace_member(1, 0, 0, 999, member, end, error);
  EXPECT_EQ(error, 5061);
  int values = 0, workspaces = 0;
  workspace_table(values, workspaces);
  EXPECT_EQ(workspaces, 1);
  EXPECT_EQ(values, 7);
}

TEST_F(Drafting, AnIndexWhoseFirstEntryIsBlankHasNoWorkspaces) {
  open(Model_builder(Form::aix));
  // Four EBCDIC blanks. The four bytes are equal, so the word needs no swap to the byte order of
  // the file.
  const uint32_t blank = 0x40404040u;
  ASSERT_EQ(update_model_block(INDEX_BLOCK, 4, 2, 1, &blank), 0);
  // The table is built again after the block has been changed, so that it reflects the blank
  // entry. An index without workspaces is no error: the build returns 0 and the walk below ends at
  // once.
  EXPECT_EQ(build_workspace_table(), 0);
  int values = -1, workspaces = -1;
  workspace_table(values, workspaces);
  EXPECT_EQ(workspaces, 0);
  int ws = 0, end = 0, error = 0;
  next_workspace_for_view(1, 0, ws, end, error);
  EXPECT_EQ(error, 0);
  EXPECT_EQ(end, 1);
}

// The workspaces of the walk head's view from the first on, as the drafts
// pass asks for them; at most `most` of them.
std::vector<int> workspaces_of_view(int most) {
  std::vector<int> found;
  int ws = 0, end = 0, error = 0;
  // The step limit turns a walk that goes round in circles into a list of `most` entries instead
  // of a hang. An error and a normal end both stop the loop, so a caller sees them just as a
  // shorter list.
  for (int step = 0; step < most; ++step) {
    int next = 0;
    next_workspace_for_view(1, ws, next, end, error);
    if (error != 0 || end != 0) break;
    found.push_back(next);
    ws = next;
  }
  return found;
}

// A draft whose header the Index block lists twice is one workspace: the
// search through the table ends after each workspace once.
TEST_F(Drafting, AWorkspaceListedTwiceIsFoundOnce) {
  open(c4test::two_drafts(Form::aix, false));
  const std::vector<int> once = workspaces_of_view(20);
  ASSERT_EQ(once.size(), 3u) << "the start draft, SHEET1 and SHEET2";
  open(c4test::two_drafts(Form::aix, true));
  // The limit 20 lies well above the three workspaces expected, so a search that kept returning to
  // the doubled entry would give a longer list and fail the comparison.
  EXPECT_EQ(workspaces_of_view(20), once);
  int values = 0, workspaces = 0;
  workspace_table(values, workspaces);
  EXPECT_EQ(workspaces, 3);
}

// The sign of the sine picks the half turn, so angles are expected between -180 and 180: cosine
// -0.5 with sine -0.866 gives -120 and not 240, and cosine -1 with sine 0 gives +180.
TEST_F(Drafting, ViewAnglesBySign) {
  struct Case {
    double c, s, angle;
  } cases[] = {{-1, 0, 180}, {0, -1, -90}, {0, 1, 90}, {-0.5, -std::sqrt(0.75), -120}};
  for (const Case& c : cases) {
    Model_builder m(Form::mvs);
    Element v = element(30, 128);
    v.chain = Chain::draft_group;
    v.links = {Link{0x50, -1, Model_builder::master}};
    v.subs = {Sub_record{6, Payload().u32(0).f32(0).f32(c.c).f32(c.s).f32(0).f32(0).f32(0).f32(1).f32(0).f32(0)
                                .f32(0).f32(0).f32(0).f32(0)}};
    m.add_element(v);
    open(m);
    Catia4_view view{};
    int error = 0;
    girvie(1, id(0), view, error);
    ASSERT_EQ(error, 0);
    // The cosine and sine are stored as four-byte reals, so the angle is compared with a tolerance
    // and not for equality.
    EXPECT_NEAR(view.angle, c.angle, 1e-4) << c.c << " " << c.s;
  }
}

TEST_F(Drafting, SetsAndMembers) {
  Model_builder m(Form::aix);
  m.add_point(1, 2, 3);
  Element aux = element(246, 0, {Sub_record{2, Payload().f64s({1})}});
  m.add_element(aux);
  m.add_point(4, 5, 6);
  open(m);
  int set = 0, end = 0, error = 0;
  next_set(1, 0, set, end, error);
  EXPECT_EQ(set, 168);
  next_set(1, set, set, end, error);
  EXPECT_EQ(end, 1);
  int member = 0;
  next_set_member(1, 168, 0, member, end, error);
  EXPECT_EQ(member, id(0));
  // The same variable gives the previous member and takes the next one, which makes the call a
  // step of the walk. It goes from handle 0 to handle 2, past the element of type 246.
  next_set_member(1, 168, member, member, end, error);
  EXPECT_EQ(member, id(2)) << "the auxiliary element is passed over";
  next_set_member(1, 168, member, member, end, error);
  EXPECT_EQ(end, 1);
  EXPECT_EQ(workspace_first_plane(145), 0) << "the draft's group holds no plane";
  int mode = 0;
  // The error is read as well as written: a value other than 0 on entry comes straight back, as
  // the 7 below shows. It must be 0 for the call to look at the model at all.
  error = 0;
  get_decimal_sign_mode(1, mode, error);
  EXPECT_EQ(error, -11) << "no second misc1 record";
  error = 7;
  EXPECT_EQ(get_decimal_sign_mode(1, mode, error), 7);
  HEntity_definition slots[1] = {};
  // The first attribute is added with 0. A second one on the same slot is refused with -2 and
  // leaves the list as it was, with "BRACKETS" as its one item.
  EXPECT_EQ(add_set_attribute(slots, 0, "BRACKETS"), 0);
  EXPECT_EQ(add_set_attribute(slots, 0, "OTHER"), -2);
  ASSERT_NE(slots[0].attributes, nullptr);
  EXPECT_EQ(slots[0].attributes->count, 1);
  EXPECT_STREQ(slots[0].attributes->items[0].values[0].t, "BRACKETS");
  free_attributes(&slots[0].attributes);
}

TEST_F(Drafting, LayerFilters) {
  Model_builder m(Form::aix);
  m.set_current_layer(3);
  std::vector<unsigned char> mask(32, 0);
  // Layers count from the highest bit of the first byte. Layer n is bit 0x80 >> (n % 8) of byte n
  // / 8: layer 9 is 0x40 in byte 1 and layer 3 is 0x10 in byte 0.
  mask[0] = 0x80;  // layer 0 off
  m.set_layer_mask(mask);
  m.add_point(0, 0, 0);
  Payload bits;
  bits.raw(std::vector<unsigned char>(32, 0)).u8(0);
  std::vector<unsigned char> filter_bits(32, 0);
  filter_bits[1] = 0x40;  // layer 9 set
  m.add_element(element(251, 0, {Sub_record{2, Payload().raw(filter_bits)}}));
  Element only_current = element(1, 0, {Sub_record{2, Payload().f64s({1, 2, 3})}});
  only_current.number = 1;
  std::vector<unsigned char> bit3(32, 0);
  bit3[0] = 0x10;  // only layer 3 set
  only_current.subs.push_back(Sub_record{21, Payload().raw(bit3)});
  m.add_element(only_current);
  Element none_set = element(1, 0, {Sub_record{21, Payload().raw(std::vector<unsigned char>(32, 0))}});
  none_set.number = 1;
  m.add_element(none_set);
  open(m);
  int element_id = id(0), filter = 0, end = 0, error = 0;
  find_layer_filter(1, element_id, filter, end, error);
  ASSERT_EQ(error, 0);
  EXPECT_EQ(filter, id(1));
  int flags[256];
  read_layer_bits(1, filter, flags, error);
  ASSERT_EQ(error, 0);
  // The flags are the reverse of the stored bits: layer 9, whose bit is set, reads 0 and layer 8,
  // whose bit is clear, reads 1.
  EXPECT_EQ(flags[9], 0);
  EXPECT_EQ(flags[8], 1);
  // The point keeps three reals, 3 * 8 = 24 bytes, while a mask of 256 layers takes 32.
  read_layer_bits(1, id(0), flags, error);
  EXPECT_EQ(error, -2) << "a point's kind 2 is shorter than 32 bytes";
  int state = -1;
  layer_filter_state(1, 0, state, flags, error);
  EXPECT_EQ(state, 1);
  EXPECT_EQ(flags[0], 0);
  EXPECT_EQ(flags[1], 1);
  // A kind-21 mask with no bit set gives state 1, as element 0 does above. The mask whose one bit
  // is the current layer 3 gives state 2.
  layer_filter_state(1, id(3), state, flags, error);
  EXPECT_EQ(state, 1);
  layer_filter_state(1, id(2), state, flags, error);
  EXPECT_EQ(state, 2);
  // From the start (element 0): the misc-1 chain ends at pointer 1, the
  // model element.
  element_id = 0;
  find_layer_filter(1, element_id, filter, end, error);
  EXPECT_EQ(error, 0);
  EXPECT_EQ(end, 1);
  // A chain that turns in a ring without pointer 1 ends at the bound.
  const uint32_t to_misc1 = swap_bytes_32(static_cast<uint32_t>(Model_builder::misc1));
  ASSERT_EQ(update_model_block(INDEX_BLOCK, 4, (Model_builder::display - 1) * 2 + 7, 1, &to_misc1), 0);
  element_id = 0;
  find_layer_filter(1, element_id, filter, end, error);
  EXPECT_EQ(error, 1991);
  // The walk's step counter belongs to the model: a new model starts it again.
  Catia4_reader_state& st = catia4_reader_state();
  const int bound = st.element_bound;
  // With a bound of 3 the search from the point, which found its filter above, stops with 1991.
  // The reader state outlives this test, so the old bound is put back at the end.
  st.element_bound = 3;
  element_id = id(0);
  find_layer_filter(1, element_id, filter, end, error);
  EXPECT_EQ(error, 1991);
  st.element_bound = bound;
}

// The second links form a ring: head, s1, s2 and back to the head, where the walk ends. The last
// segment has the attributes 0x23 and is hidden, so a walk that leaves hidden elements out sees
// one segment of the two.
TEST_F(Drafting, CompositeSegments) {
  Model_builder m(Form::aix);
  const int pipe = 0, head = 1, s1 = 2, s2 = 3, e21 = 4;
  m.add_element(element(131, 0, {Sub_record{2, Payload().f64s({0})}}, {Link{0, head}, Link{0, head}, Link{0, head}}));
  m.add_element(element(23, 0, {Sub_record{2, Payload().f64s({0})}}, {Link{0, pipe}, Link{0, s1}}));
  m.add_element(element(24, 1, {Sub_record{2, Payload().f64s({0})}}, {Link{0, head}, Link{0, s2}, Link{0, e21}, Link{0, e21}}));
  Element hidden = element(24, 2, {Sub_record{2, Payload().f64s({0})}}, {Link{0, head}, Link{0, head}, Link{0, e21}, Link{0, e21}});
  hidden.attributes = 0x23;
  m.add_element(hidden);
  m.add_element(element(21, 0, {Sub_record{2, Payload().f64s({0})}}));
  open(m);
  int next = 0, end_element = 0, subtype = 0, end = 0, error = 0;
  next_composite_segment(1, id(pipe), 0, next, end_element, subtype, end, error);
  ASSERT_EQ(error, 0);
  EXPECT_EQ(next, id(s1));
  EXPECT_EQ(subtype, 1);
  next_composite_segment(1, id(pipe), next, next, end_element, subtype, end, error);
  EXPECT_EQ(end, 1) << "the hidden segment is passed over";
  int count = 0;
  count_cat_composite_segments(1, id(pipe), count, error);
  EXPECT_EQ(count, 1);
  // The mask is a global that the walk consults. With noshow at 1 the hidden segment counts too
  // and the result goes from 1 to 2. It is set back to 0 so that later calls do not count hidden
  // segments.
  entity_masks.noshow = 1;
  count_cat_composite_segments(1, id(pipe), count, error);
  EXPECT_EQ(count, 2);
  entity_masks.noshow = 0;
  // The walk starts from the composite itself; a segment given in its place is refused with 4001.
  next_composite_segment(1, id(s1), 0, next, end_element, subtype, end, error);
  EXPECT_EQ(error, 4001);
}

// The ditto's link leads to the list head g, and the next pointers run g, a, b and back to g,
// which closes the list. These elements are in no group chain of the model, so they are reached
// through the ditto. The second head h points to itself as its next element, an empty list.
TEST_F(Drafting, DrawDittoContentsAreCounted) {
  Model_builder m(Form::aix);
  const int ditto = 0, g = 1, a = 2, b = 3, h = 4;
  Element d = element(90, 0, {Sub_record{2, Payload().f64s({0, 0, 0, 1})}}, {Link{0, g}});
  d.number = 1;
  m.add_element(d);
  Element head = element(0, 0, {Sub_record{1, Payload().text("*G")}}, {Link{0x7A, h}, Link{0x7A, h}});
  head.chain = Chain::none;
  head.next = a;
  m.add_element(head);
  Element line = element(81, 0, {Sub_record{2, Payload().f64s({1, 2, 3, 4, 5})}});
  line.chain = Chain::none;
  line.next = b;
  line.number = 1;
  m.add_element(line);
  Element point = element(80, 0, {Sub_record{2, Payload().f64s({1, 2})}});
  point.chain = Chain::none;
  point.next = g;
  point.number = 1;
  m.add_element(point);
  Element other = element(0, 0, {Sub_record{1, Payload().text("*H")}}, {Link{0x7A, g}, Link{0x7A, g}});
  other.chain = Chain::none;
  other.next = h;
  m.add_element(other);
  open(m);
  int highest = 0;
  EXPECT_EQ(count_draw_ditto_entities(1, highest, id(ditto), 0), 3);
  // The highest pointer is that of the point b, although the head h was added after it: the heads
  // do not enter into this value.
  EXPECT_EQ(highest, id(b));
  EXPECT_EQ(get_current_element_address(), Model_builder::master) << "walk head restored";
  int size = 0, error = 0;
  cirsiz(1, id(a), size, error);
  EXPECT_EQ(size, 5);
  // The elements of the list carry plane number 1. With plane 2 current, the size that was 5 a
  // moment ago, one doubleword for each of the line's five reals, is refused with 14.
  cicbpl(1, 2, error);
  cirsiz(1, id(a), size, error);
  EXPECT_EQ(error, 14);
}

// The face links to its support first, then to the edge and to another element. The support links
// on to an element of type 245, and that one to the base surface, so the test can follow
// references both forwards and through a detour.
TEST_F(Drafting, ReferenceWalks) {
  Model_builder m(Form::aix);
  const int face = 0, edge = 1, other = 2, support = 3, neg = 4, surface = 5, lone = 6, curve = 7, edge2 = 8;
  m.add_element(element(6, 0, {Sub_record{2, Payload().f64s({0})}}, {Link{0, support}, Link{0, edge}, Link{0, other}}));
  m.add_element(element(249, 0, {Sub_record{2, Payload().f64s({0})}}, {Link{0, edge}, Link{0, edge}}));
  m.add_element(element(8, 0, {Sub_record{2, Payload().f64s({0})}}));
  m.add_element(element(5, 0, {Sub_record{2, Payload().f64s({0})}}, {Link{0, face}, Link{0, face}, Link{0, neg}}));
  m.add_element(element(245, 0, {Sub_record{2, Payload().f64s({0})}}, {Link{0, surface}}));
  m.add_element(element(5, 0, {Sub_record{2, Payload().f64s({1})}}));
  m.add_element(element(1, 0, {Sub_record{2, Payload().f64s({1, 2, 3})}}));
  m.add_element(element(3, 0, {Sub_record{1, Payload().text("*CRV1")}}));
  m.add_element(element(249, 0, {Sub_record{2, Payload().f64s({0})}}, {Link{0, curve}, Link{0, curve}}));
  open(m);
  int next = 0, end = 0, status = 0;
  next_element_reference(1, id(face), 0, next, end, status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(next, id(edge)) << "the support surface is passed over";
  next_element_reference(1, id(face), id(edge), next, end, status);
  EXPECT_EQ(next, id(other)) << "after a previous one, whatever its type";
  next_element_reference(1, id(face), id(other), next, end, status);
  EXPECT_EQ(end, 1);
  // The previous reference must be among the face's own links. The lone point is not, so the walk
  // cannot find its place and gives 2061 instead of starting again.
  next_element_reference(1, id(face), id(lone), next, end, status);
  EXPECT_EQ(status, 2061);
  next_element_reference(1, id(lone), 0, next, end, status);
  EXPECT_EQ(status, 1997);
  int base = 0, type = 0;
  // The path goes from the face to its support, by the support's third link to the element of type
  // 245, and from there to the surface. The result is that last surface, not the support itself.
  find_face_base_surface(1, id(face), base, type, status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(base, id(surface));
  EXPECT_EQ(type, 5);
  int owner = 0, kind = -1;
  find_owning_element(1, id(edge), owner, kind, status);
  EXPECT_EQ(kind, 0) << "an edge whose second reference is itself";
  // The second link of this edge is the curve and not the edge itself, so it has an owner and the
  // kind becomes 1.
  find_owning_element(1, id(edge2), owner, kind, status);
  EXPECT_EQ(kind, 1);
  EXPECT_EQ(owner, id(curve));
  int layer = -1;
  cirlay(1, id(face), layer, status);
  EXPECT_EQ(layer, 0);
  // The word splits into two signed halves, the upper one first: 0x8001 is 32769 - 65536 = -32767,
  // and 0xFFFE is 65534 - 65536 = -2.
  EXPECT_EQ(get_element_short(static_cast<int32_t>(0x8001FFFEu), 1), -32767);
  EXPECT_EQ(get_element_short(static_cast<int32_t>(0x8001FFFEu), 2), -2);
  int length = 0;
  // The caller owns the returned bytes and releases them with std::free. A kind that the record
  // lacks gives a null pointer and status -5, so there is nothing to release then.
  unsigned char* colours = read_misc1_subrecord(1, 17, 1, length, status);
  ASSERT_NE(colours, nullptr);
  EXPECT_EQ(length, 512);
  EXPECT_EQ(colours[0], 1);
  std::free(colours);
  EXPECT_EQ(read_misc1_subrecord(1, 99, 1, length, status), nullptr);
  EXPECT_EQ(status, -5);
}

TEST_F(Drafting, VisibilityOfEntries) {
  // The colour counts once bit 0x80 of the attributes is set, and is then reported one higher: 4
  // gives 5, and without the bit the result is 0. Stored colour 126 hides the point but not the
  // element of type 17. The attributes 0x23 hide an element that can still be picked.
  struct Case {
    int type, attributes, colour;
    const char* env;
    int shown, pickable, out_colour;
  } cases[] = {
      {1, 0x67, 0, nullptr, 1, 1, 0},          {1, 0x67 | 0x80, 4, nullptr, 1, 1, 5},
      {1, 0x67 | 0x80, 126, nullptr, 0, 0, 127}, {17, 0x67 | 0x80, 126, nullptr, 1, 1, 0},
      {1, 0x67 | 0x80, 127, "VX_CATIA5_CATIA4", 1, 1, 0}, {254, 0x67 | 0x80, 127, "VX_CATIA5_CATIA4", 1, 1, 127},
      {6, 0x67 | 0x80, 125, "VX_CATIA4_CATIA5_FACES", 1, 1, 0}, {1, 0x23, 0, nullptr, 0, 1, 0},
  };
  Model_builder m(Form::aix);
  for (const Case& c : cases) {
    Element e = element(c.type, 0, {Sub_record{2, Payload().f64s({1, 2, 3})}});
    e.attributes = c.attributes;
    e.colour = c.colour;
    e.thickness = 3;
    e.line_type = 0x30;
    m.add_element(e);
  }
  open(m);
  for (size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    // The variable is set just around the one call and removed before the checks, so a row without
    // a variable is not affected by the row before it.
    if (c.env) setenv(c.env, "1", 1);
    Catia4_visibility vis{};
    int error = 0;
    cirvis(1, id(static_cast<int>(i)), vis, error);
    if (c.env) unsetenv(c.env);
    EXPECT_EQ(error, 0);
    EXPECT_EQ(vis.shown, c.shown) << i;
    EXPECT_EQ(vis.pickable, c.pickable) << i;
    EXPECT_EQ(vis.colour, c.out_colour) << i;
    EXPECT_EQ(vis.thickness, 3);
    EXPECT_EQ(vis.line_type, 4);
  }
  Catia4_visibility vis{};
  int error = 0;
  cirvis(1, 0, vis, error);
  EXPECT_EQ(error, 1);
  // Line type 4 has an entry in the map and gives 7; 9 has none and comes back negated as -9. The
  // thickness is in tenths, so 25 gives 2.5.
  EXPECT_EQ(map_line_type(4), 7);
  EXPECT_EQ(map_line_type(9), -9);
  EXPECT_EQ(thickness_value(25), 2.5);
}

// The first record spans the whole element, parameters 0 to 1, and states nothing special, so it
// adds no attribute. The second covers 0.25 to 0.75 and is hidden, and becomes the single item.
TEST_F(Drafting, EntVisAttributesAndViewMasks) {
  HEntity_definition slots[1] = {};
  const subpart_record plain = {-1, -1, 0, 0.0, 0, 1.0, 1, 5, 0, 1};
  const subpart_record hidden = {3, 1, 0, 0.25, 0, 0.75, 0, -1, -1, -1};
  const subpart_record records[2] = {plain, hidden};
  EXPECT_EQ(add_ent_vis_attrs(slots, 0, 2, records), 0);
  ASSERT_NE(slots[0].attributes, nullptr);
  ASSERT_EQ(slots[0].attributes->count, 1) << "a plain whole-element record adds nothing";
  const ATTRIBUTE_ITEM& item = slots[0].attributes->items[0];
  EXPECT_EQ(item.code, 2);
  EXPECT_STREQ(item.name, "ENT VIS ATTR");
  EXPECT_EQ(item.values[0].i, 3);
  EXPECT_EQ(item.values[2].d, 0.25);
  EXPECT_EQ(item.values[4].d, 0.75);
  EXPECT_EQ(item.values[5].i, 0) << "hidden: line font 0";
  EXPECT_EQ(item.values[7].i, -1);
  free_attributes(&slots[0].attributes);

  unsigned char mask[3] = {0xFF, 0xFF, 0xFF};
  ATTRIBUTES* view = create_attributes(1900, 1, 1, 'k', "VIEW", 'i', 2, 16, mask);
  ASSERT_NE(view, nullptr);
  // Bit 9 is 0x80 >> 1 = 0x40 of byte 1, so 0xFF becomes 0xBF. Bit 40 would be in byte 5, beyond
  // the three bytes of the mask, and must not be written.
  clear_view_visibility_bit(view, 9);
  EXPECT_EQ(view->items[0].values[1].mask[1], 0xBF);
  clear_view_visibility_bit(view, 40);  // past the mask: left alone
  EXPECT_EQ(view->items[0].values[1].mask[0], 0xFF);
  EXPECT_EQ(view->items[0].values[1].mask[2], 0xFF);
  free_attributes(&view);
}

// The line's link leads to an element that holds one visibility item for each plane.
// read_view_subparts matches the item's plane with the number of a view, returns the items as a
// list and clears the line's bit in the mask of the view that hides it.
TEST_F(Drafting, ViewSubpartsOfACurveHiddenInOneView) {
  for (Form form : {Form::aix, Form::mvs}) {
    Model_builder m(form);
    const int line = m.add_line({0.0, 1.0, 0, 0, 0, 10, 0, 0});
    // The line's visibility record: one 32-byte item of plane 1, hidden,
    // segments 0 and 0 (a part), parameters 0.25 and 0.75, and one of plane
    // 2 stating nothing.
    Element vis;
    vis.type = 246;
    vis.subs = {Sub_record{44, Payload().u16(1).u8(1).zeros(4).u8(0x08).u16(1).u16(1).zeros(4).f64(0.25).f64(0.75)
                                   .u16(2).u8(0).zeros(29)}};
    const int holder = m.add_element(vis);
    m.element(line).links = {Link{0, holder}};
    open(m);
    std::vector<unsigned char> data(256);
    int bytes = 0, error = 0;
    decode_element_record(1, id(line), 2, data.data(), 256, bytes, error);
    ASSERT_EQ(error, 0);

    ENTITY_HEADER dh{}, vh{}, eh{};
    dh.entity_type = 14;
    vh.entity_type = 15;
    eh.entity_type = 3;
    eh.realm = 'm';
    int view_ids[2] = {100, 200};
    DRAWING drawing{};
    drawing.view_count = 2;
    drawing.view_ids = view_ids;
    VIEW v1{}, v2{};
    v1.number = 1;
    v2.number = 2;
    unsigned char mask[2] = {0xFF, 0xFF};
    HEntity_definition slots[4] = {};
    // The slots stand for a small block: the drawing, its two views and the line at index 3. The
    // ids 100 and 200 must agree with view_ids, since the views are looked up by them.
    slots[0] = {0, -1, &dh, nullptr, nullptr, &drawing};
    slots[1] = {100, -1, &vh, nullptr, create_attributes(1900, 1, 1, 'k', "VIEW", 'i', 2, 15, mask), &v1};
    slots[2] = {200, -1, &vh, nullptr, nullptr, &v2};
    slots[3] = {id(line), -1, &eh, nullptr, nullptr, nullptr};
    const int drawings[1] = {0};
    std::vector<subpart_record> list;
    EXPECT_EQ(read_view_subparts(1, slots, 4, 3, id(line), data.data(), 2, 1, drawings, list), 0);
    EXPECT_TRUE(list.empty()) << "drafts are not read";
    // The switch is global and off until now, which is why the first call returned 0 with an empty
    // list. It is switched off again straight after the call, before any assertion can leave the
    // test.
    set_draft_reading(1);
    EXPECT_EQ(read_view_subparts(1, slots, 4, 3, id(line), data.data(), 2, 1, drawings, list), 0);
    set_draft_reading(0);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].bpln, 1);
    EXPECT_EQ(list[0].isho, 0);
    EXPECT_EQ(list[0].start_parameter, 0.25);
    EXPECT_EQ(list[0].end_parameter, 0.75);
    EXPECT_EQ(list[1].bpln, 2);
    EXPECT_EQ(list[1].isho, -1) << "an item that states nothing";
    // Bit 3 is 0x80 >> 3 = 0x10, so 0xFF becomes 0xEF.
    EXPECT_EQ(slots[1].attributes->items[0].values[1].mask[0], 0xEF) << "gco id 3 cleared in view 1";
    free_attributes(&slots[1].attributes);
    // A view missing from the block.
    view_ids[1] = 300;
    set_draft_reading(1);
    EXPECT_EQ(read_view_subparts(1, slots, 4, 3, id(line), data.data(), 2, 1, drawings, list), -1);
    set_draft_reading(0);
  }
}

// The text and dimension records are laid out byte by byte, and the expected values follow from
// those positions. The later part reads the same layouts from memory through the element cursor,
// without the model.
TEST_F(Drafting, TextAndDimensionGeneralData) {
  Model_builder m(Form::mvs);
  Element text = element(99, 5);
  text.number = 1;
  // Byte 1 is nstext, byte 4 istand, the reals at bytes 8 and 12 are the point, byte 24 the
  // justification and the real at byte 28 xlinsp. The angle at byte 16 is stored in radians and
  // returned in degrees.
  text.subs = {Sub_record{2, Payload().u8(0).u8(2).u8(0).u8(0).u8(3).zeros(3).f32(12.5).f32(-4).f32(3.1415927410125732)
                                 .zeros(4).u8(4).zeros(3).f32(1.5)}};
  m.add_element(text);
  auto dimension = [](int subtype, int nbval, int byte31, double f32) {
    Element d = element(91, subtype);
    d.number = 1;
    d.links = {Link{74, -1, Model_builder::set}, Link{74, -1, Model_builder::set}, Link{0x7A, -1, Model_builder::set}};
    // The record is 40 bytes long: nbtxt at byte 1, nbval at byte 5, tolerance modes at bytes 20
    // and 31 and a real at byte 32. The lambda's arguments fill the places that differ between the
    // five dimensions.
    d.subs = {Sub_record{2, Payload().u8(0).u8(1).zeros(3).u8(static_cast<unsigned>(nbval)).zeros(14).u8(0x12).zeros(3)
                                .u8(0x34).zeros(6).u8(static_cast<unsigned>(byte31)).f32(f32).zeros(4)}};
    return d;
  };
  m.add_element(dimension(17, 4, 0x21, 0));
  m.add_element(dimension(65, 2, 3, 1.0));
  m.add_element(dimension(65, 2, 3, 0.0));
  m.add_element(dimension(99, 2, 3, 0.0));
  m.add_element(dimension(32, 2, 3, 0.0));
  open(m);
  Catia4_text_data t{};
  int error = 0;
  cirdtg(1, id(0), t, error);
  ASSERT_EQ(error, 0);
  EXPECT_EQ(t.ityptx, 5);
  EXPECT_EQ(t.nstext, 2);
  EXPECT_EQ(t.istand, 3);
  EXPECT_EQ(t.pt[0], 12.5);
  EXPECT_EQ(t.pt[1], -4.0);
  EXPECT_NEAR(t.ang, 180.0, 1e-4);  // an IBM short real holds 22 bits of pi
  EXPECT_EQ(t.iusth, 2);
  EXPECT_EQ(t.iustv, 2);
  EXPECT_EQ(t.xlinsp, 1.5);
  Catia4_dimension_data d{};
  cirdig(1, id(1), d, error);
  ASSERT_EQ(error, 0);
  EXPECT_EQ(d.ityp, 1);
  EXPECT_EQ(d.nbval, 4);
  EXPECT_EQ(d.nbtxt, 1);
  EXPECT_EQ(d.nbwit, 5);
  EXPECT_EQ(d.iwitns, 2);
  // The two modes share byte 31, the lower half first: 0x21 gives 1 and 2. For subtype 65 they
  // come from byte 20 instead, where 0x12 gives 2 as the first.
  EXPECT_EQ(d.itolm[0], 1);
  EXPECT_EQ(d.itolm[1], 2);
  EXPECT_EQ(d.nbpar, 2);
  cirdig(1, id(2), d, error);
  EXPECT_EQ(d.nbwit, 3);
  EXPECT_EQ(d.itolm[0], 2) << "angle: modes at byte 20";
  // This record differs from the one before in the real at byte 32 alone: 1.0 gave three witness
  // lines, 0.0 gives none.
  cirdig(1, id(3), d, error);
  EXPECT_EQ(d.nbwit, 0);
  cirdig(1, id(4), d, error);
  EXPECT_EQ(error, 5063);
  cirdig(1, id(5), d, error);
  EXPECT_EQ(error, 5064);
  cicbpl(1, 4, error);
  cirdtg(1, id(0), t, error);
  EXPECT_EQ(error, 14);
  // A text and a dimension of a draw symbol, held in memory: no plane test.
  std::vector<unsigned char> held(40, 0);
  held[1] = 7;
  held[24] = 9;
  // While the cursor is set, the data comes from these bytes and the element given in the call
  // does not matter: nstext is 7 from byte 1, not the 2 of the stored text. Plane 4 is still
  // current and no longer gives error 14.
  set_element_cursor(99, 2, 5, held.data(), 40);
  cirdtg(1, id(0), t, error);
  EXPECT_EQ(error, 0);
  EXPECT_EQ(t.nstext, 7);
  EXPECT_EQ(t.ityptx, 2);
  EXPECT_EQ(t.iusth, 1);
  // The cursor stays in force until it is reset. It points into `held`, so it must not outlive
  // that vector or reach the next call for a model element.
  reset_element_cursor();
  held[5] = 3;
  held[31] = 0x05;
  set_element_cursor(91, 16, 5, held.data(), 40);
  cirdig(1, 0, d, error);
  EXPECT_EQ(error, 0);
  EXPECT_EQ(d.ityp, 1);
  EXPECT_EQ(d.nbval, 3);
  EXPECT_EQ(d.itolm[0], 5);
  EXPECT_EQ(d.nbpar, 0);
  reset_element_cursor();
  cirdig(1, 168, d, error);
  EXPECT_EQ(error, -1) << "the set is not a drafting element";
}

// A second attribute of kind 6 on the same slot is refused with -2, while one of kind 2 is added
// as the next item. The opacity is kept twice, as 100 and as 100 / 255, about 0.392.
TEST_F(Drafting, DisplayAttributesOfEntities) {
  HEntity_definition slots[1] = {};
  EXPECT_EQ(set_colour_attributes(slots, 0, 100, 100, 6), 0);
  EXPECT_EQ(set_colour_attributes(slots, 0, 1, 2, 6), -2);
  ASSERT_NE(slots[0].attributes, nullptr);
  ASSERT_EQ(slots[0].attributes->count, 1);
  const ATTRIBUTE_ITEM& item = slots[0].attributes->items[0];
  EXPECT_EQ(item.code, 99991006);
  EXPECT_STREQ(item.name, "OPACITY");
  EXPECT_EQ(item.values[0].d, 100.0);
  EXPECT_EQ(item.values[1].d, 100.0 / 255.0);
  EXPECT_EQ(set_colour_attributes(slots, 0, 3, 4, 2), 0);
  EXPECT_EQ(slots[0].attributes->items[1].values[1].i, 4);
  free_attributes(&slots[0].attributes);
}

// The curve has a text record and a continuation but no values that would tell its kind, so its
// type is 0. The ditto still gives its type 90, with size 0.
TEST_F(Drafting, KindsOfCurvesWithoutGeometryAndDittos) {
  Model_builder m(Form::aix);
  Element c = element(3, 0, {Sub_record{1, Payload().text("*CRV1")}}, {Link{0x7A, 1}, Link{0x7A, 1}});
  m.add_element(c);
  m.add_element(element(247, 0, {Sub_record{5, Payload().f64s({1})}}, {Link{0x7A, 0}, Link{0x7A, 0}}));
  Element ditto = element(90, 0, {Sub_record{2, Payload().f64s({0, 0, 0, 1})}});
  ditto.number = 1;
  m.add_element(ditto);
  open(m);
  int type = -1, stype = -1, zero = -1, error = 0;
  cirtps(1, id(0), type, stype, zero, error);
  EXPECT_EQ(type, 0) << "neither a curve nor a conic";
  EXPECT_EQ(stype, 1);
  Catia4_entity_info info{};
  EXPECT_EQ(entity_info(1, id(2), info), 0);
  EXPECT_EQ(info.type, 90);
  EXPECT_EQ(info.size, 0);
  EXPECT_EQ(info.colour, 0);
  EXPECT_EQ(info.adjusted, 0);
}

// The solid's link leads to an element of type 254 and subtype 1, whose first link points back to
// the solid and whose other two name the open faces.
TEST_F(Drafting, SolidFlagsAndOpenFaces) {
  Model_builder m(Form::aix);
  const int solid = 0, link = 1, f1 = 2, f2 = 3;
  m.add_element(element(17, 0, {Sub_record{173, Payload().zeros(24).u32(0)}}, {Link{0x7A, link}, Link{0x7A, link}}));
  m.add_element(element(254, 1, {Sub_record{2, Payload().f64s({0})}}, {Link{0, solid}, Link{0, f1}, Link{0, f2}}));
  m.add_element(element(254, 0, {Sub_record{2, Payload().f64s({0})}}));
  m.add_element(element(254, 0, {Sub_record{2, Payload().f64s({0})}}));
  m.add_element(element(1, 0, {Sub_record{173, Payload().zeros(24).u32(1)}}));
  open(m);
  int flag = -1, error = 0;
  // The flag is the reverse of the stored word: 0 gives 1, and the word 1 of the last element
  // gives 0. An element without a kind-173 record gives error 2, and element 0 gives error 1.
  read_solid_flag(id(solid), flag, error);
  EXPECT_EQ(flag, 1);
  read_solid_flag(id(4), flag, error);
  EXPECT_EQ(flag, 0);
  read_solid_flag(id(f1), flag, error);
  EXPECT_EQ(error, 2);
  read_solid_flag(0, flag, error);
  EXPECT_EQ(error, 1);
  int count = 0;
  count_open_faces(id(solid), count);
  EXPECT_EQ(count, 2);
  int ids[4] = {};
  list_open_faces(id(solid), count, ids, 4);
  EXPECT_EQ(ids[0], id(f1));
  EXPECT_EQ(ids[1], id(f2));
  // A face is no solid, so the count is -1, which sets it apart from a solid with 0 open faces.
  count_open_faces(id(f1), count);
  EXPECT_EQ(count, -1);
  // One flag for each number from 0 to data_end, so that any data pointer of the model can serve
  // as an index.
  std::vector<int> flags(static_cast<size_t>(catia4_reader_state().data_end) + 1, 1);
  EXPECT_EQ(set_nosolide_gco(1, id(solid), flags.data(), static_cast<int>(flags.size())), 0);
}

// Sizes are in doublewords. The first element has four reals and gives 4; the third adds up 2
// reals of kind 2 and 3 of kind 194 to 5. A missing kind 2 gives 1997 and a type without a size
// rule 153, both with size 0.
TEST_F(Drafting, SizesOfElementKinds) {
  Model_builder m(Form::aix);
  m.add_element(element(5, 0, {Sub_record{2, Payload().f64s({1, 2, 3, 4})}}));
  m.add_element(element(18, 0, {Sub_record{2, Payload().zeros(42 * 4)}, Sub_record{41, Payload().zeros(32).u16(3).zeros(6 + 48)}}));
  m.add_element(element(100, 0, {Sub_record{2, Payload().f64s({1, 2})}, Sub_record{194, Payload().f64s({1, 2, 3})}}));
  m.add_element(element(100, 0, {Sub_record{2, Payload().f64s({1, 2})}}));
  m.add_element(element(165, 0));
  m.add_element(element(7, 0));  // no kind 2: size 0
  m.add_element(element(20, 0, {Sub_record{2, Payload().f64s({1})}}));  // no size rule
  open(m);
  struct Case {
    int handle, size, error;
  } cases[] = {{0, 4, 0}, {1, 20, 0}, {2, 5, 0}, {3, 3, 0}, {5, 0, 1997}, {6, 0, 153}};
  for (const Case& c : cases) {
    int size = -1, error = -1;
    cirsiz(1, id(c.handle), size, error);
    EXPECT_EQ(size, c.size) << c.handle;
    EXPECT_EQ(error, c.error) << c.handle;
  }
  // The decoders produce what cirsiz announces.
  std::vector<unsigned char> buffer(1024);
  int bytes = 0, error = 0;
  // Callers allocate by the announced size, so the bytes written must agree with it: 20
  // doublewords are 160 bytes, and 5 are 40.
  decode_element_record(1, id(1), 18, buffer.data(), 1024, bytes, error);
  EXPECT_EQ(error, 0);
  EXPECT_EQ(bytes, 20 * 8);
  decode_element_record(1, id(2), 100, buffer.data(), 1024, bytes, error);
  EXPECT_EQ(bytes, 5 * 8);
}

}  // namespace
