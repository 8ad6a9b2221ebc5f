/*
 * Checks lookups of XMLParser by path, index and attribute in a configuration file that each test
 * writes itself. The fixture enters a temporary folder, and parse() writes the file there, creates
 * the parser and keeps what it printed. Lookups that find no value end the process with status 1,
 * so they run in death tests whose output is compared with the expected messages.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <memory>
#include <string>

#include "TempFolder.h"
#include "TestConfig.h"
#include "Utilities/XMLParser.h"

using kestro::test::TempFolder;
using kestro::test::TestConfig;

namespace
{
class XMLParserTest : public ::testing::Test
{
  protected:
    // The parser's constructor takes no path, so the folder must be entered before any parser is
    // created.
    void SetUp() override { mFolder.enter(); }

    // Writes the configuration and parses it as the agent does at start-up.
    XMLParser& parse(std::string const& xml)
    {
        // The file has to be written first because the constructor reads it. The capture encloses
        // the constructor alone, so mParseOutput holds nothing but its messages.
        mFolder.writeConfig(xml);
        testing::internal::CaptureStdout();
        // A second call destroys the earlier parser, so a reference returned before is no longer
        // valid.
        mParser = std::make_unique<XMLParser>();
        mParseOutput = testing::internal::GetCapturedStdout();
        return *mParser;
    }

    // Declared before the parser and therefore destroyed after it.
    TempFolder mFolder;
    std::unique_ptr<XMLParser> mParser;
    std::string mParseOutput;
};

// Standard output of a lookup that ends the process goes to standard error, where the death test sees it.
void lookupWithOutputOnStderr(XMLParser& parser, char const* xpath, int index)
{
    // Call this inside a death test only: there the redirection affects just the child process,
    // while in the test process it would last for all later output.
    dup2(STDERR_FILENO, STDOUT_FILENO);
    parser.getXMLValue(xpath, index);
}

// The text as a regular expression that matches exactly it.
std::string literal(std::string const& text)
{
    std::string pattern;
    for (char c : text)
    {
        // Puts a backslash before each character with a special meaning, the backslash included:
        // 10.1 becomes 10\.1, so the dot no longer matches any character.
        if (std::string("\\^$.|?*+()[]{}").find(c) != std::string::npos)
        {
            pattern += '\\';
        }
        pattern += c;
    }
    return pattern;
}
} // namespace

TEST_F(XMLParserTest, ReadsValuesByPath)
{
    XMLParser& parser =
        parse(TestConfig().set("/Kestro/server/host", "10.1.2.3").set("/Kestro/server/port", "3200").xml());
    EXPECT_EQ(mParseOutput, "");
    EXPECT_EQ(parser.getXMLValue("/Kestro/server/host")->asString(), "10.1.2.3");
    EXPECT_EQ(parser.getXMLValue("/Kestro/server/port")->asInt(), 3200);
    EXPECT_FLOAT_EQ(parser.getXMLValue("/Kestro/WorldModel/FieldInfo/GoalSize/GoalWidth")->asFloat(), 2.1f);
}

TEST_F(XMLParserTest, ValueIsTextExactlyAsWritten)
{
    // Unlike the number conversions of Str, asString() keeps the blanks and the line break around
    // the text.
    XMLParser& parser = parse(TestConfig().set("/Kestro/server/host", " 10.0.0.1\n ").xml());
    EXPECT_EQ(parser.getXMLValue("/Kestro/server/host")->asString(), " 10.0.0.1\n ");
}

TEST_F(XMLParserTest, ElementWithChildElementYieldsTextOfFirstChild)
{
    XMLParser& parser =
        parse(TestConfig().set("/Kestro/server/host", "<name>10.0.0.<b>7</b></name><other>x</other>").xml());
    EXPECT_EQ(parser.getXMLValue("/Kestro/server/host")->asString(), "10.0.0.7");
}

TEST_F(XMLParserTest, IndexSelectsAmongRepeatedElements)
{
    TestConfig config;
    std::string const opp = "/Kestro/AdvancedAgent/PathPlanning/OppPos";
    config.set(opp + "[0]/x", "1.5").set(opp + "[1]/x", "2.5").set(opp + "[2]/x", "3.5");
    XMLParser& parser = parse(config.xml());
    // Without an index the first element is read. The indexes count from 0 and are asked out of
    // order, so a lookup must not depend on the one before it.
    EXPECT_FLOAT_EQ(parser.getXMLValue((opp + "/x").c_str())->asFloat(), 1.5f);
    EXPECT_FLOAT_EQ(parser.getXMLValue((opp + "/x").c_str(), 2)->asFloat(), 3.5f);
    EXPECT_FLOAT_EQ(parser.getXMLValue((opp + "/x").c_str(), 1)->asFloat(), 2.5f);
}

TEST_F(XMLParserTest, CountsMatchingElements)
{
    std::string const opp = "/Kestro/AdvancedAgent/PathPlanning/OppPos";
    TestConfig config;
    // Removes the OppPos elements that the default configuration may hold, so the count is exactly
    // the three added below.
    config.erase(opp);
    config.set("/Kestro/AdvancedAgent/PathPlanning/single", "1");
    for (int i = 0; i < 3; ++i)
    {
        config.set(opp + "[" + std::to_string(i) + "]/x", std::to_string(i));
    }
    XMLParser& parser = parse(config.xml());

    // Counting nothing is no error: it prints a line and returns 0, where a value lookup would end
    // the process. The capture ends before the next count, so it covers this one alone.
    testing::internal::CaptureStdout();
    EXPECT_EQ(parser.getXMLValueCount("/Kestro/AdvancedAgent/PathPlanning/none"), 0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "nodeset is empty\n");
    EXPECT_EQ(parser.getXMLValueCount("/Kestro/AdvancedAgent/PathPlanning/single"), 1);
    EXPECT_EQ(parser.getXMLValueCount(opp.c_str()), 3);
    // The parser stays usable after a count that found nothing.
    EXPECT_EQ(parser.getXMLValue((opp + "/x").c_str(), 2)->asInt(), 2);
}

TEST_F(XMLParserTest, LookupWithoutValueEndsProcessWithItsMessages)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    struct Case
    {
        char const* xpath;
        int index;
        std::string output;
    };
    std::string const invalid = "XMLParser::getXMLVal-->returns an invalid value. Xpath = ";
    // On standard error too, which a launcher shows.
    std::string const noValue = " has no value in Configs/configure.xml\n";
    // The line "nodeset is empty" is expected only where the path matches no element. The port
    // exists once, so index 1 or -1 finds the path but selects nothing, and that line is absent.
    Case const cases[] = {
        {"/Kestro/server/missing", 0,
         "nodeset is empty\nYour xpath \"/Kestro/server/missing\" returns an empty result!\n" + invalid +
             "/Kestro/server/missing Exiting...\n" + "/Kestro/server/missing" + noValue},
        {"/Kestro/server/port", 1,
         "Your xpath \"/Kestro/server/port\" returns an empty result!\n" + invalid +
             "/Kestro/server/port Exiting...\n" + "/Kestro/server/port" + noValue},
        {"/Kestro/server/port", -1,
         "Your xpath \"/Kestro/server/port\" returns an empty result!\n" + invalid +
             "/Kestro/server/port Exiting...\n" + "/Kestro/server/port" + noValue},
        // An empty element is found but holds no value.
        {"/Kestro/server/host", 0,
         invalid + "/Kestro/server/host Exiting...\n" + "/Kestro/server/host" + noValue},
    };
    // One configuration serves all rows: the host is empty, the port is present once and "missing"
    // does not exist.
    XMLParser& parser = parse(TestConfig().set("/Kestro/server/host", "").xml());
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.xpath);
        // The anchors demand the complete output in this order, with both streams joined by the
        // helper.
        EXPECT_EXIT(lookupWithOutputOnStderr(parser, c.xpath, c.index), ::testing::ExitedWithCode(1),
                    "^" + literal(c.output) + "$");
    }
}

TEST_F(XMLParserTest, MissingOrMalformedFileIsReportedAndLookupsEndProcess)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    std::string const notParsed = "xmlParser::readXMLFile-->Document not parsed successfully\n";
    testing::internal::CaptureStdout();
    // No file was written in this test, yet the constructor returns. It prints a message, and the
    // process ends only at the first lookup.
    XMLParser missing;
    EXPECT_EQ(testing::internal::GetCapturedStdout(), notParsed);
    EXPECT_EXIT(lookupWithOutputOnStderr(missing, "/Kestro/server/host", 0), ::testing::ExitedWithCode(1),
                literal("context is NULL\nYour xpath \"/Kestro/server/host\" returns an empty result!\n"));

    // The closing tag of the root element is missing, so the document is not well-formed.
    parse("<?xml version=\"1.0\"?>\n<Kestro><server><host>1</host></server>\n");
    EXPECT_EQ(mParseOutput, notParsed);
    // There are no anchors here, so the line only has to occur somewhere in the output.
    EXPECT_EXIT(
        lookupWithOutputOnStderr(*mParser, "/Kestro/server/host", 0), ::testing::ExitedWithCode(1),
        literal("XMLParser::getXMLVal-->returns an invalid value. Xpath = /Kestro/server/host Exiting..."));
}

TEST_F(XMLParserTest, ReadsAttributes)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    XMLParser& parser = parse("<Kestro><server kind=\"sim\"><port>3100</port></server></Kestro>");
    EXPECT_EQ(parser.getXMLPropVal("/Kestro/server", "kind", 0)->asString(), "sim");
    // The redirection is repeated here because the helper calls getXMLValue, not the attribute
    // lookup.
    EXPECT_EXIT(
        {
            dup2(STDERR_FILENO, STDOUT_FILENO);
            parser.getXMLPropVal("/Kestro/server", "colour", 0);
        },
        ::testing::ExitedWithCode(1),
        literal("XMLParser::getXMLPropVal-->returns an invalid value. Xpath = /Kestro/server prop = colour "
                "Exiting..."));
}
