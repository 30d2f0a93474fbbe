#pragma once
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "engine/Http.h"

namespace engine {

// The HTTP seam over libcurl's multi interface: Send queues a transfer, Poll (once a frame)
// starts and moves them on without blocking and hands finished ones to their callbacks.
// libcurl is loaded with the first transfer; without it every request fails as offline. TLS
// certificates and host names are always verified; answers longer than maxBody fail.
class CurlHttp final : public Http {
  public:
    struct Options {
        std::size_t maxBody = 64 * 1024;
        std::string caFile;  // extra trust anchors (tests); empty: the system's
    };
    CurlHttp() : CurlHttp(Options{}) {}
    explicit CurlHttp(Options options);
    ~CurlHttp() override;
    CurlHttp(const CurlHttp&) = delete;
    CurlHttp& operator=(const CurlHttp&) = delete;

    HttpCall Send(HttpRequest request, HttpCallback onDone) override;
    void Poll() override;
    std::size_t InFlight() const override;
    bool Wait(double maxSeconds) override;

    struct Transfer;

  private:
    // Moves transfers on (starting those sent since), drops abandoned ones and collects the
    // finished.
    void Pump();
    // Hands a sent request to libcurl, loading it the first time.
    void Start(Transfer& t);
    void Drop(Transfer& t);

    Options options_;
    std::shared_ptr<void> multi_;  // CURLM, shared with the transfers added to it
    std::vector<std::unique_ptr<Transfer>> transfers_;
};

}  // namespace engine
