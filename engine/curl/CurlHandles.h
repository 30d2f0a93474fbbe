#pragma once
// Owning types for libcurl's C handles, one per kind, so that no cleanup depends on the order
// in which their holders go: an easy handle leaves its multi handle itself and keeps that multi
// handle alive until it has, and it owns the header list and error buffer it points curl at.
#include <curl/curl.h>

#include <memory>
#include <string>

namespace engine::curl {

struct MultiCleanup {
    void operator()(CURLM* m) const { curl_multi_cleanup(m); }
};
struct SlistFree {
    void operator()(curl_slist* l) const { curl_slist_free_all(l); }
};
struct EasyCleanup {
    void operator()(CURL* e) const { curl_easy_cleanup(e); }
};

// Shared by the client and every easy handle added to it.
using Multi = std::shared_ptr<CURLM>;
Multi MakeMulti();

// A header list; curl reads it while the transfer runs, so the easy handle holds it.
class HeaderList {
  public:
    void Add(const std::string& line);
    curl_slist* get() const { return list_.get(); }

  private:
    std::unique_ptr<curl_slist, SlistFree> list_;
};

class Easy {
  public:
    Easy();
    ~Easy();
    Easy(const Easy&) = delete;
    Easy& operator=(const Easy&) = delete;

    CURL* get() const { return easy_.get(); }
    explicit operator bool() const { return easy_ != nullptr; }
    // Hands the list to the handle, which keeps it as long as it may send it.
    void SetHeaders(HeaderList headers);
    // Where curl writes the reason of a failure; empty when it wrote none.
    std::string error() const { return errorBuffer_.get(); }
    // Starts the transfer on multi; the handle leaves it again when destroyed.
    bool AddTo(Multi multi);

  private:
    std::unique_ptr<char[]> errorBuffer_;
    HeaderList headers_;
    std::unique_ptr<CURL, EasyCleanup> easy_;
    Multi multi_;  // set while added
};

}  // namespace engine::curl
