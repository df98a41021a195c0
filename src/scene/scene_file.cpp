/*
 * Parses the text of a scene file into a SceneDescription without loading any model.
 * ParseSceneText cuts the text into lines and SplitWords cuts each line into words; a LineReader
 * then hands those words in turn to the reader for the line's keyword. Each reader returns false
 * at the first fault, whose message stays in the LineReader until ParseSceneText puts the file
 * name and line number in front of it. File names are turned into system paths, relative to the
 * scene file's folder, along the way.
 */
#include "scene/scene_file.h"

#include <charconv>
#include <cmath>
#include <cstdio>

#include "scene/scene.h"

namespace {

constexpr float LargestCoordinate = 1.0e6f;

// The words of one line, the comment taken off; a word in double quotes may
// hold spaces. False for a quote left open.
bool SplitWords(std::string_view line, std::vector<std::string>* words) {
  words->clear();
  size_t i = 0;
  while (i < line.size()) {
    const char c = line[i];
    // A '#' inside quotes never gets here, because the quoted branch jumps past the closing quote.
    if (c == '#') break;
    if (c == ' ' || c == '\t' || c == '\r') {
      ++i;
      continue;
    }
    if (c == '"') {
      const size_t end = line.find('"', i + 1);
      if (end == std::string_view::npos) return false;
      // A pair of quotes with nothing between them gives an empty word, which the readers of file
      // names refuse.
      words->emplace_back(line.substr(i + 1, end - i - 1));
      i = end + 1;
      continue;
    }
    // A bare word also ends at '#', so tree.x#old gives tree.x. A quote in the middle of a bare
    // word is an ordinary character.
    const size_t end = line.find_first_of(" \t\r#", i);
    words->emplace_back(line.substr(i, end == std::string_view::npos ? line.size() - i : end - i));
    i = end == std::string_view::npos ? line.size() : end;
  }
  return true;
}

// The folder of a host path, with its separator, in the system's form.
std::string SystemFolder(const std::string& fileName) {
  // "scenes/a.txt" gives "scenes\"; a name without a slash gives an empty folder.
  const size_t slash = fileName.find_last_of('/');
  std::string folder = slash == std::string::npos ? std::string() : fileName.substr(0, slash + 1);
  for (char& c : folder)
    if (c == '/') c = '\\';
  return folder;
}

std::string SystemPath(const std::string& folder, std::string path) {
  for (char& c : path)
    if (c == '/') c = '\\';
  // A path that starts with a separator is kept as it is; others are put after the folder, so
  // "tree.x" beside "scenes/a.txt" becomes "scenes\tree.x".
  if (!path.empty() && path[0] == '\\') return path;
  return folder + path;
}

bool ReadFloat(const std::string& word, float* value) {
  const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), *value);
  // The whole word must be consumed, so "1.5x" fails. The finite test is needed because from_chars
  // also accepts "inf" and "nan".
  return error == std::errc() && end == word.data() + word.size() && std::isfinite(*value);
}

std::string NumberText(float value) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", double(value));
  return text;
}

// Reads one line's words in turn, the entry's keyword already read; the
// first fault is kept as its message.
class LineReader {
 public:
  // The words are held by reference, so the vector must outlive the reader and stay unchanged
  // while it is in use.
  LineReader(const std::vector<std::string>& words, std::string folder)
      : words_(words), folder_(std::move(folder)) {}

  bool AtEnd() const { return next_ >= words_.size(); }
  // Looks at the next word without taking it, which lets ReadObject tell a third coordinate from
  // an option.
  bool NextIsNumber() const {
    float value = 0.0f;
    return !AtEnd() && ReadFloat(words_[next_], &value);
  }
  const std::string& Fault() const { return fault_; }
  // Returns false so that a reader can report and leave in one statement. Only the first message
  // is kept, the one nearest the cause.
  bool Fail(const std::string& fault) {
    if (fault_.empty()) fault_ = fault;
    return false;
  }

