// The device terminal of the simulator without its window: the key handling of
// the console box (Enter, replies and prompts, paging, line editing and history
// recall, password prompts) over the text box of consolebox.h.
//
// A key is handled in this order: the key-down rules (arrows, Delete, the
// repaints that handlers ask for with a sent Up), the key-press rules for keys
// that carry a character (Enter, Backspace, Tab, Ctrl+Z, Ctrl+^, printable
// characters), then the box's own action for the key unless a rule locked the
// box, then the keys that the rules sent, each as a key of its own.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/app.h"
#include "console/consolebox.h"

namespace velmora::console {

// The console window's own state, set on every load of the console.
struct ConsoleState {
    bool console_first_start = true;
    int page_line_index = 19;
    int history_next_index = 1;
    int history_up_index = 0;
    int history_down_index = 0;
    bool session_ended = false;
    bool completion_key_used = false;
    bool escape_pending = false;
    bool enable_password_armed = false;
    // Wrong answers in a row at the login prompt, and whether that prompt is
    // a telnet session's (vty) rather than the console's own.
    int wrong_logins = 0;
    bool vty_login = false;
    std::string stored_enable_password;
    int stored_enable_password_length = 0;
    // The stored enable password is the secret's digest: the typed answer is
    // compared by its digest, and the prompt takes up to kLongestSecret
    // characters since the secret's own length is not kept.
    bool stored_enable_is_digest = false;
    bool text_repainted = false;
    bool synthetic_up_from_right = false;
    bool synthetic_up_from_down = false;
    bool synthetic_down = false;
    std::string loaded_file_path;

    // Left by help and completion for the console's repaints and lists.
    bool help_list_shown = false;
    bool do_help_list_shown = false;
    bool help_exec_shown = false;
    bool help_config_shown = false;
    std::vector<std::string> help_words;
    int help_word_count = 0;
    bool help_next_word = false;
    std::string completion_result;
    std::string completion_list;
    bool completion_list_pending = false;
    bool first_word_list_pending = false;
};

class Console;

// What the console calls outside itself (the interpreter, the network files,
// the TFTP answers) is in the application's registry: app.hooks.console.
using ConsoleServices = ConsoleHooks;

// "?" help and Tab/Space completion, which write the console: the console's
// own services, in the registry's slot of this type
// (app.hooks.areas.get<HelpServices>()), filled by the console's installer.
struct HelpServices {
    // "?" on an empty line and after text; both write the console and send an
    // Up. Empty: the "?" is typed into the line.
    std::function<void(Console&)> help_list_mode_commands;
    std::function<void(Console&, std::string& line)> help_context;
    // Tab and Space completion of the last word: leaves the console's
    // completion result and its list of possible completions. Empty: no
    // completion.
    std::function<void(Console&, std::string& line)> complete_command_line;
    std::function<void(Console&, const std::string& line)> list_first_word_completions;
    std::function<void(Console&, const std::string& line)> list_completions;
};

void install_console(Registry& registry);

class Console {
public:
    explicit Console(App& app);

    // Loading the console: table set, default lab, welcome text, state reset.
    void load();
    // Closing it: the loaded network is cleared and the mode flags reset.
    void unload();

    // One key as the learner types it (with every key it sends in turn).
    void press(Key key);
    // Keys from text: each character is a key, '\n' Enter, '\t' Tab.
    void type(std::string_view text);
    // Mouse on the console text.
    void click();
    void double_click();

    App& app() { return app_; }
    SimState& state() { return app_.state; }
    ConsoleState& form() { return form_; }
    const ConsoleState& form() const { return form_; }
    ConsoleBox& box() { return box_; }
    const ConsoleBox& box() const { return box_; }
    ConsoleServices& services() { return services_; }
    HelpServices& help_services() { return help_; }

    // Run on every key: the window hides its tool-tip boxes.
    std::function<void()> hide_tooltips;

    // The console text with line ends as '\n'.
    std::string screen() const;
    // The last n lines of the console text, joined with '\n'.
    std::string tail(std::size_t n) const;

    // The prompt: hostname and mode suffix.
    std::string prompt() const { return app_.state.device.current_hostname + app_.state.mode.current_prompt; }

    // After a network was loaded into the running console: the console stands
    // on the loaded network's first device at user level, whose prompt shows
    // on a new line at once (a console still waiting for its first Enter
    // keeps its welcome text). Paging, a password prompt and telnet sessions
    // of the old network end.
    void show_loaded_network_prompt();

