/*
 * Checks typed access to the settings that a session keeps as an ordered JSON map. The static
 * asserts fix which value types each kind of key takes, so a wrong overload stops the build. The
 * tests then start from new_session or from parsed text, write through set_setting, and compare
 * what setting returns or the whole dump, which also shows the key order. Writing is strict and
 * reading is lenient: a stored value of the wrong kind reads as the key's default.
 */
#include "files/settings.hpp"

#include <gtest/gtest.h>

#include <string>

#include "files/session.hpp"

namespace {

using files::setting;
using files::set_setting;
using files::SettingsMap;

// An integer or flag setting takes only its own type, so no value is cut or turned into a flag.
template <class Key, class Value>
constexpr bool settable = requires(SettingsMap& s, Key key, Value value) {
    // When no overload accepts these types, the requires expression is false instead of a compile
    // error, so the asserts below can demand a refusal.
    set_setting(s, key, value);
};
static_assert(settable<files::IntSetting, int> && !settable<files::IntSetting, double> &&
              !settable<files::IntSetting, long long> && !settable<files::IntSetting, bool>);
static_assert(settable<files::BoolSetting, bool> && !settable<files::BoolSetting, int>);
static_assert(settable<files::FloatSetting, double> && settable<files::TextSetting, const char*>);

TEST(Settings, ANewSessionReadsItsDefaults) {
    for (const auto& [kind, plots] : files::SESSION_PLOTS) {
        SCOPED_TRACE(std::string(kind));
        const SettingsMap& s = files::new_session(kind).settings;
        EXPECT_EQ(setting(s, files::NFFT), 4096);
        EXPECT_EQ(setting(s, files::OVERLAP), 0.5);
        EXPECT_EQ(setting(s, files::WINDOW), "hann");
        EXPECT_FALSE(setting(s, files::REMOVE_MEAN));
        // A spectral session stores neither this key nor excitation or output_channel, as its dump
        // further down shows, so there the value comes from the key's own default.
        EXPECT_FALSE(setting(s, files::SIMULTANEOUS));
        EXPECT_EQ(setting(s, files::EXCITATION), "hammer");
        EXPECT_EQ(setting(s, files::SPECTROGRAM_CHANNEL), 0);
        EXPECT_EQ(setting(s, files::OUTPUT_CHANNEL), 0);
    }
}

TEST(Settings, WritesKeepKindsOrderAndUnknownKeys) {
    files::Session session = files::new_session("tpa");
    SettingsMap& s = session.settings;
    // Added before the writes and still last in the dump, so every write below must have replaced
    // a key already in place; a newly added key would land after it.
    s["future_key"] = {{"kept", true}};
    set_setting(s, files::NFFT, 2048);
    set_setting(s, files::OVERLAP, 0.0);  // a whole fraction stays a float
    set_setting(s, files::WINDOW, "flattop");
    set_setting(s, files::REMOVE_MEAN, true);
    set_setting(s, files::OUTPUT_CHANNEL, 3);
    set_setting(s, files::SIMULTANEOUS, true);
    set_setting(s, files::EXCITATION, std::string("running"));
    EXPECT_EQ(s.dump(),
              R"({"nfft":2048,"overlap":0.0,"window":"flattop","remove_mean":true,)"
              R"("output_channel":3,"simultaneous":true,"excitation":"running",)"
              R"("future_key":{"kept":true}})");
    EXPECT_TRUE(s["nfft"].is_number_integer());
    EXPECT_TRUE(s["overlap"].is_number_float());
    EXPECT_EQ(setting(s, files::OVERLAP), 0.0);
    EXPECT_EQ(setting(s, files::EXCITATION), "running");
}

TEST(Settings, AKeyOfAnotherSessionTypeIsAddedAtTheEnd) {
    files::Session session = files::new_session("spectral");
    // setting reads false for a missing key and for a stored false alike; has_setting tells the
    // two apart.
    EXPECT_FALSE(files::has_setting(session.settings, "simultaneous"));
    set_setting(session.settings, files::SIMULTANEOUS, true);
    EXPECT_TRUE(files::has_setting(session.settings, "simultaneous"));
    EXPECT_EQ(session.settings.dump(),
              R"({"nfft":4096,"overlap":0.5,"window":"hann","remove_mean":false,)"
              R"("spectrogram_channel":0,"simultaneous":true})");
}

struct Stored {
    const char* json;
    int nfft;
    double overlap;
    bool remove_mean;
    const char* window;
    int output_channel;
    const char* why;
};

TEST(Settings, AValueOfAnotherKindReadsAsTheDefault) {
    // In the fourth case 4294967296 is 2^32, which a plain cast to a 32-bit int would turn into 0;
    // the expected 4096 shows that the range is checked before the conversion.
    const Stored cases[] = {
        {R"({})", 4096, 0.5, false, "hann", 0, "nothing stored"},
        {R"({"nfft":1024,"overlap":0,"remove_mean":true,"window":"boxcar","output_channel":2})",
         1024, 0.0, true, "boxcar", 2, "an integer overlap reads as a fraction"},
        {R"({"nfft":4096.5,"overlap":"half","remove_mean":1,"window":3,"output_channel":"2"})",
         4096, 0.5, false, "hann", 0, "wrong kinds fall back"},
        {R"({"nfft":4294967296,"output_channel":-1})", 4096, 0.5, false, "hann", -1,
         "an integer beyond int falls back; a negative one is read as it is"},
        {R"({"nfft":null,"remove_mean":null})", 4096, 0.5, false, "hann", 0, "null"},
    };
    for (const Stored& c : cases) {
        // The map is const, so reading a missing key cannot store its default.
        const SettingsMap s = SettingsMap::parse(c.json);
        EXPECT_EQ(setting(s, files::NFFT), c.nfft) << c.why;
        EXPECT_EQ(setting(s, files::OVERLAP), c.overlap) << c.why;
        EXPECT_EQ(setting(s, files::REMOVE_MEAN), c.remove_mean) << c.why;
        EXPECT_EQ(setting(s, files::WINDOW), c.window) << c.why;
        EXPECT_EQ(setting(s, files::OUTPUT_CHANNEL), c.output_channel) << c.why;
    }
}

}  // namespace
