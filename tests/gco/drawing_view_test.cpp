// DRAWING, VIEW, ESPACE and VIEW_3D records: create modes, copies (nameless
// records included), frees, dumps and the layer and erased-entity queries.

#include <cstdint>
#include <cstring>
#include <ctime>
#include <functional>
#include <string>
#include <vector>

#include "gco/model/attributes.h"
#include "gco/model/gco_alloc.h"
#include "gco/model/gco_dispatch.h"
#include "gco/records/drawing_records.h"
#include "runtime/core/progress.h"
#include "tests/support/alloc_failures.h"
#include "tests/support/drawing_builders.h"
#include "tests/support/test_env.h"

namespace {

// Copies a mask into a vector so that a test can compare it whole and print it on failure. `count`
// is in 16-bit words, not bits: a 256-bit mask takes 16. A null mask gives an empty vector, which
// differs from any expected mask with words in it.
std::vector<uint16_t> words(const uint16_t* mask, int count) {
  return mask ? std::vector<uint16_t>(mask, mask + count) : std::vector<uint16_t>();
}

}  // namespace

class DrawingViewTest : public Annotation_test {};

TEST_F(DrawingViewTest, DrawingDefaultsHaveFullMasksAndTheCurrentTime) {
  // The clock is read on both sides of the create, so the date check holds even when the second
  // changes during the call.
  const int before = static_cast<int>(std::time(nullptr));
  DRAWING* d = create_drawing(-1);
  const int after = static_cast<int>(std::time(nullptr));
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->record_type, GCO_DRAWING);
  EXPECT_STREQ(d->name, "GCODRAWING");
  EXPECT_EQ(d->units, 1.0);
  EXPECT_EQ(d->extents.max_extent.x, 118.9);
  EXPECT_EQ(d->extents.max_extent.y, 84.1);
  EXPECT_EQ(d->scale, 1.0);
  EXPECT_EQ(d->view_count, 0);
  EXPECT_EQ(d->view_ids, nullptr);
  // The counts are in bits: 256 bits fill 16 words of 16, and 0xffff in each word sets every one
  // of them.
  EXPECT_EQ(d->layer_mask_count, 256);
  EXPECT_EQ(d->entity_mask_count, 256);
  EXPECT_EQ(words(d->layer_mask, 16), std::vector<uint16_t>(16, 0xffff));
  EXPECT_EQ(words(d->entity_mask, 16), std::vector<uint16_t>(16, 0xffff));
  EXPECT_GE(d->creation_date, before);
  EXPECT_LE(d->creation_date, after);
  EXPECT_EQ(d->last_modification_date, d->creation_date);

  // The visibility query takes a slot array and an index, so a one-slot array on the stack stands
  // for a whole block. The header carries the type by which the query tells a drawing from a view.
  HEntity_definition slot{};
  ENTITY_HEADER header{GCO_DRAWING, 0, 'm', 0, 'y', 'y', 'n'};
  slot.header = &header;
  slot.entity = d;
  // Layer 256 is the first one past the mask, so the loop covers the 256 stored bits and one layer
  // without a bit, which also counts as visible.
  for (int layer = 0; layer <= 256; ++layer) EXPECT_EQ(is_layer_visible(&slot, 0, layer), 1);
  free_drawing(&d);
  EXPECT_EQ(d, nullptr);
}

