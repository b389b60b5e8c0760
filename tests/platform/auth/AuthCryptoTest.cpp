/*
 * Checks the pieces of sign-in that can be tested without a network: the random nonce and its
 * SHA-256 hash, and the verifier, base64url text and S256 challenge of PKCE. The fixed
 * transformations are compared with known results. The random ones can't be, so they are judged by
 * length, by alphabet and by two draws being different.
 */
#include "platform/auth/AuthCrypto.h"
#include "popups/PopUp_Login.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

// Copies byte for byte, so a character above 0x7F such as \xfb arrives as 0xFB even where char is
// signed.
std::vector<std::uint8_t> Bytes(std::string_view text) { return { text.begin(), text.end() }; }

} // namespace

TEST(Nonce, RandomStringsHaveTheAskedLengthFromTheCharacterSetOnly)
{
    ASSERT_EQ(PopUp_Login::CHAR_SET.size(), 64u);
    // Capital W is missing from the set, so swapping in a complete alphabet fails here.
    ASSERT_EQ(PopUp_Login::CHAR_SET.find('W'), std::string_view::npos);
    // A negative length has to give an empty string and not turn into a huge unsigned size. 15, 16
    // and 17 check that the result is neither rounded nor cut around a multiple of 16.
    const struct {
        int length;
        size_t expected;
    } cases[] = { { -5, 0 }, { 0, 0 }, { 1, 1 }, { 15, 15 }, { 16, 16 }, { 17, 17 }, { 32, 32 }, { 500, 500 } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.length);
        const std::string text = PopUp_Login::GenerateRandomString(c.length);
        EXPECT_EQ(text.size(), c.expected);
        for (const char ch : text)
            EXPECT_NE(PopUp_Login::CHAR_SET.find(ch), std::string_view::npos) << ch;
    }
}

TEST(Nonce, RandomStringsDrawEveryCharacterAndDiffer)
{
    // 4000 draws give about 62 for each of the 64 characters, so with an even draw a missing one
    // is practically never chance.
    std::set<char> seen;
    for (int i = 0; i < 40; ++i)
        for (const char ch : PopUp_Login::GenerateRandomString(100))
            seen.insert(ch);
    EXPECT_EQ(seen.size(), 64u);
    EXPECT_NE(PopUp_Login::GenerateRandomString(32), PopUp_Login::GenerateRandomString(32));
}

TEST(Nonce, TheHashedNonceIsTheLowercaseSha256OfTheUtf8Bytes)
{
    // The 56-byte message matters because its padding no longer fits in the first 64-byte block:
    // 56 + 1 + 8 = 65. The last case shows that bytes are hashed, not characters.
    const struct {
        std::string raw;
        std::string digest;
    } cases[] = {
        { "", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855" },
        { "abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad" },
        { "abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
            "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1" },
        // UTF-8: "가" is EA B0 80.
        { "\xea\xb0\x80", "64ee5293d31bc58b72d76ae9a86a902e90442428e29f24f4ecb257ba841cdd36" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.raw);
        const std::string hashed = PopUp_Login::GenerateSHA256NonceFromRawNonce(c.raw);
        EXPECT_EQ(hashed.size(), 64u);
        EXPECT_EQ(hashed, c.digest);
        EXPECT_EQ(hashed.find_first_not_of("0123456789abcdef"), std::string::npos);
    }
}

TEST(Pkce, Base64UrlHasNoPaddingAndTheUrlAlphabet)
{
    // Plain base64 would end "f" as "Zg==", and here the padding is dropped. The bytes FB FF split
    // into the values 62, 63 and 60, which are '-', '_' and '8' where plain base64 has '+', '/'
    // and '8'.
    const struct {
        std::string in;
        std::string out;
    } cases[] = { { "", "" }, { "f", "Zg" }, { "fo", "Zm8" }, { "foo", "Zm9v" }, { "foob", "Zm9vYg" },
        { "fooba", "Zm9vYmE" }, { "foobar", "Zm9vYmFy" }, { "\xfb\xff", "-_8" } };
    for (const auto& c : cases)
        EXPECT_EQ(AuthCrypto::Base64Url(Bytes(c.in)), c.out) << c.in;
}

TEST(Pkce, TheS256ChallengeMatchesTheRfcExample)
{
    EXPECT_EQ(AuthCrypto::S256Challenge("dBjftJeZ4CVP-mB92K27uhbUJU1p1r_wW1gFWFOEjXk"),
        "E9Melhoa2OwvFrEMTJguCHaoeK1t8URWbuGJSstw-cM");
}

TEST(Pkce, VerifiersUseTheUnreservedCharactersOnly)
{
    // 43 and 128 are the shortest and longest verifiers that PKCE permits.
    for (const size_t length : { 43u, 64u, 128u }) {
        const std::optional<std::string> verifier = AuthCrypto::RandomVerifierText(length);
        ASSERT_TRUE(verifier);
        EXPECT_EQ(verifier->size(), length);
        EXPECT_EQ(verifier->find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-._~"),
            std::string::npos);
    }
}
