// Opening files that are not good sessions: each ends in its user error and never in a crash.
// Every case starts from a good saved session and breaks one thing with the HDF5 C API.

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "files/session_setup.hpp"
#include "session_file_fixtures.hpp"

namespace session_file_test {
namespace {

using Json = nlohmann::ordered_json;

// The message nlohmann's reader gives for `text`, which the loader must pass on unchanged.
std::string json_reader_message(const std::string& text) {
    // Text that does parse gives "(parsed)". The cases below that use this helper expect its
    // result from the loader, so a sample that turned out to be valid JSON would fail its case
    // instead of passing unnoticed.
    try {
        // With its default arguments parse throws on bad input, so the message normally comes from
        // the catch below.
        if (!Json::parse(text).is_discarded()) return "(parsed)";
    } catch (const Json::exception& e) {
        return e.what();
    }
    return "(parsed)";
}

// The stored setup of `path` replaced by `setup`.
void replace_info(const std::string& path, const std::string& setup) {
    // The edit is a local object, so it is gone before the caller loads the file.
    H5Edit edit(path);
    // The old dataset has to go first, since HDF5 does not create a second link under a name that
    // is taken.
    edit.remove("info");
    edit.text_dataset("info", setup);
}

// The stored setup of a good spectral session, changed by `change`.
std::function<void(const std::string&)> setup_change(std::function<void(Json&)> change) {
    // `change` is captured by value because the returned function outlives this call and runs
    // later, when the case is carried out.
    return [change](const std::string& path) {
        // The setup is built anew and not read from the file, so the result fits just a file saved
        // from make_session("spectral"). On top of another session, the channels and settings
        // would belong to different records.
        Json setup = files::setup_to_json(make_session("spectral"));
        change(setup);
        replace_info(path, setup.dump());
    };
}

// A case is a way to spoil a good file and the exact message that must come out of it. `what`
// names the case when it fails.
struct Case {
    const char* what;
    std::function<void(const std::string&)> make;  // turns the good file at the path bad
    std::string message;
};

class Refusal : public TempFolder {
protected:
    // Each call saves a good session to the same path again, so nothing of an earlier case
    // remains, even when that case deleted the file or replaced it with other bytes.
    std::string message_for(const Case& c) {
        const std::string path = file("bad.orv");
        files::save_session(path, make_session("spectral"));
        c.make(path);
        return user_error_of([&] { (void)files::load_session(path); });
    }
};

TEST_F(Refusal, EachLoadMessageWithASmallCraftedFile) {
    // The bytes 0xff and 0xfe occur nowhere in valid UTF-8. Apart from them the text is a complete
    // JSON object, so the encoding is what the reader stumbles over.
    const std::string not_utf8 = "{\"type\": \"sp\xff\xfe\"}";
    // Ends after a comma, in the middle of the object.
    const std::string not_json = "{\"type\": \"spectral\",";
    // An initializer list of pairs that begin with a string becomes a JSON object. The case "a bad
    // format value" stores the same 100 in a session and expects from the loader exactly what
    // check_format says about this object.
    const Json bad_format = {{"title_size", 100}};
    const std::vector<Case> cases = {
        {"no file at all", [](const std::string& p) { fs::remove(p); }, UNREADABLE},
        {"a WAV file",
         [](const std::string& p) {
             // The length is given because the text contains zero bytes, at which a std::string
             // made from the bare literal would end. 16 bytes and 28 zeros make 44.
             write_bytes(p, std::string("RIFF\x24\0\0\0WAVEfmt ", 16) + std::string(28, '\0'));
         },
         UNREADABLE},
        {"a text file", [](const std::string& p) { write_bytes(p, "no session"); }, UNREADABLE},
        {"a session moved behind bytes its superblock does not count",
         [](const std::string& p) { write_bytes(p, std::string(512, '\0') + read_bytes(p)); },
         UNREADABLE},
        {"an HDF5 file of another program",
         [](const std::string& p) { H5Edit(p).remove_attribute(".", "orvane_session"); },
         "This is not an Orvane session."},
        {"a newer version",
         [](const std::string& p) {
             // The attribute exists in the good file, so it is removed before it is written again
             // with 2, one more than the version that a save writes.
             H5Edit edit(p);
             edit.remove_attribute(".", "orvane_session");
             edit.int_attribute(".", "orvane_session", 2);
         },
         "This session was saved by a newer version of Orvane."},
        {"a version that is no number",
         [](const std::string& p) {
             // The text "1" shows the right digit in the wrong type, so the loader has to look at
             // the type of the attribute and not just at its value.
             H5Edit edit(p);
             edit.remove_attribute(".", "orvane_session");
             edit.text_attribute(".", "orvane_session", "1");
         },
         UNREADABLE},
        {"no dataset info", [](const std::string& p) { H5Edit(p).remove("info"); }, UNREADABLE},
        {"info that is no text",
         [](const std::string& p) {
             // The name "info" still exists and is still a dataset; what differs is that it holds
             // a float matrix of one value instead of a string.
             H5Edit edit(p);
             edit.remove("info");
             edit.file_dataset("info", H5T_IEEE_F32LE, {1, 1});
         },
         UNREADABLE},
        {"info that is not JSON", [&](const std::string& p) { replace_info(p, not_json); },
         json_reader_message(not_json)},
        {"info that is not UTF-8", [&](const std::string& p) { replace_info(p, not_utf8); },
         json_reader_message(not_utf8)},
        {"info that is no object", [](const std::string& p) { replace_info(p, "[1, 2]"); },
         UNREADABLE},
        {"an unknown session type", setup_change([](Json& s) { s["type"] = "modal"; }),
         "This version of Orvane cannot open a session of type 'modal'."},
        {"a type that is no text", setup_change([](Json& s) { s["type"] = 3; }), UNREADABLE},
        {"no labels", setup_change([](Json& s) { s.erase("labels"); }), UNREADABLE},
        {"no format of a plot key", setup_change([](Json& s) { s["formats"].erase("psd"); }),
         UNREADABLE},
        {"a bad format value",
         setup_change([&](Json& s) { s["formats"]["psd"]["title_size"] = 100; }),
         user_error_of([&] { (void)files::check_format(bad_format); })},
        {"channels that are no list", setup_change([](Json& s) { s["channels"] = Json::object(); }),
         UNREADABLE},
        {"settings that are no object", setup_change([](Json& s) { s["settings"] = "x"; }),
         UNREADABLE},
        {"a channel of a file that is not there",
         setup_change([](Json& s) { s["channels"][0]["file"] = 2; }), UNREADABLE},
        {"a channel of a column that is not there",
         setup_change([](Json& s) { s["channels"][3]["column"] = 2; }), UNREADABLE},
        {"a negative column", setup_change([](Json& s) { s["channels"][0]["column"] = -1; }),
         UNREADABLE},
        {"a calibration that is no number",
         setup_change([](Json& s) { s["channels"][0]["cal"] = "1.0"; }), UNREADABLE},
        {"a channel without its name",
         setup_change([](Json& s) { s["channels"][1].erase("name"); }), UNREADABLE},
        {"a setting of the wrong kind",
         setup_change([](Json& s) { s["settings"]["nfft"] = "big"; }), UNREADABLE},
        {"a file's column without its channel",
         setup_change([](Json& s) { s["channels"].erase(3); }), UNREADABLE},
        {"a column with two channels",
         setup_change([](Json& s) { s["channels"][1]["column"] = 0; }), UNREADABLE},
        {"a channel more than the files have columns",
         setup_change([](Json& s) { s["channels"].push_back(s["channels"][3]); }), UNREADABLE},
        {"channels out of column order",
         setup_change([](Json& s) { std::swap(s["channels"][0], s["channels"][1]); }),
         UNREADABLE},
        {"channels out of file order",
         setup_change([](Json& s) {
             // The good order of file and column is (0,0), (0,1), (1,0), (1,1). The two swaps make
             // it (1,0), (1,1), (0,0), (0,1): columns still rise within each file and every column
             // still has its channel, so the order of the files is all that is wrong.
             std::swap(s["channels"][0], s["channels"][2]);
             std::swap(s["channels"][1], s["channels"][3]);
         }),
         UNREADABLE},
        {"a window that does not exist",
         setup_change([](Json& s) { s["settings"]["window"] = "kaiser"; }), UNREADABLE},
        {"a block of one sample", setup_change([](Json& s) { s["settings"]["nfft"] = 1; }),
         UNREADABLE},
        {"a negative block size", setup_change([](Json& s) { s["settings"]["nfft"] = -4096; }),
         UNREADABLE},
        {"a block size that is no whole number",
         setup_change([](Json& s) { s["settings"]["nfft"] = 2048.5; }), UNREADABLE},
        {"a label without its place",
         setup_change([](Json& s) { s["labels"]["psd"][0].erase("x"); }), UNREADABLE},
        {"labels that are no list", setup_change([](Json& s) { s["labels"]["time"] = 1; }),
         UNREADABLE},
        {"a dataset key the type does not use",
         [](const std::string& p) {
             // The value "frf" is one that a "tpa" session stores, so it is refused here because
             // of the session type and not because the word is unknown.
             H5Edit edit(p);
             edit.remove_attribute("files/0000", "dataset");
             edit.text_attribute("files/0000", "dataset", "frf");
         },
         UNREADABLE},
        {"a file dataset without its name",
         [](const std::string& p) { H5Edit(p).remove_attribute("files/0001", "name"); },
         UNREADABLE},
        {"a file dataset without its sample rate",
         [](const std::string& p) { H5Edit(p).remove_attribute("files/0000", "fs"); }, UNREADABLE},
        {"a file dataset that is 1-D",
         [](const std::string& p) {
             // Keeps the 40 rows and drops the second dimension, so there is no column count to
             // compare with the channels.
             H5Edit edit(p);
             edit.remove("files/0001");
             edit.file_dataset("files/0001", H5T_IEEE_F64LE, {40});
         },
         UNREADABLE},
        {"a file dataset of integers",
         [](const std::string& p) {
             // The shape stays 40 by 2, so the number type is what has to be noticed.
             H5Edit edit(p);
             edit.remove("files/0001");
             edit.file_dataset("files/0001", H5T_STD_I32LE, {40, 2});
         },
         UNREADABLE},
        {"a file dataset without samples",
         [](const std::string& p) {
             // The two columns still match the channels of the file; there are just no rows.
             H5Edit edit(p);
             edit.remove("files/0001");
             edit.file_dataset("files/0001", H5T_IEEE_F64LE, {0, 2});
         },
         UNREADABLE},
        {"a file dataset far larger than the file",
         [](const std::string& p) {
             // Declares 2^40 rows of 2 columns of 8 bytes, which is 2^44 bytes or 16 TiB. The
             // loader must compare this with what the file can hold before it allocates anything.
             // The shift starts from hsize_t because shifting an int by 40 is undefined.
             H5Edit edit(p);
             edit.remove("files/0001");
             edit.file_dataset("files/0001", H5T_IEEE_F64LE, {hsize_t{1} << 40, 2});
         },
         UNREADABLE},
        {"a file dataset stored in another file",
         [](const std::string& p) {
             // The 640 bytes are 40 rows times 2 columns times 8 bytes, so the external part has
             // exactly the size the dataset needs, and where the samples lie is what is wrong.
             // Setting the property merely records the path and does not open it.
             H5Edit edit(p);
             edit.remove("files/0001");
             Handle dcpl = files::hdf5::plist_handle(H5Pcreate(H5P_DATASET_CREATE), "dcpl");
             files::hdf5::check(H5Pset_external(dcpl.get(), "/etc/hostname", 0, 640), "external");
             edit.file_dataset("files/0001", H5T_IEEE_F64LE, {40, 2}, dcpl.get());
         },
         UNREADABLE},
        {"a file dataset in chunks",
         [](const std::string& p) {
             H5Edit edit(p);
             edit.remove("files/0001");
             Handle dcpl = files::hdf5::plist_handle(H5Pcreate(H5P_DATASET_CREATE), "dcpl");
             // A chunk needs as many dimensions as the dataset. With 8 rows and both columns in
             // each, the 40 rows make 5 full chunks.
             const hsize_t chunk[2] = {8, 2};
             files::hdf5::check(H5Pset_chunk(dcpl.get(), 2, chunk), "chunk");
             edit.file_dataset("files/0001", H5T_IEEE_F64LE, {40, 2}, dcpl.get());
         },
         UNREADABLE},
        {"a file dataset behind an external link",
         [](const std::string& p) {
             // HDF5 creates an external link without looking for its target, so other.orv need not
             // exist for this edit to succeed.
             H5Edit edit(p);
             edit.remove("files/0001");
             files::hdf5::check(H5Lcreate_external("other.orv", "/files/0000", edit.id(),
                                                   "files/0001", H5P_DEFAULT, H5P_DEFAULT),
                                "external link");
         },
         UNREADABLE},
        {"a file dataset behind a soft link",
         [](const std::string& p) {
             // The link leads to a good dataset in the same file that also has two columns.
             // Following it would give usable samples, so the refusal has to come from the kind of
             // the link.
             H5Edit edit(p);
             edit.remove("files/0001");
             files::hdf5::check(H5Lcreate_soft("/files/0000", edit.id(), "files/0001",
                                               H5P_DEFAULT, H5P_DEFAULT),
                                "soft link");
         },
         UNREADABLE},
        {"a member of files that is no index",
         [](const std::string& p) {
             // The dataset itself is unchanged; just its name no longer reads as an index.
             H5Edit edit(p);
             files::hdf5::check(H5Lmove(edit.id(), "files/0001", edit.id(), "files/extra",
                                        H5P_DEFAULT, H5P_DEFAULT),
                                "move");
         },
         UNREADABLE},
        {"a gap in the file indices",
         [](const std::string& p) {
             // Leaves the indices 0 and 2. Both names are valid by themselves, so the loader has
             // to notice that 1 is not there.
             H5Edit edit(p);
             files::hdf5::check(H5Lmove(edit.id(), "files/0001", edit.id(), "files/0002",
                                        H5P_DEFAULT, H5P_DEFAULT),
                                "move");
         },
         UNREADABLE},
    };
    for (const Case& c : cases) {
        ASSERT_FALSE(c.message.empty()) << c.what;  // a good file would match an empty one
        // The whole message is compared, not a part of it, so a change of wording in the loader
        // has to be made here too.
        EXPECT_EQ(message_for(c), c.message) << c.what;
    }
}

// Whether loading `path` is refused by our own checks, before the HDF5 library fails on what
// it decodes: a failure of the library itself means a check is missing.
::testing::AssertionResult refused_before_the_library(const std::string& path) {
    try {
        (void)files::load_session(path);
    } catch (const common::UserError& e) {
        // Another user error is a failure too, and its text is shown, since the input was then
        // refused for a different reason than expected.
        if (e.what() != UNREADABLE) return ::testing::AssertionFailure() << e.what();
        // Without a cause the loader raised the error directly, so no exception from a lower layer
        // was involved.
        if (!e.cause()) return ::testing::AssertionSuccess();
        try {
            // An exception_ptr does not tell its type, so it is thrown again and sorted by the
            // handlers below. LibraryError must stand before the catch-all, which would otherwise
            // take it and turn a failure of the library into a success.
            std::rethrow_exception(e.cause());
        } catch (const files::hdf5::LibraryError& library) {
            return ::testing::AssertionFailure() << "the library failed: " << library.what();
        } catch (...) {
        }
        // Reached when the cause was something other than a LibraryError, which counts as a
        // refusal by our own checks.
        return ::testing::AssertionSuccess();
    }
    // Reached when load_session returned without throwing.
    return ::testing::AssertionFailure() << "loaded";
}

TEST_F(Refusal, ObjectsOfTheWrongKindAreRefusedBeforeTheLibraryOpensThem) {
    // The loader opens info and the members of files as datasets and files as a group.
    struct Edit {
        // Unlike Case this holds no message, because refused_before_the_library expects UNREADABLE
        // for every edit.
        const char* what;
        std::function<void(const std::string&)> make;
    };
    const std::vector<Edit> edits = {
        {"info that is a group",
         [](const std::string& p) {
             // The name still exists after this edit, so a check for existence alone would let it
             // through to a dataset call on a group.
             H5Edit edit(p);
             edit.remove("info");
             edit.group("info");
         }},
        {"files that is a dataset",
         [](const std::string& p) {
             // Removing the group also takes away the path to both file datasets, so the loader
             // meets a dataset where it expects to list members.
             H5Edit edit(p);
             edit.remove("files");
             edit.text_dataset("files", "x");
         }},
        {"a member of files that is a group",
         [](const std::string& p) {
             // "files/0001" keeps a valid index name, and the gap check has nothing to find; the
             // kind of the object is what is wrong.
             H5Edit edit(p);
             edit.remove("files/0001");
             edit.group("files/0001");
         }},
    };
    for (const Edit& e : edits) {
        // The same path is used for each edit, and the save puts a good session there first.
        const std::string path = file("bad.orv");
        files::save_session(path, make_session("spectral"));
        e.make(path);
        EXPECT_TRUE(refused_before_the_library(path)) << e.what;
    }
}

TEST_F(Refusal, FuzzFindingsAreRefused) {
    // Inputs the fuzzer found (and hand edits of its findings), each of which made the HDF5
    // library loop for ever, read or write past its buffers or take gigabytes: damaged heap
    // collections, text types whose sizes disagree with their stored values, a version number
    // of a bit layout past its own bytes, a damaged dataset layout or group, a local heap whose
    // free list runs in a circle, an info that is a group. They must all be refused before the
    // library reads them.
    const fs::path folder = fs::path(ORVANE_TEST_DATA) / "data" / "fuzz" / "load_session";
    std::vector<fs::path> inputs;
    // Every entry of the folder is taken as an input, so a new finding is tested as soon as it is
    // put there, and a file that loads well must not be.
    for (const auto& entry : fs::directory_iterator(folder)) inputs.push_back(entry.path());
    // With an empty folder the loop below would run zero times and the test would pass without
    // having tested anything.
    ASSERT_FALSE(inputs.empty()) << folder;
    for (const fs::path& input : inputs)
        EXPECT_TRUE(refused_before_the_library(input.string())) << input.filename();
}

TEST_F(Refusal, WhatIsMissingOrOutOfRangeButHarmlessIsRepaired) {
    const std::string path = file("repair.orv");
    files::Session s = make_session("spectral");
    s.settings["spectrogram_channel"] = 7;  // there are four channels
    files::save_session(path, s);
    // The H5Edit is a temporary that ends with this statement, before the file is loaded in the
    // next one.
    H5Edit(path).remove_attribute("files/0001", "dataset");
    const files::Session loaded = files::load_session(path);
    // Valid channels are 0 to 3, so 7 falls back to 0 instead of making the whole session
    // unreadable.
    EXPECT_EQ(loaded.settings["spectrogram_channel"], 0);
    EXPECT_EQ(loaded.files[1].dataset, "");
    // The name beside the removed attribute is still read, so the repair does not empty the rest
    // of the file's record.
    EXPECT_EQ(loaded.files[1].name, "b.wav");

    Json setup = files::setup_to_json(make_session("partial"));
    // The other end of the range: a negative index, in a session type that uses another setting.
    // It is put into the stored JSON after the save, so it reaches the loader as it is.
    setup["settings"]["output_channel"] = -1;
    files::save_session(path, make_session("partial"));
    replace_info(path, setup.dump());
    EXPECT_EQ(files::load_session(path).settings["output_channel"], 0);
}

}  // namespace
}  // namespace session_file_test

