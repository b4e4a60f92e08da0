#pragma once
// A session file as another program would write it with the HDF5 C API: the same objects and
// values as ours, but in the library's default layouts (the earliest or the latest format, a
// user block), so the loader meets the structures our own writer never makes. Shared by the
// file tests and the fuzzers' seed writer. Only float samples are written.

#include <hdf5.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include "files/hdf5_handles.hpp"
#include "files/session.hpp"
#include "files/session_file.hpp"
#include "files/session_setup.hpp"

namespace test_support {

// How another writer might lay the session out with the HDF5 C API: the format bounds (the
// earliest format has no checksums and version-1 object headers; the latest has dense link
// storage beyond eight links), and a user block before the superblock.
struct ForeignLayout {
    H5F_libver_t low = H5F_LIBVER_EARLIEST;
    H5F_libver_t high = H5F_LIBVER_LATEST;
    hsize_t user_block = 0;
};

// The session's layout written with the library's own defaults rather than ours, so that the
// fuzzer also reaches the structures our writer never makes.
inline void write_foreign_session(const std::filesystem::path& path, const files::Session& s,
                                  ForeignLayout layout) {
    using files::hdf5::Handle;
    namespace h5 = files::hdf5;
    h5::LibraryGuard quiet;
    Handle fapl = h5::plist_handle(H5Pcreate(H5P_FILE_ACCESS), "fapl");
    h5::check(H5Pset_libver_bounds(fapl.get(), layout.low, layout.high), "bounds");
    Handle fcpl = h5::plist_handle(H5Pcreate(H5P_FILE_CREATE), "fcpl");
    if (layout.user_block) h5::check(H5Pset_userblock(fcpl.get(), layout.user_block), "user block");
    Handle file = h5::file_handle(
        H5Fcreate(path.string().c_str(), H5F_ACC_TRUNC, fcpl.get(), fapl.get()), "create");
    Handle scalar = h5::space_handle(H5Screate(H5S_SCALAR), "space");
    Handle text = h5::utf8_string_type();
    const auto text_attribute = [&](hid_t object, const char* name, const std::string& value) {
        Handle a = h5::attribute_handle(
            H5Acreate2(object, name, text.get(), scalar.get(), H5P_DEFAULT, H5P_DEFAULT), name);
        const char* p = value.c_str();
        h5::check(H5Awrite(a.get(), text.get(), &p), name);
    };
    const std::int64_t version = files::FILE_VERSION;
    Handle va = h5::attribute_handle(H5Acreate2(file.get(), "orvane_session", H5T_STD_I64LE,
                                                scalar.get(), H5P_DEFAULT, H5P_DEFAULT),
                                     "version");
    h5::check(H5Awrite(va.get(), H5T_NATIVE_INT64, &version), "version");
    const std::string info = files::setup_to_json(s).dump();
    const char* p = info.c_str();
    Handle id = h5::dataset_handle(H5Dcreate2(file.get(), "info", text.get(), scalar.get(),
                                              H5P_DEFAULT, H5P_DEFAULT, H5P_DEFAULT),
                                   "info");
    h5::check(H5Dwrite(id.get(), text.get(), H5S_ALL, H5S_ALL, H5P_DEFAULT, &p), "info");
    if (s.files.empty()) return;
    Handle group = h5::group_handle(
        H5Gcreate2(file.get(), "files", H5P_DEFAULT, H5P_DEFAULT, H5P_DEFAULT), "files");
    for (std::size_t k = 0; k < s.files.size(); ++k) {
        const files::FileRecord& record = s.files[k];
        const files::FloatMatrix& x = record.x.floats();
        const hsize_t dims[2] = {static_cast<hsize_t>(x.rows()), static_cast<hsize_t>(x.cols())};
        Handle space = h5::space_handle(H5Screate_simple(2, dims, nullptr), "space");
        const std::string name = files::file_dataset_name(k);
        Handle d =
            h5::dataset_handle(H5Dcreate2(group.get(), name.c_str(), H5T_IEEE_F32LE, space.get(),
                                          H5P_DEFAULT, H5P_DEFAULT, H5P_DEFAULT),
                               "file dataset");
        h5::check(H5Dwrite(d.get(), H5T_NATIVE_FLOAT, H5S_ALL, H5S_ALL, H5P_DEFAULT, x.data()),
                  "samples");
        text_attribute(d.get(), "name", record.name);
        text_attribute(d.get(), "path", record.path);
        Handle fa = h5::attribute_handle(
            H5Acreate2(d.get(), "fs", H5T_IEEE_F64LE, scalar.get(), H5P_DEFAULT, H5P_DEFAULT),
            "fs");
        h5::check(H5Awrite(fa.get(), H5T_NATIVE_DOUBLE, &record.fs), "fs");
        text_attribute(d.get(), "dataset", record.dataset);
    }
}

// A spectral session of `count` mono files of four float samples each, one channel per file.
inline files::Session mono_session(int count) {
    files::Session s = files::new_session("spectral");
    for (int k = 0; k < count; ++k) {
        files::FloatMatrix x(4, 1);
        for (int r = 0; r < 4; ++r) x(r, 0) = 0.25f * static_cast<float>(r + k);
        const std::string name = "m" + std::to_string(k) + ".wav";
        s.files.push_back(
            files::FileRecord{name, "/rec/" + name, 8000.0, files::Samples(std::move(x)), ""});
        files::ChannelRecord c;
        c.file = k;
        c.name = "m" + std::to_string(k);
        c.type = "Not labelled";
        s.channels.push_back(c);
    }
    return s;
}

}  // namespace test_support
