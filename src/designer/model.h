// The network designer without its windows: the design tables, the devices
// on the canvas, the link lines, the labels and the state of a link being
// drawn. The design window and the headless driver both work through this
// model; what needs the learner (the hostname prompt, the slot and interface
// dialogs) is asked through `DesignerDialogs`, and what is drawn goes to a
// `CanvasSink`.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/db.h"
#include "common/uiport.h"

namespace velmora::designer {

// The design tables the simulator has tables of the same name for.
inline constexpr const char* kDesignOwnTables[] = {"devicenames", "switch_macaddr"};

// Title of the designer's message boxes that name none.
inline constexpr const char* kDesignerTitle = "Network Designer";
inline constexpr const char* kDte = "DTE (Data Terminal Equipment)";
inline constexpr const char* kDce = "DCE (Data Circuit-Terminating Equipment)";
inline constexpr const char* kTitleHint = "Enter the lab title here";
inline constexpr const char* kDescriptionHint = "Please enter the description of the lab here";

// Device box: the icon's square and its hit area.
inline constexpr int kDeviceBox = 30;
// Square around a placed device in which no other device may be dropped.
inline constexpr int kOverlapBox = 40;

enum class Kind { None, Router, Switch, Host };

// The kind of a model node of the device tree (compared exactly).
Kind model_kind(std::string_view model);
// Icon file of a kind ("router.ico", "switch.ico", "Pc04.ico"; empty for None).
const char* icon_file(Kind kind);

// The device tree: top-level nodes with their children.
struct TreeGroup {
    const char* text;
    int image;  // 1 router, 2 switch, 3 PC, 4 connector
    std::vector<const char*> children;
};
const std::vector<TreeGroup>& device_tree();

// A connector node and the link it makes.
struct Connector {
    const char* node;
    const char* category;  // compared with ip.int_category
    bool conn_type_choice;  // the DTE/DCE choice is shown
    bool frame_relay;
    bool template_colour;   // keeps the template line's colour
    std::uint32_t rgb;
    int width;
};
const Connector* connector(std::string_view node);

// Short form of an interface name printed beside a link end ("F0/1").
std::string link_label(std::string_view interface_name);

// The typed hostname after the blank rule: the text before the first blank
// followed by the text between the first and the second blank.
std::string squeeze_hostname(std::string_view typed);
// A hostname the design can carry: a letter, then letters, digits, '-' and
// '_'; at most 32 characters; not a fixed column name of the export; and a
// device name the simulator takes (`valid_device_name`).
bool valid_hostname(std::string_view name);
inline constexpr std::size_t kMaxHostname = 32;

// The characters the lab title box lets through (typed or pasted).
std::string filter_title(std::string_view text);

// The four random characters of a generated MAC address: letter a-f, digit,
// letter a-f, digit.
std::string create_mac_suffix(std::mt19937& random);
inline constexpr const char* kMacPrefix = "00A0.c914.";

// One selectable slot of the slot dialog and the items its list offers.
struct SlotRow {
    std::string slot;
    std::vector<std::string> items;
    bool shaded = false;  // a slot named exactly "Slot 1"
};
using SlotChoices = std::array<std::string, 11>;
// The selectable slots of a model, in the dialog's order.
std::vector<SlotRow> slot_rows(Db& db, const std::string& model);
// What "O K" hands back for the texts of the slot rows' boxes (one per row,
// "" or "(empty)" for none), with the rows' slot names.
SlotChoices slot_choices_for(const std::vector<std::string>& slots, const std::vector<std::string>& texts);
// The interfaces (name, category) a slot choice adds; none for a malformed one.
std::vector<std::pair<std::string, std::string>> module_interfaces(std::string_view choice);

// Port rows of a switch model: the ports, then the management interface and
// its category. Empty for a model that is not a switch.
struct PortSet {
    std::vector<std::string> ports;
    std::string management;
    std::string management_category;
};
PortSet port_set(std::string_view model);

// The interfaces (name, category) a router or host of the model gets, with
// the given slot choices.
std::vector<std::pair<std::string, std::string>> model_interfaces(Db& db, const std::string& model,
                                                                  const SlotChoices& choices);

// Every interface name a device of the model can have, whatever its slots
// hold (as the design tables write them).
std::vector<std::string> possible_interfaces(Db& db, const std::string& model);

// The largest coordinate a design keeps (pixels): far beyond any screen's
// design area. Device positions lie from 0 to it, link ends and labels
// within it either way.
inline constexpr int kMaxDesignCoordinate = 10000;

// A device on the canvas: position of its icon's top-left corner as decimal
// text, model and hostname. An entry with empty texts is unused.
struct DeviceEntry {
    std::string x, y, model, hostname;
    bool empty() const { return x.empty() || y.empty(); }
    int ix() const;
    int iy() const;
    bool holds(int px, int py) const;  // strictly inside the device box
};

// A link line; element 0 of the lines is the hidden template.
struct LinkLine {
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    bool template_colour = true;
    std::uint32_t rgb = 0;
    int width = 1;
    bool visible = false;
};

// What the learner answers in the designer's dialogs.
struct InterfaceChoice {
    std::string interface;
    std::string conn_type = kDte;
};
class DesignerDialogs {
public:
    virtual ~DesignerDialogs() = default;
    // "Enter The Hostname:"; empty when cancelled.
    virtual std::string ask_hostname(const std::string& proposed) = 0;
    // The slot dialog: one text per row ("(empty)" when none is chosen), or
    // nothing when it was closed without "O K".
    virtual std::optional<std::vector<std::string>> choose_slots(const std::vector<SlotRow>& rows) = 0;
    // The interface dialog for an end of a link at `device`; nothing when
    // cancelled.
    virtual std::optional<InterfaceChoice> choose_interface(const std::vector<std::string>& offered,
                                                            bool show_conn_type, bool second_end,
                                                            const std::string& device) = 0;
    // The address dialog of a device just placed.
    virtual void configure_device(const std::string& /*hostname*/, const std::string& /*model*/) {}
    // "Save Network As": the chosen file, empty when cancelled.
    virtual std::string save_network_as() { return {}; }
    // "Open Network File": an existing file, empty when cancelled.
    virtual std::string open_network_file() { return {}; }
    // "Export As": the chosen file, empty when cancelled.
    virtual std::string export_as() { return {}; }
};

// Where the canvas drawing goes. The lines are the model's; a sink draws them
// on top of what it keeps.
class CanvasSink {
public:
    virtual ~CanvasSink() = default;
    virtual void clear() {}
    virtual void draw_device(Kind, int /*x*/, int /*y*/, const std::string& /*hostname*/) {}
    virtual void print_label(int /*x*/, int /*y*/, const std::string& /*text*/) {}
    virtual void erase_label(int /*x*/, int /*y*/, const std::string& /*text*/) {}
    virtual void lines_changed() {}
    // Width and height in pixels of a label's text as print_label draws it
    // (without a drawing, a width of 7 pixels a character).
    virtual std::pair<int, int> label_extent(const std::string& text) const {
        return {7 * static_cast<int>(text.size()), 13};
    }
};

// What a left press, a move of the mouse or a drop on the canvas asks of the
// window's pointer.
enum class Pointer { Default, Icon, Cross };

class DesignModel {
public:
    DesignModel(Db& db, UiPort& ui, std::mt19937& random, DesignerDialogs& dialogs);

