/*
 * Computes SHA-256 digests with one OpenSSL context per Sha256 object and turns them into hex
 * text. The Of() forms and OfFile() make a local Sha256, feed it through Update() and take
 * Final(). Streams and files pass through in blocks of kReadBlock bytes, so memory use does not
 * grow with their length.
 */
#include "base/sha256.h"

#include <openssl/evp.h>

#include <cstring>
#include <istream>
#include <memory>
#include <new>
#include <vector>

#include "base/file_handle.h"

namespace tavi {

namespace {
constexpr std::size_t kReadBlock = 1 << 20;
}

std::string ToHex(const Sha256Digest& digest) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string text;
    text.reserve(digest.size() * 2);
    for (std::uint8_t b : digest) {
        text += kDigits[b >> 4];
        text += kDigits[b & 15];
    }
    return text;
}

Sha256::Sha256() : md_(EVP_MD_CTX_new()) {
    // The destructor does not run for an object whose constructor throws, so the context is freed
    // here; EVP_MD_CTX_free() accepts null.
    if (!md_ || EVP_DigestInit_ex(md_, EVP_sha256(), nullptr) != 1) {
        EVP_MD_CTX_free(md_);
        throw std::bad_alloc();
    }
}

Sha256::~Sha256() { EVP_MD_CTX_free(md_); }

void Sha256::Update(const void* data, std::size_t length) {
    if (length > 0) EVP_DigestUpdate(md_, data, length);
}

Sha256Digest Sha256::Final() {
    Sha256Digest digest{};
    unsigned int length = 0;
    EVP_DigestFinal_ex(md_, digest.data(), &length);
    // Final leaves the context unusable for more updates until it is initialised again.
    EVP_DigestInit_ex(md_, EVP_sha256(), nullptr);
    return digest;
}

Sha256Digest Sha256::Of(const void* data, std::size_t length) {
    Sha256 hash;
    hash.Update(data, length);
    return hash.Final();
}

Sha256Digest Sha256::Of(std::istream& in, bool* ok) {
    Sha256 hash;
    std::vector<char> block(kReadBlock);
    while (in) {
        in.read(block.data(), std::streamsize(block.size()));
        // The last read usually comes up short and puts the stream in a failed state, yet gcount()
        // still tells how many bytes arrived, and they must be hashed too.
        hash.Update(block.data(), std::size_t(in.gcount()));
    }
    if (ok) *ok = in.eof() && !in.bad();
    return hash.Final();
}

FileDigest Sha256::OfFile(const std::string& path) {
    FileDigest result;
    // A FIFO or a device in place of a file is refused at once instead of waiting.
    FileHandle file;
    int openError = 0;
    if (!file.Open(path, &openError)) {
        result.error = openError != 0 ? "cannot open " + path + ": " + std::strerror(openError)
                                      : path + " is not a regular file";
        return result;
    }
    file.AdviseSequential();
    Sha256 hash;
    auto block = std::make_unique_for_overwrite<std::uint8_t[]>(kReadBlock);
    for (;;) {
        int readError = 0;
        // result.size is both the running total and the offset of the next read.
        const std::size_t got =
            file.ReadAt(std::int64_t(result.size), block.get(), kReadBlock, &readError);
        // Checked before the count is used, because an error also gives a short count and would
        // otherwise pass for the end of the file.
        if (readError != 0) {
            result.error = "cannot read " + path + ": " + std::strerror(readError);
            return result;
        }
        hash.Update(block.get(), got);
        result.size += std::uint64_t(got);
        // A file of exactly kReadBlock bytes takes two rounds: a full block, then an empty read
        // that ends the loop.
        if (got < kReadBlock) break;  // the end of the file
    }
    result.digest = hash.Final();
    result.ok = true;
    return result;
}

}  // namespace tavi
