// Saving and opening whole sessions: the record comes back as it was, saving replaces the
// target in one step or leaves it alone, older files are brought up to date.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include "files/session_setup.hpp"
#include "session_file_fixtures.hpp"

namespace session_file_test {
namespace {

using files::Session;

// ASSERT in a helper leaves just this function. expect_same_session therefore goes on to compare
// the channels and settings even when the files differ.
void expect_same_files(const Session& a, const Session& b) {
    // The loop runs to the size of `a` and indexes `b` with it, so the sizes must agree before it
    // starts.
    ASSERT_EQ(a.files.size(), b.files.size());
    for (std::size_t i = 0; i < a.files.size(); ++i) {
        const auto& x = a.files[i];
        const auto& y = b.files[i];
        EXPECT_EQ(x.name, y.name);
        EXPECT_EQ(x.path, y.path);
        // Sample rates are compared exactly, which holds because they are stored as 64-bit floats
        // without rounding.
        EXPECT_EQ(x.fs, y.fs);
        EXPECT_EQ(x.dataset, y.dataset);
        // The branch below chooses doubles() or floats() from `x` alone and calls the same one on
        // `y`, so both must hold the same number type by then.
        ASSERT_EQ(x.x.is_double(), y.x.is_double()) << "file " << i;
        ASSERT_EQ(x.x.rows(), y.x.rows());
        ASSERT_EQ(x.x.cols(), y.x.cols());
        if (x.x.is_double())
            EXPECT_EQ(x.x.doubles(), y.x.doubles());
        else
            EXPECT_EQ(x.x.floats(), y.x.floats());
    }
}

void expect_same_session(const Session& a, const Session& b) {
    EXPECT_EQ(a.type, b.type);
    expect_same_files(a, b);
    EXPECT_EQ(a.channels, b.channels);
    EXPECT_EQ(a.settings, b.settings);
    // Needed beside the comparison above because nlohmann compares numbers by value: 1 equals 1.0
    // there, while their dumps read "1" and "1.0".
    EXPECT_EQ(a.settings.dump(), b.settings.dump());  // same keys in the same order, same kinds
    EXPECT_EQ(a.formats, b.formats);
    EXPECT_EQ(a.labels, b.labels);
}

// Adds nothing to the base; it gives these tests a suite name of their own.
class SessionFile : public TempFolder {};

TEST_F(SessionFile, EveryTypeComesBackUnchanged) {
    // Goes through the program's own table of types, so a type added there is tested here without
    // a change.
    for (const auto& [type, plots] : files::SESSION_PLOTS) {
        SCOPED_TRACE(std::string(type));
        const Session saved = make_session(std::string(type));
        const std::string path = file(std::string(type) + ".orv");
        files::save_session(path, saved);
        const Session loaded = files::load_session(path);
        expect_same_session(saved, loaded);
        // Makes sure that the sample session has one float and one double file, so both branches
        // of expect_same_files really run.
        EXPECT_FALSE(loaded.files[0].x.is_double());
        EXPECT_TRUE(loaded.files[1].x.is_double());
        // Saving writes to the target path with ".tmp" added and then moves the result over the
        // target, so nothing may remain under that name after a success.
        EXPECT_FALSE(fs::exists(path + ".tmp"));
    }
}

TEST_F(SessionFile, SessionWithoutFilesComesBackEmpty) {
    const Session saved = files::new_session("partial");
    files::save_session(file("empty.orv"), saved);
    const Session loaded = files::load_session(file("empty.orv"));
    // Stated apart from the comparison below, which would also pass if both sessions held the same
    // files.
    EXPECT_TRUE(loaded.files.empty());
    EXPECT_TRUE(loaded.channels.empty());
    expect_same_session(saved, loaded);
}

TEST_F(SessionFile, SavingOverAnExistingFileReplacesIt) {
    const std::string path = file("s.orv");
    // The save must not depend on what the target holds: here it is plain text, and for the second
    // save a session of another type.
    write_bytes(path, "an older file that is no session at all");
    files::save_session(path, make_session("coherence"));
    EXPECT_EQ(files::load_session(path).type, "coherence");
    files::save_session(path, make_session("tpa"));
    EXPECT_EQ(files::load_session(path).type, "tpa");
    EXPECT_FALSE(fs::exists(path + ".tmp"));
}

TEST_F(SessionFile, SavingIntoAMissingFolderFailsAndLeavesNoTemporaryFile) {
    // This path is just composed; the folder is deliberately not created.
    const fs::path missing = dir_ / "missing";
    const std::string message = user_error_of(
        [&] { files::save_session((missing / "s.orv").string(), make_session("spectral")); });
    EXPECT_EQ(message.rfind("Cannot save the session: ", 0), 0u) << message;
    // A reason has to follow the prefix, so an error with an empty explanation fails.
    EXPECT_GT(message.size(), std::string("Cannot save the session: ").size());
    // The save reports the problem and does not create the folder on its own.
    EXPECT_FALSE(fs::exists(missing));
    for (const auto& entry : fs::recursive_directory_iterator(dir_))
        EXPECT_NE(entry.path().extension(), ".tmp") << entry.path();
}

TEST_F(SessionFile, FailedReplaceRemovesTheTemporaryFileAndKeepsTheTarget) {
    // A target that is a folder with content cannot be replaced by a file.
    const fs::path target = dir_ / "taken.orv";
    // Creates the target folder and a folder within it in one call, which gives the target its
    // content.
    fs::create_directories(target / "inside");
    const std::string message = user_error_of(
        [&] { files::save_session(target.string(), make_session("spectral")); });
    EXPECT_EQ(message.rfind("Cannot save the session: ", 0), 0u) << message;
    // The content is checked, not just the target, since a save that cleared the folder and made
    // it anew would also leave a folder there.
    EXPECT_TRUE(fs::is_directory(target / "inside"));
    EXPECT_FALSE(fs::exists(target.string() + ".tmp"));
}

TEST_F(SessionFile, FailureOfTheJsonLayerIsASaveErrorAndKeepsTheTarget) {
    const std::string path = file("s.orv");
    files::save_session(path, make_session("spectral"));
    // The bytes are kept, not a loaded record, so even a rewrite with the same content in another
    // layout would be noticed.
    const std::string before = read_bytes(path);
    Session bad = make_session("spectral");
    // nlohmann's dump throws on text that is not UTF-8. The error thus comes from building the
    // JSON and not from HDF5 or the file system, and it must still reach the user as an ordinary
    // save error.
    bad.channels[0].name = "\xff\xfe not UTF-8";
    const std::string message = user_error_of([&] { files::save_session(path, bad); });
    EXPECT_EQ(message.rfind("Cannot save the session: ", 0), 0u) << message;
    EXPECT_NE(message.find("UTF-8"), std::string::npos) << message;
    EXPECT_EQ(read_bytes(path), before);
    EXPECT_FALSE(fs::exists(path + ".tmp"));
}

TEST_F(SessionFile, TemporaryPathTakenByAFolderFailsAndKeepsTheTarget) {
    const std::string path = file("s.orv");
    files::save_session(path, make_session("spectral"));
    const std::string before = read_bytes(path);
    // A folder at the temporary path makes the save fail before it has a finished file to move, so
    // the target is not touched.
    fs::create_directory(path + ".tmp");
    const std::string message =
        user_error_of([&] { files::save_session(path, make_session("tpa")); });
    // The sessions differ in type, "spectral" before and "tpa" now, so the byte comparison below
    // would show even a partly successful save.
    EXPECT_EQ(message.rfind("Cannot save the session: ", 0), 0u) << message;
    EXPECT_EQ(read_bytes(path), before);
    EXPECT_TRUE(fs::is_directory(path + ".tmp"));  // not ours to remove
}

#ifndef _WIN32
// Checks made inside the child would not reach the parent, so the child prints its findings to
// stderr and the pattern compares them. The output is the message, a bar and two digits: 11 means
// that the old file was kept and the temporary link removed. _Exit ends the child without running
// exit handlers.
TEST_F(SessionFile, FullDiskGivesTheSystemsReasonAndKeepsTheOldFile) {
    // Every write to /dev/full fails as on a full disk; the temporary path leads there.
    if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full on this system";
    const std::string path = file("s.orv");
    files::save_session(path, make_session("spectral"));
    // Read before the death test so that the child can compare against the state before its
    // failing save.
    const std::string before = read_bytes(path);
    fs::create_symlink("/dev/full", path + ".tmp");
    // The HDF5 library keeps (and loses) some state of a file it failed to create, so the
    // failing save runs in a child process and leaves none of it in the test program.
    EXPECT_EXIT(
        {
            const std::string message =
                user_error_of([&] { files::save_session(path, make_session("tpa")); });
            const bool kept = read_bytes(path) == before;
            const bool cleaned = !fs::exists(fs::symlink_status(path + ".tmp"));
            std::fprintf(stderr, "%s|%d%d", message.c_str(), kept, cleaned);
            std::_Exit(0);
        },
        ::testing::ExitedWithCode(0),
        "^Cannot save the session: No space left on device\\|11$");
}
#endif

TEST_F(SessionFile, TwelveFilesComeBackInIndexOrder) {
    Session s = files::new_session("spectral");
    for (int i = 0; i < 12; ++i) {
        // Row count and sample rate both depend on `i` (3 rows at 1000 for the first, 14 rows at
        // 1011 for the last), so two files that changed places could not pass for each other.
        s.files.push_back(make_file<files::FloatMatrix>("f" + std::to_string(i) + ".wav", 3 + i,
                                                        1, 1000.0 + i));
        files::ChannelRecord ch;
        // Each file has one column and gets exactly one channel, as the loader requires of every
        // column.
        ch.file = i;
        ch.name = "f" + std::to_string(i);
        ch.type = "Not labelled";
        s.channels.push_back(ch);
    }
    files::save_session(file("twelve.orv"), s);
    const Session loaded = files::load_session(file("twelve.orv"));
    // Must hold before the loop below indexes twelve files. With more than ten files, an order
    // taken from unpadded names would put 10 before 2.
    ASSERT_EQ(loaded.files.size(), 12u);
    for (int i = 0; i < 12; ++i) {
        EXPECT_EQ(loaded.files[i].name, "f" + std::to_string(i) + ".wav");
        EXPECT_EQ(loaded.files[i].x.rows(), 3 + i);
    }
    expect_same_session(s, loaded);
}

TEST_F(SessionFile, FilesPastIndex9999ComeBackInIndexOrderNotTextOrder) {
    // 10001 files: four distinct datasets at 0, 2000, 9999 and 10000, the others links to the
    // first. In text order "10000" would come right after "0999".
    Session s = files::new_session("spectral");
    // Saved as 0000 to 0003 with 2, 3, 4 and 5 rows, so each of the four can be recognised after
    // the renaming.
    for (int i = 0; i < 4; ++i)
        s.files.push_back(make_file<files::FloatMatrix>("f" + std::to_string(i) + ".wav", 2 + i,
                                                        1, 1000.0));
    // One channel for each of the 10001 files the edit below makes.
    for (int k = 0; k <= 10000; ++k) {
        // At the time of the save most of these channels point to files that do not exist yet. The
        // record becomes consistent with the edit below, so it must not be loaded in between.
        files::ChannelRecord c;
        c.file = k;
        s.channels.push_back(c);
    }
    const std::string path = file("many.orv");
    files::save_session(path, s);
    {
        H5Edit edit(path);
        // The moves come before the links, because the loop below fills the names 0001 to 0003
        // again and would find them taken.
        for (const auto& [from, to] : {std::pair{"files/0003", "files/10000"},
                                       std::pair{"files/0002", "files/9999"},
                                       std::pair{"files/0001", "files/2000"}})
            files::hdf5::check(H5Lmove(edit.id(), from, edit.id(), to, H5P_DEFAULT, H5P_DEFAULT),
                               "move");
        // Links 1 to 9998 without 2000, which are 9997 names; with 0, 2000, 9999 and 10000 that
        // makes 10001. Hard links are further names of the same object, so the file stays small,
        // and unlike soft links the loader accepts them.
        for (std::size_t k = 1; k < 9999; ++k)
            if (k != 2000)
                files::hdf5::check(H5Lcreate_hard(edit.id(), "files/0000", edit.id(),
                                                  ("files/" + files::file_dataset_name(k)).c_str(),
                                                  H5P_DEFAULT, H5P_DEFAULT),
                                   "link");
    }
    const Session loaded = files::load_session(path);
    ASSERT_EQ(loaded.files.size(), 10001u);
    EXPECT_EQ(loaded.files[0].name, "f0.wav");
    EXPECT_EQ(loaded.files[1].name, "f0.wav");
    // The neighbours 1999 and 2000 lead to different datasets, so an order that is off by one
    // place would show here.
    EXPECT_EQ(loaded.files[1999].name, "f0.wav");
    EXPECT_EQ(loaded.files[2000].name, "f1.wav");
    EXPECT_EQ(loaded.files[9999].name, "f2.wav");
    EXPECT_EQ(loaded.files[10000].name, "f3.wav");
    // The fourth file was made with 2 + 3 = 5 rows, so its samples arrived at index 10000 along
    // with its name.
    EXPECT_EQ(loaded.files[10000].x.rows(), 5);
}

TEST(FileDatasetNames, AtLeastFourDigitsAndBackPastTheFourDigits) {
    EXPECT_EQ(files::file_dataset_name(0), "0000");
    EXPECT_EQ(files::file_dataset_name(11), "0011");
    EXPECT_EQ(files::file_dataset_name(9999), "9999");
    EXPECT_EQ(files::file_dataset_name(10000), "10000");
    EXPECT_EQ(files::file_dataset_name(123456), "123456");
    // The index comes back as an optional, and an empty one does not equal any number, so a
    // refused name fails as well.
    for (std::size_t i : {0u, 7u, 2000u, 9999u, 10000u, 10001u, 999999u})
        EXPECT_EQ(files::file_dataset_index(files::file_dataset_name(i)), i);
    // Text order would put 10000 before 2000; the indices do not.
    EXPECT_LT(*files::file_dataset_index("2000"), *files::file_dataset_index("10000"));
    // Each index has exactly one valid name. "01000" would read as 1000, which is already "1000",
    // so padding beyond four digits is refused. Signs and spaces, which many number parsers skip
    // or accept, are refused too, and the long row of nines does not fit into 64 bits.
    for (const char* bad : {"", "000", "0", "00000", "01000", "00010000", "abcd", "000a",
                            "-001", "+001", " 001", "0001 ", "99999999999999999999999"})
        EXPECT_FALSE(files::file_dataset_index(bad).has_value()) << "'" << bad << "'";
}

// ---- older files

class OlderFile : public TempFolder {
protected:
    // Saves `s`, replaces its settings in the stored setup by `settings`, and opens it again.
    Session reopen_with_settings(const Session& s, const nlohmann::ordered_json& settings) {
        const std::string path = file("old.orv");
        // The save supplies good files and channels; just the settings in the stored setup are
        // then made to look old.
        files::save_session(path, s);
        nlohmann::ordered_json setup = files::setup_to_json(s);
        // Replaces the whole object, so keys that are not in `settings` are really absent from the
        // file.
        setup["settings"] = settings;
        {
            // The block ends the edit before load_session opens the file.
            H5Edit edit(path);
            edit.remove("info");
            edit.text_dataset("info", setup.dump());
        }
        return files::load_session(path);
    }
};

TEST_F(OlderFile, ReferenceChannelOfACoherenceSessionSetsTheChannelTypes) {
    Session s = make_session("coherence");
    // Clears the types first, so that the ones found after loading can come from nothing but the
    // old setting.
    for (auto& ch : s.channels) ch.type = "Not labelled";
    nlohmann::ordered_json settings = s.settings;
    // Channel 1 becomes "Input" and the channels 0, 2 and 3 become "Output".
    settings["reference_channel"] = 1;
    const Session loaded = reopen_with_settings(s, settings);
    ASSERT_EQ(loaded.channels.size(), 4u);
    EXPECT_EQ(loaded.channels[0].type, "Output");
    EXPECT_EQ(loaded.channels[1].type, "Input");
    EXPECT_EQ(loaded.channels[2].type, "Output");
    EXPECT_EQ(loaded.channels[3].type, "Output");
    // The old key has been turned into channel types and must go, or a later save would write it
    // again.
    EXPECT_FALSE(loaded.settings.contains("reference_channel"));
}

TEST_F(OlderFile, ReferenceChannelElsewhereOrWithoutValueIsDropped) {
    for (const char* type : {"spectral", "coherence"}) {
        SCOPED_TRACE(type);
        Session s = make_session(type);
        nlohmann::ordered_json settings = s.settings;
        // Two ways for the key to carry nothing usable: a real index in a spectral session, and
        // null in a coherence session. Both must leave the channel types alone and still lose the
        // key.
        settings["reference_channel"] = std::string(type) == "spectral"
                                            ? nlohmann::ordered_json(1)
                                            : nlohmann::ordered_json(nullptr);
        const Session loaded = reopen_with_settings(s, settings);
        EXPECT_EQ(loaded.channels, s.channels);
        EXPECT_FALSE(loaded.settings.contains("reference_channel"));
    }
}

TEST_F(OlderFile, MissingSettingsGetTheTypesDefaultsAndExtraKeysStay) {
    const Session s = make_session("tpa");
    // Holds two keys: one that the type knows, with a value to be kept, and one it does not know.
    nlohmann::ordered_json settings = {{"nfft", 1024}, {"later_setting", "kept"}};
    const Session loaded = reopen_with_settings(s, settings);
    EXPECT_EQ(loaded.settings["excitation"], "hammer");
    EXPECT_EQ(loaded.settings["nfft"], 1024);
    EXPECT_EQ(loaded.settings["overlap"], 0.5);
    EXPECT_EQ(loaded.settings["later_setting"], "kept");
    std::vector<std::string> keys;
    for (const auto& [key, value] : loaded.settings.items()) keys.push_back(key);
    // The known keys stand in the order of the type's defaults, with the stored 1024 in the place
    // of nfft, and the unknown key follows at the end. A session written with fewer keys therefore
    // gets the same layout as a new one.
    EXPECT_EQ(keys, (std::vector<std::string>{"nfft", "overlap", "window", "remove_mean",
                                              "output_channel", "simultaneous", "excitation",
                                              "later_setting"}));
}

TEST_F(OlderFile, EarliestHdf5FormatAsOtherWritersMakeItOpens) {
    // The library's default format (no checksums, version-1 object headers, no attribute
    // order): what an older writer makes. A file dataset without "dataset" reads as "".
    files::Session s = make_session("spectral");
    // Keeps the first file and its two channels, so one dataset written by hand below is enough
    // for a valid session.
    s.files.resize(1);
    s.channels.resize(2);
    s.labels["psd"].clear();
    const std::string path = file("plain.orv");
    {
        Handle f = files::hdf5::file_handle(
            H5Fcreate(path.c_str(), H5F_ACC_TRUNC, H5P_DEFAULT, H5P_DEFAULT), "create");
        // Closed so that H5Edit can open the same file again. The version is set at creation,
        // which is why the file is made here with default properties and not by save_session.
        f.close("close");
        H5Edit edit(path);
        edit.int_attribute(".", "orvane_session", 1);
        edit.text_dataset("info", files::setup_to_json(s).dump());
        Handle g = files::hdf5::group_handle(
            H5Gcreate2(edit.id(), "files", H5P_DEFAULT, H5P_DEFAULT, H5P_DEFAULT), "group");
        // The first file holds floats, which matches the 32-bit type of the dataset. Its data is
        // passed in one piece, in the same row-major order that the dataset uses.
        const files::FloatMatrix& x = s.files[0].x.floats();
        const hsize_t dims[2] = {static_cast<hsize_t>(x.rows()), static_cast<hsize_t>(x.cols())};
        Handle space = files::hdf5::space_handle(H5Screate_simple(2, dims, nullptr), "space");
        Handle d = files::hdf5::dataset_handle(
            H5Dcreate2(g.get(), "0000", H5T_IEEE_F32LE, space.get(), H5P_DEFAULT, H5P_DEFAULT,
                       H5P_DEFAULT),
            "dataset");
        files::hdf5::check(
            H5Dwrite(d.get(), H5T_NATIVE_FLOAT, H5S_ALL, H5S_ALL, H5P_DEFAULT, x.data()), "write");
        d.close("close");
        edit.text_attribute("files/0000", "name", s.files[0].name);
        edit.text_attribute("files/0000", "path", s.files[0].path);
        Handle scalar = files::hdf5::space_handle(H5Screate(H5S_SCALAR), "space");
        Handle a = files::hdf5::attribute_handle(
            H5Acreate_by_name(edit.id(), "files/0000", "fs", H5T_IEEE_F64LE, scalar.get(),
                              H5P_DEFAULT, H5P_DEFAULT, H5P_DEFAULT),
            "fs");
        // Written from a native double into a little-endian attribute; the library converts where
        // the two differ.
        files::hdf5::check(H5Awrite(a.get(), H5T_NATIVE_DOUBLE, &s.files[0].fs), "fs");
    }
    {
        Handle f = files::hdf5::file_handle(H5Fopen(path.c_str(), H5F_ACC_RDONLY, H5P_DEFAULT),
                                            "open");
        H5F_info2_t info;
        files::hdf5::check(H5Fget_info2(f.get(), &info), "info");
        // Stops the test if the library's defaults produce a newer format, since the load below
        // would then no longer show anything about old files.
        ASSERT_EQ(info.super.version, 0u);  // really the earliest format
    }
    const Session loaded = files::load_session(path);
    expect_same_session(s, loaded);
    // The attribute "dataset" was not written above, so the empty text comes from the loader.
    EXPECT_EQ(loaded.files[0].dataset, "");
}

}  // namespace
}  // namespace session_file_test
