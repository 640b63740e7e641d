// Reading a saved state without a processor: which blobs are refused, and the tree that is
// applied for the others, child by child.

#include "processor/StateBlob.h"
#include "processor/ProcessorTestHelpers.h"

#include <gtest/gtest.h>

#include <functional>
#include <iomanip>
#include <map>
#include <sstream>
#include <string>

namespace
{
using ProcessorTestHelpers::xmlBlob;
using ProcessorTestHelpers::xmlBlobFromBytes;

// The document every case starts from; cases edit it by replacing text, so the substrings
// "1234.0", "3.0", "SorvanePlugin" and the exact attribute spellings must stay as they are or
// those replacements silently stop matching.
const juce::String goodXml = R"(<?xml version="1.0" encoding="UTF-8"?>)"
                             R"(<SorvanePlugin><PARAM id="cutoff" value="1234.0"/><PARAM id="input" value="3.0"/></SorvanePlugin>)";

/** The parameters' current values that the cases read against: two parameters only. */
std::optional<float> currentValue (const juce::String& id)
{
    // The values that cases expecting "cutoff=700" or "input=-1.5" depend on: a cutoff of "nan"
    // comes back as 700 because of this entry.
    static const std::map<juce::String, float> current { { "cutoff", 700.0f }, { "input", -1.5f } };

    // An ID outside the map gives nullopt, which is why the child "spare" with "nan" drops out of
    // the tree instead of taking a value.
    if (const auto found = current.find (id); found != current.end())
        return found->second;

    // Any other ID, including an empty one, has no current value.
    return std::nullopt;
}

/** The tree as "Type: id=value ...": numbers with nine significant digits, texts quoted, a child
    without a value by its ID alone; "refused" for an invalid tree. */
std::string describe (const juce::ValueTree& tree)
{
    // StateBlob::read signals a refused blob by returning an invalid tree, so every refusal case
    // compares against this one word.
    if (! tree.isValid())
        return "refused";

    std::ostringstream text;
    text << tree.getType().toString() << ":";

    // Children are listed in the tree's own order, so the expected strings also pin that order: in
    // NanGivesWayToTheCurrentValue the cutoff child comes after input.
    for (const auto& child : tree)
    {
        text << " " << child.getProperty ("id").toString();

        // A child with no value shows as its ID alone, as "cutoff" does in
        // ChildWithoutValueIsKept.
        if (! child.hasProperty ("value"))
            continue;

        const auto& value = child.getProperty ("value");

        // Nine significant digits print any float exactly, so the largest float shows as
        // 3.40282347e+38; any value that is not a double is printed in quotes so a text value
        // cannot pass for a number.
        if (value.isDouble())
            text << "=" << std::setprecision (9) << static_cast<double> (value);
        else
            text << "=\"" << value.toString() << "\"";
    }

    return text.str();
}

// Overwrites the four bytes after the first four with the given length, least significant byte
// first: 100000 (0x000186A0) becomes A0 86 01 00. The blob must hold at least eight bytes.
juce::MemoryBlock withLength (juce::MemoryBlock blob, juce::uint32 length)
{
    auto* field = static_cast<juce::uint8*> (blob.getData()) + 4;

    for (int i = 0; i < 4; ++i)
        field[i] = static_cast<juce::uint8> (length >> (8 * i));

    return blob;
}

// Gives the well-formed document with only the cutoff's value text swapped, e.g. "1e39" for
// "1234.0".
juce::MemoryBlock withCutoff (const juce::String& text)
{
    return xmlBlob (goodXml.replace ("1234.0", text));
}

// make builds the blob when the case runs; expected is what describe must print for the tree read
// from it.
struct BlobCase
{
    const char* name;
    std::function<juce::MemoryBlock()> make;
    const char* expected;
};

// Prints a case by its name in test output, not by its members.
void PrintTo (const BlobCase& c, std::ostream* os) { *os << c.name; }

class StateBlobRead : public ::testing::TestWithParam<BlobCase>
{
};

TEST_P (StateBlobRead, RefusesTheBlobOrGivesTheTreeToApply)
{
    // The blob is built once per run of the case and read only once.
    const auto blob = GetParam().make();
    // An empty block hands read a null pointer with size zero, which the NoData case expects to be
    // refused.
    const auto* data = blob.isEmpty() ? nullptr : blob.getData();
    // The root name is matched regardless of letter case, as RootInOtherLetterCase shows, and
    // currentValue supplies the fallback for values that are no number.
    EXPECT_EQ (describe (StateBlob::read (data, static_cast<int> (blob.getSize()), "SorvanePlugin", currentValue)), GetParam().expected);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P (
    Blobs,
    StateBlobRead,
    ::testing::Values (
        // What the processor writes, and what JUCE reads as such.
        BlobCase { "WellFormed", [] { return xmlBlob (goodXml); }, "SorvanePlugin: cutoff=1234 input=3" },
        BlobCase { "RootInOtherLetterCase", [] { return xmlBlob (goodXml.replace ("SorvanePlugin", "sorvanePLUGIN")); }, "sorvanePLUGIN: cutoff=1234 input=3" },
        BlobCase { "LengthBeyondTheDataIsCut", [] { return withLength (xmlBlob (goodXml), 100000); }, "SorvanePlugin: cutoff=1234 input=3" },
        BlobCase { "ChildWithoutValueIsKept", [] { return xmlBlob (goodXml.replace (R"( value="1234.0")", "")); }, "SorvanePlugin: cutoff input=3" },
        // Not a state of this processor.
        BlobCase { "NoData", [] { return juce::MemoryBlock(); }, "refused" },
        BlobCase { "EightBytesOnly", [] { auto b = xmlBlob (goodXml); b.setSize (8); return b; }, "refused" },
        BlobCase { "BadMagic", [] { auto b = xmlBlob (goodXml); static_cast<char*> (b.getData())[1] = 'X'; return b; }, "refused" },
        BlobCase { "LengthZero", [] { return withLength (xmlBlob (goodXml), 0); }, "refused" },
        BlobCase { "NotXml", [] { return xmlBlob ("this is not xml at all"); }, "refused" },
        BlobCase { "OtherRootName", [] { return xmlBlob (goodXml.replace ("SorvanePlugin", "OtherPlugin")); }, "refused" },
        BlobCase { "EntityDeclaration", [] { return xmlBlob (R"(<?xml version="1.0"?><!DOCTYPE r [<!ENTITY a "3">]><SorvanePlugin><PARAM id="input" value="&a;"/></SorvanePlugin>)"); }, "refused" },
        BlobCase { "TruncatedUtf8", [] { return xmlBlobFromBytes (goodXml.toStdString() + "\xe2\x82"); }, "refused" },
        BlobCase { "RepeatedAttribute", [] { return xmlBlob (goodXml.replace (R"(value="1234.0")", R"(value="5000" value="1234.0")")); }, "refused" },
        BlobCase { "RepeatedAttributeDeeper", [] { return xmlBlob (goodXml.replace (R"(value="3.0"/>)", R"(value="3.0"><x a="1" a="2"/></PARAM>)")); }, "refused" },
        // Values: numbers become plain numbers within the float range.
        BlobCase { "LeadingNumberIsRead", [] { return withCutoff (" +2500.5 Hz"); }, "SorvanePlugin: cutoff=2500.5 input=3" },
        BlobCase { "BeyondFloatIsTheLargestFloat", [] { return withCutoff ("1e39"); }, "SorvanePlugin: cutoff=3.40282347e+38 input=3" },
        BlobCase { "BeyondDoubleIsTheLargestFloat", [] { return withCutoff ("-1e999"); }, "SorvanePlugin: cutoff=-3.40282347e+38 input=3" },
        BlobCase { "TinyExponentIsZero", [] { return withCutoff ("3e-99999999999999999999"); }, "SorvanePlugin: cutoff=0 input=3" },
        // Values that are no number: the parameter keeps the value it has.
        BlobCase { "NanGivesWayToTheCurrentValue", [] { return withCutoff ("nan"); }, "SorvanePlugin: input=3 cutoff=700" },
        BlobCase { "InfinityGivesWayToTheCurrentValue", [] { return xmlBlob (goodXml.replace ("3.0", "-inf")); }, "SorvanePlugin: cutoff=1234 input=-1.5" },
        BlobCase { "AnotherChildWithANumberDecides", [] { return xmlBlob (goodXml.replace ("id=\"input\" value=\"3.0\"", "id=\"cutoff\" value=\"nan\"")); }, "SorvanePlugin: cutoff=1234" },
        BlobCase { "AnyElementNameCounts", [] { return xmlBlob (goodXml.replace ("<PARAM id=\"cutoff\" value=\"1234.0\"", "<OTHER id=\"cutoff\" value=\"inf\"")); }, "SorvanePlugin: input=3 cutoff=700" },
        BlobCase { "UnknownIdWithoutNumberGoes", [] { return xmlBlob (goodXml.replace ("</SorvanePlugin>", R"(<PARAM id="spare" value="nan"/></SorvanePlugin>)")); }, "SorvanePlugin: cutoff=1234 input=3" }),
    [] (const auto& testCase) { return std::string (testCase.param.name); });
// clang-format on
} // namespace