namespace session_file_test {
namespace {

// The loaded record of a good session of `type` whose stored setup `change` edits.
files::Session load_changed(const std::string& path, const std::string& type,
                            const std::function<void(Json&)>& change) {
    // The file and the setup come from the same record, so `change` is the one difference between
    // what was saved and what is loaded. The stored setup is replaced as a whole and not patched
    // inside the file.
    const files::Session s = make_session(type);
    files::save_session(path, s);
    Json setup = files::setup_to_json(s);
    change(setup);
    replace_info(path, setup.dump());
    return files::load_session(path);
}

TEST_F(Refusal, SingleChannelAndMultichannelFilesAreNotMixed) {
    const std::string path = file("mixed.orv");
    files::save_session(path, make_session("spectral"));
    {
        // The inner block ends this edit before replace_info opens the same file for its own.
        H5Edit edit(path);
        edit.remove("files/0001");
        // The first file keeps its two columns, so one single-channel file now stands beside a
        // multichannel one.
        edit.file_dataset("files/0001", H5T_IEEE_F64LE, {40, 1});
    }
    Json setup = files::setup_to_json(make_session("spectral"));
    // Channel 3 belonged to the second column of the second file, which is gone. If it stayed, the
    // session could be refused for a channel without a column, and the rule against mixing would
    // not be reached.
    setup["channels"].erase(3);
    replace_info(path, setup.dump());
    try {
        (void)files::load_session(path);
        FAIL() << "a session of mixed files loaded";
    } catch (const common::UserError& e) {
        EXPECT_EQ(e.what(), UNREADABLE);
        // Must stop the test when there is no cause, because rethrow_exception may not be given a
        // null pointer.
        ASSERT_TRUE(e.cause());
        try {
            std::rethrow_exception(e.cause());
        } catch (const common::UserError& cause) {
            const std::string text = cause.what();
            // With 0 as the start, rfind looks at the beginning of the text alone, so this asks
            // whether the message starts with these words. A cause of another type passes this
            // handler and is reported by the test framework as a failure.
            EXPECT_EQ(text.rfind("A session cannot mix", 0), 0u) << text;
        }
    }
}

TEST_F(Refusal, ExcitationIsOneOfItsTwoValuesWhereTheSessionReadsIt) {
    const std::string path = file("excitation.orv");
    EXPECT_EQ(user_error_of([&] {
                  (void)load_changed(path, "tpa",
                                     [](Json& s) { s["settings"]["excitation"] = "impulse"; });
              }),
              UNREADABLE);
    // The two accepted values come back as they were, so the check above does not refuse or
    // rewrite good ones. `kept` can be captured by reference, since load_changed runs the change
    // before it returns.
    for (const char* kept : {"hammer", "running"})
        EXPECT_EQ(load_changed(path, "tpa", [&](Json& s) { s["settings"]["excitation"] = kept; })
                      .settings["excitation"],
                  kept);
    // Another program's key of the same name in a session type that never reads it stays.
    EXPECT_EQ(load_changed(path, "spectral", [](Json& s) { s["settings"]["excitation"] = 7; })
                  .settings["excitation"],
              7);
}

TEST_F(Refusal, OverlapIsBroughtIntoTheRangeTheFormShows) {
    const std::string path = file("overlap.orv");
    // Values outside the range go to its nearer end: 1.5 becomes 0.95 and -0.25 becomes 0.0. The
    // rows at both ends and inside show that a value in the range is left alone.
    const struct {
        Json stored;
        double loaded;
        const char* why;
    } rows[] = {
        {0.9999, 0.95, "above what the form shows"},
        {1.5, 0.95, "a whole block or more"},
        {-0.25, 0.0, "below no overlap"},
        {0.95, 0.95, "the largest the form shows, unchanged"},
        {0.0, 0.0, "no overlap, unchanged"},
        {0.625, 0.625, "inside the range, unchanged"},
    };
    for (const auto& row : rows) {
        const files::Session s =
            load_changed(path, "spectral", [&](Json& j) { j["settings"]["overlap"] = row.stored; });
        // The kind is checked apart from the value, because the integer 0 would equal 0.0 in the
        // comparison below and yet be written back as 0 instead of 0.0.
        EXPECT_TRUE(s.settings["overlap"].is_number_float()) << row.why;
        EXPECT_EQ(s.settings["overlap"].get<double>(), row.loaded) << row.why;
    }
}

TEST_F(Refusal, UnknownChannelKeysSurviveALoadAndASave) {
    const std::string path = file("keys.orv");
    // One value is a nested object and the other a plain string, so keeping unknown keys must work
    // for whole JSON values and not for text alone.
    const Json extra = {{"sensor", {{"serial", "A-17"}, {"axis", 2}}}, {"colour", "#ff8800"}};
    files::Session loaded = load_changed(path, "spectral", [&](Json& s) {
        // Added in the order sensor, colour, which is not alphabetical. The key list at the end
        // would therefore notice if the extra keys were sorted.
        for (const auto& [key, value] : extra.items()) s["channels"][2][key] = value;
    });
    EXPECT_EQ(loaded.channels[2].extra, extra);
    // A neighbouring channel stays without extras, so the record's own keys are not collected as
    // unknown ones and nothing leaks from channel 2.
    EXPECT_TRUE(loaded.channels[0].extra.empty());
    EXPECT_EQ(loaded.channels[2].name, make_session("spectral").channels[2].name);

    const std::string again = file("again.orv");
    // The second round starts from the loaded record, not from the edited JSON, so it shows that a
    // save writes what the load kept.
    files::save_session(again, loaded);
    const files::Session reloaded = files::load_session(again);
    EXPECT_EQ(reloaded.channels, loaded.channels);
    // Written after the record's own keys, in their stored order.
    const Json written = files::setup_to_json(reloaded)["channels"][2];
    std::vector<std::string> keys;
    for (const auto& [key, value] : written.items()) keys.push_back(key);
    // The first eight are the record's own keys, the last two are those added above.
    EXPECT_EQ(keys, (std::vector<std::string>{"file", "column", "name", "type", "unit", "cal",
                                               "ref", "show", "sensor", "colour"}));
}

}  // namespace
}  // namespace session_file_test
