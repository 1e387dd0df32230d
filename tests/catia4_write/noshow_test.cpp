// The noshow file: its lines switch element classes off (or on again) and
// the standalone entities of a class switched off become not visible.
#include "catia4/write/records/noshow.h"

#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "gco/model/gco_block.h"
#include "tests/catia4_write/write_fixture.h"

namespace {

class Noshow_test : public Catia4_write_test {
 protected:
  // Each call truncates and rewrites the same noshow.txt, so a returned path holds only the latest
  // text; apply one file before writing the next.
  std::string write_file(const std::string& text) {
    const std::string path = temp_path("noshow.txt");
    std::FILE* f = std::fopen(path.c_str(), "w");
    EXPECT_NE(f, nullptr);
    // EXPECT_NE records a failure but does not return, so this check keeps a null handle away from
    // fputs and fclose.
    if (f != nullptr) {
      std::fputs(text.c_str(), f);
      std::fclose(f);
    }
    return path;
  }
};

// Slots 0 to 9 follow this order. Types that no case hides, such as GCO_OPENSOL, show that a class
// does not spread too far.
constexpr int kTypes[] = {GCO_POINT, GCO_STRING, GCO_CONIC, GCO_PCURVE, GCO_PSURFACE, GCO_PLANE,
                          GCO_OPENSOL, GCO_BREPSOL, GCO_FCETSOL, GCO_ESPACE};

TEST_F(Noshow_test, TheGrammarSwitchesClassesAndHidesTheirStandaloneEntities) {
  struct Case {
    const char* name;
    std::string text;
    std::set<int> hidden;               // entity types made not visible
    std::vector<std::string> messages;  // said on the screen
  };
  // In the 79-character case, 76 blanks leave room for just "OFF", so the line counts as a single
  // word and hides nothing, without a message.
  const std::vector<Case> cases = {
      {"OFF SOL", "OFF SOL\n", {GCO_BREPSOL, GCO_FCETSOL}, {}},
      {"lower case star form", "off *crv\n", {GCO_CONIC}, {}},
      {"curves need their own class", "OFF CUR\n", {GCO_PCURVE}, {}},
      {"later lines override earlier ones", "OFF SOL\nOFF *PT\nON SOLIDS\n", {GCO_POINT}, {}},
      {"unknown first word", "SHOW SOL\n", {}, {"Info: Unknown noshow option SHOW\n"}},
      {"unknown class", "OFF WIDGET\nOFF *PTX\n", {},
       {"Info: Unknown noshow option Off WIDGET\n", "Info: Unknown noshow option Off *PTX\n"}},
      {"comments and single words only", "# OFF SOL\n#\nOFF\n", {}, {}},
      {"a line cut at 79 characters", std::string(76, ' ') + "OFF SOL\n", {}, {}},
      {"surfaces and axes", "OFF SURFACES\nOFF AXI extra words\n", {GCO_PSURFACE, GCO_ESPACE}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    open_progress();
    // A fresh block for each case keeps entities hidden by one case from affecting the next.
    Test_block b;
    for (int type : kTypes) b.add(type);
    // A subordinate solid stays as it is.
    const int sub = b.add(GCO_BREPSOL);
    b[sub].header->usage = 'g';
    // Taken before the call, so the search below sees only what this case logged.
    const std::size_t before = progress_text().size();
    EXPECT_EQ(apply_noshow_file(*b.block(), write_file(c.text)), 1);
    for (int i = 0; i < b.count(); ++i) {
      const bool hidden = b[i].header->visible == 'n';
      // Checks both directions: with OFF SOL, slot 7 must be hidden while slot 10, also a
      // GCO_BREPSOL, must not.
      EXPECT_EQ(hidden, i != sub && c.hidden.count(b[i].header->entity_type) > 0) << "slot " << i;
    }
    const std::string log = progress_text().substr(before);
    for (const std::string& m : c.messages) EXPECT_NE(log.find(m), std::string::npos) << m << log;
    if (c.messages.empty()) {
      EXPECT_EQ(log.find("Unknown noshow option"), std::string::npos) << log;
    }
  }
}

TEST_F(Noshow_test, NoNameChangesNothingAndAMissingFileSaysSo) {
  Test_block b;
  b.add(GCO_BREPSOL);
  EXPECT_EQ(apply_noshow_file(*b.block(), ""), 0);
  EXPECT_EQ(apply_noshow_file(*b.block(), temp_path("absent.txt")), -1);
  // Checked after both calls, so neither may hide the solid.
  EXPECT_NE(b[0].header->visible, 'n');
}

}  // namespace
