// The annotation views of a written part hidden, each with its line.
#include <gtest/gtest.h>

#include <string>

#include "catia5/write/geometry/option_slots.h"
#include "catia5/write/pmi/annotation_views.h"
#include "platform/caa/annotations/caa_tps.h"
#include "platform/caa/annotations/caa_tps_views.h"
#include "tests/catia5_write/write_part_fixture.h"

namespace {

// Builds annotation sets with views in the fixture's document, runs the two hiding calls on the
// part object and checks the outcome twice: by the show attribute read back from the views and by
// the lines added to the progress text. That text keeps growing, so a test remembers its length
// before a call and searches only what follows. The hiding calls share one document within a test,
// so a later call meets views an earlier one has already hidden.
class Annotation_views : public Write_part_test {
 protected:
  // A new set of the name with `count` views; the views.
  std::vector<CATVar<CATITPSView>> set_with_views(const char* name, int count) {
    CATVar<CATITPSDocument> tps{CATBaseUnknown_var(document_)};
    CATVar<CATITPSSet> set;
    EXPECT_EQ(tps->CreateSet(CATUnicodeString(name), set), S_OK);
    std::vector<CATVar<CATITPSView>> views;
    const CATMathPlane plane(CATMathPoint(0, 0, 0), CATMathVector(1, 0, 0), CATMathVector(0, 1, 0));
    // A set that was not created ends the loop at once, so the result can be shorter than `count`.
    for (int i = 0; i < count && set; ++i) {
      CATVar<CATITPSView> view;
      const std::string view_name = std::string(name) + " view " + std::to_string(i + 1);
      EXPECT_EQ(set->CreateView("CATTPSView", CATUnicodeString(view_name.c_str()), 0, plane, view), S_OK);
      views.push_back(view);
    }
    return views;
  }
  static bool shown(const CATVar<CATITPSView>& view) {
    CATVar<CATIVisProperties> vis{CATBaseUnknown_var(view.get())};
    CATVisPropertiesValues values;
    // Starts as shown, so a view whose properties are refused or unreadable counts as shown; a
    // false result therefore needs a successful read of another value.
    CATShowAttribut show = CATShowAttr;
    if (vis && SUCCEEDED(vis->GetPropertiesAtt(values, CATVPShow, CATVPGlobalType))) values.GetShowAttr(show);
    return show == CATShowAttr;
  }
  static int count_of(const std::string& text, const std::string& piece) {
    int n = 0;
    for (std::size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1)) ++n;
    return n;
  }
};

TEST_F(Annotation_views, a_part_without_annotation_sets_hides_nothing_and_says_nothing) {
  const std::size_t before = progress_text().size();
  hide_part_annotation_views_CATIA5(nullptr, options_, part_object_.get());
  EXPECT_EQ(hide_annotation_views_CATIA5(nullptr, options_, part_object_.get()), 0);
  EXPECT_EQ(hide_annotation_views_CATIA5(nullptr, options_, nullptr), 0);
  EXPECT_EQ(progress_text().substr(before).find("Hiding"), std::string::npos);
}

TEST_F(Annotation_views, every_view_of_every_set_is_hidden_and_logged) {
  const std::vector<CATVar<CATITPSView>> first = set_with_views("Annotation Set.1", 2);
  const std::vector<CATVar<CATITPSView>> second = set_with_views("Annotation Set.2", 1);
  // A set without views must add no line: the three lines expected below come from the other two
  // sets.
  set_with_views("Annotation Set.3", 0);
  ASSERT_EQ(first.size(), 2u);
  for (const auto& v : first) EXPECT_TRUE(shown(v));
  // The part writer's form, over the part's descendants.
  std::size_t before = progress_text().size();
  hide_part_annotation_views_CATIA5(nullptr, options_, part_object_.get());
  std::string added = progress_text().substr(before);
  // Numbering restarts in each set: two views and one give 1 of 2, 2 of 2 and 1 of 1, not a run up
  // to 3.
  EXPECT_EQ(count_of(added, "Info: Hiding 3D Annotation View 1 of 2\n"), 1) << added;
  EXPECT_EQ(count_of(added, "Info: Hiding 3D Annotation View 2 of 2\n"), 1) << added;
  EXPECT_EQ(count_of(added, "Info: Hiding 3D Annotation View 1 of 1\n"), 1) << added;
  for (const auto& v : first) EXPECT_FALSE(shown(v));
  EXPECT_FALSE(shown(second[0]));
  // The other form, over the object's children: a view was hidden.
  before = progress_text().size();
  // The result is a flag, not a count: 1 although three lines are logged. Views already hidden are
  // logged again.
  EXPECT_EQ(hide_annotation_views_CATIA5(nullptr, options_, part_object_.get()), 1);
  added = progress_text().substr(before);
  EXPECT_EQ(count_of(added, "Info: Hiding 3D Annotation View"), 3) << added;
}

}  // namespace
