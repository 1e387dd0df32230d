// The master manifest's lookups: one small manifest per kind of
// definition, the defines and the environment settings of text fields,
// and the carousel laid out from a display-views definition.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <functional>
#include <regex>
#include <string>
#include <vector>

#include "pdf3d/base/pdf_issues.h"
#include "gco/records/drawing_view.h"
#include "gco/records/point_conic_string.h"
#include "gco/records/structure.h"
#include "pdf3d/base/pdf_option_values.h"
#include "pdf3d/document/template_lookup.h"
#include "pdf3d/prep/gco_model.h"
#include "pdf3d/prep/view_queries.h"
#include "tests/support/block_builder.h"
#include "tests/support/platform/test_files.h"

namespace {

std::string join(const std::vector<std::string>& list) {
  std::string text;
  for (std::size_t k = 0; k < list.size(); ++k) text += (k ? "|" : "") + list[k];
  return text;
}

std::string numbers(const std::vector<int>& list) {
  std::string text;
  for (int v : list) text += (text.empty() ? "" : "|") + std::to_string(v);
  return text;
}

std::string rgb(const float c[3]) {
  char text[64];
  std::snprintf(text, sizeof text, "%.3g,%.3g,%.3g", c[0], c[1], c[2]);
  return text;
}

template <class Table>
std::string table_text(const Table& t) {
  std::string totals;
  for (unsigned v : t.total_columns) totals += (totals.empty() ? "" : "|") + std::to_string(v);
  return "n=" + std::to_string(t.number_columns) + " titles=" + join(t.column_titles) + " data=" + join(t.column_data) +
         " src=" + numbers(t.column_data_sources) + " defaults=" + join(t.column_data_defaults) +
         " actions=" + join(t.column_data_actions) + " top=" + join(t.top_node_data) + " totals=" + totals +
         " justify=" + std::string(1, static_cast<char>(t.text_justify)) + " size=" + std::to_string(t.text_size) +
         " text=" + rgb(t.text_rgb) + " arrow=" + std::to_string(t.arrow_rgb_set) + ":" + rgb(t.arrow_rgb) +
         " style=" + t.style_file + ":" + std::to_string(t.use_style_file);
}

std::string issues_text() {
  std::string text;
  for (const Pdf_issue& i : pdf_issues()) text += std::to_string(i.code) + " " + i.text + ";";
  return text;
}

const std::string head = "<?xml version=\"1.0\"?>\n<VX_PDF:Manifest xmlns:VX_PDF=\"urn:vx\">\n";
const std::string tail = "</VX_PDF:Manifest>\n";

class Pdf3d_manifest : public ::testing::Test {
 protected:
  void TearDown() override { reset_template_manifest(); }
  Template_manifest_reader* load(const std::string& body) {
    std::ofstream(dir.path("defaultManifest.XML"), std::ios::trunc) << head << body << tail;
    reset_template_manifest();
    clear_pdf_issues();
    return get_template_manifest(Manifest_location{dir.path(), ""});
  }
  Temp_folder dir{"pdf3d_manifest"};
};

// One lookup per kind: the record's state afterwards as text.
using Lookup = std::function<std::string(Template_manifest_reader*, const std::string& field, int& result)>;

template <class Record>
Lookup lookup_as(TemplateFieldKind kind, std::function<std::string(const Record&)> show) {
  return [kind, show](Template_manifest_reader* r, const std::string& field, int& result) {
    Record record{};
    result = lookup_template_field(r, field, kind, record);
    return show(record);
  };
}

TEST_F(Pdf3d_manifest, LookupsPerKind) {
  std::ofstream(dir.path("table.html")) << "<table/>";
  const std::string tf = "<VX_PDF:TemplateField field_name=\"";
  const auto text_of = [](const std::string& s) { return s; };
  struct Case {
    const char* name;
    std::string field;
    std::string body;
    Lookup lookup;
    int result;
    std::string shown;
    std::string issues;
  };
  const Case cases[] = {
      {"field names", "",
       tf + "a\"/>" + tf + "b\"/><VX_PDF:TemplateField field_name_match=\"c\"/>" + tf + "a\"/>",
       lookup_as<std::vector<std::string>>(FIELD_NAMES, join), 0, "a|b|a", ""},
      {"instance table over two fields of one name", "table_instance",
       tf + "table_instance\"><VX_PDF:T number_columns=\"2\" column_data_default=\"early\" text_rgb=\"0,0,256\"/>"
            "<VX_PDF:C column_title=\"Name\" column_data=\"TAG\" column_data_source=\"instance_node\"/>"
            "<VX_PDF:C add_total_row=\"1\"/><VX_PDF:C add_total_row=\"1\" column_data_default=\"-\"/>"
            "</VX_PDF:TemplateField>" +
           tf + "other\"><VX_PDF:C column_title=\"Lost\"/></VX_PDF:TemplateField>" + tf +
           "table_instance\"><VX_PDF:C column_title=\"Qty\" column_data=\"Q\" column_data_source=\"quantity_count\""
           " text_rgb=\"0,0,-5\"/>"
           "<VX_PDF:C column_data_source=\"row_number\" top_node_data=\"top\" column_data_action=\"OMIT\"/>"
           "</VX_PDF:TemplateField>",
       lookup_as<InstanceTableSettings>(INSTANCE_TABLE, table_text<InstanceTableSettings>), 1,
       "n=2 titles=Name|Qty data=TAG|Q src=1|6 defaults=-|No Value actions=0|OMIT top=|top totals=0 justify=C "
       "size=9 text=0,0,0.0196 arrow=0:0,0,0 style=:0",
       "202 Instance Table text RGB invalid - 0,0,256;"},
      {"bill of materials of the selected field only", "table_bom_parts",
       tf + "table_bom_parts\"><VX_PDF:TableBomDef number_columns=\"1\" column_title=\"P\" column_data=\"TAG\""
            " column_data_source=\"part_node\" text_justify=\"CENTER\" part_highlight=\"Yes\" arrow_rgb=\"0,0,-5\""
            " use_style_file=\"s.css\"/></VX_PDF:TemplateField>" +
           tf + "other\"><VX_PDF:TableBomDef number_columns=\"7\" text_justify=\"left\"/></VX_PDF:TemplateField>" +
           tf + "table_bom_parts\"><VX_PDF:TableBomDef text_justify=\"middle\" column_data_source=\"tree_depth\"/>"
                "</VX_PDF:TemplateField>",
       lookup_as<BomTableSettings>(BOM_TABLE, table_text<BomTableSettings>), 1,
       "n=1 titles=P data=TAG src=2 defaults=No Value actions=0 top= totals= justify=C size=9 text=0,0,0 "
       "arrow=1:0,0,0.0196 style=s.css:1",
       "301 Bom Table - part_highlight setting;202 Bom Table text justify invalid - middle;"},
      {"text by a partial name", "text_title_1",
       "<VX_PDF:TemplateField field_name_match=\"title\"><VX_PDF:TextDef>  Part %H210_PART%</VX_PDF:TextDef>"
       "</VX_PDF:TemplateField><VX_PDF:TemplateField field_name_match=\"title\"><VX_PDF:TextDef>second"
       "</VX_PDF:TextDef></VX_PDF:TemplateField>",
       lookup_as<std::string>(TEXT_VALUE, text_of), 1, "  Part bracket", ""},
      {"text from an external file first", "text_note",
       tf + "text_note\"><VX_PDF:TextDef external_file=\"" + dir.path("table.html") +
           "\">inline</VX_PDF:TextDef></VX_PDF:TemplateField>",
       lookup_as<std::string>(TEXT_VALUE, text_of), 1, "<table/>", ""},
      {"image", "button_logo",
       tf + "button_logo\"><VX_PDF:ImageDef>%H210_PART%.jpg</VX_PDF:ImageDef></VX_PDF:TemplateField>",
       lookup_as<std::string>(IMAGE, text_of), 1, "bracket.jpg", ""},
      {"3D data of the first of two fields", "imported_3d_main",
       tf + "imported_3d_main\"><VX_PDF:Import3D data_type=\"GCV\" transparent_bg=\"yes\">" + dir.path() +
           "</VX_PDF:Import3D></VX_PDF:TemplateField>" + tf +
           "imported_3d_main\"><VX_PDF:Import3D data_type=\"prc\">/elsewhere</VX_PDF:Import3D></VX_PDF:TemplateField>",
       lookup_as<Import3DSettings>(IMPORT_3D,
                                   [](const Import3DSettings& d) {
                                     return d.name + " " + d.data_type + " " + std::to_string(d.transparent_bg) +
                                            " " + std::to_string(d.directory.size());
                                   }),
       1, "imported_3d_main GCV 1 " + std::to_string(dir.path().size()), ""},
      {"3D data in a missing directory", "imported_3d_main",
       tf + "imported_3d_main\"><VX_PDF:Import3D data_type=\"prc\">/no/such/dir</VX_PDF:Import3D>"
            "</VX_PDF:TemplateField>",
       lookup_as<Import3DSettings>(IMPORT_3D, [](const Import3DSettings& d) { return d.directory; }), 0,
       "/no/such/dir", "202 Import 3D directory not found - /no/such/dir;"},
      {"HTML table as the document's last element", "table_html",
       tf + "table_html\"><VX_PDF:TableHTMLDef css_style_file=\"%H210_UNSET_VAR%x.css\">" + dir.path("table.html") +
           "</VX_PDF:TableHTMLDef></VX_PDF:TemplateField>",
       lookup_as<HtmlTableSettings>(TABLE_HTML,
                                    [](const HtmlTableSettings& h) { return h.html_file + " " + h.css_style_file; }),
       1, dir.path("table.html") + " %H210_UNSET_VAR%x.css", ""},
      {"display views", "display_views_1",
       tf + "display_views_1\"><VX_PDF:DisplayViewsDef number_views_shown=\"4\" std_front_name=\"Ahead\""
            " but_rgb=\"10 20\" step_size=\"2\"/></VX_PDF:TemplateField><VX_PDF:Other/>",
       lookup_as<DisplayViewsSettings>(DISPLAY_VIEWS,
                                       [](const DisplayViewsSettings& v) {
                                         return std::to_string(v.number_views_shown) + " " + v.std_front_name + "[" +
                                                v.std_iso_name + "] " + rgb(v.button_rgb) + " " +
                                                std::to_string(v.step_size);
                                       }),
       1, "4 Ahead[] 0.73,0.941,0.8 2", "202 Display view fill RGB invalid - 10 20;"},
      {"display views without a count", "display_views_1",
       tf + "display_views_1\"><VX_PDF:DisplayViewsDef/></VX_PDF:TemplateField>",
       lookup_as<DisplayViewsSettings>(DISPLAY_VIEWS, [](const DisplayViewsSettings&) { return std::string(); }), 0,
       "", "202 Display views invalid number of views - 0;"},
      {"selection box filter ending the document", "selection_box",
       tf + "selection_box\"><VX_PDF:SelectionBoxFileFilter filter_type=\"include\" filter_logic=\"or\"/>"
            "<VX_PDF:FilterString>BOLT</VX_PDF:FilterString><VX_PDF:FilterString> NUT</VX_PDF:FilterString>"
            "</VX_PDF:TemplateField>",
       lookup_as<FilterSettings>(SELECTION_BOX_FILTER,
                                 [](const FilterSettings& f) {
                                   return std::to_string(f.exclude) + " " + f.filter_logic + " " +
                                          join(f.filter_strings);
                                 }),
       1, "0 or BOLT| NUT", ""},
      {"movie buttons of any field", "",
       "<VX_PDF:MovieControlDef play_style=\"loop\" play_rate_x=\"2.5\" done_rgb=\"0,0,256\" active_rgb=\"0,0,0\"/>"
       "<VX_PDF:Other play_style=\"once\"/>",
       lookup_as<MovieControlSettings>(MOVIE_CONTROL,
                                       [](const MovieControlSettings& m) {
                                         return std::to_string(m.loop) + " " + std::to_string(m.play_rate) + " " +
                                                rgb(m.done_rgb) + " " + rgb(m.active_rgb);
                                       }),
       1, "1 2.500000 1,0,0 0,0,0", "202 Movie Button done RGB invalid - 0,0,256;"},
      {"table filter that needs an element after it", "table_instance",
       tf + "table_instance\"><VX_PDF:TableFilter filter_type=\"exclude\"/></VX_PDF:TemplateField><VX_PDF:X/>",
       lookup_as<FilterSettings>(TABLE_FILTER,
                                 [](const FilterSettings& f) { return std::to_string(f.exclude) + join(f.filter_strings); }),
       0, "1", ""},
      {"scroll list", "scroll_list_parts",
       "<VX_PDF:TemplateField field_name_match=\"scroll_list\"><VX_PDF:ScrolListPartData display_name_attr=\"TAG\""
       " part_count=\"yes\" external_JS=\"no\"/><VX_PDF:ScrolListPartData no_all_part=\"yes\"/>"
       "</VX_PDF:TemplateField>",
       lookup_as<ScrollListSettings>(SCROLL_LIST_PART_DATA,
                                     [](const ScrollListSettings& s) {
                                       return s.display_name_attr + std::to_string(s.part_count) +
                                              std::to_string(s.external_js) + std::to_string(s.no_all_part);
                                     }),
       0, "TAG100", ""},
      {"scroll list, second walk", "scroll_list_parts",
       tf + "scroll_list_parts\"><VX_PDF:ScrolListPartData part_count=\"yes\"/></VX_PDF:TemplateField>",
       lookup_as<ScrollListSettings>(SCROLL_LIST_PART_DATA_2,
                                     [](const ScrollListSettings& s) { return std::to_string(s.part_count); }),
       0, "1", ""},
      {"signature attributes over the defaults", "signature_1",
       tf + "signature_1\"><VX_PDF:CommonPropsDef name=\"Approval\" fontSize=\"12\" borderType=\"thick\""
            " readOnly=\"yes\" isLocked=\"no\" isRequired=\"Yes\" textAngle=\"90\" fillRGB=\"0,0,0\""
            " lineStyle=\"dotted\"/></VX_PDF:TemplateField>",
       lookup_as<CommonPropsSettings>(COMMON_PROPS,
                                      [](const CommonPropsSettings& p) {
                                        return p.name + " " + p.tool_tip + " " + std::to_string(p.font_size) +
                                               std::to_string(p.border_type) + std::to_string(p.read_only) +
                                               std::to_string(p.is_locked) + std::to_string(p.is_required) +
                                               std::to_string(p.text_angle) + std::to_string(p.line_style) + " " +
                                               rgb(p.fill_rgb) + " " + p.font_name;
                                      }),
       1, "Approval tool tip 12210110 0,0,0 TiRo",
       "301 Digital Signature - isRequired;301 Digital Signature - lineStyle;"},
  };
  setenv("H210_PART", "bracket", 1);
  unsetenv("H210_UNSET_VAR");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Template_manifest_reader* reader = load(c.body);
    ASSERT_NE(reader, nullptr);
    int result = -1;
    EXPECT_EQ(c.lookup(reader, c.field, result), c.shown);
    EXPECT_EQ(result, c.result);
    EXPECT_EQ(issues_text(), c.issues);
  }
  unsetenv("H210_PART");
}

