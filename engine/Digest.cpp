#include "engine/Digest.h"

#include <openssl/evp.h>

#include <memory>

namespace engine {

namespace {

std::string HexDigest(const EVP_MD* md, std::string_view bytes, const char* kHex) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int len = 0;
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx(EVP_MD_CTX_new(), EVP_MD_CTX_free);
    if (!ctx || EVP_DigestInit_ex(ctx.get(), md, nullptr) != 1 ||
        EVP_DigestUpdate(ctx.get(), bytes.data(), bytes.size()) != 1 ||
        EVP_DigestFinal_ex(ctx.get(), digest, &len) != 1)
        return {};
    std::string out;
    out.reserve(len * 2);
    for (unsigned int i = 0; i < len; ++i) {
        out += kHex[digest[i] >> 4];
        out += kHex[digest[i] & 0xF];
    }
    return out;
}

}  // namespace

std::string Md5UpperHex(std::string_view bytes) {
    return HexDigest(EVP_md5(), bytes, "0123456789ABCDEF");
}

std::string Sha256Hex(std::string_view bytes) {
    return HexDigest(EVP_sha256(), bytes, "0123456789abcdef");
}

}  // namespace engine
