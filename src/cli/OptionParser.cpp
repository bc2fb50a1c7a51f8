/*
 * Parses command lines against a CommandSpec and builds its usage and help text. Entries are
 * visited by forEachEntry, first command.options and then command.shared, and that order decides
 * layout, lookup priority and which positional gets filled. parse first scans for a help option,
 * then stores every value in m_values under the option's name, and ends with checkRequired. Every
 * error goes through fail, which prints the message and the usage and sets status 2. Help prints
 * the help text, sets status 0 and also returns false, so callers simply return status().
 */
#include "cli/OptionParser.h"

#include "base/NumberText.h"

#include <limits>
#include <ostream>

namespace kvx::cli {

namespace {

// Usage lines are wrapped before this column; option help starts at the other.
constexpr std::size_t kUsageWidth = 100;
// Help text starts at this column. A label that does not fit before it has its help on the next
// line.
constexpr std::size_t kHelpColumn = 26;

template <typename Visit>
void forEachEntry(const CommandSpec& command, Visit visit) {
    for (const OptionSpec& option : command.options)
        visit(option);
    for (const OptionSpec& option : command.shared)
        visit(option);
}

bool isPositional(const OptionSpec& option) {
    return option.kind == OptionKind::Positional || option.kind == OptionKind::RepeatedPositional;
}

bool takesValue(const OptionSpec& option) {
    return option.kind == OptionKind::Value || option.kind == OptionKind::RepeatedValue;
}

// forms is a bit mask, and 0 means the entry belongs to every form; forms 0b10 puts an entry only
// in form 1.
bool inForm(const OptionSpec& option, unsigned form) {
    return option.forms == 0 || (option.forms & (1u << form)) != 0;
}

// How the entry is written in a usage line: "-o OUT.KVX", "[--mask M]...",
// "TESTFILE..."; empty for the help.
std::string usageToken(const OptionSpec& option) {
    std::string text;
    switch (option.kind) {
    case OptionKind::Help: return text;
    case OptionKind::Flag: text = std::string(option.name); break;
    case OptionKind::Value:
    case OptionKind::RepeatedValue:
        // Value options show their alias when they have one, giving "-o OUT.KVX" rather than
        // "--output OUT.KVX".
        text = std::string(option.alias.empty() ? option.name : option.alias) + " " + std::string(option.valueName);
        break;
    case OptionKind::Positional: text = std::string(option.name); break;
    case OptionKind::RepeatedPositional: text = std::string(option.name) + "..."; break;
    }
    // A required repeated value becomes "-x V...". An optional entry is bracketed, with "..."
    // outside the bracket for repeated values, as in "[--mask M]...".
    if (option.required)
        return option.kind == OptionKind::RepeatedValue ? text + "..." : text;
    return "[" + text + "]" + (option.kind == OptionKind::RepeatedValue ? "..." : "");
}

// The count is one more than the highest bit set in any entry's forms, and at least 1. A mask of
// 0b100 anywhere gives 3 forms.
unsigned formCount(const CommandSpec& command) {
    unsigned count = 1;
    forEachEntry(command, [&](const OptionSpec& option) {
        for (unsigned form = 0; form < 32; ++form)
            if ((option.forms & (1u << form)) != 0 && form + 1 > count)
                count = form + 1;
    });
    return count;
}

// One form of the command: "kvxreader NAME" and its entries, each line
// after the first indented under the entries.
std::string synopsisLine(const CommandSpec& command, unsigned form, std::string_view lead) {
    std::string text = std::string(lead) + "kvxreader " + std::string(command.name);
    // Continuation lines are indented one column past "kvxreader NAME" (and its lead), so wrapped
    // entries line up under the first entry.
    const std::string indent(text.size() + 1, ' ');
    std::size_t lineStart = 0;
    forEachEntry(command, [&](const OptionSpec& option) {
        const std::string token = usageToken(option);
        if (token.empty() || !inForm(option, form))
            return;
        // The length of the current line plus a space and the token is compared with kUsageWidth;
        // when it would pass the width, the token starts a new indented line.
        if (text.size() - lineStart + 1 + token.size() > kUsageWidth) {
            text += "\n";
            lineStart = text.size();
            text += indent + token;
        } else {
            text += " " + token;
        }
    });
    return text + "\n";
}

std::string helpLabel(const OptionSpec& option) {
    std::string label;
    if (!option.alias.empty())
        label = std::string(option.alias) + ", ";
    label += std::string(option.name);
    if (takesValue(option))
        label += " " + std::string(option.valueName);
    return label;
}

} // namespace

std::string commandSynopsis(const CommandSpec& command, std::string_view indent) {
    std::string text;
    for (unsigned form = 0; form < formCount(command); ++form)
        text += synopsisLine(command, form, indent);
    return text;
}

std::string commandUsage(const CommandSpec& command) {
    std::string text;
    for (unsigned form = 0; form < formCount(command); ++form)
        text += synopsisLine(command, form, form == 0 ? "usage: " : "       ");
    return text;
}

std::string commandHelp(const CommandSpec& command) {
    std::string text = commandUsage(command) + "\n" + std::string(command.description) + "\n";
    forEachEntry(command, [&](const OptionSpec& option) {
        if (option.help.empty())
            return;
        std::string line = "  " + helpLabel(option);
        // Short labels are padded out to the help column; longer ones end their line, and the help
        // starts at the column on the next line.
        if (line.size() < kHelpColumn)
            line.resize(kHelpColumn, ' ');
        else
            line += "\n" + std::string(kHelpColumn, ' ');
        std::string_view help = option.help;
        // Each newline in the help text is followed by an indent to the help column, so multi-line
        // help stays in its column.
        for (std::size_t end = help.find('\n'); end != std::string_view::npos; end = help.find('\n')) {
            line += std::string(help.substr(0, end)) + "\n" + std::string(kHelpColumn, ' ');
            help.remove_prefix(end + 1);
        }
        text += line + std::string(help) + "\n";
    });
    return text;
}

OptionParser::OptionParser(const CommandSpec& command, std::ostream& out, std::ostream& err)
    : m_command(command), m_out(out), m_err(err) {}

const OptionSpec* OptionParser::findOption(std::string_view name) const {
    const OptionSpec* found = nullptr;
    // The first match wins, so a command option hides a shared option of the same name.
    // Positionals never match, so an argument spelled like a positional's name is still taken as a
    // value.
    forEachEntry(m_command, [&](const OptionSpec& option) {
        if (found == nullptr && !isPositional(option) &&
            (option.name == name || (!option.alias.empty() && option.alias == name)))
            found = &option;
    });
    return found;
}

bool OptionParser::looksLikeOption(const std::string& arg) const {
    // In DoubleDashWord mode only "--" followed by a letter counts as an option, so "-5" or "-x"
    // become positionals. Otherwise any argument longer than one character that starts with '-'
    // counts; a lone "-" is always positional.
    if (m_command.unknown == UnknownArguments::DoubleDashWord)
        return arg.size() > 2 && arg[0] == '-' && arg[1] == '-' &&
               ((arg[2] >= 'a' && arg[2] <= 'z') || (arg[2] >= 'A' && arg[2] <= 'Z'));
    return arg.size() > 1 && arg[0] == '-';
}

bool OptionParser::takePositional(const std::string& arg, std::size_t& nextPositional) {
    std::vector<const OptionSpec*> positionals;
    forEachEntry(m_command, [&](const OptionSpec& option) {
        if (isPositional(option))
            positionals.push_back(&option);
    });
    // nextPositional carries over between calls. A single Positional takes one argument and moves
    // on; a RepeatedPositional takes every argument that follows, so any positional after it is
    // never filled. A second bare argument for a command whose only positional is single runs past
    // the end and fails.
    while (nextPositional < positionals.size()) {
        const OptionSpec& positional = *positionals[nextPositional];
        std::vector<std::string>& taken = m_values[std::string(positional.name)];
        if (positional.kind == OptionKind::RepeatedPositional || taken.empty()) {
            taken.push_back(arg);
            if (positional.kind == OptionKind::Positional)
                ++nextPositional;
            return true;
        }
        ++nextPositional;
    }
    if (positionals.empty())
        return fail("unexpected argument \"" + arg + "\"");
    // The error names the last positional, for example "more than one TESTFILE given".
    return fail("more than one " + std::string(positionals.back()->name) + " given");
}

bool OptionParser::parse(const std::vector<std::string>& args) {
    // Cleared so a parser that is used again starts with no values.
    m_values.clear();
    for (const std::string& arg : args) {
        // Help anywhere before "--" wins over every other error, even a missing required entry;
        // after "--" it is just a positional.
        if (arg == "--")
            break;
        const OptionSpec* option = findOption(arg);
        if (option != nullptr && option->kind == OptionKind::Help) {
            m_out << commandHelp(m_command);
            m_status = 0;
            return false;
        }
    }
    bool optionsEnded = false;
    std::size_t nextPositional = 0;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (!optionsEnded && arg == "--") {
            optionsEnded = true;
            continue;
        }
        const std::size_t equals = arg.find('=');
        const OptionSpec* option = nullptr;
        if (!optionsEnded) {
            option = findOption(arg);
            // The "--name=value" form: the whole argument is tried first, then the part before
            // '='. So "--degree=3" finds --degree with the value "3".
            if (option == nullptr && equals != std::string::npos)
                option = findOption(std::string_view(arg).substr(0, equals));
        }
        if (option == nullptr) {
            if (!optionsEnded && looksLikeOption(arg))
                return fail("unknown option " + arg.substr(0, equals));
            if (!takePositional(arg, nextPositional))
                return false;
            continue;
        }
        // The match came from the part before '=', so the value follows the '='.
        const bool inlineValue = option->name != arg && option->alias != arg;
        std::vector<std::string>& values = m_values[std::string(option->name)];
        if (option->kind == OptionKind::Flag) {
            if (inlineValue)
                return rejectValue(option->name, "no value", arg.substr(equals + 1));
            // A flag is recorded as one empty entry, which is enough for has() to return true.
            values.emplace_back();
            continue;
        }
        std::string value;
        if (inlineValue) {
            value = arg.substr(equals + 1);
        } else if (i + 1 < args.size()) {
            // The next argument is taken as the value whatever it looks like, so "-o -x" gives -o
            // the value "-x".
            value = args[++i];
        } else {
            return fail(arg + " needs a value");
        }
        // A Value keeps only its last occurrence; a RepeatedValue collects every one in order.
        if (option->kind == OptionKind::Value)
            values.clear();
        values.push_back(std::move(value));
    }
    return checkRequired(0);
}