TEST_F(DrawingViewTest, ViewModesSetWhatTheirTableSays) {
  VIEW* defaults = create_view(-1);
  ASSERT_NE(defaults, nullptr);
  EXPECT_STREQ(defaults->name, "GCOVIEW");
  // The default view is upright, 84.1 by 118.9, while the default drawing has the same two numbers
  // the other way round.
  EXPECT_EQ(defaults->extents.max_extent.x, 84.1);
  EXPECT_EQ(defaults->extents.max_extent.y, 118.9);
  EXPECT_EQ(defaults->zmin, -10000.0);
  EXPECT_EQ(defaults->zmax, 10000.0);
  EXPECT_EQ(defaults->scale.x, 1.0);
  EXPECT_EQ(defaults->model_to_draw[1][1], 1.0);
  EXPECT_EQ(defaults->model_to_draw[0][1], 0.0);
  EXPECT_EQ(defaults->layer_mask_count, 256);
  EXPECT_EQ(words(defaults->layer_mask, 16), std::vector<uint16_t>(16, 0xffff));
  // The defaults leave the parameter pointer null, whereas the modes with values below allocate a
  // block even when no parameters are passed. Code that reads `parms` has to handle both.
  EXPECT_EQ(defaults->parms, nullptr);
  EXPECT_EQ(defaults->parent_view, -1);
  EXPECT_EQ(defaults->section_line, -1);

  // Mode 0 does not give an all-zero record: the matrix is still the identity and both links are
  // -1, so an unset link cannot be taken for id 0.
  VIEW* empty = create_view(0);
  ASSERT_NE(empty, nullptr);
  EXPECT_EQ(empty->name, nullptr);
  EXPECT_EQ(empty->layer_mask, nullptr);
  EXPECT_EQ(empty->model_to_draw[2][2], 1.0);
  EXPECT_EQ(empty->parent_view, -1);
  EXPECT_EQ(empty->section_line, -1);

  const double m[9] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
  const uint16_t layers[2] = {0x1234, 0x5678};
  VIEW* plain = create_view(VIEW_MODE_VALUES, "A", 1, 2, 0.0, 0.0, 10.0, 10.0, -1.0, 1.0, 2.0, 3.0,
                            4.0, 5.0, m, -17, layers, 0, nullptr);
  ASSERT_NE(plain, nullptr);
  // The nine values are taken row by row: element [1][2] is m[1 * 3 + 2] = m[5], which is 6.
  EXPECT_EQ(plain->model_to_draw[1][2], 6.0);
  EXPECT_EQ(plain->layer_mask_count, -17);  // the sign stays, |count| bits are kept
  // 17 bits do not fit in one 16-bit word, so two are copied. The next check makes sure that the
  // record holds its own array and not the caller's, which is on the stack here.
  EXPECT_EQ(words(plain->layer_mask, 2), std::vector<uint16_t>({0x1234, 0x5678}));
  EXPECT_NE(plain->layer_mask, layers);
  EXPECT_EQ(plain->entity_mask, nullptr);
  EXPECT_EQ(plain->draw_data, 0);
  ASSERT_NE(plain->parms, nullptr);
  // This mode passes no display parameters, yet the block is there with -1 in its integers and 0.0
  // in its widths, the same pattern that a view without parameters has after loading.
  EXPECT_EQ(plain->parms->hidden_line, -1);
  EXPECT_EQ(plain->parms->section_xhatch, -1);
  EXPECT_EQ(plain->parms->smooth_edge_width, 0.0);

  // This mode adds the draw flag, an angle and two offsets to the values above. The display
  // parameters still come out as "not given", and the view type as 0.
  VIEW* drawn = create_view(VIEW_MODE_DRAW_DATA, "B", 1, 2, 0.0, 0.0, 10.0, 10.0, -1.0, 1.0, 2.0,
                            3.0, 4.0, 5.0, m, 0, nullptr, 0, nullptr, 1, 0.5, 6.0, 7.0);
  ASSERT_NE(drawn, nullptr);
  EXPECT_EQ(drawn->draw_data, 1);
  EXPECT_EQ(drawn->draw_tr[1], 7.0);
  EXPECT_EQ(drawn->parms->hidden_line_colour, -1);
  EXPECT_EQ(drawn->view_type, 0);

  VIEW* all = build_view();
  ASSERT_NE(all, nullptr);
  EXPECT_EQ(all->parms->hidden_line_font, 3);
  EXPECT_EQ(all->parms->smooth_edge_width, 0.18);
  EXPECT_EQ(all->parms->section_xhatch, 1);
  EXPECT_EQ(all->view_type, 1);
  EXPECT_EQ(all->parent_view, 2);
  EXPECT_EQ(all->section_line, 9);
  // `v` is a copy of each pointer, so the free sets only the copy to null. The five named pointers
  // are left dangling and must not be used after the loop.
  for (VIEW* v : {defaults, empty, plain, drawn, all}) free_view(&v);
}

TEST_F(DrawingViewTest, EspaceAndView3dModes) {
  // 65535 is 0xffff, which reads as -1 in a signed 16-bit mode, so the defaults are expected and
  // not a bad-mode error.
  ESPACE* defaults = create_espace(65535);  // the 16-bit mode -1
  ESPACE* empty = create_espace(0);
  ASSERT_NE(defaults, nullptr);
  ASSERT_NE(empty, nullptr);
  EXPECT_STREQ(defaults->name, "GCOESPACE");
  EXPECT_EQ(defaults->scale[2], 1.0);
  EXPECT_EQ(empty->name, nullptr);
  // Mode 0 leaves the scale at zero but still sets the mapping to the identity, so only part of
  // the espace is usable as it comes.
  EXPECT_EQ(empty->scale[0], 0.0);
  EXPECT_EQ(empty->mapping[1][1], 1.0);
  free_espace(&defaults);
  free_espace(&empty);

  // Modes -1 and 0 give the same record, empty name included.
  VIEW_3D* a = create_view_3d(-1);
  VIEW_3D* b = create_view_3d(0);
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  EXPECT_STREQ(a->name, "");
  EXPECT_STREQ(b->name, "");
  // The comparison starts at `origin` to leave out the name, whose pointer differs between two
  // records even when the text is the same. It runs to the end of the struct, so any padding there
  // has to match too.
  EXPECT_EQ(std::memcmp(&a->origin, &b->origin, sizeof(VIEW_3D) - offsetof(VIEW_3D, origin)), 0);
  EXPECT_EQ(a->xvec[0], 1.0);
  EXPECT_EQ(a->yvec[1], 1.0);
  EXPECT_EQ(a->autofit, 1);
  EXPECT_EQ(a->pdist, 1000.0);
  EXPECT_EQ(a->xmin, -1000.0);
  EXPECT_EQ(a->xmax, 1000.0);
  release_view_3d(&a);
  release_view_3d(&b);

  // Mode 3402 takes the values its flags call for and keeps the defaults
  // of the others.
  const double o[3] = {1, 2, 3}, x[3] = {0, 1, 0}, y[3] = {0, 0, 1};
  // The three flags decide which values follow. Here autofit is 1, so no scale follows; zclip is
  // 0, so no z range follows; perspective is 1, so the distance 0.5 follows. The last four numbers
  // are the window: xmin 1, xmax 10, ymin 20 and ymax 30.
  VIEW_3D* fitted = create_view_3d(VIEW_3D_MODE_FLAGGED, "F", o, x, y, 1, 0, 1, 0.5, 1.0, 10.0,
                                   20.0, 30.0);
  ASSERT_NE(fitted, nullptr);
  EXPECT_EQ(fitted->scale, 1.0);
  EXPECT_EQ(fitted->zclip, 0);
  EXPECT_EQ(fitted->perspective, 1);
  EXPECT_EQ(fitted->pdist, 0.5);
  EXPECT_EQ(fitted->xmin, 1.0);
  EXPECT_EQ(fitted->ymax, 30.0);
  // The opposite choice for each flag: autofit 0 is followed by the scale 2.5, zclip 1 by the
  // range -5 to 5, and perspective 0 by no distance, so `pdist` keeps its default of 1000. An
  // argument list that does not match its flags would shift every later value.
  VIEW_3D* scaled = create_view_3d(VIEW_3D_MODE_FLAGGED, "S", o, x, y, 0, 2.5, 1, -5.0, 5.0, 0,
                                   -1.0, 1.0, -2.0, 2.0);
  ASSERT_NE(scaled, nullptr);
  EXPECT_EQ(scaled->scale, 2.5);
  EXPECT_EQ(scaled->zmin, -5.0);
  EXPECT_EQ(scaled->zmax, 5.0);
  EXPECT_EQ(scaled->pdist, 1000.0);
  EXPECT_EQ(scaled->ymin, -2.0);
  // This mode stops after the origin and the two axes. Autofit and the window keep the same
  // defaults as in modes -1 and 0.
  VIEW_3D* axes = create_view_3d(VIEW_3D_MODE_AXES, "X", o, x, y);
  ASSERT_NE(axes, nullptr);
  EXPECT_EQ(axes->origin[2], 3.0);
  EXPECT_EQ(axes->xvec[1], 1.0);
  EXPECT_EQ(axes->autofit, 1);
  EXPECT_EQ(axes->xmax, 1000.0);
  for (VIEW_3D* v : {fitted, scaled, axes}) release_view_3d(&v);
}