    void set_canvas(CanvasSink* canvas) { canvas_ = canvas ? canvas : &null_canvas_; }
    void set_marker(std::filesystem::path marker) { marker_ = std::move(marker); }

    // ------------------------------------------------------- window life
    // The load steps on the tables and the state. The design's device
    // positions and bridge addresses go to tables of this connection alone
    // (keep_design_tables_apart), so that the simulator's loads and the
    // design never replace each other's rows.
    void load();
    void keep_design_tables_apart();
    // Empties devicenames, ip and sub_int_det.
    void pgmexit();
    void check_saved_state();
    void delete_designer_marker();
    enum class ExitOutcome { End, Stay };
    // The exit steps after the placement was saved.
    ExitOutcome exit_steps();
    // Writes a network map file; true when the whole file was written.
    std::function<bool(const std::string& path)> savenetmap;
    // After a map file was opened: restores the lines, device table, counters
    // and texts the tables do not hold (the repaint with repaint_from_tables
    // false).
    std::function<void()> restore_from_map;
    // The network map: "&Save Configuration" (true when the file was
    // written), the whole file written to `path` (throws on failure), and
    // the two open commands (`button`: the button's, which also counts the
    // title box as cleared). An open reads and checks the whole file before
    // the design is replaced; a bad file leaves the design as it was.
    bool save_network();
    void write_map(const std::string& path);
    // write_map with a failure logged and shown; false when nothing was saved.
    bool write_map_reported(const std::string& path);
    bool open_network(bool button);
    bool open_map(const std::string& path, bool button);
    // After an open: the title and description boxes show the model's texts.
    std::function<void()> texts_changed;
    // ------------------------------------------------------- properties
    // The interface rows of a device in table order, as its properties
    // dialog lists them.
    struct InterfaceRow {
        std::string interface, address, mask;
        bool connected = false;
        std::string far_device, far_interface;
    };
    std::vector<InterfaceRow> interface_rows(const std::string& hostname) const;
    // ------------------------------------------------------- removals
    // The interfaces of a device with a link ("Remove Connection"'s list).
    std::vector<std::string> connected_interfaces(const std::string& hostname) const;
    // The subinterface links of an interface: its number, far device, far
    // interface and far number, by number.
    struct SubinterfaceLink {
        int number = 0;
        std::string far_device, far_interface;
        int far_number = 0;
    };
    std::vector<SubinterfaceLink> subinterface_links(const std::string& hostname, const std::string& interface) const;
    // "Remove" of "Remove Connection": asks, then removes the plain link of
    // the interface at both ends (empty interface: none selected). True when
    // removed.
    bool remove_connection(const std::string& hostname, const std::string& interface);
    // "Remove" of the subinterface dialog: the subinterface link `number` of
    // the interface at both ends (0: no row selected).
    bool remove_subinterface(const std::string& hostname, const std::string& interface, int number);
    // "Remove Device" on the device the popup works on.
    bool remove_device();
    // "IP Address Assign", its Assign button: checks the typed address and
    // mask for the interface chosen (`chosen`: the interface caption, "x"
    // when none; a switch always takes its management interface), shows the
    // refusal or stores the pair. The outcome tells the dialog what to do
    // with its boxes.
    struct AssignOutcome {
        bool stored = false;
        bool clear_boxes = false;
        bool focus_address = false;
        std::string interface;  // the interface stored
    };
    AssignOutcome assign_address(const std::string& hostname, const std::string& model, const std::string& chosen,
                                 const std::string& address, const std::string& mask);
    // The lab export (the export button and menu item): asks for the title
    // and description when missing, then for the file; writes the file and
    // the picture. True when both were written.
    bool export_lab();
    // The file that the last successful save or export wrote.
    std::string last_written_file;
    // The picture of the design that goes beside an exported file, as the
    // bytes of the file named `picture` (in the format its name says);
    // throws when it cannot be drawn.
    std::function<std::string(const std::filesystem::path& picture)> picture_bytes;
    // Empties and focuses the title box (true) or the description box.
    std::function<void(bool title)> focus_box;
    // A design-changing edit.
    void mark_changed() { design_dirty_ = true; }
    // Records the design as saved (after a map file was written or opened).
    void mark_saved();

