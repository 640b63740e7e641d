#pragma once

#include <cstddef>
#include <string_view>

/** Checks on the XML text of a state blob before JUCE's XML parser reads it. The parser keeps no
    bound of its own on what a text costs: it recurses once per nested element, expands a
    self-referencing entity for ever and takes time quadratic in the number of entity references.
    A state this processor writes is a few kilobytes of flat markup (the root and one PARAM
    element per parameter, two levels deep), so a text that fails these checks is not one of its
    states. */
namespace StateText
{
/** The longest text accepted, in bytes: far above any state (about 4 KB), and short enough that
    the parser's entity handling stays quick (a megabyte of entity references takes it about
    0.2 s, four take it four seconds). */
constexpr std::size_t maxTextBytes = std::size_t { 1 } << 20;

/** The deepest element nesting accepted. The parser, ValueTree::fromXml, XmlElement's writing and
    the destructors of both trees recurse once per level, together about 300 bytes of stack per
    level in a release build (measured: a 256 KB thread overflows at about 850 levels). This many
    levels take about 150 KB, far from the 8 MB of a main thread and within the 512 KB of the
    smallest thread stacks hosts run on. */
constexpr std::size_t maxElementDepth = 512;

/** True when the bytes are well-formed UTF-8 (a zero byte counts as a character). JUCE's string
    and XML code step over a multi-byte sequence by its lead byte alone, so a truncated or
    malformed sequence would make them read past the end of the text. */
bool isWellFormedUtf8 (std::string_view text) noexcept;

/** What JUCE's XML parser would do with a text, as far as its safety goes. */
struct Reading
{
    /** How deep the parser nests elements (the most elements open at once, the document element
        counting as one: a saved state nests 2 deep), or a bound above that. */
    std::size_t depth = 0;

    /** True when the parser would read past the end of the text: a hexadecimal character
        reference that runs into the end makes it step over the terminating zero and read on. */
    bool readsPastTheEnd = false;

    /** True when a character beyond ASCII stands where the parser reads markup: in a tag or
        attribute name, in the space between them, before the document element, in an entity name
        it reads as elements, or anywhere in a rest of the text the scan does not follow. There
        the parser asks the C library whether a character is a letter, a digit or white space,
        and the answer depends on the platform, its release and the locale of the program. */
    bool beyondAsciiInMarkup = false;
};

/** Follows the text the way JUCE's parser reads it: comments, CDATA sections, processing
    instructions, quoted attribute values (with '<' or '>' inside), entity references, self-closing
    tags and end tags open no level, and reading stops where the parser stops (after the document
    element, or where the text runs out). Where the parser would go its own way on malformed
    markup (a '<' without a tag name, an attribute without a quoted value, a character beyond
    ASCII inside a tag), the rest of the text counts as if each of its '<' opened one more level,
    which no reading of it can exceed, and any hexadecimal character reference in it as one that
    runs into the end. Stops early once the depth passes the limit. */
Reading read (std::string_view text, std::size_t depthLimit = maxElementDepth);

/** True when the text is safe to hand to JUCE's parser: no longer than maxTextBytes, well-formed
    UTF-8, without a document type or entity declaration (entities expand recursively, so a
    self-referencing one never ends and overflows the stack), without processing instructions
    other than the XML declaration it starts with (the parser loops for ever on one followed by
    text inside an element), nested no deeper than maxElementDepth, and such that the parser stays
    within it, and with its markup in ASCII, so that the parser reads it alike on every platform
    (characters beyond ASCII in values, text and comments are read alike everywhere). */
bool isSafeToParse (std::string_view text);
} // namespace StateText