TEST_F(DrawingViewTest, DrawingModeValuesCopiesItsArrays) {
  const int views[2] = {5, 6};
  const uint16_t mask[2] = {0xff00, 0x0001};
  // The arguments after the extents and scale are count and pointer pairs: 2 view ids, 17 layer
  // bits in two words, and 0 entity bits. The zero count wins over the non-null entity mask, so no
  // mask is stored.
  DRAWING* d = create_drawing(DRAWING_MODE_VALUES, "S", 1, 1.0, 0.0, 0.0, 1.0, 1.0, 1.0, 2, views,
                              17, mask, 0, mask, 3, 4);
  ASSERT_NE(d, nullptr);
  EXPECT_NE(d->view_ids, views);
  EXPECT_EQ(d->view_ids[1], 6);
  EXPECT_EQ(words(d->layer_mask, 2), std::vector<uint16_t>({0xff00, 0x0001}));
  EXPECT_EQ(d->entity_mask_count, 0);
  EXPECT_EQ(d->entity_mask, nullptr);
  free_drawing(&d);

  // A view count below 1 keeps its value and no list.
  d = create_drawing(DRAWING_MODE_VALUES, "S", 1, 1.0, 0.0, 0.0, 1.0, 1.0, 1.0, -2, views, -5,
                     mask, 0, nullptr, 3, 4);
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->view_count, -2);
  EXPECT_EQ(d->view_ids, nullptr);
  // A drawing turns a negative layer count into 0 and drops the mask. A view given -17 keeps both
  // the sign and the bits, so the two record types cannot share this handling.
  EXPECT_EQ(d->layer_mask_count, 0);
  EXPECT_EQ(d->layer_mask, nullptr);
  free_drawing(&d);
}

// The all-values mode allocates the record, then its name, view list, layer
// mask and entity mask; a failure of each part names it on the error channel
// before error 6, and the create gives null.
TEST_F(DrawingViewTest, DrawingModeValuesNamesThePartItCouldNotAllocate) {
  const int views[2] = {5, 6};
  const uint16_t mask[2] = {0xff00, 0x0001};
  // The lines are compared exactly, and the one for the view list has no DEBUG prefix. Their order
  // is the order of allocation, which the loop index relies on.
  const char* const lines[] = {"DEBUG Error in malloc rd->name\n", "Error in malloc rd->view_ids\n",
                               "DEBUG Error in malloc rd->layer_mask\n",
                               "DEBUG Error in malloc rd->entity_mask\n"};
  for (int part = 0; part < 4; ++part) {
    SCOPED_TRACE(lines[part]);
    open_progress();
    testing::internal::CaptureStdout();
    // The argument is the number of allocations that still succeed. With part 2, the record, the
    // name and the view list are made and the layer mask fails. The entity mask has a count of 20
    // in this call, so that part 3 has an allocation to fail.
    gco_alloc_fail_after(1 + part);  // the record itself is allocated first
    DRAWING* d = create_drawing(DRAWING_MODE_VALUES, "S", 1, 1.0, 0.0, 0.0, 1.0, 1.0, 1.0, 2,
                                views, 17, mask, 20, mask, 3, 4);
    // Faults are switched off before the checks, so that nothing allocated from here on can fail
    // in place of the part under test.
    gco_alloc_faults_off();
    // The two messages travel apart: error 6 goes to standard output, while the line naming the
    // part goes to the progress file. The file is reopened in each pass, and its text has to be
    // read before it is closed.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), gco_error_report(6, "create_drawing"));
    EXPECT_EQ(d, nullptr);
    EXPECT_EQ(progress_text(), lines[part]);
    close_progress_file();
  }
}