// The 3D data path: the directory, the field and the data type; a GCO file
// by its type; the command line's file; a missing file.
TEST_F(Pdf3d_manifest, Import3dDataPath) {
  std::ofstream(dir.path("imported_3d_main.gcv")) << "gco";
  const auto body = [&](const std::string& attributes) {
    return "<VX_PDF:TemplateField field_name=\"imported_3d_main\"><VX_PDF:Import3D " + attributes + ">" + dir.path() +
           "</VX_PDF:Import3D></VX_PDF:TemplateField>";
  };
  struct Case {
    std::string attributes;
    int result;
    std::string path;
    int is_gco;
    std::string issues;
  };
  const Case cases[] = {
      {"data_type=\"GCV\"", 0, dir.path("imported_3d_main.GCV"), 1,
       "108 " + dir.path("imported_3d_main.GCV") + " (not found)\n;"},
      {"data_type=\"gcv\"", 1, dir.path("imported_3d_main.gcv"), 1, ""},
      {"data_type=\"prc\"", 0, dir.path("imported_3d_main.prc"), 0,
       "108 " + dir.path("imported_3d_main.prc") + " (not found)\n;"},
      {"use_cmd_line_gcv=\"yes\"", 1, dir.path("imported_3d_main.gcv"), 1, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.attributes);
    Template_manifest_reader* reader = load(body(c.attributes));
    Import3DSettings settings;
    const int result = template_3d_data_path(reader, "imported_3d_main", settings, dir.path("imported_3d_main.gcv"));
    EXPECT_EQ(result, c.result);
    EXPECT_EQ(settings.path, c.path);
    EXPECT_EQ(settings.is_gco_file, c.is_gco);
    EXPECT_EQ(issues_text(), c.issues);
  }
}

