// The D-Bus activation file through which the bus starts this program for
// its well-known name (the class registration). Pure code.
#pragma once

#include <string>

namespace platform::automation {

// The Exec value that dbus-daemon reads back as exactly two arguments,
// [programPath, "-Embedding"], whatever the path holds. Two readers stand
// between the file and the argument list: the key-file reader, which knows
// only the escapes \s \t \n \r \\ and takes a raw line feed as the end of
// the value, and then a shell-like splitter without any expansion. So the
// path is put in single quotes (inside which only a single quote is
// special, written '\'' ), and then every backslash, line feed, carriage
// return and tab is escaped for the key-file reader.
std::string ActivationExecLine(const std::string& programPath);

// The whole file: a [D-BUS Service] group with the Name and Exec keys.
std::string ActivationFileText(const std::string& busName, const std::string& programPath);

}  // namespace platform::automation
