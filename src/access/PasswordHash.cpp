/*
 * Makes and checks the stored one-way form of a password with OpenSSL's scrypt. Hashing draws a
 * salt and writes cost, salt and hash into one text; checking takes that text apart, runs the same
 * derivation with the cost and salt found there, and compares the results. Both go through derive,
 * which reports failure as an empty optional: hashing turns that into an exception, checking into
 * a mismatch.
 */
#include "access/PasswordHash.h"

#include "access/MDP.h"

#include <QByteArray>
#include <QStringList>
#include <openssl/core_names.h>
#include <openssl/crypto.h>
#include <openssl/kdf.h>
#include <openssl/params.h>
#include <openssl/rand.h>

#include <cstdint>
#include <optional>
#include <stdexcept>

namespace accessctl {

namespace {

constexpr int kSaltBytes = 16;
constexpr int kHashBytes = 32;
const QString kPrefix = QStringLiteral("$scrypt$");

// Bounds on what a stored form may ask for: a row altered by hand must not
// make a login take minutes or gigabytes.
constexpr int kMinLogN = 10, kMaxLogN = 20;
constexpr int kMaxR = 32, kMaxP = 4;
// Caps the cost as a whole, since values allowed one by one can be too much together: scrypt needs
// about 128 * N * r bytes, so ln=20 with r=32 would take 4 GiB and the derivation fails.
constexpr std::uint64_t kMaxMemory = std::uint64_t(1) << 30;

struct Cost {
    int logN = kScryptLogN;
    int r = kScryptR;
    int p = kScryptP;
};

// Wipes a buffer that held a secret when it goes out of scope.
struct Wiped {
    // A reference, so the buffer must outlive this object: declare the wiper after the buffer, and
    // it is destroyed first.
    QByteArray& bytes;
    ~Wiped() {
        if (!bytes.isEmpty()) OPENSSL_cleanse(bytes.data(), size_t(bytes.size()));
    }
};

// Runs scrypt for `length` bytes. It does not check the cost itself: logN must already be in
// range, as it is shifted by below.
std::optional<QByteArray> derive(const QByteArray& word, const QByteArray& salt, const Cost& cost, int length) {
    EVP_KDF* kdf = EVP_KDF_fetch(nullptr, "SCRYPT", nullptr);
    if (!kdf) return std::nullopt;
    EVP_KDF_CTX* ctx = EVP_KDF_CTX_new(kdf);
    // The context keeps its own reference to the algorithm, so ours can be released at once, on
    // the failure path too.
    EVP_KDF_free(kdf);
    if (!ctx) return std::nullopt;

    std::uint64_t n = std::uint64_t(1) << cost.logN;
    std::uint32_t r = std::uint32_t(cost.r), p = std::uint32_t(cost.p);
    std::uint64_t maxMemory = kMaxMemory;
    QByteArray pass = word, saltCopy = salt;  // the parameter list takes non-const buffers
    Wiped wipePass{pass};
    // The list stores pointers, not values, so n, r, p, maxMemory and both buffers must stay alive
    // until EVP_KDF_derive returns. Calling data() detaches pass from the caller's array, so the
    // wipe touches this copy alone.
    const OSSL_PARAM params[] = {
        OSSL_PARAM_construct_octet_string(OSSL_KDF_PARAM_PASSWORD, pass.data(), size_t(pass.size())),
        OSSL_PARAM_construct_octet_string(OSSL_KDF_PARAM_SALT, saltCopy.data(), size_t(saltCopy.size())),
        OSSL_PARAM_construct_uint64(OSSL_KDF_PARAM_SCRYPT_N, &n),
        OSSL_PARAM_construct_uint32(OSSL_KDF_PARAM_SCRYPT_R, &r),
        OSSL_PARAM_construct_uint32(OSSL_KDF_PARAM_SCRYPT_P, &p),
        OSSL_PARAM_construct_uint64(OSSL_KDF_PARAM_SCRYPT_MAXMEM, &maxMemory),
        OSSL_PARAM_construct_end(),
    };
    QByteArray out(length, '\0');
    const bool ok = EVP_KDF_derive(ctx, reinterpret_cast<unsigned char*>(out.data()), size_t(length), params) == 1;
    EVP_KDF_CTX_free(ctx);
    if (!ok) {
        OPENSSL_cleanse(out.data(), size_t(out.size()));
        return std::nullopt;
    }
    return out;
}

QString base64(const QByteArray& bytes) {
    return QString::fromLatin1(bytes.toBase64(QByteArray::Base64Encoding | QByteArray::OmitTrailingEquals));
}

std::optional<QByteArray> fromBase64(const QString& text) {
    // By default Qt skips characters outside the alphabet; the abort flag makes a damaged text
    // fail instead of decoding to other bytes.
    auto decoded = QByteArray::fromBase64Encoding(text.toLatin1(), QByteArray::Base64Encoding |
                                                                       QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded) return std::nullopt;
    return *decoded;
}

// "ln=15,r=8,p=1", within bounds.
std::optional<Cost> parseCost(const QString& text) {
    const QStringList parts = text.split(QLatin1Char(','));
    if (parts.size() != 3) return std::nullopt;
    const char* keys[] = {"ln=", "r=", "p="};
    int values[3] = {};
    for (int i = 0; i < 3; ++i) {
        // Order and spelling are fixed: ln=15,r=8,p=1 passes, r=8,ln=15,p=1 does not.
        if (!parts[i].startsWith(QLatin1String(keys[i]))) return std::nullopt;
        bool ok = false;
        values[i] = parts[i].mid(int(qstrlen(keys[i]))).toInt(&ok);
        if (!ok) return std::nullopt;
    }
    Cost cost{values[0], values[1], values[2]};
    if (cost.logN < kMinLogN || cost.logN > kMaxLogN || cost.r < 1 || cost.r > kMaxR || cost.p < 1 || cost.p > kMaxP)
        return std::nullopt;
    return cost;
}

}  // namespace

bool isHashedForm(const QString& stored) { return stored.startsWith(kPrefix); }

QString hashPassword(const QString& word) {
    if (Code_MDP(word) == -1) throw std::invalid_argument("a password is four capital letters");
    QByteArray salt(kSaltBytes, '\0');
    if (RAND_bytes(reinterpret_cast<unsigned char*>(salt.data()), kSaltBytes) != 1)
        throw std::runtime_error("no random salt could be drawn");
    const Cost cost;
    std::optional<QByteArray> hash = derive(word.toLatin1(), salt, cost, kHashBytes);
    if (!hash) throw std::runtime_error("the password could not be hashed");
    Wiped wipeHash{*hash};
    // With the default cost the text is 88 characters long: 8 for the prefix, 14 for the cost and
    // its $, 22 for the salt, 1 for the separator and 43 for the hash. The column that stores it
    // must hold them all.
    return kPrefix + QStringLiteral("ln=%1,r=%2,p=%3$").arg(cost.logN).arg(cost.r).arg(cost.p) + base64(salt) +
           QLatin1Char('$') + base64(*hash);
}

bool verifyPassword(const QString& word, const QString& stored) {
    if (!isHashedForm(stored)) return false;
    // "", "scrypt", cost, salt, hash
    const QStringList parts = stored.split(QLatin1Char('$'));
    // The leading $ makes the first part empty, hence five parts. Base64 has no $ in its alphabet,
    // so salt and hash cannot split further.
    if (parts.size() != 5) return false;
    const std::optional<Cost> cost = parseCost(parts[2]);
    const std::optional<QByteArray> salt = fromBase64(parts[3]);
    std::optional<QByteArray> expected = fromBase64(parts[4]);
    if (!cost || !salt || !expected || salt->size() < 8 || salt->size() > 64 || expected->size() < 16 ||
        expected->size() > 64)
        return false;
    // Deriving as many bytes as the stored hash has keeps both buffers the same length, which
    // CRYPTO_memcmp relies on.
    std::optional<QByteArray> actual = derive(word.toLatin1(), *salt, *cost, int(expected->size()));
    if (!actual) return false;
    Wiped wipeActual{*actual};
    return CRYPTO_memcmp(actual->constData(), expected->constData(), size_t(expected->size())) == 0;
}

}  // namespace accessctl
