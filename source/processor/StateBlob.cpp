#include "processor/StateBlob.h"

#include "processor/ParameterText.h"
#include "processor/StateText.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string_view>
#include <vector>

namespace
{
/** Size of JUCE's XML state blob header: the magic "VC2!" and the text length, 32 bits each. */
constexpr int xmlStateHeaderBytes = 8;

/** True when the XML text of a state blob is safe to hand to JUCE's parser (StateText). The
    processor never writes anything else, so a blob that fails is not one of its states. */
bool isSafeToParse (const void* data, int sizeInBytes)
{
    if (sizeInBytes <= xmlStateHeaderBytes)
        return true; // too short to hold any text: JUCE rejects it without parsing

    const auto* bytes = static_cast<const char*> (data);
    const auto declaredLength = static_cast<int> (juce::ByteOrder::littleEndianInt (bytes + 4));

    if (declaredLength <= 0)
        return true; // no text: JUCE rejects it without parsing

    // The same span of text that AudioProcessor::getXmlFromBinary parses.
    const std::string_view text (bytes + xmlStateHeaderBytes, static_cast<size_t> (juce::jmin (sizeInBytes - xmlStateHeaderBytes, declaredLength)));
    return StateText::isSafeToParse (text);
}

/** True when some element of the tree names a property twice (as XML attributes, possibly one of
    them in the "base64:" form). XML does not allow that, and JUCE keeps both: the tree would
    apply the first value but save the last, so restoring what it saved would change the
    parameter. The processor never writes such a state. */
bool hasRepeatedProperty (const juce::ValueTree& tree)
{
    std::vector<juce::String::CharPointerType> names;

    for (int i = 0; i < tree.getNumProperties(); ++i)
        names.push_back (tree.getPropertyName (i).getCharPointer());

    // Identifiers with equal names share their text, so comparing the pointers compares names.
    std::sort (names.begin(), names.end(), [] (auto a, auto b)
               { return a.getAddress() < b.getAddress(); });

    if (std::adjacent_find (names.begin(), names.end()) != names.end())
        return true;

    for (const auto& child : tree)
        if (hasRepeatedProperty (child))
            return true;

    return false;
}

/** True when the text's leading number is written with digits, not as "nan" or "inf": a number
    written with digits that reads as infinite only lies beyond the range of a double. */
bool isWrittenWithDigits (const juce::String& text)
{
    auto p = ParameterText::skipBlanks (text.getCharPointer());

    if (*p == '-' || *p == '+')
        ++p;

    return p.isDigit() || *p == '.';
}

/** Gives every child of the state with a value a plain number, or takes it out when its value is
    no number, as StateBlob::read describes; a child with the parameter's current value then
    stands in for one taken out, unless another child names the same parameter. */
void sanitiseValues (juce::ValueTree& state, const StateBlob::CurrentValues& currentValues)
{
    static const juce::Identifier idProperty ("id");
    static const juce::Identifier valueProperty ("value");
    constexpr auto largest = static_cast<double> (std::numeric_limits<float>::max());
    juce::StringArray idsWithoutNumber;

    for (auto i = state.getNumChildren(); --i >= 0;)
    {
        auto child = state.getChild (i);

        if (! child.hasProperty (valueProperty))
            continue;

        const auto& stored = child.getProperty (valueProperty);
        const auto value = stored.isString() ? ParameterText::readDecimal (stored.toString()) : static_cast<double> (stored);
        const auto isNumber = std::isfinite (value) || (std::isinf (value) && stored.isString() && isWrittenWithDigits (stored.toString()));

        if (isNumber)
        {
            child.setProperty (valueProperty, std::clamp (value, -largest, largest), nullptr);
        }
        else
        {
            idsWithoutNumber.add (child.getProperty (idProperty).toString());
            state.removeChild (i, nullptr);
        }
    }

    for (const auto& id : idsWithoutNumber)
    {
        if (state.getChildWithProperty (idProperty, id).isValid())
            continue;

        if (const auto current = currentValues (id))
            state.appendChild (juce::ValueTree ("PARAM", { { idProperty, id }, { valueProperty, static_cast<double> (*current) } }), nullptr);
    }
}
} // namespace

StateBlob::CurrentValues StateBlob::currentValuesOf (const juce::AudioProcessorValueTreeState& parameters)
{
    return [&parameters] (const juce::String& id) -> std::optional<float>
    {
        if (const auto* value = parameters.getRawParameterValue (id))
            return value->load();

        return std::nullopt;
    };
}

juce::ValueTree StateBlob::read (const void* data, int sizeInBytes, const juce::Identifier& stateType, const CurrentValues& currentValues)
{
    if (data == nullptr || ! isSafeToParse (data, sizeInBytes))
        return {};

    const auto xml = juce::AudioProcessor::getXmlFromBinary (data, sizeInBytes);

    if (xml == nullptr || ! xml->getTagName().equalsIgnoreCase (stateType.toString()))
        return {};

    auto state = juce::ValueTree::fromXml (*xml);

    if (hasRepeatedProperty (state))
        return {};

    sanitiseValues (state, currentValues);
    return state;
}
