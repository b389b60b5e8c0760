/*
 * Runs one private PostgreSQL server per test process by calling the installed initdb, pg_ctl and
 * psql programs. The first call to Shared builds the cluster through Start, which clears folders
 * left by dead processes, makes its own folder, fills a data directory and starts the server on a
 * free port. The methods that create databases then send SQL through Psql and build addresses from
 * the folder and the port, so they need a started server. The destructor stops the server before
 * it deletes the folder the server works in.
 */
#include "PostgresCluster.h"

#include "Subprocess.h"

#include <arpa/inet.h>
#include <cerrno>
#include <csignal>
#include <fstream>
#include <memory>
#include <netinet/in.h>
#include <pwd.h>
#include <sys/socket.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

const char* const kBinaries = "/usr/lib/postgresql/15/bin";

// The slot is a function-local static, so a cluster still in it at normal process exit is
// destroyed then, which stops its server.
std::unique_ptr<PostgresCluster>& SharedSlot()
{
    static std::unique_ptr<PostgresCluster> cluster;
    return cluster;
}

// A port free at this moment; the server takes it a moment later.
int FreeLoopbackPort()
{
    const int s = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    // The port in the address is still zero, so the kernel picks a free one, and getsockname reads
    // back its choice.
    bind(s, reinterpret_cast<sockaddr*>(&address), size);
    getsockname(s, reinterpret_cast<sockaddr*>(&address), &size);
    close(s);
    return ntohs(address.sin_port);
}

} // namespace

bool PostgresCluster::Installed()
{
    return fs::exists(std::string(kBinaries) + "/initdb") && fs::exists(std::string(kBinaries) + "/pg_ctl");
}

std::string PostgresCluster::InstallHint()
{
    return std::string("PostgreSQL server programs not found in ") + kBinaries
        + " (scripts/install-test-deps installs the Debian package postgresql)";
}

PostgresCluster* PostgresCluster::Shared(std::string* why)
{
    static bool tried = false;
    static std::string failure;
    // Only the first call tries to start a server. A failure is kept, so later calls return null
    // at once with the same message instead of running initdb again.
    if (!tried) {
        tried = true;
        std::unique_ptr<PostgresCluster> cluster(new PostgresCluster());
        if (cluster->Start(&failure))
            SharedSlot() = std::move(cluster);
    }
    if (why)
        *why = failure;
    return SharedSlot().get();
}

void PostgresCluster::StopShared() { SharedSlot().reset(); }

std::vector<std::string> PostgresCluster::AsOwner(std::vector<std::string> argv) const
{
    // The server programs refuse to run as root, so root switches to the postgres user; other
    // users get the command back unchanged.
    if (geteuid() != 0)
        return argv;
    argv.insert(argv.begin(), { "/usr/sbin/runuser", "-u", "postgres", "--" });
    return argv;
}

bool PostgresCluster::Start(std::string* why)
{
    _bin = kBinaries;
    if (!fs::exists(_bin + "/initdb") || !fs::exists(_bin + "/pg_ctl")) {
        *why = std::string("PostgreSQL server programs not found in ") + kBinaries
            + " (install the Debian package postgresql)";
        return false;
    }
    // This needs _bin to be set already, as it runs pg_ctl for each folder it clears.
    StopAbandoned();
    char pattern[] = "/tmp/tumbleshot-pg-XXXXXX";
    if (!mkdtemp(pattern)) {
        *why = "cannot make a temporary folder";
        return false;
    }
    _dir = pattern;
    // A later test process reads this pid to learn whether the folder's owner is still alive.
    std::ofstream(_dir / "owner") << getpid() << "\n";
    // mkdtemp makes the folder private to root here, so it must change hands before initdb,
    // running as postgres, can create the data directory in it.
    if (geteuid() == 0) {
        const passwd* owner = getpwnam("postgres");
        if (!owner || chown(_dir.c_str(), owner->pw_uid, owner->pw_gid) != 0) {
            *why = "no postgres user to run the server as";
            return false;
        }
    }
    const std::string data = (_dir / "data").string();
    if (Subprocess::Run(AsOwner({ _bin + "/initdb", "-D", data, "-U", "postgres", "--auth-local=trust",
            "--auth-host=scram-sha-256", "-E", "UTF8", "--no-sync" }))
        != 0) {
        *why = "initdb failed";
        return false;
    }
    _port = FreeLoopbackPort();
    // The socket goes into the temporary folder, which is why the socket addresses below give that
    // folder as their host.
    const std::string options
        = "-k " + _dir.string() + " -c listen_addresses=127.0.0.1 -p " + std::to_string(_port) + " -c fsync=on";
    // With -w the call returns only when the server is up or has failed, so a Psql right after
    // Start does not come too early.
    if (Subprocess::Run(
            AsOwner({ _bin + "/pg_ctl", "-D", data, "-o", options, "-l", (_dir / "log").string(), "-w", "start" }))
        != 0) {
        *why = "pg_ctl start failed; see " + (_dir / "log").string();
        return false;
    }
    _started = true;
    return true;
}

