/*
 * Makes and hashes secrets and ids with libsodium; InitSecrets must succeed before the rest is
 * used. NewSecret gives text to hand out, and HashSecret turns such text back into its 32 bytes
 * and hashes those, not the text.
 */
#include "server/auth/Secrets.h"

#include <sodium.h>

namespace server {

namespace {
constexpr size_t kSecretBytes = 32;
constexpr size_t kSecretTextLength = 43;  // unpadded base64url of 32 bytes
}  // namespace

bool InitSecrets() {
    // sodium_init returns 1 when it has already run, which is fine too.
    return sodium_init() >= 0;
}

std::string NewSecret() {
    unsigned char bytes[kSecretBytes];
    randombytes_buf(bytes, sizeof bytes);
    // The macro counts the closing zero: 43 characters and 1 make 44.
    char text[sodium_base64_ENCODED_LEN(kSecretBytes, sodium_base64_VARIANT_URLSAFE_NO_PADDING)];
    sodium_bin2base64(text, sizeof text, bytes, sizeof bytes, sodium_base64_VARIANT_URLSAFE_NO_PADDING);
    sodium_memzero(bytes, sizeof bytes);
    return text;
}

uint64_t NewId() {
    uint64_t id = 0;
    while (id == 0) {
        randombytes_buf(&id, sizeof id);
    }
    return id;
}

std::optional<SecretHash> HashSecret(std::string_view secret) {
    // Refuses wrong lengths before decoding.
    if (secret.size() != kSecretTextLength) {
        return std::nullopt;
    }
    unsigned char bytes[kSecretBytes];
    size_t length = 0;
    if (sodium_base642bin(bytes, sizeof bytes, secret.data(), secret.size(), nullptr, &length, nullptr,
                          sodium_base64_VARIANT_URLSAFE_NO_PADDING) != 0 ||
        length != kSecretBytes) {
        return std::nullopt;
    }
    SecretHash hash{};
    crypto_generichash(hash.data(), hash.size(), bytes, sizeof bytes, nullptr, 0);
    sodium_memzero(bytes, sizeof bytes);
    return hash;
}

bool SameHash(const SecretHash& a, const SecretHash& b) {
    return sodium_memcmp(a.data(), b.data(), a.size()) == 0;
}

uint64_t ContentId(std::string_view text) {
    unsigned char digest[8];
    crypto_generichash(digest, sizeof digest, reinterpret_cast<const unsigned char*>(text.data()),
                       text.size(), nullptr, 0);
    uint64_t id = 0;
    for (unsigned char byte : digest) {
        // First byte highest, so the id is the same on machines of either byte order.
        id = (id << 8) | byte;
    }
    // Zero becomes 1, so that this id, like NewId's, is not 0.
    return id == 0 ? 1 : id;
}

}  // namespace server
