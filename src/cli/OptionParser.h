#pragma once

#include <cstdint>
#include <iosfwd>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kvx::cli {

// What an entry of a subcommand's option table takes from the command line.
enum class OptionKind {
    Flag,                // "--recursive"
    Value,               // "--output OUT" or "--output=OUT"; a later one replaces an earlier one
    RepeatedValue,       // "--mask M", as often as wanted, kept in order
    Positional,          // one argument that is not an option
    RepeatedPositional,  // the remaining arguments that are not options
    Help,                // "-h" or "--help" anywhere before "--": the help is printed
};

// One entry of a subcommand's option table. Positionals are named by their
// placeholder ("TESTFILE") and take the arguments in table order.
struct OptionSpec {
    std::string_view name = {};  // "--output", or a positional's placeholder
    std::string_view alias = {};  // "-o", or empty
    std::string_view valueName = {};  // "OUT.KVX" for a value option, empty otherwise
    OptionKind kind = OptionKind::Flag;
    // The help line(s) after the option's name; '\n' starts a further line.
    // Empty: the entry has no line of its own in the help.
    std::string_view help = {};
    // A required entry is written without brackets in the usage; one that
    // belongs to every form is checked by the parser.
    bool required = false;
    // The reason printed when a required entry is missing ("no output file
    // given"); empty: "no NAME given".
    std::string_view missing = {};
    // The usage forms the entry belongs to, one bit a form (1: the first line,
    // 2: the second); 0: every form.
    unsigned forms = 0;
};

// Which arguments not in the table are options the command does not know;
// the others are positionals.
enum class UnknownArguments {
    AnyDash,        // every argument of two or more characters that starts with "-"
    DoubleDashWord, // only "--" followed by a letter, so "-1" can be an expression
};

// A subcommand's whole command line: its own table and the shared fragment
// (the options of every command that loads tests, or only the help), and the
// texts its help and the program's usage are printed from.
struct CommandSpec {
    std::string_view name = {};
    std::span<const OptionSpec> options = {};
    std::span<const OptionSpec> shared = {};
    // The paragraph under the command in "kvxreader --help"; '\n' between lines.
    std::string_view summary = {};
    // The paragraph of the command's own help, between its usage and its
    // option lines; ends with '\n'.
    std::string_view description = {};
    UnknownArguments unknown = UnknownArguments::AnyDash;
    bool listed = true;  // shown in "kvxreader --help"
};

// The command's usage lines, "usage: kvxreader NAME ..." (one per form),
// wrapped below the command's name.
std::string commandUsage(const CommandSpec& command);
// The usage lines of a command as "kvxreader --help" lists them, each led by
// indent.
std::string commandSynopsis(const CommandSpec& command, std::string_view indent);
// The whole help of a command: usage, description and one line per option.
std::string commandHelp(const CommandSpec& command);

// Parses a subcommand's arguments by its table. Every problem is reported
// on err in one form, "NAME: what is wrong", followed by the usage lines,
// and the command exits with status() (2); the help goes to out (status 0).
// "NAME VALUE" and "NAME=VALUE" are both taken, "--" ends the options.
class OptionParser {
public:
    OptionParser(const CommandSpec& command, std::ostream& out, std::ostream& err);

    // False when the command is to stop with status(): its help was asked
    // for, or an argument is wrong (already reported).
    bool parse(const std::vector<std::string>& args);
    int status() const { return m_status; }

    // True when a flag, value or positional of that table name was given.
    bool has(std::string_view name) const;
    // The last value given for the name, none when it was not given.
    std::optional<std::string> value(std::string_view name) const;
    // Every value given for the name (a repeated option or positionals), in order.
    const std::vector<std::string>& values(std::string_view name) const;

    // Checks the required entries of one usage form (counted from 1; 0: the
    // entries of every form, which parse checks) once the command knows its
    // form; a missing one is reported as "REASON (SYNTAX)" with the entry's
    // reason, else as "no SYNTAX given".
    bool checkRequired(unsigned form);

    // Reads the value of name as an integer from low to high into target;
    // an absent option leaves target. A wrong value is reported as
    // "NAME takes WHAT from LOW to HIGH, not "VALUE"" (a bound at the
    // limit of the type is left out of the text).
    bool readInteger(std::string_view name, std::int32_t low, std::int32_t high, std::string_view what,
                     std::int32_t& target);
    // Reports a wrong value: "NAME takes WHAT, not "VALUE"". Returns false.
    bool rejectValue(std::string_view name, std::string_view what, std::string_view value);
    // Reports any other misuse of the command line in the same form. Returns false.
    bool fail(std::string_view message);

private:
    const OptionSpec* findOption(std::string_view name) const;
    bool looksLikeOption(const std::string& arg) const;
    bool takePositional(const std::string& arg, std::size_t& nextPositional);

    const CommandSpec& m_command;
    std::ostream& m_out;
    std::ostream& m_err;
    std::map<std::string, std::vector<std::string>, std::less<>> m_values;
    int m_status = 0;
};

} // namespace kvx::cli
