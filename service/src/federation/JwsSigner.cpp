/*
 * Signs JSON payloads as compact JWS tokens and converts ECDSA signatures between the two forms in
 * use: DER, which OpenSSL reads and writes, and the 64 raw bytes that JWS carries. Sign uses
 * RawOfDer on its own output; DerOfRaw goes the other way for checking a received token.
 */
#include "federation/JwsSigner.h"

#include "crypto/Base64Url.h"

#include <cstdio>
#include <openssl/bn.h>
#include <openssl/ec.h>
#include <openssl/evp.h>
#include <openssl/pem.h>

std::shared_ptr<EVP_PKEY> JwsSigner::ReadKey(const std::string& path)
{
    FILE* file = std::fopen(path.c_str(), "r");
    if (!file) {
        std::fprintf(stderr, "federation: cannot read the signing key %s\n", path.c_str());
        return nullptr;
    }
    EVP_PKEY* key = PEM_read_PrivateKey(file, nullptr, nullptr, nullptr);
    std::fclose(file);
    if (!key) {
        std::fprintf(stderr, "federation: %s holds no PEM private key\n", path.c_str());
        return nullptr;
    }
    // The deleter ties the key to the last shared_ptr, so holders must not free it themselves.
    return std::shared_ptr<EVP_PKEY>(key, EVP_PKEY_free);
}

std::optional<std::string> JwsSigner::Sign(const nlohmann::json& payload, EVP_PKEY* key, const std::string& kid)
{
    // The key type decides the algorithm named in the header; other types are refused.
    const bool ec = EVP_PKEY_is_a(key, "EC");
    if (!ec && !EVP_PKEY_is_a(key, "RSA"))
        return std::nullopt;
    nlohmann::json header { { "alg", ec ? "ES256" : "RS256" }, { "typ", "JWT" } };
    if (!kid.empty())
        header["kid"] = kid;
    const std::string input = Base64Url::Encode(header.dump()) + "." + Base64Url::Encode(payload.dump());
    EVP_MD_CTX* ctx = EVP_MD_CTX_new();
    size_t length = 0;
    std::string signature;
    const auto* data = reinterpret_cast<const unsigned char*>(input.data());
    // The first EVP_DigestSign call only asks for the largest size. The second writes the
    // signature and sets the true length, which for ECDSA can be shorter, hence the second resize.
    if (ctx && EVP_DigestSignInit(ctx, nullptr, EVP_sha256(), nullptr, key) == 1
        && EVP_DigestSign(ctx, nullptr, &length, data, input.size()) == 1) {
        signature.resize(length);
        if (EVP_DigestSign(ctx, reinterpret_cast<unsigned char*>(signature.data()), &length, data, input.size()) == 1)
            signature.resize(length);
        else
            signature.clear();
    }
    EVP_MD_CTX_free(ctx);
    if (signature.empty())
        return std::nullopt;
    if (ec) {
        const auto raw = RawOfDer(signature);
        if (!raw)
            return std::nullopt;
        signature = *raw;
    }
    return input + "." + Base64Url::Encode(signature);
}

std::optional<std::string> JwsSigner::RawOfDer(const std::string& der)
{
    const auto* p = reinterpret_cast<const unsigned char*>(der.data());
    ECDSA_SIG* sig = d2i_ECDSA_SIG(nullptr, &p, static_cast<long>(der.size()));
    if (!sig)
        return std::nullopt;
    // r and s are each padded on the left to 32 bytes; a value that needs more, as a larger curve
    // can give, makes BN_bn2binpad fail.
    std::string raw(64, '\0');
    auto* out = reinterpret_cast<unsigned char*>(raw.data());
    const bool fits
        = BN_bn2binpad(ECDSA_SIG_get0_r(sig), out, 32) == 32 && BN_bn2binpad(ECDSA_SIG_get0_s(sig), out + 32, 32) == 32;
    ECDSA_SIG_free(sig);
    if (!fits)
        return std::nullopt;
    return raw;
}

std::optional<std::string> JwsSigner::DerOfRaw(const std::string& raw)
{
    if (raw.size() != 64)
        return std::nullopt;
    const auto* in = reinterpret_cast<const unsigned char*>(raw.data());
    BIGNUM* r = BN_bin2bn(in, 32, nullptr);
    BIGNUM* s = BN_bin2bn(in + 32, 32, nullptr);
    ECDSA_SIG* sig = ECDSA_SIG_new();
    // On success `sig` owns r and s, so below it alone is freed. On failure the three are still
    // separate, and freeing a null one does nothing.
    if (!r || !s || !sig || ECDSA_SIG_set0(sig, r, s) != 1) {
        BN_free(r);
        BN_free(s);
        ECDSA_SIG_free(sig);
        return std::nullopt;
    }
    unsigned char* der = nullptr;
    // With `der` null, OpenSSL allocates the buffer, which is why it is released with OPENSSL_free
    // after the copy. The length varies, since DER drops leading zeros and adds one before a set
    // top bit.
    const int length = i2d_ECDSA_SIG(sig, &der);
    ECDSA_SIG_free(sig);
    if (length <= 0)
        return std::nullopt;
    std::string out(reinterpret_cast<char*>(der), static_cast<size_t>(length));
    OPENSSL_free(der);
    return out;
}