  // The other readers take their words through here, so running out of words is reported in one
  // place; what names the thing expected.
  bool Word(const std::string& what, std::string* word) {
    if (AtEnd()) return Fail("expected " + what + " at the end of the line");
    *word = words_[next_++];
    return true;
  }
  bool Keyword(const std::string& expected) {
    std::string word;
    if (!Word("'" + expected + "'", &word)) return false;
    return word == expected || Fail("expected '" + expected + "', not '" + word + "'");
  }
  bool Path(const std::string& what, std::string* path) {
    std::string word;
    if (!Word(what, &word)) return false;
    if (word.empty()) return Fail(what + " names no file");
    *path = SystemPath(folder_, word);
    return true;
  }
  bool Number(const std::string& what, float low, float high, float* value) {
    std::string word;
    if (!Word(what, &word)) return false;
    float read = 0.0f;
    // The value is written only once it has passed, so a refused number leaves the caller's field
    // as it was.
    if (!ReadFloat(word, &read) || read < low || read > high)
      return Fail(what + " '" + word + "' is not a number from " + NumberText(low) + " to " +
                  NumberText(high));
    *value = read;
    return true;
  }
  bool Whole(const std::string& what, uint64_t high, uint64_t* value) {
    std::string word;
    if (!Word(what, &word)) return false;
    uint64_t read = 0;
    const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), read);
    // For an unsigned type from_chars takes no minus sign, so "-1" is refused, and a number too
    // large for 64 bits comes back as an error.
    if (error != std::errc() || end != word.data() + word.size() || read > high)
      return Fail(what + " '" + word + "' is not a whole number from 0 to " + std::to_string(high));
    *value = read;
    return true;
  }

 private:
  const std::vector<std::string>& words_;
  std::string folder_;
  // Starts at 1 because word 0 is the keyword, which ParseSceneText passes on separately.
  size_t next_ = 1;
  std::string fault_;
};

bool ReadOccluder(LineReader& line, SceneEntry* entry) {
  std::string word;
  if (!line.Word("hull, none or an occluder file", &word)) return false;
  // Any word other than hull and none counts as a file name. It is stored as written; ReadOptions
  // adds the folder later.
  entry->Occluder = word == "hull"   ? OccluderKind::Hull
                    : word == "none" ? OccluderKind::None
                                     : OccluderKind::File;
  if (entry->Occluder != OccluderKind::File) return true;
  if (word.empty()) return line.Fail("the occluder names no file");
  entry->OccluderFile = word;
  return true;
}

bool ReadOption(LineReader& line, const std::string& name, SceneEntry* entry) {
  if (name == "yaw") return line.Number("the yaw", -36000.0f, 36000.0f, &entry->YawDegrees);
  if (name == "scale") return line.Number("the scale", MinTreeScale, MaxTreeScale, &entry->Scale);
  if (name == "occluder") return ReadOccluder(line, entry);
  // ReadOptions has already checked the name against the allowed list, so only seed is left here.
  // A new option needs its own branch above.
  uint64_t seed = 0;
  if (!line.Whole("the seed", UINT32_MAX, &seed)) return false;
  entry->Seed = uint32_t(seed);
  return true;
}

// The options after an object's place or a group's area, each at most once.
bool ReadOptions(LineReader& line, const std::vector<std::string>& allowed,
                 const std::string& folder, SceneEntry* entry) {
  std::vector<std::string> seen;
  while (!line.AtEnd()) {
    std::string name, list;
    line.Word("an option", &name);
    bool known = false;
    for (const std::string& a : allowed) {
      known = known || a == name;
      // The list of allowed names is gathered while searching, ready for the message if the option
      // is unknown.
      list += (list.empty() ? "" : ", ") + a;
    }
    if (!known) return line.Fail("unknown option '" + name + "' (" + list + ")");
    for (const std::string& s : seen)
      if (s == name) return line.Fail("'" + name + "' given twice");
    seen.push_back(name);
    if (!ReadOption(line, name, entry)) return false;
  }
  // Done once after the loop, so the folder is put in front of the occluder's name a single time.
  if (entry->Occluder == OccluderKind::File)
    entry->OccluderFile = SystemPath(folder, entry->OccluderFile);
  return true;
}

bool ReadObject(LineReader& line, const std::string& folder, SceneEntry* entry) {
  const float c = LargestCoordinate;
  D3DXVECTOR3& p = entry->Position;
  if (!line.Path("the mesh file", &entry->Mesh) || !line.Keyword("at") ||
      !line.Number("x", -c, c, &p.x) || !line.Number("z", -c, c, &p.z))
    return false;
  // Two numbers mean x and z, three mean x, y and z. For "at 1 5 2" the 5 is first read as z; as
  // another number follows, it moves to y and z becomes 2. For "at 1 2 yaw 30" the next word is no
  // number, and the height counts as not given.
  if (line.NextIsNumber()) {
    p.y = p.z;
    entry->HeightGiven = true;
    if (!line.Number("z", -c, c, &p.z)) return false;
  }
  return ReadOptions(line, {"yaw", "scale", "occluder"}, folder, entry);
}

