/*
 * Connects the show and configuration functions to the registry, filling its show arms, command
 * handlers, console answers and startup-configuration hooks, so that other code reaches them
 * through those slots.
 */
#include "show/install.h"

#include "common/startupcfg.h"
#include "show/cfgapply.h"
#include "show/runcfg.h"
#include "show/show.h"
#include "show/tftp.h"

namespace velmora {

void install_show(Registry& registry) {
    // Fills only the arms that are still empty, so an arm set in registry.shows before this call
    // stays in place.
    add_config_text_arms(registry.shows);
    Handlers& h = registry.handlers;
    h.show_commands = [](App& app, const std::string& text) { show_commands(app, text); };
    h.cmd_write_memory = cmd_write_memory;
    h.cmd_erase_startup_config = cmd_erase_startup_config;
    h.cmd_clock_set = cmd_clock_set;

    ConsoleHooks& c = registry.console;
    c.tftp_host_answer = [](App& app, std::string_view text) { tftp_host_answer(app, text); };
    c.tftp_dest_filename_answer = tftp_dest_filename_answer;
    c.tftp_remote_host_answer = [](App& app, std::string_view text) { tftp_remote_host_answer(app, text); };
    c.copy_tftp_running_config = copy_tftp_running_config;

    StartupConfigHooks& startup = registry.areas.get<StartupConfigHooks>();
    startup.saved = saved_startup_configs;
    startup.restore = restore_startup_configs;
}

}  // namespace velmora
