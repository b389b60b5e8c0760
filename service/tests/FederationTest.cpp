/*
 * Tests sign-in through an outside identity provider, from Base64url and key sets up to the full
 * exchange of a code for an identity. Keys are generated on the spot, tokens are signed or forged
 * from one set of valid claims, and the time is passed in as a number, so the results don't depend
 * on the clock. The verifier tests work purely in memory. The provider tests talk to a small HTTP
 * server on loopback whose keys, token and delay the test sets before it calls the provider.
 */
#include "crypto/Base64Url.h"
#include "federation/IdTokenVerifier.h"
#include "federation/IdentityProvider.h"
#include "federation/JwkSet.h"
#include "federation/JwsSigner.h"
#include "federation/ProviderClient.h"

#include <atomic>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <httplib.h>
#include <openssl/core_names.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/pem.h>
#include <thread>

namespace {

using Json = nlohmann::json;

// These values go both into the claims and into what Check expects, so an unchanged token passes
// and a test has to alter just the part it is about.
constexpr const char* kIssuer = "https://issuer.example";
constexpr const char* kClient = "tumbleshot-client";
// The present moment for all tests here; expiry and cache ages are offsets from it.
constexpr std::int64_t kNow = 1800000000;

// Every call makes a new key, so two calls give an issuer's key and a stranger's. The shared_ptr
// frees it through EVP_PKEY_free.
std::shared_ptr<EVP_PKEY> RsaKey()
{
    // EVP_PKEY_Q_keygen is variadic and reads the RSA size as a size_t, so a plain int literal
    // would have the wrong type.
    return { EVP_PKEY_Q_keygen(nullptr, nullptr, "RSA", size_t { 2048 }), EVP_PKEY_free };
}
std::shared_ptr<EVP_PKEY> EcKey() { return { EVP_PKEY_Q_keygen(nullptr, nullptr, "EC", "P-256"), EVP_PKEY_free }; }

// Gives a key number as bytes without leading zeros, the form a JWK wants for n and e. An exponent
// of 65537 becomes the three bytes 01 00 01.
std::string BigEndian(EVP_PKEY* key, const char* name)
{
    BIGNUM* bn = nullptr;
    // As bn is null, OpenSSL allocates the number and the caller has to free it.
    EVP_PKEY_get_bn_param(key, name, &bn);
    std::string out(static_cast<size_t>(BN_num_bytes(bn)), '\0');
    BN_bn2bin(bn, reinterpret_cast<unsigned char*>(out.data()));
    BN_free(bn);
    return out;
}

// The public half of a key as a JWK, the way an issuer publishes it.
Json PublicJwk(EVP_PKEY* key, const std::string& kid)
{
    if (EVP_PKEY_is_a(key, "RSA"))
        return { { "kty", "RSA" }, { "kid", kid }, { "use", "sig" }, { "alg", "RS256" },
            { "n", Base64Url::Encode(BigEndian(key, OSSL_PKEY_PARAM_RSA_N)) },
            { "e", Base64Url::Encode(BigEndian(key, OSSL_PKEY_PARAM_RSA_E)) } };
    // An uncompressed P-256 point: one format byte, 32 bytes of x and 32 bytes of y, 65 in all.
    unsigned char point[65];
    size_t length = 0;
    EVP_PKEY_get_octet_string_param(key, OSSL_PKEY_PARAM_PUB_KEY, point, sizeof point, &length);
    const std::string p(reinterpret_cast<char*>(point), length);
    // x starts at offset 1 and y at 33. Both keep their full 32 bytes, leading zeros included,
    // unlike the RSA numbers.
    return { { "kty", "EC" }, { "kid", kid }, { "crv", "P-256" }, { "x", Base64Url::Encode(p.substr(1, 32)) },
        { "y", Base64Url::Encode(p.substr(33, 32)) } };
}

// Claims that pass Check as they stand: the default nonce is the same in both, and the token lasts
// 300 seconds beyond kNow. Tests copy them and change single fields.
Json Claims(const std::string& nonce = "the-nonce")
{
    return { { "iss", kIssuer }, { "aud", kClient }, { "sub", "subject-1" }, { "exp", kNow + 300 }, { "iat", kNow },
        { "nonce", nonce }, { "email", "player@example.com" }, { "email_verified", true } };
}

// Builds the first two parts of a token, header and payload, which are also the text a signature
// covers.
std::string Unsigned(const Json& header, const Json& claims)
{
    return Base64Url::Encode(header.dump()) + "." + Base64Url::Encode(claims.dump());
}

// Forges a token with a symmetric algorithm. Its kid names the published RSA key, so the verifier
// can find a key by that name and has to refuse because the algorithm doesn't fit.
std::string Hs256(const Json& claims, const std::string& key)
{
    const std::string input = Unsigned({ { "alg", "HS256" }, { "kid", "rsa" } }, claims);
    unsigned char mac[32];
    unsigned length = 0;
    HMAC(EVP_sha256(), key.data(), static_cast<int>(key.size()), reinterpret_cast<const unsigned char*>(input.data()),
        input.size(), mac, &length);
    return input + "." + Base64Url::Encode(std::string(reinterpret_cast<char*>(mac), length));
}

IdTokenVerifier::Outcome Check(const std::string& token, const JwkSet& keys, const std::string& nonce = "the-nonce")
{
    return IdTokenVerifier::Verify(token, keys, { kIssuer, kClient, nonce, kNow });
}

} // namespace

