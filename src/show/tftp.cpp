#include "show/tftp.h"

#include <fmt/format.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <vector>

#include "common/devsettings.h"
#include "common/paths.h"
#include "common/text.h"
#include "show/cfgapply.h"
#include "show/devview.h"
#include "show/runcfg.h"

namespace velmora {

namespace {

constexpr const char* kCrLf = "\r\n";
constexpr const char* kTransferLine = "1030 bytes copied in 2.489 secs(395 bytes/sec)";
constexpr const char* kFileExists = "File already exists give a diffrent name";
constexpr const char* kUnreachable = "Destination is unknown or destination unreachable";

// Lines of a text whose lines end with CR LF or LF; a final break gives an
// empty last line, as the console text ends with one after Enter.
std::vector<std::string_view> text_lines(std::string_view text) {
    std::vector<std::string_view> out;
    std::size_t start = 0;
    while (true) {
        const auto nl = text.find('\n', start);
        std::string_view line = text.substr(start, nl == std::string_view::npos ? std::string_view::npos : nl - start);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        out.push_back(line);
        if (nl == std::string_view::npos) break;
        start = nl + 1;
    }
    return out;
}

std::string_view after(std::string_view line, std::size_t count) {
    return count < line.size() ? line.substr(count) : std::string_view();
}

void accepted(SimState& st) {
    st.line.cmd_found = true;
    st.line.cmd_accepted = true;
}

// The answer is the server's address and the server answers there.
bool server_accepted(App& app, const std::string& answer, const ReachQuery& reach) {
    const std::string address = tftp_server_address(app);
    if (answer != address) return false;
    const ReachQuery& query = reach ? reach : app.hooks.handlers.host_reachable;
    return !query || query(app, address);
}

std::string copy_file_name(const std::string& name) { return name + ".txt"; }

// The longest name of a file in the data folder, in bytes.
constexpr std::size_t kLongestFileName = 255;

enum class Created { Written, Exists, Failed };

// Creates a file that must not exist yet. `error` receives the reason of a
// failure (an errno value).
Created create_new_file(const fs::path& path, std::string_view content, int& error) {
    std::FILE* f = std::fopen(path.c_str(), "wbx");
    if (!f) {
        error = errno;
        return error == EEXIST ? Created::Exists : Created::Failed;
    }
    const bool ok = std::fwrite(content.data(), 1, content.size(), f) == content.size();
    error = ok ? 0 : errno;
    if (std::fclose(f) != 0 && ok) error = errno;
    if (!ok || error) {
        std::error_code ec;
        fs::remove(path, ec);
        if (!error) error = EIO;
        return Created::Failed;
    }
    return Created::Written;
}

// A copy the server could not store: the device's answer, with the reason
// and without any local path, and the question is over.
void copy_failed(SimState& st, const std::string& name, int error) {
    st.line.output_text = fmt::format("%Error opening tftp://{} ({})", name, std::strerror(error));
    st.mode.current_prompt = "#";
}

void refuse_name(SimState& st, const std::string& name) {
    st.line.output_text = "%Error opening tftp://" + name + " (Invalid file name)";
    st.mode.current_prompt = "#";
}

void file_exists_message(App& app) {
    if (app.ui) app.ui->message(kFileExists);
    app.state.line.output_text = marker::nothing;
}

// The answer to an address question of either copy: the server's address,
// where the server answers, leads to the file-name question `next`;
// anything else ends the copy.
void server_address_answer(App& app, std::string_view console_text, const ReachQuery& reach, const char* next,
                           const char* answered) {
    SimState& st = app.state;
    st.line.command_line = tftp_answer(st, console_text);
    accepted(st);
    if (server_accepted(app, st.line.command_line, reach)) {
        st.line.output_text = answered;
        st.mode.current_prompt = next;
    } else {
        st.line.output_text = kUnreachable;
        st.mode.current_prompt = "#";
    }
}

}  // namespace

std::string tftp_answer(const SimState& st, std::string_view console_text) {
    const auto lines = text_lines(console_text);
    const std::string& host = st.device.current_hostname;
    const std::size_t prefix = host.size() + st.mode.current_prompt.size();
    const std::string_view last = lines.back();
    if (!last.empty() && last.substr(0, host.size()) == host) return std::string(after(last, prefix));
    // The question line itself, when the line break of Enter is not in the
    // text yet.
    if (!last.empty() && last.substr(0, st.mode.current_prompt.size()) == st.mode.current_prompt)
        return std::string(trim(after(last, st.mode.current_prompt.size())));
    const std::string_view line = lines.size() >= 2 ? lines[lines.size() - 2] : std::string_view();
    if (line.substr(0, host.size()) == host) return std::string(after(line, prefix));
    // The question's line: the answer is all that follows the question, a
    // colon in a file name included.
    if (!st.mode.current_prompt.empty() && line.substr(0, st.mode.current_prompt.size()) == st.mode.current_prompt)
        return std::string(trim(after(line, st.mode.current_prompt.size())));
    const auto colon = line.find(':');
    if (colon == std::string_view::npos) return {};
    return std::string(trim(line.substr(colon + 1)));
}

std::string tftp_copy_target(const SimState& st) {
    // The copy command's words stay in the line state while its questions
    // are answered; the history keeps the line as typed.
    const auto& w = st.line.command_words;
    std::vector<std::string> words;
    if (w[0] == "copy" && w[1] == "tftp:") {
        words = {w[0], w[1], w[2]};
    } else if (!st.out.command_history.empty()) {
        words = split_blank(st.out.command_history.back());
        if (!words.empty() && iequals(words[0], "do")) words.erase(words.begin());
    }
    if (words.size() < 3 || words[2].empty()) return "startup-config";
    const std::string third = to_lower(words[2]);
    return std::string_view("running-config").substr(0, third.size()) == third ? "running-config" : "startup-config";
}

std::string tftp_server_address(App& app) {
    const auto& t = app.state.tables;
    Stmt s = app.db.prepare(fmt::format(
        "SELECT i.ip FROM {} AS i JOIN {} AS d ON d.dev_no = i.ref WHERE d.dev_name = 'WS1' ORDER BY d.rowid, i.rowid "
        "LIMIT 1",
        Db::ident(t.route_ip_table), Db::ident(t.rout_dev_table)));
    return s.next() ? s.text(0) : std::string();
}

bool tftp_name_allowed(std::string_view name) {
    // "." names the folder itself.
    if (trim(name).empty() || trim(name) == "." || name.find("..") != std::string_view::npos) return false;
    if (copy_file_name(std::string(name)).size() > kLongestFileName) return false;
    // The designer's marker file shares the data folder: a copy of that name
    // would keep the simulator from closing.
    if (iequals(name, "marlowtempstr")) return false;
    for (char c : name)
        if (c == '/' || c == '\\' || static_cast<unsigned char>(c) < 0x20 || c == 0x7f) return false;
    return true;
}

std::string tftp_config_text(App& app) {
    // The copy carries what write memory would keep: a copy brought back
    // into the startup configuration keeps every statement.
    return startup_config_text(app);
}

void tftp_host_answer(App& app, std::string_view console_text, const ReachQuery& reach) {
    server_address_answer(app, console_text, reach, kTftpDestQuestion, marker::nothing);
}

void tftp_dest_filename_answer(App& app, std::string_view console_text) {
    SimState& st = app.state;
    st.line.command_line = tftp_answer(st, console_text);
    accepted(st);
    copy_running_config_tftp(app);
}

void copy_running_config_tftp(App& app) {
    SimState& st = app.state;
    const std::string name = st.line.command_line;
    if (!tftp_name_allowed(name)) return refuse_name(st, name);
    const std::string config = tftp_config_text(app);
    const std::string address = tftp_server_address(app);
    const std::string transfer =
        std::string("!!\r\n\r\n") + kTransferLine + kCrLf + "Address or name of remote host[]:" + address + kCrLf;
    std::error_code ec;
    fs::create_directories(app.data_folder, ec);
    const std::string copy = transfer + "Destination filename:" + copy_file_name(name) + kCrLf + config + kCrLf;
    int error = 0;
    switch (create_new_file(app.data_folder / copy_file_name(name), copy, error)) {
        case Created::Written:
            st.line.output_text = std::string("!!") + kCrLf + kTransferLine;
            st.mode.current_prompt = "#";
            break;
        case Created::Exists:
            file_exists_message(app);
            st.mode.current_prompt = kTftpDestQuestion;
            break;
        case Created::Failed:
            return copy_failed(st, name, error);
    }
    try {
        write_file_atomic(app.data_folder / kTftpBackupFile, transfer + config + kCrLf);
    } catch (const std::exception&) {
        copy_failed(st, "backup_cfg_for_router", EIO);
    }
}

void tftp_remote_host_answer(App& app, std::string_view console_text, const ReachQuery& reach) {
    server_address_answer(app, console_text, reach, kTftpRemoteDestQuestion, "source filename[]? backup_cfg_for_router");
}

void copy_tftp_running_config(App& app, std::string_view console_text) {
    SimState& st = app.state;
    // Which configuration the copy is for, as the copy command named it.
    const bool into_running = tftp_copy_target(st) == "running-config";
    st.line.command_line = tftp_answer(st, console_text);
    accepted(st);
    const std::string name = st.line.command_line;
    if (!tftp_name_allowed(name)) return refuse_name(st, name);
    const fs::path backup_path = app.data_folder / kTftpBackupFile;
    if (!fs::exists(backup_path)) {
        st.line.output_text = "%Error opening tftp://backup_cfg_for_router (No such file or directory)";
        st.mode.current_prompt = "#";
        return;
    }
    std::string backup;
    try {
        backup = read_file(backup_path);
    } catch (const std::exception&) {
        return copy_failed(st, "backup_cfg_for_router", EIO);
    }
    // The configuration alone, without the transfer's own lines; a file
    // that holds none changes nothing.
    const std::string config = config_text_of_copy(backup);
    if (config.empty()) return copy_failed(st, "backup_cfg_for_router", EINVAL);
    const std::string address = tftp_server_address(app);
    const fs::path copy_path = app.data_folder / copy_file_name(name);
    int error = 0;
    switch (create_new_file(copy_path, backup, error)) {
        case Created::Written:
            break;
        case Created::Exists:
            // The question stands; nothing is copied yet.
            file_exists_message(app);
            st.mode.current_prompt = kTftpRemoteDestQuestion;
            return;
        case Created::Failed:
            return copy_failed(st, name, error);
    }
    const std::string& device = st.device.current_device;
    bool copied = false;
    if (into_running) {
        copied = apply_config_text(app, device, config);
    } else if (has_device_column(app, device)) {
        copied = set_setting(app, device, kStartupConfigSetting, config);
    }
    if (!copied) {
        std::error_code ec;
        fs::remove(copy_path, ec);
        return copy_failed(st, "backup_cfg_for_router", EINVAL);
    }
    st.line.output_text = std::string("Accessing tftp://backup_cfg_for_router...") + kCrLf +
                          "Loading backup_cfg_for_router from " + address + "(via FastEthernet0/0):" + kCrLf +
                          "1030 bytes copied in 9.612 secs(107 bytes/sec)";
    st.mode.current_prompt = "#";
}

}  // namespace velmora
