// The exact layout of a saved session file, read back with the HDF5 C API, so that other
// programs (and older versions of this one) can rely on it.

#include <gtest/gtest.h>

#include <vector>

#include "session_file_fixtures.hpp"

namespace session_file_test {
namespace {

using files::hdf5::attribute_handle;
using files::hdf5::dataset_handle;
using files::hdf5::plist_handle;
using files::hdf5::space_handle;
using files::hdf5::type_handle;

// Keeps one saved "tpa" session open for reading through each test. The tests look at it with
// plain HDF5 calls instead of load_session, so a mistake made alike in saving and loading still
// shows up here.
class Layout : public TempFolder {
protected:
    void SetUp() override {
        TempFolder::SetUp();
        // The base SetUp has to run first, because file() gives a path inside the folder it
        // prepares.
        path_ = file("layout.orv");
        files::save_session(path_, make_session("tpa"));
        file_ = files::hdf5::file_handle(H5Fopen(path_.c_str(), H5F_ACC_RDONLY, H5P_DEFAULT),
                                         "open");
    }
    void TearDown() override {
        // Lets go of the HDF5 file before the base class tears down its folder, the reverse of the
        // order in SetUp.
        file_ = Handle();
        TempFolder::TearDown();
    }

    // A variable-length UTF-8 string, read back.
    static void expect_utf8_vlen(hid_t type) {
        EXPECT_EQ(H5Tget_class(type), H5T_STRING);
        // H5Tis_variable_str gives a positive value for yes, zero for no and a negative one for a
        // failed call, so "greater than 0" also catches the failure. The H5Tequal checks below
        // follow the same rule.
        EXPECT_GT(H5Tis_variable_str(type), 0);
        EXPECT_EQ(H5Tget_cset(type), H5T_CSET_UTF8);
    }
    static void expect_scalar(hid_t space) {
        EXPECT_EQ(H5Sget_simple_extent_type(space), H5S_SCALAR);
    }
    // Reads with the attribute's own stored type as the memory type. For a variable-length string
    // the library allocates the text and stores a pointer to it in `text`, which is why the
    // address of a char pointer is passed and no size is needed.
    static std::string read_text_attribute(hid_t object, const char* name) {
        Handle a = attribute_handle(H5Aopen(object, name, H5P_DEFAULT), name);
        Handle t = type_handle(H5Aget_type(a.get()), "type");
        Handle s = space_handle(H5Aget_space(a.get()), "space");
        expect_utf8_vlen(t.get());
        expect_scalar(s.get());
        char* text = nullptr;
        files::hdf5::check(H5Aread(a.get(), t.get(), &text), name);
        // The copy has to be made before the free below. The buffer belongs to the HDF5 library's
        // allocator, so it goes back through H5free_memory and not through free or delete.
        std::string result = text;
        H5free_memory(text);
        return result;
    }
    // Lists the attribute names by creation index and not by name, so the result shows the order
    // in which they were written. The callback is a plain C function pointer and cannot capture,
    // so the vector travels through the void pointer.
    static std::vector<std::string> attributes_in_creation_order(hid_t object) {
        std::vector<std::string> names;
        files::hdf5::check(H5Aiterate2(object, H5_INDEX_CRT_ORDER, H5_ITER_INC, nullptr,
                                       [](hid_t, const char* name, const H5A_info_t*, void* data) {
                                           static_cast<std::vector<std::string>*>(data)
                                               ->emplace_back(name);
                                           // Zero tells H5Aiterate2 to go on; a positive value
                                           // would end the walk early and give a shortened list.
                                           return herr_t(0);
                                       },
                                       &names),
                           "attributes");
        return names;
    }