TEST_F(Pdf3d_manifest, DefinesInSourceOrder) {
  const std::string defines =
      "<VX_PDF:DefineValue define_value=\"A\" default_value=\"a-default\">"
      "<VX_PDF:DefineValueSource env_var=\"H210_UNSET_VAR\"/>"
      "<VX_PDF:DefineValueSource env_var=\"H210_FIRST\"/><VX_PDF:DefineValueSource env_var=\"H210_SECOND\"/>"
      "</VX_PDF:DefineValue>"
      "<VX_PDF:DefineValue define_value=\"LOST\" default_value=\"x\"/>"
      "<VX_PDF:DefineValue define_value=\"B\" default_value=\"%C%\">"
      "<VX_PDF:DefineValueSource env_var=\"H210_UNSET_VAR\" design_ent_attr=\"NO_SUCH_ATTR\"/></VX_PDF:DefineValue>"
      "<VX_PDF:DefineValue define_value=\"C\" default_value=\"%A%-c\">"
      "<VX_PDF:DefineValueSource env_var=\"H210_UNSET_VAR\"/></VX_PDF:DefineValue>";
  setenv("H210_FIRST", "first", 1);
  setenv("H210_SECOND", "second", 1);
  unsetenv("H210_UNSET_VAR");
  Template_manifest_reader* reader = load(defines);
  read_define_values(reader);
  EXPECT_EQ(join(reader->define_names), "A|B|C");
  EXPECT_EQ(join(reader->define_values), "first|%C%|%A%-c");
  EXPECT_EQ(apply_define_values(reader, "%A% %B% %C% %LOST%"), "first %A%-c %A%-c %LOST%");
  EXPECT_EQ(issues_text(), "");
  // Read once per run.
  reader->define_names.clear();
  read_define_values(reader);
  EXPECT_TRUE(reader->define_names.empty());

  // A define whose sources give nothing and that has no default is
  // dropped; a text value has the defines applied, then the environment.
  reader = load(defines + "<VX_PDF:DefineValue define_value=\"D\"><VX_PDF:DefineValueSource env_var=\"H210_UNSET_VAR\"/>"
                          "</VX_PDF:DefineValue><VX_PDF:TemplateField field_name=\"text_title\"><VX_PDF:TextDef>"
                          "%C%/%H210_SECOND%</VX_PDF:TextDef></VX_PDF:TemplateField>");
  read_define_values(reader);
  EXPECT_EQ(join(reader->define_names), "A|B|C");
  EXPECT_EQ(issues_text(), "108 VX_PDF:DefineValue D - value not found\n;");
  std::string value;
  EXPECT_EQ(lookup_template_field(reader, "text_title", TEXT_VALUE, value), 1);
  EXPECT_EQ(value, "%A%-c/second");
  unsetenv("H210_FIRST");
  unsetenv("H210_SECOND");
}

