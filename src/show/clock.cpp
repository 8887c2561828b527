// clock set, and the console device's clock the shows read.
#include <ctime>
#include <string>
#include <vector>

#include "common/app.h"
#include "common/devclock.h"
#include "common/text.h"
#include "show/show.h"

namespace velmora {

namespace {

bool leap_year(std::int64_t y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

// Whether the day is one of the month's days in that year.
bool date_exists(std::int64_t day, int month, std::int64_t year) {
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const int last = days[month - 1] + (month == 2 && leap_year(year) ? 1 : 0);
    return day >= 1 && day <= last;
}

std::time_t seconds_of(std::tm t) {
    t.tm_isdst = -1;
    return std::mktime(&t);
}

}  // namespace

std::tm device_clock(App& app, const ShowHooks& hooks) {
    return device_time(app.state, app.state.device.current_device, show_local_time(hooks));
}

std::tm device_clock(App& app) { return device_clock(app, app.hooks.shows); }

void cmd_clock_set(App& app, const LineWords& words) {
    // The interpreter has checked each word: the time, the day 1 to 31, the
    // month and the year.
    const auto& w = words.typed;
    if (w.size() < 6) return;
    std::vector<std::string> hms(1);
    for (char c : w[2]) {
        if (c == ':') hms.emplace_back();
        else hms.back() += c;
    }
    const auto day = whole_number(w[3]);
    const auto month = month_of_year(w[4]);
    const auto year = whole_number(w[5]);
    if (hms.size() != 3 || !day || !month || !year) return;
    const auto h = whole_number(hms[0]), m = whole_number(hms[1]), s = whole_number(hms[2]);
    if (!h || !m || !s) return;
    // A day the month does not have is refused like any other bad value,
    // and the clock stays as it was.
    if (!date_exists(*day, *month, *year)) {
        app.state.line.cmd_found = false;
        return;
    }
    std::tm set{};
    set.tm_hour = static_cast<int>(*h);
    set.tm_min = static_cast<int>(*m);
    set.tm_sec = static_cast<int>(*s);
    set.tm_mday = static_cast<int>(*day);
    set.tm_mon = *month - 1;
    set.tm_year = static_cast<int>(*year) - 1900;
    const std::time_t target = seconds_of(set);
    const std::time_t now = seconds_of(show_local_time(app.hooks.shows));
    if (target == static_cast<std::time_t>(-1) || now == static_cast<std::time_t>(-1)) return;
    app.state.device.clock_offsets[app.state.device.current_device] = static_cast<std::int64_t>(target - now);
}

}  // namespace velmora
