/*
 * Saves a session to one HDF5 file and loads it back. Saving turns the setup into JSON, writes it
 * with each file's samples to a temporary file beside the target, flushes that and then puts it in
 * the target's place. Loading first lets a separate walk check the file, then checks version,
 * links, storage, types and sizes, and only then reads samples into memory and rebuilds the
 * session from setup and files. The order matters: each declared size is held against the file's
 * size before memory is taken for it. HDF5 failures and refused content travel as exceptions to
 * the two public functions, which turn them into user errors.
 */
#include "files/session_file.hpp"

#ifdef _WIN32
#include <windows.h>
#endif

#include <cerrno>
#include <cmath>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <initializer_list>
#include <filesystem>
#include <new>
#include <optional>
#include <system_error>
#include <type_traits>
#include <utility>
#include <vector>

#include "common/memory.hpp"
#include "common/user_error.hpp"
#include "files/hdf5_handles.hpp"
#include "files/paths.hpp"
#include "files/durable_file.hpp"
#include "files/session_file_walk.hpp"
#include "files/session_setup.hpp"

namespace files {

namespace {

using hdf5::Handle;

// Sits on the file handle, which HDF5 takes as the root group. check_version takes its absence to
// mean that the file is no session at all, not a damaged one.
constexpr const char* VERSION_ATTRIBUTE = "orvane_session";
constexpr const char* INFO_DATASET = "info";
// Written only when the session has files, so the reader takes a missing group as an empty file
// list.
constexpr const char* FILES_GROUP = "files";

// ---------------------------------------------------------------------------------- writing

Handle scalar_space() {
    return hdf5::space_handle(H5Screate(H5S_SCALAR), "creating a scalar dataspace");
}

void write_text_attribute(hid_t object, const char* name, const std::string& text) {
    Handle type = hdf5::utf8_string_type();
    Handle space = scalar_space();
    Handle attribute = hdf5::attribute_handle(
        H5Acreate2(object, name, type.get(), space.get(), H5P_DEFAULT, H5P_DEFAULT),
        "creating an attribute");
    // For a variable-length string HDF5 expects the address of a char pointer, not the characters
    // themselves, hence &data in the write.
    const char* data = text.c_str();
    hdf5::check(H5Awrite(attribute.get(), type.get(), &data), "writing an attribute");
    attribute.close("closing an attribute");
}

// `value` must point to one value of `memory_type`. The library converts it to `file_type`, so the
// stored layout is the same whatever the machine's byte order.
void write_number_attribute(hid_t object, const char* name, hid_t file_type, hid_t memory_type,
                            const void* value) {
    Handle space = scalar_space();
    Handle attribute = hdf5::attribute_handle(
        H5Acreate2(object, name, file_type, space.get(), H5P_DEFAULT, H5P_DEFAULT),
        "creating an attribute");
    hdf5::check(H5Awrite(attribute.get(), memory_type, value), "writing an attribute");
    attribute.close("closing an attribute");
}

void write_info(hid_t file, const std::string& info) {
    Handle type = hdf5::utf8_string_type();
    Handle space = scalar_space();
    Handle dataset = hdf5::dataset_handle(
        H5Dcreate2(file, INFO_DATASET, type.get(), space.get(), H5P_DEFAULT, H5P_DEFAULT,
                   H5P_DEFAULT),
        "creating the dataset info");
    const char* data = info.c_str();
    hdf5::check(H5Dwrite(dataset.get(), type.get(), H5S_ALL, H5S_ALL, H5P_DEFAULT, &data),
                "writing the dataset info");
    dataset.close("closing the dataset info");
}

// One file record: its samples whole, in their own element type, then its attributes.
void write_file_record(hid_t group, const std::string& name, const FileRecord& record) {
    // Rows are samples and columns are channels. A float file of 48000 samples and 2 channels
    // takes 48000 * 2 * 4 = 384000 bytes.
    const hsize_t dims[2] = {static_cast<hsize_t>(record.x.rows()),
                             static_cast<hsize_t>(record.x.cols())};
    Handle space = hdf5::space_handle(H5Screate_simple(2, dims, nullptr), "creating a dataspace");
    Handle dcpl = hdf5::plist_handle(H5Pcreate(H5P_DATASET_CREATE), "creating a property list");
    // open_file_dataset accepts no other layout: its size check relies on samples taking exactly
    // rows * cols * element bytes of the file.
    hdf5::check(H5Pset_layout(dcpl.get(), H5D_CONTIGUOUS), "setting the layout");
    // The samples are written whole at once: filling the storage first would write it twice.
    hdf5::check(H5Pset_fill_time(dcpl.get(), H5D_FILL_TIME_NEVER), "setting the fill time");
    // Readers can then list the attributes in the order they were written.
    hdf5::check(H5Pset_attr_creation_order(dcpl.get(),
                                           H5P_CRT_ORDER_TRACKED | H5P_CRT_ORDER_INDEXED),
                "setting the attribute order");

    // The visitor gets the matrix in its actual element type, so float samples are stored as 4
    // bytes and double samples as 8, without conversion between the two. The reader picks its
    // matrix type from that stored size.
    record.x.visit([&](const auto& m) {
        using T = typename std::decay_t<decltype(m)>::Scalar;
        constexpr bool is_float = std::is_same_v<T, float>;
        const hid_t file_type = is_float ? H5T_IEEE_F32LE : H5T_IEEE_F64LE;
        const hid_t memory_type = is_float ? H5T_NATIVE_FLOAT : H5T_NATIVE_DOUBLE;
        Handle dataset = hdf5::dataset_handle(
            H5Dcreate2(group, name.c_str(), file_type, space.get(), H5P_DEFAULT, dcpl.get(),
                       H5P_DEFAULT),
            "creating a file dataset");
        if (m.size() > 0)
            hdf5::check(H5Dwrite(dataset.get(), memory_type, H5S_ALL, H5S_ALL, H5P_DEFAULT,
                                 m.data()),
                        "writing samples");
        // The reader refuses a file dataset that lacks `name`, `path` or `fs`; a missing `dataset`
        // is read as empty text.
        write_text_attribute(dataset.get(), "name", record.name);
        write_text_attribute(dataset.get(), "path", record.path);
        write_number_attribute(dataset.get(), "fs", H5T_IEEE_F64LE, H5T_NATIVE_DOUBLE,
                               &record.fs);
        write_text_attribute(dataset.get(), "dataset", record.dataset);
        dataset.close("closing a file dataset");
    });
}

void write_session_file(const std::string& path, const std::string& info,
                        const Session& session) {
    // The 1.8 format and later put a checksum on the superblock, the object headers and the
    // link and attribute storage, so damage there is refused by the library before it decodes
    // it (the heap of variable-length texts has none: the loader checks it itself). Files stay
    // readable by every HDF5 reader since 1.8.
    Handle fapl = hdf5::plist_handle(H5Pcreate(H5P_FILE_ACCESS), "creating a property list");
    hdf5::check(H5Pset_libver_bounds(fapl.get(), H5F_LIBVER_V18, H5F_LIBVER_V18),
                "setting the format version");
    // Truncates the empty file that create_empty_file has just made at this path.
    Handle file = hdf5::file_handle(H5Fcreate(path.c_str(), H5F_ACC_TRUNC, H5P_DEFAULT, fapl.get()),
                                    "creating the file");
    const std::int64_t version = FILE_VERSION;
    write_number_attribute(file.get(), VERSION_ATTRIBUTE, H5T_STD_I64LE, H5T_NATIVE_INT64,
                           &version);
    write_info(file.get(), info);
    if (!session.files.empty()) {
        Handle gcpl = hdf5::plist_handle(H5Pcreate(H5P_GROUP_CREATE), "creating a property list");
        hdf5::check(H5Pset_link_creation_order(gcpl.get(),
                                               H5P_CRT_ORDER_TRACKED | H5P_CRT_ORDER_INDEXED),
                    "setting the link order");
        Handle group = hdf5::group_handle(
            H5Gcreate2(file.get(), FILES_GROUP, H5P_DEFAULT, gcpl.get(), H5P_DEFAULT),
            "creating the group files");
        // The dataset name carries the position in `files`, which ChannelRecord::file refers to.
        // The reader restores that order from the names, so the naming must stay in step with
        // file_dataset_index.
        for (std::size_t k = 0; k < session.files.size(); ++k)
            write_file_record(group.get(), file_dataset_name(k), session.files[k]);
        // By default HDF5 keeps a file open while an object inside it is open, so the group has to
        // be closed before the file.
        group.close("closing the group files");
    }
    // Closing writes out what the library still buffers. It must be done before save_session
    // flushes the temporary file to disk and moves it into place.
    file.close("closing the file");
}

// Creates (or empties) the temporary file, so that a folder that is missing or not writable
// is reported with the system's own reason.
void create_empty_file(const std::string& path) {
#ifdef _WIN32
    // The wide-character call lets the path hold characters outside the system's narrow code page.
    std::FILE* f = _wfopen(to_path(path).c_str(), L"wb");
#else
    std::FILE* f = std::fopen(path.c_str(), "wb");
#endif
    // errno is read at once, before another library call can overwrite it.
    if (!f) throw std::system_error(errno, std::generic_category());
    std::fclose(f);
}

// Rethrows the stored exception to learn its type. Memory failure comes first because
// std::bad_alloc is itself a std::exception, and its own text would tell a user little.
std::string failure_text(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::bad_alloc&) {
        return "there is not enough memory";
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "unknown error";
    }
}

// ---------------------------------------------------------------------------------- reading

struct StoredSession {
    // Parsed JSON, not yet turned into session records; load_session hands it to
    // session_from_setup together with the files.
    nlohmann::ordered_json setup;
    std::vector<FileRecord> files;
};

// A refusal of the file's content, reported as the cause of UNREADABLE_SESSION.
[[noreturn]] void refuse(const std::string& why) { throw hdf5::Error(why); }

// Takes a plain literal, so a check that passes builds no string. Messages put together from parts
// go to refuse directly, inside an if.
void require(bool good, const char* why) {
    if (!good) refuse(why);
}

// Scalar, or a simple dataspace of exactly one element.
void require_one_value(hid_t space, const char* what) {
    // A one-element array passes as well as a true scalar, whatever its number of dimensions. A
    // null dataspace, which holds no value, matches neither case and is refused, and so is the
    // negative class of a failed query.
    const H5S_class_t kind = H5Sget_simple_extent_type(space);
    const hssize_t count = H5Sget_simple_extent_npoints(space);
    if (!(kind == H5S_SCALAR || (kind == H5S_SIMPLE && count == 1)))
        refuse(std::string(what) + " does not hold exactly one value");
}

// Whether `name` is a link of `location`; anything but a hard link would lead out of the file
// (an external link) or elsewhere inside it, so it is refused.
bool has_hard_link(hid_t location, const char* name) {
    // A missing link is an ordinary answer here, not a refusal: `files` may be absent, and the
    // callers that need the link refuse on false.
    if (!hdf5::check_tri(H5Lexists(location, name, H5P_DEFAULT), "looking up a link"))
        return false;
    H5L_info_t info;
    hdf5::check(H5Lget_info(location, name, &info, H5P_DEFAULT), "reading a link");
    if (info.type != H5L_TYPE_HARD) refuse(std::string("the link ") + name + " is no hard link");
    return true;
}

// Only storage inside this file: no external raw-data files, no virtual dataset mapping
// other files; the samples must be stored whole (contiguous).
void require_own_storage(hid_t dataset, bool contiguous_only) {
    // Both the layout and the external files are recorded in the dataset's creation properties, so
    // they can be checked before any raw data is read.
    Handle dcpl = hdf5::plist_handle(H5Dget_create_plist(dataset), "reading dataset properties");
    const H5D_layout_t layout = H5Pget_layout(dcpl.get());
    require(layout != H5D_VIRTUAL, "a virtual dataset");
    require(layout >= 0, "a dataset of unknown layout");
    // The info text is checked with `contiguous_only` false and may also be compact or chunked.
    // Samples may not, since a chunked dataset can declare far more data than the file stores.
    require(!contiguous_only || layout == H5D_CONTIGUOUS, "a dataset that is not stored whole");
    // A failed query gives a negative count, which the comparison with zero refuses as well.
    const int external = H5Pget_external_count(dcpl.get());
    require(external == 0, "a dataset with external storage");
}

// One text from a scalar string attribute or dataset; `read(memory_type, buffer)` reads it.
template <class Read>
std::string read_string(hid_t stored_type, hid_t space, hsize_t file_size, const char* what,
                        Read&& read) {
    // Handles both ways HDF5 stores text. Variable-length text is allocated by the library and
    // arrives as a pointer; fixed-length text is read into a buffer of the stored size. Class,
    // element count and character set are checked first, because the buffers below have room for
    // one value only.
    if (H5Tget_class(stored_type) != H5T_STRING) refuse(std::string(what) + " is no text");
    require_one_value(space, what);
    // The library does not convert between ASCII and UTF-8 strings, so the memory type must take
    // over the stored character set or the read would fail.
    const H5T_cset_t cset = H5Tget_cset(stored_type);
    require(cset >= 0, "a text of unknown character set");
    if (hdf5::check_tri(H5Tis_variable_str(stored_type), "reading a string type")) {
        Handle memory = hdf5::type_handle(H5Tcopy(H5T_C_S1), "copying the string type");
        hdf5::check(H5Tset_size(memory.get(), H5T_VARIABLE), "setting the string size");
        hdf5::check(H5Tset_cset(memory.get(), cset), "setting the character set");
        char* text = nullptr;
        hdf5::check(read(memory.get(), static_cast<void*>(&text)), what);
        // A null pointer stands for a text without content and becomes an empty string.
        std::string result = text ? text : "";
        // The text was allocated inside the HDF5 library, so it must be released there: the
        // library may use a different allocator from this program.
        H5free_memory(text);
        return result;
    }
    const std::size_t size = H5Tget_size(stored_type);
    // The declared size comes from the file, so it is bounded before the buffer is allocated. A
    // fixed-length text lies in the file in full and cannot be longer than it.
    require(size > 0 && size <= file_size, "a text longer than the file");
    Handle memory = hdf5::type_handle(H5Tcopy(H5T_C_S1), "copying the string type");
    hdf5::check(H5Tset_size(memory.get(), size), "setting the string size");
    hdf5::check(H5Tset_cset(memory.get(), cset), "setting the character set");
    // The copied C string type is null-terminated and gives its last byte to the terminator:
    // "hann" stored null-padded in 4 bytes would come back as "han". Null padding keeps all the
    // bytes.
    hdf5::check(H5Tset_strpad(memory.get(), H5T_STR_NULLPAD), "setting the string padding");
    std::string buffer(size, '\0');
    hdf5::check(read(memory.get(), static_cast<void*>(buffer.data())), what);
    // Cuts the padding off at the first NUL: an 8-byte field holding "time" and four NULs gives 4
    // characters. Without a NUL the text fills the field and all of it is kept.
    buffer.resize(buffer.find('\0') == std::string::npos ? size : buffer.find('\0'));
    return buffer;
}

// Empty only when the attribute does not exist; one that exists but is no single text is refused.
// Callers can thus tell an optional attribute from a damaged one.
std::optional<std::string> text_attribute(hid_t object, const char* name, hsize_t file_size) {
    if (!hdf5::check_tri(H5Aexists(object, name), "looking up an attribute")) return std::nullopt;
    Handle attribute = hdf5::attribute_handle(H5Aopen(object, name, H5P_DEFAULT),
                                              "opening an attribute");
    Handle type = hdf5::type_handle(H5Aget_type(attribute.get()), "reading an attribute type");
    Handle space = hdf5::space_handle(H5Aget_space(attribute.get()), "reading an attribute space");
    return read_string(type.get(), space.get(), file_size, name, [&](hid_t memory, void* buffer) {
        return H5Aread(attribute.get(), memory, buffer);
    });
}

// Whether `stored` is exactly one of `standard`. The library's conversions trust a stored
// number type's bit layout (offsets, precision, field positions), which a damaged file can set
// past the value's own bytes, so only the standard layouts are converted.
bool is_one_of(hid_t stored, std::initializer_list<hid_t> standard) {
    for (hid_t type : standard)
        if (hdf5::check_tri(H5Tequal(stored, type), "comparing types")) return true;
    return false;
}

// Both byte orders pass, as the library converts either to the machine's own while reading.
bool is_standard_float(hid_t stored) {
    return is_one_of(stored, {H5T_IEEE_F32LE, H5T_IEEE_F64LE, H5T_IEEE_F32BE, H5T_IEEE_F64BE});
}

bool is_standard_number(hid_t stored) {
    return is_standard_float(stored) ||
           is_one_of(stored, {H5T_STD_I8LE, H5T_STD_I16LE, H5T_STD_I32LE, H5T_STD_I64LE,
                              H5T_STD_U8LE, H5T_STD_U16LE, H5T_STD_U32LE, H5T_STD_U64LE,
                              H5T_STD_I8BE, H5T_STD_I16BE, H5T_STD_I32BE, H5T_STD_I64BE,
                              H5T_STD_U8BE, H5T_STD_U16BE, H5T_STD_U32BE, H5T_STD_U64BE});
}

// A number attribute (integer or floating point, one value) as a double.
std::optional<double> number_attribute(hid_t object, const char* name) {
    if (!hdf5::check_tri(H5Aexists(object, name), "looking up an attribute")) return std::nullopt;
    Handle attribute = hdf5::attribute_handle(H5Aopen(object, name, H5P_DEFAULT),
                                              "opening an attribute");
    Handle type = hdf5::type_handle(H5Aget_type(attribute.get()), "reading an attribute type");
    Handle space = hdf5::space_handle(H5Aget_space(attribute.get()), "reading an attribute space");
    const H5T_class_t kind = H5Tget_class(type.get());
    // Class, layout and element count must all be settled before H5Aread: it converts the stored
    // type to double and writes as many values as the dataspace declares, while `value` has room
    // for one.
    if (kind != H5T_INTEGER && kind != H5T_FLOAT) refuse(std::string(name) + " is no number");
    require(is_standard_number(type.get()), "a number of unusual layout");
    require_one_value(space.get(), name);
    double value = 0.0;
    hdf5::check(H5Aread(attribute.get(), H5T_NATIVE_DOUBLE, &value), name);
    return value;
}

void check_version(hid_t file) {
    // The two user errors in this function reach the user in their own words, as load_session
    // passes that type on. A refusal is reported as an unreadable session instead.
    if (!hdf5::check_tri(H5Aexists(file, VERSION_ATTRIBUTE), "looking up the version"))
        throw common::UserError("This is not an Orvane session.");
    const std::optional<double> version = number_attribute(file, VERSION_ATTRIBUTE);
    // Must come before the comparison below: a NaN compares false with everything and would pass
    // as a version that is not too new.
    require(version && std::isfinite(*version), "the version is no number");
    // With FILE_VERSION at 1, a stored 1 or less is accepted, while 2, or even 1.5, counts as
    // newer.
    if (*version > FILE_VERSION)
        throw common::UserError("This session was saved by a newer version of Orvane.");
}

std::string read_info(hid_t dataset, hsize_t file_size) {
    Handle type = hdf5::type_handle(H5Dget_type(dataset), "reading the type of info");
    Handle space = hdf5::space_handle(H5Dget_space(dataset), "reading the space of info");
    return read_string(type.get(), space.get(), file_size, INFO_DATASET,
                       [&](hid_t memory, void* buffer) {
                           return H5Dread(dataset, memory, H5S_ALL, H5S_ALL, H5P_DEFAULT, buffer);
                       });
}

// A file dataset opened and checked, its samples and attributes not yet read.
struct FileDataset {
    std::string name;
    // Stays open from the checks until the samples are read, so read_file_record reads the very
    // dataset that was checked.
    Handle dataset;
    hsize_t rows = 0;
    hsize_t cols = 0;
    // Selects the matrix type in read_file_record: 4 gives a FloatMatrix, 8 a DoubleMatrix.
    std::size_t element = 0;  // 4 or 8 bytes
};

// The samples of one file dataset, straight into the record's array (no second copy).
template <class Matrix>
Samples read_samples(hid_t dataset, hid_t memory_type, hsize_t rows, hsize_t cols) {
    // open_file_dataset has already held rows * cols * element to the file's size, so a damaged
    // header cannot ask for an arbitrarily large matrix here.
    Matrix m(static_cast<Index>(rows), static_cast<Index>(cols));
    hdf5::check(H5Dread(dataset, memory_type, H5S_ALL, H5S_ALL, H5P_DEFAULT, m.data()),
                "reading samples");
    return Samples(std::move(m));
}

// `budget` is what is left of the file's size: contiguous samples cannot take more than the
// file, so a larger declared size is refused before any memory is taken.
FileDataset open_file_dataset(hid_t group, const std::string& name, hsize_t& budget) {
    if (!has_hard_link(group, name.c_str())) refuse("a file dataset is missing");
    FileDataset d;
    d.name = name;
    d.dataset = hdf5::dataset_handle(H5Dopen2(group, name.c_str(), H5P_DEFAULT),
                                     "opening a file dataset");
    require_own_storage(d.dataset.get(), true);

    Handle space = hdf5::space_handle(H5Dget_space(d.dataset.get()), "reading a dataspace");
    require(H5Sget_simple_extent_type(space.get()) == H5S_SIMPLE &&
                H5Sget_simple_extent_ndims(space.get()) == 2,
            "a file dataset that is not 2-D");
    hsize_t dims[2] = {0, 0};
    hdf5::check(H5Sget_simple_extent_dims(space.get(), dims, nullptr), "reading a dataspace");
    // Also needed by the size check below, which divides by the number of columns.
    require(dims[0] >= 1 && dims[1] >= 1, "a file dataset without samples");

    Handle type = hdf5::type_handle(H5Dget_type(d.dataset.get()), "reading a dataset type");
    require(H5Tget_class(type.get()) == H5T_FLOAT, "samples that are no floating point");
    require(is_standard_float(type.get()), "samples that are neither float nor double");
    d.element = H5Tget_size(type.get());
    require(d.element == 4 || d.element == 8, "samples that are neither float nor double");
    // Divides instead of multiplying, because the product of two declared sizes could overflow and
    // look small. With 1000 bytes left and 4-byte samples, 250 values fit; at 2 columns that
    // allows 125 rows, and 126 are refused.
    require(dims[1] <= budget / d.element && dims[0] <= budget / d.element / dims[1],
            "a file dataset larger than the file");
    // Lowers the caller's budget, so the datasets of one file share its size. Several that each
    // fit alone are still refused once their sum exceeds the file.
    budget -= dims[0] * dims[1] * d.element;
    d.rows = dims[0];
    d.cols = dims[1];
    return d;
}

FileRecord read_file_record(const FileDataset& d, hsize_t file_size) {
    const hid_t dataset = d.dataset.get();
    FileRecord record;
    const auto name_text = text_attribute(dataset, "name", file_size);
    const auto path_text = text_attribute(dataset, "path", file_size);
    const auto fs = number_attribute(dataset, "fs");
    // Checked before the samples are read, so an incomplete record is refused without taking
    // memory for them.
    require(name_text && path_text && fs, "a file dataset without name, path or fs");
    record.name = *name_text;
    record.path = *path_text;
    record.fs = *fs;
    record.x = d.element == 4
                   ? read_samples<FloatMatrix>(dataset, H5T_NATIVE_FLOAT, d.rows, d.cols)
                   : read_samples<DoubleMatrix>(dataset, H5T_NATIVE_DOUBLE, d.rows, d.cols);
    record.dataset = text_attribute(dataset, "dataset", file_size).value_or("");
    return record;
}

// The members of "files" by the index their names stand for: exactly 0 .. n-1, so that they
// come in index order also past "9999" (text order would put "10000" before "2000").
std::vector<std::string> file_dataset_names(hid_t group, hsize_t file_size) {
    H5G_info_t info;
    hdf5::check(H5Gget_info(group, &info), "reading the group files");
    // Every link takes more than eight bytes of the file.
    require(info.nlinks <= file_size / 8, "more links than the file can hold");
    struct Walk {
        std::vector<std::string> names;
        bool bad = false;
    } walk;
    // One empty slot per link. The walk puts each name into the slot of its index, so the order in
    // which the library lists the links does not matter.
    walk.names.resize(static_cast<std::size_t>(info.nlinks));
    // One pass over the links (asking for them one by one by position sorts them every time).
#if H5_VERSION_GE(1, 12, 0)
    using LinkInfo = H5L_info2_t;
#define ORVANE_H5L_ITERATE H5Literate2
#else
    using LinkInfo = H5L_info_t;
#define ORVANE_H5L_ITERATE H5Literate
#endif
    // A lambda without captures converts to the plain function pointer the C library needs; its
    // state travels through `data` instead.
    const auto visit = [](hid_t, const char* name, const LinkInfo*, void* data) -> herr_t {
        auto& w = *static_cast<Walk*>(data);
        const auto index = file_dataset_index(name);
        // Refuses names that are no index, indices past the end and slots already taken. With 3
        // links named "0000", "0001" and "0003", index 3 is outside 0 .. 2, so the gap at 2 shows
        // up here.
        if (!index || *index >= w.names.size() || !w.names[*index].empty()) {
            w.bad = true;
            return 1;  // stops the walk
        }
        try {
            // Copying the name may allocate and therefore throw, which is why it is wrapped.
            w.names[*index] = name;
        } catch (...) {  // nothing may unwind through the library's frames
            w.bad = true;
            return -1;
        }
        return 0;
    };
    hdf5::check(ORVANE_H5L_ITERATE(group, H5_INDEX_NAME, H5_ITER_NATIVE, nullptr, visit, &walk),
                "reading the group files");
#undef ORVANE_H5L_ITERATE
    require(!walk.bad, "a member of files that is no file index");
    // Exactly 0 .. n-1: every slot filled.
    for (const std::string& name : walk.names) require(!name.empty(), "a missing file index");
    return walk.names;
}

StoredSession read_stored_session(const std::string& path) {
    // Every piece of metadata the library will decode below is checked by our own walk first.
    session_walk::check_session_file(path);
    Handle file = hdf5::file_handle(H5Fopen(path.c_str(), H5F_ACC_RDONLY, H5P_DEFAULT),
                                    "opening the file");
    hsize_t file_size = 0;
    hdf5::check(H5Fget_filesize(file.get(), &file_size), "reading the file size");
    // Comes before the content is interpreted, so a file of a newer version gets its own message
    // instead of being called unreadable for something this code does not know.
    check_version(file.get());

    if (!has_hard_link(file.get(), INFO_DATASET)) refuse("there is no dataset info");
    Handle info = hdf5::dataset_handle(H5Dopen2(file.get(), INFO_DATASET, H5P_DEFAULT),
                                       "opening the dataset info");
    require_own_storage(info.get(), false);
    std::vector<FileDataset> datasets;
    Handle group;
    if (has_hard_link(file.get(), FILES_GROUP)) {
        group = hdf5::group_handle(H5Gopen2(file.get(), FILES_GROUP, H5P_DEFAULT),
                                   "opening the group files");
        hsize_t budget = file_size;
        // Opens and checks all the datasets before the samples of any are read, so a bad last
        // dataset costs no time or memory for the ones before it.
        for (const std::string& name : file_dataset_names(group.get(), file_size))
            datasets.push_back(open_file_dataset(group.get(), name, budget));
        const std::uint64_t memory = common::physical_memory();
        // The budget started at the file's size, so the difference is the total of the sample
        // bytes: a file of 10 MB with 4 MB left declares 6 MB. A physical memory of 0 skips the
        // check.
        require(memory == 0 || file_size - budget <= memory, "more samples than memory");
    }

    StoredSession stored;
    // The setup is parsed before the samples are loaded, so a broken one is refused cheaply.
    stored.setup = parse_setup(read_info(info.get(), file_size));
    stored.files.reserve(datasets.size());
    for (const FileDataset& d : datasets) stored.files.push_back(read_file_record(d, file_size));
    return stored;
}

}  // namespace