    // ------------------------------------------------------- the canvas
    // A tree node or a moved device released over the canvas at (x, y).
    void drop(const std::string& selected_node, int x, int y);
    // Released over the design area outside the canvas.
    void drop_beyond_canvas();
    // A move drag ended, wherever it was released.
    void end_move() { moving_device = false; }
    // Mouse on the canvas. `left` / `right`: the button pressed.
    struct PressResult {
        Pointer pointer = Pointer::Default;
        std::vector<int> popup_devices;  // right button: devices whose menu opens, in order
    };
    PressResult mouse_down(bool left, bool right, int x, int y, const std::string& selected_node);
    // Returns true when a move drag begins; `pointer` is what to show.
    bool mouse_move(bool left_held, int x, int y, Pointer& pointer);
    // Makes device i the one the popup menu works on (right button).
    void select_for_popup(int i);
    // Double click: the devices whose properties open, in order.
    std::vector<int> double_click() const;
    // Draws the whole design from the tables (the caller clears the canvas
    // first); while repaint_from_tables is false it first restores what an
    // opened map file holds beside the tables.
    void paintpic();
    // Clears the canvas and repaints it from the tables.
    void repaint();
    // For the map file's reader: the lines (element 0 the template) and the
    // device table it restores.
    void replace_lines(std::vector<LinkLine> lines);
    void replace_devices(std::vector<DeviceEntry> devices);

