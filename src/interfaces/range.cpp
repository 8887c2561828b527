// Interface ranges of switches: which ports the following port commands
// apply to.
#include "common/text.h"
#include "interfaces/interfaces.h"

namespace velmora {

namespace {

// A port number word: digits only, within the member list.
std::optional<int> port_of(const std::string& w, int limit) {
    if (w.empty() || w.size() > 3) return std::nullopt;
    int v = 0;
    for (char c : w) {
        if (c < '0' || c > '9') return std::nullopt;
        v = v * 10 + (c - '0');
    }
    if (v >= limit) return std::nullopt;
    return v;
}

}  // namespace

void cmd_interface_range(App& app, const LineWords& line_words) {
    auto& st = app.state;
    const auto& words = line_words.typed;
    const int limit = static_cast<int>(st.mode.range_interfaces.size());
    // The first port: the number after the slot's "/" up to the next "/".
    std::string first_word = words.size() > 3 ? words[3] : "";
    auto slash = first_word.find('/');
    std::string first_text;
    if (slash != std::string::npos) {
        auto next = first_word.find('/', slash + 1);
        first_text = first_word.substr(slash + 1, next == std::string::npos ? std::string::npos : next - slash - 1);
    }
    auto first = port_of(first_text, limit);
    auto last = port_of(words.size() > 5 ? words[5] : "", limit);
    if (!first || !last) {
        // A port the device cannot have: the line is refused and the mode stays.
        st.line.cmd_found = false;
        st.mode.current_prompt = "(config)#";
        return;
    }
    st.mode.range_first = *first;
    st.mode.range_last = *last;
    const std::string& type = line_words.expanded[2];
    for (int i = *first; i <= *last; ++i) st.mode.range_interfaces[static_cast<std::size_t>(i)] = type + "0/" + std::to_string(i);
}

}  // namespace velmora
