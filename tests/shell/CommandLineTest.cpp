/*
 * Checks ParseCommandLine, which drops the program name, splits on blanks and double quotes,
 * counts every argument but stores at most the given maximum, and applies NAME=VALUE words to the
 * environment without counting them. formCommandLine is checked to build a line that parses back
 * into the same arguments.
 */
#include "shell/CommandLine.h"

#include "support/TestSupport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>

namespace orbiline {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

struct ParseCase {
    const char* line;
    int count;
    std::vector<std::string> stored;  // with a maximum of 1
};

TEST(ParseCommandLine, SplitsAsTheStartUpReadsIt) {
    // An unclosed quote takes the rest of the line; when the program name itself is unclosed, the
    // whole line is that name and no argument is counted.
    const ParseCase cases[] = {
        {"\"/usr/bin/orbiline\"", 0, {}},
        {"orbiline", 0, {}},
        {"orbiline   \t ", 0, {}},
        {"\"/opt/my apps/orbiline\" \"/maps/my sky/skyft.tga\"", 1, {"/maps/my sky/skyft.tga"}},
        {"orbiline a b c", 3, {"a"}},
        {"orbiline \"open to the end", 1, {"open to the end"}},
        {"\"no closing quote", 0, {}},
        {"orbiline \"\"", 1, {""}},
        // Bytes above 127 end an unquoted token as blanks do, and each makes a token of its own.
        {"orbiline caf\xC3\xA9.tga", 3, {"caf"}},
    };
    for (const ParseCase& c : cases) {
        std::vector<std::string> arguments;
        // A maximum of 1 stores only the first argument while the count still covers all of them,
        // so "a b c" gives 3 and stores a.
        EXPECT_EQ(ParseCommandLine(c.line, 1, arguments), c.count) << c.line;
        EXPECT_THAT(arguments, ElementsAreArray(c.stored)) << c.line;
    }
}

TEST(ParseCommandLine, AppliesAssignmentsWithoutCountingThem) {
    const testing::ScopedVariable trace("ORBILINE_DEBUG_IPC", nullptr);
    std::vector<std::string> arguments;
    // ORBILINE_DEBUG_IPC=1 is set in the environment and not counted, so the map path is the only
    // argument.
    EXPECT_EQ(ParseCommandLine("orbiline ORBILINE_DEBUG_IPC=1 maps/skyft.tga", 1, arguments), 1);
    EXPECT_THAT(arguments, ElementsAre("maps/skyft.tga"));
    ASSERT_NE(std::getenv("ORBILINE_DEBUG_IPC"), nullptr);
    EXPECT_STREQ(std::getenv("ORBILINE_DEBUG_IPC"), "1");
}

TEST(FormCommandLine, EveryArgumentComesBackWhole) {
    // The literal is split after \xA9 because an f right after it would be read as part of the hex
    // escape.
    const char* argv[] = {"/opt/my apps/orbiline", "/maps/my sky/skyft.tga", "caf\xC3\xA9" "ft.tga",
                          "", "plain"};
    std::vector<std::string> arguments;
    // argv[0] is taken as the program name and dropped, so 5 entries come back as 4 arguments, the
    // empty one included.
    EXPECT_EQ(ParseCommandLine(formCommandLine(5, argv), 10, arguments), 4);
    EXPECT_THAT(arguments, ElementsAre("/maps/my sky/skyft.tga", "caf\xC3\xA9" "ft.tga", "", "plain"));

    arguments.clear();
    // With only the program name there is nothing to count or store.
    EXPECT_EQ(ParseCommandLine(formCommandLine(1, argv), 1, arguments), 0);
    EXPECT_THAT(arguments, IsEmpty());
}

}  // namespace
}  // namespace orbiline