TEST(Pdf3d_manifest_text, ReplaceAllOccurrences) {
  struct Case {
    const char *text, *pattern, *replacement;
    std::optional<std::string> result;
  };
  const Case cases[] = {
      {"%A%", "%A%", "v", "v"},
      {"x%A%y%A%", "%A%", "vv", "xvvyvv"},
      {"%%A%", "%A%", "v", "%v"},
      {"AAB", "AB", "-", "A-"},
      {"abc", "%A%", "v", std::nullopt},
      {"%A%%A%", "%A%", "", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(replace_all_occurrences(c.text, c.pattern, c.replacement), c.result) << c.text;
}

TEST_F(Pdf3d_manifest, EnvironmentSettingsOfTexts) {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char today[32];
  std::strftime(today, sizeof today, "%d/%m/%Y", &local);
  struct Case {
    std::string attribute;
    const char* variable;
    std::string pattern;  // of the variable's value; "" unset
    std::string issues;
  };
  const Case cases[] = {
      {"set_time_date_env_formatted=\"H210_DATE(%d/%m/%Y)\"", "H210_DATE", today, ""},
      {"set_time_date_env_formatted=\"H210_DATE\"", "H210_DATE", "[A-Z][a-z]{2} [A-Z][a-z]{2} [ 0-9]\\d \\d\\d:\\d\\d:\\d\\d \\d{4}", ""},
      {"set_time_date_env=\"H210_DATE\"", "H210_DATE", "[A-Z][a-z]{2} [A-Z][a-z]{2} [ 0-9]\\d \\d\\d:\\d\\d:\\d\\d \\d{4}", ""},
      {"set_source_file_env=\"H210_DATE\"", "H210_DATE", "Unknown", ""},
      {"design_attr_2_env=\"PART_NO\"", "H210_DATE", "", "108 design_attr_2_env - invalid syntax PART_NO\n;"},
      {"design_attr_2_env=\"PART_NO,,H210_DATE\"", "H210_DATE", "",
       "108 design_attr_2_env - attr PART_NO not found\n;"},
      {"design_attr_2_env=\"A,B,C\"", "H210_DATE", "", "108 design_attr_2_env - invalid syntax A,B,C\n;"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.attribute);
    unsetenv(c.variable);
    Template_manifest_reader* reader =
        load("<VX_PDF:TemplateField field_name=\"text_date\"><VX_PDF:TextDef " + c.attribute + ">on %" + c.variable +
             "%</VX_PDF:TextDef></VX_PDF:TemplateField>");
    std::string value;
    EXPECT_EQ(lookup_template_field(reader, "text_date", TEXT_VALUE, value), 1);
    const char* set = std::getenv(c.variable);
    if (c.pattern.empty()) {
      EXPECT_EQ(set, nullptr);
      EXPECT_EQ(value, std::string("on %") + c.variable + "%");
    } else {
      ASSERT_NE(set, nullptr);
      EXPECT_TRUE(std::regex_match(set, std::regex(c.pattern))) << set;
      EXPECT_EQ(value, std::string("on ") + set);
    }
    EXPECT_EQ(issues_text(), c.issues);
  }
  unsetenv("H210_DATE");
}

// The design's attributes, file name and source system as environment
// values and as a define's source.
TEST_F(Pdf3d_manifest, DesignValuesOfTexts) {
  Test_block b;
  const int design = b.add(GCO_DESIGN, create_design(-1));
  b.add_text(design, 33300005, "FILENAME", "/data/parts/bracket.CATPart");
  b.add_text(design, 2000, "PART_NO", "P-100");
  b.add_ints(design, 30313, "VX_ATTR_READ_LEG_CODE", {34});
  GcoModel& model = get_gco_model();
  GCO_block_struct* const run_block = model.block;
  model.block = b.block();
  model.block->read_leg = 10;  // as loaded from a .gco file
  struct Case {
    std::string attribute;
    std::string value;
  };
  const Case cases[] = {
      {"design_attr_2_env=\"PART_NO,H210_VALUE\"", "P-100"},
      {"set_source_file_env=\"H210_VALUE\"", "bracket.CATPart"},
      {"set_source_cad_env=\"H210_VALUE\"", "Catia V5"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.attribute);
    unsetenv("H210_VALUE");
    Template_manifest_reader* reader = load("<VX_PDF:TemplateField field_name=\"text_x\"><VX_PDF:TextDef " +
                                            c.attribute + ">%H210_VALUE%</VX_PDF:TextDef></VX_PDF:TemplateField>");
    std::string value;
    EXPECT_EQ(lookup_template_field(reader, "text_x", TEXT_VALUE, value), 1);
    EXPECT_EQ(value, c.value);
    EXPECT_EQ(issues_text(), "");
  }
  Template_manifest_reader* reader =
      load("<VX_PDF:DefineValue define_value=\"NO\" default_value=\"none\">"
           "<VX_PDF:DefineValueSource design_ent_attr=\"PART_NO\"/></VX_PDF:DefineValue><VX_PDF:End/>");
  read_define_values(reader);
  EXPECT_EQ(apply_define_values(reader, "part %NO%"), "part P-100");
  model.block = run_block;
  unsetenv("H210_VALUE");
}

TEST_F(Pdf3d_manifest, CarouselLayouts) {
  load("<VX_PDF:TemplateField field_name=\"display_views_4\"><VX_PDF:DisplayViewsDef number_views_shown=\"4\"/>"
       "</VX_PDF:TemplateField><VX_PDF:TemplateField field_name=\"display_views_3\">"
       "<VX_PDF:DisplayViewsDef number_views_shown=\"3\"/></VX_PDF:TemplateField>");
  struct Case {
    const char* field;
    int width, height;
    int valid, vertical, button_width, button_height, arrow_width, arrow_height, font_size;
    std::string issues;
  };
  const Case cases[] = {
      {"display_views_4", 100, 300, 1, 1, 100, 69, 100, 12, 8, ""},
      {"display_views_3", 400, 40, 1, 0, 124, 0, 12, 0, 10, ""},
      {"display_views_4", 40, 20, 0, 0, 0, 0, 0, 0, 12, "302 ;"},
      {"display_views_4", 1000, 40, 1, 0, 243, 0, 12, 0, 14, ""},
      {"display_views_none", 400, 40, 0, 0, 0, 0, 0, 0, 12, "600 masterManifestXML - display_views_none not found;"},
  };
  int page = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.field) + " " + std::to_string(c.width) + "x" + std::to_string(c.height));
    clear_pdf_issues();
    carousel_layout() = CarouselLayout{};
    masterManifestXML(&page, c.field, 10, 20, 10 + c.width, 20 + c.height);
    const CarouselLayout& l = carousel_layout();
    EXPECT_EQ(l.valid, c.valid);
    EXPECT_EQ(l.vertical, c.vertical);
    EXPECT_EQ(l.button_width, c.button_width);
    EXPECT_EQ(l.button_height, c.button_height);
    EXPECT_EQ(l.arrow_width, c.arrow_width);
    EXPECT_EQ(l.arrow_height, c.arrow_height);
    EXPECT_EQ(l.font_size, c.font_size);
    EXPECT_EQ(l.page, c.valid ? &page : nullptr);
    EXPECT_EQ(l.height, c.valid ? c.height : 0);
    EXPECT_EQ(issues_text(), c.issues);
  }
}

