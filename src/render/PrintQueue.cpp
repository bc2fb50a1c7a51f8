/*
 * Prints a PDF by spawning the system's lp command, waiting for it to exit and turning its exit
 * status into a result.
 */
#include "render/PrintQueue.h"

#include "base/FileHelpers.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <vector>

extern char** environ;

namespace kvx::render {

base::Result<void> sendPdfToPrintQueue(const std::string& pdfPath, const std::string& queue,
                                       const std::string& title, int copies) {
    // -s keeps lp quiet and -d names the queue; -n is added only for more than one copy, so zero
    // or negative counts print lp's default.
    std::vector<std::string> arguments = {"lp", "-s", "-d", queue};
    if (copies > 1)
        arguments.insert(arguments.end(), {"-n", std::to_string(copies)});
    // "--" ends the options, so a path starting with "-" is still taken as the file.
    arguments.insert(arguments.end(), {"-t", title, "--", pdfPath});
    std::vector<char*> argv;
    // argv points into the strings of arguments, which must stay alive until the spawn has run.
    for (std::string& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t child = 0;
    // posix_spawnp searches PATH for lp and returns an error number itself rather than setting
    // errno.
    const int spawned = posix_spawnp(&child, "lp", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        return base::Error{"cannot run lp: " + base::fileErrorText(spawned), 0};
    int status = 0;
    while (::waitpid(child, &status, 0) < 0) {
        if (errno != EINTR)
            return base::Error{"lp: " + base::fileErrorText(errno), 0};
    }
    // A signal or a nonzero exit both count as a refused job.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return base::Error{"lp could not print to the queue \"" + queue + "\"", 0};
    return {};
}

} // namespace kvx::render
