// Saving and restoring the state: the round trip, a change made right before saving, and blobs
// that must leave the parameters alone (or, for non-finite values, leave those alone).

#include "ProcessorTestHelpers.h"

#include "CaseNames.h"
#include <gtest/gtest.h>

#include <cmath>

using namespace ProcessorTestHelpers;

namespace
{
using case_names::PrintTo; // a case prints as its name

// Reads every parameter's normalised value and maps it back to its plain range, in getParameters
// order, so two processors can be compared element by element. Each parameter must be a
// RangedAudioParameter, or the reference cast throws.
std::vector<float> allPlainValues (SorvanePluginAudioProcessor& processor)
{
    std::vector<float> values;

    for (auto* p : processor.getParameters())
        values.push_back (dynamic_cast<juce::RangedAudioParameter&> (*p).convertFrom0to1 (p->getValue()));

    return values;
}

TEST (ProcessorState, BlobHasJuceXmlLayoutWithOneParamPerParameter)
{
    const auto processor = makeProcessor();
    // The blob comes from a fresh processor, so every parameter is at its default.
    const auto blob = saveState (*processor);
    // The blob must hold at least the 8-byte header plus the trailing zero byte.
    ASSERT_GT (blob.getSize(), 9u);

    const auto* bytes = static_cast<const char*> (blob.getData());
    // The first four bytes hold the layout's magic value, read little-endian.
    EXPECT_EQ (juce::ByteOrder::littleEndianInt (bytes), 0x21324356u);
    const auto length = juce::ByteOrder::littleEndianInt (bytes + 4);
    // The blob is 8 header bytes, then length bytes of text, then 1 zero byte, so a text length of
    // 100 gives a 109-byte blob.
    EXPECT_EQ (blob.getSize(), length + 9u);
    EXPECT_EQ (bytes[blob.getSize() - 1], 0);

    // The text starts right after the header and is read for exactly length bytes, leaving out the
    // trailing zero.
    const auto xml = juce::parseXML (juce::String::fromUTF8 (bytes + 8, static_cast<int> (length)));
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getTagName(), "SorvanePlugin");
    // There are 38 children, one PARAM per parameter, each with its id and value.
    EXPECT_EQ (xml->getNumChildElements(), 38);

    for (auto* param : xml->getChildIterator())
    {
        EXPECT_EQ (param->getTagName(), "PARAM");
        EXPECT_TRUE (param->hasAttribute ("id"));
        EXPECT_TRUE (param->hasAttribute ("value"));
    }
}

TEST (ProcessorState, RoundTripRestoresEveryParameter)
{
    const auto source = makeProcessor();
    // Seven parameters are moved off their defaults, including a flag (Regulate set to 0) and
    // display sizes, so the comparison below shows more than defaults surviving.
    setPlain (*source, "cutoff", 1234.0f);
    setPlain (*source, "Regulate", 0.0f);
    setPlain (*source, "limiter_release", 0.336f);
    setPlain (*source, "block_size", 2260.0f);
    setPlain (*source, "yAxisRange", 2.0f);
    setPlain (*source, "windowWidth", 1000.0f);
    setPlain (*source, "peak_smoother", 0.84f);
    const auto blob = saveState (*source);

    const auto target = makeProcessor();
    restoreState (*target, blob);
    // Every plain value matches, position by position, between source and target.
    EXPECT_EQ (allPlainValues (*target), allPlainValues (*source));
    // The restore also reaches the engine: cutoff arrives as exactly 1234.0 in double precision,
    // and Regulate arrives as false.
    EXPECT_EQ (target->getEngine().cutoffHz.load(), 1234.0);
    EXPECT_FALSE (target->getEngine().regulate.load());

    // Saving and restoring on the same processor changes nothing.
    const auto before = allPlainValues (*target);
    // Restoring the processor's own saved state leaves every value where it was.
    restoreState (*target, saveState (*target));
    EXPECT_EQ (allPlainValues (*target), before);
}

