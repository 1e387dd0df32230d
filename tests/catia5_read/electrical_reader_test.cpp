// The electrical harness reader on the kept harness product: internal
// splices as splice dimensions (position, diameter, tag, every attribute of
// the splice's element), the bundles' attributes on the later of two
// matching groups, and the harness network's definition file.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "catia5/helper_library/gco_block_helpers.h"
#include "catia5/helper_library/lookups.h"
#include "catia5/options/read_args.h"
#include "catia5/read/electrical/electrical_network.h"
#include "catia5/read/electrical/electrical_reader.h"
#include "catia5/read/electrical/single_connectors.h"
#include "gco/file/gco_file.h"
#include "gco/model/gco_alloc.h"
#include "gco/model/entity_header.h"
#include "gco/records/dimension2.h"
#include "gco/records/structure.h"
#include "platform/caa/core/caa_session.h"
#include "platform/caa/core/caa_system.h"
#include "runtime/core/progress.h"
#include "tests/catia5_read/progress_capture.h"
#include "tests/support/block_builder.h"
#include "tests/support/platform/run_program.h"
#include "tests/support/platform/test_files.h"

namespace {

std::string kept() { return std::string(GCV_TEST_DATA_DIR) + "/caa/harness/harness.CATProduct"; }

class Electrical_reader : public ::testing::Test {
 protected:
  void SetUp() override {
    caa_reset();
    // Every channel on, as the helper library hands them to the reader.
    VXC_set_gco_progress_globals(1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0);
    ASSERT_EQ(Create_Session("TestSession", session_), S_OK);
    ASSERT_EQ(CATDocumentServices::Open(CATUnicodeString::from_utf8(kept()), document_, TRUE_CAA), S_OK);
  }
  void TearDown() override {
    std::free(ids_);
    if (document_) {
      CATDocumentServices::Remove(*document_);
      document_->Release();
    }
    caa_reset();
    reset_progress_switches();
  }
  std::string text(int id, const char* name) {
    char* t = VXC_get_text_attribute(block_.slots(), id, name);
    const std::string s = t ? t : "(none)";
    std::free(t);
    return s;
  }
  std::string tag(int id) {
    CATUnicodeString t;
    return VXC_get_gco_data_tag(block_.slots(), id, t) == 0 ? t.utf8() : "(none)";
  }
  int splices(int hidden) {
    const int before = block_.count();
    VXC_RD_electrical_CATIA5(progress_stream(), 0, 0, 0, document_, hidden, 'n', block_.block(), count_, ids_);
    return block_.count() - before;
  }
  CATSession* session_ = nullptr;
  CATDocument* document_ = nullptr;
  Test_block block_;
  int count_ = 0;
  int* ids_ = nullptr;
  Temp_folder folder_{"electrical_reader"};
};

TEST_F(Electrical_reader, ShownSplicesWithAnElementBecomeSpliceDimensions) {
  ids_ = static_cast<int*>(std::malloc(sizeof(int)));
  ASSERT_EQ(splices(0), 1);  // the hidden one and the one without element give none
  ASSERT_EQ(count_, 1);
  EXPECT_EQ(ids_[0], 0);
  const HEntity_definition& slot = block_[0];
  ASSERT_NE(slot.header, nullptr);
  EXPECT_EQ(slot.header->entity_type, GCO_DIMENSION2);
  EXPECT_EQ(slot.header->usage, 'n');
  EXPECT_EQ(slot.he_id, 0);
  const auto* d = static_cast<const DIMENSION2*>(slot.entity);
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->dim_type, 25);
  EXPECT_EQ(d->sub_type, 1);
  ASSERT_EQ(d->nvals, 3);
  EXPECT_EQ(d->value[0], 10.0);
  EXPECT_EQ(d->value[1], 20.0);
  EXPECT_EQ(d->value[2], 30.0);
  EXPECT_EQ(d->lower_tol_value[2], 0.0);
  EXPECT_EQ(d->value_factor, 0.004);
  EXPECT_EQ(tag(0), "Splice1");
  EXPECT_EQ(text(0, "Elec_Offset"), "2.5mm");
  EXPECT_EQ(text(0, "Elec_Diameter"), "0.004");
  EXPECT_EQ(text(0, "Color"), "RED");
  // The last name of the element's list is read too.
  EXPECT_EQ(text(0, "Weight"), "12.5");
}

