// Helpers shared by the access-list and NAT sources.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "common/app.h"
#include "common/text.h"
#include "security/aclstate.h"

namespace velmora::acl {

// The words of the line, typed and expanded, both counted from 1 as the
// handlers name them; "" past the end.
struct Words {
    const std::vector<std::string>& typed;
    std::vector<std::string> expanded;

    explicit Words(const LineWords& words) : typed(words.typed), expanded(words.expanded.begin(), words.expanded.end()) {
        if (expanded.size() < typed.size()) expanded.resize(typed.size());
    }
    std::size_t count() const { return typed.size(); }
    const std::string& w(std::size_t k) const { return at(typed, k); }
    const std::string& W(std::size_t k) const { return at(expanded, k); }

private:
    static const std::string& at(const std::vector<std::string>& v, std::size_t k) {
        static const std::string none;
        return k >= 1 && k <= v.size() ? v[k - 1] : none;
    }
};

// A whole number of digits only, within [lo, hi]; nothing otherwise.
std::optional<int> number_in(const std::string& word, int lo, int hi);

// dev_no of the console's device in the current routing device table and in
// the current NAT device table; nothing when it has no row.
std::optional<int> rout_dev_no(App& app);
std::optional<int> nat_dev_no(App& app);

// Sets a column of the interface's rows (ref, int_name) in the three
// interface tables of the current set.
void set_interface_column(App& app, int dev_no, const std::string& int_name, const char* column, int value);

// A port word as a number: a name of the Protocols table (any case), or
// digits of 0 to 65535.
std::optional<int> port_number(App& app, const std::string& word);

// A truth value as the tables hold it: a non-zero number, "True" or "Yes"
// (old files); NULL and anything else are false.
bool truth_value(const Stmt& s, int column);

// Interface overload bindings are nat_pool rows named "interface NAME".
inline constexpr const char* kOverloadPrefix = "interface ";
inline bool is_overload_binding(const std::string& pool_name) { return pool_name.rfind(kOverloadPrefix, 0) == 0; }

// The dynamic translations a router made: a host that sent through binding
// `binding` (a pool name) is noted once; forgetting drops the router's
// translations through that binding.
void note_translation(SimState& st, const std::string& router, const std::string& binding, const std::string& inside_local,
                      const std::string& inside_global);
void forget_translations(SimState& st, const std::string& router, const std::string& binding);

}  // namespace velmora::acl