TEST (ProcessorState, AChangeRightBeforeSavingIsSaved)
{
    // No message loop runs here, so the tree's timer never copies values into its state: only a
    // save that flushes them first can see the change.
    const auto source = makeProcessor();
    // This blob is saved before the two changes, so the check at the end can show that the second
    // blob differs.
    const auto first = saveState (*source);
    setPlain (*source, "output", -7.5f);
    setPlain (*source, "windowHeight", 777.0f);
    const auto second = saveState (*source);

    const auto target = makeProcessor();
    restoreState (*target, second);
    EXPECT_FLOAT_EQ (plain (*target, "output"), -7.5f);
    EXPECT_FLOAT_EQ (plain (*target, "windowHeight"), 777.0f);
    // The two blobs differ, which shows the second save took the two changes rather than a stale
    // copy.
    EXPECT_NE (first, second);
}

//==================================================================================================
// Blobs the processor must not apply (or must apply only in part). Each would set cutoff to 1234
// and input to 3 if it were taken whole.

struct BlobCase
{
    // The name is printed as the case's name in test output.
    const char* name;
    // make builds the blob again each time the case runs.
    std::function<juce::MemoryBlock()> make;
    // 700 and 0 are what a fresh processor holds, as every refused case expects. 1234 and 3 mean
    // goodXml's values were taken.
    float expectedCutoff;
    float expectedInput;
};

/** The well-formed state with an extra attribute on the cutoff PARAM holding raw bytes. */
juce::MemoryBlock withRawNote (const std::string& bytes)
{
    auto text = goodXml.toStdString();
    const std::string marker = R"(id="cutoff")";
    // The attribute goes right after id="cutoff", giving <PARAM id="cutoff" note="bytes"
    // value="1234.0"/>. The bytes are inserted unescaped. goodXml holds the marker, so find
    // locates it here.
    text.insert (text.find (marker) + marker.size(), R"( note=")" + bytes + "\"");
    return xmlBlobFromBytes (text);
}

// The fixture holds nothing of its own; each case carries its blob and its expected values.
class MalformedBlobTable : public ::testing::TestWithParam<BlobCase>
{
};

TEST_P (MalformedBlobTable, LeavesTheParametersAsExpected)
{
    const auto processor = makeProcessor();
    const auto blob = GetParam().make();
    // setStateInformation is called directly with the raw pointer and size, as a host passes the
    // blob.
    processor->setStateInformation (blob.getData(), static_cast<int> (blob.getSize()));

    EXPECT_FLOAT_EQ (plain (*processor, "cutoff"), GetParam().expectedCutoff);
    EXPECT_FLOAT_EQ (plain (*processor, "input"), GetParam().expectedInput);

    // Whatever the blob held, no parameter's normalised value and not the engine's cutoff may end
    // up NaN or infinite.
    for (auto* p : processor->getParameters())
        EXPECT_TRUE (std::isfinite (p->getValue()));

    EXPECT_TRUE (std::isfinite (processor->getEngine().cutoffHz.load()));
}

