// One value per line: how the network files hold values that the plain line
// format cannot (a line break, a text equal to a marker line, a text that
// begins like a record end or a row header, a character outside the file's
// code page).
//
// Such a value is written as an escaped line: the escape character (ASCII
// ESC, which nothing typed at the console or read from an older file holds)
// followed by the value with "\\" for a backslash, "\r" and "\n" for the line
// breaks and "\u{hex}" for a character the code page cannot hold (and
// "\x{hex}" for a byte that is no UTF-8). Every other value is written as it
// stands, so a file without such values is the same byte for byte as before,
// and every older file reads as before.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "common/db.h"

namespace velmora {

inline constexpr char kValueEscape = '\x1b';

// Every marker line of the configuration and exported network files, and the
// record ends "EOR" and "[EOR]".
bool is_marker_line(std::string_view line);

// The line for a value: the value itself, or its escaped form when it holds a
// line break, a character outside the code page or the escape character at
// its start, when it equals a marker line, or when it begins with
// `reserved_prefix` (the record end of a record section, "<" in a section of
// header lines; empty for none).
std::string value_line(std::string_view value, std::string_view reserved_prefix = {});

// The value of a line read from a file: an escaped line decoded, any other
// line as it stands.
std::string line_value(std::string_view line);

// A number as the files print it: the minus sign or a blank before it, a
// blank after it (" 5 ", "-5 "); every 64-bit value is printed as it is.
std::string number_text(std::int64_t n);
std::string number_text(double d);

// A column of a result row by the files' value-printing rule: nothing as an
// empty line, a number as number_text, a truth value (`flag`) as True or
// False, a text as it stands (the caller escapes it).
std::string printed_value(const Stmt& s, int column, bool flag);

}  // namespace velmora
