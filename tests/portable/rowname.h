// SPDX-License-Identifier: MIT
// Tables run as parameterised cases: each row carries a readable `name`, which becomes the case's name,
// so a failure says which row broke and --gtest_filter picks one out.
#pragma once

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <string_view>

// GoogleTest takes only letters, digits and underscores: each run of anything else becomes one
// underscore ("+1 at 23:30" is "1_at_23_30"). Names must stay unique after this.
inline std::string CaseName(std::string_view name)
{
    std::string result;
    bool gap = false;
    for (const char c : name) {
        const bool kept = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
        if (!kept) {
            gap = true;
            continue;
        }
        if (gap && !result.empty()) {
            result += '_';
        }
        gap = false;
        result += c;
    }
    return result;
}

// The name generator for INSTANTIATE_TEST_SUITE_P over rows with a `name` member.
struct RowName
{
    template<class Row>
    std::string operator()(const testing::TestParamInfo<Row>& info) const
    {
        return CaseName(info.param.name);
    }
};

namespace rowprint {

// A row prints as its name in GoogleTest's messages ("where GetParam() = half"), not as a dump of its
// bytes. GoogleTest finds the operator by argument-dependent lookup only, so each file brings it into its
// rows' namespace: `using rowprint::operator<<;`.
template<class Row>
concept NamedRow = requires(const Row& row)
{
    std::string_view(row.name);
};

template<NamedRow Row>
std::ostream& operator<<(std::ostream& os, const Row& row)
{
    return os << row.name;
}

} // namespace rowprint