// clang-format off
INSTANTIATE_TEST_SUITE_P (
    Blobs,
    MalformedBlobTable,
    ::testing::Values (
        BlobCase { "WellFormedIsApplied", [] { return xmlBlob (goodXml); }, 1234.0f, 3.0f },
        BlobCase { "RootInOtherLetterCaseIsApplied", [] { return xmlBlob (goodXml.replace ("SorvanePlugin", "sorvanePLUGIN")); }, 1234.0f, 3.0f },
        BlobCase { "EightBytesOnly", [] { auto b = xmlBlob (goodXml); b.setSize (8); return b; }, 700.0f, 0.0f },
        BlobCase { "Empty", [] { return juce::MemoryBlock(); }, 700.0f, 0.0f },
        BlobCase { "BadMagic", [] { auto b = xmlBlob (goodXml); static_cast<char*> (b.getData())[0] = 'X'; return b; }, 700.0f, 0.0f },
        BlobCase { "LengthZero", [] { return withLength (xmlBlob (goodXml), 0); }, 700.0f, 0.0f },
        BlobCase { "LengthNegative", [] { return withLength (xmlBlob (goodXml), 0x80000000u); }, 700.0f, 0.0f },
        BlobCase { "LengthBeyondTheDataIsCut", [] { return withLength (xmlBlob (goodXml), 100000); }, 1234.0f, 3.0f },
        BlobCase { "NotXml", [] { return xmlBlob ("this is not xml at all"); }, 700.0f, 0.0f },
        BlobCase { "TruncatedXml", [] { return xmlBlob (goodXml.substring (0, 80)); }, 700.0f, 0.0f },
        BlobCase { "OtherRootName", [] { return xmlBlob (goodXml.replace ("SorvanePlugin", "OtherPlugin")); }, 700.0f, 0.0f },
        BlobCase { "NanValueIsDropped", [] { return xmlBlob (goodXml.replace ("1234.0", "nan")); }, 700.0f, 3.0f },
        BlobCase { "InfValueIsDropped", [] { return xmlBlob (goodXml.replace ("1234.0", "inf")); }, 700.0f, 3.0f },
        BlobCase { "MinusInfValueIsDropped", [] { return xmlBlob (goodXml.replace ("3.0", "-inf")); }, 1234.0f, 0.0f },
        BlobCase { "BeyondFloatSnapsToTheRangeEnd", [] { return xmlBlob (goodXml.replace ("1234.0", "1e300")); }, 8000.0f, 3.0f },
        BlobCase { "HugeExponentSnapsToTheRangeEnd", [] { return xmlBlob (goodXml.replace ("1234.0", "1e99999999999999999999")); }, 8000.0f, 3.0f },
        BlobCase { "TinyExponentIsZero", [] { return xmlBlob (goodXml.replace ("3.0", "3e-99999999999999999999")); }, 1234.0f, 0.0f },
        BlobCase { "LeadingNumberIsRead", [] { return xmlBlob (goodXml.replace ("1234.0", " +1234.0 Hz")); }, 1234.0f, 3.0f },
        BlobCase { "OtherElementNameCountsToo", [] { return xmlBlob (goodXml.replace ("<PARAM id=\"cutoff\" value=\"1234.0\"", "<OTHER id=\"cutoff\" value=\"nan\"")); }, 700.0f, 3.0f },
        BlobCase { "OutOfRangeIsClamped", [] { return xmlBlob (goodXml.replace ("1234.0", "99999")); }, 8000.0f, 3.0f },
        BlobCase { "RecursiveEntity", [] { return xmlBlob (R"(<?xml version="1.0"?><!DOCTYPE r [<!ENTITY a "x&a;">]><SorvanePlugin><PARAM id="cutoff" value="1234.0"/><PARAM id="input" value="&a;"/></SorvanePlugin>)"); }, 700.0f, 0.0f },
        BlobCase { "EntityWithoutDoctype", [] { return xmlBlob (R"(<!ENTITY a "3"><SorvanePlugin><PARAM id="cutoff" value="1234.0"/></SorvanePlugin>)"); }, 700.0f, 0.0f },
        BlobCase { "RepeatedAttribute", [] { return xmlBlob (goodXml.replace (R"(value="1234.0")", R"(value="5000" value="1234.0")")); }, 700.0f, 0.0f },
        BlobCase { "RepeatedAttributeInBase64Form", [] { return xmlBlob (goodXml.replace (R"(value="1234.0")", R"(value="1234.0" base64:value="4.AAAA")")); }, 700.0f, 0.0f },
        BlobCase { "TruncatedUtf8Sequence", [] { return xmlBlobFromBytes (goodXml.toStdString() + "\xe2\x82"); }, 700.0f, 0.0f },
        BlobCase { "InvalidUtf8LeadByte", [] { return withRawNote ("\xff\xfe"); }, 700.0f, 0.0f },
        BlobCase { "ValidUtf8IsApplied", [] { return withRawNote ("\xc3\xa9\xe2\x82\xac\xf0\x9f\x8e\xa7"); }, 1234.0f, 3.0f },
        BlobCase { "ProcessingInstructionBeforeText", [] { return xmlBlob (goodXml.replace ("<PARAM id=\"input\"", "<?x?>text<PARAM id=\"input\"")); }, 700.0f, 0.0f },
        BlobCase { "DeeplyNested", [] { return xmlBlob ("<SorvanePlugin>" + juce::String::repeatedString ("<a>", 200000) + "</SorvanePlugin>"); }, 700.0f, 0.0f },
        BlobCase { "NestingWithinTheBoundIsApplied", [] { return xmlBlob (goodXml.replace ("</SorvanePlugin>", juce::String::repeatedString ("<a>", 400) + juce::String::repeatedString ("</a>", 400) + "</SorvanePlugin>")); }, 1234.0f, 3.0f },
        // Flat markup is no nesting, however many '<' it holds.
        BlobCase { "ManyFlatElementsAreApplied", [] { return xmlBlob (goodXml.replace ("</SorvanePlugin>", juce::String::repeatedString (R"(<PARAM id="spare" value="1.0"/>)", 1100) + "</SorvanePlugin>")); }, 1234.0f, 3.0f },
        BlobCase { "CommentHoldingMarkupIsApplied", [] { return xmlBlob (goodXml.replace ("<PARAM id=\"input\"", "<!-- " + juce::String::repeatedString ("<a>", 1100) + " --><PARAM id=\"input\"")); }, 1234.0f, 3.0f },
        BlobCase { "AnglesInAValueAreApplied", [] { return withRawNote (juce::String::repeatedString ("<a>", 1100).toStdString()); }, 1234.0f, 3.0f },
        // Nesting the parser reads where no element is written.
        BlobCase { "DeepNestingInAnEntityName", [] { return xmlBlob (goodXml.replace ("</SorvanePlugin>", "&" + juce::String::repeatedString ("<a>", 200000) + ";</SorvanePlugin>")); }, 700.0f, 0.0f },
        BlobCase { "DeepNestingAfterAnUnquotedValue", [] { return xmlBlob (goodXml.replace ("</SorvanePlugin>", "<b v=1>" + juce::String::repeatedString ("<a>", 200000) + "</SorvanePlugin>")); }, 700.0f, 0.0f }),
    case_names::ByName());
