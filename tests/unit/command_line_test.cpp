// The command line: long and short options beside the DOS-style ones,
// --help and --version, --record and --replay, --clicker, and unknown options.
#include "app/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/options.h"

using namespace zelto;

namespace {

// Builds an argument vector shaped like the one main gets, with the program name in slot 0. The
// pointers borrow from words, which lives until the return, so its strings must stay unchanged
// once argv is filled. No null pointer closes the vector: the parser has to go by the count.
CommandLine parse(std::vector<std::string> words) {
    std::vector<const char*> argv{"zelto"};
    for (const std::string& w : words) argv.push_back(w.c_str());
    return parse_command_line(static_cast<int>(argv.size()), argv.data());
}

using Action = CommandLine::Action;

// Checks the action and the tail of a good command line. The words are joined into one string so
// that a failing row can be told from its neighbours.
TEST(CommandLine, EveryFormOfEveryOption) {
    struct Case {
        std::vector<std::string> words;
        Action action;
        std::string tail;  // the words the option parser gets
    };
    // Dashed options are rewritten as DOS-style words, while words already in that style pass
    // through untouched, and single spaces join them: "/M,/B" and "-f" become "/M,/B /F".
    const Case cases[] = {
        {{}, Action::run, ""},
        {{"--mouse"}, Action::run, "/M"},
        {{"-m"}, Action::run, "/M"},
        {{"--cues"}, Action::run, "/B"},
        {{"-b"}, Action::run, "/B"},
        {{"--reverse-video"}, Action::run, "/F"},
        {{"-f"}, Action::run, "/F"},
        {{"--units=350"}, Action::run, "/L350"},
        {{"-l", "120"}, Action::run, "/L120"},
        {{"--units", "7"}, Action::run, "/L7"},
        {{"/M,/B", "-f"}, Action::run, "/M,/B /F"},
        {{"/l１２０"}, Action::run, "/l１２０"},  // the DOS forms keep every rule they have
        {{"whatever"}, Action::run, "whatever"},  // words that do not begin with "-" are ignored later
        {{"--help"}, Action::help, ""},
        {{"-h"}, Action::help, ""},
        {{"/M", "--help", "--bogus"}, Action::help, "/M"},  // help wins where it stands
        {{"--version"}, Action::version, ""},
    };
    for (const Case& c : cases) {
        std::string what;
        for (const std::string& w : c.words) what += w + " ";
        CommandLine line = parse(c.words);
        EXPECT_EQ(line.action, c.action) << what;
        EXPECT_EQ(line.tail, c.tail) << what;
    }
}

// Runs the translated tail through the real option parser, so a wrong translation shows as a
// different setting and not merely as different text.
TEST(CommandLine, LongOptionsHaveTheEffectsOfTheDosOnes) {
    Options a = parse_options(parse({"--mouse", "--cues", "--reverse-video", "--units=20"}).tail);
    Options b = parse_options("/M /B /F /L20");
    EXPECT_EQ(a.mouse_mode, b.mouse_mode);
    EXPECT_EQ(a.mouse_starts, b.mouse_starts);
    EXPECT_EQ(a.cue_on, b.cue_on);
    EXPECT_EQ(a.backgrounds, b.backgrounds);
    // Compared with the literal 20, since comparing a with b alone would also pass if both had
    // ignored the number.
    EXPECT_EQ(a.units_per_second, 20);
}

TEST(CommandLine, ErrorsNameTheWordAndPointToHelp) {
    struct Case {
        std::vector<std::string> words;
        std::string in_message;
    };
    // The word after "-l" is taken as its value even when it begins with a dash, so "-5" is a bad
    // number, not an unknown option. In the bundle "-bx" the b is accepted and the x is reported
    // by itself.
    const Case cases[] = {
        {{"--bogus"}, "unknown option '--bogus'"},
        {{"-x"}, "unknown option '-x'"},
        {{"--mouse=1"}, "option '--mouse' takes no value"},
        {{"--units=abc"}, "'abc' is not a number"},
        {{"--units="}, "'' is not a number"},
        {{"-l"}, "needs a number"},
        {{"-l", "-5"}, "'-5' is not a number"},
        {{"--record"}, "needs a file name"},
        {{"--replay", "12"}, "needs a seed and a count"},
        {{"--replay", "x", "3"}, "'x' is not a seed"},
        {{"--replay", "1000000", "3"}, "is not a seed"},
        {{"--clicker=1"}, "option '--clicker' takes no value"},
        {{"-bx"}, "unknown option '-x'"},
    };
    // Looks for three fragments of the message, so the text around them may change without
    // breaking the test.
    for (const Case& c : cases) {
        CommandLine line = parse(c.words);
        EXPECT_EQ(line.action, Action::error) << c.words[0];
        EXPECT_NE(line.error.find("zelto: "), std::string::npos) << line.error;
        EXPECT_NE(line.error.find(c.in_message), std::string::npos) << line.error;
        EXPECT_NE(line.error.find("--help"), std::string::npos) << line.error;
    }
}

// Recording is an ordinary run with a file name beside it, and later words still reach the tail.
// Replaying is an action of its own that takes two numbers.
TEST(CommandLine, RecordAndReplay) {
    CommandLine record = parse({"--record", "draws.tsv", "/M"});
    EXPECT_EQ(record.action, Action::run);
    EXPECT_EQ(record.record_file, "draws.tsv");
    EXPECT_EQ(record.tail, "/M");
    EXPECT_EQ(parse({"--record=x.log"}).record_file, "x.log");
    CommandLine replay = parse({"--replay", "900486", "12"});
    EXPECT_EQ(replay.action, Action::replay);
    EXPECT_EQ(replay.replay_seed, 900486);
    EXPECT_EQ(replay.replay_count, 12);
}

// --clicker has no DOS-style word: it reaches the program apart from the tail.
TEST(CommandLine, Clicker) {
    CommandLine line = parse({"/M", "--clicker"});
    EXPECT_EQ(line.action, Action::run);
    EXPECT_TRUE(line.clicker);
    EXPECT_EQ(line.tail, "/M");
    EXPECT_FALSE(parse({"/M"}).clicker);
}

}  // namespace
