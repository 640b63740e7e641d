#include "processor/StateText.h"

#include <algorithm>
#include <array>

namespace StateText
{
bool isWellFormedUtf8 (std::string_view text) noexcept
{
    for (size_t i = 0; i < text.size();)
    {
        const auto lead = static_cast<unsigned char> (text[i]);
        size_t extra = 0;

        if (lead < 0x80)
            extra = 0;
        else if (lead >= 0xc2 && lead <= 0xdf)
            extra = 1;
        else if (lead >= 0xe0 && lead <= 0xef)
            extra = 2;
        else if (lead >= 0xf0 && lead <= 0xf4)
            extra = 3;
        else
            return false;

        if (extra > text.size() - i - 1)
            return false;

        for (size_t k = 1; k <= extra; ++k)
            if ((static_cast<unsigned char> (text[i + k]) & 0xc0) != 0x80)
                return false;

        i += extra + 1;
    }

    return true;
}

namespace
{
    /** White space as the parser sees it in ASCII (a character beyond ASCII may be white space
        too, depending on the C library's locale). */
    bool isSpace (char c) noexcept { return c == ' ' || (c >= '\t' && c <= '\r'); }

    /** A character of a tag or attribute name, in ASCII. */
    bool isNameChar (char c) noexcept
    {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-' || c == ':' || c == '.';
    }

    bool isAscii (char c) noexcept { return static_cast<unsigned char> (c) < 0x80; }

