// A private Xvfb for tests and benchmarks that need a real X server: it picks
// a free display number itself and ends with this object. Xvfb runs no
// compositing manager.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

class PrivateXServer {
  public:
    // Starts Xvfb with one 1280x800 screen of depth 24 and the extra
    // arguments (for example "-wr" for a white root window). Check display().
    explicit PrivateXServer(const std::vector<std::string>& extraArguments = {});
    ~PrivateXServer();
    PrivateXServer(const PrivateXServer&) = delete;
    PrivateXServer& operator=(const PrivateXServer&) = delete;

    // Returns the display name, ":N"; empty when Xvfb could not be started.
    const std::string& display() const { return display_; }

  private:
    pid_t pid_ = -1;
    std::string display_;
};