TEST_F(Electrical_reader, HiddenSplicesAreReadWithTheHiddenFlagAndNoListIsMadeForTheCaller) {
  EXPECT_EQ(splices(1), 2);
  EXPECT_EQ(tag(1), "Splice2");
  EXPECT_EQ(static_cast<const DIMENSION2*>(block_[1].entity)->value[0], 1.0);
  EXPECT_EQ(count_, 0);
  EXPECT_EQ(ids_, nullptr);
  CATDocument* none = nullptr;
  VXC_RD_electrical_CATIA5(progress_stream(), 0, 0, 0, none, 1, 'n', block_.block(), count_, ids_);
  EXPECT_EQ(block_.count(), 2);
}

TEST_F(Electrical_reader, BundleAttributesGoOnTheLaterOfTwoMatchingGroups) {
  int first = block_.add(GCO_GROUP, create_detail(2701, 0, nullptr));
  int second = block_.add(GCO_GROUP, create_detail(2701, 0, nullptr));
  int other = block_.add(GCO_GROUP, create_detail(2701, 0, nullptr));
  for (int id : {first, second}) std::free(VXC_add_gco_data_tag(1, block_.slots(), id, "Bundle1"));
  std::free(VXC_add_gco_data_tag(1, block_.slots(), other, "Bundle2"));
  const std::string log = progress_of(folder_.path("log.txt"), [&](std::FILE* f) {
    VXC_RD_electrical_attributes_CATIA5(f, 0, 0, 0, document_, 0, 'n', block_.block(), count_, ids_);
  });
  EXPECT_EQ(text(first, "Color"), "(none)");
  EXPECT_EQ(text(other, "Color"), "(none)");
  EXPECT_EQ(text(second, "Color"), "RED");
  EXPECT_EQ(text(second, "Weight"), "12.5");
  EXPECT_EQ(text(second, "Elec_Diameter"), "0.004");
  EXPECT_EQ(text(second, "Inner Diameter"), "6");
  int found = 0;
  EXPECT_EQ(VXC_get_double_attribute(block_.slots(), second, "Protection Length", &found), 120.0);
  EXPECT_EQ(found, 1);
  EXPECT_NE(log.find("1 Bundles\n"), std::string::npos) << log;
  EXPECT_NE(log.find("Bundle 1 Bundle1 number of bundle segments 4 \n"), std::string::npos) << log;
  EXPECT_NE(log.find("Attribute 3 Weight Value 12.5 \n"), std::string::npos) << log;
  EXPECT_NE(log.find("Bundle has 1 protections\n"), std::string::npos) << log;
}

TEST_F(Electrical_reader, TheHarnessPathTakesTheDocumentsNameAndTheHmdExtension) {
  struct Case {
    const char* base;
    const char* id;
    const char* path;
  } cases[] = {{"/out/harness.txt", "/in/x.CATProduct", "/out/harness.hmd"},
               {"/out/", "/in/x.CATProduct", "/out/x.hmd"},
               {"/out/", "x.CATProduct", "hmd"},
               {"", "/in/x.CATProduct", "hmd"},
               {"name", "", "hmd"}};
  for (const Case& c : cases) EXPECT_EQ(elec_harness_path(c.base, '/', c.id), c.path) << c.base;
}