// clang-format on

//==================================================================================================
// A value the state holds for a parameter that already has another: a number is applied, snapped
// to the parameter's range; what is no number leaves the parameter as it is.

struct ValueTextCase
{
    const char* name;
    // This text replaces 1234.0 in goodXml's cutoff value.
    const char* cutoffText;
    // A number is snapped to the range the cases show, 20 to 8000. Text that is no number leaves
    // the 1234 set beforehand.
    float expectedCutoff;
};

class StoredValueText : public ::testing::TestWithParam<ValueTextCase>
{
};

TEST_P (StoredValueText, IsAppliedOrLeavesTheValueItHad)
{
    const auto& c = GetParam();
    const auto processor = makeProcessor();
    // Cutoff is set to 1234 first, so a refused text shows as 1234 staying rather than as the
    // fresh default 700.
    setPlain (*processor, "cutoff", 1234.0f);
    setPlain (*processor, "input", 3.0f);

    // Input gets -4.5 in every case, so its check proves the rest of the blob is applied even when
    // the cutoff text is refused. Replacing "3.0" touches only input's value, since "1234.0" does
    // not contain that substring.
    restoreState (*processor, xmlBlob (goodXml.replace ("1234.0", c.cutoffText).replace ("3.0", "-4.5")));

    EXPECT_FLOAT_EQ (plain (*processor, "cutoff"), c.expectedCutoff);
    EXPECT_FLOAT_EQ (plain (*processor, "input"), -4.5f);
    // The engine holds the same value, widened exactly from float to double.
    EXPECT_EQ (processor->getEngine().cutoffHz.load(), static_cast<double> (c.expectedCutoff));

    // The state saved next holds the value the parameter has.
    const auto copy = makeProcessor();
    // The next save holds the value the parameter has, so a refused text does not come back in a
    // later state.
    restoreState (*copy, saveState (*processor));
    EXPECT_FLOAT_EQ (plain (*copy, "cutoff"), c.expectedCutoff);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P (
    Values,
    StoredValueText,
    ::testing::Values (
        ValueTextCase { "InRange", "2500", 2500.0f },
        ValueTextCase { "AboveTheRange", "99999", 8000.0f },
        ValueTextCase { "BelowTheRange", "-5", 20.0f },
        ValueTextCase { "BeyondFloat", "1e39", 8000.0f },
        ValueTextCase { "NegativeBeyondFloat", "-1e300", 20.0f },
        ValueTextCase { "BeyondDouble", "1e99999999999999999999", 8000.0f },
        ValueTextCase { "NegativeBeyondDouble", "-1e999", 20.0f },
        ValueTextCase { "LongRunOfDigits", "99999999999999999999999999999999999999999999999999999999999999999999999999999999"
                                           "99999999999999999999999999999999999999999999999999999999999999999999999999999999"
                                           "99999999999999999999999999999999999999999999999999999999999999999999999999999999"
                                           "99999999999999999999999999999999999999999999999999999999999999999999999999999999", 8000.0f },
        ValueTextCase { "Nan", "nan", 1234.0f },
        ValueTextCase { "NanInCapitals", "NaN", 1234.0f },
        ValueTextCase { "Infinity", "inf", 1234.0f },
        ValueTextCase { "NegativeInfinity", "-infinity", 1234.0f }),
    case_names::ByName());
// clang-format on

TEST (ProcessorState, AnElementThatNamesNoNumberGivesWayToAnotherForTheSameParameter)
{
    // Two elements for cutoff: the one with a number decides, wherever it stands.
    for (const auto* text : { R"(<SorvanePlugin><PARAM id="cutoff" value="2500"/><PARAM id="cutoff" value="nan"/></SorvanePlugin>)",
                              R"(<SorvanePlugin><PARAM id="cutoff" value="nan"/><PARAM id="cutoff" value="2500"/></SorvanePlugin>)" })
    {
        // Each element order runs on a fresh processor with cutoff set to 1234. 2500 wins both
        // times, while nan on its own would leave 1234 in place.
        const auto processor = makeProcessor();
        setPlain (*processor, "cutoff", 1234.0f);
        restoreState (*processor, xmlBlob (text));
        EXPECT_FLOAT_EQ (plain (*processor, "cutoff"), 2500.0f) << text;
    }
}

//==================================================================================================
// The size of the text: a state far larger than any saved one is refused before parsing, and
// a large one under the bound is applied whole.

/** The well-formed state padded with spaces inside the root to exactly `bytes` of text. */
juce::MemoryBlock paddedState (size_t bytes)
{
    auto text = goodXml.toStdString();
    const auto end = text.rfind ("</SorvanePlugin>");
    // bytes minus text.size() spaces go just before the closing root tag, making the text exactly
    // bytes long. bytes must therefore be at least goodXml's length.
    text.insert (end, bytes - text.size(), ' ');
    // The blob is built from raw bytes, so its length field equals bytes.
    return xmlBlobFromBytes (text);
}

TEST (ProcessorState, TextBeyondOneMebibyteIsRefused)
{
    const auto processor = makeProcessor();
    // 1048577 bytes is one over 2^20, so the state is refused and cutoff stays at the fresh
    // default of 700.
    restoreState (*processor, paddedState (1048577));
    EXPECT_FLOAT_EQ (plain (*processor, "cutoff"), 700.0f);

    // Exactly 2^20 bytes is applied on the same processor, and both cutoff and input are taken.
    restoreState (*processor, paddedState (1048576));
    EXPECT_FLOAT_EQ (plain (*processor, "cutoff"), 1234.0f);
    EXPECT_FLOAT_EQ (plain (*processor, "input"), 3.0f);
}

TEST (ProcessorState, ThousandsOfElementsUnderTheBoundAreApplied)
{
    juce::String spare;

    // Adds 20000 spare PARAM elements with distinct ids that match no parameter.
    for (int i = 0; i < 20000; ++i)
        spare << R"(<PARAM id="spare)" << i << R"(" value="1.0"/>)";

    const auto blob = xmlBlob (goodXml.replace ("</SorvanePlugin>", spare + "</SorvanePlugin>"));
    // The blob stays under the 2^20 bound, so only the number of elements is being tested.
    ASSERT_LT (blob.getSize(), 1048576u);

    const auto processor = makeProcessor();
    // The unknown ids do not stop the two known parameters from being applied.
    restoreState (*processor, blob);
    EXPECT_FLOAT_EQ (plain (*processor, "cutoff"), 1234.0f);
    EXPECT_FLOAT_EQ (plain (*processor, "input"), 3.0f);
}
} // namespace
