#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <optional>

/** Reading a saved state: the checks a blob must pass before its XML is parsed and before its
    tree is applied, and the values the tree then holds. Works on the bytes alone and on the
    parameters' current values, which it is handed; it applies nothing itself.

    A blob has JUCE's XML state layout (juce::AudioProcessor::copyXmlToBinary): the magic "VC2!",
    a 32-bit little-endian text length, the XML text and a zero byte. */
namespace StateBlob
{
/** The value a parameter has now, by its ID; nothing for an ID that no parameter has. */
using CurrentValues = std::function<std::optional<float> (const juce::String& parameterId)>;

/** The current values of a tree's parameters, read when asked; the tree must outlive the
    function. */
CurrentValues currentValuesOf (const juce::AudioProcessorValueTreeState& parameters);

/** The tree to apply for a blob, or an invalid tree when the blob is not a state of this
    processor and nothing may change.

    Refused before parsing: data that JUCE would not read as a state (fewer than 9 bytes, no
    magic, a length of 0 or less), and text that is not safe to hand to JUCE's parser (StateText).
    Refused after parsing: text that is no XML, a root element that is not named stateType
    (compared without regard to case), and an element that names a property twice (XML does not
    allow it, and the tree would apply the first value but save the last).

    In the tree returned, every child with a "value" holds a plain number, read here
    (ParameterText::readDecimal), so that the tree never reads the text itself; every child
    counts, not only PARAM elements, as the tree connects a parameter to any child with its ID.
    - A number beyond the float range (1e39, or a long run of digits) becomes the largest float
      of its sign, which the parameter's range snaps to its end or start.
    - A value that is no number ("nan", "inf") leaves the parameter at the value it has: the
      child goes, and if no other child names the parameter, a child with the parameter's
      current value takes its place (without one, the tree would apply the default value). */
juce::ValueTree read (const void* data, int sizeInBytes, const juce::Identifier& stateType, const CurrentValues& currentValues);
} // namespace StateBlob