bool OptionParser::checkRequired(unsigned form) {
    bool complete = true;
    forEachEntry(m_command, [&](const OptionSpec& option) {
        // Form 0 selects entries with no forms mask, and form n selects bit n - 1. parse only
        // checks form 0, so entries limited to particular forms are not checked for being required
        // there.
        const bool inThisForm = form == 0 ? option.forms == 0 : (option.forms & (1u << (form - 1))) != 0;
        // An empty value names nothing, as when the option is missing.
        if (!complete || !option.required || !inThisForm ||
            (has(option.name) && !(takesValue(option) && value(option.name)->empty())))
            return;
        // Only the first missing entry is reported, because !complete makes every later entry
        // return early.
        complete = option.missing.empty() ? fail("no " + usageToken(option) + " given")
                                          : fail(std::string(option.missing) + " (" + usageToken(option) + ")");
    });
    return complete;
}

bool OptionParser::has(std::string_view name) const {
    const auto found = m_values.find(name);
    // A name counts as present only with at least one stored entry.
    return found != m_values.end() && !found->second.empty();
}

std::optional<std::string> OptionParser::value(std::string_view name) const {
    const std::vector<std::string>& all = values(name);
    if (all.empty())
        return std::nullopt;
    return all.back();
}

const std::vector<std::string>& OptionParser::values(std::string_view name) const {
    // A static empty vector, so the returned reference stays valid for names that were never
    // given.
    static const std::vector<std::string> kNone;
    const auto found = m_values.find(name);
    return found == m_values.end() ? kNone : found->second;
}

