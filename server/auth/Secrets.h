#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "server/store/StorageTypes.h"

namespace server {

/// Starts libsodium; false when the system gives it no randomness.
bool InitSecrets();

/// A random 256-bit secret as base64url text (43 characters): player credentials and session tokens.
std::string NewSecret();
/// A random 64-bit id (never 0).
uint64_t NewId();

/// The hash the store keeps of a secret (BLAKE2b-256; the secrets are random 256-bit values, so a
/// fast hash is as strong as a slow one). Nullopt for text that is not a secret's form.
std::optional<SecretHash> HashSecret(std::string_view secret);
/// Compares two hashes in constant time.
bool SameHash(const SecretHash& a, const SecretHash& b);

/// The first 64 bits of BLAKE2b of `text`: a run's id from its replay code.
uint64_t ContentId(std::string_view text);

}  // namespace server
