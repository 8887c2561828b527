// What the show dispatcher hands an arm of another area (registry.h): one run
// of a show command with the values its set-up prepared, and the scratch
// output the arm prints into.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace velmora {

// The show scratch output: where a show or debug command prints its lines
// before they are moved into the console's pages. It lives in memory and keeps
// the rules of a text file: printing a line ends it with CR LF, opening it for
// output empties it, and reading it back drops empty lines but keeps lines
// made of blanks.
class ScratchOutput {
public:
    // Opening for output empties the scratch output.
    void open() { text_.clear(); }
    // Prints one line; a text holding CR LF prints several lines.
    void print(std::string_view line) {
        text_ += line;
        text_ += "\r\n";
    }
    const std::string& text() const { return text_; }
    bool empty() const { return text_.empty(); }

    // Appends every non-empty line, each followed by CR LF, to `out`. A line
    // ends at CR LF, at a lone CR or at a lone LF.
    void read_back(std::string& out) const;

private:
    std::string text_;
};

// One run of the dispatcher: the text and the values its set-up prepared for
// the arms and the template engine.
struct ShowRun {
    std::string text;                         // canonical text, after the rewrites
    std::vector<std::string> received_words;  // the text as received, cut at blanks
    std::string model;                        // model of the console device, "" when unknown
    std::string argument_text;                // port or controller words taken from the typed line
    bool subinterface_mark = false;           // the serial interface shown has frame-relay subinterfaces
    std::string typed_dlci;                   // frame-relay PVC show
    std::string dlci_interface;
    ScratchOutput scratch;  // where scratch-route arms print
};

}  // namespace velmora
