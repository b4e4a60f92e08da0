#pragma once
// Shared pieces of the session file tests: a temporary folder, small sessions with files of
// both element types, and HDF5 edits that turn a good session file into a bad one.

#include <gtest/gtest.h>
#include <hdf5.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "common/user_error.hpp"
#include "files/hdf5_handles.hpp"
#include "files/session.hpp"
#include "files/session_file.hpp"
#include "support/user_error_text.hpp"

namespace session_file_test {

namespace fs = std::filesystem;
using files::hdf5::Handle;

inline const std::string UNREADABLE = "Cannot read this file as an Orvane session.";

// A fresh folder per test, removed afterwards.
class TempFolder : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "orvane-session-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
    }
    void TearDown() override {
        std::error_code ignored;
        fs::remove_all(dir_, ignored);
    }
    std::string file(const std::string& name) const { return (dir_ / name).string(); }
    fs::path dir_;
};

// A file record of `rows` x `cols` samples whose values tell row and column apart.
template <class Matrix>
files::FileRecord make_file(const std::string& name, Eigen::Index rows, Eigen::Index cols,
                            double fs, const std::string& dataset = "") {
    Matrix m(rows, cols);
    for (Eigen::Index r = 0; r < rows; ++r)
        for (Eigen::Index c = 0; c < cols; ++c)
            m(r, c) = static_cast<typename Matrix::Scalar>(0.001 * r - 0.25 * c + 1.0 / 3.0);
    return files::FileRecord{name, "/recordings/" + name, fs, files::Samples(std::move(m)),
                             dataset};
}

// A session of `type` with two stereo files, one of floats and one of doubles, their four
// channels, and settings, formats and labels changed from the defaults.
inline files::Session make_session(const std::string& type) {
    files::Session s = files::new_session(type);
    const std::string a = type == "tpa" ? "frf" : "";
    const std::string b = type == "tpa" ? "operational" : "";
    s.files.push_back(make_file<files::FloatMatrix>("häuser.wav", 50, 2, 48000.0, a));
    s.files.push_back(make_file<files::DoubleMatrix>("b.wav", 40, 2, 44100.5, b));
    for (int f = 0; f < 2; ++f)
        for (int c = 0; c < 2; ++c) {
            files::ChannelRecord ch;
            ch.file = f;
            ch.column = c;
            ch.name = "ch " + std::to_string(f) + std::to_string(c);
            ch.type = type == "coherence" ? (f + c == 0 ? "Input" : "Output") : "Not labelled";
            ch.unit = c == 0 ? "m/s²" : "Pa";
            ch.cal = 0.5 + f + 0.25 * c;
            ch.ref = c == 0 ? 1e-6 : 2e-5;
            ch.show = c == 0;
            s.channels.push_back(ch);
        }
    s.settings["nfft"] = 2048;
    s.settings["overlap"] = 0.75;
    s.settings["window"] = "hamming";
    s.settings["remove_mean"] = true;
    const auto& keys = files::session_plots(type);
    s.formats.at(std::string(keys[1])).title = "Δf spectrum";
    s.formats.at(std::string(keys[1])).line_width = 2.5;
    s.formats.at(std::string(keys[2])).x_log = true;
    s.labels.at(std::string(keys[1])).push_back({1, 125.5, "peak ↔", std::nullopt});
    s.labels.at(std::string(keys[2])).push_back({0, 0.5, "", 10.0});
    return s;
}

inline std::string read_bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void write_bytes(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// The message of the user error that `f` raises; "" when it raises none.
using test_support::user_error_of;

// ---- edits of a session file with the HDF5 C API

class H5Edit {
public:
    explicit H5Edit(const std::string& path)
        : file_(files::hdf5::file_handle(H5Fopen(path.c_str(), H5F_ACC_RDWR, H5P_DEFAULT),
                                         "opening for an edit")) {}
    ~H5Edit() = default;

    hid_t id() const { return file_.get(); }

    void remove(const char* link) { files::hdf5::check(H5Ldelete(id(), link, H5P_DEFAULT), link); }
    void remove_attribute(const char* object, const char* name) {
        files::hdf5::check(H5Adelete_by_name(id(), object, name, H5P_DEFAULT), name);
    }

    void group(const char* name) {
        files::hdf5::group_handle(
            H5Gcreate2(id(), name, H5P_DEFAULT, H5P_DEFAULT, H5P_DEFAULT), name);
    }

    // A scalar variable-length UTF-8 string attribute or dataset.
    void text_attribute(const char* object, const char* name, const std::string& text) {
        Handle type = files::hdf5::utf8_string_type();
        Handle space = files::hdf5::space_handle(H5Screate(H5S_SCALAR), "space");
        Handle a = files::hdf5::attribute_handle(
            H5Acreate_by_name(id(), object, name, type.get(), space.get(), H5P_DEFAULT,
                              H5P_DEFAULT, H5P_DEFAULT),
            name);
        const char* p = text.c_str();
        files::hdf5::check(H5Awrite(a.get(), type.get(), &p), name);
    }
    void int_attribute(const char* object, const char* name, std::int64_t value) {
        Handle space = files::hdf5::space_handle(H5Screate(H5S_SCALAR), "space");
        Handle a = files::hdf5::attribute_handle(
            H5Acreate_by_name(id(), object, name, H5T_STD_I64LE, space.get(), H5P_DEFAULT,
                              H5P_DEFAULT, H5P_DEFAULT),
            name);
        files::hdf5::check(H5Awrite(a.get(), H5T_NATIVE_INT64, &value), name);
    }
    void text_dataset(const char* name, const std::string& text) {
        Handle type = files::hdf5::utf8_string_type();
        Handle space = files::hdf5::space_handle(H5Screate(H5S_SCALAR), "space");
        Handle d = files::hdf5::dataset_handle(
            H5Dcreate2(id(), name, type.get(), space.get(), H5P_DEFAULT, H5P_DEFAULT,
                       H5P_DEFAULT),
            name);
        const char* p = text.c_str();
        files::hdf5::check(H5Dwrite(d.get(), type.get(), H5S_ALL, H5S_ALL, H5P_DEFAULT, &p), name);
    }
    // A dataset of `type` and shape `dims` (its storage never written, so it holds no bytes),
    // with the attributes a file dataset needs.
    void file_dataset(const char* name, hid_t type, std::initializer_list<hsize_t> dims,
                      hid_t dcpl = H5P_DEFAULT) {
        Handle space = files::hdf5::space_handle(
            H5Screate_simple(static_cast<int>(dims.size()), std::data(dims), nullptr), "space");
        Handle d = files::hdf5::dataset_handle(
            H5Dcreate2(id(), name, type, space.get(), H5P_DEFAULT, dcpl, H5P_DEFAULT), name);
        d.close("closing");
        text_attribute(name, "name", "x.wav");
        text_attribute(name, "path", "/x.wav");
        double rate = 1000.0;
        Handle scalar = files::hdf5::space_handle(H5Screate(H5S_SCALAR), "space");
        Handle a = files::hdf5::attribute_handle(
            H5Acreate_by_name(id(), name, "fs", H5T_IEEE_F64LE, scalar.get(), H5P_DEFAULT,
                              H5P_DEFAULT, H5P_DEFAULT),
            "fs");
        files::hdf5::check(H5Awrite(a.get(), H5T_NATIVE_DOUBLE, &rate), "fs");
    }

private:
    files::hdf5::LibraryGuard quiet_;
    Handle file_;
};

}  // namespace session_file_test
