// The simulated TFTP copies: copy running-config tftp: and copy tftp:
// startup-config (or running-config). The questions stand in the prompt
// (current_prompt); on Enter the console calls the answer routine of the
// question with its whole text. The only TFTP server is the host WS1; its
// store is the per-user data folder, where the copies are text files named
// after what the learner typed, plus ".txt".
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "common/app.h"

namespace velmora {

inline constexpr const char* kTftpHostQuestion = "Enter host address:";
inline constexpr const char* kTftpDestQuestion = "Enter Destination filename:";
inline constexpr const char* kTftpRemoteHostQuestion = "Enter address of remote host[]:";
inline constexpr const char* kTftpRemoteDestQuestion = "Enter Destination filename[]:";
inline constexpr const char* kTftpBackupFile = "backup_cfg_for_router.txt";

// Whether the TFTP server answers at `address`. Empty: the registry's
// host_reachable decides, and without it the address check alone.
using ReachQuery = std::function<bool(App&, const std::string& address)>;

// The learner's answer to the question in current_prompt, taken from the
// console text (lines joined by CR LF or LF).
std::string tftp_answer(const SimState& state, std::string_view console_text);

// The configuration a copy from the server is for: "running-config" or
// "startup-config", as the copy command named it.
std::string tftp_copy_target(const SimState& state);

// Address of the TFTP server: the first address of WS1 in the routing view;
// empty when the network has no WS1.
std::string tftp_server_address(App& app);

// A file name the learner may give: not empty, no folder parts, no control
// characters.
bool tftp_name_allowed(std::string_view name);

// The configuration text of a copy: the text write memory stores.
std::string tftp_config_text(App& app);

// The answer routines. Each stores the answer in command_line, sets the
// result flags, output_text and the next prompt (a question or "#").
void tftp_host_answer(App& app, std::string_view console_text, const ReachQuery& reach = {});
void tftp_dest_filename_answer(App& app, std::string_view console_text);
void tftp_remote_host_answer(App& app, std::string_view console_text, const ReachQuery& reach = {});
void copy_tftp_running_config(App& app, std::string_view console_text);

// Writes the copy named by command_line and the backup file.
void copy_running_config_tftp(App& app);

}  // namespace velmora
