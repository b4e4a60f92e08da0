// The texts and values the page shows and stores, checked without widgets.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "pages/channel_values.hpp"
#include "pages/page_texts.hpp"
#include "pages/page_types.hpp"

namespace {

using pages::NumberColumn;

// Checks the functions that turn session values into shown texts and typed texts into values to
// store, and the rule for the order of the page types. Most tests walk a table of cases, each with
// a reason that is printed when it fails. For typed input, std::nullopt means that there is
// nothing to store, because the text is refused or changes nothing. The small helpers build just
// enough input for these functions, so no page is opened.
std::vector<std::string> numbered(int count)
{
    std::vector<std::string> notes;
    for (int i = 1; i <= count; ++i) {
        notes.push_back("note " + std::to_string(i));
    }
    return notes;
}

TEST(NotesText, ShowsFourNotesThenCountsTheOthers)
{
    struct Case {
        int notes;
        std::string text;
        const char* reason;
    };
    // The cases sit on both sides of the limit of four. Beyond it the last line counts the rest,
    // so 12 notes give 12 - 4 = 8 more.
    const Case cases[] = {
        {0, "", "no notes: an empty status line"},
        {1, "note 1", "one note, no line feed"},
        {4, "note 1\nnote 2\nnote 3\nnote 4", "four fit"},
        {5, "note 1\nnote 2\nnote 3\nnote 4\n… and 1 more", "the fifth is counted"},
        {12, "note 1\nnote 2\nnote 3\nnote 4\n… and 8 more", "eight counted"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(pages::notes_text(numbered(c.notes)), c.text) << c.reason;
    }
}

// Zeros are enough, since the line shows only the name, the rate and the shape: rows are frames
// and columns are channels.
files::FileRecord file(std::string name, int frames, int channels, double fs)
{
    files::FileRecord record;
    record.name = std::move(name);
    record.fs = fs;
    files::FloatMatrix samples = files::FloatMatrix::Zero(frames, channels);
    record.x = files::Samples(std::move(samples));
    return record;
}

TEST(FileLine, NamesChannelsRateAndDuration)
{
    EXPECT_EQ(pages::file_line(file("take.wav", 96000, 2, 48000.0)),
              "take.wav   2 ch, 48000 Hz, 2.00 s");
    // 1000 / 44100 is 0.0227 s, shown as 0.02.
    EXPECT_EQ(pages::file_line(file("a.wav", 1000, 1, 44100.0)), "a.wav   1 ch, 44100 Hz, 0.02 s");
    // "g" keeps six significant digits; the duration is rounded to two decimals.
    EXPECT_EQ(pages::file_line(file("b.wav", 8000, 1, 22050.5)), "b.wav   1 ch, 22050.5 Hz, 0.36 s");
    // The rate has seven digits, one more than "g" keeps, so it turns to exponent form. The
    // duration, 20 / 1234567 s, rounds to 0.00 and is still shown.
    EXPECT_EQ(pages::file_line(file("c.wav", 20, 3, 1234567.0)), "c.wav   3 ch, 1.23457e+06 Hz, 0.00 s");
}

TEST(OverlapPercent, RoundsHalfToEvenWithinTheBox)
{
    struct Case {
        double fraction;
        int percent;
        const char* reason;
    };
    // 12.5 and 37.5 are exact in binary, so they are true ties. Rounding half up would give 13 for
    // the first and rounding half down 37 for the second, so only both cases together prove half
    // to even. The value 1e300 has to be bounded before it becomes an int, as converting a double
    // outside the int range is undefined. NaN fails every ordered comparison, so a plain clamp
    // would let it through.
    const Case cases[] = {
        {0.5, 50, "the default"},
        {0.125, 12, "12.5 goes to the even 12"},
        {0.375, 38, "37.5 goes to the even 38"},
        {0.333, 33, "rounded to a whole percent"},
        {0.99, 95, "the box ends at 95"},
        {-0.2, 0, "and starts at 0"},
        {1e300, 95, "a huge stored value is bounded, not converted"},
        {std::numeric_limits<double>::quiet_NaN(), 0, "NaN shows 0"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(pages::overlap_percent(c.fraction), c.percent) << c.fraction << ": " << c.reason;
    }
}

TEST(AcceptedNumber, TakesFactorsAndReferencesWhoseSquareIsUsable)
{
    struct Case {
        NumberColumn column;
        std::string typed;
        std::optional<double> stored;
        const char* reason;
    };
    // The two columns differ in sign only: a factor may be negative, a reference must be above 0.
    // Both need a square that is a finite, normal double, roughly 2.2e-308 to 1.8e308. So 1e154
    // passes with 1e308 and 1e200 fails with 1e400, while 1e-153 passes with 1e-306 and 1e-160
    // fails with 1e-320, which is subnormal.
    const Case cases[] = {
        {NumberColumn::cal, "0", std::nullopt, "a factor of 0 silences the channel"},
        {NumberColumn::cal, "-2", -2.0, "a sensor mounted the other way round"},
        {NumberColumn::ref, "-2", std::nullopt, "a reference must be positive"},
        {NumberColumn::ref, "0", std::nullopt, "nor zero"},
        {NumberColumn::ref, "2e-5", 2e-05, "the reference of Pa"},
        {NumberColumn::cal, " 1,5 ", 1.5, "blanks and a decimal comma"},
        {NumberColumn::ref, " 1,5 ", 1.5, "the same in the reference"},
        {NumberColumn::cal, "inf", std::nullopt, "no finite number"},
        {NumberColumn::cal, "nan", std::nullopt, "no number"},
        {NumberColumn::cal, "abc", std::nullopt, "letters"},
        {NumberColumn::cal, "1,000.5", std::nullopt, "two decimal points"},
        {NumberColumn::cal, "1e200", std::nullopt, "its square overflows to inf"},
        {NumberColumn::ref, "1e-160", std::nullopt, "its square is no normal number"},
        {NumberColumn::cal, "-1e-200", std::nullopt, "its square underflows to 0"},
        {NumberColumn::cal, "1e154", 1e154, "the square still fits"},
        {NumberColumn::ref, "1e-153", 1e-153, "and is still normal"},
    };
    for (const Case& c : cases) {
        // The stored value is compared exactly, so the text has to be read as the same double as
        // the literal in the table.
        EXPECT_EQ(pages::accepted_number(c.column, c.typed), c.stored)
            << "'" << c.typed << "': " << c.reason;
    }
}

TEST(AcceptedNumber, TheRefusalQuotesTheTextAsTyped)
{
    // The blanks stay inside the quotes, although accepted_number() ignores them when it reads a
    // number.
    EXPECT_EQ(pages::rejected_number_message(" 1,000.5 "),
              "' 1,000.5 ' is not a valid number here.");
}

TEST(AcceptedName, TrimsAndRefusesAnEmptyName)
{
    // Only the outer blanks go; the one inside the name stays.
    EXPECT_EQ(pages::accepted_name("  Mic 1  "), "Mic 1");
    EXPECT_EQ(pages::accepted_name("   "), std::nullopt);
    EXPECT_EQ(pages::accepted_name(""), std::nullopt);
}

TEST(AcceptedUnit, TrimsAndIgnoresTheSameUnit)
{
    struct Case {
        std::string typed;
        std::string current;
        std::optional<std::string> stored;
        const char* reason;
    };
    // Blanks are stripped before the comparison, so " FS " counts as the current unit. An
    // unchanged unit and an empty text give the same result, and a caller cannot tell them apart.
    const Case cases[] = {
        {"Pa", "FS", "Pa", "a new unit"},
        {"  Pa  ", "FS", "Pa", "blanks are stripped"},
        {"FS", "FS", std::nullopt, "the unit it has"},
        {" FS ", "FS", std::nullopt, "also with blanks"},
        {"pa", "Pa", "pa", "letter case counts"},
        {"   ", "FS", std::nullopt, "nothing typed"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(pages::accepted_unit(c.typed, c.current), c.stored) << c.reason;
    }
}

// Fills the builder field of a PageType with the right signature. Null is enough, as the tests
// below are about the type names and their order.
std::unique_ptr<pages::SessionPage> no_page(files::Session&&, std::function<void()>,
                                            gui::DialogHooks)
{
    return nullptr;
}

TEST(PageTypes, TheTableFollowsTheSessionTypes)
{
    using Pages2 = std::array<pages::PageType, 2>;
    // Types may be left out, but each one listed must come later in the session's own order than
    // the one before it. That is why a repeated type fails as well as a swapped pair.
    EXPECT_TRUE(pages::follows_session_plots(Pages2{{{"spectral", no_page}, {"tpa", no_page}}}))
        << "in order, with gaps";
    EXPECT_FALSE(pages::follows_session_plots(Pages2{{{"tpa", no_page}, {"spectral", no_page}}}))
        << "out of order";
    EXPECT_FALSE(pages::follows_session_plots(
        Pages2{{{"coherence", no_page}, {"coherence", no_page}}}))
        << "twice";
    EXPECT_FALSE(pages::follows_session_plots(Pages2{{{"spectral", no_page}, {"fft", no_page}}}))
        << "no session type";
    // An unknown type gives null, so a caller has to test the result before using it.
    EXPECT_EQ(pages::page_type("fft"), nullptr);
}

}  // namespace