// Pads to at least four digits and never cuts: 7 gives "0007" and 12345 gives "12345". The buffer
// has room for the 20 digits of the largest 64-bit index and the terminator.
std::string file_dataset_name(std::size_t index) {
    char text[32];
    std::snprintf(text, sizeof text, "%04zu", index);
    return text;
}

std::optional<std::size_t> file_dataset_index(std::string_view name) {
    std::size_t index = 0;
    const auto [end, error] = std::from_chars(name.data(), name.data() + name.size(), index);
    // Refuses an empty name, a sign, trailing characters and a number too large for size_t.
    if (error != std::errc() || end != name.data() + name.size()) return std::nullopt;
    // Formats the number again so that each index has exactly one valid name: "7" and "00007" both
    // parse as 7, but only "0007" is accepted.
    if (file_dataset_name(index) != name) return std::nullopt;
    return index;
}

// The file at `path` is untouched until the last step, so a failure while writing leaves the
// previous save in place.
void save_session(const std::string& path, const Session& session) {
    const std::string temporary = path + ".tmp";
    // Set only after the temporary file could be opened for writing; if that fails, the cleanup
    // does not delete whatever already has that name.
    bool created = false;
    try {
        hdf5::LibraryGuard quiet;
        // Built before any file is created: dump throws on text that is not valid UTF-8, and then
        // nothing on disk has changed.
        const std::string info = setup_to_json(session).dump();
        create_empty_file(temporary);
        created = true;
        write_session_file(temporary, info, session);
        // Must precede the replacement. Otherwise a power loss could leave the final name pointing
        // at data that never reached the disk.
        flush_to_disk(temporary);
        replace_durably(temporary, path);
    } catch (...) {
        const std::exception_ptr failure = std::current_exception();
        if (created) {
            // The overload with an error code does not throw when the removal fails, so the user
            // still hears of the original failure.
            std::error_code ignored;
            std::filesystem::remove(to_path(temporary), ignored);
        }
        throw common::UserError("Cannot save the session: " + failure_text(failure), failure);
    }
}

Session load_session(const std::string& path) {
    StoredSession stored;
    try {
        hdf5::LibraryGuard quiet;
        stored = read_stored_session(path);
    } catch (const common::UserError&) {
        // Must stand before the catch-all, which would replace the specific message with the
        // general one. The cause of any other failure is kept inside the new error.
        throw;
    } catch (...) {
        throw common::UserError(std::string(UNREADABLE_SESSION), std::current_exception());
    }
    try {
        // Runs after the HDF5 handles are closed, on data in memory only. The sample arrays are
        // moved along, since a copy would need their memory twice. Errors other than lack of
        // memory leave this function unchanged.
        return session_from_setup(stored.setup, std::move(stored.files));
    } catch (const std::bad_alloc&) {
        throw common::UserError(std::string(UNREADABLE_SESSION), std::current_exception());
    }
}

}  // namespace files
