#pragma once
// Our own reading of every piece of HDF5 metadata that the library decodes while a session
// file is opened and read, made before the library sees the file. A session file is outside
// input, and the library trusts much of what it decodes: files of the earliest format carry no
// checksums at all, and even checksummed structures are decoded with sizes and counts that it
// does not compare with each other or with the file. So the walk accepts one described set of
// structures (session_file_walk.cpp reads as that description), follows every address it
// meets to its end, and refuses anything else with hdf5::Error, the reason:
//   - any superblock version (0 to 3), also behind a user block; addresses count from it;
//   - the root group, the dataset "info", the group "files" and every member of "files":
//     their object headers (version 1 or 2, with continuation chunks), every message in them,
//     their links (symbol tables: B-tree nodes, symbol nodes, local heap; compact links; dense
//     links: fractal heap and version-2 B-trees), their attributes (kept in the header), and
//     the global heap objects behind every variable-length text among them.
// Nothing is cached between calls; one call reads the metadata once.

#include <string>

namespace files::session_walk {

// Walks the session file at `path` (UTF-8). Returns normally when every structure it reaches
// is one of the accepted ones and consistent; throws hdf5::Error otherwise, also when the file
// cannot be read.
void check_session_file(const std::string& path);

}  // namespace files::session_walk