    // The lines of one "--MORE--" page: 20, or fewer when the window shows
    // fewer rows (the page and its marker stay in view together).
    void set_page_rows(std::size_t rows);
    std::size_t page_rows() const { return page_rows_; }

    // Printing a result after a line was served (also used by the TFTP answers).
    void print_result();

private:
    // Key routing (console.cpp): each key's rules in order, then the box's own action.
    void process(Key key, bool typed);
    void key_down(const Key& key);
    void key_press(const Key& key);
    void default_action(const Key& key);
    void on_ordinary(const Key& key);
    void on_backspace();
    void end_of_key();

    // Up and Down (recall.cpp): the repaints that other keys queue, and history recall.
    void on_up();
    void on_down();
    bool recall_refused() const;

    // "?" and Space/Tab (helpkeys.cpp).
    void on_help();
    void on_completion();

    // Enter (enter.cpp): the typed line taken, stored, interpreted and
    // answered as one unit of work.
    void on_enter();
    void on_enter_line();
    void take_line();
    void store_history();
    void interpret_line();
    void commit_line();

    // The mode words the console serves itself (modes.cpp): exit, end,
    // logout and Ctrl+Z.
    bool serve_console_word();
    void on_ctrl_z();
    void link_state_updates();

    // Replies (reply.cpp).
    void print_message(const std::string& message);
    void print_accepted();
    void write_answer(std::string_view tail_text, std::size_t keep);
    void loopback_check();
    bool take_pending_break();

    // Paging with "--MORE--" (paging.cpp).
    void start_paging();
    void page_enter_step();
    void page_space_step();
    void end_paging();
    std::size_t text_without_more_marker() const;

    // Passwords (passwords.cpp): the lookups at start and reload, the
    // prompts, the typed characters and the check.
    void login_password_lookup();
    // True when an enable password or secret is set (and so armed).
    bool enable_password_lookup();
    void bad_passwords();
    // `digest`: `expected` is the enable secret's digest.
    void password_check(const std::string& expected, bool digest = false);
    void prompt_enable_password(std::string& x);
    void password_character(char c);
    bool password_backspace();

    // The reload question (reload.cpp).
    void reload_dialogue(std::size_t keep, std::string x_tail);

    // The questions of a TFTP copy (tftp.cpp).
    void answer_tftp_question(int question);

    // Sessions (session.cpp): the escape back to the home device, the telnet
    // password prompt and the end of a session at user level.
    bool in_telnet_session() const;
    std::string leave_session(bool closed);
    void close_session_by_exit();
    void on_return_home();
    void prompt_telnet_password(std::string& x);
    void end_session();

    // The console text without its last line.
    std::size_t keep_all_but_last() const;
    // The line the learner types into: the last line when not empty, else the one before.
    std::string_view typed_line() const;
    std::string text_after_prompt(std::string_view line) const;

    App& app_;
    ConsoleServices& services_;
    HelpServices& help_;
    ConsoleState form_;
    ConsoleBox box_;
    std::optional<Transaction> line_tx_;
    std::size_t page_rows_ = 20;
};

// Removes runs of blanks: word 0 is kept as it is (so one leading blank
// survives), each further non-empty word follows after one blank.
std::string collapse_blanks(std::string_view text);

// The texts of the console.
namespace text {
inline constexpr const char* press_enter = "Press \"Enter\" to start";
inline constexpr const char* command_not_found = "Command Not Found";
inline constexpr const char* incomplete = "incomplete command";
inline constexpr const char* ambiguous = "ambigious command";
inline constexpr const char* disabled = "command is disabled";
inline constexpr const char* more = "--MORE--";
inline constexpr const char* password = "password:";
inline constexpr const char* wrong_password = "wrong Password";
inline constexpr const char* bad_passwords = "% Bad passwords";
inline constexpr const char* no_password_set = "% No password set";
// The most characters the enable prompt takes for a secret kept as its
// digest.
inline constexpr int kLongestSecret = 128;
inline constexpr const char* too_long_password = "sorry!Number of Characters are more than the actual password length ";
inline constexpr const char* configured = "%SYS-5-CONFIG_I: Configured from console by console";
inline constexpr const char* reload_question = "Do you like to save the changes to the configuration";
inline constexpr const char* default_lab_description =
    "The default lab consists of 3 routers R1, R2, and R3 (2501) with console terminals attached. "
    "Router R1 has switch 2950 attached to Ethernet E0 interface. A work station is attached to the Swtich 2950. "
    "The physical configuration is as shown in the diagram.";
std::string welcome();
}  // namespace text

}  // namespace velmora::console
