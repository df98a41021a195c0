/*
 * Reduces the frame records to a median, 95th percentile and maximum per mode, and writes them as
 * a text table and as JSON, while the CSV keeps one row per record. DescribeMachine gathers the
 * facts about the run that head all three, and needs the program still running; the rest works on
 * plain data afterwards. PhaseFields ties the software phases' names to their values across the
 * three formats. Shares are turned into percent in Summarize, so the table and the JSON show
 * percent where the CSV holds the raw 0 to 1.
 */
#include "report.h"

#include <epoxy/gl.h>
#include <sched.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <functional>
#include <iomanip>
#include <ostream>
#include <sstream>

#include "simd_target.h"

namespace {

// The software step's phases as the reports name them, in SoftwarePhaseTimes'
// order; the CSV's columns are the JSON's names with "_ms".
const struct {
  const char* json;
  const char* text;
  // A pointer to member lets one loop read each phase. Summaries store their phases by position in
  // this table, so a new entry reaches the table, the CSV and the JSON together.
  double SoftwarePhaseTimes::*time;
} PhaseFields[] = {{"box_tests", "box tests", &SoftwarePhaseTimes::boxTests},
                   {"set_up", "set-up", &SoftwarePhaseTimes::setUp},
                   {"drawing", "drawing", &SoftwarePhaseTimes::drawing},
                   {"tests", "tests", &SoftwarePhaseTimes::tests}};

std::string CpuModel() {
  std::ifstream info("/proc/cpuinfo");
  std::string line;
  while (std::getline(info, line)) {
    // rfind from position 0 can match just at the line's start, which makes it a prefix test. The
    // first processor's entry stands for the machine.
    if (line.rfind("model name", 0) != 0) continue;
    const size_t colon = line.find(':');
    if (colon != std::string::npos) return line.substr(line.find_first_not_of(' ', colon + 1));
  }
  return "unknown";
}

// Counts the CPUs this process may run on, which under taskset or a container's CPU set can be
// fewer than the machine has. 0 means the mask could not be read.
int UsableCpus() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) != 0) return 0;
  return CPU_COUNT(&set);
}

// Linear between the nearest ranks.
double Percentile(std::vector<double> values, double share) {
  if (values.empty()) return 0.0;
  std::sort(values.begin(), values.end());
  // For 10, 20, 30, 40 and a share of 0.95 this is 2.85: rank 2 holds 30, and 0.85 of the way to
  // 40 gives 38.5.
  const double at = share * static_cast<double>(values.size() - 1);
  const size_t below = static_cast<size_t>(std::floor(at));
  // At a share of 1 there is no rank above the last, so the last value is paired with itself.
  const size_t above = std::min(below + 1, values.size() - 1);
  return values[below] + (values[above] - values[below]) * (at - static_cast<double>(below));
}

Spread SpreadOf(const std::vector<FrameRecord>& records,
                const std::function<double(const FrameRecord&)>& value) {
  std::vector<double> values;
  for (const FrameRecord& record : records) values.push_back(value(record));
  // max_element on an empty range would return end(), which can't be dereferenced; a mode with no
  // records reports zeros.
  if (values.empty()) return {0.0, 0.0, 0.0};
  return {Percentile(values, 0.5), Percentile(values, 0.95),
          *std::max_element(values.begin(), values.end())};
}

std::string JsonText(const std::string& text) {
  std::string quoted = "\"";
  for (char c : text) {
    if (c == '"' || c == '\\') quoted += '\\';
    // Control characters may not stand bare in a JSON string and are dropped, not escaped. The
    // cast keeps UTF-8 bytes from 0x80 up, which a signed char would make negative, from being
    // dropped too.
    if (static_cast<unsigned char>(c) >= 0x20) quoted += c;
  }
  return quoted + "\"";
}

// Formats in a stream of its own, so the numbers have the default six significant digits whatever
// the report's stream is set to.
std::string JsonSpread(const Spread& spread) {
  std::ostringstream text;
  text << "{\"median\": " << spread.median << ", \"p95\": " << spread.p95
       << ", \"max\": " << spread.max << "}";
  return text.str();
}

// An object's members: each one's name and its value as JSON.
using JsonMembers = std::vector<std::pair<std::string, std::string>>;

