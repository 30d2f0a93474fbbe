#pragma once
#include <cstdio>
#include <memory>
#include <string>
#include <thread>

struct GameConfig;
namespace devserver {
class Services;
}

// The development config asks for this (`services.embedded`): when no --services was given and
// nothing answers at its loopback addresses, the game serves the time services and the ad
// configuration itself, in process, on a free loopback port, reading the same config file. So a
// fresh machine plays without starting anything first. A config naming real services never
// asks for it.
class EmbeddedServices {
  public:
    ~EmbeddedServices();

    // Null when not wanted or not needed (something answers); on a failure to start, null with
    // error set. note: the one line saying where they now run. Started, they listen: the game's
    // first requests wait there until Serve.
    static std::unique_ptr<EmbeddedServices> StartIfNeeded(const std::string& configPath,
                                                           GameConfig& config, std::string& note,
                                                           std::string& error);
    // Answers from now on (after the first frame, so serving costs start-up nothing); false
    // with the reason when it cannot, and the port then refuses.
    bool Serve(std::string& error);
    // Serve on a thread of its own, so loading the library holds up no frame; a failure is
    // one line on err.
    void ServeInBackground(std::FILE* err);

  private:
    std::unique_ptr<devserver::Services> services_;
    std::thread serving_;
};
