/*
 * Forks Xvfb with -displayfd pointing at a pipe and reads the display number it writes there. The
 * destructor sends SIGTERM and reaps the process.
 */
#include "private_x_server.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

PrivateXServer::PrivateXServer(const std::vector<std::string>& extraArguments) {
    int pipeEnds[2];
    // On failure pid_ stays -1 and the display stays empty.
    if (pipe(pipeEnds) != 0) return;
    std::vector<std::string> arguments = {"Xvfb",      "-displayfd", std::to_string(pipeEnds[1]),
                                          "-screen",   "0",          "1280x800x24",
                                          "-nolisten", "tcp"};
    arguments.insert(arguments.end(), extraArguments.begin(), extraArguments.end());
    std::vector<char*> argv;
    for (std::string& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);

    pid_ = fork();
    if (pid_ == 0) {
        close(pipeEnds[0]);
        const int quiet = open("/dev/null", O_WRONLY);
        dup2(quiet, STDOUT_FILENO);
        dup2(quiet, STDERR_FILENO);
        execvp(argv[0], argv.data());
        // 127 is the exit status when exec fails. The parent then reads end-of-file and leaves the
        // display empty.
        _exit(127);
    }
    // Without this close the parent would hold a write end itself, and read() would never see
    // end-of-file if Xvfb exited without writing.
    close(pipeEnds[1]);
    // Xvfb writes the display number and a line feed once it listens.
    std::string number;
    char c;
    while (pid_ > 0 && read(pipeEnds[0], &c, 1) == 1 && c != '\n') number += c;
    close(pipeEnds[0]);
    if (!number.empty()) display_ = ":" + number;
}

PrivateXServer::~PrivateXServer() {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
}
