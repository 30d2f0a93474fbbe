#pragma once
// Owning types for libcurl's C handles, one per kind, so that no cleanup depends on the order
// in which their holders go: an easy handle leaves its multi handle itself and keeps that multi
// handle alive until it has, and it owns the header list and error buffer it points curl at.
#include <curl/curl.h>

#include <memory>
#include <string>

namespace engine::curl {

// The libcurl calls we make, looked up when the first transfer starts: start-up loads neither
// libcurl nor its TLS, HTTP/2, IDN, SSH and directory libraries.
struct Api {
    decltype(&curl_global_init) global_init;
    decltype(&curl_easy_init) easy_init;
    decltype(&curl_easy_cleanup) easy_cleanup;
    decltype(&curl_easy_setopt) easy_setopt;
    decltype(&curl_easy_getinfo) easy_getinfo;
    decltype(&curl_easy_strerror) easy_strerror;
    decltype(&curl_multi_init) multi_init;
    decltype(&curl_multi_cleanup) multi_cleanup;
    decltype(&curl_multi_add_handle) multi_add_handle;
    decltype(&curl_multi_remove_handle) multi_remove_handle;
    decltype(&curl_multi_perform) multi_perform;
    decltype(&curl_multi_info_read) multi_info_read;
    decltype(&curl_multi_poll) multi_poll;
    decltype(&curl_slist_append) slist_append;
    decltype(&curl_slist_free_all) slist_free_all;
};
// Loads libcurl once (and initialises it); null with the reason when it cannot be used.
const Api* Load(std::string& why);
// The calls, once Load has succeeded: every handle below exists only after it did.
const Api& Calls();

struct MultiCleanup {
    void operator()(CURLM* m) const { Calls().multi_cleanup(m); }
};
struct SlistFree {
    void operator()(curl_slist* l) const { Calls().slist_free_all(l); }
};
struct EasyCleanup {
    void operator()(CURL* e) const { Calls().easy_cleanup(e); }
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
