// idlerpg-services: the companion services of the game on 127.0.0.1 (see Services.h).
#include <signal.h>
#include <sys/resource.h>

#include <CLI/CLI.hpp>
#include <cstdio>
#include <string>

#include "devserver/Services.h"

namespace {

// Thousands of clients at once each hold a descriptor: take what the system allows.
void RaiseDescriptorLimit() {
    rlimit r{};
    // A process may raise its soft limit up to the hard one without privileges. Failure is ignored
    // here: the services then run with the limit they already have.
    if (getrlimit(RLIMIT_NOFILE, &r) != 0 || r.rlim_cur >= r.rlim_max) return;
    r.rlim_cur = r.rlim_max;
    setrlimit(RLIMIT_NOFILE, &r);
}

}  // namespace

int main(int argc, char** argv) {
    devserver::Settings s;
    std::string ts1 = "ok", ts2 = "ok", ad = "ok";
    long long timeMs = 0;
    CLI::App app{"companion services of idlerpg on 127.0.0.1", "idlerpg-services"};
    app.add_option("--port", s.port, "port on 127.0.0.1 (0: any free one)")
        ->check(CLI::Range(0, 65535));
    app.add_option("--config", s.configPath, "the game's config (signing key, ad ids)");
    auto* pin = app.add_option("--time-ms", timeMs,
                               "report this time (ms since 1970) instead of the clock");
    app.add_option("--ts1", ts1, "public time service: ok|fail|slow:MS|silent|garbage|empty|huge");
    app.add_option("--ts2", ts2, "signed time service: same modes");
    app.add_option("--ad", ad, "ad configuration: same modes");
    app.add_flag("--log", s.log, "print one line per request");
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // --help arrives here too: CLI11 throws for it, and exit prints the text and returns 0, or
        // prints the error and returns a non-zero code.
        return app.exit(e);
    }
    // The option object tells whether --time-ms was given at all, so an explicit 0 still counts as
    // a time.
    if (*pin) s.timeMs = timeMs;
    const auto m1 = devserver::ParseMode(ts1), m2 = devserver::ParseMode(ts2),
               m3 = devserver::ParseMode(ad);
    if (!m1 || !m2 || !m3) {
        std::fprintf(
            stderr, "idlerpg-services: unknown mode (ok|fail|slow:MS|silent|garbage|empty|huge)\n");
        return 2;
    }
    s.ts1 = *m1;
    s.ts2 = *m2;
    s.ad = *m3;
    std::string error;
    if (!devserver::ReadConfig(s, error)) {
        std::fprintf(stderr, "idlerpg-services: %s\n", error.c_str());
        return 2;
    }
    RaiseDescriptorLimit();

    // Termination signals are blocked before any thread starts, so every thread inherits the
    // mask and only the wait below takes them.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    // Writing to a connection the client has closed then fails with EPIPE instead of ending the
    // process.
    signal(SIGPIPE, SIG_IGN);

    devserver::Services services(s);
    if (!services.Start(error)) {
        std::fprintf(stderr, "idlerpg-services: %s\n", error.c_str());
        return 2;
    }
    // With --port 0 the number is picked at start, so this prints the port of the started
    // services, not the setting.
    std::printf("idlerpg-services listening on http://127.0.0.1:%d\n", services.port());
    // Stdout to a pipe or file is fully buffered; without the flush a script waiting for this line
    // would not see it while main sleeps in sigwait.
    std::fflush(stdout);
    int signal = 0;
    sigwait(&stopSignals, &signal);
    services.Stop();
    return 0;
}