// The object with a member a line, indented by indent spaces, the closing
// brace by two fewer.
std::string JsonObject(const JsonMembers& members, int indent) {
  // Names are quoted here but values go in as they are, so they must already be JSON. indent has
  // to be at least 2 for the closing brace's indent - 2.
  std::string text = "{\n";
  for (size_t i = 0; i < members.size(); ++i) {
    text += std::string(indent, ' ') + JsonText(members[i].first) + ": " + members[i].second +
            (i + 1 < members.size() ? ",\n" : "\n");
  }
  return text + std::string(indent - 2, ' ') + "}";
}

// Measurements a mode doesn't have are left out as members rather than written as zeros, so a
// reader of the JSON must test for popping_percent, lod_differing_percent and phases_ms.
std::string ModeJson(const ModeSummary& m) {
  JsonMembers members{{"loop_ms", JsonSpread(m.loop)},
                      {"frame_ms", JsonSpread(m.frame)},
                      {"occlusion_ms", JsonSpread(m.occlusion)},
                      {"scene_ms", JsonSpread(m.scene)},
                      {"overlay_ms", JsonSpread(m.overlay)},
                      {"present_ms", JsonSpread(m.present)},
                      {"trees", JsonSpread(m.trees)},
                      {"vertices", JsonSpread(m.vertices)},
                      {"queries", JsonSpread(m.queries)},
                      {"needless_trees", JsonSpread(m.needless)},
                      {"missing_trees", JsonSpread(m.missing)}};
  if (m.compared) members.emplace_back("popping_percent", JsonSpread(m.popping));
  members.emplace_back("triangles", JsonSpread(m.triangles));
  if (m.detailCompared) members.emplace_back("lod_differing_percent", JsonSpread(m.detailDiff));
  if (!m.phases.empty()) {
    JsonMembers phases;
    for (size_t i = 0; i < m.phases.size(); ++i)
      phases.emplace_back(PhaseFields[i].json, JsonSpread(m.phases[i]));
    // The nested object's members sit two spaces deeper than the 6 used below, which puts its
    // closing brace level with its name.
    members.emplace_back("phases_ms", JsonObject(phases, 8));
  }
  return JsonObject(members, 6);
}

// The run in one line of JSON, for the CSV's first line: what a plot's title
// names.
std::string RunHeaderJson(const Machine& machine) {
  std::ostringstream text;
  text << "{\"trees\": " << machine.trees << ", \"poses\": " << machine.frames
       << ", \"cpus\": " << machine.cpus << ", \"commit\": " << JsonText(machine.build.commit)
       << ", \"version\": " << JsonText(machine.build.version)
       << ", \"date\": " << JsonText(machine.date) << ", \"seed\": " << machine.seed
       << ", \"renderer\": " << JsonText(machine.renderer) << ", \"occlusion_size\": ["
       << machine.occlusionSize.Width << ", " << machine.occlusionSize.Height << "]}";
  return text.str();
}

// A negative count means there is no thread count to give: "none" in the table, null in the JSON.
// Zero is printed as a number.
std::string ThreadCount(int threads) { return threads < 0 ? "none" : std::to_string(threads); }

std::string OwnPathName(const BenchOptions& options) {
  // A path file's name wins. Otherwise poses given without a file are labelled by their option,
  // and an empty result means the scripted path.
  if (!options.pathFile.empty()) return options.pathFile;
  return options.ownPath.empty() ? std::string() : "--camera";
}

std::string JsonTextOrNull(const std::string& text) {
  return text.empty() ? "null" : JsonText(text);
}

std::string JsonThreadCount(int threads) { return threads < 0 ? "null" : std::to_string(threads); }

}  // namespace

Machine DescribeMachine(const BenchOptions& options, const DisplayThreads& threads,
                        const std::string& began) {
  // Needs the GL context current; without one glGetString can return null, which the test below
  // turns into "unknown".
  const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  // The values are matched to Machine's members by position, so a member added or moved there has
  // to be added or moved here as well.
  return Machine{DescribeBuild(),
                 began,
                 TreeSeed,
                 UsableCpus(),
                 CpuModel(),
                 renderer ? renderer : "unknown",
                 SimdTargetName(DispatchedSimdTarget()),
                 threads,
                 ObjectCount(),
                 options.frames,
                 SceneFile(),
                 OwnPathName(options),
                 options.warmup,
                 MeasureProgramStep(),
                 ChosenTree(),
                 OcclusionSize};
}

