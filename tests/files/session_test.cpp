/*
 * Exercises the session model: creating a session by type, adding WAV files, removing a file,
 * copying channel setup and reading a calibrated channel. Channels of all files sit in one flat
 * list, and labels and settings refer to a channel by its position there, so taking a file out
 * means renumbering everything that points past it. Tests about paths and reading write real files
 * into a temporary folder and go through add_wavs; the others append in-memory records with
 * predictable samples. Failed adds are checked both by their exact message and by the session's
 * unchanged sizes, since a batch goes in whole or not at all.
 */
#include "files/session.hpp"

#include <gtest/gtest.h>

#include <filesystem>

#include "common/user_error.hpp"
#include "files/paths.hpp"
#include "wav_fixtures.hpp"

namespace {

using files::Session;
using testing_files::append_file;
using testing_files::memory_file;
using testing_files::TempDir;

// ordered_json iterates in insertion order, so comparing this result with a list checks the order
// of the settings as well as their names.
std::vector<std::string> keys_of(const nlohmann::ordered_json& object) {
    std::vector<std::string> out;
    for (const auto& [k, v] : object.items()) out.push_back(k);
    return out;
}

// Sorted, so the result does not depend on how the map iterates; expected lists must be
// alphabetical.
template <class Map>
std::vector<std::string> keys_of_map(const Map& m) {
    std::vector<std::string> out;
    for (const auto& [k, v] : m) out.push_back(k);
    std::sort(out.begin(), out.end());
    return out;
}

// Gives the user-facing message of a failed add, or "" on success, in which case `s` has really
// grown. An exception that is not a UserError passes through and fails the test.
std::string add_error(Session& s, const std::vector<std::string>& paths,
                      const std::string& dataset = "") {
    try {
        files::add_wavs(s, paths, dataset);
    } catch (const common::UserError& e) {
        return e.what();
    }
    return "";
}

void write_wav(const std::string& path, int channels, int frames = 64, int fs = 8000) {
    testing_files::write_sound(path, SF_FORMAT_WAV | SF_FORMAT_PCM_16, channels, fs,
                               testing_files::ramp(frames, channels));
}

TEST(NewSession, TpaSettingsAndPlotsInOrder) {
    const Session s = files::new_session("tpa");
    EXPECT_EQ(s.type, "tpa");
    EXPECT_TRUE(s.files.empty());
    EXPECT_TRUE(s.channels.empty());
    // Comparing the dumped text pins the key order along with the values.
    EXPECT_EQ(s.settings.dump(),
              R"({"nfft":4096,"overlap":0.5,"window":"hann","remove_mean":false,)"
              R"("output_channel":0,"simultaneous":false,"excitation":"hammer"})");
    // nlohmann treats 4096 and 4096.0 as equal, so the kind of number needs a check of its own.
    EXPECT_TRUE(s.settings["nfft"].is_number_integer());
    EXPECT_TRUE(s.settings["overlap"].is_number_float());
    const std::vector<std::string> plots = {"contribution", "psd", "time"};
    EXPECT_EQ(keys_of_map(s.formats), plots);
    EXPECT_EQ(keys_of_map(s.labels), plots);
    for (const auto& [key, fmt] : s.formats) EXPECT_EQ(fmt, files::DEFAULT_FORMAT) << key;
    for (const auto& [key, list] : s.labels) EXPECT_TRUE(list.empty()) << key;
}

TEST(NewSession, EveryTypeHasItsSettingsAndPlots) {
    struct Case {
        const char* type;
        std::vector<std::string> type_keys;
    };
    const Case cases[] = {{"spectral", {"spectrogram_channel"}},
                          {"coherence", {"simultaneous"}},
                          {"partial", {"output_channel", "simultaneous"}},
                          {"tpa", {"output_channel", "simultaneous", "excitation"}}};
    for (const Case& c : cases) {
        const Session s = files::new_session(c.type);
        // The four common settings come first and the type's own follow, in this order;
        // "coherence" must give nfft, overlap, window, remove_mean, simultaneous.
        std::vector<std::string> expected = {"nfft", "overlap", "window", "remove_mean"};
        expected.insert(expected.end(), c.type_keys.begin(), c.type_keys.end());
        EXPECT_EQ(keys_of(s.settings), expected) << c.type;
        for (std::string_view key : files::session_plots(c.type)) {
            EXPECT_TRUE(s.formats.count(std::string(key))) << c.type << " " << key;
            EXPECT_TRUE(s.labels.count(std::string(key))) << c.type << " " << key;
        }
        // The loop above only proves that the listed plots are present; the count catches a
        // surplus one.
        EXPECT_EQ(s.formats.size(), 3u);
    }
    const Session spectral = files::new_session();
    EXPECT_EQ(spectral.type, "spectral");
    EXPECT_EQ(spectral.settings["spectrogram_channel"], 0);
    EXPECT_FALSE(spectral.settings.contains("simultaneous"));
    // Type names match by exact letter case, and an unknown one throws instead of falling back to
    // the default "spectral".
    EXPECT_THROW(files::new_session("Spectral"), std::invalid_argument);
}

TEST(NewSession, PlotRecordsAreIndependent) {
    Session a = files::new_session("coherence");
    const Session b = files::new_session("coherence");
    a.formats["psd"].grid = false;
    a.labels["time"].push_back(files::Label{0, 1.5, "peak", std::nullopt});
    // Sharing could creep in at three places: between the plots of one session, between two
    // sessions of one type, and with the DEFAULT_FORMAT constant. Each is checked after the edits
    // to `a`.
    EXPECT_TRUE(a.formats["time"].grid);
    EXPECT_TRUE(a.labels["psd"].empty());
    EXPECT_TRUE(b.formats.at("psd").grid);
    EXPECT_TRUE(b.labels.at("time").empty());
    EXPECT_TRUE(files::DEFAULT_FORMAT.grid);
}

TEST(ChannelTypes, ByKindAndDataset) {
    using L = std::vector<std::string_view>;
    // The dataset does not narrow the choice in a coherence session, while "tpa" and "spectral"
    // below give shorter lists when one is named.
    EXPECT_EQ(files::channel_types("coherence", "frf"), (L{"Not labelled", "Input", "Output"}));
    EXPECT_EQ(files::channel_types("partial"), (L{"Not labelled", "Input", "Output"}));
    EXPECT_EQ(files::channel_types("tpa", "operational"),
              (L{"Not labelled", "Operational indicator", "Operational target"}));
    EXPECT_EQ(files::channel_types("tpa"), L(files::CHANNEL_TYPES.begin(), files::CHANNEL_TYPES.end()));
    EXPECT_EQ(files::channel_types("spectral").size(), 7u);
    EXPECT_EQ(files::channel_types("spectral", "frf"),
              (L{"Not labelled", "FRF input", "FRF output, indicator", "FRF output, target"}));
}

TEST(DefaultType, CoherenceStartsWithOneInput) {
    Session s = files::new_session("coherence");
    EXPECT_EQ(files::default_type(s), "Input");
    append_file(s, memory_file("a.wav", 8000, 4, 3), "Output");
    EXPECT_EQ(files::default_type(s), "Input");  // only outputs
    // One input anywhere is enough to switch the default, even when it is not the first channel.
    s.channels[1].type = "Input";
    EXPECT_EQ(files::default_type(s), "Output");

    Session p = files::new_session("partial");
    EXPECT_EQ(files::default_type(p), "Not labelled");
    EXPECT_EQ(files::default_type(files::new_session("tpa")), "Not labelled");
}

TEST(AddWavs, StereoFilesInACoherenceSession) {
    TempDir dir;
    write_wav(dir.file("x.wav"), 2);
    // A different length and sample rate from x.wav: neither keeps a file out of the session.
    write_wav(dir.file("y.wav"), 2, 100, 16000);
    Session s = files::new_session("coherence");
    files::add_wavs(s, {dir.file("x.wav"), dir.file("y.wav")});

    ASSERT_EQ(s.files.size(), 2u);
    EXPECT_EQ(s.files[0].name, "x.wav");
    EXPECT_EQ(s.files[0].path, files::absolute_path(dir.file("x.wav")));
    EXPECT_EQ(s.files[1].fs, 16000.0);
    EXPECT_EQ(s.files[1].x.rows(), 100);
    EXPECT_EQ(s.files[1].dataset, "");
    // The default type is worked out anew for each channel: "x ch1" finds no input yet and becomes
    // Input, and the other three, including those of the second file, then become Output. The
    // leading numbers are the file's index and the column within it; columns count from 0 but the
    // names from "ch1".
    const std::vector<files::ChannelRecord> expected = {
        {0, 0, "x ch1", "Input", "FS", 1.0, 1.0, true},
        {0, 1, "x ch2", "Output", "FS", 1.0, 1.0, true},
        {1, 0, "y ch1", "Output", "FS", 1.0, 1.0, true},
        {1, 1, "y ch2", "Output", "FS", 1.0, 1.0, true},
    };
    EXPECT_EQ(s.channels, expected);

    // A later batch sees the channels before it.
    s.channels[0].type = "Output";
    write_wav(dir.file("z.wav"), 2);
    files::add_wavs(s, {dir.file("z.wav")}, "frf");
    // The edit above left no input, so the first new channel takes that role again. Its index is 4
    // because two stereo files came before.
    EXPECT_EQ(s.channels[4].type, "Input");
    EXPECT_EQ(s.channels[5].type, "Output");
    EXPECT_EQ(s.files[2].dataset, "frf");
}

TEST(AddWavs, MonoFileIsNamedByItsStem) {
    TempDir dir;
    write_wav(dir.file("rec.01.wav"), 1);
    Session s = files::new_session();
    files::add_wavs(s, {dir.file("rec.01.wav")});
    ASSERT_EQ(s.channels.size(), 1u);
    // Only the last extension is dropped, and a single channel gets no "ch1" suffix.
    EXPECT_EQ(s.channels[0].name, "rec.01");
    EXPECT_EQ(s.channels[0].type, "Not labelled");
    // An empty batch is accepted and changes nothing.
    files::add_wavs(s, {});
    EXPECT_EQ(s.files.size(), 1u);
}

TEST(AddWavs, SameFileWrittenDifferentlyIsADuplicate) {
    TempDir dir;
    // The folder has to exist for the routes through "sub/.." to be real paths on disk.
    std::filesystem::create_directory(dir.path() / "sub");
    write_wav(dir.file("a.wav"), 1);
    Session s = files::new_session();
    files::add_wavs(s, {dir.file("a.wav")});
    for (const std::string& roundabout :
         {(dir.path() / "sub" / ".." / "." / "a.wav").string(), dir.path().string() + "//a.wav",
          dir.path().string() + "/./sub/../sub/../a.wav", dir.file("a.wav") + "/"})
        EXPECT_EQ(add_error(s, {roundabout}), "a.wav is already in this session.") << roundabout;

    // Given twice in one batch, once relative: fails at the second and adds nothing.
    write_wav(dir.file("b.wav"), 1);
    // The working directory belongs to the whole process, so it is put back before the checks, and
    // before TempDir goes out of scope.
    const auto cwd = std::filesystem::current_path();
    std::filesystem::current_path(dir.path());
    const std::string message = add_error(s, {dir.file("b.wav"), "sub/../b.wav"});
    std::filesystem::current_path(cwd);
    EXPECT_EQ(message, "b.wav is already in this session.");
    // Only a.wav from the first add remains; the first mention of b.wav was valid but went down
    // with its batch.
    EXPECT_EQ(s.files.size(), 1u);
    EXPECT_EQ(s.channels.size(), 1u);
}

TEST(AddWavs, LetterCaseFollowsThePlatform) {
    TempDir dir;
    write_wav(dir.file("A.WAV"), 1);
    write_wav(dir.file("a.wav"), 1);  // a second file where names are case-sensitive
    Session s = files::new_session();
    files::add_wavs(s, {dir.file("A.WAV")});
#ifdef _WIN32
    // The message shows the name as given in this call, not the spelling already stored.
    EXPECT_EQ(add_error(s, {dir.file("a.wav")}), "a.wav is already in this session.");
#else
    EXPECT_EQ(add_error(s, {dir.file("a.wav")}), "");
    EXPECT_EQ(s.files.size(), 2u);
#endif
}

TEST(AddWavs, EmptyPathNamesTheCurrentFolder) {
    TempDir dir;
    const auto cwd = std::filesystem::current_path();
    // Makes the current folder one whose name the test knows, since the expected message quotes
    // it.
    std::filesystem::current_path(dir.path());
    Session s = files::new_session();
    const std::string message = add_error(s, {""});
    std::filesystem::current_path(cwd);
    EXPECT_EQ(message, "Cannot read " + dir.path().filename().string() + " as a WAV file.");
    EXPECT_TRUE(s.files.empty());
}

TEST(AddWavs, AnyFailureAddsNothing) {
    TempDir dir;
    write_wav(dir.file("one.wav"), 2);
    write_wav(dir.file("two.wav"), 2);
    testing_files::write_text(dir.file("three.wav"), "not a recording");
    Session s = files::new_session("partial");
    // The bad file stands last, so two good stereo files have already been read when the batch
    // fails.
    EXPECT_EQ(add_error(s, {dir.file("one.wav"), dir.file("two.wav"), dir.file("three.wav")}),
              "Cannot read three.wav as a WAV file.");
    EXPECT_TRUE(s.files.empty());
    EXPECT_TRUE(s.channels.empty());
}

// If the whole batch were searched for duplicates before anything was read, the first call below
// would report good.wav instead of gone.wav.
TEST(AddWavs, PathsAreTestedAndReadInTurn) {
    TempDir dir;
    write_wav(dir.file("good.wav"), 1);
    Session s = files::new_session();
    files::add_wavs(s, {dir.file("good.wav")});
    // An unreadable path before a duplicate stops the batch first, and the other way round.
    EXPECT_EQ(add_error(s, {dir.file("gone.wav"), dir.file("good.wav")}),
              "Cannot read gone.wav as a WAV file.");
    EXPECT_EQ(add_error(s, {dir.file("good.wav"), dir.file("gone.wav")}),
              "good.wav is already in this session.");
    EXPECT_EQ(s.files.size(), 1u);
}

TEST(AddWavs, MixedLayoutNamesTheSessionsFilesToo) {
    TempDir dir;
    write_wav(dir.file("s1.wav"), 2);
    write_wav(dir.file("s2.wav"), 2);
    write_wav(dir.file("m.wav"), 1);
    write_wav(dir.file("s3.wav"), 3);
    Session s = files::new_session();
    files::add_wavs(s, {dir.file("s1.wav"), dir.file("s2.wav")});
    // s3.wav is listed although m.wav alone already clashes with the session, so the layout is
    // judged over the session's files and the entire batch together, with the session's files
    // named first.
    EXPECT_EQ(add_error(s, {dir.file("m.wav"), dir.file("s3.wav")}),
              "A session cannot mix single-channel and multichannel files.\n"
              "Single-channel: m.wav\n"
              "Multichannel: s1.wav, s2.wav, s3.wav");
    EXPECT_EQ(s.files.size(), 2u);
    EXPECT_EQ(s.channels.size(), 4u);
}

TEST(CheckLayout, OneKindPassesEitherWay) {
    std::vector<files::FileRecord> mono, multi;
    mono.push_back(memory_file("a.wav", 8000, 3, 1));
    mono.push_back(memory_file("b.wav", 8000, 3, 1));
    multi.push_back(memory_file("c.wav", 8000, 3, 4));
    EXPECT_NO_THROW(files::check_layout(mono));
    EXPECT_NO_THROW(files::check_layout(multi));
    // Two mono files and one of four channels: a single odd file is enough to throw.
    mono.push_back(memory_file("c.wav", 8000, 3, 4));
    EXPECT_THROW(files::check_layout(mono), common::UserError);
}

// Three stereo files (channels 0 to 5) with labels on every plot.
Session three_stereo_files(const std::string& type) {
    // Channel c is column c % 2 of file c / 2, so channel 4 is "f2 ch1".
    Session s = files::new_session(type);
    for (const char* name : {"f0.wav", "f1.wav", "f2.wav"})
        append_file(s, memory_file(name, 8000, 10, 2));
    return s;
}

TEST(RemoveFile, RenumbersChannelsLabelsAndSettings) {
    Session s = three_stereo_files("spectral");
    s.settings["spectrogram_channel"] = 5;
    files::LabelList& time = s.labels["time"];
    files::LabelList& psd = s.labels["psd"];
    // Removing file 1 takes away channels 2 and 3, so the labels on them go. Channel 4 moves down
    // by two to 2, channel 0 stays, and the surviving labels keep their order.
    time = {{4, 0.5, "kept", std::nullopt}, {2, 0.1, "gone", std::nullopt},
            {0, 0.2, "first", std::nullopt}, {3, 0.3, "gone too", std::nullopt}};
    psd = {{5, 100.0, "", 7.0}};

    files::remove_file(s, 1);

    ASSERT_EQ(s.files.size(), 2u);
    EXPECT_EQ(s.files[1].name, "f2.wav");
    ASSERT_EQ(s.channels.size(), 4u);
    EXPECT_EQ(s.channels[2].name, "f2 ch1");
    // The record's own file index must drop too, from 2 to 1, or it would point past the two files
    // left.
    EXPECT_EQ(s.channels[2].file, 1);
    EXPECT_EQ(s.channels[3].column, 1);
    EXPECT_EQ(s.channels[0].file, 0);
    // The same list objects the panels hold, rewritten.
    EXPECT_EQ(&s.labels["time"], &time);
    EXPECT_EQ(time, (files::LabelList{{2, 0.5, "kept", std::nullopt}, {0, 0.2, "first", std::nullopt}}));
    EXPECT_EQ(psd, (files::LabelList{{3, 100.0, "", 7.0}}));
    EXPECT_TRUE(s.labels["spectrogram"].empty());
    // Channel 5 was the last column of f2.wav and is now 5 - 2 = 3.
    EXPECT_EQ(s.settings["spectrogram_channel"], 3);
}

TEST(RemoveFile, ChannelSettingOfARemovedChannelFallsBackToZero) {
    for (const char* type : {"partial", "tpa"}) {
        Session s = three_stereo_files(type);
        // Channel 2 is the first column of the file about to go, so there is no new number to map
        // it to.
        s.settings["output_channel"] = 2;
        files::remove_file(s, 1);
        EXPECT_EQ(s.settings["output_channel"], 0) << type;
        // 0.0 would also compare equal to 0, so the integer kind is checked separately.
        EXPECT_TRUE(s.settings["output_channel"].is_number_integer());
        // The order of the settings stays.
        EXPECT_EQ(keys_of(s.settings)[4], "output_channel");
    }
    Session s = three_stereo_files("spectral");
    // With channels 0 to 5 present, 42 is reset to 0 rather than shifted down by the two removed
    // channels.
    s.settings["spectrogram_channel"] = 42;  // named no channel
    files::remove_file(s, 2);
    EXPECT_EQ(s.settings["spectrogram_channel"], 0);
    // Renumbering must not create a channel setting that the session's type does not have.
    EXPECT_FALSE(s.settings.contains("output_channel"));
}

TEST(RemoveFile, LabelsUnderOtherKeysAreRenumberedToo) {
    Session s = three_stereo_files("coherence");
    // Channel 1 belongs to the removed file 0 and loses its label; channel 5 becomes 3.
    s.labels["stray"] = {{1, 0.0, "a", std::nullopt}, {5, 0.0, "b", std::nullopt}};
    files::remove_file(s, 0);
    EXPECT_EQ(s.labels["stray"], (files::LabelList{{3, 0.0, "b", std::nullopt}}));
}

TEST(CopyChannelSetup, ToTheFilesOfTheSameDatasetWithTheSameWidth) {
    Session s = files::new_session("tpa");
    append_file(s, memory_file("source.wav", 8000, 10, 3, "frf"));
    append_file(s, memory_file("second.wav", 8000, 10, 3, "frf"));
    append_file(s, memory_file("narrow.wav", 8000, 10, 2, "frf"));
    append_file(s, memory_file("op.wav", 8000, 10, 3, "operational"));
    const std::vector<const char*> types = {"FRF input", "FRF output, indicator",
                                            "FRF output, target"};
    // Each channel gets its own type, cal and ref, so a copy taken from the wrong column would
    // show.
    for (int c = 0; c < 3; ++c) {
        s.channels[c].type = types[c];
        s.channels[c].unit = c == 0 ? "N" : "g";
        s.channels[c].cal = 2.0 + c;
        s.channels[c].ref = 1e-6 * (c + 1);
        s.channels[c].show = false;
    }
    const std::vector<files::ChannelRecord> before = s.channels;

    // The result names files of the same dataset that were skipped for their channel count. op.wav
    // has the right width but another dataset, so it is neither changed nor reported.
    EXPECT_EQ(files::copy_channel_setup(s, 0), std::vector<std::string>{"narrow.wav"});

    for (int c = 0; c < 3; ++c) {
        const files::ChannelRecord& copied = s.channels[3 + c];
        EXPECT_EQ(copied.type, types[c]);
        EXPECT_EQ(copied.unit, s.channels[c].unit);
        EXPECT_EQ(copied.cal, 2.0 + c);
        EXPECT_EQ(copied.ref, 1e-6 * (c + 1));
        EXPECT_EQ(copied.name, before[3 + c].name);  // name and show stay
        EXPECT_TRUE(copied.show);
    }
    // Channels 6 and 7 are narrow.wav and 8 to 10 op.wav; they must match the snapshot in every
    // field.
    for (std::size_t c = 6; c < s.channels.size(); ++c) EXPECT_EQ(s.channels[c], before[c]) << c;
}

TEST(CopyChannelSetup, WithoutDatasetsEveryFileIsOneDataset) {
    Session s = files::new_session("spectral");
    append_file(s, memory_file("a.wav", 8000, 10, 2));
    append_file(s, memory_file("b.wav", 8000, 10, 2));
    s.channels[1].unit = "Pa";
    EXPECT_TRUE(files::copy_channel_setup(s, 0).empty());
    // Columns pair up by position: channel 1 is the second column of a.wav and channel 3 that of
    // b.wav, while channel 2 keeps the unit of channel 0.
    EXPECT_EQ(s.channels[3].unit, "Pa");
    EXPECT_EQ(s.channels[2].unit, "FS");
}

TEST(ChannelSignal, CalibratedCopyOfOneColumn) {
    Session s = files::new_session();
    append_file(s, memory_file("a.wav", 2000, 5, 2));
    s.channels[1].cal = 0.5;
    const files::ChannelSignal sig = files::channel_signal(s, 1);
    EXPECT_EQ(sig.fs, 2000.0);
    ASSERT_EQ(sig.y.size(), 5);
    // The in-memory sample at row i of column 1 is 1000 + i, so the first result is 500. Halving
    // is exact in floating point, which allows comparison without a tolerance.
    for (int i = 0; i < 5; ++i) EXPECT_EQ(sig.y[i], 0.5 * (i + 1000));  // no mean removed
    EXPECT_EQ(s.files[0].x.value(4, 1), 1004.0);                        // stored samples stay
}

TEST(WhyNotTogether, ReasonsInTheirOrder) {
    Session s = files::new_session("coherence");
    append_file(s, memory_file("a.wav", 8000, 10, 2));
    append_file(s, memory_file("b.wav", 8000, 10, 2));
    append_file(s, memory_file("c.wav", 16000, 20, 2));
    append_file(s, memory_file("d.wav", 8000, 11, 2));
    EXPECT_EQ(files::why_not_together(s, 0, 1), "");
    // Both files share rate and length, so being in separate files is the only obstacle, and the
    // "simultaneous" setting lifts it.
    EXPECT_EQ(files::why_not_together(s, 0, 2), "it is in another file than the reference");
    s.settings["simultaneous"] = true;
    EXPECT_EQ(files::why_not_together(s, 0, 2), "");
    // c.wav differs in length as well (20 against 10), which shows that the sample rate is tested
    // first. d.wav has the same rate, so its 11 samples give the length reason.
    EXPECT_EQ(files::why_not_together(s, 0, 4), "its sample rate differs from the reference");
    EXPECT_EQ(files::why_not_together(s, 0, 6), "its length differs from the reference");
}

}  // namespace
