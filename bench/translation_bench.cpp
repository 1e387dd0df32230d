// Speed of whole translations: the programs' own sequence (command line,
// progress file, banner, input test, read leg, write leg, completion line)
// run in this process through their legs, as the mains run it, on
// generated models of two sizes, the larger ten times the smaller:
//
//   cvfil_gcv   a CATIA V4 model of points, lines, planes and cube volumes
//               (400, 400, 100 and 40, then ten times as many) to a .gco file;
//   gcv_cvdat   that .gco file back to a CATIA V4 model;
//   gcoxt27     a .gco file of B-rep cube solids of about 100 and 1,000
//               faces to a Parasolid transmit file;
//   gcv_re100   the same .gco files (17 and 170 cube solids, 102 and 1,020
//               faces) to an NX part, without and with "smart" (its solids
//               made by the gcoxt27 program, found through VXC_LOAD_LIB as an
//               installation finds it, its temporaries in VXC_TEMP_DIR on the
//               memory file system /dev/shm when there is one, so that the
//               two syncs per solid on a shared disk do not decide the ratio).
//
//   gcv_jt80, gcv_3dpdf (PRC)
//               the same .gco files of cube solids to a JT file and a 3D PDF;
//   gcv_cv5     the first model's points, lines and planes alone (4,000 and
//               40,000 .gco entities; the CATIA V5 write leg writes no B-rep
//               solid yet) to a CATIA V5 part;
//   cv5_gcv     the CATIA V5 parts gcv_cv5 made of them back to .gco files;
//   re100_gcv   the NX parts gcv_re100 made of them back to .gco files.
// gcv_jt80, gcv_3dpdf, gcv_cv5 and cv5_gcv run as the programs they are,
// a child process per run (its start, the loading of its libraries, is
// part of the time): the CATIA V5 programs' legs are shared objects that
// hold their own copies of the suite's lower layers, and the JT and 3D PDF
// programs open libraries of their own at run time.  re100_gcv runs in
// this process through its legs, as the first four.
//
// Each row runs both sizes in every iteration and reports the time per
// entity (the .gco file's entities) of each and "ratio", the larger run's
// time over the smaller one's, from the shortest of five runs of each
// (target: at most 12, linear growth with room for the larger files), and
// the time per entity of gcv_re100 and of the newer formats' programs
// beside cvfil_gcv's (at most 20; for gcv_re100 the figure to come near:
// each B-rep solid is a run of one gcoxt27 server, checked there; the part
// takes the child's receipt of that check instead of checking again).  Open CASCADE's BRepTools::Write of the same cubes as
// boxes is timed beside them as a reference without a target.  The last row loads the larger .gco files
// and reports the peak resident size the load adds over the file's size.
//
// Run by hand, from a build without sanitizers:
//   cmake -S . -B build/bench -G Ninja -DCMAKE_BUILD_TYPE=Release
//   cmake --build build/bench --target translation_bench && build/bench/bench/translation_bench

#include <benchmark/benchmark.h>

#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakePolygon.hxx>
#include <BRepBuilderAPI_MakeSolid.hxx>
#include <BRepBuilderAPI_Sewing.hxx>
#include <BRepBuilderAPI_Transform.hxx>
#include <BRepTools.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Builder.hxx>
#include <TopoDS_Compound.hxx>
#include <gp_Pnt.hxx>
#include <gp_Trsf.hxx>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <malloc.h>
#include <map>
#include <string>
#include <vector>

#include "bench/ratio_counters.h"
#include "catia4/decode/masks.h"
#include "catia4/read/read_leg.h"
#include "catia4/write/leg/write_leg.h"
#include "frame/sequence/legs.h"
#include "frame/sequence/run_sequence.h"
#include "gco/file/gco_file.h"
#include "gco/model/gco_block.h"
#include "nx/read/leg/read_driver.h"
#include "nx/writer/leg/write_leg.h"
#include "nx/writer/services/write_state.h"
#include "parasolid/ps_session.h"
#include "parasolid/ps_writer.h"
#include "platform/os/os_spawn.h"
#include "runtime/core/run_state.h"
#include "tests/support/catia4/catia4_model_builder.h"
#include "tests/support/catia4/catia4_model_reads.h"
#include "tests/support/catia4/catia4_volume_builder.h"
#include "tests/support/catia4/catia4_wireframe_builder.h"
#include "tests/support/platform/test_files.h"

