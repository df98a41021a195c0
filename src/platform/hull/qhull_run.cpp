/*
 * Each call runs qhull's reentrant library once on its own state, in three dimensions. The points
 * are flattened into one coordinate array, the facets are copied into plain structs before qhull's
 * memory is released, and on failure the first line of the captured messages becomes the error
 * text.
 */
#include "platform/hull/qhull_run.h"

#include <cstdio>
#include <cstdlib>

extern "C" {
#include <libqhull_r/qhull_ra.h>
}

namespace hull {
namespace {

// qhull writes its messages to a stream; this one keeps them in memory.
class MessageStream {
 public:
  MessageStream() : file_(open_memstream(&text_, &size_)) {}
  ~MessageStream() {
    if (file_) std::fclose(file_);
    std::free(text_);
  }
  FILE* File() const { return file_; }
  std::string FirstLine() {
    if (!file_) return "qhull failed";
    // text_ and size_ are current only after a flush.
    std::fflush(file_);
    std::string all(text_ ? text_ : "", size_);
    const size_t start = all.find_first_not_of("\n ");
    if (start == std::string::npos) return "qhull failed";
    return all.substr(start, all.find('\n', start) - start);
  }

 private:
  // Declared before file_ so that both are already initialised when open_memstream receives their
  // addresses; set afterwards, they could overwrite what it stored.
  char* text_ = nullptr;
  size_t size_ = 0;
  FILE* file_;
};

std::vector<Facet> CopyFacets(qhT* qh) {
  std::vector<Facet> facets;
  facetT* facet;
  vertexT *vertex, **vertexp;
  FORALLfacets {
    Facet copy{{facet->normal[0], facet->normal[1], facet->normal[2]},
               facet->offset,
               qh_facetarea(qh, facet),
               {}};
    FOREACHvertex_(facet->vertices) copy.vertices.push_back(qh_pointid(qh, vertex->point));
    facets.push_back(std::move(copy));
  }
  return facets;
}

}  // namespace

bool RunQhull(const std::vector<Vector>& points, const char* options, std::vector<Facet>& facets,
              std::string& error) {
  std::vector<coordT> coordinates;
  for (const Vector& p : points) coordinates.insert(coordinates.end(), p.begin(), p.end());
  MessageStream messages;
  qhT state;
  qhT* qh = &state;
  qh_zero(qh, messages.File());
  std::string command = std::string("qhull ") + options;
  // False leaves the coordinate array owned by the vector.
  const int status = qh_new_qhull(qh, 3, static_cast<int>(points.size()), coordinates.data(), False,
                                  command.data(), nullptr, messages.File());
  // The facets live in qhull's memory, so they are copied before it is freed; on failure the
  // caller's facets stay as they were.
  if (status == 0) facets = CopyFacets(qh);
  qh_freeqhull(qh, !qh_ALL);
  int stillLong = 0, totalLong = 0;
  qh_memfreeshort(qh, &stillLong, &totalLong);
  if (status != 0) error = messages.FirstLine();
  return status == 0;
}

}  // namespace hull