TEST_F(Electrical_reader, TheNetworkWritesOneSegmentPerShownBundleSegment) {
  catia5_read_args args;
  const std::string out = folder_.path("harness.txt");
  args.set_read_arg(127, out.c_str());
  Catia5_product tree;
  const std::string log = progress_of(folder_.path("log.txt"), [&](std::FILE* f) {
    VXC_RD_electrical_network_CATIA5(f, args, document_, 0, 'n', block_.block(), tree, count_, ids_);
  });
  const std::string hmd_path = std::string(args.get_read_arg_char(127)).substr(0, std::string(args.get_read_arg_char(127)).rfind('.')) + ".hmd";
  const std::string hmd = read_whole_file(hmd_path);
  ASSERT_FALSE(hmd.empty()) << log << hmd_path;
  int segments = 0;
  for (std::size_t at = hmd.find("ID_Wire_"); at != std::string::npos; at = hmd.find("ID_Wire_", at + 1))
    if (hmd.compare(at - 8, 8, "<Segment") == 0 || hmd.compare(at - 4, 4, "id=\"") == 0) ++segments;
  EXPECT_NE(hmd.find("ID_Wire_3"), std::string::npos) << hmd;
  EXPECT_EQ(hmd.find("ID_Wire_4"), std::string::npos) << hmd;
  EXPECT_NE(hmd.find("MB1 : W1"), std::string::npos) << hmd;
  // 0.004 m across: radius 2 mm, written in metres; W2 without the
  // attribute is 3 mm across.
  EXPECT_NE(hmd.find("0.002"), std::string::npos) << hmd;
  EXPECT_NE(hmd.find("0.0015"), std::string::npos) << hmd;
  EXPECT_NE(log.find("Elec: BundleSegment name W4 display name W4 alias W4 hidden\n"), std::string::npos) << log;
  EXPECT_NE(log.find("type MultiBranchable"), std::string::npos) << log;
  EXPECT_NE(log.find("Elec: Number of electrical SingleConnector objects in network : 1\n"), std::string::npos) << log;
  EXPECT_EQ(std::system(("xmllint --noout " + hmd_path + " 2>/dev/null").c_str()), 0) << hmd;
  // The segments' end nodes: W2 and W3 start where W1 ends (the node
  // reused), W3 with a plane of its own there (a second mount frame).
  EXPECT_NE(hmd.find("<Node id=\"ID_Node_4\""), std::string::npos) << hmd;
  EXPECT_EQ(hmd.find("<Node id=\"ID_Node_5\""), std::string::npos) << hmd;
  EXPECT_NE(hmd.find("<Mount_frame_ref id_ref=\"ID_Mount_Frame_2\" parent=\"ID_Node_2\""), std::string::npos) << hmd;
  EXPECT_NE(hmd.find("ID_Node_2_attachment_2"), std::string::npos) << hmd;
  EXPECT_NE(log.find("Elec: Reused Node ID_Node_2 \n"), std::string::npos) << log;
  // W1's support, nearer its start, is the geometry of W1's start node.
  EXPECT_NE(log.find("Elec: Segment has 1 supports\n"), std::string::npos) << log;
  EXPECT_NE(log.find("Elec: Product Support1 Support1 position 1, 0, 0 location 10 from Start 40 from End\n"),
            std::string::npos)
      << log;
  EXPECT_NE(log.find("Elec: Segment has no supports\n"), std::string::npos) << log;
  EXPECT_NE(hmd.find("Support1.jt"), std::string::npos) << hmd;
  // Conn1 connects W1's end, where W2 and W3 start: the geometry of that
  // node, linked after the supports, placed from the connector's origin.
  EXPECT_NE(log.find("Single Connector has 1 ListBundleCnctPts\nBundleCnctPt has 1 BundleSegmentExtremities\n"
                     "Elec: Added connector  as geometry id ID_Geometry_2 to node ID_Node_2 for segment ID_Wire_1\n"),
            std::string::npos)
      << log;
  EXPECT_NE(hmd.find("<Geometry id=\"ID_Geometry_2\" source=\"file\">\n         <Filename>Conn1.jt</Filename>"),
            std::string::npos)
      << hmd;
  const std::size_t node = hmd.find("<Node id=\"ID_Node_2\"");
  const std::size_t linked = hmd.find("<Linked_geometry>\n            <Geometry_ref id_ref=\"ID_Geometry_2\" />", node);
  ASSERT_NE(node, std::string::npos) << hmd;
  EXPECT_LT(linked, hmd.find("</Node>", node)) << hmd;
  EXPECT_NE(hmd.find("<x>-0.05</x>", linked), std::string::npos) << hmd;
}