bool PostgresCluster::Restart()
{
    // pg_ctl starts it with the options of the last start.
    return Subprocess::Run(AsOwner({ _bin + "/pg_ctl", "-D", (_dir / "data").string(), "-l", (_dir / "log").string(),
               "-m", "fast", "-w", "restart" }))
        == 0;
}

void PostgresCluster::StopAbandoned() const
{
    std::error_code error;
    for (const auto& entry : fs::directory_iterator("/tmp", error)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind("tumbleshot-pg-", 0) != 0)
            continue;
        pid_t owner = 0;
        std::ifstream(entry.path() / "owner") >> owner;
        // A missing or unreadable pid leaves owner at 0, and the folder is skipped; it may belong
        // to a process that has not written the file yet. Only ESRCH proves that the owner is
        // gone, since EPERM means it lives under another user.
        if (owner <= 0 || kill(owner, 0) == 0 || errno != ESRCH)
            continue;
        // A test process that died without its tear-down left this server running.
        Subprocess::Run(
            AsOwner({ _bin + "/pg_ctl", "-D", (entry.path() / "data").string(), "-m", "immediate", "-w", "stop" }));
        fs::remove_all(entry.path(), error);
    }
}

PostgresCluster::~PostgresCluster()
{
    // Fast mode disconnects the remaining clients, so a pool that is still open does not hold up
    // the stop.
    if (_started)
        Subprocess::Run(AsOwner({ _bin + "/pg_ctl", "-D", (_dir / "data").string(), "-m", "fast", "-w", "stop" }));
    std::error_code ignored;
    fs::remove_all(_dir, ignored);
}

void PostgresCluster::Psql(const std::string& command) const
{
    // psql runs without AsOwner, because trust on the socket accepts user=postgres from whichever
    // system account connects.
    const std::string connection
        = "dbname=postgres host=" + _dir.string() + " port=" + std::to_string(_port) + " user=postgres";
    Subprocess::Run({ _bin + "/psql", "-q", "-v", "ON_ERROR_STOP=1", "-d", connection, "-c", command });
}

std::string PostgresCluster::CreateDatabase()
{
    // Both creating methods count with _databases, giving t1, t2 and so on, so names do not clash
    // within one cluster.
    const std::string name = "t" + std::to_string(++_databases);
    Psql("CREATE DATABASE " + name);
    return "postgresql:///" + name + "?host=" + _dir.string() + "&port=" + std::to_string(_port) + "&user=postgres";
}

std::string PostgresCluster::CreatePasswordDatabase(const std::string& role, const std::string& password)
{
    const std::string name = "t" + std::to_string(++_databases);
    // The role comes first because the database names it as owner. It is unquoted in the SQL and
    // repeated in the address, so it must be a plain lower-case identifier.
    Psql("CREATE ROLE " + role + " LOGIN PASSWORD '" + password + "'");
    Psql("CREATE DATABASE " + name + " OWNER " + role);
    return "postgresql://" + role + "@127.0.0.1:" + std::to_string(_port) + "/" + name;
}
