/*
 * Checks the text that pages::psd_unit and pages::amplitude_axis_name give for a choice of
 * channels. Both look at the channels whose indices are passed: if these agree, the name states
 * their common unit, otherwise it falls back to a wording with "of each channel". The PSD name
 * also needs equal references, but only on the dB scale. Sessions come from channels_in, which
 * overwrites the unit and reference of each channel the fixture made.
 */
#include "pages/axis_names.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "session_fixture.hpp"

namespace {

struct Scaling {
    const char* unit;
    double ref;
};

// A session of one file with a channel per scaling given.
files::Session channels_in(const std::vector<Scaling>& scalings) {
    // The column count is the number of scalings, so the session has a channel record for each k
    // the loop below writes to.
    files::Session s = pages_testing::session_with({pages_testing::noise_file(
        "a.wav", 1000.0, 8, static_cast<files::Index>(scalings.size()), 1)});
    for (std::size_t k = 0; k < scalings.size(); ++k) {
        s.channels[k].unit = scalings[k].unit;
        s.channels[k].ref = scalings[k].ref;
    }
    return s;
}

struct PsdUnitCase {
    std::vector<Scaling> channels;
    std::vector<int> indices;
    const char* scale;
    const char* name;
    const char* reason;
};

// Rows come in contrasts: the pair Pa 2e-05 and Pa 1.0 loses its common name on "dB" but keeps
// (Pa)² on "log", where only the unit is compared. An empty index list has nothing to share and so
// takes the fallback wording.
const PsdUnitCase PSD_UNITS[] = {
    {{{"Pa", 2e-05}}, {0}, "dB", "PSD [dB re (2e-05 Pa)²/Hz]", "the reference in 'g' form"},
    {{{"Pa", 2e-05}}, {0}, "log", "PSD [(Pa)²/Hz]", "no reference off the dB scale"},
    {{{"Pa", 2e-05}}, {0}, "linear", "PSD [(Pa)²/Hz]", ""},
    {{{"FS", 1.0}}, {0}, "dB", "PSD [dB re (1 FS)²/Hz]", "1.0 is written 1"},
    {{{"m/s²", 1e-06}}, {0}, "dB", "PSD [dB re (1e-06 m/s²)²/Hz]", ""},
    {{{"Pa", 2e-05}, {"Pa", 2e-05}}, {0, 1}, "dB", "PSD [dB re (2e-05 Pa)²/Hz]",
     "equal pairs count once"},
    {{{"Pa", 2e-05}, {"Pa", 1.0}}, {0, 1}, "dB", "PSD [dB re reference² of each channel /Hz]",
     "references differ"},
    {{{"Pa", 2e-05}, {"Pa", 1.0}}, {0, 1}, "log", "PSD [(Pa)²/Hz]",
     "the reference plays no part off the dB scale"},
    {{{"Pa", 1.0}, {"V", 1.0}}, {0, 1}, "dB", "PSD [dB re reference² of each channel /Hz]",
     "units differ"},
    {{{"Pa", 1.0}, {"V", 1.0}}, {0, 1}, "linear", "PSD [unit² of each channel /Hz]", ""},
    {{{"Pa", 1.0}, {"V", 1.0}}, {1}, "linear", "PSD [(V)²/Hz]", "only the channels given"},
    {{{"Pa", 1.0}}, {}, "dB", "PSD [dB re reference² of each channel /Hz]", "no channel"},
    {{{"Pa", 1.0}}, {}, "log", "PSD [unit² of each channel /Hz]", "no channel"},
};

TEST(PsdUnit, NamesTheSharedUnitAndReferenceOrSaysEachChannelHasItsOwn) {
    for (const PsdUnitCase& c : PSD_UNITS) {
        EXPECT_EQ(pages::psd_unit(channels_in(c.channels), c.indices, c.scale), c.name)
            << c.reason;
    }
}

TEST(AmplitudeAxisName, NamesTheSharedUnitOrSaysEachChannelHasItsOwn) {
    // Channels 0 and 1 share Pa but not the reference, channel 2 differs in unit, so {0, 1} must
    // still be named Pa and {0, 2} must not.
    const files::Session s = channels_in({{"Pa", 2e-05}, {"Pa", 1.0}, {"V", 1.0}});
    EXPECT_EQ(pages::amplitude_axis_name(s, {0, 1}), "Amplitude [Pa]") << "references aside";
    EXPECT_EQ(pages::amplitude_axis_name(s, {0, 2}), "Amplitude [unit of each channel]");
    EXPECT_EQ(pages::amplitude_axis_name(s, {}), "Amplitude [unit of each channel]")
        << "no channel shown";
}

}  // namespace