// The standard views take the names of the template's first display-views
// field; without a template they keep their own.
TEST_F(Pdf3d_manifest, TemplateNamesTheStandardViews) {
  const auto names = [] {
    Test_block b;
    b.add(GCO_DESIGN, create_design(-1));
    double points[6] = {0, 0, 0, 100, 0, 0};
    b.add(GCO_STRING, create_string(STRING_ITEM_LINE_ADDRESS, points, STRING_ITEM_END));
    Pdf_options options;
    GcoModel model;
    model.block = b.block();
    model.options = &options;
    build_standard_views_3rd(model);
    std::vector<std::string> list;
    for (int id : model.standard_views) list.push_back(static_cast<const VIEW_3D*>(b[id].entity)->name);
    return join(list);
  };
  load("<VX_PDF:TemplateField field_name=\"text_title\"/><VX_PDF:TemplateField field_name=\"display_views_main\">"
       "<VX_PDF:DisplayViewsDef number_views_shown=\"2\" std_front_name=\"Ahead\" std_bottom_name=\"Under\"/>"
       "</VX_PDF:TemplateField><VX_PDF:TemplateField field_name=\"display_views_2\">"
       "<VX_PDF:DisplayViewsDef number_views_shown=\"2\" std_iso_name=\"Not this\"/></VX_PDF:TemplateField>");
  EXPECT_EQ(names(), "Std_ISOMETRIC|Std_TRIMETRIC|Ahead|Std_BACK|Std_RIGHT|Std_LEFT|Std_TOP|Under");
  reset_template_manifest();
  EXPECT_EQ(names(), "Std_ISOMETRIC|Std_TRIMETRIC|Std_FRONT|Std_BACK|Std_RIGHT|Std_LEFT|Std_TOP|Std_BOTTOM");
}

}  // namespace
