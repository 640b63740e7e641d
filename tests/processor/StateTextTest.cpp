// The checks on a state's XML text before JUCE's parser reads it: the nesting depth the parser
// reaches, compared with the trees the parser builds, reads past the end of the text, and what
// the checks let through.

#include "processor/StateText.h"
#include "juce/JuceAssertions.h"

#include "CaseNames.h"
#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

#include <algorithm>
#include <array>
#include <random>
#include <string>

namespace
{
using case_names::PrintTo; // a case prints as its name

/** Elements nested in the tree JUCE's parser builds (text elements are no level). */
size_t treeDepth (const juce::XmlElement& element)
{
    size_t deepest = 0;

    for (auto* child : element.getChildIterator())
        if (! child->isTextElement())
            deepest = std::max (deepest, treeDepth (*child));

    return deepest + 1;
}

std::string repeated (const std::string& piece, int times)
{
    std::string result;

    for (int i = 0; i < times; ++i)
        result += piece;

    return result;
}

//==================================================================================================
// Texts the parser reads without error: the scan finds exactly the depth of the tree it builds,
// however much markup hides in comments, sections, quoted values and references.

struct WellFormedCase
{
    const char* name;
    std::string text;
    size_t depth;
};

class WellFormedText : public ::testing::TestWithParam<WellFormedCase>
{
};

TEST_P (WellFormedText, NestsAsDeepAsTheParsedTree)
{
    const auto& c = GetParam();
    const auto xml = juce::parseXML (juce::String::fromUTF8 (c.text.data(), static_cast<int> (c.text.size())));
    ASSERT_NE (xml, nullptr) << "the parser must read this text";
    EXPECT_EQ (treeDepth (*xml), c.depth);
    EXPECT_EQ (StateText::read (c.text).depth, c.depth);
    EXPECT_FALSE (StateText::read (c.text).readsPastTheEnd);
}

const std::string declaration = R"(<?xml version="1.0" encoding="UTF-8"?>)";
const std::string twoParams = R"(<PARAM id="cutoff" value="1234.0"/><PARAM id="input" value="3.0"/>)";

// clang-format off
INSTANTIATE_TEST_SUITE_P (
    StateText,
    WellFormedText,
    ::testing::Values (
        WellFormedCase { "SavedState", declaration + "\n<SorvanePlugin>" + twoParams + "</SorvanePlugin>\n", 2 },
        WellFormedCase { "RootOnly", "<SorvanePlugin/>", 1 },
        WellFormedCase { "ThreeLevels", "<a><b><c/></b><b/></a>", 3 },
        WellFormedCase { "ManyFlatElements", "<r>" + repeated (R"(<PARAM id="x" value="1"/>)", 3000) + "</r>", 2 },
        WellFormedCase { "CommentHoldingMarkup", "<r><!-- " + repeated ("<a>", 2000) + " --><p/></r>", 2 },
        WellFormedCase { "CommentBeforeTheDocument", "<!-- <a><a><a> -->\n<r><p/></r>", 2 },
        WellFormedCase { "CommentInsideATag", R"(<r <!-- <a><a> > --> x="1"><p/></r>)", 2 },
        WellFormedCase { "CdataHoldingMarkup", "<r><![CDATA[" + repeated ("<a>", 2000) + "]]><p/></r>", 2 },
        WellFormedCase { "AnglesInQuotedValues", R"(<r v="<a><a>>" w='<b/><b>"'><p x=">"/></r>)", 2 },
        WellFormedCase { "QuoteOfTheOtherKindInAValue", R"(<r v='"<a>"'><p/></r>)", 2 },
        WellFormedCase { "PredefinedReferences", R"(<r a="&amp;&LT;&quot;&apos;&gt;"><p>&lt;a&gt;</p></r>)", 2 },
        WellFormedCase { "CharacterReferences", R"(<r a="&#60;a&#x3C;"><p>&#60;a&#62;</p></r>)", 2 },
        WellFormedCase { "EndTagsWithSpace", "<r ><a ></a ><a /></r >", 2 },
        WellFormedCase { "TextBetweenElements", "<r>one<a>two<b>three</b></a>four</r>", 3 },
        WellFormedCase { "NonAsciiInTextAndValues", "<r v=\"\xc3\xa9\xe2\x82\xac\">\xf0\x9f\x8e\xa7<a/></r>", 2 },
        WellFormedCase { "OnlyTheDocumentElementIsRead", "<r/><a><a><a></a></a></a>", 1 },
        WellFormedCase { "DeepNesting", repeated ("<a>", 300) + repeated ("</a>", 300), 300 }),
    case_names::ByName());
// clang-format on

//==================================================================================================
// Texts the scan cannot follow as the parser does, and texts where the parser nests elements
// written inside something else: the scan counts every '<' that may still open a level.

struct MalformedCase
{
    const char* name;
    std::string text;
    size_t atLeast;
};

class MalformedText : public ::testing::TestWithParam<MalformedCase>
{
};

TEST_P (MalformedText, CountsEveryLevelTheParserMayOpen)
{
    const auto& c = GetParam();
    EXPECT_GE (StateText::read (c.text, 1u << 20).depth, c.atLeast);
}

const std::string deep = repeated ("<a>", 2000);

// clang-format off
INSTANTIATE_TEST_SUITE_P (
    StateText,
    MalformedText,
    ::testing::Values (
        // An unknown entity stands for its name, which the parser reads as elements.
        MalformedCase { "MarkupInAnEntityName", "<r>&" + deep + ";</r>", 2001 },
        // An unquoted value ends the element there; what follows is the parent's contents.
        MalformedCase { "UnquotedAttributeValue", "<r><p v=1 \"" + deep + "\"/></r>", 2001 },
        MalformedCase { "AttributeWithoutValue", "<r><p v \"" + deep + "\"/></r>", 2001 },
        // A '<' without a name right after it.
        MalformedCase { "SpaceAfterTheAngle", "<r>< p \"" + deep + "\"/></r>", 2001 },
        MalformedCase { "BangWithoutComment", "<r><!x \"" + deep + "\"/></r>", 2001 },
        // A character beyond ASCII where the parser's reading depends on the C library's locale.
        MalformedCase { "NonAsciiInATagName", "<r><p\xc2\xa0v=\"" + deep + "\"/></r>", 2001 },
        MalformedCase { "NonAsciiBeforeTheDocument", "\xc2\xa0<r>" + deep, 2001 },
        // A decimal character reference takes up to twelve characters of any kind, counted as
        // characters: beyond ASCII the scan cannot tell where it ends.
        MalformedCase { "NonAsciiInACharacterReference", "<r v=\"&#1\xc3\xa9\xc3\xa9\">" + deep + "</r>", 2001 },
        // Reading the text as the parser does: no level is skipped.
        MalformedCase { "ReferenceTakingAQuote", "<r><p v=\"&#1\"" + repeated ("<a>", 3) + ";\">" + deep + "</p></r>", 2002 },
        MalformedCase { "EndTagSwallowingMarkup", "<r><p></p <b>" + deep + "</r>", 2001 }),
    case_names::ByName());
// clang-format on

//==================================================================================================
TEST (StateText, ScanStopsOnceTheLimitIsPassed)
{
    const auto text = repeated ("<a>", 200000);
    EXPECT_EQ (StateText::read (text, 100).depth, 101u);
    EXPECT_EQ (StateText::read (text, 200000).depth, 200000u);
}

/** Random well-formed documents: elements nested up to a few levels, with attribute values,
    comments, CDATA sections and references that hold markup of their own. */
class DocumentMaker
{
public:
    explicit DocumentMaker (unsigned seed) : rng (seed) {}

    std::string make()
    {
        std::string text = pick (2) == 0 ? declaration : "";
        text += pick (2) == 0 ? "<!-- <x><y> -->" : "";
        element (text, 1);
        return text;
    }

private:
    int pick (int n) { return std::uniform_int_distribution<int> (0, n - 1) (rng); }

    std::string noise()
    {
        static const std::array<const char*, 10> pieces { "<a>", "</a>", "<b/>", ">", "/>", "<", "&amp;", "&#60;", "x", " " };
        std::string s;

        for (int i = pick (6); --i >= 0;)
            s += pieces[static_cast<size_t> (pick (static_cast<int> (pieces.size())))];

        return s;
    }

    void element (std::string& text, int level)
    {
        text += "<e" + std::to_string (level);

        for (int i = pick (3); --i >= 0;)
            text += " a" + std::to_string (i) + (pick (2) == 0 ? "=\"" + noise() + "\"" : "='" + noise() + "'");

        if (level >= 6 || pick (3) == 0)
        {
            text += "/>";
            return;
        }

        text += ">";

        for (int i = pick (5); --i >= 0;)
        {
            switch (pick (5))
            {
                case 0: element (text, level + 1); break;
                case 1: text += "<!--" + noise() + "-->"; break;
                case 2: text += "<![CDATA[" + noise() + "]]>"; break;
                case 3: text += "&lt;a&gt; &#60;a> text"; break;
                default: element (text, level + 1); break;
            }
        }

        text += "</e" + std::to_string (level) + ">";
    }

    std::mt19937 rng;
};

TEST (StateText, RandomDocumentsNestAsDeepAsTheirParsedTrees)
{
    DocumentMaker maker (15);

    for (int i = 0; i < 2000; ++i)
    {
        const auto text = maker.make();
        const auto xml = juce::parseXML (juce::String::fromUTF8 (text.data(), static_cast<int> (text.size())));
        ASSERT_NE (xml, nullptr) << text;
        ASSERT_EQ (StateText::read (text).depth, treeDepth (*xml)) << text;
    }
}

/** Texts cut from markup pieces at random, most of them malformed: wherever the parser reads one
    without error, the scan finds no less than the depth of the tree it builds. */
TEST (StateText, RandomMarkupNeverNestsDeeperThanTheScanFinds)
{
    // The parser asserts on names that XML does not allow ("--"), and then reads on.
    JuceAssertions::expectSomeInThisTest();

    // No processing instructions: the parser loops for ever on one followed by text.
    // clang-format off
    static const std::array<const char*, 23> pieces { "<a>", "</a>", "<b/>", "<a x=\"", "<a x='", "\"", "'", ">", "/>",
                                                      "<!--", "-->", "<![CDATA[", "]]>", "&", ";", "&#1", "&#x3", "&lt;",
                                                      "=", " ", "<", "</", "y" };
    // clang-format on
    std::mt19937 rng (1);
    int parsed = 0;

    for (int i = 0; i < 200000; ++i)
    {
        std::string text = "<r>";

        for (int n = std::uniform_int_distribution<int> (1, 16) (rng); --n >= 0;)
            text += pieces[static_cast<size_t> (std::uniform_int_distribution<int> (0, static_cast<int> (pieces.size()) - 1) (rng))];

        text += "</r>";
        const auto reading = StateText::read (text);

        // The parser would read past the end of the text (of an entity name it reads as markup).
        if (reading.readsPastTheEnd)
            continue;

        const auto xml = juce::parseXML (juce::String::fromUTF8 (text.data(), static_cast<int> (text.size())));

        if (xml == nullptr)
            continue;

        ++parsed;
        ASSERT_GE (reading.depth, treeDepth (*xml)) << text;
    }

    // Enough of them parse for the comparison to mean something.
    EXPECT_GT (parsed, 5000);
}

//==================================================================================================
struct SafetyCase
{
    const char* name;
    std::string text;
    bool safe;
    // Not zero: the text is a state padded with blanks to this many bytes, made when the case runs
    // rather than when the cases are registered, which every test process does.
    std::size_t paddedStateBytes = 0;
};

class TextSafety : public ::testing::TestWithParam<SafetyCase>
{
};

std::string stateOfBytes (size_t bytes);

TEST_P (TextSafety, IsJudgedAsExpected)
{
    const auto& c = GetParam();
    EXPECT_EQ (StateText::isSafeToParse (c.paddedStateBytes != 0 ? stateOfBytes (c.paddedStateBytes) : c.text), c.safe);
}

std::string nested (size_t levels)
{
    return repeated ("<a>", static_cast<int> (levels)) + repeated ("</a>", static_cast<int> (levels));
}

std::string stateOfBytes (size_t bytes)
{
    const std::string start = "<SorvanePlugin>" + twoParams;
    const std::string end = "</SorvanePlugin>";
    return start + std::string (bytes - start.size() - end.size(), ' ') + end;
}

// clang-format off
INSTANTIATE_TEST_SUITE_P (
    StateText,
    TextSafety,
    ::testing::Values (
        SafetyCase { "SavedState", declaration + "<SorvanePlugin>" + twoParams + "</SorvanePlugin>", true },
        SafetyCase { "NestedToTheBound", nested (StateText::maxElementDepth), true },
        SafetyCase { "NestedBeyondTheBound", nested (StateText::maxElementDepth + 1), false },
        SafetyCase { "FlatBeyondTheBound", "<r>" + repeated ("<a/>", 5000) + "</r>", true },
        SafetyCase { "TextOfTheLargestSize", {}, true, StateText::maxTextBytes },
        SafetyCase { "TextOneByteLarger", {}, false, StateText::maxTextBytes + 1 },
        SafetyCase { "DocumentType", R"(<!DOCTYPE r [<!ENTITY a "x">]><r/>)", false },
        SafetyCase { "EntityDeclaration", R"(<!ENTITY a "x"><r/>)", false },
        SafetyCase { "InstructionInsideTheDocument", "<r><?p?>text</r>", false },
        SafetyCase { "MalformedUtf8", "<r v=\"\xff\"/>", false },
        // The parser steps over the terminating zero after a hexadecimal reference that runs into
        // the end of the text, or of an entity name that it reads as markup.
        SafetyCase { "HexReferenceRunningIntoTheEnd", "<r>&#x3c", false },
        SafetyCase { "HexReferenceRunningIntoTheEndOfAValue", "<r><p v=\"&#x", false },
        SafetyCase { "HexReferenceRunningIntoTheEndOfAnEntityName", "<r>&<p v=\"&#x12;</r>", false },
        SafetyCase { "HexReferenceAfterAReferenceWithoutSemicolon", "<r>&amp &#x", false },
        SafetyCase { "HexReferenceAfterMarkupTheScanCannotFollow", "<r>< a>x&#x", false },
        SafetyCase { "HexReferenceCutByAnotherCharacter", "<r>&#x3c<p/>", true },
        SafetyCase { "DecimalReferenceRunningIntoTheEnd", "<r>&#6", true },
        // Where the parser reads markup it asks the C library whether a character is a letter, a
        // digit or white space; beyond ASCII the answers differ between platforms (an ideographic
        // space, U+3000, is white space to one and an illegal character to another).
        SafetyCase { "NonAsciiInATagName", "<SorvanePlugin\xc3\xa9/>", false },
        SafetyCase { "NonAsciiInAnAttributeName", "<r a\xc3\xa9=\"1\"/>", false },
        SafetyCase { "NonAsciiSpaceBetweenAttributes", "<r a=\"1\"\xe3\x80\x80" "b=\"2\"/>", false },
        SafetyCase { "NonAsciiSpaceBeforeTheDocument", "\xe3\x80\x80<r/>", false },
        SafetyCase { "NonAsciiSpaceBeforeAValue", "<r><p v=\xe3\x80\x80\"1\"/></r>", false },
        SafetyCase { "NonAsciiInAnEntityReadAsMarkup", "<r>&<p\xe3\x80\x80v=\"1\"/>;</r>", false },
        SafetyCase { "NonAsciiAfterMarkupTheScanCannotFollow", "<r><p v=1/><p\xe3\x80\x80v=\"1\"/></r>", false },
        // Values, text, comments, end tags and what follows the document are read alike.
        SafetyCase { "NonAsciiInValuesTextAndComments", "<r v=\"\xe3\x80\x80\xc3\xa9\"><!-- \xc3\xa9 -->\xe3\x80\x80<p/>\xc3\xa9</r>", true },
        SafetyCase { "NonAsciiInAnEndTag", "<r><p></p\xc3\xa9></r>", true },
        SafetyCase { "NonAsciiAfterTheDocument", "<r/>\xe3\x80\x80<p\xc3\xa9/>", true },
        SafetyCase { "NonAsciiInACharacterReference", "<r v=\"&#1\xc3\xa9;\"><p/></r>", true }),
    case_names::ByName());
// clang-format on
} // namespace
