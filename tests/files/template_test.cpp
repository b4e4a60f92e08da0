/*
 * Checks plot templates from the single value up to the file on disk. check_format turns JSON into
 * a PlotFormat and reports a bad value in the notation of value_literal; load_template first
 * checks that the file parses, carries the right version and has a format object, and then gives
 * the same messages for bad values. save_template is checked by its exact bytes, by loading the
 * file again, and by what it leaves behind when it fails. Expected errors are compared as whole
 * texts, so changing a message means changing these tables.
 */
#include "files/template.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "common/user_error.hpp"
#include "wav_fixtures.hpp"

namespace {

using files::check_format;
using files::PlotFormat;
using Json = nlohmann::ordered_json;
using testing_files::TempDir;

// Returns the message of the UserError, or an empty text when the format is accepted. Another kind
// of exception is not caught and fails the calling test.
std::string format_error(const Json& data) {
    try {
        check_format(data);
    } catch (const common::UserError& e) {
        return e.what();
    }
    return "";
}

// Like format_error, but through a file, so reading and parsing errors must also arrive as a
// UserError to be returned here.
std::string load_error(const std::string& path) {
    try {
        files::load_template(path);
    } catch (const common::UserError& e) {
        return e.what();
    }
    return "";
}

// Binary mode keeps Windows from turning CR LF into LF, so the caller sees the bytes as stored. A
// file that cannot be opened gives an empty text.
std::string read_bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(CheckFormat, MissingMembersKeepTheDefaults) {
    EXPECT_EQ(check_format(Json::object()), files::DEFAULT_FORMAT);
    EXPECT_EQ(files::format_to_json(check_format(Json::object())).dump(),
              R"({"title":"","x_label":"","y_label":"","title_size":14,"label_size":11,)"
              R"("tick_size":9,"line_width":1.0,"grid":true,"x_log":false,"y_scale":"dB"})");
    // The unknown member colour is no error for check_format, and the valid grid next to it still
    // takes effect.
    PlotFormat expected;
    expected.grid = false;
    EXPECT_EQ(check_format(Json::parse(R"({"grid": false, "colour": "red"})")), expected);
}

TEST(CheckFormat, GoodValuesAreConvertedToTheirKind) {
    struct Case {
        const char* json;
        PlotFormat expected;
    };
    // Builds an expected format from the defaults and one change, so each case also checks that
    // the members it does not name keep their defaults.
    auto with = [](auto change) {
        PlotFormat f;
        change(f);
        return f;
    };
    // Sizes lose their fraction: 12.7 becomes 12 and 47.9 becomes 47. The accepted ends are 6 and
    // 48 for the sizes and 0.5 and 10 for the line width; the next test holds values just outside
    // them.
    const Case cases[] = {
        {R"({"title_size": 12.7})", with([](PlotFormat& f) { f.title_size = 12; })},
        {R"({"title_size": 47.9})", with([](PlotFormat& f) { f.title_size = 47; })},
        {R"({"title_size": 48})", with([](PlotFormat& f) { f.title_size = 48; })},
        {R"({"tick_size": 6})", with([](PlotFormat& f) { f.tick_size = 6; })},
        {R"({"label_size": 6.0})", with([](PlotFormat& f) { f.label_size = 6; })},
        {R"({"line_width": 10})", with([](PlotFormat& f) { f.line_width = 10.0; })},
        {R"({"line_width": 0.5})", with([](PlotFormat& f) { f.line_width = 0.5; })},
        {R"({"y_scale": "linear", "x_log": true})", with([](PlotFormat& f) {
             f.y_scale = "linear";
             f.x_log = true;
         })},
        {R"({"title": "Δf – Gehäuse", "y_label": ""})",
         with([](PlotFormat& f) { f.title = "Δf – Gehäuse"; })},
    };
    for (const Case& c : cases) EXPECT_EQ(check_format(Json::parse(c.json)), c.expected) << c.json;
    // Comparing PlotFormat values cannot show how the number is written, so the JSON itself is
    // checked: an integer 3 must come out as a float, 3.0.
    EXPECT_TRUE(files::format_to_json(check_format(Json::parse(R"({"line_width": 3})")))
                    ["line_width"].is_number_float());
}

TEST(CheckFormat, FirstBadValueIsReportedAsALiteral) {
    struct Case {
        const char* json;
        const char* message;
    };
    // Flags and numbers do not stand in for each other: true is no size and 1 is no flag. With
    // both y_scale and title_size bad, title_size is reported although y_scale comes first in the
    // text, so the order of checking is the format's own and not that of the file. The values
    // appear in Python's notation, such as True, None and 1e+100.
    const Case cases[] = {
        {R"({"title_size": 5.9})", "Plot template has a bad value for 'title_size': 5.9"},
        {R"({"title_size": 49})", "Plot template has a bad value for 'title_size': 49"},
        {R"({"line_width": 0.4})", "Plot template has a bad value for 'line_width': 0.4"},
        {R"({"line_width": 10.5})", "Plot template has a bad value for 'line_width': 10.5"},
        {R"({"title_size": true})", "Plot template has a bad value for 'title_size': True"},
        {R"({"title_size": "12"})", "Plot template has a bad value for 'title_size': '12'"},
        {R"({"grid": 1})", "Plot template has a bad value for 'grid': 1"},
        {R"({"x_log": null})", "Plot template has a bad value for 'x_log': None"},
        {R"({"title": 5})", "Plot template has a bad value for 'title': 5"},
        {R"({"y_scale": "DB"})", "Plot template has a bad value for 'y_scale': 'DB'"},
        {R"({"y_scale": "DB", "title_size": 100})",
         "Plot template has a bad value for 'title_size': 100"},
        {R"({"tick_size": [1, 2.5, "a", false]})",
         "Plot template has a bad value for 'tick_size': [1, 2.5, 'a', False]"},
        {R"({"x_label": {"a": 1}})", "Plot template has a bad value for 'x_label': {'a': 1}"},
        {R"({"label_size": 1e100})", "Plot template has a bad value for 'label_size': 1e+100"},
        {R"({"label_size": 100.0})", "Plot template has a bad value for 'label_size': 100.0"},
        {R"({"label_size": -0.00001})", "Plot template has a bad value for 'label_size': -1e-05"},
    };
    for (const Case& c : cases) EXPECT_EQ(format_error(Json::parse(c.json)), c.message) << c.json;
    // Data that is no object has no member to name, so it gets a general message instead of a bad
    // value.
    EXPECT_EQ(format_error(Json::array()), "This is not a plot template.");
    EXPECT_EQ(format_error(Json()), "This is not a plot template.");
    EXPECT_EQ(format_error(Json("text")), "This is not a plot template.");
}

TEST(ValueLiteral, TextsAndNumbersAsTheyAreWritten) {
    struct Case {
        Json value;
        const char* literal;
    };
    // Texts get single quotes, or double quotes when they hold only a single quote; with both
    // kinds inside, the single one is escaped. Characters that do not print are escaped with two,
    // four or eight hex digits, while the superscript in m/s² stays as it is. Floats show the
    // shortest digits that read back the same, so 0.1 + 0.2 needs seventeen. The largest 64-bit
    // unsigned number would be wrong if it passed through a signed integer or a double.
    const Case cases[] = {
        {Json("it's"), R"("it's")"},
        {Json("say \"hi\""), R"('say "hi"')"},
        {Json("both ' and \""), R"('both \' and "')"},
        {Json("back\\slash\ttab\nline"), R"('back\\slash\ttab\nline')"},
        {Json("bell\x07"), R"('bell\x07')"},
        {Json("m/s²"), "'m/s²'"},
        {Json("\u061c\u1680\U000e0041\U000f0000\u200b"), R"('\u061c\u1680\U000e0041\U000f0000\u200b')"},
        {Json(1e16), "1e+16"},
        {Json(123456789012345.0), "123456789012345.0"},
        {Json(0.0001), "0.0001"},
        {Json(-2.5), "-2.5"},
        {Json(0.1 + 0.2), "0.30000000000000004"},
        {Json(std::uint64_t{18446744073709551615u}), "18446744073709551615"},
        {Json(-7), "-7"},
        {Json::array(), "[]"},
        {Json::object(), "{}"},
    };
    for (const Case& c : cases) EXPECT_EQ(files::value_literal(c.value), c.literal) << c.value.dump();
}

TEST(ValueLiteral, DeepNestingDoesNotExhaustTheStack) {
    // One call per level would mean 100000 nested calls. The dots expected in the literal show
    // that the output is cut off at some depth.
    std::string text(100000, '[');
    text += std::string(100000, ']');
    const Json deep = Json::parse(text);
    const std::string literal = files::value_literal(deep);
    EXPECT_NE(literal.find("..."), std::string::npos);
    // The nested text is parsed again inside an object instead of copying deep into one, because
    // copying an nlohmann value recurses through its levels. Calling rfind with position 0 tests
    // for a prefix: it returns 0 only if the message starts with that text.
    EXPECT_EQ(format_error(Json::parse("{\"title\": " + text + "}"))
                  .rfind("Plot template has a bad value for 'title': [[", 0),
              0u);
}

TEST(LoadTemplate, DeeplyNestedFormatEndsInAMessage) {
    TempDir dir;
    const std::string deep = std::string(100000, '[') + std::string(100000, ']');
    // Here the nested array stands in place of the format object, so it is refused for its type
    // and no literal is made. In deep2.json it is the value of y_scale and does reach the message.
    testing_files::write_text(dir.file("deep.json"), "{\"orvane_template\": 1, \"format\": " + deep + "}");
    EXPECT_EQ(load_error(dir.file("deep.json")), "This is not a plot template.");
    testing_files::write_text(dir.file("deep2.json"),
                              "{\"orvane_template\": 1, \"format\": {\"y_scale\": " + deep + "}}");
    EXPECT_EQ(load_error(dir.file("deep2.json")).rfind("Plot template has a bad value for 'y_scale': [[", 0), 0u);
}

TEST(NewFormat, ChangesAndExtraKeys) {
    PlotFormat f = files::new_format(Json{{"grid", false}, {"colour", "red"}});
    EXPECT_FALSE(f.grid);
    // The extra parentheses keep the preprocessor from splitting the macro argument at the comma
    // inside the braces.
    EXPECT_EQ(f.extra, (Json{{"colour", "red"}}));
    // The known members come first, title leading, and the extra ones follow, so the last element
    // is the extra colour.
    EXPECT_EQ(files::format_to_json(f).dump().substr(0, 10), R"({"title":")");
    EXPECT_EQ(files::format_to_json(f).back(), "red");
    EXPECT_EQ(files::new_format(), files::DEFAULT_FORMAT);
}

TEST(SaveTemplate, ExactBytes) {
    TempDir dir;
    const std::string path = dir.file("look.json");
    PlotFormat f;
    f.title = "Δf";
    f.title_size = 20;
    f.line_width = 2.0;
    f.x_log = true;
    f.y_scale = "log";
    files::save_template(path, f);
    // The layout is fixed to the byte: two spaces of indent, no line break at the end, Δ written
    // as UTF-8 and not escaped, and 2.0 with its decimal.
    std::string expected =
        "{\n"
        "  \"orvane_template\": 1,\n"
        "  \"format\": {\n"
        "    \"title\": \"Δf\",\n"
        "    \"x_label\": \"\",\n"
        "    \"y_label\": \"\",\n"
        "    \"title_size\": 20,\n"
        "    \"label_size\": 11,\n"
        "    \"tick_size\": 9,\n"
        "    \"line_width\": 2.0,\n"
        "    \"grid\": true,\n"
        "    \"x_log\": true,\n"
        "    \"y_scale\": \"log\"\n"
        "  }\n"
        "}";
#ifdef _WIN32
    // Each insertion moves the line feed one place on, so the search resumes two places later.
    // With a line feed at 1, the carriage return goes to 1, the line feed to 2, and the search
    // goes on from 3; resuming at 2 would find the same one forever.
    for (std::size_t at = expected.find('\n'); at != std::string::npos; at = expected.find('\n', at + 2))
        expected.insert(at, 1, '\r');
#endif
    EXPECT_EQ(read_bytes(path), expected);
    // The temporary file is named after the target with .tmp added, and a successful save must not
    // leave it behind.
    EXPECT_FALSE(std::filesystem::exists(path + ".tmp"));
    EXPECT_EQ(files::load_template(path), f);

    // Saving again replaces the file.
    f.title = "second";
    files::save_template(path, f);
    EXPECT_EQ(files::load_template(path).title, "second");
}

TEST(SaveTemplate, FailureLeavesNoTemporaryFileAndTheTargetIntact) {
    TempDir dir;
    EXPECT_THROW(files::save_template(dir.file("no/such/folder/t.json"), PlotFormat{}),
                 std::system_error);
    // A target that cannot be replaced (a non-empty folder): the write succeeds, the final
    // replacement fails.
    const auto target = dir.path() / "busy";
    std::filesystem::create_directory(target);
    testing_files::write_text((target / "inside").string(), "keep");
    EXPECT_THROW(files::save_template(target.string(), PlotFormat{}), std::system_error);
    // The temporary file was already written when the replacement failed, so save_template has to
    // remove it before the error leaves the function.
    EXPECT_FALSE(std::filesystem::exists(target.string() + ".tmp"));
    EXPECT_EQ(read_bytes((target / "inside").string()), "keep");
}

TEST(LoadTemplate, Messages) {
    TempDir dir;
    struct Case {
        const char* name;
        std::string content;
        const char* message;
    };
    // The cases follow the stages of loading. The version must be the number 1; the text "1" and
    // true are refused, while 1.0 passes, as bad.json shows by getting as far as its grid value. A
    // missing or wrong format comes next, then text that cannot be read. nlohmann's parser skips a
    // UTF-8 byte order mark by itself, so refusing bom.json takes a check of its own. The lone
    // byte E9 in latin1.json is not valid UTF-8.
    const Case cases[] = {
        {"array.json", "[1, 2]", "This is not an Orvane plot template."},
        {"v2.json", R"({"orvane_template": 2, "format": {}})", "This is not an Orvane plot template."},
        {"vtext.json", R"({"orvane_template": "1", "format": {}})", "This is not an Orvane plot template."},
        {"vbool.json", R"({"orvane_template": true, "format": {}})", "This is not an Orvane plot template."},
        {"vnull.json", R"({"orvane_template": null, "format": {}})", "This is not an Orvane plot template."},
        {"noversion.json", R"({"format": {}})", "This is not an Orvane plot template."},
        {"noformat.json", R"({"orvane_template": 1})", "This is not a plot template."},
        {"listformat.json", R"({"orvane_template": 1, "format": [1]})", "This is not a plot template."},
        {"bad.json", R"({"orvane_template": 1.0, "format": {"grid": "yes"}})",
         "Plot template has a bad value for 'grid': 'yes'"},
        {"notjson.json", "title = big", "Cannot read this file as a plot template."},
        {"cut.json", R"({"orvane_template": 1, "format": {)", "Cannot read this file as a plot template."},
        {"bom.json", "\xEF\xBB\xBF{\"orvane_template\": 1, \"format\": {}}",
         "Cannot read this file as a plot template."},
        {"latin1.json", "{\"orvane_template\": 1, \"format\": {\"title\": \"\xE9\"}}",
         "Cannot read this file as a plot template."},
        {"empty.json", "", "Cannot read this file as a plot template."},
    };
    for (const Case& c : cases) {
        testing_files::write_text(dir.file(c.name), c.content);
        EXPECT_EQ(load_error(dir.file(c.name)), c.message) << c.name;
    }
    // A file that does not exist gives the same message as one that does not parse.
    EXPECT_EQ(load_error(dir.file("missing.json")), "Cannot read this file as a plot template.");
    try {
        files::load_template(dir.file("notjson.json"));
    } catch (const common::UserError& e) {
        // The message is a general one, so the underlying error has to travel along as the cause.
        EXPECT_TRUE(e.cause());
    }

    // Accepted although the version comes after the format, is written as 1.0, and the lines end
    // in CR LF; the size 7.5 is cut to 7.
    testing_files::write_text(dir.file("ok.json"),
                              "{\r\n\"format\": {\"tick_size\": 7.5}, \"orvane_template\": 1.0}");
    EXPECT_EQ(files::load_template(dir.file("ok.json")).tick_size, 7);
    // A folder is no file.
    EXPECT_EQ(load_error(dir.path().string()), "Cannot read this file as a plot template.");
}

}  // namespace