// A connector's geometry goes to the node at its point when the topology
// has a segment and that node is free; each other case links nothing and
// says so.  An empty part number names no file and leaves the run's
// output name (slot 131) as it was.
TEST_F(Electrical_reader, AConnectorLinksItsGeometryOnlyToAFreeNodeAtItsPoint) {
  // Opened again for changes (never saved): the cases set the part number.
  CATDocumentServices::Remove(*document_);
  document_->Release();
  document_ = nullptr;
  ASSERT_EQ(CATDocumentServices::Open(CATUnicodeString::from_utf8(kept()), document_), S_OK);
  CATIProduct_var connector;
  CATVar<CATIDocRoots> roots{CATBaseUnknown_var(document_)};
  CATListValCATBaseUnknown_var* list = roots ? roots->GiveDocRoots() : nullptr;
  ASSERT_TRUE(list && list->Size() > 0);
  CATListValCATBaseUnknown_var* children = CATIProduct_var((*list)[1])->GetChildren("CATIProduct");
  delete list;
  for (int i = 1; children && i <= children->Size(); ++i)
    if (elec_instance_name((*children)[i]) == "Conn1") connector = CATIProduct_var((*children)[i]);
  delete children;
  ASSERT_TRUE(connector);
  struct Case {
    const char* what;
    const char* part_number;
    int segments;
    double x;         // the point, on the x axis; the node is at 50
    bool node_taken;  // the node has the geometry ID_Geometry_9 already
    const char* line;
    int geometries;
    const char* linked;  // the node's geometry afterwards
  } cases[] = {
      {"linked", "Conn1", 1, 50, false,
       "Elec: Added connector C as geometry id ID_Geometry_1 to node ID_Node_1 for segment ID_Wire_1\n", 1,
       "ID_Geometry_1"},
      {"no segment", "Conn1", 0, 50, false,
       "Elec: Failed to add connector C geometry id ID_Geometry_1 to segment node\n", 1, "(none)"},
      {"no node there", "Conn1", 1, 60, false,
       "Elec: Failed to add connector C geometry id ID_Geometry_1 to segment node\n", 1, "(none)"},
      {"node taken", "Conn1", 1, 50, true,
       "Elec: Failed to add connector C geometry id ID_Geometry_1 to segment node\n", 1, "ID_Geometry_9"},
      {"empty part number", "", 1, 50, false, "Elec: Failed to add connector C geometry id  to segment node\n", 0,
       "(none)"},
  };
  Catia5_product tree;
  for (const Case& c : cases) {
    ASSERT_EQ(connector->GetReferenceProduct()->SetPartNumber(CATUnicodeString::from_utf8(c.part_number)), S_OK);
    catia5_read_args args;
    args.set_read_arg(static_cast<Catia5_read_arg_type>(131), "run_output");
    Hmd_topology topology;
    hmd_topology_init(&topology);
    const double placement[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 50, 0, 0};
    ASSERT_NE(hmd_add_node(&topology.nodes, "N", "constrained", placement, nullptr), nullptr);
    if (c.node_taken) topology.nodes.head->linked_geometry_id = gco_strdup("ID_Geometry_9");
    if (c.segments) {
      topology.head = topology.tail = static_cast<Hmd_segment*>(gco_calloc(1, sizeof(Hmd_segment)));
      ASSERT_NE(topology.head, nullptr);
      std::snprintf(topology.head->id, sizeof topology.head->id, "ID_Wire_1");
      topology.segment_count = 1;
    }
    const std::string log = progress_of(folder_.path("connector.log"), [&](std::FILE* f) {
      hmd_add_connector_geometry(&topology, f, args, block_.block(), tree, CATBaseUnknown_var(connector.get()), "C",
                                 CATMathPoint(c.x, 0, 0));
    });
    EXPECT_NE(log.find(c.line), std::string::npos) << c.what << "\n" << log;
    EXPECT_EQ(topology.geometries.count, c.geometries) << c.what;
    const char* linked = topology.nodes.head->linked_geometry_id;
    EXPECT_STREQ(linked ? linked : "(none)", c.linked) << c.what;
    // Placed from the connector's origin: the link's offset to the node.
    if (std::string(c.linked) == "ID_Geometry_1") {
      EXPECT_EQ(topology.nodes.head->linked_offset[0], -50.0) << c.what;
    }
    if (c.geometries) {
      EXPECT_STREQ(topology.geometries.head->file_name, "Conn1.jt") << c.what;
    }
    EXPECT_STREQ(args.get_read_arg_char(static_cast<Catia5_read_arg_type>(131)), "run_output") << c.what;
    hmd_topology_free(&topology);
  }
  // Not a product: nothing at all.
  Hmd_topology topology;
  hmd_topology_init(&topology);
  catia5_read_args args;
  const std::string log = progress_of(folder_.path("none.log"), [&](std::FILE* f) {
    hmd_add_connector_geometry(&topology, f, args, block_.block(), tree, CATBaseUnknown_var(), "C",
                               CATMathPoint(50, 0, 0));
  });
  EXPECT_EQ(log.find("connector"), std::string::npos) << log;
  EXPECT_EQ(topology.geometries.count, 0);
  hmd_topology_free(&topology);
}