std::vector<ModeSummary> Summarize(const std::vector<Mode>& modes,
                                   const std::vector<FrameRecord>& records) {
  std::vector<ModeSummary> summaries;
  // The summaries follow the order of modes, not of the records, and a mode without records still
  // gets an entry.
  for (Mode mode : modes) {
    std::vector<FrameRecord> own;
    for (const FrameRecord& record : records) {
      if (record.mode == mode) own.push_back(record);
    }
    ModeSummary summary{};
    summary.mode = mode;
    summary.frame = SpreadOf(own, [](const FrameRecord& r) { return r.times.frame; });
    summary.loop = SpreadOf(own, [](const FrameRecord& r) { return r.loop; });
    summary.occlusion = SpreadOf(own, [](const FrameRecord& r) { return r.times.occlusion; });
    summary.scene = SpreadOf(own, [](const FrameRecord& r) { return r.times.scene; });
    summary.overlay = SpreadOf(own, [](const FrameRecord& r) { return r.times.overlay; });
    summary.present = SpreadOf(own, [](const FrameRecord& r) { return r.times.present; });
    summary.trees = SpreadOf(own, [](const FrameRecord& r) { return double(r.trees); });
    summary.vertices = SpreadOf(own, [](const FrameRecord& r) { return double(r.vertices); });
    summary.queries = SpreadOf(own, [](const FrameRecord& r) { return double(r.queries); });
    // The first record speaks for the whole mode: a negative popping marks a mode that was not
    // compared. The spread below is then computed from that marker and means nothing, so writers
    // test compared first.
    summary.compared = !own.empty() && own.front().popping >= 0.0;
    // A share of 0.0125 becomes 1.25 percent.
    summary.popping = SpreadOf(own, [](const FrameRecord& r) { return 100.0 * r.popping; });
    summary.needless = SpreadOf(own, [](const FrameRecord& r) { return double(r.needless); });
    summary.triangles = SpreadOf(own, [](const FrameRecord& r) { return double(r.triangles); });
    summary.detailCompared = !own.empty() && own.front().detailDiff >= 0.0;
    summary.detailDiff = SpreadOf(own, [](const FrameRecord& r) { return 100.0 * r.detailDiff; });
    summary.missing = SpreadOf(own, [](const FrameRecord& r) { return double(r.missing); });
    // Again judged by the first record, but the loop below dereferences phases in each one, so a
    // mode's records must either all have them or all lack them.
    if (!own.empty() && own.front().phases) {
      for (const auto& phase : PhaseFields) {
        summary.phases.push_back(
            SpreadOf(own, [&phase](const FrameRecord& r) { return (*r.phases).*phase.time; }));
      }
    }
    summaries.push_back(summary);
  }
  return summaries;
}

