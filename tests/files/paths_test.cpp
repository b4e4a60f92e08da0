/*
 * Compares the path helpers with fixed names and with paths built from the current folder at run
 * time, so the results do not depend on where the tests are started. A path is made absolute
 * first, then cut to its base name, then to its stem. Case folding differs by platform, so its
 * checks are split on _WIN32.
 */
#include "files/paths.hpp"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

TEST(Paths, BaseNameAndStem) {
    struct Case {
        const char* path;
        const char* base;
        const char* stem;
    };
    // The last dot splits off the extension, so "rec.01.wav" gives "rec.01". Leading dots do not
    // count as a split: ".wav" and "..wav" stay whole, while ".hidden.wav" still loses ".wav".
    const Case cases[] = {
        {"/data/rec.01.wav", "rec.01.wav", "rec.01"},
        {"rec.wav", "rec.wav", "rec"},
        {"/data/noext", "noext", "noext"},
        {"/data/.wav", ".wav", ".wav"},
        {"/data/..wav", "..wav", "..wav"},
        {"/data/.hidden.wav", ".hidden.wav", ".hidden"},
        {"/data/trailing.", "trailing.", "trailing"},
        {"/data/Mess\xc3\xbcng \xce\x94.WAV", "Mess\xc3\xbcng \xce\x94.WAV",
         "Mess\xc3\xbcng \xce\x94"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(files::base_name(c.path), c.base) << c.path;
        EXPECT_EQ(files::stem(files::base_name(c.path)), c.stem) << c.path;
    }
}

TEST(Paths, AbsoluteNormalFormKeepsTheCase) {
    const std::string here = files::to_utf8(std::filesystem::current_path());
    const std::string a = files::absolute_path("Sub/./x/../Rec.WAV");
    EXPECT_EQ(a, files::to_utf8(
                     (std::filesystem::current_path() / "Sub" / "Rec.WAV").lexically_normal()));
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    EXPECT_EQ(a.rfind(here, 0), 0u);
    // An absolute path passes through unchanged, so applying the function twice does no harm.
    EXPECT_EQ(files::absolute_path(a), a);
#ifdef _WIN32
    EXPECT_EQ(files::normal_case("C:/Data/Rec.WAV"), "c:\\data\\rec.wav");
    EXPECT_EQ(files::normal_case("C:/\xc3\x84/\xce\x94.WAV"), "c:\\\xc3\xa4\\\xce\xb4.wav");
#else
    // Names that differ in case are two files here.
    EXPECT_EQ(files::normal_case("/Data/Rec.WAV"), "/Data/Rec.WAV");
    EXPECT_NE(files::normal_case("/data/rec.wav"), files::normal_case("/Data/Rec.WAV"));
#endif
}

TEST(Paths, AbsoluteFormHasNoTrailingSeparator) {
    const std::filesystem::path here = std::filesystem::current_path();
    struct Case {
        const char* given;
        std::filesystem::path expected;
    };
    // Normalising "Sub/." lexically leaves "Sub/", whose last component is empty; the separator
    // has to go for base_name to find "Sub".
    const Case cases[] = {
        {"", here},
        {".", here},
        {"Sub/.", here / "Sub"},
        {"Sub/x.wav/", here / "Sub" / "x.wav"},
        {"Sub//x.wav//", here / "Sub" / "x.wav"},
        {"Sub/x/..", here / "Sub"},
    };
    for (const Case& c : cases) {
        const std::string a = files::absolute_path(c.given);
        EXPECT_EQ(a, files::to_utf8(c.expected.lexically_normal())) << "'" << c.given << "'";
        EXPECT_EQ(files::base_name(a), files::to_utf8(c.expected.filename())) << c.given;
    }
    // The root keeps its separator, as nothing would be left to name it without one.
    const std::string root = files::to_utf8(here.root_path());
    EXPECT_EQ(files::absolute_path(root), root);
}

}  // namespace