    std::string path_;
    Handle file_;
};

TEST_F(Layout, VersionIsAScalar64BitLittleEndianInteger) {
    Handle a = attribute_handle(H5Aopen(file_.get(), "orvane_session", H5P_DEFAULT), "version");
    Handle t = type_handle(H5Aget_type(a.get()), "type");
    Handle s = space_handle(H5Aget_space(a.get()), "space");
    // Compares the stored type itself, byte order included. The read below asks for the native
    // type instead and lets the library convert, so the value check does not depend on the byte
    // order of the machine.
    EXPECT_GT(H5Tequal(t.get(), H5T_STD_I64LE), 0);
    expect_scalar(s.get());
    std::int64_t version = 0;
    files::hdf5::check(H5Aread(a.get(), H5T_NATIVE_INT64, &version), "read");
    EXPECT_EQ(version, 1);
}

TEST_F(Layout, InfoIsAScalarUtf8StringWithTheSetupInOrder) {
    Handle d = dataset_handle(H5Dopen2(file_.get(), "info", H5P_DEFAULT), "info");
    Handle t = type_handle(H5Dget_type(d.get()), "type");
    Handle s = space_handle(H5Dget_space(d.get()), "space");
    expect_utf8_vlen(t.get());
    expect_scalar(s.get());
    char* raw = nullptr;
    files::hdf5::check(H5Dread(d.get(), t.get(), H5S_ALL, H5S_ALL, H5P_DEFAULT, &raw), "read");
    const std::string text = raw;
    H5free_memory(raw);

    // The ordered variant keeps keys as they stand in the text. The default nlohmann::json sorts
    // them, which would hide the order that is checked here.
    const auto setup = nlohmann::ordered_json::parse(text);
    std::vector<std::string> keys;
    for (const auto& [key, value] : setup.items()) keys.push_back(key);
    EXPECT_EQ(keys,
              (std::vector<std::string>{"type", "channels", "settings", "formats", "labels"}));
    std::vector<std::string> plot_keys;
    for (const auto& [key, value] : setup["formats"].items()) plot_keys.push_back(key);
    EXPECT_EQ(plot_keys, (std::vector<std::string>{"time", "psd", "contribution"}));

    // Characters outside ASCII as they are; integers as integers, floats with a fraction.
    EXPECT_NE(text.find("m/s²"), std::string::npos);
    EXPECT_NE(text.find("Δf spectrum"), std::string::npos);
    // Looks for a backslash followed by u, the start of a JSON escape. Together with the two
    // searches above it shows that non-ASCII text is written as raw UTF-8.
    EXPECT_EQ(text.find("\\u"), std::string::npos);
    EXPECT_NE(text.find("\"nfft\":2048"), std::string::npos) << text;
    // The searched text has no space after the colon or the comma, so this also pins the compact
    // form of the JSON.
    EXPECT_NE(text.find("\"file\":1,\"column\":0"), std::string::npos) << text;
    EXPECT_NE(text.find("\"cal\":1.5"), std::string::npos) << text;
    EXPECT_NE(text.find("\"cal\":0.5"), std::string::npos) << text;
    EXPECT_NE(text.find("\"line_width\":1.0"), std::string::npos) << text;
    // The trailing comma matters: 14.0 would also begin with 14, but would not have the comma
    // right after it.
    EXPECT_NE(text.find("\"title_size\":14,"), std::string::npos) << text;
    EXPECT_NE(text.find("\"output_channel\":0"), std::string::npos) << text;
    // The parser makes a float only of a number written with a fraction or exponent, so a
    // calibration stored as 1 instead of 1.0 would fail here.
    EXPECT_TRUE(setup["channels"][0]["cal"].is_number_float());
    EXPECT_TRUE(setup["labels"]["contribution"][0]["y"].is_number_float());
    EXPECT_TRUE(setup["labels"]["psd"][0]["x"].is_number_float());
}

TEST_F(Layout, OneContiguousUnfilteredDatasetPerFileWithItsAttributesInOrder) {
    H5G_info_t group;
    Handle g = files::hdf5::group_handle(H5Gopen2(file_.get(), "files", H5P_DEFAULT), "files");
    files::hdf5::check(H5Gget_info(g.get(), &group), "info");
    // Counts the links in the group, so an additional member besides the two datasets listed below
    // would be noticed.
    EXPECT_EQ(group.nlinks, 2u);
    // One row for each dataset. The first file is stored in 32-bit and the second in 64-bit
    // floats, so a save that turned both into one type would fail.
    const struct {
        const char* name;
        hid_t type;
        hsize_t rows;
        const char* dataset;
    } expected[] = {{"files/0000", H5T_IEEE_F32LE, 50, "frf"},
                    {"files/0001", H5T_IEEE_F64LE, 40, "operational"}};
    for (const auto& e : expected) {
        SCOPED_TRACE(e.name);
        Handle d = dataset_handle(H5Dopen2(file_.get(), e.name, H5P_DEFAULT), e.name);
        Handle t = type_handle(H5Dget_type(d.get()), "type");
        Handle s = space_handle(H5Dget_space(d.get()), "space");
        EXPECT_GT(H5Tequal(t.get(), e.type), 0);
        // Must stop the test on another rank: H5Sget_simple_extent_dims writes one value for each
        // dimension, and `dims` has room for two.
        ASSERT_EQ(H5Sget_simple_extent_ndims(s.get()), 2);
        hsize_t dims[2];
        H5Sget_simple_extent_dims(s.get(), dims, nullptr);
        EXPECT_EQ(dims[0], e.rows);
        EXPECT_EQ(dims[1], 2u);
        Handle dcpl = plist_handle(H5Dget_create_plist(d.get()), "dcpl");
        // Contiguous, unfiltered and without external storage means that the samples lie as one
        // plain block inside the session file itself.
        EXPECT_EQ(H5Pget_layout(dcpl.get()), H5D_CONTIGUOUS);
        EXPECT_EQ(H5Pget_nfilters(dcpl.get()), 0);
        EXPECT_EQ(H5Pget_external_count(dcpl.get()), 0);

        EXPECT_EQ(attributes_in_creation_order(d.get()),
                  (std::vector<std::string>{"name", "path", "fs", "dataset"}));
        EXPECT_EQ(read_text_attribute(d.get(), "dataset"), e.dataset);
        Handle fs_attr = attribute_handle(H5Aopen(d.get(), "fs", H5P_DEFAULT), "fs");
        Handle fs_type = type_handle(H5Aget_type(fs_attr.get()), "type");
        Handle fs_space = space_handle(H5Aget_space(fs_attr.get()), "space");
        EXPECT_GT(H5Tequal(fs_type.get(), H5T_IEEE_F64LE), 0);
        expect_scalar(fs_space.get());
    }
    Handle first = dataset_handle(H5Dopen2(file_.get(), "files/0000", H5P_DEFAULT), "first");
    EXPECT_EQ(read_text_attribute(first.get(), "name"), "häuser.wav");
    EXPECT_EQ(read_text_attribute(first.get(), "path"), "/recordings/häuser.wav");
    // Room for the whole first dataset: 50 rows of 2 columns.
    std::vector<float> samples(100);
    files::hdf5::check(H5Dread(first.get(), H5T_NATIVE_FLOAT, H5S_ALL, H5S_ALL, H5P_DEFAULT,
                               samples.data()),
                       "read");
    // Row-major: row 1, column 0 is the third value.
    EXPECT_EQ(samples[2], static_cast<float>(0.001 * 1 + 1.0 / 3.0));
    // Index 1 is row 0, column 1. Both expected values are computed in double and rounded to float
    // once, and they are compared exactly, so the samples must come back bit for bit.
    EXPECT_EQ(samples[1], static_cast<float>(-0.25 + 1.0 / 3.0));
}

TEST_F(Layout, MetadataCarriesChecksums) {
    // The 1.8 format or later: superblock version 2 or more, object headers of version 2.
    H5F_info2_t info;
    files::hdf5::check(H5Fget_info2(file_.get(), &info), "info");
    EXPECT_GE(info.super.version, 2u);
    // Takes in the root group, a dataset beside it, the group of files and a dataset within that
    // group, so objects created in different ways are each looked at.
    for (const char* name : {"/", "info", "files", "files/0000"}) {
        // H5O_INFO_HDR asks for the header fields alone; the other fields of `object` are not
        // filled and must not be read.
        H5O_info_t object;
        files::hdf5::check(H5Oget_info_by_name2(file_.get(), name, &object, H5O_INFO_HDR,
                                                H5P_DEFAULT),
                           name);
        EXPECT_EQ(object.hdr.version, 2u) << name;
    }
}

TEST_F(Layout, NoGroupFilesWithoutFiles) {
    const std::string path = file("empty.orv");
    files::save_session(path, files::new_session("spectral"));
    Handle f = files::hdf5::file_handle(H5Fopen(path.c_str(), H5F_ACC_RDONLY, H5P_DEFAULT), "o");
    // Zero means that the link is absent, while a failed call gives a negative value, so the exact
    // comparison tells the two apart. The check on "info" shows that the file was really written.
    EXPECT_EQ(H5Lexists(f.get(), "files", H5P_DEFAULT), 0);
    EXPECT_GT(H5Lexists(f.get(), "info", H5P_DEFAULT), 0);
}

}  // namespace
}  // namespace session_file_test