// Every create operation of these records: a bad mode reports error 2 with
// the operation's name and gives a record with only its type set, which
// frees cleanly.
TEST_F(DrawingViewTest, BadModesGiveZeroedRecordsThatFreeSafely) {
  // `name` is the operation expected in the error report, and `size` and `type` are enough to
  // build the expected bytes. `release` takes the pointer by value, so the free sets only its own
  // copy to null and the test must not touch the record afterwards.
  struct Case {
    const char* name;
    std::function<void*()> create;
    int type;  // the record's type field
    std::size_t size;
    std::function<void(void*)> release;
  };
  const std::vector<Case> cases = {
      {"create_drawing", [] { return static_cast<void*>(create_drawing(1001)); }, GCO_DRAWING,
       sizeof(DRAWING), [](void* r) { free_record_by_type(GCO_DRAWING, &r); }},
      {"create_view", [] { return static_cast<void*>(create_view(1603)); }, GCO_VIEW, sizeof(VIEW),
       [](void* r) { free_record_by_type(GCO_VIEW, &r); }},
      {"create_espace", [] { return static_cast<void*>(create_espace(-2)); }, GCO_ESPACE,
       sizeof(ESPACE), [](void* r) { free_record_by_type(GCO_ESPACE, &r); }},
      {"create_view_3d", [] { return static_cast<void*>(create_view_3d(1)); }, GCO_VIEW_3D,
       sizeof(VIEW_3D), [](void* r) { release_view_3d(reinterpret_cast<VIEW_3D**>(&r)); }},
      {"create_view_3d", [] { return static_cast<void*>(create_view_3d(3404)); }, GCO_VIEW_3D,
       sizeof(VIEW_3D), [](void* r) { release_view_3d(reinterpret_cast<VIEW_3D**>(&r)); }},
      {"create_text", [] { return static_cast<void*>(create_text(501)); }, GCO_TEXT,
       sizeof(Gco_char_block), [](void* r) { free_record_by_type(GCO_TEXT, &r); }},
      {"create_xhatch", [] { return static_cast<void*>(create_xhatch(2)); }, GCO_X_HATCH,
       sizeof(X_HATCH), [](void* r) { free_record_by_type(GCO_X_HATCH, &r); }},
      {"create_dimension", [] { return static_cast<void*>(create_dimension(1)); }, 0,
       sizeof(DIMENSION), [](void* r) { free_record_by_type(GCO_DIMENSION, &r); }},
      {"create_dimension2", [] { return static_cast<void*>(create_dimension2(2)); },
       GCO_DIMENSION2, sizeof(DIMENSION2),
       [](void* r) { free_record_by_type(GCO_DIMENSION2, &r); }},
      {"create_dimension2", [] { return static_cast<void*>(create_dimension2(-3)); },
       GCO_DIMENSION2, sizeof(DIMENSION2),
       [](void* r) { free_record_by_type(GCO_DIMENSION2, &r); }},
      // The mode is taken as a 16-bit value: 65536 + 1 is mode 1.
      {"create_drawing", [] { return static_cast<void*>(create_drawing(65537)); }, GCO_DRAWING,
       sizeof(DRAWING), [](void* r) { free_record_by_type(GCO_DRAWING, &r); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing::internal::CaptureStdout();
    // Only the create runs under capture, so anything printed by the later release is not part of
    // the comparison.
    void* record = c.create();
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              gco_error_report(2, c.name));
    ASSERT_NE(record, nullptr);
    std::vector<unsigned char> expected(c.size, 0);
    // The type is expected in the first bytes of the record and zero in all the rest, padding
    // included, so a create has to clear the whole struct before it looks at the mode. A dimension
    // is the exception: its type is 0 here, so its record is zero throughout.
    std::memcpy(expected.data(), &c.type, sizeof c.type);
    EXPECT_EQ(std::memcmp(record, expected.data(), c.size), 0);
    c.release(record);
  }
}

TEST_F(DrawingViewTest, CopiesAreDeepAndEqual) {
  DRAWING* d = build_drawing();
  DRAWING* dc = copy_drawing(&d);
  ASSERT_NE(dc, nullptr);
  // Different pointers show that the copy owns its parts, and the equal dumps show that their
  // contents match. Both checks are needed, because the dumps print values and not addresses. A
  // shared part would also be freed twice at the end of the test.
  EXPECT_NE(dc->name, d->name);
  EXPECT_NE(dc->view_ids, d->view_ids);
  EXPECT_NE(dc->layer_mask, d->layer_mask);
  EXPECT_EQ(dump([&] { print_drawing(dc); }), dump([&] { print_drawing(d); }));

  VIEW* v = build_view();
  VIEW* vc = copy_view(&v);
  ASSERT_NE(vc, nullptr);
  EXPECT_NE(vc->parms, v->parms);
  EXPECT_NE(vc->layer_mask, v->layer_mask);
  // The count is copied with its sign. A copy has to size the mask from the absolute value: 40
  // bits need three words.
  EXPECT_EQ(vc->layer_mask_count, -40);
  EXPECT_EQ(dump([&] { print_view(vc); }), dump([&] { print_view(v); }));

  ESPACE* e = build_espace();
  ESPACE* ec = copy_espace(&e);
  ASSERT_NE(ec, nullptr);
  EXPECT_EQ(dump([&] { print_espace(ec); }), dump([&] { print_espace(e); }));

  VIEW_3D* w = build_view_3d();
  VIEW_3D* wc = copy_view_3d(&w);
  ASSERT_NE(wc, nullptr);
  EXPECT_NE(wc->name, w->name);
  EXPECT_EQ(dump([&] { print_view_3d(wc); }), dump([&] { print_view_3d(w); }));

  free_drawing(&d);
  free_drawing(&dc);
  free_view(&v);
  free_view(&vc);
  free_espace(&e);
  free_espace(&ec);
  release_view_3d(&w);
  release_view_3d(&wc);
}

// A record without a name keeps every other value in its copy, and a view
// without display parameters copies without them.
TEST_F(DrawingViewTest, NamelessRecordsCopyWithTheirContents) {
  DRAWING* d = build_drawing();
  // The builders give named records, so the name is freed and set to null afterwards. The other
  // parts stay in place, which separates a missing name from an empty record.
  gco_free_and_null(d->name);
  VIEW* v = build_view();
  gco_free_and_null(v->name);
  ESPACE* e = build_espace();
  gco_free_and_null(e->name);
  VIEW_3D* w = build_view_3d();
  gco_free_and_null(w->name);
  // The bare view is the opposite case: it has a name from the defaults but no parameter block.
  VIEW* bare = create_view(-1);
  ASSERT_EQ(bare->parms, nullptr);

  DRAWING* dc = copy_drawing(&d);
  VIEW* vc = copy_view(&v);
  ESPACE* ec = copy_espace(&e);
  VIEW_3D* wc = copy_view_3d(&w);
  VIEW* bc = copy_view(&bare);
  // All five copies are checked before the first one is read, because a failed copy would
  // otherwise be dereferenced below.
  ASSERT_TRUE(dc && vc && ec && wc && bc);
  EXPECT_EQ(dc->name, nullptr);
  // The third id shows that a null name does not end the copy early and lose the arrays.
  EXPECT_EQ(dc->view_ids[2], 32);
  EXPECT_EQ(dump([&] { print_drawing(dc); }), dump([&] { print_drawing(d); }));
  EXPECT_EQ(vc->name, nullptr);
  EXPECT_EQ(dump([&] { print_view(vc); }), dump([&] { print_view(v); }));
  EXPECT_EQ(ec->offset[2], 3.25);
  EXPECT_EQ(dump([&] { print_espace(ec); }), dump([&] { print_espace(e); }));
  EXPECT_EQ(wc->zmax, 75.0);
  EXPECT_EQ(dump([&] { print_view_3d(wc); }), dump([&] { print_view_3d(w); }));
  EXPECT_EQ(bc->parms, nullptr);
  EXPECT_EQ(dump([&] { print_view(bc); }), dump([&] { print_view(bare); }));

  for (DRAWING* r : {d, dc}) free_drawing(&r);
  for (VIEW* r : {v, vc, bare, bc}) free_view(&r);
  for (ESPACE* r : {e, ec}) free_espace(&r);
  for (VIEW_3D* r : {w, wc}) release_view_3d(&r);
}

TEST_F(DrawingViewTest, MissingRecordsAreReportedByCopyAndFree) {
  struct Case {
    const char* name;
    std::function<void()> call;
  };
  // A record can be missing in two ways: a null address, or the address of a null pointer. The
  // cases mix both, and each is expected to report error 1 under the name of the operation called,
  // with the copies giving null.
  const std::vector<Case> cases = {
      {"copy_drawing", [] { EXPECT_EQ(copy_drawing(nullptr), nullptr); }},
      {"copy_view", [] { VIEW* v = nullptr; EXPECT_EQ(copy_view(&v), nullptr); }},
      {"copy_espace", [] { EXPECT_EQ(copy_espace(nullptr), nullptr); }},
      {"copy_view_3d", [] { VIEW_3D* v = nullptr; EXPECT_EQ(copy_view_3d(&v), nullptr); }},
      {"free_drawing", [] { DRAWING* d = nullptr; free_drawing(&d); }},
      {"free_view", [] { free_view(nullptr); }},
      {"free_espace", [] { ESPACE* e = nullptr; free_espace(&e); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing::internal::CaptureStdout();
    c.call();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), gco_error_report(1, c.name));
  }
}

TEST_F(DrawingViewTest, FreeOfAWronglyTypedDrawingOrViewDoesNothing) {
  DRAWING* d = create_drawing(0);
  // The free checks the type before it releases anything. With the wrong type the pointer stays
  // set and the record stays allocated, so the right type has to be put back for the second free,
  // or the record would leak.
  d->record_type = GCO_VIEW;
  free_drawing(&d);
  ASSERT_NE(d, nullptr);  // left alone
  d->record_type = GCO_DRAWING;
  free_drawing(&d);
  EXPECT_EQ(d, nullptr);
  VIEW* v = create_view(0);
  v->record_type = GCO_DRAWING;
  free_view(&v);
  ASSERT_NE(v, nullptr);
  v->record_type = GCO_VIEW;
  free_view(&v);
  EXPECT_EQ(v, nullptr);
}

TEST_F(DrawingViewTest, FailedAllocationsGiveNullAndLeakNothing) {
  struct Case {
    const char* name;
    // A record that was made is freed inside the attempt, so that a successful try leaves nothing
    // allocated. The first three cases test for null first, because freeing a missing record
    // prints error 1, which would mix with the expected error 6. The 3D view is released without
    // that test.
    std::function<bool()> made;  // true when a record came back (then freed)
  };
  const std::vector<Case> cases = {
      {"create_drawing", [] { DRAWING* d = build_drawing(); bool m = d; if (m) free_drawing(&d); return m; }},
      {"create_view", [] { VIEW* v = build_view(); bool m = v; if (m) free_view(&v); return m; }},
      {"create_espace", [] { ESPACE* e = build_espace(); bool m = e; if (m) free_espace(&e); return m; }},
      {"create_view_3d", [] { VIEW_3D* v = build_view_3d(); bool m = v; release_view_3d(&v); return m; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Fail each allocation in turn until the create needs no more.
    expect_allocation_failures_reported(
        c.name, {.attempt = c.made, .report = report_is(gco_error_report(6, c.name))});
  }
}

TEST_F(DrawingViewTest, LayerVisibilityReadsTheMaskBitOrder) {
  // Layer n is bit 7 - n % 8 of byte n / 8; word k holds bytes 2k (low)
  // and 2k + 1 (high).
  std::vector<uint16_t> mask(16, 0);
  // Taking layer 15 as an example: 15 / 8 is byte 1 and 7 - 15 % 8 is bit 0. Byte 1 is the high
  // half of word 0, so the value is 0x0100. Layer 8 would be bit 7 of the same byte, 0x8000, which
  // is clear here.
  mask[0] = 0x0080;   // layer 0
  mask[0] |= 0x0100;  // layer 15 (byte 1, bit 0)
  mask[15] = 0x0100;  // layer 255 (byte 31, bit 0)
  VIEW* view = create_view(VIEW_MODE_VALUES, "V", 1, 0, 0.0, 0.0, 1.0, 1.0, 0.0, 1.0, 1.0, 1.0,
                           0.0, 0.0, nullptr, 256, mask.data(), 0, nullptr);
  // The drawing takes only 20 bits of the same mask, which makes two words. Layers 16 to 19 are
  // therefore stored and hidden, while layer 20 is already past the mask.
  DRAWING* drawing = create_drawing(DRAWING_MODE_VALUES, "D", 1, 1.0, 0.0, 0.0, 1.0, 1.0, 1.0, 0,
                                    nullptr, 20, mask.data(), 0, nullptr, 0, 0);
  ENTITY_HEADER view_header{GCO_VIEW, 0, 'd', 1, 'y', 'y', 'n'};
  ENTITY_HEADER drawing_header{GCO_DRAWING, 0, 'm', 0, 'y', 'y', 'n'};
  ENTITY_HEADER point_header{GCO_POINT, 0, 'm', 0, 'y', 'y', 'n'};
  // The ids in the cases below are positions in this array, 0 to 2, and not the numbers 1 to 3
  // that the slots themselves start with.
  HEntity_definition slots[3] = {{1, -1, &view_header, nullptr, nullptr, view},
                                 {2, -1, &drawing_header, nullptr, nullptr, drawing},
                                 {3, -1, &point_header, nullptr, nullptr, nullptr}};
  struct Case {
    int id, layer, expected;
  };
  // A layer without a bit in the mask is visible: 256 and -1 for the view, 20 and 255 for the
  // drawing. Word 15 of the mask sets layer 255 for the view, but the drawing never gets that
  // word.
  const Case cases[] = {
      {0, 0, 1},   {0, 1, 0},   {0, 7, 0},  {0, 8, 0},  {0, 15, 1}, {0, 254, 0},
      {0, 255, 1}, {0, 256, 1}, {0, -1, 1}, {1, 0, 1},  {1, 15, 1}, {1, 16, 0},
      {1, 19, 0},  {1, 20, 1},  {1, 255, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "slot " << c.id << " layer " << c.layer);
    EXPECT_EQ(is_layer_visible(slots, c.id, c.layer), c.expected);
  }
  // A negative count shows every layer, yet the view keeps its bits.
  view->layer_mask_count = -256;
  EXPECT_EQ(is_layer_visible(slots, 0, 1), 1);

  open_progress();
  // A point has no layer mask to ask about, so the answer is -1 and a message goes to the progress
  // file. Callers that treat the result as a plain truth value would read -1 as visible.
  EXPECT_EQ(is_layer_visible(slots, 2, 0), -1);
  EXPECT_EQ(progress_text(), "Error - wrong GCO type for layer visibility check\n");
  free_view(&view);
  free_drawing(&drawing);
}

TEST_F(DrawingViewTest, ErasedEntitiesComeFromTheLastMaskItem) {
  // Two code-1 items; the last decides.  nbits 12: bytes 0 and 1 hold bits
  // 0 to 15, bit 12 is the spare bit for every entity beyond the mask.
  unsigned char first[2] = {0x00, 0x00};
  // A set bit means the entity is shown, and bits count from the high end of each byte. 0xa0 is
  // 1010 0000, giving bits 0 and 2; 0x08 in the second byte is bit 8 + 4 = 12.
  unsigned char last[2] = {0xa0, 0x08};  // bits 0, 2 and 12 set
  GCO_VALUE v1[2], v2[2];
  // The item holds two values: first the number of entity bits, then the mask. The spare bit is
  // not counted, so a count of 12 comes with bits 0 to 12.
  v1[0].i = 12;
  v1[1].mask = first;
  v2[0].i = 12;
  v2[1].mask = last;
  // The middle item has another code and no values, so the search has to pass over it without
  // reading its value list.
  ATTRIBUTE_ITEM items[3] = {{'u', 1, "VIS", 'i', 2, v1},
                             {'u', 1002, "COLOUR", 'i', 0, nullptr},
                             {'u', 1, "VIS", 'i', 2, v2}};
  ATTRIBUTES attributes{3, items};
  struct Case {
    int id, erased;
  };
  // Entity 11 is the last one with a bit of its own, and it is clear, so the entity is erased.
  // Entities 12 and 500 both read the spare bit 12, which is set, so they are shown.
  const Case cases[] = {{0, 0}, {1, 1}, {2, 0}, {3, 1}, {11, 1}, {12, 0}, {500, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    EXPECT_EQ(is_ent_erased_in_view(&attributes, c.id), c.erased);
  }
  last[1] = 0x00;  // the spare bit cleared: everything beyond is erased
  // Clearing one bit changes the answer for entity 500, which proves that ids past the mask depend
  // on the spare bit and not on a fixed default.
  EXPECT_EQ(is_ent_erased_in_view(&attributes, 500), 1);
  // Without attributes there is no mask, and nothing counts as erased.
  EXPECT_EQ(is_ent_erased_in_view(nullptr, 1), 0);
}

// Masks of exactly the bytes a mask of the count holds (bit counts on and
// beside byte boundaries): every id, beyond the mask too, reads within them
// (AddressSanitizer guards the heap block's end).
TEST_F(DrawingViewTest, ErasedQueriesReadOnlyTheMasksBytes) {
  for (int nbits : {0, 1, 7, 8, 9, 15, 16, 17, 64}) {
    SCOPED_TRACE(nbits);
    // The size has to include the spare bit. For 7 entities that bit is still in byte 0, but for 8
    // it is the first bit of byte 1, so a second byte is needed although the entities fill only
    // one.
    const int bytes = view_mask_bytes(nbits);
    // A plain heap block (the slabs of gco_malloc hide an end from the
    // sanitizer).
    std::vector<unsigned char> held(static_cast<std::size_t>(bytes), 0xff);
    unsigned char* mask = held.data();
    // For a count of 9 this is byte 1 and 0x80 >> 1 = 0x40, so 0xff becomes 0xbf. All other bits
    // stay set, which makes the spare bit the only source of an "erased" answer.
    mask[nbits / 8] = static_cast<unsigned char>(mask[nbits / 8] & ~(0x80u >> (nbits % 8)));  // the spare bit clear
    GCO_VALUE v[2];
    v[0].i = nbits;
    v[1].mask = mask;
    ATTRIBUTE_ITEM item = {'u', 1, "VIS", 'i', 2, v};
    ATTRIBUTES attributes{1, &item};
    // Ids below the count read their own set bit and are shown; those from the count to 20 beyond
    // it all read the cleared spare bit. With a count of 0 every id is erased.
    for (int id = 0; id <= nbits + 20; ++id) EXPECT_EQ(is_ent_erased_in_view(&attributes, id), id >= nbits) << id;
  }
}

TEST_F(DrawingViewTest, DrawingDump) {
  DRAWING* d = build_drawing();
  // Masks print as decimal words with a comma after each, the last included. The entity count of
  // 20 gives two words: 65535 has all 16 bits set, and 240 is 0x00f0, which in the bit order of
  // the layer masks holds the remaining bits 16 to 19.
  const std::string expected =
      "----------- GCO DRAWING OBJECT STRUCTURE -----------\n"
      "<char*>\t\t rd->name = SHEET 1\n"
      "<int>\t\t rd->number = 7\n"
      "<double>\t rd->units = 25.400000\n"
      "<double>\t rd->extents.min_extent.x = -1.500000\n"
      "<double>\t rd->extents.min_extent.y = -2.250000\n"
      "<double>\t rd->extents.max_extent.x = 420.000000\n"
      "<double>\t rd->extents.max_extent.y = 297.000000\n"
      "<double>\t rd->scale = 0.500000\n"
      "<int>\t\t rd->view_count = 3\n"
      "<int>\t\t rd->view_ids[0] = 30\n"
      "<int>\t\t rd->view_ids[1] = 31\n"
      "<int>\t\t rd->view_ids[2] = 32\n"
      "<int>\t\t rd->layer_mask_count = 256\n"
      "<int*>\t\t rd->layer_mask = 128,385,642,899,1156,1413,1670,1927,2184,2441,2698,2955,"
      "3212,3469,3726,3983,\n"
      "<int>\t\t rd->entity_mask_count = 20\n"
      "<int*>\t\t rd->entity_mask = 65535,240,\n"
      "<int>\t\t  rd->creation_date = 1700000000\n"
      "<int>\t\t  rd->last_modification_date = 1700000123\n"
      "---------------------- END ---------------------------\n";
  EXPECT_EQ(dump([&] { print_drawing(d); }), expected);
  free_drawing(&d);
}

TEST_F(DrawingViewTest, ViewDumpNamesTheDisplayParameters) {
  VIEW* v = build_view();
  // The negative layer count prints as it is stored, but its 40 bits still give three words. Coded
  // parameters print the number followed by its meaning, so the text also fixes which code belongs
  // to which label.
  const std::string expected =
      "----------- GCO VIEW OBJECT STRUCTURE -----------\n"
      "<char*>\t\t rd->name = FRONT\n"
      "<int>\t\t rd->number = 3\n"
      "<int>\t\t rd->drawing_id= 70\n"
      "<double>\t rd->extents.min_extent.x = 10.000000\n"
      "<double>\t rd->extents.min_extent.y = 20.000000\n"
      "<double>\t rd->extents.max_extent.x = 110.000000\n"
      "<double>\t rd->extents.max_extent.y = 95.500000\n"
      "<double>\t rd->zmin = -500.000000\n"
      "<double>\t rd->zmax = 500.000000\n"
      "<double>\t rd->scale.x = 0.500000\n"
      "<double>\t rd->scale.y = 0.250000\n"
      "<double>\t rd->model_origin.x = 60.000000\n"
      "<double>\t rd->model_origin.y = 57.750000\n"
      "<double>\t rd->model_to_draw[0][0] = 0.000000\n"
      "<double>\t rd->model_to_draw[0][1] = -1.000000\n"
      "<double>\t rd->model_to_draw[0][2] = 0.000000\n"
      "<double>\t rd->model_to_draw[1][0] = 1.000000\n"
      "<double>\t rd->model_to_draw[1][1] = 0.000000\n"
      "<double>\t rd->model_to_draw[1][2] = 0.000000\n"
      "<double>\t rd->model_to_draw[2][0] = 0.000000\n"
      "<double>\t rd->model_to_draw[2][1] = 0.000000\n"
      "<double>\t rd->model_to_draw[2][2] = 1.000000\n"
      "<int>\t\t rd->layer_mask_count = -40\n"
      "<int*>\t\t rd->layer_mask = 255,32769,4660,\n"
      "<int>\t\t rd->entity_mask_count = 16\n"
      "<int*>\t\t rd->entity_mask = 42405,\n"
      "<int>\t\t rd->draw_data = 1\n"
      "<double>\t rd->draw_angle = 0.500000\n"
      "<double>\t rd->draw_tr[0] = 12.500000\n"
      "<double>\t rd->draw_tr[1] = -3.000000\n"
      "<int>\t\t rd->parms->hidden_line = 1 remove hidden lines\n"
      "<int>\t\t rd->parms->hidden_line_colour = 2\n"
      "<int>\t\t rd->parms->hidden_line_font = 3 phantom\n"
      "<int>\t\t rd->parms->hidden_line_density = 1 Normal\n"
      "<double>\t rd->parms->hidden_line_width = 0.350000\n"
      "<int>\t\t rd->parms->smooth_edges = 1 display smooth edges\n"
      "<int>\t\t rd->parms->smooth_edge_colour = 4\n"
      "<int>\t\t rd->parms->smooth_edge_font = 5 dotted\n"
      "<int>\t\t rd->parms->smooth_edge_density = 3 Thin\n"
      "<double>\t rd->parms->smooth_edge_width = 0.180000\n"
      "<int>\t\t rd->parms->silhouettes = 1 display silhouettes\n"
      "<int>\t\t rd->parms->section_background = 0 remove background\n"
      "<int>\t\t rd->parms->section_xhatch = 1 display cross_hatch\n"
      "<int>\t\t rd->view_type = 1 section\n"
      "<int>\t\t rd->parent_view = 2\n"
      "<int>\t\t rd->section_line = 9\n"
      "---------------------- END ---------------------------\n";
  EXPECT_EQ(dump([&] { print_view(v); }), expected);
  // Without a parameter block the dump has one NULL line in place of the thirteen parameter lines.
  gco_free_and_null(v->parms);
  const std::string bare = dump([&] { print_view(v); });
  // The searched text includes the line before and the line after, so a parameter line left in
  // between would break the match.
  EXPECT_NE(bare.find("<double>\t rd->draw_tr[1] = -3.000000\n<int>\t\t rd->parms-> NULL\n"
                      "<int>\t\t rd->view_type = 1 section\n"),
            std::string::npos);
  free_view(&v);
}

TEST_F(DrawingViewTest, EspaceAndView3dDumps) {
  ESPACE* e = build_espace();
  // This dump and the 3D view's print numbers in short form, 1.5 and 2, while the drawing and view
  // dumps use six decimals. The text is compared exactly, so the two styles cannot be swapped.
  EXPECT_EQ(dump([&] { print_espace(e); }),
            "----------- GCO ESPACE OBJECT STRUCTURE -----------\n"
            "<char *>\tespace->name\t\t= AXIS.1\n"
            "<Vector>\tespace->offset\t\t= 1.5, -2.5, 3.25\n"
            "<Scale>\tespace->scale\t\t= 2, 2, 0.5\n"
            "<Mat3x3>\tespace->mapping[0]\t= 0, 0, 1\n"
            "<Mat3x3>\tespace->mapping[1]\t= 1, 0, 0\n"
            "<Mat3x3>\tespace->mapping[2]\t= 0, 1, 0\n"
            "---------------------------------------------------\n");
  gco_free_and_null(e->name);
  EXPECT_NE(dump([&] { print_espace(e); }).find("espace->name\t\t= NULL\n"), std::string::npos);
  free_espace(&e);

  VIEW_3D* v = build_view_3d();
  EXPECT_EQ(dump([&] { print_view_3d(v); }),
            "----------- GCO VIEW 3D OBJECT STRUCTURE -----------\n"
            "<char*>             rd->name = Capture.1\n"
            "<double>         rd->origin[0] = 10\n"
            "<double>         rd->origin[1] = 20\n"
            "<double>         rd->origin[2] = 30\n"
            "<double>         rd->xvec[0] = 0\n"
            "<double>         rd->xvec[1] = 1\n"
            "<double>         rd->xvec[2] = 0\n"
            "<double>         rd->yvec[0] = 0\n"
            "<double>         rd->yvec[1] = 0\n"
            "<double>         rd->yvec[2] = 1\n"
            "<int>               rd->autofit = 0\n"
            "<double>            rd->scale = 2.5\n"
            "<int>               rd->zclip = 1\n"
            "<double>            rd->zmin = -50\n"
            "<double>            rd->zmax = 75\n"
            "<int>               rd->perspective = 1\n"
            "<double>            rd->pdist = 800\n"
            "<double>            rd->xmin = -120\n"
            "<double>            rd->xmax = 130\n"
            "<double>            rd->ymin = -90\n"
            "<double>            rd->ymax = 95\n"
            "---------------------- END ---------------------------\n");
  release_view_3d(&v);
}

TEST_F(DrawingViewTest, EmptinessTestsLookAtTheName) {
  DRAWING* d = create_drawing(-1);
  VIEW* v = create_view(0);
  ESPACE* e = create_espace(-1);
  VIEW_3D* w = create_view_3d(0);
  Gco_char_block* t = create_text(0);
  Gco_char_block* no_text = nullptr;
  EXPECT_EQ(check_null_structure(GCO_DRAWING, &d), -1);
  // The result is 0 for an empty structure and -1 for one with contents. This view exists and has
  // its identity matrix, yet counts as empty because its name is null.
  EXPECT_EQ(check_null_structure(GCO_VIEW, &v), 0);  // no name
  EXPECT_EQ(check_null_structure(GCO_ESPACE, &e), -1);
  EXPECT_EQ(check_null_structure(GCO_VIEW_3D, &w), -1);  // an empty name is a name
  // A text made in mode 0 already counts as present, and only the null pointer in the next line
  // gives 0.
  EXPECT_EQ(check_null_structure(GCO_TEXT, &t), -1);
  EXPECT_EQ(check_null_structure(GCO_TEXT, &no_text), 0);
  // The same drawing gave -1 above. Removing the name alone turns the answer to 0, although its
  // masks and extents are still there.
  gco_free_and_null(d->name);
  EXPECT_EQ(check_null_structure(GCO_DRAWING, &d), 0);
  free_drawing(&d);
  free_view(&v);
  free_espace(&e);
  release_view_3d(&w);
  free_text(&t);
}
