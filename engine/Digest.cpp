/*
 * Computes MD5 and SHA-256 as hexadecimal text through OpenSSL, which is looked up at run time.
 * Both public functions go through HexDigest, which differs only in the algorithm and the digit
 * alphabet it is given, and which calls OpenSSL through the table LoadCrypto fills.
 */
#include "engine/Digest.h"

#include <openssl/evp.h>

#include <memory>
#include <utility>

#include "engine/Library.h"

namespace engine {

namespace {

// OpenSSL's digests, loaded with the first one asked for: start-up needs none.
struct Crypto {
    decltype(&EVP_MD_CTX_new) ctx_new;
    decltype(&EVP_MD_CTX_free) ctx_free;
    decltype(&EVP_DigestInit_ex) init;
    decltype(&EVP_DigestUpdate) update;
    decltype(&EVP_DigestFinal_ex) final;
    decltype(&EVP_md5) md5;
    decltype(&EVP_sha256) sha256;
};

const Crypto* LoadCrypto() {
    // A static local is initialised once, even with several threads calling, and a failed load is
    // remembered too: later calls return null without trying again.
    static const std::pair<Crypto, bool> loaded = [] {
        Library lib("libcrypto.so.3");
        Crypto c{};
        lib.Find(c.ctx_new, "EVP_MD_CTX_new");
        lib.Find(c.ctx_free, "EVP_MD_CTX_free");
        lib.Find(c.init, "EVP_DigestInit_ex");
        lib.Find(c.update, "EVP_DigestUpdate");
        lib.Find(c.final, "EVP_DigestFinal_ex");
        lib.Find(c.md5, "EVP_md5");
        lib.Find(c.sha256, "EVP_sha256");
        return std::pair{c, lib.ok()};
    }();
    return loaded.second ? &loaded.first : nullptr;
}

using Algorithm = decltype(&EVP_md5);

// Empty when OpenSSL cannot be loaded: no digest matches an empty one.
std::string HexDigest(Algorithm Crypto::*which, std::string_view bytes, const char* kHex) {
    const Crypto* c = LoadCrypto();
    if (!c) return {};
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int len = 0;
    // The context is released through the loaded function on each way out, including the early
    // return below.
    std::unique_ptr<EVP_MD_CTX, decltype(c->ctx_free)> ctx(c->ctx_new(), c->ctx_free);
    // These OpenSSL calls return 1 on success. The steps run left to right and stop at the first
    // failure.
    if (!ctx || c->init(ctx.get(), (c->*which)(), nullptr) != 1 ||
        c->update(ctx.get(), bytes.data(), bytes.size()) != 1 ||
        c->final(ctx.get(), digest, &len) != 1)
        return {};
    std::string out;
    out.reserve(len * 2);
    for (unsigned int i = 0; i < len; ++i) {
        // High half first: the byte 0xAF becomes "AF", or "af" with the lower-case alphabet.
        out += kHex[digest[i] >> 4];
        out += kHex[digest[i] & 0xF];
    }
    return out;
}

}  // namespace

std::string Md5UpperHex(std::string_view bytes) {
    return HexDigest(&Crypto::md5, bytes, "0123456789ABCDEF");
}

std::string Sha256Hex(std::string_view bytes) {
    return HexDigest(&Crypto::sha256, bytes, "0123456789abcdef");
}

}  // namespace engine
