#pragma once

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <string_view>
#include <utility>

/** Readable names for the cases of parameterised tests, in the test list, in ctest and in failure
    messages, where gtest would give an index and a dump of the parameter's bytes.

    A case is named by its member `name`, or, where it has none, by a function
    `std::string caseName (const Case&)` declared beside its type:

        struct RateCase { const char* name; double rate; };
        using case_names::PrintTo; // in RateCase's namespace: gtest prints a case as its name

        INSTANTIATE_TEST_SUITE_P (Rates, Suite, ::testing::Values (...), case_names::ByName());

    A parameter of a plain type (a number, a tuple) prints readably already; its case names come
    from a function of its value:

        INSTANTIATE_TEST_SUITE_P (Orders, Suite, ::testing::Values (10, 11),
                                  case_names::by ([] (int order) { return case_names::numbered ("Order", order); }));

    Only the standard library and GoogleTest: the engine's tests use it too. */
namespace case_names
{
/** A case type with a member `name`. */
template<typename Case>
concept HasNameMember = requires (const Case& c)
{
    std::string_view { c.name };
};

/** A case type with a function `caseName` beside it. */
template<typename Case>
concept HasCaseName = requires (const Case& c)
{
    std::string { caseName (c) };
};

/** A case type that knows its name. */
template<typename Case>
concept Named = HasNameMember<Case> || HasCaseName<Case>;

/** The name of a case. */
template<Named Case>
std::string nameOf (const Case& c)
{
    if constexpr (HasNameMember<Case>)
        return std::string (c.name);
    else
        return caseName (c);
}

/** gtest prints a named case as its name. gtest finds it by argument-dependent lookup, so bring it
    into the namespace of the case types with `using case_names::PrintTo;`. */
template<Named Case>
void PrintTo (const Case& c, std::ostream* os)
{
    *os << nameOf (c);
}

/** Names each case of an instantiation by its name. */
struct ByName
{
    template<Named Case>
    std::string operator() (const ::testing::TestParamInfo<Case>& info) const
    {
        return nameOf (info.param);
    }
};

/** Names each case of an instantiation by a function of its parameter. */
template<typename NameOfValue>
auto by (NameOfValue nameOfValue)
{
    return [nameOfValue = std::move (nameOfValue)] (const auto& info)
    { return std::string (nameOfValue (info.param)); };
}

/** A prefix and a whole number: numbered ("N", 2048) is "N2048". */
inline std::string numbered (std::string prefix, long long number)
{
    return prefix.append (std::to_string (number));
}

/** Names each case of an instantiation over sample rates: "Rate44100". */
inline auto bySampleRate()
{
    return by ([] (double sampleRate)
               { return numbered ("Rate", static_cast<long long> (sampleRate)); });
}
} // namespace case_names
