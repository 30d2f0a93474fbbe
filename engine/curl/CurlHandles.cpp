#include "engine/curl/CurlHandles.h"

namespace engine::curl {

Multi MakeMulti() {
    return Multi(curl_multi_init(), MultiCleanup{});
}

void HeaderList::Add(const std::string& line) {
    curl_slist* grown = curl_slist_append(list_.get(), line.c_str());
    // On failure curl leaves the old list as it was; on success the old head is part of the new.
    if (grown) {
        (void)list_.release();
        list_.reset(grown);
    }
}

Easy::Easy() : errorBuffer_(std::make_unique<char[]>(CURL_ERROR_SIZE)), easy_(curl_easy_init()) {
    if (easy_) curl_easy_setopt(easy_.get(), CURLOPT_ERRORBUFFER, errorBuffer_.get());
}

Easy::~Easy() {
    // Out of the multi handle first, while the handle, its headers and buffer are all still here.
    if (multi_ && easy_) curl_multi_remove_handle(multi_.get(), easy_.get());
    easy_.reset();
}

void Easy::SetHeaders(HeaderList headers) {
    headers_ = std::move(headers);
    if (easy_) curl_easy_setopt(easy_.get(), CURLOPT_HTTPHEADER, headers_.get());
}

bool Easy::AddTo(Multi multi) {
    if (!easy_ || !multi || multi_) return false;
    if (curl_multi_add_handle(multi.get(), easy_.get()) != CURLM_OK) return false;
    multi_ = std::move(multi);
    return true;
}

}  // namespace engine::curl