// cv5_gcv on the kept product with the electrical options: exit 0, the
// splice's dimension with the last attribute of its element, and a
// harness definition file of the three shown segments.
TEST(Electrical_run, TheProgramReadsTheHarnessProduct) {
  Temp_folder folder("electrical_run");
  Program_setup setup;
  setup.folder = folder.path();
  setup.env = {{"TEMP", folder.path()}, {"VX_TEMP_DIR", folder.path()}};
  const Program_run run = run_program({CV5_GCV_PATH, kept(), folder.path("out.gcv"), "ascii", "read_esplice",
                                       "read_electrical", "read_harness"},
                                      setup);
  EXPECT_EQ(run.status, 0) << run.out << run.err;
  GCO_block_struct block{};
  ASSERT_GT(load_gco_file(folder.path("out.gcv").c_str(), &block), 0) << run.out;
  int splices = 0;
  for (int i = 1; i < block.num_ents; ++i) {
    const HEntity_definition& s = block.gco_data[i];
    if (!s.header || s.header->entity_type != GCO_DIMENSION2) continue;
    if (static_cast<const DIMENSION2*>(s.entity)->dim_type != 25) continue;
    ++splices;
    char* weight = VXC_get_text_attribute(block.gco_data, i, "Weight");
    EXPECT_STREQ(weight ? weight : "(none)", "12.5");
    std::free(weight);
  }
  free_gco_block(&block);
  EXPECT_EQ(splices, 1);
  // No harness file name is derived without the installation: the file is
  // "hmd" in the run's folder.
  const std::string hmd = read_whole_file(folder.path("hmd"));
  int segments = 0;
  for (std::size_t at = hmd.find("<Segment "); at != std::string::npos; at = hmd.find("<Segment ", at + 1)) ++segments;
  EXPECT_EQ(segments, 3) << hmd;
  EXPECT_EQ(std::system(("xmllint --noout '" + folder.path("hmd") + "' 2>/dev/null").c_str()), 0) << hmd;
  EXPECT_NE(hmd.find("<Filename>Conn1.jt</Filename>"), std::string::npos) << hmd;
}

}  // namespace
