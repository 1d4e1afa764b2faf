// SHA-256: the known answers of FIPS 180-2 and a cross-check against OpenSSL.
#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <string.h>

#include "crypto_sha256.h"
#include "crypto_test_util.h"

static std::string DigestHex(const void *data, INT32 length)
{
    BYTE digest[SHA256_DIGEST_SIZE];
    EXPECT_EQ(digest, Sha256((const BYTE *)data, length, digest));
    return ToHex(digest, sizeof digest);
}

TEST(Sha256, PublishedVectors)
{
    const struct { const char *message, *digest; } cases[] = {
        {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
        {"abcdefghbcdefghicdefghijdefghijkefghijklfghijklmghijklmnhijklmnoijklmnopjklmnopqklmnopqrlmnopqrsmnopqrstnopqrstu",
         "cf5b16a778af8380036ce59e7b0492370b249b11e8f07a51afac45037afee9d1"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.message);
        EXPECT_EQ(c.digest, DigestHex(c.message, (INT32)strlen(c.message)));
    }
}

TEST(Sha256, MillionAInPieces)
{
    // Pieces of 997 bytes cross every position of the block buffer.
    Bytes chunk(997, 'a');
    Sha256Context ctx;
    Sha256Init(&ctx);
    size_t left = 1000000;
    while (left) {
        size_t n = left < chunk.size() ? left : chunk.size();
        Sha256Update(&ctx, chunk.data(), n);
        left -= n;
    }
    BYTE digest[SHA256_DIGEST_SIZE];
    Sha256Final(&ctx, digest);
    EXPECT_EQ("cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0",
              ToHex(digest, sizeof digest));
}

TEST(Sha256, MatchesOpenSslOnRandomInput)
{
    std::mt19937 rng(1141);
    std::vector<int> lengths;
    for (int length = 0; length <= 300; length++)
        lengths.push_back(length);
    for (int length : {4096, 65536 + 1, 1000003})
        lengths.push_back(length);
    for (int length : lengths) {
        SCOPED_TRACE(length);
        Bytes data = RandomBytes(rng, length);
        BYTE expected[SHA256_DIGEST_SIZE];
        unsigned int n = 0;
        ASSERT_EQ(1, EVP_Digest(data.data(), data.size(), expected, &n, EVP_sha256(), NULL));
        EXPECT_EQ(ToHex(expected, n), DigestHex(data.data(), length));
    }
}

// The processor's SHA extensions and the portable code give the same chaining words, from any
// words and for runs of blocks.
TEST(Sha256, BothBlockFunctionsAgree)
{
    if (!Sha256HasShaExtensions())
        GTEST_SKIP() << "this processor has no SHA extensions";
    std::mt19937 rng(2203);
    for (SIZE_T count = 1; count <= 9; count++) {
        SCOPED_TRACE(count);
        Bytes blocks = RandomBytes(rng, (int)(count * SHA256_BLOCK_SIZE));
        UINT32 portable[8], extensions[8];
        for (UINT32 &w : portable)
            w = (UINT32)rng();
        memcpy(extensions, portable, sizeof portable);
        Sha256CompressPortable(portable, blocks.data(), count);
        Sha256CompressShaExtensions(extensions, blocks.data(), count);
        EXPECT_EQ(0, memcmp(portable, extensions, sizeof portable));
    }
}

TEST(Sha256, StaticDigestAndBadArguments)
{
    BYTE *shared = Sha256((const BYTE *)"abc", 3, NULL);
    ASSERT_NE(nullptr, shared);
    EXPECT_EQ("ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad",
              ToHex(shared, SHA256_DIGEST_SIZE));

    BYTE digest[SHA256_DIGEST_SIZE];
    SetLastError(0xdeadbeef);
    EXPECT_EQ(nullptr, Sha256((const BYTE *)"abc", -1, digest));
    EXPECT_EQ((DWORD)ERROR_INVALID_PARAMETER, GetLastError());
    EXPECT_EQ(nullptr, Sha256(NULL, 1, digest));
    EXPECT_EQ("e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855", DigestHex(NULL, 0));
}