bool OptionParser::readInteger(std::string_view name, std::int32_t low, std::int32_t high, std::string_view what,
                               std::int32_t& target) {
    const std::optional<std::string> text = value(name);
    // An absent option leaves target unchanged and counts as success.
    if (!text)
        return true;
    std::int32_t number = 0;
    if (base::parseInteger(*text, number) && number >= low && number <= high) {
        target = number;
        return true;
    }
    // The message leaves out bounds at the int32 limits. With low 2, high 7 and text "9" it reads:
    // --degree takes an integer from 2 to 7, not "9".
    std::string takes(what);
    if (low != std::numeric_limits<std::int32_t>::min())
        takes += " from " + std::to_string(low);
    if (high != std::numeric_limits<std::int32_t>::max())
        takes += " to " + std::to_string(high);
    return rejectValue(name, takes, *text);
}

bool OptionParser::rejectValue(std::string_view name, std::string_view what, std::string_view value) {
    return fail(std::string(name) + " takes " + std::string(what) + ", not \"" + std::string(value) + "\"");
}

bool OptionParser::fail(std::string_view message) {
    // Prints the command name, the message and the usage, and sets status 2 so callers can return
    // it.
    m_err << m_command.name << ": " << message << "\n" << commandUsage(m_command);
    m_status = 2;
    return false;
}

} // namespace kvx::cli
