/*
 * Builds the activation file's text, wrapping the program path once for each of its two readers.
 */
#include "platform/automation/ActivationFile.h"

namespace platform::automation {
namespace {

std::string SingleQuoted(const std::string& text)
{
    std::string quoted = "'";
    for (const char c : text) {
        if (c == '\'')
            quoted += "'\\''";  // close, an escaped quote, open again
        else
            quoted += c;
    }
    quoted += '\'';
    return quoted;
}

std::string KeyFileEscaped(const std::string& value)
{
    std::string escaped;
    escaped.reserve(value.size());
    for (const char c : value) {
        switch (c) {
        case '\\': escaped += "\\\\"; break;
        case '\n': escaped += "\\n"; break;
        case '\r': escaped += "\\r"; break;
        case '\t': escaped += "\\t"; break;
        default: escaped += c; break;
        }
    }
    return escaped;
}

}  // namespace

std::string ActivationExecLine(const std::string& programPath)
{
    // The quoting is applied in the reverse of the reading order, so the key-file escaping comes
    // last and also covers the backslashes that SingleQuoted adds. The path /a'b becomes '/a'\''b'
    // and then '/a'\\''b'; the key-file reader restores the first form and the splitter the path.
    return KeyFileEscaped(SingleQuoted(programPath)) + " -Embedding";
}

std::string ActivationFileText(const std::string& busName, const std::string& programPath)
{
    return "[D-BUS Service]\nName=" + busName + "\nExec=" + ActivationExecLine(programPath) + "\n";
}

}  // namespace platform::automation