TEST(Base64Url, RoundTripsAndRefusesOtherSpellings)
{
    // Lengths 0 to 3 cover the possible remainders of a three-byte group. The binary string needs
    // its explicit length, since it contains a zero byte.
    for (const std::string& bytes : { std::string(), std::string("f"), std::string("fo"), std::string("foo"),
             std::string("\xff\xfe\x00\x01", 4), std::string(100, '\x9c') }) {
        EXPECT_EQ(Base64Url::Decode(Base64Url::Encode(bytes)), bytes);
    }
    // The bytes fb ff split into the six-bit values 62, 63 and 60, which are written -, _ and 8.
    // The first two differ from ordinary Base64.
    EXPECT_EQ(Base64Url::Encode("\xfb\xff"), "-_8");
    // Refused are padding, a lone character (six bits make no byte), the ordinary alphabet and a
    // blank. Zh would give the same byte as Zg, the encoding of f, but its unused low bits are not
    // zero.
    for (const char* bad : { "Zg==", "Z", "Zh", "a+b/", "ab c" })
        EXPECT_FALSE(Base64Url::Decode(bad)) << bad;
}

TEST(IdTokenVerifier, TakesRs256AndEs256TokensOfThePublishedKeys)
{
    const auto rsa = RsaKey();
    const auto ec = EcKey();
    // Both keys sit in one set, so the verifier has to choose by kid and algorithm.
    const JwkSet keys
        = JwkSet::Parse({ { "keys", Json::array({ PublicJwk(rsa.get(), "rsa"), PublicJwk(ec.get(), "ec") }) } });
    for (const auto& [key, kid] : { std::pair { rsa, "rsa" }, std::pair { ec, "ec" } }) {
        SCOPED_TRACE(kid);
        const auto outcome = Check(*JwsSigner::Sign(Claims(), key.get(), kid), keys);
        ASSERT_TRUE(outcome.identity) << outcome.refusal;
        EXPECT_EQ(outcome.identity->subject, "subject-1");
        EXPECT_EQ(outcome.identity->email, "player@example.com");
    }
    // No kid: the only key of the algorithm.
    const auto outcome = Check(*JwsSigner::Sign(Claims(), ec.get(), ""), keys);
    EXPECT_TRUE(outcome.identity) << outcome.refusal;
}