namespace {

// The CATIA V4 model of the smaller size: points, lines and planes, and
// cube volumes (six faces, twelve edge lines and the volume each).
constexpr int base_points = 400;
constexpr int base_planes = 100;
constexpr int base_cubes = 40;
// The B-rep solids of the smaller size: 17 cubes, 102 faces.
constexpr int base_solids = 17;

const std::string& folder() {
  static const Temp_folder dir("translation_bench");
  return dir.path();
}

std::string in_folder(const std::string& name) { return folder() + "/" + name; }

// The folder of the NX write's temporaries (a .gco file and a transmit file
// per B-rep solid, each written whole and renamed, not synced): on the
// memory file system when there is one, as many systems keep their
// temporary folder, so that the creates, renames and removes of two files
// per solid on a disk shared with other work do not stand in for the
// translation's own growth.
class Temporaries_folder {
 public:
  Temporaries_folder() {
    std::string pattern = "/dev/shm/translation_bench_XXXXXX";
    if (const char* made = ::mkdtemp(pattern.data())) dir_ = made;
  }
  ~Temporaries_folder() {
    if (dir_.empty()) return;
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  Temporaries_folder(const Temporaries_folder&) = delete;
  Temporaries_folder& operator=(const Temporaries_folder&) = delete;
  const std::string& path() const { return dir_.empty() ? folder() : dir_; }

 private:
  std::string dir_;
};

const std::string& temporaries_folder() {
  static const Temporaries_folder dir;
  return dir.path();
}

// One run of a program's sequence with these arguments (the program's name
// first, the progress file added); its exit code.
int run_program(const Program_row& row, std::vector<std::string> args, Program_legs& legs) {
  args.push_back("progress_file");
  args.push_back(in_folder(row.name ? std::string(row.name) + ".log" : "run.log"));
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  return run_translator(row, static_cast<int>(argv.size()), argv.data(), legs);
}

int run_cvfil_gcv(const std::string& model, const std::string& gco) {
  register_catia4_option_services();
  Catia4_input input;
  Catia4_read read;
  Program_legs legs;
  legs.input = &input;
  legs.read = &read;
  return run_program(program_row(Translator_program::catia4_to_gco), {"cvfil_gcv", model, gco}, legs);
}

int run_gcv_cvdat(const std::string& gco, const std::string& model) {
  Gco_file_input input;
  Gco_file_read read;
  Catia4_write write;
  Program_legs legs;
  legs.input = &input;
  legs.read = &read;
  legs.write = &write;
  return run_program(program_row(Translator_program::gco_to_catia4), {"gcv_cvdat", gco, model, "BENCH"}, legs);
}

int run_gcoxt27(const std::string& gco, const std::string& out) {
  Program_row row = program_row(Translator_program::gco_to_parasolid);
  row.name = "gcoxt27";
  row.target_suffix = " 27.0";
  ps_top_transmit_version = 269;
  Gco_file_input input;
  Gco_file_read read;
  Parasolid_write write;
  Program_legs legs;
  legs.input = &input;
  legs.read = &read;
  legs.write = &write;
  return run_program(row, {"gcoxt27", gco, out}, legs);
}

int run_gcv_re100(const std::string& gco, const std::string& part, bool smart) {
  // The NX write leg makes the kernel bodies of B-rep solids through the
  // gcoxt27 program, found where VXC_LOAD_LIB says, as an installation
  // finds it; its temporaries go to the temporaries' folder.
  static const bool found = [] {
    const std::string bin = std::filesystem::path(GCOXT27_PATH).parent_path().string();
    return ::setenv("VXC_LOAD_LIB", bin.c_str(), 1) == 0 &&
           ::setenv("VXC_TEMP_DIR", temporaries_folder().c_str(), 1) == 0 &&
           ::unsetenv("VX_INST") == 0;
  }();
  if (!found) return -1;
  Program_row row = program_row(Translator_program::gco_to_nx);
  const Nx_build& build = select_nx_build(100);
  row.name = "gcv_re100";
  row.target_suffix = build.release_text;
  // The part of an earlier run goes first: the write makes a new part.
  std::filesystem::remove(part);
  Gco_to_nx_legs legs;
  std::vector<std::string> args = {"gcv_re100", gco, part};
  if (smart) args.push_back("smart");
  return run_program(row, args, legs.legs);
}

int run_re100_gcv(const std::string& part, const std::string& gco) {
  Program_row row = program_row(Translator_program::nx_to_gco);
  row.name = "re100_gcv";
  row.source_suffix = "10.0";
  select_nx_read_build(100);
  Nx_to_gco_legs legs;
  return run_program(row, {"re100_gcv", part, gco}, legs.legs);
}

// One run of a program of the build as a child process, with its
// arguments and the progress file in the bench's folder: its exit code.
int run_child_program(const char* path, std::vector<std::string> args) {
  static const bool ready = ::setenv("VX_3DPDF_LIB", A3DLIBS_DIR, 1) == 0;
  if (!ready) return -1;
  std::vector<std::string> argv = {path};
  for (std::string& a : args) argv.push_back(std::move(a));
  argv.push_back("progress_file");
  argv.push_back(in_folder(std::filesystem::path(path).filename().string() + ".log"));
  return os_spawn_wait(argv);
}

int run_gcv_jt80(const std::string& gco, const std::string& jt) {
  return run_child_program(GCV_JT80_PATH, {gco, "-o", jt, "-z", GCV_SOURCE_DIR "/tests/data/jt/tessGCO.config"});
}

int run_gcv_3dpdf(const std::string& gco, const std::string& pdf) {
  return run_child_program(GCV_3DPDF_PATH, {"GCV_3DPDF", gco, pdf});
}

int run_gcv_cv5(const std::string& gco, const std::string& part) {
  return run_child_program(GCV_CV5_PATH, {gco, part});
}

int run_cv5_gcv(const std::string& part, const std::string& gco) {
  return run_child_program(CV5_GCV_PATH, {part, gco});
}

// The seconds of one call.
template <class Run>
double timed(Run run, int& code) {
  const auto t0 = std::chrono::steady_clock::now();
  code = run();
  const auto t1 = std::chrono::steady_clock::now();
  return std::chrono::duration<double>(t1 - t0).count();
}

// The entities of a .gco file, 0 when it does not load.
int gco_entities(const std::string& path) {
  GCO_block_struct block{nullptr, 0, 0, 0};
  if (load_gco_file(path.c_str(), &block) < 0) return 0;
  const int n = block.num_ents;
  free_gco_block(&block);
  return n;
}

// The generated files of one size (scale 1 or 10): the CATIA V4 model and
// its .gco file, the .gco file of the B-rep cube solids; empty names when
// they could not be made.
struct Models {
  std::string model, gco, solids_gco, wire_gco;
  int gco_entities = 0, solids_entities = 0, solids = 0, wire_entities = 0;
};

// The cube solids as an NX part and as a CATIA V5 part, made once by
// gcv_re100 and gcv_cv5 for the reads back; empty names when they could
// not be made.
struct Parts {
  std::string nx, catia5;
};

bool write_catia_sample(int scale, const std::string& path, bool with_cubes = true) {
  c4test::Model_builder b(c4test::Form::aix);
  for (int k = 0; k < base_points * scale; ++k) {
    b.add_point(k, 0.5 * k, -0.25 * k, 'P' + std::to_string(k));
    c4test::add_named_line(b, {1.0 * k, 0, 0}, {1.0 * k, 1, 1}, 'L' + std::to_string(k));
  }
  for (int k = 0; k < base_planes * scale; ++k)
    c4test::add_plane(b, {0, 0, 1.0 * k}, {1, 0, 0}, {0, 1, 0}, 'S' + std::to_string(k));
  c4test::Volume_builder v(b);
  for (int k = 0; with_cubes && k < base_cubes * scale; ++k) v.add_volume(v.add_cube({20.0 * k, 50, 0}, 10).faces);
  return c4test::write_file(path, c4test::File_builder().add(b).build());
}

const Models& models(int scale) {
  static std::map<int, Models> made;
  auto it = made.find(scale);
  if (it != made.end()) return it->second;
  Models m;
  const std::string s = std::to_string(scale);
  const std::string model = in_folder("sample" + s + ".model"), gco = in_folder("sample" + s + ".gco");
  const std::string cubes = in_folder("cubes" + s + ".model"), solids = in_folder("cubes" + s + ".gco");
  const std::string wire_model = in_folder("wire" + s + ".model"), wire = in_folder("wire" + s + ".gco");
  if (write_catia_sample(scale, model) && run_cvfil_gcv(model, gco) == 0 &&
      c4test::write_cube_row_model(base_solids * scale, cubes) && run_cvfil_gcv(cubes, solids) == 0 &&
      write_catia_sample(scale, wire_model, false) && run_cvfil_gcv(wire_model, wire) == 0) {
    m = Models{model,          gco, solids, wire, gco_entities(gco), gco_entities(solids), base_solids * scale,
               gco_entities(wire)};
  }
  reset_run_state();
  return made.emplace(scale, m).first->second;
}

// The name of an output made of a .gco file: its name without ".gco" and
// the ending (gcv_jt80 fails to export "x.gco.jt" beside "x.gco").
std::string beside(const std::string& gco, const char* ending) {
  return gco.substr(0, gco.size() - std::strlen(".gco")) + ending;
}

const Parts& parts(int scale) {
  static std::map<int, Parts> made;
  auto it = made.find(scale);
  if (it != made.end()) return it->second;
  Parts p;
  const Models& m = models(scale);
  if (!m.solids_gco.empty()) {
    const std::string nx = beside(m.solids_gco, "_read.prt"), catia5 = beside(m.wire_gco, "_read.CATPart");
    if (run_gcv_re100(m.solids_gco, nx, false) == 0) p.nx = nx;
    if (run_gcv_cv5(m.wire_gco, catia5) == 0) p.catia5 = catia5;
  }
  reset_run_state();
  return made.emplace(scale, p).first->second;
}

// A row of two sizes: `run(models, code)` gives the seconds of one run,
// `entities(models)` the entities it translates.
template <class Run, class Entities>
void two_sizes(benchmark::State& state, Run run, Entities entities) {
  const Models& small = models(1);
  const Models& large = models(10);
  if (small.model.empty() || large.model.empty()) {
    state.SkipWithError("the models could not be made");
    return;
  }
  Fastest_case one{"small_s"}, ten{"large_s"};
  for (auto _ : state) {
    int code_one = 0, code_ten = 0;
    one.add(run(small, code_one));
    ten.add(run(large, code_ten));
    if (code_one != 0 || code_ten != 0) {
      state.SkipWithError("a translation failed");
      return;
    }
  }
  reset_run_state();
  set_fastest_ratio_counters(state, "ratio", ten, one);
  state.counters["entities_small"] = entities(small);
  state.counters["entities_large"] = entities(large);
  state.counters["us_per_entity_small"] = one.seconds * 1e6 / entities(small);
  state.counters["us_per_entity_large"] = ten.seconds * 1e6 / entities(large);
}

void BM_cvfil_gcv(benchmark::State& state) {
  two_sizes(
      state,
      [](const Models& m, int& code) {
        return timed([&] { return run_cvfil_gcv(m.model, m.gco + ".out.gco"); }, code);
      },
      [](const Models& m) { return m.gco_entities; });
}
BENCHMARK(BM_cvfil_gcv)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_gcv_cvdat(benchmark::State& state) {
  two_sizes(
      state,
      [](const Models& m, int& code) {
        return timed([&] { return run_gcv_cvdat(m.gco, m.gco + ".model"); }, code);
      },
      [](const Models& m) { return m.gco_entities; });
}
BENCHMARK(BM_gcv_cvdat)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_gcoxt27(benchmark::State& state) {
  two_sizes(
      state,
      [](const Models& m, int& code) {
        return timed([&] { return run_gcoxt27(m.solids_gco, m.solids_gco + ".x_t"); }, code);
      },
      [](const Models& m) { return m.solids_entities; });
}
BENCHMARK(BM_gcoxt27)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_gcv_re100(benchmark::State& state) {
  const bool smart = state.range(0) != 0;
  two_sizes(
      state,
      [smart](const Models& m, int& code) {
        return timed([&] { return run_gcv_re100(m.solids_gco, m.solids_gco + ".prt", smart); }, code);
      },
      [](const Models& m) { return m.solids_entities; });
}
BENCHMARK(BM_gcv_re100)->ArgName("smart")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(5);

// The .gco file of cube solids to the newer formats.
void BM_gcv_jt80(benchmark::State& state) {
  two_sizes(
      state,
      [](const Models& m, int& code) {
        return timed([&] { return run_gcv_jt80(m.solids_gco, beside(m.solids_gco, "_out.jt")); }, code);
      },
      [](const Models& m) { return m.solids_entities; });
}
BENCHMARK(BM_gcv_jt80)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_gcv_3dpdf(benchmark::State& state) {
  two_sizes(
      state,
      [](const Models& m, int& code) {
        return timed([&] { return run_gcv_3dpdf(m.solids_gco, beside(m.solids_gco, "_out.pdf")); }, code);
      },
      [](const Models& m) { return m.solids_entities; });
}
BENCHMARK(BM_gcv_3dpdf)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_gcv_cv5(benchmark::State& state) {
  two_sizes(
      state,
      [](const Models& m, int& code) {
        return timed([&] { return run_gcv_cv5(m.wire_gco, beside(m.wire_gco, "_out.CATPart")); }, code);
      },
      [](const Models& m) { return m.wire_entities; });
}
BENCHMARK(BM_gcv_cv5)->Unit(benchmark::kMillisecond)->Iterations(5);

// The parts made of the cube solids (NX) and of the points, lines and
// planes (CATIA V5: its write leg writes no B-rep solid yet) read back, per
// entity of the .gco file they were made of.
template <class Read>
void read_back(benchmark::State& state, const std::string Parts::*part, int Models::*entities, Read read) {
  for (int scale : {1, 10})
    if ((parts(scale).*part).empty()) {
      state.SkipWithError("the parts to read could not be made");
      return;
    }
  two_sizes(
      state,
      [&](const Models& m, int& code) {
        const std::string& input = parts(m.solids == base_solids ? 1 : 10).*part;
        return timed([&] { return read(input, input + ".gco"); }, code);
      },
      [entities](const Models& m) { return m.*entities; });
}

void BM_cv5_gcv(benchmark::State& state) {
  read_back(state, &Parts::catia5, &Models::wire_entities, run_cv5_gcv);
}
BENCHMARK(BM_cv5_gcv)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_re100_gcv(benchmark::State& state) {
  read_back(state, &Parts::nx, &Models::solids_entities, run_re100_gcv);
}
BENCHMARK(BM_re100_gcv)->Unit(benchmark::kMillisecond)->Iterations(5);

// The cubes of the solids' model as Open CASCADE solids: the cube of side
// 10 (six plane faces sewn into a shell) moved to x = 20 k, each a copy.
TopoDS_Compound occt_cubes(int count) {
  gp_Pnt v[8];
  for (int p = 0; p < 8; ++p) v[p] = gp_Pnt(10.0 * (p & 1), 10.0 * (p >> 1 & 1), 10.0 * (p >> 2 & 1));
  static const int loops[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
  BRepBuilderAPI_Sewing sewing;
  for (const auto& l : loops) {
    BRepBuilderAPI_MakePolygon wire(v[l[0]], v[l[1]], v[l[2]], v[l[3]], Standard_True);
    sewing.Add(BRepBuilderAPI_MakeFace(wire.Wire(), Standard_True).Face());
  }
  sewing.Perform();
  BRepBuilderAPI_MakeSolid cube(TopoDS::Shell(sewing.SewedShape()));
  TopoDS_Builder builder;
  TopoDS_Compound all;
  builder.MakeCompound(all);
  for (int k = 0; k < count; ++k) {
    gp_Trsf move;
    move.SetTranslation(gp_Vec(20.0 * k, 0, 0));
    builder.Add(all, BRepBuilderAPI_Transform(cube.Solid(), move, Standard_True).Shape());
  }
  return all;
}

// Open CASCADE's text shape format of the same cubes: the reference for the
// B-rep writes, without a target.
void BM_occt_brep_write(benchmark::State& state) {
  const TopoDS_Compound small = occt_cubes(base_solids), large = occt_cubes(10 * base_solids);
  const std::string path = in_folder("occt.brep");
  Fastest_case one{"small_s"}, ten{"large_s"};
  for (auto _ : state) {
    int code = 0;
    one.add(timed([&] { return BRepTools::Write(small, path.c_str()) ? 0 : 1; }, code));
    ten.add(timed([&] { return BRepTools::Write(large, path.c_str()) ? 0 : 1; }, code));
    if (code != 0) state.SkipWithError("BRepTools::Write failed");
  }
  set_fastest_ratio_counters(state, "ratio", ten, one);
}
BENCHMARK(BM_occt_brep_write)->Unit(benchmark::kMillisecond)->Iterations(3);

// The resident set of the process now and its peak since the last reset,
// in bytes (-1 when /proc does not tell).
long status_bytes(const char* field) {
  std::ifstream status("/proc/self/status");
  std::string line;
  const std::size_t n = std::strlen(field);
  while (std::getline(status, line))
    if (line.compare(0, n, field) == 0 && line.size() > n && line[n] == ':')
      return std::stol(line.substr(n + 1)) * 1024;
  return -1;
}

// Resets the peak resident size to the present one.
bool reset_peak() {
  std::ofstream clear("/proc/self/clear_refs");
  clear << "5";
  clear.flush();
  return static_cast<bool>(clear);
}

// The peak resident size that the load of the larger .gco files adds, over
// each file's size.
void BM_gco_load_peak(benchmark::State& state) {
  const Models& large = models(10);
  if (large.model.empty()) {
    state.SkipWithError("the models could not be made");
    return;
  }
  const std::pair<const char*, std::string> files[] = {{"sample_peak_over_file", large.gco},
                                                      {"solids_peak_over_file", large.solids_gco}};
  for (auto _ : state) {
    for (const auto& [counter, path] : files) {
      GCO_block_struct block{nullptr, 0, 0, 0};
      // Memory the C library holds free goes back first: the load's own
      // memory is then all resident growth.
      malloc_trim(0);
      const long before = status_bytes("VmRSS");
      if (!reset_peak()) {
        state.SkipWithError("the peak resident size cannot be reset");
        return;
      }
      const int loaded = load_gco_file(path.c_str(), &block);
      const long peak = status_bytes("VmHWM");
      free_gco_block(&block);
      if (loaded < 0 || before < 0 || peak < 0) {
        state.SkipWithError("the load or its measure failed");
        return;
      }
      state.counters[counter] =
          static_cast<double>(peak - before) / static_cast<double>(std::filesystem::file_size(path));
    }
  }
}
BENCHMARK(BM_gco_load_peak)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
