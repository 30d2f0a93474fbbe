#pragma once
#include <cstdio>
#include <memory>
#include <string>

#include "engine/Http.h"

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
    // Answers from now on; false with the reason when it cannot, and the port then refuses.
    bool Serve(std::string& error);
    // The game's HTTP, with these services answering from the first time it moves a request
    // on (after the first frame): a run that never waits for an answer never loads their
    // library. A failure to serve is one line on err. The services must outlive it.
    std::unique_ptr<engine::Http> ServeOnFirstUse(std::unique_ptr<engine::Http> http,
                                                  std::FILE* err);

  private:
    std::unique_ptr<devserver::Services> services_;
};
