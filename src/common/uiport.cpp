/*
 * Turns a comma-separated list into answers in the order given, stopping at the first word it does
 * not know.
 */
#include "common/uiport.h"

#include "common/text.h"

namespace velmora {

std::optional<std::vector<UiPort::Answer>> parse_answers(std::string_view list, std::string& unknown) {
    using Answer = UiPort::Answer;
    std::vector<Answer> out;
    std::size_t from = 0;
    while (true) {
        const std::size_t comma = list.find(',', from);
        // The last word has no comma after it, so the npos count takes the rest. A trailing comma,
        // as in "yes,", leaves an empty word and the whole list is refused.
        const std::string_view word = trim(list.substr(from, comma == std::string_view::npos ? comma : comma - from));
        if (iequals(word, "yes")) out.push_back(Answer::Yes);
        else if (iequals(word, "no")) out.push_back(Answer::No);
        else if (iequals(word, "cancel")) out.push_back(Answer::Cancel);
        else if (iequals(word, "ok")) out.push_back(Answer::Ok);
        else {
            unknown = std::string(word);
            return std::nullopt;
        }
        if (comma == std::string_view::npos) return out;
        from = comma + 1;
    }
}

}  // namespace velmora
