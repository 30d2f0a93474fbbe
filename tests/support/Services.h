#pragma once
#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/TempDir.h"

// The signing key the tests give both the game and the companion services.
inline constexpr const char* kTestSignKey = "unitTestKey1";

// The companion services (idlerpg-services) as their own process on a free loopback port,
// stopped when this goes out of scope.
class ServicesProcess {
  public:
    // Extra flags after --port 0 --config <a test config holding kTestSignKey>.
    explicit ServicesProcess(const std::vector<std::string>& flags = {});
    ~ServicesProcess();
    ServicesProcess(const ServicesProcess&) = delete;
    ServicesProcess& operator=(const ServicesProcess&) = delete;

    bool running() const { return port_ > 0; }
    int port() const { return port_; }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(port_); }
    // Stops the process now (a test that needs the port refused afterwards).
    void Stop();

  private:
    TempDir dir_{"services"};  // its config; goes after the process has stopped
    int pid_ = -1;
    int port_ = 0;
    int out_ = -1;
};

// A tiny TCP server on loopback that answers every request with the same raw bytes, for the
// answers the companion services cannot give.
class RawServer {
  public:
    explicit RawServer(std::string response);
    ~RawServer();
    RawServer(const RawServer&) = delete;
    RawServer& operator=(const RawServer&) = delete;
    std::string url() const { return "http://127.0.0.1:" + std::to_string(port_); }
    // An HTTP/1.1 200 answer with this body.
    static std::string Ok(const std::string& body);

  private:
    void Serve();
    std::string response_;
    int listen_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

// A port on loopback where nothing listens (bound, then closed).
int UnusedLoopbackPort();

// A private key and a self-signed certificate for the host names and addresses given
// ("DNS:name" or "IP:1.2.3.4"), written as PEM files into dir.
struct TestCertificate {
    std::string certFile;
    std::string keyFile;
};
TestCertificate MakeCertificate(const std::string& dir, const std::string& stem,
                                const std::string& subjectAltName);
