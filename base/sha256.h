#pragma once
// SHA-256 digests of bytes, streams and files, through OpenSSL's EVP interface.
// The digests are what the evidence files (manifests, SHA256SUMS) record.

#include <array>
#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <string>

#include <openssl/types.h>

namespace tavi {

using Sha256Digest = std::array<std::uint8_t, 32>;

// Lower-case hexadecimal text of a digest, as sha256sum prints it.
std::string ToHex(const Sha256Digest& digest);

// What hashing a whole file gave: its digest and length, or why it failed.
struct FileDigest {
    bool ok = false;
    Sha256Digest digest{};
    std::uint64_t size = 0;
    std::string error;  // set when !ok
};

class Sha256 {
public:
    Sha256();
    ~Sha256();
    Sha256(const Sha256&) = delete;
    Sha256& operator=(const Sha256&) = delete;

    void Update(const void* data, std::size_t length);
    // The digest of everything given so far; the object then starts afresh.
    Sha256Digest Final();

    static Sha256Digest Of(const void* data, std::size_t length);
    static Sha256Digest Of(const std::string& bytes) { return Of(bytes.data(), bytes.size()); }
    // Reads the stream to its end. False in `ok` when the stream fails before its end.
    static Sha256Digest Of(std::istream& in, bool* ok = nullptr);
    static FileDigest OfFile(const std::string& path);

private:
    EVP_MD_CTX* md_;
};

}  // namespace tavi
