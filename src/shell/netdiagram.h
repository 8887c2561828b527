// What the network diagram window reads and does, without the window: the
// device columns of the hostname row, the hot spots of a lab's
// picture-placement lines, the listing of a device's addresses, and the
// selection that moves the console to another device.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/app.h"

namespace velmora {

namespace console {
class Console;
}

// ------------------------------------------------------------ devices

// A device column of the hostname row: the column's name (the device name)
// and its value (the device's hostname).
struct DeviceColumn {
    std::string device;
    std::string hostname;
};

// The device columns of the current settings table's hostname row in column
// order: every column after the first of the loaded network's table; the
// working columns (2, 4, 6, ...) of the default lab's.
std::vector<DeviceColumn> device_columns(App& app);

// Hostname of a device name: the value of the first column of the hostname
// row (any column) whose name equals the device name, trimmed, without
// regard to case; the device name itself when none does.
std::string device_hostname(App& app, std::string_view device_name);

// Device name of a hostname: the first device column whose value equals it.
std::optional<std::string> find_device_column(App& app, std::string_view hostname);

// Moves the console to the device with this hostname: the console's device,
// kind, model and prompt, the home device when the loaded network is
// current, a new line with the prompt, and the cleared password, paging and
// reply state. A hostname that names no device changes nothing and gives
// false. `con` may be null (no console box to write).
bool select_device(App& app, console::Console* con, std::string_view hostname);

// ------------------------------------------------------ placement lines

// Key and value of a picture-placement line: the text before the first ":"
// and the text between the first and the second ":". Both empty for a line
// without ":".
std::string placement_key(std::string_view line);
std::string placement_value_text(std::string_view line);

// One hot spot over a device of the lab's picture, in twips.
struct HotSpotPlace {
    double top = 0, left = 0, height = 0, width = 0;
};

// The hot spots of a file's lines: a group ends when five of the fields
// Image Name, Top, Left, Height and Width were read since the last group
// ended; values of earlier groups stay current. A value that is no number
// counts as 0.
std::vector<HotSpotPlace> read_hot_spots(const std::vector<std::string>& lines);

// Device name of hot spot k: the value of the last line whose key holds
// "Image Name" followed directly by k and no further digit; empty when none.
std::string hot_spot_device(const std::vector<std::string>& lines, int k);

// The lines of a text file (CR LF or LF); empty when it cannot be read.
std::vector<std::string> read_text_lines(const std::string& path);

// ------------------------------------------------------ device details

// Short label of an interface name: "serial0" s0, "fastethernet0/1" f0/1,
// "serial0/0/1" s0/0.
std::string detail_label(std::string_view int_name);
// Label of a subinterface: the short label of its interface, "." and its number.
std::string subinterface_label(std::string_view int_name);

// The lines of the details list for device `device` under the header
// `hostname`.
std::vector<std::string> device_details(App& app, const std::string& device, const std::string& hostname);

// The details of the device whose hostname is given (as a list choice): the
// device is found by its hostname, or the hostname itself is taken as its
// name. Empty for an empty hostname.
std::vector<std::string> details_of_hostname(App& app, const std::string& hostname);

// The first device's hostname and its details (the window's opening).
std::vector<std::string> first_device_details(App& app, std::string& hostname);

}  // namespace velmora