    bool isHexDigit (char c) noexcept { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

    bool startsWithIgnoringCase (std::string_view text, std::string_view prefix) noexcept
    {
        return text.size() >= prefix.size()
               && std::equal (prefix.begin(), prefix.end(), text.begin(), [] (char a, char b)
                              { return a == b || (a >= 'a' && a <= 'z' && b == a - 'a' + 'A'); });
    }

    /** Follows the parser through a text, keeping count of the elements it has open.

        How the parser reads: after white space, comments and processing instructions it reads
        one element, the document's, and nothing after it. An element is '<', a name, attributes
        (name, '=', a quoted value) separated by white space or comments, then "/>" or '>'. After
        '>' come the element's contents up to an end tag: "</" closes the element innermost open,
        whatever follows up to the next '>'. Contents are text, comments, CDATA sections,
        processing instructions, entity references and elements. An entity reference that is none
        of the five predefined ones and no character reference stands for its own name, and a
        name that starts with '<' is read as elements in its turn. A comment, section,
        instruction or quoted value that does not end ends the reading: the parser is out of data
        and opens nothing more. */
    class NestingScan
    {
    public:
        NestingScan (std::string_view textToScan, size_t limitToUse) noexcept
            : whole (textToScan),
              text (textToScan.substr (0, textToScan.find ('\0'))),
              limit (limitToUse)
        {
        }

        Reading run() noexcept
        {
            readDocument();
            return { deepest, pastTheEnd, beyondAsciiInMarkup };
        }

    private:
        /** What a step of the reading came to. */
        enum class Step
        {
            carryOn,
            stop, // the parser reads no further
            unsure // the parser may read the rest in a way this scan does not follow
        };

        void readDocument() noexcept
        {
            auto step = skipSpaceAndComments();

            if (step == Step::carryOn && at (pos) == '<')
                step = readElementStart();

            while (step == Step::carryOn && depth > 0)
                step = readContent();

            if (step == Step::unsure)
                assumeTheWorstOfTheRest();
        }

        /** From here on every '<' may open a level, and so may the element being read; and any
            hexadecimal character reference may be the one that runs into the end of the text
            (or of an entity name read as markup). */
        void assumeTheWorstOfTheRest() noexcept
        {
            const auto remaining = whole.substr (std::min (pos, whole.size()));
            reach (depth + 1 + static_cast<size_t> (std::count (remaining.begin(), remaining.end(), '<')));

            if (remaining.find ("&#x") != std::string_view::npos || remaining.find ("&#X") != std::string_view::npos)
                pastTheEnd = true;

            // Where the parser goes from here is not followed, so a character beyond ASCII
            // anywhere in the rest may be one it reads as markup; one inside the character
            // reference the scan stopped in is no markup.
            const auto restOfText = text.substr (std::min (std::max (pos, referenceEnd), text.size()));

            if (! std::all_of (restOfText.begin(), restOfText.end(), isAscii))
                beyondAsciiInMarkup = true;
        }

        /** Notes a character beyond ASCII where the parser reads markup, and tells the caller
            that the scan cannot follow it there. */
        Step markupBeyondAscii() noexcept
        {
            beyondAsciiInMarkup = true;
            return Step::unsure;
        }

        void reach (size_t levels) noexcept { deepest = std::max (deepest, levels); }

        char at (size_t i) const noexcept { return i < text.size() ? text[i] : '\0'; }

        std::string_view rest() const noexcept { return text.substr (std::min (pos, text.size())); }

        bool startsWith (std::string_view prefix) const noexcept { return rest().starts_with (prefix); }

        /** Moves past the next occurrence of the terminator, searched from `from`. */
        Step skipPast (size_t from, std::string_view terminator) noexcept
        {
            const auto end = text.find (terminator, from);

            if (end == std::string_view::npos)
                return Step::stop;

            pos = end + terminator.size();
            return Step::carryOn;
        }

        /** White space, comments and processing instructions, where the parser skips them
            between markup. */
        Step skipSpaceAndComments() noexcept
        {
            for (;;)
            {
                while (pos < text.size() && isSpace (text[pos]))
                    ++pos;

                if (pos >= text.size())
                    return Step::stop;

                if (! isAscii (text[pos]))
                    return markupBeyondAscii();

                if (startsWith ("<!--"))
                {
                    if (skipPast (pos + 4, "-->") == Step::stop)
                        return Step::stop;
                }
                else if (startsWith ("<?"))
                {
                    if (skipPast (pos + 2, "?>") == Step::stop)
                        return Step::stop;
                }
                else
                {
                    return Step::carryOn;
                }
            }
        }

        Step skipName() noexcept
        {
            while (isNameChar (at (pos)))
                ++pos;

            return isAscii (at (pos)) ? Step::carryOn : markupBeyondAscii();
        }

        /** At a '<' that opens an element: its name and attributes, then "/>" or '>'. The
            element counts as a level from its name on. */
        Step readElementStart() noexcept
        {
            ++pos;

            if (! isAscii (at (pos)))
                return markupBeyondAscii();

            if (! isNameChar (at (pos)))
                return Step::unsure;

            reach (depth + 1);

            if (deepest > limit)
                return Step::stop;

            if (skipName() != Step::carryOn)
                return Step::unsure;

            for (;;)
            {
                if (const auto step = skipSpaceAndComments(); step != Step::carryOn)
                    return step;

                const auto c = text[pos];

                if (c == '/' && at (pos + 1) == '>')
                {
                    pos += 2;
                    return Step::carryOn;
                }

                if (c == '>')
                {
                    ++pos;
                    ++depth;
                    return Step::carryOn;
                }

                if (! isNameChar (c) || skipName() != Step::carryOn)
                    return Step::unsure;

                if (const auto step = skipSpaceAndComments(); step != Step::carryOn)
                    return step;

                if (text[pos] != '=')
                    return Step::unsure;

                ++pos;

                if (const auto step = skipSpaceAndComments(); step != Step::carryOn)
                    return step;

                if (text[pos] != '"' && text[pos] != '\'')
                    return Step::unsure;

                if (const auto step = readQuotedValue(); step != Step::carryOn)
                    return step;
            }
        }

        /** At the opening quote of an attribute value. */
        Step readQuotedValue() noexcept
        {
            const auto quote = text[pos++];

            for (;;)
            {
                if (pos >= text.size())
                    return Step::stop;

                if (text[pos] == quote)
                {
                    ++pos;
                    return Step::carryOn;
                }

                if (text[pos] == '&')
                {
                    if (const auto step = readEntity (false); step != Step::carryOn)
                        return step;
                }
                else
                {
                    ++pos;
                }
            }
        }

        /** At '&': moves past as many characters as the parser takes for the reference. In an
            element's contents, an unknown entity whose name starts with '<' is parsed as
            elements; each of its levels needs a '<' of its own. */
        Step readEntity (bool inContents) noexcept
        {
            ++pos;

            for (std::string_view predefined : { "amp;", "quot;", "apos;", "lt;", "gt;" })
            {
                if (startsWithIgnoringCase (rest(), predefined))
                {
                    pos += predefined.size();
                    return Step::carryOn;
                }
            }

            if (at (pos) == '#')
                return readCharacterReference();

            const auto semicolon = text.find (';', pos);

            // Out of data: in a quoted value the parser reads no further, in text it reads on to
            // the next markup and stops there.
            if (semicolon == std::string_view::npos)
            {
                outOfData = true;
                return inContents ? Step::carryOn : Step::stop;
            }

            const auto name = text.substr (pos, semicolon - pos);

            if (inContents && name.size() > 1 && name.front() == '<')
            {
                reach (depth + static_cast<size_t> (std::count (name.begin(), name.end(), '<')));

                if (! std::all_of (name.begin(), name.end(), isAscii))
                    beyondAsciiInMarkup = true;

                if (endsInHexReference (name))
                    pastTheEnd = true;
            }

            pos = semicolon + 1;
            return deepest > limit ? Step::stop : Step::carryOn;
        }

        /** True when the text ends in "&#x" and at most eight hexadecimal digits: read as markup,
            it makes the parser step past its end. */
        static bool endsInHexReference (std::string_view name) noexcept
        {
            const auto start = name.rfind ("&#");

            if (start == std::string_view::npos)
                return false;

            const auto tail = name.substr (start + 2);
            return ! tail.empty() && (tail[0] == 'x' || tail[0] == 'X') && tail.size() <= 9 && std::all_of (tail.begin() + 1, tail.end(), isHexDigit);
        }

        /** At the '#' of "&#": the parser takes up to 8 hexadecimal digits, or up to 12
            characters of any kind after a decimal digit, up to a ';', and then one more
            character, whatever it is. It counts characters, not bytes, so a character beyond
            ASCII in there is left to the count of the rest. */
        Step readCharacterReference() noexcept
        {
            ++pos;

            if (at (pos) == 'x' || at (pos) == 'X')
            {
                ++pos;

                for (int digits = 0; at (pos) != ';'; ++pos)
                    if (! isHexDigit (at (pos)) || ++digits > 8)
                        break;

                // At the end of the text the parser steps past it.
                if (pos >= text.size())
                {
                    pastTheEnd = true;
                    return Step::stop;
                }

                if (! isAscii (text[pos]))
                {
                    referenceEnd = afterCharacter (pos);
                    return Step::unsure;
                }

                ++pos;
                return Step::carryOn;
            }

            if (at (pos) >= '0' && at (pos) <= '9')
            {
                const auto start = pos;

                for (int characters = 0;; ++pos)
                {
                    if (pos >= text.size())
                        return Step::carryOn;

                    if (! isAscii (text[pos]))
                    {
                        referenceEnd = endOfDecimalReference (start);
                        return Step::unsure;
                    }

                    if (text[pos] == ';' || ++characters > 12)
                        break;
                }

                ++pos;
                return Step::carryOn;
            }

            return Step::carryOn;
        }

        /** Where the character that starts at `i` ends (the text is well-formed UTF-8). */
        size_t afterCharacter (size_t i) const noexcept
        {
            ++i;

            while (i < text.size() && (static_cast<unsigned char> (text[i]) & 0xc0) == 0x80)
                ++i;

            return i;
        }

        /** Where the parser's reading of a decimal character reference whose digits start at
            `i` ends: past the ';', or past the thirteenth character. */
        size_t endOfDecimalReference (size_t i) const noexcept
        {
            for (int characters = 0; i < text.size(); i = afterCharacter (i))
                if (text[i] == ';' || ++characters > 12)
                    return afterCharacter (i);

            return i;
        }

        /** One item of an element's contents. */
        Step readContent() noexcept
        {
            if (pos >= text.size())
                return Step::stop;

            if (text[pos] == '&')
                return readEntity (true);

            if (text[pos] != '<')
            {
                ++pos;
                return Step::carryOn;
            }

            if (startsWith ("<!--"))
                return skipPast (pos + 4, "-->");

            if (outOfData)
                return Step::stop;

            if (startsWith ("<?"))
                return skipPast (pos + 2, "?>");

            if (startsWith ("<![CDATA["))
                return skipPast (pos + 9, "]]>");

            if (startsWith ("</"))
            {
                // Without a '>' the end tag closes every open element in turn.
                if (skipPast (pos, ">") == Step::stop)
                    return Step::stop;

                --depth;
                return Step::carryOn;
            }

            return readElementStart();
        }

        const std::string_view whole;
        const std::string_view text;
        const size_t limit;
        size_t pos = 0;
        size_t depth = 0;
        size_t deepest = 0;
        size_t referenceEnd = 0; // where a character reference the scan cannot follow ends
        bool pastTheEnd = false;
        bool beyondAsciiInMarkup = false;
        bool outOfData = false;
    };
} // namespace

Reading read (std::string_view text, size_t depthLimit)
{
    return NestingScan (text, depthLimit).run();
}

bool isSafeToParse (std::string_view text)
{
    if (text.size() > maxTextBytes || ! isWellFormedUtf8 (text))
        return false;

    if (text.find ("<!DOCTYPE") != std::string_view::npos || text.find ("<!ENTITY") != std::string_view::npos)
        return false;

    if (text.find ("<?", text.starts_with ("<?xml") ? 2 : 0) != std::string_view::npos)
        return false;

    const auto reading = read (text);
    return reading.depth <= maxElementDepth && ! reading.readsPastTheEnd && ! reading.beyondAsciiInMarkup;
}
} // namespace StateText
