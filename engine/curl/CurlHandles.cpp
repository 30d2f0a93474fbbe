/*
 * Looks up libcurl's functions at run time and manages the handles made with them. The first call
 * of Load or Calls opens the library, and the outcome is kept for the whole process. Everything
 * below reaches curl through Calls, so Load must have succeeded before a handle is made.
 */
#include "engine/curl/CurlHandles.h"

#include <utility>

#include "engine/Library.h"

namespace engine::curl {
namespace {

std::pair<Api, std::string> Open() {
    Library lib("libcurl.so.4");
    Api a{};
    lib.Find(a.global_init, "curl_global_init");
    lib.Find(a.easy_init, "curl_easy_init");
    lib.Find(a.easy_cleanup, "curl_easy_cleanup");
    lib.Find(a.easy_setopt, "curl_easy_setopt");
    lib.Find(a.easy_getinfo, "curl_easy_getinfo");
    lib.Find(a.easy_strerror, "curl_easy_strerror");
    lib.Find(a.multi_init, "curl_multi_init");
    lib.Find(a.multi_cleanup, "curl_multi_cleanup");
    lib.Find(a.multi_add_handle, "curl_multi_add_handle");
    lib.Find(a.multi_remove_handle, "curl_multi_remove_handle");
    lib.Find(a.multi_perform, "curl_multi_perform");
    lib.Find(a.multi_info_read, "curl_multi_info_read");
    lib.Find(a.multi_poll, "curl_multi_poll");
    lib.Find(a.slist_append, "curl_slist_append");
    lib.Find(a.slist_free_all, "curl_slist_free_all");
    std::string why = lib.error();
    // Runs only when the lookups left no error, since the pointers in a start out null.
    if (why.empty() && a.global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK)
        why = "libcurl.so.4 did not initialise";
    return {a, why};
}

// The static is initialised once even if several threads arrive together. A failure is remembered
// as well, so later calls do not try again.
const std::pair<Api, std::string>& Loaded() {
    static const std::pair<Api, std::string> loaded = Open();
    return loaded;
}

}  // namespace

const Api* Load(std::string& why) {
    why = Loaded().second;
    return why.empty() ? &Loaded().first : nullptr;
}

const Api& Calls() {
    return Loaded().first;
}

Multi MakeMulti() {
    return Multi(Calls().multi_init(), MultiCleanup{});
}

void HeaderList::Add(const std::string& line) {
    curl_slist* grown = Calls().slist_append(list_.get(), line.c_str());
    // On failure curl leaves the old list as it was; on success the old head is part of the new.
    if (grown) {
        (void)list_.release();
        list_.reset(grown);
    }
}

// make_unique zeroes the buffer, so error() reads as empty until curl writes a reason.
Easy::Easy() : errorBuffer_(std::make_unique<char[]>(CURL_ERROR_SIZE)), easy_(Calls().easy_init()) {
    if (easy_) Calls().easy_setopt(easy_.get(), CURLOPT_ERRORBUFFER, errorBuffer_.get());
}

Easy::~Easy() {
    // Out of the multi handle first, while the handle, its headers and buffer are all still here.
    if (multi_ && easy_) Calls().multi_remove_handle(multi_.get(), easy_.get());
    // Done by hand because multi_ is declared last and would be destroyed first, perhaps cleaning
    // up the multi handle while the easy handle still exists.
    easy_.reset();
}

void Easy::SetHeaders(HeaderList headers) {
    headers_ = std::move(headers);
    if (easy_) Calls().easy_setopt(easy_.get(), CURLOPT_HTTPHEADER, headers_.get());
}

bool Easy::AddTo(Multi multi) {
    // A handle joins one multi handle at most; a second call is refused.
    if (!easy_ || !multi || multi_) return false;
    if (Calls().multi_add_handle(multi.get(), easy_.get()) != CURLM_OK) return false;
    // Set only after curl accepted the handle, so the destructor never removes one that was not
    // added.
    multi_ = std::move(multi);
    return true;
}

}  // namespace engine::curl