bool ReadGroup(LineReader& line, const std::string& folder, SceneEntry* entry) {
  const float c = LargestCoordinate;
  uint64_t count = 0;
  entry->Group = true;
  if (!line.Path("the mesh file", &entry->Mesh) || !line.Keyword("count") ||
      !line.Whole("the count", uint64_t(MaxTrees), &count) || !line.Keyword("area"))
    return false;
  // The cast cannot overflow, as Whole has limited the count to MaxTrees.
  entry->Count = int(count);
  const char* corners[4] = {"x0", "z0", "x1", "z1"};
  for (int i = 0; i < 4; ++i)
    if (!line.Number(corners[i], -c, c, &entry->Area[i])) return false;
  return ReadOptions(line, {"seed", "scale", "occluder"}, folder, entry);
}

// terrain FILE.x|none [occludes], or sky FILE.x|none, each once.
bool ReadBackdrop(LineReader& line, bool terrain, int lineNumber, const std::string& folder,
                  SceneDescription* d) {
  // The line number doubles as the mark that the entry was given; lines count from 1, so 0 means
  // not yet.
  int& given = terrain ? d->TerrainLine : d->SkyLine;
  if (given) return line.Fail(std::string(terrain ? "terrain" : "sky") + " given twice");
  given = lineNumber;
  std::string& file = terrain ? d->TerrainFile : d->SkyFile;
  std::string word;
  if (!line.Word("a mesh file or none", &word)) return false;
  // none is stored as an empty file name, which is what the occludes check below looks for.
  file = word == "none" ? std::string() : SystemPath(folder, word);
  if (word.empty()) return line.Fail("the mesh names no file");
  if (terrain && !line.AtEnd()) {
    if (!line.Keyword("occludes")) return false;
    if (file.empty()) return line.Fail("no terrain cannot occlude");
    d->TerrainOccludes = true;
  }
  if (!line.AtEnd()) {
    std::string extra;
    // A word is known to be left, so this read cannot fail and needs no description.
    line.Word("", &extra);
    return line.Fail("unexpected '" + extra + "' at the end of the line");
  }
  return true;
}

// One line into the description; false with the line's fault.
bool ReadLine(LineReader& line, const std::string& keyword, const std::string& folder,
              SceneDescription* d, int lineNumber) {
  if (keyword == "terrain") return ReadBackdrop(line, true, lineNumber, folder, d);
  if (keyword == "sky") return ReadBackdrop(line, false, lineNumber, folder, d);
  if (keyword != "object" && keyword != "group")
    return line.Fail("unknown entry '" + keyword + "' (terrain, sky, object or group)");
  // The entry is filled locally and appended only when its whole line has been read without a
  // fault.
  SceneEntry entry{};
  entry.Line = lineNumber;
  if (!(keyword == "object" ? ReadObject(line, folder, &entry) : ReadGroup(line, folder, &entry)))
    return false;
  d->Entries.push_back(entry);
  return true;
}

}  // namespace

std::optional<std::string> ParseSceneText(std::string_view text, const std::string& fileName,
                                          SceneDescription* description) {
  const std::string folder = SystemFolder(fileName);
  // Everything is gathered in d and moved to the caller at the end, so a fault leaves the caller's
  // description untouched. No value returned means success.
  SceneDescription d;
  std::vector<std::string> words;
  int lineNumber = 0;
  int64_t objects = 0;
  while (!text.empty()) {
    ++lineNumber;
    const size_t end = text.find('\n');
    const std::string_view row = text.substr(0, end);
    // The last line may lack a newline: end is then npos, row takes the rest and text becomes
    // empty, which ends the loop. A carriage return before the newline is skipped as a blank by
    // SplitWords.
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    const std::string where = fileName + ":" + std::to_string(lineNumber) + ": ";
    if (row.find('\0') != std::string_view::npos) return where + "not a text file";
    if (!SplitWords(row, &words)) return where + "a quote is not closed";
    if (words.empty()) continue;
    LineReader line(words, folder);
    if (!ReadLine(line, words[0], folder, &d, lineNumber)) return where + line.Fault();
    // Only object and group lines append an entry, so comparing line numbers shows whether this
    // line did; otherwise a terrain line would count the previous entry again.
    if (!d.Entries.empty() && d.Entries.back().Line == lineNumber)
      objects += d.Entries.back().Group ? d.Entries.back().Count : 1;
    // Checked after every line, so one object followed by a group of 100000 makes 100001 and is
    // refused at the group's line.
    if (objects > MaxTrees)
      return where + "more than " + std::to_string(MaxTrees) + " objects in the scene";
  }
  *description = std::move(d);
  return std::nullopt;
}
