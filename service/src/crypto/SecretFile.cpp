/*
 * Loads a client secret from a text file and, on request, generates one first. ReadOrCreate writes
 * a random secret when the path does not exist and ends in Read either way, so a new file passes
 * the same checks as an old one. Read reports a refusal on stderr and returns nothing.
 */
#include "crypto/SecretFile.h"

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

constexpr size_t kSecretLength = 125;
// A generated secret has to pass Read's default minimum, or ReadOrCreate would refuse its own
// file.
static_assert(kSecretLength >= SecretFile::kMinLength);

std::optional<std::string> RandomSecret()
{
    static const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    std::ifstream random("/dev/urandom", std::ios::binary);
    std::string secret;
    while (random && secret.size() < kSecretLength) {
        // A failed read gives -1, which the range test drops before the loop ends. Byte 65 gives
        // 65 % 62 = 3, the letter D.
        const int byte = random.get();
        // 248 = 4 * 62: larger bytes are skipped so that every character is equally likely.
        if (byte >= 0 && byte < 248)
            secret += alphabet[byte % 62];
    }
    if (secret.size() != kSecretLength)
        return std::nullopt;
    return secret;
}

} // namespace

std::string SecretFile::DefaultPath()
{
    fs::path base;
    // An empty variable counts as unset; with neither set, the path is relative to the working
    // directory.
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg)
        base = xdg;
    else if (const char* home = std::getenv("HOME"); home && *home)
        base = fs::path(home) / ".config";
    else
        base = ".";
    return (base / "tumbleshot-service" / "client-secret").string();
}

std::optional<std::string> SecretFile::Read(const std::string& path, size_t minLength)
{
    std::ifstream in(path);
    if (!in) {
        std::fprintf(stderr, "secret: cannot read %s\n", path.c_str());
        return std::nullopt;
    }
    std::stringstream text;
    text << in.rdbuf();
    std::string secret = text.str();
    // For two spaces, "abc" and a newline, first is 2 and last is 4, so 3 characters count. White
    // space inside the secret stays.
    const auto first = secret.find_first_not_of(" \t\r\n");
    const auto last = secret.find_last_not_of(" \t\r\n");
    if (first == std::string::npos) {
        std::fprintf(stderr, "secret: %s is empty\n", path.c_str());
        return std::nullopt;
    }
    // Its length is said, never its text.
    if (last - first + 1 < minLength) {
        std::fprintf(stderr, "secret: %s holds %zu characters; a client secret needs at least %zu\n", path.c_str(),
            last - first + 1, minLength);
        return std::nullopt;
    }
    // The mask 077 covers group and others: mode 0640 leaves 040 and warns, 0600 leaves 0. The
    // secret is returned either way.
    struct stat info { };
    if (::stat(path.c_str(), &info) == 0 && (info.st_mode & 077) != 0)
        std::fprintf(stderr, "secret: warning: %s can be read by other users (chmod 600 it)\n", path.c_str());
    return secret.substr(first, last - first + 1);
}

std::optional<std::string> SecretFile::ReadOrCreate(const std::string& path)
{
    std::error_code error;
    if (!fs::exists(path, error)) {
        const fs::path folder = fs::path(path).parent_path();
        if (!folder.empty() && !fs::exists(folder, error)) {
            fs::create_directories(folder, error);
            fs::permissions(folder, fs::perms::owner_all, fs::perm_options::replace, error);
        }
        const auto secret = RandomSecret();
        // O_EXCL makes this fail if another process created the file meanwhile; its secret is then
        // kept and read below.
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
        if (secret && fd >= 0) {
            const std::string line = *secret + "\n";
            const bool written = ::write(fd, line.data(), line.size()) == static_cast<ssize_t>(line.size());
            ::close(fd);
            if (written)
                std::fprintf(stderr, "secret: created %s\n", path.c_str());
        } else if (fd >= 0) {
            ::close(fd);
        }
    }
    return Read(path);
}