// Each case spoils a token in one respect and must yield no identity but a stated reason. The
// cases at the end show the opposite edge: two audiences pass once azp names this client, and an
// empty expected nonce matches nothing.
TEST(IdTokenVerifier, RefusesEveryTokenThatIsNotTheIssuersForThisSignIn)
{
    const auto rsa = RsaKey();
    const auto other = RsaKey();
    const auto ec = EcKey();
    const JwkSet keys
        = JwkSet::Parse({ { "keys", Json::array({ PublicJwk(rsa.get(), "rsa"), PublicJwk(ec.get(), "ec") }) } });
    // The kid is written as given, whichever key signs. That is how a stranger's key can pose
    // under a published name.
    const auto signedBy = [](const std::shared_ptr<EVP_PKEY>& key, const Json& claims, const char* kid = "rsa") {
        return *JwsSigner::Sign(claims, key.get(), kid);
    };
    const auto with = [](const char* name, const Json& value) {
        Json c = Claims();
        c[name] = value;
        return c;
    };
    // Erased by hand, because the helper above can set a claim but not remove one.
    Json withoutNonce = Claims();
    withoutNonce.erase("nonce");
    const std::string good = signedBy(rsa, Claims());
    // Keeps the header with its dot and the old signature with its dot, and swaps the payload
    // between them. The signature then no longer matches.
    const std::string tampered = good.substr(0, good.find('.') + 1) + Base64Url::Encode(with("sub", "admin").dump())
        + good.substr(good.rfind('.'));
    struct Case {
        const char* what;
        std::string token;
    };
    // The expired token ended 61 seconds before kNow, so it is refused even where a minute of
    // clock difference is allowed.
    const Case cases[] = {
        { "another key under the published kid", signedBy(other, Claims()) },
        { "alg none", Unsigned({ { "alg", "none" } }, Claims()) + "." },
        { "HS256 keyed with the client secret", Hs256(Claims(), "the-client-secret") },
        { "an ES256 header over an RSA key", signedBy(ec, Claims(), "rsa") },
        { "a changed payload", tampered },
        { "wrong issuer", signedBy(rsa, with("iss", "https://evil.example")) },
        { "wrong audience", signedBy(rsa, with("aud", "someone-else")) },
        { "several audiences, none authorized", signedBy(rsa, with("aud", Json::array({ kClient, "other" }))) },
        { "expired", signedBy(rsa, with("exp", kNow - 61)) },
        { "issued in the future", signedBy(rsa, with("iat", kNow + 3600)) },
        { "issued long ago", signedBy(rsa, with("iat", kNow - 3600)) },
        { "another nonce", signedBy(rsa, with("nonce", "not-the-nonce")) },
        { "no nonce", signedBy(rsa, withoutNonce) },
        { "no subject", signedBy(rsa, with("sub", "")) },
        { "not a token", "abc.def" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto outcome = Check(c.token, keys);
        EXPECT_FALSE(outcome.identity);
        EXPECT_FALSE(outcome.refusal.empty());
    }
    Json authorized = with("aud", Json::array({ kClient, "other" }));
    authorized["azp"] = kClient;
    EXPECT_TRUE(Check(signedBy(rsa, authorized), keys).identity);
    // An empty nonce expected is never a match, even for a token without one.
    EXPECT_FALSE(Check(signedBy(rsa, with("nonce", "")), keys, "").identity);
}

// An unverified address doesn't refuse the sign-in: the identity is still returned, just without
// an email. The flag may be a boolean or the text "true", and a missing flag counts as not
// verified.
TEST(IdTokenVerifier, TakesTheEmailOnlyWhenVerified)
{
    const auto ec = EcKey();
    const JwkSet keys = JwkSet::Parse({ { "keys", Json::array({ PublicJwk(ec.get(), "ec") }) } });
    struct Case {
        Json verified;
        bool taken;
    };
    for (const Case& c : { Case { true, true }, Case { "true", true }, Case { false, false }, Case { "false", false },
             Case { nullptr, false } }) {
        SCOPED_TRACE(c.verified.dump());
        Json claims = Claims();
        // null in the table stands for leaving the claim out, not for sending a null.
        if (c.verified.is_null())
            claims.erase("email_verified");
        else
            claims["email_verified"] = c.verified;
        const auto outcome = Check(*JwsSigner::Sign(claims, ec.get(), "ec"), keys);
        ASSERT_TRUE(outcome.identity);
        EXPECT_EQ(outcome.identity->email.has_value(), c.taken);
    }
}

TEST(JwkSet, KeepsOnlyKeysThatCanVerify)
{
    const auto rsa = RsaKey();
    const auto small
        = std::shared_ptr<EVP_PKEY>(EVP_PKEY_Q_keygen(nullptr, nullptr, "RSA", size_t { 1024 }), EVP_PKEY_free);
    // The y coordinate is overwritten, so the point no longer lies on the curve and cannot serve
    // as a public key.
    Json offCurve = PublicJwk(EcKey().get(), "off");
    offCurve["y"] = Base64Url::Encode(std::string(32, '\x01'));
    // The same key material as the accepted entry; only its use differs, so a refusal can rest on
    // nothing else.
    Json encryption = PublicJwk(rsa.get(), "enc");
    encryption["use"] = "enc";
    // The unusable entries come first, so parsing has to skip them and go on to the good one.
    const JwkSet keys = JwkSet::Parse({ { "keys",
        Json::array({ PublicJwk(small.get(), "small"), offCurve, encryption, { { "kty", "oct" }, { "k", "c2VjcmV0" } },
            PublicJwk(rsa.get(), "rsa") }) } });
    EXPECT_TRUE(keys.Find("rsa", "RS256"));
    for (const char* kid : { "small", "off", "enc" })
        EXPECT_FALSE(keys.Find(kid, "RS256") || keys.Find(kid, "ES256")) << kid;
    // A document that is not an object gives an empty set instead of an exception.
    EXPECT_TRUE(JwkSet::Parse(Json::parse("[1,2]")).Empty());
}

// Plain http passes for loopback hosts alone. The second refused URL merely begins with the
// loopback address, so the whole host name has to be compared, and a loopback host doesn't excuse
// another scheme.
TEST(ProviderClient, OnlyHttpsOrLoopbackHttpIsAllowed)
{
    for (const char* url : { "https://accounts.google.com", "https://appleid.apple.com/auth/keys",
             "http://127.0.0.1:8080/x", "http://localhost/", "http://[::1]:9/" })
        EXPECT_TRUE(ProviderClient::IsAllowedUrl(url)) << url;
    for (const char* url : { "http://accounts.google.com", "http://127.0.0.1.evil.example/", "ftp://x", "file:///etc",
             "https://", "gopher://127.0.0.1" })
        EXPECT_FALSE(ProviderClient::IsAllowedUrl(url)) << url;
}

namespace {

// A provider on loopback: discovery, keys with a max-age, and a token endpoint that hands out
// the token the test wants.
class LoopbackIssuer {
public:
    // Registers the handlers, binds a free port, then serves on a thread of its own. The handlers
    // ask for Issuer() when a request comes in, because the port isn't known yet when they are
    // registered.
    LoopbackIssuer()
    {
        _server.Get("/.well-known/openid-configuration", [this](const httplib::Request&, httplib::Response& res) {
            res.set_content(Json { { "issuer", Issuer() }, { "authorization_endpoint", Issuer() + "/authorize" },
                                { "token_endpoint", Issuer() + "/token" }, { "jwks_uri", Issuer() + "/jwks" },
                                { "response_modes_supported", Json::array({ "query", "form_post" }) } }
                                .dump(),
                "application/json");
        });
        _server.Get("/jwks", [this](const httplib::Request&, httplib::Response& res) {
            ++jwksFetches;
            // This lifetime decides when the keys are fetched again: 100 seconds later they are
            // still good, 700 seconds later they are not.
            res.set_header("Cache-Control", "public, max-age=600");
            const std::lock_guard lock(mutex);
            res.set_content(jwks.dump(), "application/json");
        });
        _server.Post("/token", [this](const httplib::Request& req, httplib::Response& res) {
            const std::lock_guard lock(mutex);
            lastForm = req.params;
            // Two seconds is longer than the half second the impatient client allows, so its
            // exchange runs into the timeout.
            if (stall)
                std::this_thread::sleep_for(std::chrono::seconds(2));
            res.set_content(Json { { "id_token", idToken }, { "token_type", "Bearer" } }.dump(), "application/json");
        });
        _port = _server.bind_to_any_port("127.0.0.1");
        _thread = std::thread([this] { _server.listen_after_bind(); });
        // Returns only when the server is running, so the first request cannot come too early.
        while (!_server.is_running())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~LoopbackIssuer()
    {
        // stop makes the listening call return. The thread must be joined after that, since
        // destroying a joinable std::thread ends the program.
        _server.stop();
        _thread.join();
    }
    std::string Issuer() const { return "http://127.0.0.1:" + std::to_string(_port); }

    // Handlers run on the server's threads, so this guards jwks, idToken and lastForm. The fetch
    // counter is atomic and can be read without it.
    std::mutex mutex;
    Json jwks;
    std::string idToken;
    bool stall = false;
    std::multimap<std::string, std::string> lastForm;
    std::atomic<int> jwksFetches = 0;

private:
    httplib::Server _server;
    int _port = 0;
    std::thread _thread;
};

std::filesystem::path TestFile(const std::string& name, const std::string& text)
{
    const auto path = std::filesystem::current_path() / ("federation-test-" + name);
    // The stream is a temporary, closed at the end of the statement, so the text is on disk before
    // the path is returned.
    std::ofstream(path) << text;
    std::filesystem::permissions(path, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write,
        std::filesystem::perm_options::replace);
    return path;
}

} // namespace

// Walks one provider through discovery, redeeming and key renewal. Time moves through the now
// argument, so ten minutes of cache lifetime pass without waiting, and jwksFetches shows when the
// keys were really fetched.
TEST(IdentityProvider, DiscoversCachesKeysForTheirLifetimeAndRedeemsCodes)
{
    LoopbackIssuer issuer;
    const auto rsa = RsaKey();
    const auto rotated = EcKey();
    issuer.jwks = { { "keys", Json::array({ PublicJwk(rsa.get(), "one") }) } };
    const ProviderClient client("", 5);
    // The file ends in a line break, but the form received further down must hold the secret
    // without it.
    const auto secret = TestFile("secret", "the-client-secret\n");
    const auto provider = IdentityProvider::Make({ "google.com", issuer.Issuer(), kClient, secret, "", "" }, client);
    ASSERT_TRUE(provider);

    const auto url = provider->AuthorizationUrl("http://127.0.0.1:9/oauth/callback", "st", "nc", "ch", kNow);
    ASSERT_TRUE(url);
    // The authorize address was never configured; it can only come from the discovery document.
    EXPECT_EQ(url->rfind(issuer.Issuer() + "/authorize?", 0), 0u) << *url;
    for (const char* part : { "client_id=tumbleshot-client", "state=st", "nonce=nc", "code_challenge=ch",
             "code_challenge_method=S256", "response_mode=form_post", "scope=openid%20email" })
        EXPECT_NE(url->find(part), std::string::npos) << part;

    Json claims = Claims();
    // The port is chosen at run time, so the issuer claim has to be set to match.
    claims["iss"] = issuer.Issuer();
    const auto redeem = [&](std::int64_t now, const std::string& nonce = "the-nonce") {
        return provider->Redeem("the-code", "the-verifier", "http://127.0.0.1:9/oauth/callback", nonce, now);
    };
    issuer.idToken = *JwsSigner::Sign(claims, rsa.get(), "one");
    EXPECT_TRUE(redeem(kNow).identity);
    EXPECT_TRUE(redeem(kNow + 100).identity);
    // The second redeem came 100 seconds after the first, within the 600 of max-age, so one fetch
    // served both.
    EXPECT_EQ(issuer.jwksFetches, 1);
    {
        const std::lock_guard lock(issuer.mutex);
        EXPECT_EQ(issuer.lastForm.find("client_secret")->second, "the-client-secret");
        EXPECT_EQ(issuer.lastForm.find("code_verifier")->second, "the-verifier");
        EXPECT_EQ(issuer.lastForm.find("grant_type")->second, "authorization_code");
    }
    EXPECT_FALSE(redeem(kNow, "another-nonce").identity);

    // Past the max-age the keys are fetched again; so are they for a kid never seen.
    claims["iat"] = kNow + 700;
    // The old token ran out at kNow + 300. Without new times it would be refused at kNow + 700 for
    // its age, whatever the keys.
    claims["exp"] = kNow + 1000;
    issuer.idToken = *JwsSigner::Sign(claims, rsa.get(), "one");
    EXPECT_TRUE(redeem(kNow + 700).identity);
    EXPECT_EQ(issuer.jwksFetches, 2);
    {
        const std::lock_guard lock(issuer.mutex);
        // Key and token change under one lock, so no request can see the new token with the old
        // key set.
        issuer.jwks = { { "keys", Json::array({ PublicJwk(rotated.get(), "two") }) } };
        issuer.idToken = *JwsSigner::Sign(claims, rotated.get(), "two");
    }
    // The token expires at kNow + 1000, which leaves 300 seconds for kRefetchSeconds; a larger
    // value would need a later exp here.
    EXPECT_TRUE(redeem(kNow + 700 + IdentityProvider::kRefetchSeconds).identity);
    EXPECT_EQ(issuer.jwksFetches, 3);
}

// Covers a provider that is too slow, one whose discovery document names another issuer, one that
// cannot be reached, and a secret file that doesn't exist. The first three surface when the
// provider is used, the last already in Make.
TEST(IdentityProvider, ASilentOrForeignProviderEndsTheSignInWithoutAnIdentity)
{
    LoopbackIssuer issuer;
    const auto rsa = RsaKey();
    issuer.jwks = { { "keys", Json::array({ PublicJwk(rsa.get(), "one") }) } };
    Json claims = Claims();
    claims["iss"] = issuer.Issuer();
    issuer.idToken = *JwsSigner::Sign(claims, rsa.get(), "one");
    issuer.stall = true;
    const ProviderClient impatient("", 0.5);
    const auto secret = TestFile("secret2", "s");
    const auto provider = IdentityProvider::Make({ "google.com", issuer.Issuer(), kClient, secret, "", "" }, impatient);
    ASSERT_TRUE(provider);
    const auto outcome = provider->Redeem("c", "v", "http://127.0.0.1:9/cb", "the-nonce", kNow);
    EXPECT_FALSE(outcome.identity);
    EXPECT_EQ(outcome.refusal, "the code exchange failed");

    // A discovery document of another issuer is not taken.
    const auto foreign
        = IdentityProvider::Make({ "google.com", issuer.Issuer() + "/", kClient, secret, "", "" }, impatient);
    EXPECT_FALSE(foreign->AuthorizationUrl("http://127.0.0.1:9/cb", "s", "n", "c", kNow));
    const auto closed
        = IdentityProvider::Make({ "google.com", "http://127.0.0.1:1", kClient, secret, "", "" }, impatient);
    EXPECT_FALSE(closed->AuthorizationUrl("http://127.0.0.1:9/cb", "s", "n", "c", kNow));
    EXPECT_FALSE(
        IdentityProvider::Make({ "google.com", issuer.Issuer(), kClient, "/nonexistent/secret", "", "" }, impatient));
}

TEST(IdentityProvider, AppleClientSecretIsAnEs256TokenOfTheTeam)
{
    const auto ec = EcKey();
    std::string pem;
    {
        BIO* bio = BIO_new(BIO_s_mem());
        PEM_write_bio_PrivateKey(bio, ec.get(), nullptr, nullptr, 0, nullptr, nullptr);
        char* data = nullptr;
        const long length = BIO_get_mem_data(bio, &data);
        // data points into the buffer of the BIO, so the text has to be copied before the BIO is
        // freed.
        pem.assign(data, static_cast<size_t>(length));
        BIO_free(bio);
    }
    const auto keyFile = TestFile("AuthKey.p8", pem);
    const ProviderClient client("", 1);
    // The last two values are checked below: the team becomes the issuer of the secret, and the
    // key id goes into its header as the kid.
    const auto provider = IdentityProvider::Make(
        { "apple.com", "https://appleid.apple.com", "com.example.game.signin", keyFile, "TEAM123456", "KEY1234567" },
        client);
    ASSERT_TRUE(provider);
    const auto secret = provider->ClientSecret(kNow);
    ASSERT_TRUE(secret);
    EXPECT_EQ(IdTokenVerifier::HeaderOf(*secret), std::make_pair(std::string("KEY1234567"), std::string("ES256")));
    const JwkSet keys = JwkSet::Parse({ { "keys", Json::array({ PublicJwk(ec.get(), "KEY1234567") }) } });
    const auto first = secret->find('.');
    // The payload lies between the first and the last dot, both excluded, hence the plus one and
    // minus one.
    const Json claims = Json::parse(*Base64Url::Decode(secret->substr(first + 1, secret->rfind('.') - first - 1)));
    EXPECT_EQ(claims["iss"], "TEAM123456");
    EXPECT_EQ(claims["sub"], "com.example.game.signin");
    EXPECT_EQ(claims["aud"], "https://appleid.apple.com");
    EXPECT_GT(claims["exp"].get<std::int64_t>(), kNow);
    // It verifies as any ES256 token does (with the fields an ID token would need added, it would pass).
    EXPECT_EQ(Check(*secret, keys).refusal, "issuer \"TEAM123456\" is not the provider's");
    // The file exists but holds no key, and Make already refuses it, before any client secret is
    // asked for.
    const auto rsaFile = TestFile("rsa.pem", "not a key");
    EXPECT_FALSE(IdentityProvider::Make({ "apple.com", "https://appleid.apple.com", "c", rsaFile, "T", "K" }, client));
}