// Writes the run's description, then one row per mode, then separate lines for the modes that have
// levels of detail or phases. Column widths are set twice, in the heading and in the row, and have
// to be changed together.
void WriteTable(std::ostream& out, const Machine& machine, const std::vector<ModeSummary>& modes) {
  out << "occlusion-culling " << machine.build.version << ", commit " << machine.build.commit
      << ", " << machine.build.buildType << ", " << machine.build.compiler << "; seed "
      << machine.seed << "; " << machine.date << "\n";
  // The default tree goes unmentioned, so a line here tells the reader that the numbers belong to
  // another mesh, occluder or scale.
  if (!machine.tree.isDefault)
    out << "tree " << machine.tree.file << ", occluder "
        << (machine.tree.bounds.empty() ? "made from it" : machine.tree.bounds) << ", scale "
        << machine.tree.scale << "\n";
  if (!machine.scene.empty()) out << "scene " << machine.scene << "\n";
  if (!machine.path.empty()) out << "path " << machine.path << "\n";
  out << machine.trees << (machine.scene.empty() ? " trees, " : " objects, ") << machine.frames
      << " poses, 1024x768, occlusion buffer " << machine.occlusionSize.Width << "x"
      << machine.occlusionSize.Height << "; " << machine.cpus << " CPUs (" << machine.cpuModel
      << "); " << machine.renderer << "; SIMD target " << machine.simdTarget
      << "; rasterizer threads: scene display " << ThreadCount(machine.threads.scene)
      << ", occlusion display " << ThreadCount(machine.threads.occlusion)
      << (machine.threads.setByUser ? " (LP_NUM_THREADS)" : " (the program's)") << "\n";
  out << "times in ms: median / 95th percentile / max (loop: Present to Present with no waits, "
         "as the program runs), median / 95th percentile (frame, waiting for the GL work after "
         "each step), median (steps); the frame of async and chc after "
      << LeadInFrames << " frames at the program's 60 FPS step (" << machine.step.distance
      << " units, " << machine.step.turn << " rad)\n";
  // left and right stay in force until changed, while setw holds for the next item alone and so is
  // repeated before each column.
  out << std::left << std::setw(9) << "mode" << std::right << std::setw(24) << "loop"
      << std::setw(16) << "frame" << std::setw(11) << "occlusion" << std::setw(8) << "scene"
      << std::setw(9) << "overlay" << std::setw(9) << "present" << std::setw(7) << "trees"
      << std::setw(10) << "vertices" << std::setw(9) << "queries" << std::setw(18)
      << "popping % med/max" << std::setw(18) << "needless med/max" << std::setw(17)
      << "missing med/max"
      << "\n";
  // With fixed, setprecision counts decimals: 2 for the times and 0 for the counts in the rows
  // below.
  out << std::fixed;
  for (const ModeSummary& m : modes) {
    // Cells with several numbers are put together as text first; setw on the stream itself would
    // pad just the first number and break the columns.
    std::ostringstream frame, loop, popping, needless, missing;
    frame << std::fixed << std::setprecision(2) << m.frame.median << " / " << m.frame.p95;
    loop << std::fixed << std::setprecision(2) << m.loop.median << " / " << m.loop.p95 << " / "
         << m.loop.max;
    if (m.compared) {
      popping << std::fixed << std::setprecision(3) << m.popping.median << " / " << m.popping.max;
    } else {
      popping << "-";
    }
    // These streams keep the default format, so a whole count prints as 3 and a median between two
    // counts as 2.5.
    needless << m.needless.median << " / " << m.needless.max;
    missing << m.missing.median << " / " << m.missing.max;
    out << std::left << std::setw(9) << ModeName(m.mode) << std::right << std::setw(24)
        << loop.str() << std::setw(16) << frame.str() << std::setprecision(2) << std::setw(11)
        << m.occlusion.median << std::setw(8) << m.scene.median << std::setw(9) << m.overlay.median
        << std::setw(9) << m.present.median << std::setprecision(0) << std::setw(7)
        << m.trees.median << std::setw(10) << m.vertices.median << std::setw(9) << m.queries.median
        << std::setw(18) << popping.str() << std::setw(18) << needless.str() << std::setw(17)
        << missing.str() << "\n";
  }
  for (const ModeSummary& m : modes) {
    // Modes without a full-detail comparison get no line here, so a run without --lod prints none.
    if (!m.detailCompared) continue;
    out << ModeName(m.mode) << " levels of detail: triangles median " << std::setprecision(0)
        << m.triangles.median << ", max " << m.triangles.max
        << "; pixels unlike full detail % med/max " << std::setprecision(3) << m.detailDiff.median
        << " / " << m.detailDiff.max << "\n";
  }
  for (const ModeSummary& m : modes) {
    if (m.phases.empty()) continue;
    out << ModeName(m.mode) << " phases, median ms:" << std::setprecision(3);
    for (size_t i = 0; i < m.phases.size(); ++i)
      out << (i == 0 ? " " : ", ") << PhaseFields[i].text << ' ' << m.phases[i].median;
    out << "\n";
  }
  // fixed would otherwise stay set on the caller's stream, here std::cout, and change how later
  // numbers print.
  out.unsetf(std::ios::floatfield);
}

void WriteCsv(std::ostream& out, const Machine& machine, const std::vector<FrameRecord>& records) {
  // The run's facts go in a line starting with '#', which a CSV reader has to skip or parse apart
  // before it reaches the column names.
  out << "# " << RunHeaderJson(machine) << '\n';
  // The names must stay in the order the row loop writes its values, since nothing but position
  // links the two.
  out << "mode,pose,phase,x,y,z,pitch,yaw,loop_ms,frame_ms,camera_ms,occlusion_ms,scene_ms,overlay_"
         "ms,"
         "present_ms,trees,vertices,queries,popping,needless,missing";
  // The phase columns are present whatever modes ran, which gives files from different runs the
  // same columns.
  for (const auto& phase : PhaseFields) out << ',' << phase.json << "_ms";
  out << ",triangles,lod_diff\n";
  out << std::setprecision(6);
  for (const FrameRecord& r : records) {
    out << ModeName(r.mode) << ',' << r.pose << ',' << PhaseName(r.phase) << ','
        << r.camera.position.x << ',' << r.camera.position.y << ',' << r.camera.position.z << ','
        << r.camera.rotation.x << ',' << r.camera.rotation.y << ',' << r.loop << ','
        << r.times.frame << ',' << r.times.camera << ',' << r.times.occlusion << ','
        << r.times.scene << ',' << r.times.overlay << ',' << r.times.present << ',' << r.trees
        << ',' << r.vertices << ',' << r.queries << ',';
    // A value that was not measured leaves its field empty, but the commas around it are still
    // written, so later columns keep their place. An empty field is thus distinct from a measured
    // 0.
    if (r.popping >= 0.0) out << r.popping;
    out << ',' << r.needless << ',' << r.missing;
    for (const auto& phase : PhaseFields) {
      out << ',';
      // The comma comes before the test, so a record without phases yields an empty field per
      // phase.
      if (r.phases) out << (*r.phases).*phase.time;
    }
    out << ',' << r.triangles << ',';
    if (r.detailDiff >= 0.0) out << r.detailDiff;
    out << '\n';
  }
}

