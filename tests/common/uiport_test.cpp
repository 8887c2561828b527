// The answers a headless driver gives its message boxes.
#include <gtest/gtest.h>

#include "common/uiport.h"

using namespace velmora;

namespace {

using A = UiPort::Answer;

TEST(AnswerList, WordsInOrderAndTheFirstUnknownWord) {
    const struct {
        const char* list;
        std::optional<std::vector<A>> answers;
        // For "yes,maybe,nope" this is "maybe", the first bad word; a list that fails on an empty
        // word gives an empty string.
        const char* unknown;
    } cases[] = {
        {"yes", std::vector<A>{A::Yes}, ""},
        {"Yes, NO ,cancel,ok", std::vector<A>{A::Yes, A::No, A::Cancel, A::Ok}, ""},
        {"yes,maybe,nope", std::nullopt, "maybe"},
        {"yes,,no", std::nullopt, ""},
        {"", std::nullopt, ""},
        {"no,", std::nullopt, ""},
    };
    for (const auto& c : cases) {
        // No row expects "-", so the rows with an empty word also show that the parser overwrote
        // it.
        std::string unknown = "-";
        EXPECT_EQ(parse_answers(c.list, unknown), c.answers) << c.list;
        if (!c.answers) EXPECT_EQ(unknown, c.unknown) << c.list;
    }
}

}  // namespace