    // ------------------------------------------------------- 12.108
    // Places and stores the label of `int_name` at the link's end on device
    // `dev_num`, measured from the point new_x, new_y. The label never covers
    // the device's icon, whose corner is `icon_corner` (new_x, new_y when not
    // given): one that would is moved clear of it, toward the far device.
    void drawlbl_move(int line_num, int dev_num, int todev_num, const std::string& int_name, int new_x, int new_y,
                      const std::string& todev, const std::string& toint, bool subint,
                      std::optional<std::pair<int, int>> icon_corner = std::nullopt);
    void move_drawint(int line_num, const std::string& h_name);

    // Creates the port rows and the MAC address row of a switch just placed.
    void portsadd_ip(const std::string& host_name);

    // ------------------------------------------------------- state
    int find_device(const std::string& hostname) const;  // -1 when none
    const std::vector<DeviceEntry>& devices() const { return device_table; }
    int device_count() const { return device_count_; }
    const std::vector<LinkLine>& lines() const { return lines_; }
    int link_count() const { return link_count_; }

    std::vector<DeviceEntry> device_table{1};
    int router_counter = 0, switch_counter = 0, pc_counter = 0;
    bool network_designed = false;
    bool design_saved = false;
    int saved_ip_count = 0, saved_link_count = 0;
    bool repaint_from_tables = false;
    int picked_device = 0;
    bool device_picked = false;
    bool moving_device = false;
    std::string drag_model, dropped_model;
    int mouse_down_x = 0, mouse_down_y = 0;
    bool link_in_progress = false;
    bool link_first_end_chosen = false;
    bool link_own_line = false;
    bool subint_label_move = false;
    std::string int_cat;
    std::string link_from_device, link_from_interface, link_to_device, link_to_interface;
    std::string conn_type_choice, link_scratch;
    std::string selected_model, selected_hostname, slot_model;
    SlotChoices slot_choices{};
    // The interface chosen in "Remove Connection", and whether the
    // subinterface dialog is open for a removal.
    std::string remove_interface;
    bool remove_via_dialog = false;
    // The connector in use while a link is made.
    const Connector* link_connector = nullptr;
    // The two text boxes.
    std::string title_text = kTitleHint, description_text = kDescriptionHint;
    bool title_hint_cleared = false, description_hint_cleared = false;

    Db& db() { return db_; }
    UiPort& ui() { return ui_; }
    bool design_dirty() const { return design_dirty_; }

private:
    void place_device(const std::string& model, int x, int y);
    void start_link(const Connector& c, int x, int y);
    void second_end(int x, int y);
    void complete_link(const InterfaceChoice& second);
    void move_device(int x, int y);
    std::vector<std::string> offered_interfaces(const std::string& hostname) const;
    void warn_frame_relay_address(const std::string& hostname, const std::string& interface);
    int next_ip_index() const;
    void remove_pending_line();
    void set_counter(Kind kind, int delta);
    std::string end_label_lookup(int line, const std::string& hostname, std::string& interface, int& lx, int& ly,
                                 bool& subint) const;
    void report(const std::exception& e);
    void shift_lines(int line);
    void renumber_links(int line);
    void clear_interface(const std::string& hostname, const std::string& interface);

    Db& db_;
    UiPort& ui_;
    std::mt19937& random_;
    DesignerDialogs& dialogs_;
    CanvasSink null_canvas_;
    CanvasSink* canvas_ = &null_canvas_;
    std::filesystem::path marker_;
    std::vector<LinkLine> lines_{1};
    int link_count_ = 0;
    int device_count_ = 0;
    bool design_dirty_ = false;
    // A Frame Relay end whose address goes when the link is written.
    std::vector<std::pair<std::string, std::string>> frame_relay_clear_;
};

}  // namespace velmora::designer