// The outer object is written by hand, and just the modes' objects come from ModeJson, so the
// braces, commas and indentation here have to match its indent of 6.
void WriteJson(std::ostream& out, const Machine& machine, const std::vector<ModeSummary>& modes) {
  // Without fixed this means six significant digits, not six decimals: 12.3456789 is written as
  // 12.3457. It also replaces the precision an earlier writer may have left on the stream.
  out << std::setprecision(6);
  out << "{\n  \"program\": {\"name\": \"occlusion-culling\", \"version\": "
      << JsonText(machine.build.version) << ", \"commit\": " << JsonText(machine.build.commit)
      << ", \"build_type\": " << JsonText(machine.build.buildType)
      << ", \"compiler\": " << JsonText(machine.build.compiler) << "},\n";
  out << "  \"date\": " << JsonText(machine.date) << ", \"seed\": " << machine.seed << ",\n";
  out << "  \"machine\": {\"cpus\": " << machine.cpus
      << ", \"cpu_model\": " << JsonText(machine.cpuModel)
      << ", \"renderer\": " << JsonText(machine.renderer)
      << ", \"simd_target\": " << JsonText(machine.simdTarget)
      << ", \"rasterizer_threads\": {\"scene_display\": " << JsonThreadCount(machine.threads.scene)
      << ", \"occlusion_display\": " << JsonThreadCount(machine.threads.occlusion)
      << ", \"chosen_by\": " << JsonText(machine.threads.setByUser ? "LP_NUM_THREADS" : "program")
      << "}},\n";
  // An empty bounds name means the occluder was made from the tree, which is written as null so
  // that it can't be taken for a file name.
  out << "  \"tree\": {\"mesh\": " << JsonText(machine.tree.file) << ", \"occluder\": "
      << (machine.tree.bounds.empty() ? std::string("null") : JsonText(machine.tree.bounds))
      << ", \"scale\": " << machine.tree.scale << "},\n";
  out << "  \"scene\": " << JsonTextOrNull(machine.scene)
      << ", \"path\": " << JsonTextOrNull(machine.path) << ",\n";
  out << "  \"trees\": " << machine.trees << ", \"frames\": " << machine.frames
      << ", \"warmup\": " << machine.warmup
      << ", \"back_buffer\": [1024, 768], \"occlusion_size\": [" << machine.occlusionSize.Width
      << ", " << machine.occlusionSize.Height << "],\n";
  // The step is stored with the results because async and chc depend on the frames before: the
  // same poses reached in other steps could give other visibility.
  out << "  \"lead_in\": {\"modes\": [\"async\", \"chc\"], \"frames\": " << LeadInFrames
      << ", \"fps\": " << ProgramFps << ", \"units_per_frame\": " << machine.step.distance
      << ", \"radians_per_frame\": " << machine.step.turn << "},\n";
  // States the units inside the file, as popping is in percent here but a 0 to 1 share in the CSV.
  out << "  \"units\": {\"times\": \"ms\", \"popping\": \"percent of pixels outside the "
         "overlay\",\n"
         "            \"needless_trees\": \"trees kept with no frontmost sample\",\n"
         "            \"missing_trees\": \"trees hidden with a frontmost sample\",\n"
         "            \"lod_differing_percent\": \"percent of pixels outside the overlay unlike "
         "full detail\"},\n";
  out << "  \"modes\": {\n";
  // JSON allows no comma after the last member, hence the index; with no modes the object is
  // simply left empty.
  for (size_t i = 0; i < modes.size(); ++i) {
    const ModeSummary& m = modes[i];
    out << "    " << JsonText(ModeName(m.mode)) << ": " << ModeJson(m)
        << (i + 1 < modes.size() ? ",\n" : "\n");
  }
  out << "  }\n}\n";
}
